#pragma once
// A Socket.IO server from npm (tests/sio/node/server.js) in a child process: its stdout
// lines are collected as JSON, commands go to its stdin.

#include <rapidjson/document.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace housie::testing {

struct NodeServerOptions {
    std::string version = "4";  // "4", "3" or "2" for socket.io 4.x, 3.x or 2.x
    bool recovery = false;      // connection-state recovery (4.x only)
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    int maxPayload = 1000000;
    std::string tlsCert;
    std::string tlsKey;
};

class NodeServer {
  public:
    using Line = rapidjson::Document;
    using Match = std::function<bool(const Line&)>;

    explicit NodeServer(NodeServerOptions options);
    ~NodeServer();
    NodeServer(const NodeServer&) = delete;
    NodeServer& operator=(const NodeServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& scheme = "http", const std::string& path = "") const;

    // Sends one command and waits until the server has carried it out.
    void Command(const std::string& json);
    void Emit(const std::string& event, const std::string& argsJson, const std::string& nsp = "/");

    // Ends the process at once (SIGKILL), as a crash would.
    void Kill();
    // Starts it again on the same port.
    void Restart();

    // Waits for the count of lines that match to reach `count`.
    bool WaitFor(const Match& match, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
    int Count(const Match& match);

    static Match Ev(std::string ev);
    static Match EventNamed(std::string name);

  private:
    void Start(int port);
    void ReadLines(int fd);

    NodeServerOptions options_;
    int port_ = 0;
    pid_t pid_ = -1;
    int stdin_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Line> lines_;
    int commandsDone_ = 0;
    int commandsSent_ = 0;
};

}  // namespace housie::testing
