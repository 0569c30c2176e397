// The ncurses terminal on a pseudo-terminal whose other end goes away: the
// wait for a key must end instead of spinning forever.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "pty_child.h"
#include "screen/ncurses_terminal.h"

namespace knjiga {
namespace {

// Exit codes of the child.
constexpr int kThrew = 0, kNoPty = 10, kNoTerminal = 12, kReturned = 13, kOtherError = 14;

// Runs in the forked child: a terminal on a fresh pty, then the pty's master
// side closes (the window was shut) and a key is asked for.
[[noreturn]] void hang_up_child(bool suspended) {
    alarm(5);  // a read that spins ends here, with SIGALRM
    test::Pty pty;
    if (!test::open_pty(pty) || !test::use_pty(pty)) _exit(kNoPty);
    close(pty.slave);
    NcursesTerminal t;
    if (!t.open(nullptr)) _exit(kNoTerminal);
    t.flush();
    if (suspended) t.suspend();
    close(pty.master);
    try {
        t.read_key();
    } catch (const TerminalLost&) {
        _exit(kThrew);
    } catch (...) {
        _exit(kOtherError);
    }
    _exit(kReturned);
}

class NcursesHangup : public ::testing::TestWithParam<bool> {};

TEST_P(NcursesHangup, ReadingAKeyThrowsTerminalLost) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) hang_up_child(GetParam());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status)
                                      << " (SIGALRM: the read spun)";
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoPty || WEXITSTATUS(status) == kNoTerminal)
        GTEST_SKIP() << "no pseudo-terminal or no terminal description here";
    EXPECT_EQ(WEXITSTATUS(status), kThrew);
}

INSTANTIATE_TEST_SUITE_P(ScreenAndConsole, NcursesHangup, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("Suspended") : std::string("Drawing");
                         });

}  // namespace
}  // namespace knjiga
