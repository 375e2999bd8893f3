#pragma once
// Text from the page's scripts to C++. A script that calls into C++ with text asks for a buffer
// of the wasm heap, writes the text into it as UTF-8 (stringToUTF8) and passes its address:
//
//     var n = lengthBytesUTF8(text) + 1, p = _housie_web_buffer(n);
//     stringToUTF8(text, p, n);
//     _housie_something(p, n - 1);
//
// There is one buffer, reused by every call: the C++ side copies the text before it does
// anything else. Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

extern "C" {
// A buffer of at least `bytes` bytes, valid until the next call.
char* housie_web_buffer(std::size_t bytes);
}

namespace housie::web {

// A copy of the text a script passed as address and length. (Defined beside the buffer, so
// that every module taking text from a script links it in.)
std::string FromScript(const char* data, std::size_t length);

}  // namespace housie::web
