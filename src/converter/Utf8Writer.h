#pragma once
// The converter's UTF-8 output: glyph codes, cached UTF-8 bytes and copied input written into
// one growing buffer. It writes what encoding the whole UTF-16 result at the end would write:
// a high-surrogate code followed by a low-surrogate code makes one pair, any other surrogate
// code becomes U+FFFD.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "converter/Utf.h"

namespace housie::EightBitConverter {

class Utf8Writer {
  public:
    // Writes into `buffer` (scratch that keeps its size between conversions).
    explicit Utf8Writer(std::string& buffer)
        : buffer_(buffer), p_(buffer.data()), end_(buffer.data() + buffer.size()) {}

    // Bytes that are well-formed UTF-8 of whole code points.
    void Bytes(std::string_view bytes) {
        Room(bytes.size() + 3);
        Settle();
        for (const char b : bytes) {
            *p_++ = b;
        }
    }
    // n bytes at src, from which Width bytes may be read: copied as one block of Width bytes.
    template <std::size_t Width>
    void Block(const char* src, std::size_t n) {
        Room(Width + 3);
        Settle();
        std::memcpy(p_, src, Width);
        p_ += n;
    }
    void Byte(char b) {
        Room(4);
        Settle();
        *p_++ = b;
    }
    void Codes(std::span<const char16_t> codes) {
        Room(3 * codes.size() + 3);
        for (const char16_t c : codes) {
            if ((c & 0xF800) == 0xD800) {
                Surrogate(c);
                continue;
            }
            Settle();
            p_ = EncodeUtf8(c, p_);
        }
    }
    // The text written, ending any pending surrogate.
    std::string Finish() {
        Room(3);
        Settle();
        return {buffer_.data(), p_};
    }

  private:
    void Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) {
            Grow(n);
        }
    }
    void Grow(std::size_t n) {
        const std::size_t used = static_cast<std::size_t>(p_ - buffer_.data());
        buffer_.resize(std::max(2 * buffer_.size(), used + n + 64));
        p_ = buffer_.data() + used;
        end_ = buffer_.data() + buffer_.size();
    }
    // A high surrogate waits for its low half; anything else ends the wait as U+FFFD.
    void Settle() {
        if (pending_ != 0) {
            p_ = EncodeUtf8(kReplacement, p_);
            pending_ = 0;
        }
    }
    void Surrogate(char16_t c) {
        if (c >= 0xDC00 && pending_ != 0) {
            const char32_t cp = 0x10000 + ((char32_t{pending_} - 0xD800) << 10) + (c - 0xDC00);
            pending_ = 0;
            p_ = EncodeUtf8(cp, p_);
            return;
        }
        Settle();
        if (c < 0xDC00) {
            pending_ = c;
        } else {
            p_ = EncodeUtf8(kReplacement, p_);
        }
    }

    std::string& buffer_;
    char* p_;
    char* end_;
    char16_t pending_ = 0;
};

}  // namespace housie::EightBitConverter
