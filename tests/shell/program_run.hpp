#pragma once
// Runs the real program in a scratch directory: headless with a key
// script, or as a batch render; gives its status, output and final text
// screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shell_test_support.hpp"

namespace vessantor::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> screen;  // the dump: 25 UTF-8 lines
};

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramRun : public ::testing::Test {
protected:
    // The menu program on a key script; `options` go on its command line.
    RunResult Run(const std::string& script, const std::string& options = "") {
        { std::ofstream(dir.path() / "keys.txt") << script << "\n"; }
        RunResult result = Execute("--headless --keys keys.txt --screen-dump dump.txt " + options);
        std::istringstream lines(ReadText(dir.path() / "dump.txt"));
        for (std::string line; std::getline(lines, line);) result.screen.push_back(line);
        return result;
    }
    // The program with these arguments (a batch render: NAME [/DEMO]).
    RunResult Execute(const std::string& arguments) {
        const std::string command = "cd '" + dir.path().string() + "' && timeout 60 '" VESSANTOR_BUILD_DIR
                                    "/vessantor' " + arguments + " >out.txt 2>err.txt";
        RunResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadText(dir.path() / "out.txt");
        result.err = ReadText(dir.path() / "err.txt");
        return result;
    }

    static bool Shows(const RunResult& r, const std::string& text) {
        for (const std::string& line : r.screen)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string File(const std::string& name) const { return ReadText(dir.path() / name); }

    ScratchDirectory dir{"e2e"};
};

inline constexpr const char* kFarewell = "\n\n Vessantor 2.00 \nThank You for using !\n";

}  // namespace vessantor::test
