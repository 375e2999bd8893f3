#pragma once
// The answers of a hostile or broken backend, served by cpp-httplib under fixed paths.

#include <httplib.h>

#include <cstddef>

namespace housie::hostile {

// The size of the long texts some answers carry.
inline constexpr std::size_t kLongTextBytes = std::size_t{1} << 20;

// /status-500 (error status, no body), /empty, /not-json, /deep (100000 nested arrays),
// /over-cap (a body of 9 MiB, its length declared), /endless-chunks (a chunked body that never
// ends), /drip (a 46-byte answer, one byte every 200 ms), /invalid-utf8, /huge-number (1e400),
// /long-msg (POST: a claim answer whose msg holds kLongTextBytes), /huge.png (a 20000x20000 PNG
// header), /silent.mp3 (ten minutes of silent MP3 frames).
void ServeHostileAnswers(httplib::Server& server);

}  // namespace housie::hostile
