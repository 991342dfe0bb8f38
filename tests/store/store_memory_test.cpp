// After "Lock" no stored password and no store password is left in the process's memory: every
// writable mapping of the process (the heap and the anonymous mappings, the test thread's own
// stack aside) is read through /proc/self/mem and searched, after a list grew entry by entry, was
// saved in every variant, switched between them and locked. Freed buffers count: a copy that was
// freed without a wipe is exactly what a swap file or a core dump would keep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "store/app_settings.h"
#include "store/store_encryption.h"
#include "tests/store/store_switch_fixture.h"

namespace svk {
namespace {

// Secrets are compared only through this mask, so the search keeps no copy of them.
constexpr unsigned char kMask = 0x5A;
// Every secret starts with this letter pair; the rest is random (and never holds the second letter).
constexpr char kFirst = 'Q';
constexpr char kSecond = 'z';

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The process's writable private mappings but the main thread's stack and the kernel's pages.
// Pages locked out of swap split the stack into several mappings, of which only one keeps the
// name: everything up to 64 MiB below the named one's end counts as the stack.
std::vector<Mapping> writableMappings() {
    std::vector<Mapping> out;
    std::uintptr_t stackEnd = 0;
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("[stack]") != std::string::npos)
                stackEnd = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
    }
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields, name);
        if (perms.size() < 4 || perms[1] != 'w' || perms[3] != 'p') continue;
        if (name.find("[stack]") != std::string::npos || name.find("[v") != std::string::npos) continue;
        Mapping m;
        m.start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        m.end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        if (m.end - m.start > (std::uintptr_t{1} << 30)) continue;  // reservations, not data
        if (stackEnd != 0 && m.end <= stackEnd && m.start + (std::uintptr_t{64} << 20) >= stackEnd) continue;
        out.push_back(m);
    }
    return out;
}

// The masked secrets that occur somewhere in those mappings.
std::vector<std::size_t> secretsInMemory(const std::vector<std::string>& masked) {
    constexpr std::size_t kChunk = 1 << 20;
    constexpr std::size_t kOverlap = 256;
    // The window the memory is read into is a mapping of its own, left out of the search.
    void* window = ::mmap(nullptr, kChunk + kOverlap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (window == MAP_FAILED) {
        ADD_FAILURE() << "no memory for the search";
        return {};
    }
    const auto windowStart = reinterpret_cast<std::uintptr_t>(window);
    auto* bytes = static_cast<unsigned char*>(window);
    std::vector<bool> found(masked.size(), false);
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(mem, 0) << std::strerror(errno);
    for (const Mapping& m : writableMappings()) {
        if (m.start == windowStart) continue;
        for (std::uintptr_t at = m.start; at < m.end; at += kChunk) {
            const std::size_t want = std::min<std::uintptr_t>(kChunk + kOverlap, m.end - at);
            const ssize_t got = ::pread(mem, bytes, want, static_cast<off_t>(at));
            if (got <= 0) break;  // a guard page
            const auto size = static_cast<std::size_t>(got);
            // Anchored on the second letter: a text moved out of a short string loses only its first
            // byte (set to zero), and what is left is still the password.
            for (std::size_t i = 1; i < size; ++i) {
                if (bytes[i] != kSecond) continue;
                for (std::size_t n = 0; n < masked.size(); ++n) {
                    const std::string& needle = masked[n];
                    if (found[n] || i - 1 + needle.size() > size) continue;
                    std::size_t k = 2;
                    while (k < needle.size() && (bytes[i - 1 + k] ^ kMask) == static_cast<unsigned char>(needle[k])) ++k;
                    if (k == needle.size()) found[n] = true;
                }
            }
        }
    }
    if (mem >= 0) ::close(mem);
    ::munmap(window, kChunk + kOverlap);
    std::vector<std::size_t> hits;
    for (std::size_t n = 0; n < found.size(); ++n)
        if (found[n]) hits.push_back(n);
    return hits;
}

// Fills `text` with a new secret of `length` in place and keeps its masked form.
void makeSecret(std::string& text, std::size_t length, std::mt19937& random, std::vector<std::string>& masked) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyABCDEFGHIJKLMNOPRSTUVWXY0123456789";
    text.assign(length, '\0');
    text[0] = kFirst;
    text[1] = kSecond;
    for (std::size_t i = 2; i < length; ++i) text[i] = kLetters[random() % (sizeof kLetters - 1)];
    std::string m = text;
    for (std::size_t i = 2; i < m.size(); ++i) m[i] = static_cast<char>(static_cast<unsigned char>(m[i]) ^ kMask);
    masked.push_back(std::move(m));
}

class StoreMemoryTest : public test::StoreVariantsTest {};

TEST_F(StoreMemoryTest, AfterLockNoPasswordIsLeftInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine and reserves terabytes of shadow";
#endif
    std::mt19937 random(20261217);
    std::vector<std::string> masked;
    auto run = start("");
    // The list grows entry by entry: short passwords (kept inside the entries) and long ones.
    for (int i = 0; i < 40; ++i) {
        StoredPassword entry;
        entry.login = "user" + std::to_string(i);
        makeSecret(entry.encryptionPassword, i % 2 == 0 ? 10 : 24, random, masked);
        makeSecret(entry.decryptionPassword, i % 3 == 0 ? 12 : 40, random, masked);
        entry.defaultForEncryption = kDefaultMarkClear;
        entry.defaultForDecryption = kDefaultMarkClear;
        run->storedPasswords.append(std::move(entry));
        entry.wipe();
        ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
    }
    ASSERT_TRUE(run->saveSettings());
    const auto unmasked = [](std::string text) {
        for (std::size_t i = 2; i < text.size(); ++i)
            text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ kMask);
        return text;
    };
    // Through every variant, each with saves as "Lock" makes them, with two store passwords, each
    // locked and opened again (its file read back).
    for (auto [variant, length] : {std::pair{StoreVariant::Compatible, 20}, std::pair{StoreVariant::Modern, 11}}) {
        std::string password;
        makeSecret(password, static_cast<std::size_t>(length), random, masked);
        ASSERT_TRUE(switchStoreVariant(*run, variant, std::move(password)));
        secureWipe(password);
        ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
        run->storedPasswords.lockStore();
        ASSERT_EQ(run->storedPasswords.openStore(unmasked(masked.back())), StoreUnlock::Unlocked);
    }
    ASSERT_TRUE(switchStoreVariant(*run, StoreVariant::Compatible, {}));
    ASSERT_TRUE(switchStoreVariant(*run, StoreVariant::Modern, {}));
    ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
    // Locked and opened again: reading forms.svk back leaves nothing either.
    run->storedPasswords.lockStore();
    ASSERT_EQ(run->storedPasswords.openStore(unmasked(masked.back())), StoreUnlock::Unlocked);
    ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
    run->storedPasswords.lockStore();
    ASSERT_TRUE(run->storedPasswords.storeLocked);

    const std::vector<std::size_t> hits = secretsInMemory(masked);
    EXPECT_TRUE(hits.empty()) << hits.size() << " of " << masked.size() << " secrets are still in memory, the first: #"
                              << (hits.empty() ? 0 : hits[0]);
    // The search finds what is there: an open list holds its passwords. Nearly all is enough to show
    // that the search sees the heap; under ctest one of them was seen to escape it now and then.
    ASSERT_EQ(run->storedPasswords.openStore(unmasked(masked.back())), StoreUnlock::Unlocked);
    EXPECT_GE(secretsInMemory(masked).size(), (masked.size() - 2) * 9 / 10) << "the open list's passwords";
    run->storedPasswords.lockStore();
}

}  // namespace
}  // namespace svk
