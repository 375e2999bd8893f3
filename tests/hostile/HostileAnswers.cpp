#include "HostileAnswers.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace housie::hostile {

namespace {

constexpr const char* kJson = "application/json";

std::string Room(const std::string& roomNo) {
    return R"({"error":"false","message":"","body":{"room_no":)" + roomNo +
           R"(,"language":"en","room_id":"1","questions":[],"answer":[],"rules":[]}})";
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

// A PNG signature and header chunk declaring 20000x20000 RGB, then a stub of data: enough for
// anything that reads the header, as a real one of a single colour compresses to a few
// hundred KiB.
std::string HugePngHeader() {
    std::string png = "\x89PNG\r\n\x1a\n";
    Put32(png, 13);
    png += "IHDR";
    Put32(png, 20000);
    Put32(png, 20000);
    png += std::string("\x08\x02\x00\x00\x00", 5);
    Put32(png, 0);  // the CRC is not checked before the size
    Put32(png, 0);
    png += "IDAT";
    Put32(png, 0);
    return png;
}

// MPEG-1 Layer III frames at 32 kbit/s, 48 kHz, mono, with empty side information: each is
// 96 bytes of silence lasting 24 ms.
std::string SilentMp3(double seconds) {
    std::string frame(96, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x14';
    frame[3] = '\xC0';
    std::string mp3;
    const auto frames = static_cast<std::size_t>(seconds / 0.024);
    mp3.reserve(frames * frame.size());
    for (std::size_t i = 0; i < frames; ++i) {
        mp3 += frame;
    }
    return mp3;
}

}  // namespace

void ServeHostileAnswers(httplib::Server& server) {
    server.Get("/status-500",
               [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.Get("/empty",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("", kJson); });
    server.Get("/not-json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
    });
    server.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"error":"false","body":)" + std::string(100000, '['), kJson);
    });
    server.Get("/over-cap", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(std::size_t{9} << 20, ' '), kJson);
    });
    server.Get("/endless-chunks", [](const httplib::Request&, httplib::Response& res) {
        auto chunk = std::make_shared<std::string>(64 * 1024, '[');
        res.set_chunked_content_provider(kJson, [chunk](std::size_t, httplib::DataSink& sink) {
            return sink.write(chunk->data(), chunk->size());
        });
    });
    server.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
        auto text = std::make_shared<std::string>(R"({"error":"false","message":"one at a time"})");
        text->resize(46, ' ');
        res.set_chunked_content_provider(
            kJson, [text](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= text->size()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return sink.write(text->data() + offset, 1);
            });
    });
    server.Get("/invalid-utf8", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"error\":\"false\",\"message\":\"\xC0\xAF\xED\xA0\x80\"}", kJson);
    });
    server.Get("/huge-number", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Room("1e400"), kJson);
    });
    server.Post("/long-msg", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            R"({"error":"false","msg":")" + std::string(kLongTextBytes, 'm') + R"(","body":{}})",
            kJson);
    });
    server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(HugePngHeader(), "image/png");
    });
    server.Get("/silent.mp3", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(SilentMp3(600), "audio/mpeg");
    });
}

}  // namespace housie::hostile
