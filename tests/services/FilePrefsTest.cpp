// The preferences file: what one run saves the next reads, a save cut short leaves the last
// complete file, and a file that cannot be read is kept aside instead of overwritten.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "adapters/fake/FakeLog.h"
#include "adapters/fileprefs/AtomicFile.h"
#include "adapters/fileprefs/FilePrefs.h"
#include "backend/RecordJson.h"
#include "shell/GameDataManager.h"
#include "shell/StoredProfile.h"
#include "support/TempDir.h"

namespace housie::fileprefs {
namespace {

namespace fs = std::filesystem;

using housie::testing::ReadFile;

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class FilePrefsTest : public ::testing::Test {
  protected:
    fs::path File() const { return dir_ / "prefs.json"; }

    fake::FakeLog log_;
    housie::testing::TempDir temp_{"housie-prefs"};
    const fs::path root_ = temp_.Path();
    const fs::path dir_ = root_ / "data" / "housie";
};

TEST_F(FilePrefsTest, EntriesSurviveARestart) {
    const std::string profile =
        R"({"error":"false","message":"","body":{"user_name":"ગુજરાતી","user_points":"40"}})";
    {
        FilePrefs prefs(dir_.string(), log_);
        EXPECT_FALSE(prefs.HasKey("USER_KEY"));
        prefs.SetString("USER_KEY", profile);
        prefs.SetString("DEVICE_TOKEN_KEY", "tok:en\nwith\ttabs");
        prefs.SetString("DEVICE_TOKEN_KEY", "final-token");
        ASSERT_TRUE(prefs.Save());
    }
    FilePrefs again(dir_.string(), log_);

    EXPECT_TRUE(again.HasKey("USER_KEY"));
    EXPECT_EQ(again.GetString("USER_KEY"), profile);
    EXPECT_EQ(again.GetString("DEVICE_TOKEN_KEY"), "final-token");
    EXPECT_FALSE(again.HasKey("user_key"));
    EXPECT_EQ(again.GetString("missing"), "");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FilePrefsTest, TheFileIsReadableTextForTheUserOnly) {
    FilePrefs prefs(dir_.string(), log_);
    prefs.SetString("b", "say \"hi\"");
    prefs.SetString("a", "1");
    ASSERT_TRUE(prefs.Save());

    EXPECT_EQ(ReadFile(File()), "{\n  \"a\": \"1\",\n  \"b\": \"say \\\"hi\\\"\"\n}\n");
    EXPECT_EQ(Mode(File()), 0600u);
    EXPECT_EQ(Mode(dir_), 0700u);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(FilePrefsTest, AnEmptyStoreSavesAndLoads) {
    ASSERT_TRUE(FilePrefs(dir_.string(), log_).Save());
    FilePrefs again(dir_.string(), log_);

    EXPECT_FALSE(again.HasKey(""));
    EXPECT_TRUE(again.MovedAside().empty());
}

TEST_F(FilePrefsTest, AnUnreadableFileIsMovedAsideNotOverwritten) {
    const std::string contents[] = {
        "not json",
        "",
        R"({"USER_KEY":"half a fi)",
        R"(["USER_KEY","x"])",
        R"({"USER_KEY":{"error":"false"}})",
        R"({"points":40})",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(File(), content);

        FilePrefs prefs(dir_.string(), log_);

        EXPECT_FALSE(prefs.HasKey("USER_KEY"));
        auto copies = CorruptCopies(dir_);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(prefs.MovedAside(), copies[0].string());
        EXPECT_EQ(ReadFile(copies[0]), content);
        EXPECT_TRUE(log_.Has("Preferences: cannot read " + File().string()));
        prefs.SetString("USER_KEY", "new");
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(ReadFile(copies[0]), content);
        EXPECT_EQ(FilePrefs(dir_.string(), log_).GetString("USER_KEY"), "new");
    }
}

TEST_F(FilePrefsTest, MovingAsideTwiceKeepsBothCopies) {
    fs::create_directories(dir_);
    WriteFile(File(), "first");
    FilePrefs first(dir_.string(), log_);
    WriteFile(File(), "second");
    FilePrefs second(dir_.string(), log_);

    auto copies = CorruptCopies(dir_);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(ReadFile(copies[0]), ReadFile(copies[1]));
}

TEST_F(FilePrefsTest, AFileThatCannotBeOpenedAsTextIsMovedAside) {
    fs::create_directories(File());

    FilePrefs prefs(dir_.string(), log_);

    EXPECT_EQ(CorruptCopies(dir_).size(), 1u);
    EXPECT_TRUE(log_.Has("Preferences: cannot read"));
    EXPECT_TRUE(prefs.Save());
}

TEST_F(FilePrefsTest, AStaleTemporaryFileIsIgnored) {
    {
        FilePrefs prefs(dir_.string(), log_);
        prefs.SetString("USER_KEY", "complete");
        ASSERT_TRUE(prefs.Save());
    }
    WriteFile(dir_ / "prefs.json.tmp", "{\n  \"USER_KEY\": \"half");
    ::chmod((dir_ / "prefs.json.tmp").c_str(), 0644);

    FilePrefs prefs(dir_.string(), log_);
    EXPECT_EQ(prefs.GetString("USER_KEY"), "complete");
    EXPECT_TRUE(CorruptCopies(dir_).empty());

    prefs.SetString("USER_KEY", "next");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Mode(File()), 0600u);
    EXPECT_EQ(FilePrefs(dir_.string(), log_).GetString("USER_KEY"), "next");
}

TEST_F(FilePrefsTest, SaveReportsAFailure) {
    fs::create_directories(root_ / "data");
    WriteFile(root_ / "data" / "housie", "a file where the directory should be");

    FilePrefs prefs(dir_.string(), log_);
    prefs.SetString("USER_KEY", "x");

    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log_.Has("Preferences: not saved: "));
    EXPECT_EQ(ReadFile(root_ / "data" / "housie"), "a file where the directory should be");
}

// Generation n of the store: a counter and a large entry derived from it, so a file that
// mixes two generations shows.
std::string Blob(int n) {
    return std::string(std::size_t{512} * 1024, static_cast<char>('a' + n % 26));
}

[[noreturn]] void SaveForever(const std::string& dir) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    fake::FakeLog log;
    FilePrefs prefs(dir, log);
    for (int n = 1;; ++n) {
        prefs.SetString("gen", std::to_string(n));
        prefs.SetString("blob", Blob(n));
        prefs.Save();
    }
}

TEST_F(FilePrefsTest, AWriterKilledMidSaveLeavesTheLastCompleteFile) {
    {
        FilePrefs prefs(dir_.string(), log_);
        prefs.SetString("gen", "0");
        prefs.SetString("blob", Blob(0));
        ASSERT_TRUE(prefs.Save());
    }
    // The temporary file exists only while a save is under way.
    auto saving = [&] {
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("prefs.json.tmp-")) {
                return true;
            }
        }
        return false;
    };
    int killedMidSave = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int attempt = 0; attempt < 50 && killedMidSave < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        RemoveTemporaries(File().string());
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveForever(dir_.string());
        }
        while (!saving() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (saving()) {
            ++killedMidSave;
        }

        FilePrefs prefs(dir_.string(), log_);

        EXPECT_TRUE(prefs.MovedAside().empty());
        ASSERT_TRUE(prefs.HasKey("gen"));
        int gen = std::stoi(prefs.GetString("gen"));
        EXPECT_EQ(prefs.GetString("blob"), Blob(gen));
    }
    EXPECT_GE(killedMidSave, 1);
    EXPECT_TRUE(log_.Lines().empty());
}

// Two instances on one data directory, each saving its own key over and over: every save
// succeeds, the file read at any moment is whole, and in the end it holds both keys' last values.
TEST_F(FilePrefsTest, TwoWritingProcessesNeitherTearNorLoseTheFile) {
    ASSERT_TRUE(FilePrefs(dir_.string(), log_).Save());
    constexpr int kSaves = 40;
    const char* keys[] = {"DEVICE_TOKEN_KEY", "USER_KEY"};
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            fake::FakeLog log;
            FilePrefs prefs(dir_.string(), log);
            bool ok = true;
            for (int n = 1; n <= kSaves; ++n) {
                prefs.SetString(keys[i], std::to_string(n) + std::string(16 * 1024, 'x'));
                ok = prefs.Save() && ok;
            }
            ::_exit(ok && log.Lines().empty() ? 0 : 1);
        }
    }
    int running = 2;
    int reads = 0;
    while (running > 0) {
        FilePrefs reader(dir_.string(), log_);
        ASSERT_TRUE(reader.MovedAside().empty());
        ++reads;
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = -1;
                --running;
            }
        }
    }
    FilePrefs after(dir_.string(), log_);
    for (const char* key : keys) {
        EXPECT_TRUE(after.GetString(key).starts_with(std::to_string(kSaves) + "x")) << key;
    }
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_GT(reads, 1);
}

// A profile name with lone surrogate escapes, read from an answer and stored, is read back by
// the next start instead of the file being moved aside (and the player registering again).
TEST_F(FilePrefsTest, AProfileNameWithALoneSurrogateSurvivesARestart) {
    const std::string answer =
        R"({"error":"false","message":"","body":{"user_name":"Ra\udddd\ud800m","user_mobile":"9"}})";
    auto profile = backend::FromJson<shell::CreateOrUpdateProfileResponse>(answer);
    ASSERT_TRUE(profile.ok());
    const std::string stored = backend::ToJson(*profile);
    {
        FilePrefs prefs(dir_.string(), log_);
        prefs.SetString(shell::GameDataManager::UserKey, stored);
        ASSERT_TRUE(prefs.Save());
    }
    FilePrefs prefs(dir_.string(), log_);
    EXPECT_TRUE(prefs.MovedAside().empty());
    EXPECT_EQ(prefs.GetString(shell::GameDataManager::UserKey), stored);
    auto back = backend::FromJson<shell::CreateOrUpdateProfileResponse>(stored);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->body.user_name, "Ra\xEF\xBF\xBD\xEF\xBF\xBDm");
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
}  // namespace housie::fileprefs
