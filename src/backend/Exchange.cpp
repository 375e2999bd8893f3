#include "backend/Exchange.h"

namespace housie::backend::detail {

platform::HttpRequest BuildRequest(const ExchangeKind& kind, std::string url, std::string body,
                                   std::string authorization) {
    platform::HttpRequest request;
    request.method = kind.method;
    request.url = std::move(url);
    request.headerName = "Content-Type";
    request.headerValue = "application/json";
    request.authorization = std::move(authorization);
    if (kind.method == platform::HttpMethod::Post) {
        request.body = std::move(body);  // UTF-8 as written by the JSON writer, no byte-order mark
    }
    return request;
}

void LogReadFailure(platform::ILog& log, const ExchangeKind& kind, std::string_view why) {
    std::string text(kind.task);
    text.append(": ").append(why);
    log.Write("#### Could not read the answer of ", text);
}

void LogTransferFailure(platform::ILog& log, const ExchangeKind& kind, std::string_view why) {
    std::string text(kind.task);
    text.append(": ").append(why);
    log.Write("#### No answer to ", text);
}

}  // namespace housie::backend::detail
