#pragma once
// The forms of the Base64 loops behind base64.h: the portable one, a group of four characters
// (three bytes) at a time, and on CPUs with AVX2 a wide one that takes 32 characters (24 bytes)
// per step and leaves what remains to the portable one. The functions of base64.h use the wide
// form where it runs; the tests hold the two against each other.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace svk::base64_forms {

// True when this CPU and its operating system run the wide form.
bool wideAvailable();

// Base64EncodeInto and Base64DecodeInto with the form chosen by the caller (wide only where
// wideAvailable()).
void encodeInto(const void* data, std::size_t size, char* out, bool wide);
std::size_t decodeInto(std::string_view text, char* out, bool wide);
// The complete groups of a part of a text, with the group it started in and leaves unfinished
// carried in `group` and `have` (characters in it); then the bytes of an unfinished last group.
std::size_t decodeGroups(std::string_view text, char* out, bool wide, std::uint32_t& group, int& have);
std::size_t decodeTail(std::uint32_t group, int have, char* out);

// The wide steps, in their own source file built for AVX2. encodeWide encodes steps of 24 bytes
// while at least 32 remain to be read (each step reads 28) and returns the bytes it took.
// decodeWide decodes steps of 32 characters of the alphabet while at least 64 remain, and stops
// before a step with any other character; each step stores 32 bytes of which the first 24 count,
// so its stores stay within the room and behind the reading as the portable groups' do. It
// returns the characters it took.
std::size_t encodeWide(const unsigned char* in, std::size_t size, char* out);
std::size_t decodeWide(const unsigned char* in, std::size_t length, char* out);

}  // namespace svk::base64_forms
