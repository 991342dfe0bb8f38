#pragma once
// The forms of the Base64 loops behind base64.h: the portable one, a group of four characters
// (three bytes) at a time; on CPUs with AVX2 one that takes 32 characters (24 bytes) per step;
// and on CPUs with AVX-512 VBMI one that decodes 64 characters (48 bytes) per step. A wider form
// leaves what it cannot take (a step with a character outside the alphabet, the end) to the
// narrower ones. The functions of base64.h use the widest form that runs; the tests hold every
// form against a reader and a writer of one character at a time.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace svk::base64_forms {

enum class Form { Portable, Avx2, Avx512Vbmi };

// Every form this CPU and its operating system run, the portable one first, the widest last.
const std::vector<Form>& availableForms();
Form widestForm();

// Base64EncodeInto and Base64DecodeInto in the form the caller chooses (one that runs here).
void encodeInto(const void* data, std::size_t size, char* out, Form form);
std::size_t decodeInto(std::string_view text, char* out, Form form);
// The complete groups of a part of a text, with the group it started in and leaves unfinished
// carried in `group` and `have` (characters in it); then the bytes of an unfinished last group.
std::size_t decodeGroups(std::string_view text, char* out, Form form, std::uint32_t& group, int& have);
std::size_t decodeTail(std::uint32_t group, int have, char* out);

// The wide steps, each in its own source file built for its instruction set. encodeAvx2 encodes
// steps of 24 bytes while at least 32 remain to be read (each step reads 28) and returns the
// bytes it took. decodeAvx2 decodes steps of 32 characters of the alphabet while at least 64
// remain, decodeAvx512Vbmi steps of 64 while at least 128 remain; both stop before a step with
// any other character and return the characters they took. Each step stores a whole register of
// which the first three quarters count, so the stores stay within the room and behind the
// reading as the portable groups' do.
std::size_t encodeAvx2(const unsigned char* in, std::size_t size, char* out);
std::size_t decodeAvx2(const unsigned char* in, std::size_t length, char* out);
std::size_t decodeAvx512Vbmi(const unsigned char* in, std::size_t length, char* out);

}  // namespace svk::base64_forms
