// POSIX platform layer: monotonic millisecond clock, unbuffered output, and
// the raw reads on descriptor 0 behind the shared line buffer, and the
// executable's own path.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/line_input.h"
#include "platform/platform.h"

size_t readStandardInput(char* buffer, size_t size) {
    for (;;) {
        ssize_t n = read(0, buffer, size);
        if (n > 0) return size_t(n);
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

uint32_t tickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void initConsole() { setvbuf(stdout, nullptr, _IONBF, 0); }

bool inputAvailable() {
    if (inputBuffered()) return true;
    pollfd p{0, POLLIN, 0};
    int r = poll(&p, 1, 0);
    // An error or a hang-up counts as pending: the next read then meets the
    // end of input and the engine exits instead of waiting forever.
    if (r < 0) return errno != EINTR;
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

// Linux names the running image in /proc/self/exe, the BSDs (with their
// /proc mounted) under /proc/curproc; elsewhere the path stays unknown and
// only the working directory is searched for files.
std::string executablePath() {
    const char* const links[] = {"/proc/self/exe", "/proc/curproc/exe", "/proc/curproc/file"};
    char path[4096];
    for (const char* link : links) {
        const ssize_t n = readlink(link, path, sizeof path - 1);  // does not terminate
        if (n > 0) {
            path[n] = 0;
            return path;
        }
    }
    return "";
}
