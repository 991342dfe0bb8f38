#pragma once
// A variable of the environment pointed elsewhere (or removed) for a scope, then put back.
#include <optional>
#include <string>

namespace svk::test {

class ScopedEnvironment {
public:
    // nullopt removes the variable for the scope.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace svk::test
