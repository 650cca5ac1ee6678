#pragma once
// Input hardware state of the emulated PC (filled in by the input modules).
namespace vessantor {
struct InputState {};
}  // namespace vessantor
