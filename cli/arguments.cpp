/*
 * Splits one sub-command's arguments into positional ones, option values and flags in a single
 * pass, stopping at the first unknown option or missing value. The has and value calls then query
 * what parse stored.
 */
#include "cli/arguments.h"

#include <charconv>
#include <cstdio>

namespace svk::cli {

std::optional<Arguments> Arguments::parse(const std::vector<std::string>& args,
                                          const std::set<std::string>& valueOptions,
                                          const std::set<std::string>& flagOptions) {
    Arguments out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-", an empty argument and everything after "--" are kept as positional, so "-"
        // can stand for a file name.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            out.positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> inlineValue;
        // Only a "--name=value" argument splits at "="; a short "-x=1" is looked up whole.
        if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        if (valueOptions.count(name)) {
            if (inlineValue) {
                out.values_.emplace_back(name, *inlineValue);
            } else if (i + 1 < args.size()) {
                out.values_.emplace_back(name, args[++i]);
            } else {
                std::fprintf(stderr, "Option %s needs a value.\n", name.c_str());
                return std::nullopt;
            }
        } else if (flagOptions.count(name) && !inlineValue) {
            out.flags_.insert(name);
        } else {
            std::fprintf(stderr, "Unknown option %s.\n", a.c_str());
            return std::nullopt;
        }
    }
    return out;
}

bool Arguments::has(const std::string& flag) const { return flags_.count(flag) != 0; }

std::optional<std::string> Arguments::value(const std::string& option) const {
    // The last one given wins, as with most tools.
    for (auto it = values_.rbegin(); it != values_.rend(); ++it)
        if (it->first == option) return it->second;
    return std::nullopt;
}

std::optional<int> parseIntInRange(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters such as "12x"; from_chars already refuses a
    // leading "+" or spaces.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace svk::cli
