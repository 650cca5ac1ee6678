/*
 * Gives the video tests a temporary folder and a way to ask external programs about the files
 * written there. ProbeVideo and DecodeRgb build shell commands and run them through RunCommand,
 * which collects standard output; the first parses it into fields, the second returns it as raw
 * pixels. ScratchDirectory creates the folder before each test and deletes it afterwards.
 */
#pragma once
// Shared by the video tests: a scratch directory and the real clients,
// ffprobe and ffmpeg, that every video written must satisfy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vessantor::test {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives empty bytes and no error.
inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes RunCommand(const std::string& command, bool& ok) {
    Bytes output;
    // Only standard output is captured. On a failing command the bytes read so far are still
    // returned, so callers must look at ok.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ok = false;
    if (pipe == nullptr) return output;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.insert(output.end(), chunk, chunk + got);
    ok = ::pclose(pipe) == 0;
    return output;
}

// What ffprobe says of a video's first stream, counting its frames.
struct Probe {
    std::string codec;
    int width = 0, height = 0;
    // A failed probe keeps -1, which no real count can equal.
    long frames = -1;
    std::string rate;  // r_frame_rate, "num/den"
    std::string pixelFormat;
};

inline Probe ProbeVideo(const std::filesystem::path& file) {
    bool ok = false;
    const Bytes out = RunCommand("/usr/bin/ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                 "stream=codec_name,width,height,nb_read_frames,r_frame_rate,pix_fmt "
                                 "-of default=noprint_wrappers=1 '" + file.string() + "'",
                                 ok);
    Probe probe;
    // The untouched defaults then make the caller's comparisons fail.
    if (!ok) return probe;
    std::istringstream lines(std::string(out.begin(), out.end()));
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first equals sign: r_frame_rate=25/1 gives the value 25/1.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "codec_name") probe.codec = value;
        if (key == "width") probe.width = std::atoi(value.c_str());
        if (key == "height") probe.height = std::atoi(value.c_str());
        if (key == "nb_read_frames") probe.frames = std::atol(value.c_str());
        if (key == "r_frame_rate") probe.rate = value;
        if (key == "pix_fmt") probe.pixelFormat = value;
    }
    return probe;
}

// Every frame as ffmpeg decodes it, red, green, blue, back to back.
inline Bytes DecodeRgb(const std::filesystem::path& file, bool& ok) {
    // Passthrough keeps ffmpeg from repeating or dropping frames to fit a rate, so the byte count
    // reflects the frames stored.
    return RunCommand("/usr/bin/ffmpeg -v error -i '" + file.string() +
                          "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -",
                      ok);
}

class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vessantor-video-XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself, so directory is set only
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        // With an error code the removal does not throw, and a failed cleanup does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::string PathOf(const std::string& name) const { return (directory / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // The iteration order is unspecified, so sort the names before comparing more than one.
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path directory;
};

}  // namespace vessantor::test
