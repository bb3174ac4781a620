// Child processes on pipes (see child_process.h).
#include "tools/cpp/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds, so 0.9 ms left already gives 0; callers treat 0 or less as
// expired.
int msLeft(Clock::time_point deadline) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

}  // namespace

// Members change only after a successful fork. They are overwritten without closing the old
// descriptors, so a child already started must go through finish() first.
bool ChildProcess::start(const std::string& path, const std::string& workDir) {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must not keep in[1]: while it held a write end of its own input, it would
        // never see that input end.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        execl(path.c_str(), path.c_str(), (char*)nullptr);
        // _exit skips the stdio buffers copied from the parent, which exit would flush a second
        // time. The parent's start() still returns true here; the failure shows up later as end of
        // output.
        _exit(127);
    }
    close(in[0]);
    // With this copy of the write end open, read() would not report end of output after the child
    // exits.
    close(out[1]);
    if (child < 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    pid = child;
    toChild = in[1];
    fromChild = out[0];
    pending.clear();
    ended = false;
    return true;
}

void ChildProcess::send(const std::string& line) {
    if (toChild < 0) return;
    const std::string text = line + "\n";
    size_t done = 0;
    // write() may accept only part of the text, so the rest is retried from done.
    while (done < text.size()) {
        const ssize_t n = write(toChild, text.data() + done, text.size() - done);
        if (n <= 0) {
            ended = true;
            return;
        }
        done += size_t(n);
    }
}

void ChildProcess::closeInput() {
    if (toChild >= 0) close(toChild);
    toChild = -1;
}

bool ChildProcess::readLine(std::string& line, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered lines are served before the deadline is checked: with "a\nb\nc" pending, two
        // calls return "a" and "b", and "c" waits for more data.
        const size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        if (fromChild < 0) return false;
        const int left = msLeft(deadline);
        if (left <= 0) return false;
        pollfd p{fromChild, POLLIN, 0};
        // A timeout or an interrupted poll loops back, where the deadline check decides.
        if (poll(&p, 1, left) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fromChild, buf, sizeof buf);
        if (n <= 0) {
            close(fromChild);
            fromChild = -1;
            ended = true;
            if (pending.empty()) return false;
            line = pending;
            pending.clear();
            return true;
        }
        pending.append(buf, size_t(n));
    }
}

// One deadline covers all lines together, so steady unrelated output cannot extend the wait.
bool ChildProcess::waitFor(const std::string& prefix, int timeoutMs, std::vector<std::string>* seen) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        const int left = msLeft(deadline);
        if (left <= 0 || !readLine(line, left)) return false;
        if (seen) seen->push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
}

int ChildProcess::waitExit(int timeoutMs) {
    if (pid <= 0) return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Once reaped, the pid may be reused by the system; -1 keeps later calls from waiting
            // on or killing another process.
            pid = -1;
            // Death by SIGKILL (9), for example, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
            return -1;
        }
        usleep(2000);
    }
}

// Input closes first so that a child reading it sees the end and can exit before the timeout. A
// repeated call finds everything at -1 and just returns -1, so the destructor may follow an
// explicit finish().
int ChildProcess::finish(int timeoutMs) {
    closeInput();
    const int status = waitExit(timeoutMs);
    if (fromChild >= 0) close(fromChild);
    fromChild = -1;
    return status;
}
