// Our Socket.IO client over the browser's WebSocket, against the npm socket.io servers that the
// native interop tests use (started by the test runner: /sio/start, /sio/command, /sio/events).

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/web/FetchHttpClient.h"
#include "adapters/web/WebSocketIo.h"
#include "page/PageTest.h"
#include "platform/Json.h"

namespace housie::web {
namespace {

using pagetest::Expect;
using pagetest::ExpectEq;

class LinesLog final : public platform::ILog {
  public:
    void Write(std::string_view label, std::string_view text) override {
        lines.push_back(std::string(label) + std::string(text));
    }
    void Print(std::string_view text) override { Write("", text); }
    int Count(std::string_view part) const {
        int n = 0;
        for (const auto& line : lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;
};

// Steps run in order, each polled until it says it is done.
class Script {
  public:
    Script& Then(std::function<bool()> step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    Script& Do(std::function<void()> action) {
        return Then([action = std::move(action)] {
            action();
            return true;
        });
    }
    // Waits until `condition` holds.
    Script& Until(std::function<bool()> condition) { return Then(std::move(condition)); }
    // Waits `ms` from when the step is reached.
    Script& Wait(double ms) {
        auto until = std::make_shared<double>(-1);
        return Then([until, ms] {
            if (*until < 0) {
                *until = pagetest::NowMs() + ms;
            }
            return pagetest::NowMs() >= *until;
        });
    }
    bool Run() {
        while (at_ < steps_.size() && steps_[at_]()) {
            ++at_;
        }
        return at_ == steps_.size();
    }

  private:
    std::vector<std::function<bool()>> steps_;
    std::size_t at_ = 0;
};

// A peer server of the runner's, and what the client under test saw.
struct Peer {
    FetchHttpClient http;
    std::shared_ptr<platform::IHttpTransfer> request;
    std::string port;
    LinesLog log;
    WebSocketIoFactory factory{log};
    std::unique_ptr<platform::ISocket> socket;
    std::vector<std::string> received;  // "name argument"
    std::string events;                 // the server's lines, as JSON

    // A step that sends one request to the runner and keeps the answer in `out`.
    std::function<bool()> Ask(std::string path, std::string body, std::string* out) {
        return [this, path = std::move(path), body = std::move(body), out] {
            if (!request) {
                request = http.Start({.method = body.empty() ? platform::HttpMethod::Get
                                                             : platform::HttpMethod::Post,
                                      .url = pagetest::Origin() + path,
                                      .body = body});
                return false;
            }
            if (!request->Done()) {
                return false;
            }
            Expect(request->Response().status == 200,
                   path + ": " + std::to_string(request->Response().status) + " " +
                       request->Response().body);
            if (out != nullptr) {
                *out = request->Response().body;
            }
            request.reset();
            return true;
        };
    }
    std::function<bool()> Start(const std::string& argsJson) {
        std::string query = "/sio/start?args=";
        for (char c : argsJson) {
            const char* hex = "0123456789ABCDEF";
            query += std::isalnum(static_cast<unsigned char>(c))
                         ? std::string(1, c)
                         : std::string("%") + hex[(c >> 4) & 0xF] + hex[c & 0xF];
        }
        return Ask(query, "", &port);
    }
    std::function<bool()> Command(std::string json) {
        return Ask("/sio/command", std::move(json), nullptr);
    }
    std::function<bool()> FetchEvents() { return Ask("/sio/events", "", &events); }
    std::function<bool()> Stop() { return Ask("/sio/stop", "", nullptr); }

    void Connect(platform::EngineIoVersion version, std::vector<std::string> names) {
        platform::SocketOptions options{.version = version,
                                        .reconnectionDelaySeconds = 0.05,
                                        .reconnectionDelayMaxSeconds = 0.2};
        socket = factory.Connect("http://127.0.0.1:" + port, options);
        for (const std::string& name : names) {
            socket->On(name, [this, name](const std::optional<std::string>& argument) {
                received.push_back(name + " " + argument.value_or("-"));
            });
        }
    }
    // How many of the server's lines have `ev` (and, when given, contain `part`).
    int ServerCount(std::string_view ev, std::string_view part = {}) const {
        auto parsed = platform::json::Parse(events);
        int n = 0;
        if (!parsed || parsed->kind != platform::json::Kind::Array) {
            return -1;
        }
        for (const auto& line : parsed->items) {
            const platform::json::Value* e = line.Find("ev");
            if (e == nullptr || e->text != ev) {
                continue;
            }
            n += part.empty() || platform::json::Write(line).find(part) != std::string::npos;
        }
        return n;
    }
};

// clang-format off
// Ends every open WebSocket of the page from the browser's side, as a network that drops the
// link would (the server keeps the session for recovery).
EM_JS(int, housie_test_drop_websockets, (), {
    var n = 0;
    for (var i in WS.sockets) {
        var s = WS.sockets[i];
        if (s && s.readyState === 1) {
            s.close(4000, "dropped by the test");
            n++;
        }
    }
    return n;
});
// clang-format on

PAGE_CASE(Socket, ReceivesAndSendsEvents) {
    auto p = std::make_shared<Peer>();
    auto script = std::make_shared<Script>();
    script->Then(p->Start("[\"--version\",\"4\"]"))
        .Do([p] {
            p->Connect(platform::EngineIoVersion::V4, {"counter", "echo"});
            p->socket->Emit("early", "sent before the connection");
        })
        .Until([p] { return p->log.Count("] connected") == 1; })
        .Then(p->Command(
            R"({"cmd":"emit","event":"counter","args":[{"count":"5","q":"ગુજરાતી हिन्दी 😀"}]})"))
        .Do([p] { p->socket->Emit("echo", "ગુજરાતી \"quoted\""); })
        .Until([p] { return p->received.size() >= 2; })
        .Then(p->FetchEvents())
        .Do([p] {
            ExpectEq(p->received[0], R"(counter {"count":"5","q":"ગુજરાતી हिन्दी 😀"})", "event");
            ExpectEq(p->received[1], R"(echo "ગુજરાતી \"quoted\"")", "echo");
            ExpectEq(p->ServerCount("event", "sent before the connection"), 1, "early emit");
            p->socket.reset();
        })
        .Then(p->Stop());
    return {{}, [script] { return script->Run(); }};
}

// The server pings every 300 ms and drops a client that does not answer within 200 ms. With the
// page's frames stopped for two seconds, the pings are still answered (from the WebSocket's own
// callbacks) and events still reach the handlers.
PAGE_CASE(Socket, AnswersPingsWhileNoFrameRuns) {
    auto p = std::make_shared<Peer>();
    auto script = std::make_shared<Script>();
    auto during = std::make_shared<int>(0);
    auto paused = std::make_shared<bool>(false);
    script
        ->Then(p->Start(
            "[\"--version\",\"4\",\"--ping-interval\",\"300\",\"--ping-timeout\",\"200\"]"))
        .Do([p, during, paused] {
            p->Connect(platform::EngineIoVersion::V4, {});
            p->socket->On("counter", [during, paused](const std::optional<std::string>&) {
                *during += *paused ? 1 : 0;
            });
        })
        .Until([p] { return p->log.Count("] connected") == 1; })
        .Do([p, paused] {
            // The server is told to emit now; the frames stop before its event can come.
            p->request = p->http.Start(
                {.method = platform::HttpMethod::Post,
                 .url = pagetest::Origin() + "/sio/command",
                 .body = R"({"cmd":"emit","event":"counter","args":[{"count":"1"}]})"});
            *paused = true;
            emscripten_pause_main_loop();
            emscripten_set_timeout(
                [](void* flag) {
                    *static_cast<bool*>(flag) = false;
                    emscripten_resume_main_loop();
                },
                2000, paused.get());
        })
        .Until([p] { return p->request->Done(); })
        .Do([p] { p->request.reset(); })
        .Then(p->FetchEvents())
        .Do([p, during] {
            Expect(p->ServerCount("heartbeat") >= 4,
                   "pings answered: " + std::to_string(p->ServerCount("heartbeat")));
            ExpectEq(p->ServerCount("disconnect"), 0, "disconnections");
            ExpectEq(p->log.Count("disconnected"), 0, "disconnections seen by the client");
            ExpectEq(*during, 1, "events handled while no frame ran");
            p->socket.reset();
        })
        .Then(p->Stop());
    return {{}, [script] { return script->Run(); }};
}

// A link that drops comes back with the session the server kept, and the events emitted
// while it was down arrive in order.
PAGE_CASE(Socket, RecoversTheSessionAfterADrop) {
    auto p = std::make_shared<Peer>();
    auto script = std::make_shared<Script>();
    auto how = std::make_shared<std::vector<std::string>>();
    script->Then(p->Start("[\"--version\",\"4\",\"--recovery\"]"))
        .Do([p, how] {
            p->Connect(platform::EngineIoVersion::V4, {"n"});
            p->socket->OnReconnect([how](platform::Reconnection r) {
                how->push_back(r == platform::Reconnection::Recovered ? "recovered" : "new");
            });
        })
        .Until([p] { return p->log.Count("] connected") == 1; })
        .Then(p->Command(R"({"cmd":"emit","event":"n","args":["1"]})"))
        .Until([p] { return p->received.size() == 1; })
        .Do([] { ExpectEq(housie_test_drop_websockets(), 1, "links dropped"); })
        .Then(p->Command(R"({"cmd":"emit","event":"n","args":["2"]})"))
        .Then(p->Command(R"({"cmd":"emit","event":"n","args":["3"]})"))
        .Until([p] { return p->received.size() == 3; })
        .Do([p, how] {
            ExpectEq(p->received[1] + "," + p->received[2], "n \"2\",n \"3\"", "missed events");
            ExpectEq(static_cast<long>(how->size()), 1, "reconnections");
            ExpectEq(how->empty() ? "" : how->front(), "recovered", "how");
            Expect(p->log.Count("reconnecting in") == 1, "one reconnection");
        })
        .Then(p->FetchEvents())
        .Do([p] {
            ExpectEq(p->ServerCount("connect", "\"recovered\":true"), 1, "server recovered it");
            p->socket.reset();
        })
        .Then(p->Stop());
    return {{}, [script] { return script->Run(); }};
}

// Protocol 3 against a socket.io 2.x server: the client pings, the server answers.
PAGE_CASE(Socket, SpeaksProtocolThreeToAnOldServer) {
    auto p = std::make_shared<Peer>();
    auto script = std::make_shared<Script>();
    script->Then(p->Start("[\"--version\",\"2\",\"--ping-interval\",\"300\"]"))
        .Do([p] { p->Connect(platform::EngineIoVersion::V3, {"echo"}); })
        .Until([p] { return p->log.Count("] connected") == 1; })
        .Wait(1000)
        .Do([p] { p->socket->Emit("echo", "old"); })
        .Until([p] { return p->received.size() == 1; })
        .Do([p] {
            ExpectEq(p->received[0], "echo \"old\"", "echo");
            ExpectEq(p->log.Count("disconnected"), 0, "the link held");
        })
        .Then(p->FetchEvents())
        .Do([p] {
            Expect(p->ServerCount("heartbeat") >= 2, "the client's pings were answered");
            p->socket.reset();
        })
        .Then(p->Stop());
    return {{}, [script] { return script->Run(); }};
}

// Disconnecting ends the session on the server, runs no handler after it, and lets the socket go
// once its close handshake is over.
PAGE_CASE(Socket, DisconnectClosesTheSession) {
    auto p = std::make_shared<Peer>();
    auto script = std::make_shared<Script>();
    script->Then(p->Start("[\"--version\",\"4\"]"))
        .Do([p] { p->Connect(platform::EngineIoVersion::V4, {"n"}); })
        .Until([p] { return p->log.Count("] connected") == 1; })
        .Then(p->Command(R"({"cmd":"emit","event":"n","args":["1"]})"))
        .Until([p] { return p->received.size() == 1; })
        .Do([p] {
            p->socket->Disconnect();
            p->socket->Emit("after", "x");
            ExpectEq(static_cast<long>(WebSocketIoFactory::Closing()), 1, "closing");
        })
        .Then(p->Command(R"({"cmd":"emit","event":"n","args":["2"]})"))
        .Until([] { return WebSocketIoFactory::Closing() == 0; })
        .Then(p->FetchEvents())
        .Do([p] {
            ExpectEq(static_cast<long>(p->received.size()), 1, "no handler after Disconnect");
            ExpectEq(p->ServerCount("disconnect", "client namespace disconnect"), 1,
                     "the server saw the client leave");
            ExpectEq(p->ServerCount("event", "after"), 0, "nothing sent after Disconnect");
            p->socket.reset();
        })
        .Then(p->Stop());
    return {{}, [script] { return script->Run(); }};
}

}  // namespace
}  // namespace housie::web

int main() {
    housie::pagetest::RunAll();
}
