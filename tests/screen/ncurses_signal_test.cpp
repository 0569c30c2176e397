// The ncurses terminal and the signals that end a program: SIGHUP and
// SIGTERM end it as a lost terminal does, a crash gives the terminal back
// before the program dies; and what the terminal takes from the locale.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <clocale>
#include <cstring>

#include "pty_child.h"
#include "screen/ncurses_terminal.h"

namespace knjiga {
namespace {

constexpr int kOk = 0, kNoPty = 10, kNoTerminal = 12, kReturned = 13, kOtherError = 14, kNoLocale = 15,
              kModesNotBack = 16, kCommaNumbers = 17;

// True when the terminal's modes are a shell's again (lines, echo).
bool shell_modes(int fd) {
    termios t{};
    return tcgetattr(fd, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

class NcursesSignals : public ::testing::Test {
protected:
    test::Pty pty;
    void SetUp() override {
        if (!test::open_pty(pty)) GTEST_SKIP() << "no pseudo-terminal here";
        termios t{};
        ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
        t.c_lflag |= ICANON | ECHO;
        ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &t), 0);
    }
    void TearDown() override { test::close_pty(pty); }

    // Runs child() in a child on the pty; the parent drains the screen
    // output and, once the child is waiting for a key, sends `signal` (0:
    // none). Returns the wait status.
    template <typename Child>
    int run(Child child, int signal) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(10);
            if (!test::use_pty(pty)) _exit(kNoPty);
            _exit(child());
        }
        drain(300);
        if (signal) kill(pid, signal);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            drain(50);
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return status;
    }
    void drain(int ms) {
        char buf[4096];
        pollfd p{pty.master, POLLIN, 0};
        while (poll(&p, 1, ms) > 0) {
            if (read(pty.master, buf, sizeof buf) <= 0) break;
            ms = 10;
        }
    }
};

int wait_for_a_key_then_close() {
    NcursesTerminal t;
    if (!t.open(nullptr)) return kNoTerminal;
    t.flush();
    try {
        t.read_key();
    } catch (const TerminalLost&) {
        t.close();
        return shell_modes(STDIN_FILENO) ? kOk : kModesNotBack;
    } catch (...) {
        return kOtherError;
    }
    return kReturned;
}

TEST_F(NcursesSignals, HangupAndTerminateEndTheWaitAsALostTerminal) {
    for (int sig : {SIGHUP, SIGTERM}) {
        const int status = run(wait_for_a_key_then_close, sig);
        ASSERT_TRUE(WIFEXITED(status)) << strsignal(sig) << ": the child died of signal " << WTERMSIG(status);
        if (WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description here";
        EXPECT_EQ(WEXITSTATUS(status), kOk) << strsignal(sig);
    }
}

TEST_F(NcursesSignals, ACrashGivesTheTerminalBackBeforeTheProgramDies) {
    const int status = run(
        [] {
            NcursesTerminal t;
            if (!t.open(nullptr)) return kNoTerminal;
            t.flush();
            if (shell_modes(STDIN_FILENO)) return kOtherError;  // curses modes are in force
            raise(SIGSEGV);
            return kReturned;
        },
        0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description here";
    // The crash goes on as before: the signal kills (or a sanitizer reports).
    EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == kReturned || WEXITSTATUS(status) == kOtherError));
    EXPECT_TRUE(shell_modes(pty.slave)) << "the terminal was left in the program's modes";
}

// Under a comma-decimal language the terminal still takes the characters
// from the environment, but never its way of writing numbers.
TEST_F(NcursesSignals, TerminalTakesOnlyTheCharacterSetFromTheLocale) {
    const int status = run(
        [] {
            std::setlocale(LC_ALL, "C");
            const char* comma = nullptr;
            for (const char* name : {"hr_HR.UTF-8", "hr_HR.utf8", "de_DE.UTF-8"})
                if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') comma = name;
            if (!comma) return kNoLocale;
            std::setlocale(LC_ALL, "C");
            setenv("LC_ALL", comma, 1);
            NcursesTerminal t;
            if (!t.open(nullptr)) return kNoTerminal;
            const bool point = std::localeconv()->decimal_point[0] == '.';
            t.close();
            return point ? kOk : kCommaNumbers;
        },
        0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoLocale) GTEST_SKIP() << "no comma-decimal locale (./test generates hr_HR.UTF-8)";
    if (WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description here";
    EXPECT_EQ(WEXITSTATUS(status), kOk);
}

}  // namespace
}  // namespace knjiga
