// Runs one command and prints its whole-process wall time, CPU time and peak memory, for bench/compare:
//   measure [--timeout SECONDS] [--out FILE] [--err FILE] -- COMMAND [ARGS...]
// Prints one line "SECONDS CPU_SECONDS MAXRSS_KIB STATUS", STATUS being "ok", "exit N", "signal N" or
// "timeout". The CPU time is user plus system time from wait4(), which counts every process of a
// pipeline (the shell waits for each member, and a waited-for child's time adds to its parent's):
// the figure `perf stat -e task-clock` gives, and one that another program's load on a shared
// machine moves far less than the wall time.
//
// Why not GNU time: its %e has 10 ms steps, too coarse for the cat floor of a page-cached file.
// The peak memory is the same figure as its %M, ru_maxrss from wait4(): for a shell running a
// pipeline that is the largest single process of the pipeline, since the shell waits for every
// member and the kernel keeps the largest of the waited-for children. The child is made with
// fork(), not vfork() or posix_spawn(): at exec the kernel records the old address space's high
// water mark, which after a vfork would be this timer's, so the timer must stay small (it is
// linked statically when it can be) and the child must have an address space of its own.
// Built by the script with g++ on its own; not part of the CMake build.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int usage() {
    std::fputs("usage: measure [--timeout SECONDS] [--out FILE] [--err FILE] -- COMMAND [ARGS...]\n", stderr);
    return 2;
}

double seconds_since(const timespec &start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

bool redirect(int fd, const char *path, int flags) {
    const int opened = open(path, flags, 0644);
    if (opened < 0) return false;
    if (opened != fd) {
        if (dup2(opened, fd) < 0) return false;
        close(opened);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    double timeout = 0;
    const char *out_path = "/dev/null";
    const char *err_path = "/dev/null";
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--timeout") == 0)
            timeout = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--out") == 0)
            out_path = argv[++i];
        else if (std::strcmp(argv[i], "--err") == 0)
            err_path = argv[++i];
        else
            return usage();
    }
    if (i + 1 >= argc) return usage();
    char **command = argv + i + 1;

    // These stay blocked so that sigtimedwait() can wait for the child with the timeout, and so
    // that an interrupt reaches the child's own session too instead of leaving it running.
    sigset_t wait_set;
    sigemptyset(&wait_set);
    sigaddset(&wait_set, SIGCHLD);
    sigaddset(&wait_set, SIGINT);
    sigaddset(&wait_set, SIGTERM);
    sigaddset(&wait_set, SIGHUP);
    sigprocmask(SIG_BLOCK, &wait_set, nullptr);

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("measure: fork");
        return 1;
    }
    if (pid == 0) {
        // A session of its own, so that a timeout ends a whole pipeline at once.
        setsid();
        sigprocmask(SIG_UNBLOCK, &wait_set, nullptr);
        if (!redirect(0, "/dev/null", O_RDONLY) || !redirect(1, out_path, O_WRONLY | O_CREAT | O_TRUNC) ||
            !redirect(2, err_path, O_WRONLY | O_CREAT | O_TRUNC))
            _exit(126);
        execvp(command[0], command);
        _exit(127);
    }

    bool timed_out = false;
    int interrupted = 0;
    for (;;) {
        int sig = 0;
        if (timeout > 0) {
            const double left = timeout - seconds_since(start);
            if (left <= 0) {
                timed_out = true;
                break;
            }
            timespec wait_for{};
            wait_for.tv_sec = static_cast<time_t>(left);
            wait_for.tv_nsec = static_cast<long>((left - static_cast<double>(wait_for.tv_sec)) * 1e9);
            sig = sigtimedwait(&wait_set, nullptr, &wait_for);
        } else {
            sig = sigwaitinfo(&wait_set, nullptr);
        }
        if (sig == SIGCHLD) break;
        if (sig > 0) {
            interrupted = sig;
            break;
        }
        if (errno != EAGAIN && errno != EINTR) break;
    }
    if (timed_out || interrupted) kill(-pid, SIGKILL);
    int status = 0;
    rusage use{};
    while (wait4(pid, &status, 0, &use) < 0) {
        if (errno != EINTR) {
            std::perror("measure: wait4");
            return 1;
        }
    }
    const double elapsed = seconds_since(start);
    if (timed_out || interrupted) kill(-pid, SIGKILL);  // members of a pipeline that outlived their shell
    if (interrupted) return 128 + interrupted;

    char verdict[32];
    if (timed_out)
        std::snprintf(verdict, sizeof verdict, "timeout");
    else if (WIFSIGNALED(status))
        std::snprintf(verdict, sizeof verdict, "signal %d", WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        std::snprintf(verdict, sizeof verdict, "exit %d", WEXITSTATUS(status));
    else
        std::snprintf(verdict, sizeof verdict, "ok");
    const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    std::printf("%.6f %.6f %ld %s\n", elapsed, cpu(use.ru_utime) + cpu(use.ru_stime), use.ru_maxrss, verdict);
    return 0;
}
