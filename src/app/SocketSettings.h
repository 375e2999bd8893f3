#pragma once
// Hands every socket the protocol version chosen in the settings; the game itself asks for
// the client's default options.

#include <memory>
#include <string>

#include "platform/SocketIo.h"

namespace housie::app {

class SocketSettings final : public platform::ISocketFactory {
  public:
    SocketSettings(platform::ISocketFactory& inner, platform::EngineIoVersion version)
        : inner_(inner), version_(version) {}
    std::unique_ptr<platform::ISocket> Connect(const std::string& url,
                                               const platform::SocketOptions& options) override {
        platform::SocketOptions chosen = options;
        chosen.version = version_;
        return inner_.Connect(url, chosen);
    }

  private:
    platform::ISocketFactory& inner_;
    platform::EngineIoVersion version_;
};

}  // namespace housie::app
