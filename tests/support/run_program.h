#pragma once
// Runs a program with arguments and standard input, collecting its exit code and output.
#include <string>
#include <vector>

namespace svk::test {

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {});

// The command-line companion built beside the tests.
std::string cliPath();

}  // namespace svk::test
