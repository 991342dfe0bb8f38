// Secrets stay out of swap: the pages of keys, key texts and digests are locked where the system
// allows it, and where it does not, everything works as before.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "cipher/ccipher.h"
#include "cipher/modern_key.h"
#include "cipher/rijndael.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"

namespace svk {
namespace {

// Whether the page holding `address` is locked: a locked range is a mapping of its own in
// /proc/self/smaps, flagged "lo".
bool lockedAt(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-' && line.find(' ') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            inside = at >= start && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line.find(" lo") != std::string::npos;
    }
    return false;
}

// The address sanitizer turns mlock into nothing (it says so once): locking cannot be seen there.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHERE_LOCKING_IS_IGNORED() GTEST_SKIP() << "the address sanitizer ignores mlock"
#else
#define SKIP_WHERE_LOCKING_IS_IGNORED() (void)0
#endif

// Fresh pages that nothing else has locked.
class FreshPages {
public:
    explicit FreshPages(std::size_t count) : size_(count * pageSize()) {
        memory_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(memory_, MAP_FAILED);
    }
    ~FreshPages() { ::munmap(memory_, size_); }
    char* page(std::size_t i) const { return static_cast<char*>(memory_) + i * pageSize(); }
    static std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

private:
    void* memory_;
    std::size_t size_;
};

TEST(SecretMemory, PagesOfTheBufferAreLocked) {
    SKIP_WHERE_LOCKING_IS_IGNORED();
    FreshPages pages(4);
    EXPECT_FALSE(lockedAt(pages.page(0)));
    keepOutOfSwap(pages.page(0) + 100, 32);
    EXPECT_TRUE(lockedAt(pages.page(0)));
    EXPECT_FALSE(lockedAt(pages.page(1)));
    // A buffer across a page boundary locks both pages, and no more.
    keepOutOfSwap(pages.page(2) - 8, 16);
    EXPECT_TRUE(lockedAt(pages.page(1)));
    EXPECT_TRUE(lockedAt(pages.page(2)));
    EXPECT_FALSE(lockedAt(pages.page(3)));
    keepOutOfSwap(nullptr, 10);  // nothing to lock, nothing happens
    keepOutOfSwap(pages.page(3), 0);
    EXPECT_FALSE(lockedAt(pages.page(3)));
}

TEST(SecretMemory, KeysKeyTextsAndDigestsAreLocked) {
    SKIP_WHERE_LOCKING_IS_IGNORED();
    FreshPages pages(2);
    auto* key = new (pages.page(0)) RijndaelKey();
    EXPECT_TRUE(lockedAt(key->roundKeys));
    auto* copy = new (pages.page(1)) RijndaelKey(*key);
    EXPECT_TRUE(lockedAt(copy->roundKeys));
    copy->~RijndaelKey();
    key->~RijndaelKey();

    FreshPages more(1);
    auto* modern = new (more.page(0)) ModernKey();
    EXPECT_TRUE(lockedAt(modern->bytes.data()));
    modern->~ModernKey();

    CCipher cipher;
    const char* buffer = cipher.keyMaterial.data();
    EXPECT_TRUE(lockedAt(buffer));
    EXPECT_TRUE(lockedAt(cipher.ivText.data()));
    // Key texts are digests, locked where they are made; copied into the cipher they stay in its
    // locked buffer.
    const std::string digest = Sha256Hex("password");
    EXPECT_TRUE(lockedAt(digest.data()));
    cipher.keyMaterial = digest;
    EXPECT_EQ(cipher.keyMaterial.data(), buffer);
    cipher.clear();
    EXPECT_EQ(cipher.keyMaterial.data(), buffer) << "a wipe keeps the buffer for the next key";
}

TEST(SecretMemory, WithoutPermissionToLockEverythingStillWorks) {
    const std::string keyText = Sha256Hex("key");
    auto encryptOnce = [&] {
        RijndaelKey key;
        CCipher cipher;
        cipher.ivText = Sha256Hex("iv");
        std::uint8_t block[kRijndaelBlockBytes] = {1, 2, 3};
        if (makeKey(&key, kDirectionEncrypt, keyText.c_str()) != kRijndaelOk) return std::string();
        if (cipherInit(&cipher, cipher.ivText.c_str()) != kRijndaelOk) return std::string();
        if (blockEncrypt(&cipher, &key, block) != kRijndaelBlockDone) return std::string();
        return std::string(reinterpret_cast<char*>(block), sizeof block);
    };
    const std::string expected = encryptOnce();
    ASSERT_FALSE(expected.empty());
    const pid_t child = ::fork();
    if (child == 0) {
        // No locked memory allowed, and (when the test runs as root) no privilege to pass the limit.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_MEMLOCK, &none);
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        FreshPages pages(1);
        keepOutOfSwap(pages.page(0), 16);
        if (lockedAt(pages.page(0))) ::_exit(2);
        ::_exit(encryptOnce() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong result, 2: locked although refused, 3: setuid failed";
}

}  // namespace
}  // namespace svk
