// housie-bench-socketio: our client against the reference Node client, on a local socket.io
// 4 server and then a 3 server: events received per second (pre-encoded frames, 1 KB ones,
// and events the server emits one by one), events sent per second, and echo round-trip
// percentiles. Prints "name: value" lines; the figures of the 3.x server end in "_sio3".

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adapters/sio/SocketIoClient.h"
#include "support/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using housie::platform::ISocket;

// Both counts are also passed to the Node client on its command line, so the two sides do the same
// amount of work.
constexpr int kEvents = 200000;
constexpr int kRoundTrips = 2000;
// An odd number, so that Median has a true middle value.
constexpr int kRounds = 3;  // alternating runs; the median of each side is reported

// A child process whose stdout is read line by line on a thread of its own, so that a
// chatty child never blocks on a full pipe.
class Child {
  public:
    explicit Child(std::vector<std::string> args) {
        // The server ends when its stdin closes, so it stays open for the child's life.
        const housie::testing::PipedChild child = housie::testing::SpawnPiped(
            std::move(args), {"NODE_PATH=" HOUSIE_SIO_NODE_DIR "/node_modules"});
        pid_ = child.pid;
        stdin_ = child.stdinFd;
        // Started in the constructor body, not in the initializer list: Read uses the mutex, the
        // condition variable and the line list, which are declared after reader_ and so are
        // constructed later.
        reader_ = std::thread([this, fd = child.stdoutFd] { Read(fd); });
    }
    // The order matters: killing the child closes its end of the stdout pipe, which makes read()
    // return 0 and lets Read finish, so that the join can return. waitpid reaps the process.
    ~Child() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(stdin_);
        reader_.join();
    }

    // The first line that contains `part`.
    std::string WaitLine(const std::string& part, std::chrono::seconds timeout) {
        // The predicate runs once before sleeping and searches from the first stored line, so a
        // line that came before the call is found too.
        std::unique_lock lock(mutex_);
        std::string found;
        bool ok = changed_.wait_for(lock, timeout, [&] {
            for (const auto& line : lines_) {
                if (line.find(part) != std::string::npos) {
                    found = line;
                    return true;
                }
            }
            // End of output also ends the wait, so a child that dies early is reported at once and
            // not after the full timeout. `found` is still empty then, which the check below turns
            // into an exception.
            return closed_;
        });
        if (!ok || found.empty()) {
            throw std::runtime_error("no line with '" + part + "' from the child");
        }
        return found;
    }

  private:
    // A read can end in the middle of a line, so the unfinished tail stays in `pending` until a
    // later read brings its newline. Text after the last newline is never stored.
    void Read(int fd) {
        std::string pending;
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t newline;
            while ((newline = pending.find('\n')) != std::string::npos) {
                std::lock_guard lock(mutex_);
                // Further lines are still taken off the pipe and discarded, so memory stays
                // bounded while the child can go on writing.
                if (lines_.size() < 16) {  // only the first lines are ever looked at
                    lines_.push_back(pending.substr(0, newline));
                }
                pending.erase(0, newline + 1);
                changed_.notify_all();
            }
        }
        ::close(fd);
        // Set under the lock, so that a waiter cannot miss the change between testing its
        // predicate and going to sleep.
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Shared between the reader thread and WaitLine, as closed_ is; both are guarded by mutex_.
    std::vector<std::string> lines_;
    bool closed_ = false;
};

// Reads the number after "key": in a line of JSON.
double Field(const std::string& line, const std::string& key) {
    // The colon must follow the key's closing quote directly. In {"port":4000} the match is at 1,
    // and 1 + 4 + 3 = 8 is the first digit; the 3 covers two quotes and the colon. strtod stops at
    // the brace.
    std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
        throw std::runtime_error("no " + key + " in " + line);
    }
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// Lets through to stderr only the messages that mention a drop or a disconnect, which could
// explain an odd figure, and keeps the rest out of the results.
class QuietLog final : public housie::platform::ILog {
  public:
    void Write(std::string_view label, std::string_view text) override {
        if (text.find("dropped") != std::string_view::npos ||
            text.find("disconnected") != std::string_view::npos) {
            std::cerr << label << text << "\n";
        }
    }
    void Print(std::string_view text) override { std::cout << text << "\n"; }
};

struct Figures {
    double eventsPerSecond = 0;
    double eventsPerSecond1k = 0;
    double eventsPerSecondEmit = 0;
    double sendsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

// Takes a copy, so the caller's samples keep their order; they must not be empty. With 2000
// samples, p = 0.5 picks index 1000. The min keeps p = 1 inside the vector.
double Percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    auto index = std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()));
    return sorted[index];
}

// Counts events until `target` arrive; the clock starts when the flood is asked for.
class Counter {
  public:
    // Must run before the events are requested, since it resets the count and the flag left from
    // the previous flood.
    void Arm(int target) {
        std::lock_guard lock(mutex_);
        target_ = target;
        received_ = 0;
        done_ = false;
    }
    // The lock is taken just for the event that reaches the target, so the others cost one atomic
    // increment and the counter weighs little on the measured rate. Events beyond the target
    // change nothing.
    void Add() {
        if (++received_ == target_) {
            std::lock_guard lock(mutex_);
            end_ = Clock::now();
            done_ = true;
            changed_.notify_all();
        }
    }
    // Returns the time stored by the last event's handler, so the delay in waking this thread is
    // not counted.
    Clock::time_point Wait() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return done_; })) {
            throw std::runtime_error("the flood did not arrive");
        }
        return end_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<int> received_{0};
    int target_ = 0;
    bool done_ = false;
    Clock::time_point end_;
};

// `raw`: the server writes ready frames, corked, instead of emitting each event itself.
double Flood(ISocket& socket, Counter& counter, int n, bool raw, int size = 0) {
    counter.Arm(n);
    auto start = Clock::now();
    socket.Emit("flood", "{\"n\":" + std::to_string(n) + ",\"size\":" + std::to_string(size) +
                             ",\"raw\":" + (raw ? "true" : "false") + "}");
    auto end = counter.Wait();
    return n / std::chrono::duration<double>(end - start).count();
}

// Sequential echoes, each sent from the previous one's handler as the Node client does.
std::vector<double> RoundTrips(ISocket& socket, int count) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(count));
    std::mutex mutex;
    std::condition_variable done;
    Clock::time_point sent;
    // `now` is read before taking the lock, so a wait for the mutex does not lengthen the sample.
    socket.On("echo", [&](const std::optional<std::string>&) {
        auto now = Clock::now();
        std::lock_guard lock(mutex);
        samples.push_back(std::chrono::duration<double, std::milli>(now - sent).count());
        if (static_cast<int>(samples.size()) == count) {
            done.notify_all();
            return;
        }
        // The clock restarts right before the next send, so the bookkeeping above falls between
        // samples and not into one.
        sent = Clock::now();
        socket.Emit("echo", "t");
    });
    {
        // Held across the first send, so the handler cannot read `sent` or add samples until
        // wait_for releases the lock.
        std::unique_lock lock(mutex);
        sent = Clock::now();
        socket.Emit("echo", "t");
        if (!done.wait_for(lock, std::chrono::seconds(60),
                           [&] { return static_cast<int>(samples.size()) == count; })) {
            throw std::runtime_error("the echoes did not come back");
        }
    }
    // The handler refers to locals of this function and must not be called after it returns.
    socket.On("echo", nullptr);
    return samples;
}

// `n` events to the server, timed until it has counted them all.
double Sink(ISocket& socket, Counter& done, int n) {
    done.Arm(1);
    socket.Emit("sink", "{\"n\":" + std::to_string(n) + "}");
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        socket.Emit("s", "t");
    }
    auto end = done.Wait();
    return n / std::chrono::duration<double>(end - start).count();
}

Figures MeasureOurs(const std::string& url) {
    QuietLog log;
    housie::sio::SocketIoFactory factory(log);
    auto socket = factory.Connect(url);
    Counter counter;
    socket->On("e", [&](const std::optional<std::string>&) { counter.Add(); });
    Flood(*socket, counter, 10000, true);  // connects, and warms up both sides
    Figures figures;
    figures.eventsPerSecond = Flood(*socket, counter, kEvents, true);
    figures.eventsPerSecond1k = Flood(*socket, counter, kEvents / 2, true, 1024);
    figures.eventsPerSecondEmit = Flood(*socket, counter, kEvents, false);
    Counter sunk;
    socket->On("sink_done", [&](const std::optional<std::string>&) { sunk.Add(); });
    figures.sendsPerSecond = Sink(*socket, sunk, kEvents);
    auto samples = RoundTrips(*socket, kRoundTrips);
    figures.p50Ms = Percentile(samples, 0.5);
    figures.p99Ms = Percentile(samples, 0.99);
    return figures;
}

Figures MeasureNode(const std::string& url) {
    Child client({"node", HOUSIE_BENCH_DIR "/node-client.js", url, std::to_string(kEvents),
                  std::to_string(kRoundTrips)});
    std::string line = client.WaitLine("events_per_s", std::chrono::seconds(120));
    return {Field(line, "events_per_s"),
            Field(line, "events_per_s_1k"),
            Field(line, "events_per_s_emit"),
            Field(line, "sends_per_s"),
            Field(line, "p50_ms"),
            Field(line, "p99_ms")};
}

// With three rounds this is index 1 of the sorted values, so one disturbed round cannot move the
// result far. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Print(const char* name, double value) {
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

// Alternating rounds of both clients against one server; the median of each side.
void MeasureAgainst(const char* version, const std::string& suffix) {
    Child server({"node", HOUSIE_SIO_NODE_DIR "/server.js", "--version", version, "--port", "0"});
    std::string listening = server.WaitLine("listening", std::chrono::seconds(20));
    std::string url =
        "http://127.0.0.1:" + std::to_string(static_cast<int>(Field(listening, "port")));
    std::vector<Figures> ours, node;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(MeasureOurs(url));
        node.push_back(MeasureNode(url));
    }
    auto median = [](const std::vector<Figures>& runs, double Figures::*field) {
        std::vector<double> values;
        for (const auto& run : runs) {
            values.push_back(run.*field);
        }
        return Median(values);
    };
    auto print = [&](const std::string& name, double value) {
        Print((name + suffix).c_str(), value);
    };
    auto both = [&](const std::string& name, const std::string& ratio, double Figures::*field) {
        double mine = median(ours, field);
        double theirs = median(node, field);
        print(name + "_ours", mine);
        print(name + "_node", theirs);
        print(ratio, mine / theirs);
    };
    both("events_per_s", "throughput_ratio", &Figures::eventsPerSecond);
    both("events_per_s_1k", "throughput_ratio_1k", &Figures::eventsPerSecond1k);
    // The same flood emitted event by event by socket.io itself: there the server is the
    // bottleneck, and a client that keeps up wakes it for every small write.
    both("events_per_s_server_emit", "throughput_ratio_server_emit", &Figures::eventsPerSecondEmit);
    both("sends_per_s", "send_ratio", &Figures::sendsPerSecond);
    both("p50_ms", "p50_ratio", &Figures::p50Ms);
    both("p99_ms", "p99_ratio", &Figures::p99Ms);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view arg = argv[1];
        const bool help = arg == "--help" || arg == "-h";
        (help ? std::cout : std::cerr)
            << "usage: housie-bench-socketio\n\nOur Socket.IO client against the Node client on one"
               " local Node server (started on a free port), "
            << kRounds
            << " rounds; prints name: value lines (events per second, p50/p99 latency in ms).\n"
               "No options.\n  -h, --help  show this text\n";
        return help ? 0 : 2;
    }
    try {
        MeasureAgainst("4", "");
        MeasureAgainst("3", "_sio3");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "housie-bench-socketio: %s\n", e.what());
        return 1;
    }
}
