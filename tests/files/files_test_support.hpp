#pragma once
// Shared by the picture-file tests: a scratch directory, the emulated PC with
// its graphics device, file helpers and the external viewers.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor::test {

using Bytes = std::vector<std::uint8_t>;

inline std::filesystem::path MakeScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vessantor-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs `save` with every file limited to `bytes`: a write that fails half-way,
// as on a full disk. False when the limit cannot be set.
template <typename Save>
bool WithFileSizeLimit(rlim_t bytes, Save save) {
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
    rlimit small = saved;
    small.rlim_cur = bytes;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
    save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    return true;
}

// Runs a command and returns its standard output; `ok` tells whether it ended
// with status 0.
inline Bytes RunCommand(const std::string& command, bool& ok) {
    Bytes output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ok = false;
    if (pipe == nullptr) return output;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.insert(output.end(), chunk, chunk + got);
    ok = ::pclose(pipe) == 0;
    return output;
}

// The viewers the pictures must open in. Missing ones fail the test: these
// checks must not quietly disappear from a build machine.
inline constexpr const char* kImageMagick = "/usr/bin/convert";
inline constexpr const char* kPython = "/usr/bin/python3";

inline Bytes RgbWithImageMagick(const std::filesystem::path& file, bool& ok) {
    return RunCommand(std::string(kImageMagick) + " '" + file.string() + "' -depth 8 rgb:-", ok);
}

inline Bytes RgbWithPillow(const std::filesystem::path& file, bool& ok) {
    const std::string script =
        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "sys.stdout.buffer.write(im.convert('RGB').tobytes())";
    return RunCommand(std::string(kPython) + " -c \"" + script + "\" '" + file.string() + "'", ok);
}

// The emulated PC with its device, and a scratch directory for files.
class PictureTest : public ::testing::Test {
protected:
    explicit PictureTest(HardwareProfile profile = HardwareProfile{})
        : machine(std::make_unique<Machine>(profile)), device(std::make_unique<GraphicsDevice>(*machine)) {}

    void SetUp() override { directory = MakeScratchDirectory(); ASSERT_FALSE(directory.empty()); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::string PathOf(const std::string& name) const { return (directory / name).string(); }

    // A fresh PC, as when a picture is loaded in another run of the program.
    void PowerCycle(HardwareProfile profile = HardwareProfile{}) {
        device.reset();
        machine = std::make_unique<Machine>(profile);
        device = std::make_unique<GraphicsDevice>(*machine);
    }

    std::unique_ptr<Machine> machine;
    std::unique_ptr<GraphicsDevice> device;
    std::filesystem::path directory;
};

}  // namespace vessantor::test
