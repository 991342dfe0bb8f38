#pragma once
// An encrypted file as another program may write it: our header with a pad count of the filler
// given, then the plain bytes and that filler encrypted block by block. Header-only, for the
// suites that link the cipher.
#include <gtest/gtest.h>

#include <string>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"

namespace svk::test {

// `plain` and `filler` together must fill whole blocks; `check`: a check value in the header.
inline std::string foreignEncryptedFile(const std::string& plain, const std::string& filler, int passes, bool check,
                                        const std::string& password = "right") {
    CCipher cipher;
    const std::string header =
        BuildEncryptedHeaderFrom(cipher, password, passes, check, "5Ee6Ff", "7Gg8Hh", 1234, 5678) +
        std::to_string(filler.size()) + "*";
    std::string body = plain + filler;
    EXPECT_EQ(body.size() % kRijndaelBlockBytes, 0u) << "whole blocks";
    RijndaelKey key;
    EXPECT_EQ(makeKey(&key, kDirectionEncrypt, cipher.keyMaterial.c_str()), kRijndaelOk);
    EXPECT_EQ(cipherInit(&cipher, cipher.ivText.c_str()), kRijndaelOk);
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t o = 0; o + kRijndaelBlockBytes <= body.size(); o += kRijndaelBlockBytes)
            EXPECT_EQ(blockEncrypt(&cipher, &key, reinterpret_cast<std::uint8_t*>(body.data() + o)), kRijndaelBlockDone);
    return header + body;
}

}  // namespace svk::test
