#pragma once
// Wiping secrets (passwords, digests, derived key texts, key schedules) in a way the compiler
// cannot drop as a dead store, and keeping them out of swap while they live.
#include <cstddef>
#include <string>

namespace svk {

void secureWipe(void* data, std::size_t size);

// Locks the memory pages of a small secret buffer (a key, a password, a digest) so that the
// system never writes them to swap, where they would outlive every wipe. Where the system does
// not allow it (RLIMIT_MEMLOCK reached, no permission) the buffer simply stays unlocked: that is
// not an error. Pages stay locked until the process ends: unlocking would also release a page
// that another secret on it still needs, and secrets live on few pages, which are reused.
// Large buffers (file data, the key derivation's memory) are not for this.
void keepOutOfSwap(const void* data, std::size_t size) noexcept;
// The same for the whole buffer of a text (its capacity): reserve first, the buffer moves when
// it grows.
void keepOutOfSwap(const std::string& text) noexcept;

// Overwrites the characters and empties the text.
void secureWipe(std::string& text);

// Holds a text and wipes it when the scope ends.
class WipedString {
public:
    WipedString() = default;
    explicit WipedString(std::string text) : text_(std::move(text)) { keepOutOfSwap(text_); }
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;
    ~WipedString() { secureWipe(text_); }
    std::string& get() { return text_; }
    const std::string& get() const { return text_; }

private:
    std::string text_;
};

}  // namespace svk
