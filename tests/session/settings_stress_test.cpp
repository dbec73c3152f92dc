// Settings under load: three processes save the settings as the desktop
// program does (the whole display settings, then a key of their own) while a
// fourth reads the file without pause, and a random writer is killed with
// SIGKILL at a random moment and started again, for a few seconds. The file
// is whole at every read, no key any writer had saved is ever missing, every
// write that a writer saw succeed is still there at the end, and no write
// fails for want of the writers' lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/profile.h"
#include "session/app_state.h"
#include "session/settings.h"
#include "tests/session/fake_platform.h"
#include "tests/support/run_process.h"
#include "tests/support/test_profile.h"

namespace {

constexpr int kWriters = 3;
constexpr auto kRun = std::chrono::milliseconds(2500);
constexpr int kLockFailure = 2;  // a writer's exit status when a write failed

std::string WriterKey(int writer) { return "w" + std::to_string(writer); }

// Saves again and again from `start` on: the display settings (as the
// desktop program saves them on a change), then its own counter; after each
// counter written, tells the parent on `ack`.
[[noreturn]] void RunWriter(const std::string& file, int writer, int start, int ack) {
    FakePlatform platform;
    AppStartOptions options;
    CVexorinAppState app(platform, options);
    app.iniPath = file;
    SessionState state;
    for (int i = start;; ++i) {
        state.log.path = "/logs/" + WriterKey(writer) + "/" + std::to_string(i);
        state.log.mode = i % 3;
        app.SaveSettings(state);
        if (!TestProfileStore().WriteString("Stress", WriterKey(writer), std::to_string(i), file)) {
            ::_exit(kLockFailure);
        }
        if (::write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
}

// Reads the file until `deadline`; exits 0 when every read found a whole
// file holding every writer's key, else 1 (after saying why on stderr).
[[noreturn]] void RunReader(const std::string& file,
                            std::chrono::steady_clock::time_point deadline) {
    int reads = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = ReadWholeFile(file);
        ++reads;
        std::string fault =
            text.empty() || text.back() != '\n' ? "the file does not end a line" : "";
        for (std::size_t at = 0; fault.empty() && at < text.size();) {
            const std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();  // lines end with CR LF
            if (!line.empty() && !(line.front() == '[' && line.back() == ']') &&
                line.find('=') == std::string::npos) {
                fault = "the line \"" + line + "\" is cut";
            }
            at = end + 1;
        }
        for (int w = 0; fault.empty() && w < kWriters; ++w) {
            if (!ProfileLookup(text, "Stress", WriterKey(w), TestCodePage()))
                fault = WriterKey(w) + " is missing";
        }
        if (fault.empty() && !ProfileLookup(text, ini::kDispData, ini::kLogFile, TestCodePage())) {
            fault = "the log file is missing";
        }
        const bool whole = fault.empty();
        if (!whole) {
            std::fprintf(stderr, "read %d: %s in\n%s\n", reads, fault.c_str(), text.c_str());
            ::_exit(1);
        }
    }
    ::_exit(reads > 0 ? 0 : 1);
}

struct Writer {
    pid_t pid = -1;
    int ack = -1;      // read end of the writer's pipe
    int lastAck = -1;  // the last counter the writer saw written
};

// Takes every acknowledgement the writer's pipe holds.
void Drain(Writer& w) {
    int value = 0;
    while (::read(w.ack, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        w.lastAck = value;
    }
}

void Start(Writer& w, const std::string& file, int index) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        RunWriter(file, index, w.lastAck + 1, fds[1]);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    w.pid = pid;
    w.ack = fds[0];
}

// Kills the writer at whatever it is doing and takes what it acknowledged.
void Kill(Writer& w) {
    ::kill(w.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(w.pid, &status, 0), w.pid);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == kLockFailure)
        << "a write failed: the writers' lock was not taken in time";
    Drain(w);
    ::close(w.ack);
}

TEST(SettingsUnderLoad, KilledWritersLoseNoKeyAndLeaveNoTornFile) {
    TempDir dir;
    const std::string file = dir.path() + "/vexorin.ini";
    {
        FakePlatform platform;
        CVexorinAppState app(platform, AppStartOptions{});
        app.iniPath = file;
        SessionState state;
        state.log.path = "/logs/start";
        app.SaveSettings(state);
        for (int w = 0; w < kWriters; ++w) {
            ASSERT_TRUE(TestProfileStore().WriteString("Stress", WriterKey(w), "-1", file));
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + kRun;
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) RunReader(file, deadline);

    std::array<Writer, kWriters> writers;
    for (int w = 0; w < kWriters; ++w) Start(writers[static_cast<std::size_t>(w)], file, w);
    std::mt19937 random(20270104);
    int kills = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ::usleep(std::uniform_int_distribution<useconds_t>(2000, 30000)(random));
        const int w = std::uniform_int_distribution<int>(0, kWriters - 1)(random);
        Writer& victim = writers[static_cast<std::size_t>(w)];
        Drain(victim);
        Kill(victim);
        ++kills;
        Start(victim, file, w);
    }
    for (Writer& w : writers) Kill(w);

    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader saw a torn file";
    EXPECT_GT(kills, 20);
    for (int w = 0; w < kWriters; ++w) {
        const int saved = TestProfileStore().GetInt("Stress", WriterKey(w), -2, file);
        const Writer& writer = writers[static_cast<std::size_t>(w)];
        // A counter the writer saw written stays, or a later one of its own.
        EXPECT_GE(saved, writer.lastAck) << WriterKey(w);
        EXPECT_GE(writer.lastAck, 0) << WriterKey(w) << " never wrote";
    }
    const std::string log = TestProfileStore().GetString(ini::kDispData, ini::kLogFile, "", file);
    EXPECT_EQ(log.rfind("/logs/w", 0), 0u) << log;
    // The next write clears the temporaries of the writers killed part way.
    ASSERT_TRUE(TestProfileStore().WriteString("Stress", "end", "1", file));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().extension(), ".ini") << entry.path();
    }
}

}  // namespace
