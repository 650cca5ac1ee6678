/*
 * Passes the arguments after the program name to RunVsr and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/vsr.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vessantor::cli::RunVsr(args, std::cout, std::cerr);
}
