/*
 * Points one environment variable elsewhere, or removes it, for an object's lifetime, then puts it
 * back.
 */
#include "tests/support/environment.h"

#include <cstdlib>

namespace svk::test {

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    // Without saved_, the variable did not exist before and is removed again.
    if (saved_)
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace svk::test
