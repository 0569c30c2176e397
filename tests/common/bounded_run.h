#pragma once
// Runs a piece of work in a child process under a bound of time and of
// memory, for faults that spin or grow without end: the parent watches the
// child's resident memory and kills it once it passes the bound or the time
// runs out. The bounds are generous; what they catch is work that never
// ends, not work that is slow.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace knjiga::test {

struct BoundedRun {
    bool finished = false;   // the work returned by itself
    int status = -1;         // its exit status (what `work` returned)
    bool over_memory = false;
    bool over_time = false;
};

// Resident memory of process pid in kB, -1 when it cannot be read.
inline long resident_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// `work` runs in the child, which exits with what it returns (0..255). The
// child may grow by at most `extra_mb` megabytes beyond the memory it had
// when it started, for at most `seconds`.
inline BoundedRun run_bounded(const std::function<int()>& work, long extra_mb, int seconds) {
    BoundedRun r;
    const pid_t child = ::fork();
    if (child < 0) return r;
    if (child == 0) _exit(work() & 0xFF);
    long base = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            r.finished = WIFEXITED(status);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return r;
        }
        const long kb = resident_kb(child);
        if (base < 0) base = kb;
        if (kb >= 0 && base >= 0 && kb - base > extra_mb * 1024) r.over_memory = true;
        if (std::chrono::steady_clock::now() > end) r.over_time = true;
        if (r.over_memory || r.over_time) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace knjiga::test
