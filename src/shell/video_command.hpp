#pragma once
// `vessantor video START.VSR (--zoom-to END.VSR | --morph-to END.VSR |
// --turn X,Y | --smooth-zoom-to END.VSR) --pictures N --size WxH [--fps F]
// [--codec h264|vp9|ffv1|gif] [--supersample K] [--frames A:B]
// [--output FILE]`, and `vessantor video --merge --output FILE SEGMENT...`.
// Refusals print a message naming the fault and give status 2, with nothing
// written; Ctrl-C gives 130, with nothing written either.
#include "shell/video_options.hpp"

namespace vessantor {

int RunVideo(const VideoOptions& options);

}  // namespace vessantor
