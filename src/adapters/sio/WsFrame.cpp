#include "adapters/sio/WsFrame.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace housie::sio {
namespace {

constexpr std::size_t kMaxControlPayload = 125;

struct Header {
    bool fin = false;
    WsOpcode opcode = WsOpcode::Text;
    std::uint64_t length = 0;
    std::size_t headerSize = 0;  // 0: not all of the header is in yet
    bool masked = false;
    bool reserved = false;
};

Header ReadHeader(std::string_view data) {
    Header h;
    if (data.size() < 2) {
        return h;
    }
    auto b0 = static_cast<unsigned char>(data[0]);
    auto b1 = static_cast<unsigned char>(data[1]);
    h.fin = (b0 & 0x80) != 0;
    h.reserved = (b0 & 0x70) != 0;
    h.opcode = static_cast<WsOpcode>(b0 & 0x0F);
    h.masked = (b1 & 0x80) != 0;
    std::size_t size = 2;
    std::uint64_t length = b1 & 0x7F;
    if (length == 126) {
        size = 4;
    } else if (length == 127) {
        size = 10;
    }
    if (data.size() < size) {
        return h;
    }
    if (size > 2) {
        length = 0;
        for (std::size_t i = 2; i < size; ++i) {
            length = (length << 8) | static_cast<unsigned char>(data[i]);
        }
    }
    h.length = length;
    h.headerSize = size + (h.masked ? 4 : 0);
    if (data.size() < h.headerSize) {
        h.headerSize = 0;
    }
    return h;
}

bool IsControl(WsOpcode opcode) {
    return (static_cast<std::uint8_t>(opcode) & 0x8) != 0;
}

bool IsKnown(WsOpcode opcode) {
    switch (opcode) {
        case WsOpcode::Continuation:
        case WsOpcode::Text:
        case WsOpcode::Binary:
        case WsOpcode::Close:
        case WsOpcode::Ping:
        case WsOpcode::Pong:
            return true;
    }
    return false;
}

std::string Base64(const unsigned char* data, std::size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A short, printable excerpt of an error page for the log.
std::string Excerpt(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 80)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? ' ' : c;
    }
    return out;
}

}  // namespace

std::size_t WsFrameReader::FrameSize(std::string_view data) const {
    Header h = ReadHeader(data);
    if (h.headerSize == 0 || h.length > maxMessage_) {
        return 0;
    }
    return h.headerSize + static_cast<std::size_t>(h.length);
}

WsFrameReader::Status WsFrameReader::Next(std::string_view& data, WsMessage& message) {
    for (;;) {
        Header h = ReadHeader(data);
        if (h.headerSize == 0) {
            return Status::NeedMore;
        }
        if (h.reserved) {
            return Fail("frame with reserved bits set");
        }
        if (h.masked) {
            return Fail("masked frame from the server");
        }
        if (!IsKnown(h.opcode)) {
            return Fail("frame with an unknown opcode");
        }
        bool control = IsControl(h.opcode);
        if (control && (!h.fin || h.length > kMaxControlPayload)) {
            return Fail("fragmented or oversized control frame");
        }
        std::uint64_t total = h.length + (control ? 0 : fragments_.size());
        if (total > maxMessage_) {
            return Fail("message larger than " + std::to_string(maxMessage_) + " bytes",
                        kWsCloseTooBig);
        }
        if (data.size() - h.headerSize < h.length) {
            return Status::NeedMore;
        }
        std::string_view payload = data.substr(h.headerSize, static_cast<std::size_t>(h.length));
        data.remove_prefix(h.headerSize + static_cast<std::size_t>(h.length));
        if (control) {
            message = {h.opcode, payload};
            return Status::Message;
        }
        if (h.opcode == WsOpcode::Continuation) {
            if (!inFragments_) {
                return Fail("continuation frame without a message");
            }
            fragments_.append(payload);
            if (!h.fin) {
                continue;
            }
            inFragments_ = false;
            return Deliver(fragmentOpcode_, fragments_, message);
        }
        if (inFragments_) {
            return Fail("new message inside a fragmented one");
        }
        if (h.fin) {
            fragments_.clear();
            return Deliver(h.opcode, payload, message);
        }
        inFragments_ = true;
        fragmentOpcode_ = h.opcode;
        fragments_.assign(payload);
    }
}

WsFrameReader::Status WsFrameReader::Deliver(WsOpcode opcode, std::string_view payload,
                                             WsMessage& message) {
    if (opcode == WsOpcode::Text && !IsUtf8(payload)) {
        return Fail("a text message that is not UTF-8", kWsCloseInvalidPayload);
    }
    message = {opcode, payload};
    return Status::Message;
}

WsFrameReader::Status WsFrameReader::Fail(std::string why, std::uint16_t code) {
    error_ = std::move(why);
    closeCode_ = code;
    return Status::Error;
}

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most of an Engine.IO message is JSON punctuation.
        std::uint64_t word = 0;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;   // not overlong
            high = c == 0xED ? 0x9F : 0xBF;  // not a surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;   // not overlong
            high = c == 0xF4 ? 0x8F : 0xBF;  // not above U+10FFFF
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

void AppendWsFrame(std::string& out, WsOpcode opcode, std::string_view payload,
                   std::uint32_t mask) {
    out.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
    std::size_t size = payload.size();
    if (size < 126) {
        out.push_back(static_cast<char>(0x80 | size));
    } else if (size <= 0xFFFF) {
        out.push_back(static_cast<char>(0x80 | 126));
        out.push_back(static_cast<char>((size >> 8) & 0xFF));
        out.push_back(static_cast<char>(size & 0xFF));
    } else {
        out.push_back(static_cast<char>(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xFF));
        }
    }
    std::array<char, 4> key{static_cast<char>(mask >> 24), static_cast<char>(mask >> 16),
                            static_cast<char>(mask >> 8), static_cast<char>(mask)};
    out.append(key.data(), key.size());
    std::size_t start = out.size();
    out.append(payload);
    for (std::size_t i = 0; i < size; ++i) {
        out[start + i] = static_cast<char>(out[start + i] ^ key[i & 3]);
    }
}

void AppendWsClose(std::string& out, std::uint16_t code, std::uint32_t mask) {
    const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    AppendWsFrame(out, WsOpcode::Close, std::string_view(payload, 2), mask);
}

std::string WsAcceptFor(std::string_view key) {
    std::string text(key);
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Base64(digest, sizeof digest);
}

std::string WsKeyFrom(const unsigned char (&random)[16]) {
    return Base64(random, sizeof random);
}

std::string CheckWsUpgrade(const WsUpgradeAnswer& answer, std::string_view key) {
    constexpr unsigned kSwitchingProtocols = 101;
    if (answer.status != kSwitchingProtocols) {
        std::string problem =
            "the server declined the WebSocket (HTTP " + std::to_string(answer.status);
        if (!answer.body.empty()) {
            problem += ": " + Excerpt(answer.body);
        }
        return problem + ")";
    }
    if (!EqualsIgnoringCase(answer.upgrade, "websocket")) {
        return "the server's answer does not upgrade to WebSocket";
    }
    if (answer.accept != WsAcceptFor(key)) {
        return "the server's WebSocket accept key is wrong";
    }
    if (!answer.extensions.empty()) {
        return "the server chose a WebSocket extension that was not offered";
    }
    return {};
}

}  // namespace housie::sio
