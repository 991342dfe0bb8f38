#pragma once
// Little-endian fields of the data files, read from bytes with every length checked against
// what is left, so a damaged or hostile file can neither overrun nor make us allocate more than
// its own size.
#include <cstdint>
#include <string>
#include <string_view>

namespace svk {

class ByteReader {
public:
    enum class Failure { None, EndOfData, LengthPastEnd };

    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    bool u32(std::uint32_t& out) {
        if (!take(4)) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_ - 4);
        out = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        return true;
    }
    bool i32(std::int32_t& out) {
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    bool flag(bool& out) {
        if (!take(1)) return false;
        out = bytes_[pos_ - 1] != 0;
        return true;
    }
    // A 32-bit length and that many bytes; the text ends at its first zero byte.
    bool text(std::string& out) {
        std::uint32_t length = 0;
        if (!u32(length)) return false;
        if (length > remaining()) {
            failure_ = Failure::LengthPastEnd;
            badLength_ = length;
            return false;
        }
        std::string_view raw = bytes_.substr(pos_, length);
        pos_ += length;
        out.assign(raw.substr(0, raw.find('\0')));
        return true;
    }
    bool skip(std::size_t n) { return take(n); }

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    Failure failure() const { return failure_; }
    std::uint32_t badLength() const { return badLength_; }

private:
    bool take(std::size_t n) {
        if (n > remaining()) {
            failure_ = Failure::EndOfData;
            return false;
        }
        pos_ += n;
        return true;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    Failure failure_ = Failure::None;
    std::uint32_t badLength_ = 0;
};

// Writes into one buffer: reserve() its final size first when it will hold secrets, so that it
// never grows by moving (a moved-from buffer is freed with its bytes still in it).
class ByteWriter {
public:
    void reserve(std::size_t size) { out_.reserve(size); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void flag(bool v) { out_.push_back(v ? 1 : 0); }
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out_.append(s);
    }
    void raw(std::string_view s) { out_.append(s); }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Why a reader stopped, as the end of a sentence ("Damaged settings.dat: " + ...).
inline std::string describeReadFailure(const ByteReader& reader) {
    if (reader.failure() == ByteReader::Failure::LengthPastEnd)
        return "a text length of " + std::to_string(reader.badLength()) + " bytes at byte " +
               std::to_string(reader.position() - 4) + " runs past the end of the file";
    return "the file ends early, at byte " + std::to_string(reader.position() + reader.remaining());
}

}  // namespace svk
