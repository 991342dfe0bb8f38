#pragma once
// Wiping secrets (passwords, digests, derived key texts, key schedules) in a way the compiler
// cannot drop as a dead store.
#include <cstddef>
#include <string>

namespace svk {

void secureWipe(void* data, std::size_t size);

// Overwrites the characters and empties the text.
void secureWipe(std::string& text);

// Holds a text and wipes it when the scope ends.
class WipedString {
public:
    WipedString() = default;
    explicit WipedString(std::string text) : text_(std::move(text)) {}
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;
    ~WipedString() { secureWipe(text_); }
    std::string& get() { return text_; }
    const std::string& get() const { return text_; }

private:
    std::string text_;
};

}  // namespace svk
