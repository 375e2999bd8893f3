#include "support/NodeServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "support/ChildProcess.h"

namespace housie::testing {
namespace {

std::string NodeDir() {
    return HOUSIE_SIO_NODE_DIR;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            throw std::runtime_error("cannot write to the node server");
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

NodeServer::NodeServer(NodeServerOptions options) : options_(std::move(options)) {
    ::signal(SIGPIPE, SIG_IGN);  // a killed server must fail a write, not the test
    struct stat info {};
    if (::stat((NodeDir() + "/node_modules/socket.io").c_str(), &info) != 0) {
        throw std::runtime_error("npm packages missing in " + NodeDir() +
                                 ": run scripts/install-deps.sh");
    }
    Start(0);
}

NodeServer::~NodeServer() {
    Kill();
}

std::string NodeServer::Url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

void NodeServer::Start(int port) {
    std::vector<std::string> args = {"node",
                                     NodeDir() + "/server.js",
                                     "--version",
                                     options_.version,
                                     "--port",
                                     std::to_string(port),
                                     "--ping-interval",
                                     std::to_string(options_.pingIntervalMs),
                                     "--ping-timeout",
                                     std::to_string(options_.pingTimeoutMs),
                                     "--max-payload",
                                     std::to_string(options_.maxPayload)};
    if (!options_.tlsCert.empty()) {
        args.insert(args.end(), {"--tls-cert", options_.tlsCert, "--tls-key", options_.tlsKey});
    }
    if (options_.recovery) {
        args.emplace_back("--recovery");
    }
    const PipedChild child = SpawnPiped(std::move(args));
    pid_ = child.pid;
    stdin_ = child.stdinFd;
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
        commandsDone_ = commandsSent_ = 0;
    }
    reader_ = std::thread([this, fd = child.stdoutFd] { ReadLines(fd); });
    Match listening = Ev("listening");
    if (!WaitFor(listening, 1, std::chrono::seconds(20))) {
        throw std::runtime_error("the node server did not start");
    }
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (listening(line)) {
            port_ = line["port"].GetInt();
        }
    }
}

void NodeServer::ReadLines(int fd) {
    std::string pending;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            Line line;
            line.Parse(pending.data(), newline);
            pending.erase(0, newline + 1);
            if (line.HasParseError() || !line.IsObject()) {
                continue;
            }
            std::lock_guard lock(mutex_);
            if (line.HasMember("ev") && line["ev"] == "done") {
                ++commandsDone_;
            }
            lines_.push_back(std::move(line));
            changed_.notify_all();
        }
    }
    ::close(fd);
}

void NodeServer::Command(const std::string& json) {
    int target;
    {
        std::lock_guard lock(mutex_);
        target = ++commandsSent_;
    }
    WriteAll(stdin_, json + "\n");
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(15),
                           [&] { return commandsDone_ >= target; })) {
        throw std::runtime_error("the node server did not carry out " + json);
    }
}

void NodeServer::Emit(const std::string& event, const std::string& argsJson,
                      const std::string& nsp) {
    Command(R"({"cmd":"emit","event":")" + event + R"(","nsp":")" + nsp + R"(","args":)" +
            argsJson + "}");
}

void NodeServer::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (stdin_ >= 0) {
        ::close(stdin_);
        stdin_ = -1;
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

void NodeServer::Restart() {
    Kill();
    Start(port_);
}

bool NodeServer::WaitFor(const Match& match, int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        int n = 0;
        for (const auto& line : lines_) {
            n += match(line) ? 1 : 0;
        }
        return n >= count;
    });
}

int NodeServer::Count(const Match& match) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : lines_) {
        n += match(line) ? 1 : 0;
    }
    return n;
}

NodeServer::Match NodeServer::Ev(std::string ev) {
    return [ev = std::move(ev)](const Line& line) {
        return line.HasMember("ev") && line["ev"].IsString() && ev == line["ev"].GetString();
    };
}

NodeServer::Match NodeServer::EventNamed(std::string name) {
    return [name = std::move(name)](const Line& line) {
        return line.HasMember("ev") && line["ev"] == "event" && line["name"].IsString() &&
               name == line["name"].GetString();
    };
}

}  // namespace housie::testing
