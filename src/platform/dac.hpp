#pragma once
// The VGA DAC ports: 3C7h read index, 3C8h write index, 3C9h data. Each data
// transfer moves on to the next of red, green, blue and then to the next
// register; written values keep their low 6 bits.
#include <cstdint>

namespace vessantor {

class Machine;

inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;

void DacPortOut(Machine& machine, std::uint16_t port, std::uint8_t value);
std::uint8_t DacPortIn(Machine& machine, std::uint16_t port);

}  // namespace vessantor
