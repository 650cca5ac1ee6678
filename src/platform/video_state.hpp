#pragma once
// Video hardware state of the emulated PC (filled in by the video modules).
namespace vessantor {
struct VideoState {};
}  // namespace vessantor
