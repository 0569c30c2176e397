/*
 * Runs lp as a child process with the report file as its standard input, waits for it, and turns
 * the way it ended into a SpoolResult. spool_raw and spool_pdf only build the argument list;
 * run_lp does the rest. The parent first reads a pipe that tells whether the exec worked and then
 * collects the exit status.
 */
#include "report/spooler.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace knjiga {

namespace {

SpoolResult run_lp(const std::string& path, std::vector<std::string> args) {
    // Close-on-exec keeps this descriptor itself out of lp; the copy that dup2 makes on 0 does not
    // carry the flag.
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {SpoolStatus::Failed, errno};
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The child reports a failed exec through this pipe; a successful exec
    // closes it unseen.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int e = errno;
        ::close(in);
        if (null_fd >= 0) ::close(null_fd);
        return {SpoolStatus::Failed, e};
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change until the exec. Building
    // the array before the fork spares the child any allocation.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        if (null_fd >= 0) {
            ::dup2(null_fd, 1);
            ::dup2(null_fd, 2);
        }
        ::execvp("lp", argv.data());
        const int e = errno;
        ssize_t ignored = ::write(report[1], &e, sizeof e);
        (void)ignored;
        ::_exit(127);
    }
    // Saved at once, since the close calls below may change errno.
    const int fork_errno = errno;
    ::close(report[1]);
    ::close(in);
    if (null_fd >= 0) ::close(null_fd);
    if (pid < 0) {
        ::close(report[0]);
        return {SpoolStatus::Failed, fork_errno};
    }

    int exec_errno = 0;
    ssize_t got;
    do {
        // Returns 0 bytes once the exec has closed the child's write end. This would block forever
        // if the parent had not closed its own write end above.
        got = ::read(report[0], &exec_errno, sizeof exec_errno);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    pid_t w;
    do {
        w = ::waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);

    // Checked before the exit status, because the child's 127 after a failed exec would otherwise
    // pass for a failure of lp.
    if (got == static_cast<ssize_t>(sizeof exec_errno)) return {SpoolStatus::NoSpooler, exec_errno};
    if (w < 0) return {SpoolStatus::Failed, errno};
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        return {code == 0 ? SpoolStatus::Printed : SpoolStatus::Failed, code};
    }
    // Signal 9, for example, gives code 137.
    if (WIFSIGNALED(status)) return {SpoolStatus::Failed, 128 + WTERMSIG(status)};
    return {SpoolStatus::Failed, -1};
}

}  // namespace

SpoolResult spool_raw(const std::string& path, const std::string& printer) {
    std::vector<std::string> args{"lp"};
    if (!printer.empty()) args.insert(args.end(), {"-d", printer});
    args.insert(args.end(), {"-o", "raw"});
    return run_lp(path, std::move(args));
}

SpoolResult spool_pdf(const std::string& path, const std::string& printer) {
    std::vector<std::string> args{"lp"};
    if (!printer.empty()) args.insert(args.end(), {"-d", printer});
    return run_lp(path, std::move(args));
}

}  // namespace knjiga
