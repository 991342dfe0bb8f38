#pragma once
// The text commands of the command-line companion run as a script runs them: the password in a
// file of a fresh folder, the text on standard input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

namespace svk::test {

class CliTextFixture : public ::testing::Test {
protected:
    void SetUp() override { writePassword("correct horse\n"); }
    void writePassword(const std::string& line) {
        FILE* f = std::fopen(passwordFile().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
    std::string passwordFile() const { return dir_.file("password"); }
    ProgramResult encrypt(const std::string& plain, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"encrypt-text", "--password-file", passwordFile()});
        return runProgram(cliPath(), extra, plain);
    }
    ProgramResult decrypt(const std::string& text) {
        return runProgram(cliPath(), {"decrypt-text", "--password-file", passwordFile()}, text);
    }
    TempDir dir_;
};

}  // namespace svk::test
