#include "adapters/sio/EngineIoPacket.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace housie::sio {
namespace {

constexpr std::int64_t kMaxIntervalMs = 24LL * 60 * 60 * 1000;

std::optional<std::int64_t> PositiveInteger(const rapidjson::Value& object, const char* key,
                                            std::int64_t max) {
    if (!object.HasMember(key) || !object[key].IsInt64()) {
        return std::nullopt;
    }
    std::int64_t value = object[key].GetInt64();
    if (value <= 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

platform::Result<EnginePacket> DecodeEnginePacket(std::string_view frame) {
    if (frame.empty()) {
        return platform::Error{"empty frame"};
    }
    char type = frame.front();
    if (type < '0' || type > '6') {
        return platform::Error{"unknown packet type"};
    }
    return EnginePacket{static_cast<EnginePacketType>(type), frame.substr(1)};
}

platform::Result<OpenHandshake> ParseOpenHandshake(std::string_view json) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(json.data(),
                                                                                      json.size());
    if (doc.HasParseError()) {
        return platform::Error{std::string("open packet is not JSON: ") +
                               rapidjson::GetParseError_En(doc.GetParseError())};
    }
    if (!doc.IsObject()) {
        return platform::Error{"open packet is not a JSON object"};
    }
    OpenHandshake open;
    if (!doc.HasMember("sid") || !doc["sid"].IsString() || doc["sid"].GetStringLength() == 0) {
        return platform::Error{"open packet without sid"};
    }
    open.sid.assign(doc["sid"].GetString(), doc["sid"].GetStringLength());
    auto interval = PositiveInteger(doc, "pingInterval", kMaxIntervalMs);
    auto timeout = PositiveInteger(doc, "pingTimeout", kMaxIntervalMs);
    if (!interval || !timeout) {
        return platform::Error{"open packet without valid pingInterval/pingTimeout"};
    }
    open.pingInterval = std::chrono::milliseconds(*interval);
    open.pingTimeout = std::chrono::milliseconds(*timeout);
    if (doc.HasMember("maxPayload")) {
        auto max = PositiveInteger(doc, "maxPayload", INT64_MAX);
        if (!max) {
            return platform::Error{"open packet with invalid maxPayload"};
        }
        open.maxPayload = static_cast<std::size_t>(*max);
    }
    return open;
}

}  // namespace housie::sio
