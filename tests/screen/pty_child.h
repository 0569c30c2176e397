#pragma once
// A child process whose standard input and output are the slave side of a
// fresh pseudo-terminal of 24 x 80, for tests of the ncurses terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace knjiga::test {

struct Pty {
    int master = -1;
    int slave = -1;  // kept open by the parent to look at the modes
};

// Opens a pseudo-terminal of 24 x 80; false when there is none here.
inline bool open_pty(Pty& p) {
    p.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0) return false;
    p.slave = open(ptsname(p.master), O_RDWR | O_NOCTTY);
    if (p.slave < 0) return false;
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    ioctl(p.slave, TIOCSWINSZ, &ws);
    return true;
}

// In the child: the slave becomes standard input and output, TERM xterm.
inline bool use_pty(const Pty& p) {
    if (dup2(p.slave, STDIN_FILENO) < 0 || dup2(p.slave, STDOUT_FILENO) < 0) return false;
    setenv("TERM", "xterm", 1);
    return true;
}

inline void close_pty(Pty& p) {
    if (p.master >= 0) close(p.master);
    if (p.slave >= 0) close(p.slave);
    p.master = p.slave = -1;
}

}  // namespace knjiga::test
