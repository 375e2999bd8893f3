// libFuzzer target for the socket server address parser: any text is parsed or refused; a
// parsed address has a host and a decimal port, and its handshake target is a path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "adapters/sio/ServerUrl.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace housie::sio;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto address = ParseServerUrl(input);
    if (!address) {
        return 0;
    }
    Require(!address->host.empty());
    Require(!address->port.empty() && address->port.size() <= 5);
    for (const char c : address->port) {
        Require(c >= '0' && c <= '9');
    }
    Require(!address->nsp.empty() && address->nsp[0] == '/');
    for (const auto version :
         {housie::platform::EngineIoVersion::V3, housie::platform::EngineIoVersion::V4}) {
        const std::string target = HandshakeTarget(*address, version);
        Require(!target.empty() && target[0] == '/');
        // The target goes into the request line as it is.
        for (const char c : target) {
            Require(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
        }
    }
    return 0;
}
