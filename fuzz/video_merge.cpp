// Video segments (Matroska files that say which video and which frames they
// hold), which come from other machines: any bytes are either refused by the
// merge, with nothing written, or merged into a video that holds exactly
// the frames the segment said; nothing is read past a frame or written past
// one. Seeds: fuzz/corpus/video_merge (segments the program made).
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "export/video_encoder.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "shell/video_command.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch;
    const auto inside = scratch.Enter();
    if (!WriteFile("IN.mkv", {data, size})) Broken("cannot write the input file");
    VideoOptions merge;
    merge.merge = true;
    merge.output = "OUT.mkv";
    merge.files = {"IN.mkv"};
    const int status = RunVideo(merge);
    Check(status == 0 || status == 2, "a merge ends with another status than 0 or 2");
    Check((status == 0) == std::filesystem::exists("OUT.mkv"), "a refused merge wrote, or a merge wrote nothing");
    if (status == 0) {
        VideoReader reader;
        std::string error;
        Check(reader.Open("OUT.mkv", error), "a merged video does not open");
    }
    // The same segment twice holds its frames twice: always refused.
    merge.files = {"IN.mkv", "IN.mkv"};
    merge.output = "TWICE.mkv";
    Check(RunVideo(merge) == 2 && !std::filesystem::exists("TWICE.mkv"), "a segment given twice was merged");
    return 0;
}
