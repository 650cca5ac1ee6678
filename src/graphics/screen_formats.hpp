#pragma once
// The screen formats the program offers: the five resolutions of the
// Resolution menu and the four colour depths of the Colors menu, with the
// names the screens give them. The mode table, the menus, the status lines
// and the parameter notes all read them from here.
#include <array>
#include <cstdint>
#include <string_view>

namespace vessantor {

struct Resolution {
    std::uint16_t width;
    std::uint16_t height;
};

// Resolution index 1..5 is kResolutions[index - 1].
inline constexpr std::array<Resolution, 5> kResolutions{{
    {320, 200}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024},
}};

struct ColourDepth {
    std::uint8_t bits;
    std::string_view menuName;    // as the Colors menu shows it
    std::string_view statusName;  // as the status lines and the parameter notes show it
};

// Depth index 0..3. The status name of 15 bits says 32678 where the menu says
// 32768: both are the program's own.
inline constexpr std::array<ColourDepth, 4> kColourDepths{{
    {8, "256 Colors", "256 Colors"},
    {15, "32768 Colors", "32678 Colors"},
    {16, "65535 Colors", "65535 Colors"},
    {24, "16.7 Mil Colors", "16.7 Mil Colors"},
}};

}  // namespace vessantor
