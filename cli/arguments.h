#pragma once
// A small parser for "--name value", "--flag" and positional arguments of one sub-command.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace svk::cli {

class Arguments {
public:
    // valueOptions take the next argument as their value; flagOptions stand alone.
    // Returns nullopt (after printing the reason) on an unknown option or a missing value.
    static std::optional<Arguments> parse(const std::vector<std::string>& args,
                                          const std::set<std::string>& valueOptions,
                                          const std::set<std::string>& flagOptions);

    bool has(const std::string& flag) const;
    std::optional<std::string> value(const std::string& option) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::vector<std::pair<std::string, std::string>> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

// Parses a whole decimal number in [low, high]; nullopt otherwise.
std::optional<int> parseIntInRange(const std::string& text, int low, int high);

}  // namespace svk::cli
