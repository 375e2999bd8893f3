// The debug log of a real run: exact lines to standard error and the log file, from any
// thread.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "adapters/stdlog/StreamLog.h"
#include "support/TempDir.h"
#include "support/Threads.h"

namespace housie::stdlog {
namespace {

namespace fs = std::filesystem;

using housie::testing::ReadFile;

class StreamLogTest : public ::testing::Test {
  protected:
    housie::testing::TempDir temp_{"housie-log"};
    const fs::path dir_ = temp_.Path();
};

TEST_F(StreamLogTest, LinesAreAppendedToTheFileAsWritten) {
    fs::path file = dir_ / "housie.log";
    std::ofstream(file) << "earlier run\n";
    StreamLog log({.logFile = file.string(), .toStderr = false});

    log.Write("#### GET ROOM DETAILS : ", R"({"error":"false"})");
    log.Write("#### SPONSERS Response: ", "");
    log.Write("ERROR: ", "two\nlines");

    const char* expected =
        "earlier run\n"
        "#### GET ROOM DETAILS : {\"error\":\"false\"}\n"
        "#### SPONSERS Response: \n"
        "ERROR: two\nlines\n";
    EXPECT_EQ(ReadFile(file), expected);
    EXPECT_EQ(log.Recent(), (std::vector<std::string>{
                                "#### GET ROOM DETAILS : {\"error\":\"false\"}",
                                "#### SPONSERS Response: ",
                                "ERROR: two\nlines",
                            }));
}

TEST_F(StreamLogTest, TheLogFileIsForTheUserOnly) {
    fs::path fresh = dir_ / "new.log";
    fs::path earlier = dir_ / "earlier.log";
    std::ofstream(earlier) << "earlier run\n";
    ::chmod(earlier.c_str(), 0644);
    for (const fs::path& file : {fresh, earlier}) {
        StreamLog log({.logFile = file.string(), .toStderr = false});
        log.Write("x");

        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

// A hostile answer of megabytes makes a line of a few KiB: its head (whole characters) and
// its length, in the file and in the tail alike; the tail is bounded in bytes too.
TEST_F(StreamLogTest, LongTextIsCutAndTheTailBoundedInBytes) {
    fs::path file = dir_ / "housie.log";
    StreamLog log({.logFile = file.string(), .toStderr = false, .keepBytes = 64 * 1024});
    std::string huge = "\xE0\xAA\xB0";  // a three-byte character on every boundary
    while (huge.size() < 3 * 1024 * 1024) {
        huge += huge;
    }
    for (int i = 0; i < 40; ++i) {
        log.Write("#### GET ROOM DETAILS : ", huge);
    }
    const std::vector<std::string> recent = log.Recent();
    std::size_t bytes = 0;
    for (const std::string& line : recent) {
        bytes += line.size();
    }
    EXPECT_LE(bytes, 64u * 1024);
    EXPECT_GT(recent.size(), 1u);
    const std::string& line = recent.back();
    EXPECT_LT(line.size(), platform::kMaxLoggedTextBytes + 64);
    const std::string suffix = "\xE2\x80\xA6 (" + std::to_string(huge.size()) + " bytes)";
    ASSERT_TRUE(line.ends_with(suffix)) << line.substr(line.size() - 40);
    EXPECT_EQ(
        (line.size() - suffix.size() - std::string_view("#### GET ROOM DETAILS : ").size()) % 3,
        0u);
    EXPECT_LT(fs::file_size(file), 40 * (platform::kMaxLoggedTextBytes + 100));
}

TEST_F(StreamLogTest, LinesGoToStandardError) {
    fs::path captured = dir_ / "stderr";
    int saved = ::dup(2);
    int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 2);
    ::close(fd);
    {
        StreamLog log;
        log.Write("#### Label: ", "text");
    }
    ::dup2(saved, 2);
    ::close(saved);

    EXPECT_EQ(ReadFile(captured), "#### Label: text\n");
}

TEST_F(StreamLogTest, KeepsTheLastLinesForReading) {
    StreamLog log({.toStderr = false, .keep = 2});
    log.Write("a");
    log.Write("b");
    log.Write("c");

    EXPECT_EQ(log.Recent(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(StreamLogTest, AFileThatCannotBeOpenedLeavesTheLogWorking) {
    StreamLog log({.logFile = (dir_ / "missing" / "x.log").string(), .toStderr = false});
    log.Write("still ", "here");

    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(log.Recent(), std::vector<std::string>{"still here"});
}

TEST_F(StreamLogTest, LinesFromSeveralThreadsStayWhole) {
    HOUSIE_SKIP_WITHOUT_THREADS("the lines are written from several");
    fs::path file = dir_ / "threads.log";
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kLines = 200;
    {
        StreamLog log({.logFile = file.string(), .toStderr = false, .keep = kThreads * kLines});
        std::vector<std::thread> writers;
        for (std::size_t t = 0; t < kThreads; ++t) {
            writers.emplace_back([&log, t] {
                for (std::size_t i = 0; i < kLines; ++i) {
                    log.Write("#### thread " + std::to_string(t) + " : ",
                              std::string(100, static_cast<char>('a' + t)));
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
        EXPECT_EQ(log.Recent().size(), kThreads * kLines);
    }
    std::istringstream lines(ReadFile(file));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_EQ(line.size(), 116u) << line;
        int t = line[12] - '0';
        EXPECT_EQ(line, "#### thread " + std::to_string(t) + " : " +
                            std::string(100, static_cast<char>('a' + t)));
    }
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace housie::stdlog
