// POSIX platform layer: monotonic millisecond clock, unbuffered output, and
// line input on descriptor 0 through a buffer of our own, so that the
// pending-input test sees everything that has been read but not yet used.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

char inputBuffer[65536];
size_t inputStart = 0;  // first unused byte
size_t inputEnd = 0;    // one past the last byte read
bool inputClosed = false;

// Reads more bytes from descriptor 0; false at the end of input or on error.
bool fillInput() {
    if (inputClosed) return false;
    if (inputStart == inputEnd) inputStart = inputEnd = 0;
    if (inputEnd == sizeof inputBuffer) {
        // Only reached with an unused partial line filling the whole buffer:
        // move it to the front (the caller hands it out in pieces anyway).
        memmove(inputBuffer, inputBuffer + inputStart, inputEnd - inputStart);
        inputEnd -= inputStart;
        inputStart = 0;
        if (inputEnd == sizeof inputBuffer) return true;
    }
    for (;;) {
        ssize_t n = read(0, inputBuffer + inputEnd, sizeof inputBuffer - inputEnd);
        if (n > 0) {
            inputEnd += size_t(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        inputClosed = true;
        return false;
    }
}

}  // namespace

uint32_t tickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void initConsole() { setvbuf(stdout, nullptr, _IONBF, 0); }

bool inputAvailable() {
    if (inputStart < inputEnd || inputClosed) return true;
    pollfd p{0, POLLIN, 0};
    int r = poll(&p, 1, 0);
    // An error or a hang-up counts as pending: the next read then meets the
    // end of input and the engine exits instead of waiting forever.
    if (r < 0) return errno != EINTR;
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

bool readLine(char* buffer, size_t size) {
    if (size < 2) return false;
    size_t out = 0;
    for (;;) {
        if (inputStart == inputEnd && !fillInput()) {
            if (out == 0) return false;
            break;  // last line without a line feed
        }
        while (inputStart < inputEnd && out < size - 1) {
            char c = inputBuffer[inputStart++];
            if (c == '\n') {
                if (out > 0 && buffer[out - 1] == '\r') --out;
                buffer[out++] = '\n';
                buffer[out] = 0;
                return true;
            }
            buffer[out++] = c;
        }
        if (out == size - 1) break;
    }
    buffer[out] = 0;
    // An overlong line is handed out cut short; its tail is thrown away, so
    // that it can never run as a command of its own.
    if (out == size - 1) {
        for (;;) {
            if (inputStart == inputEnd && !fillInput()) break;
            const char* lf = static_cast<const char*>(memchr(inputBuffer + inputStart, '\n', inputEnd - inputStart));
            if (lf) {
                inputStart = size_t(lf - inputBuffer) + 1;
                break;
            }
            inputStart = inputEnd;
        }
    }
    return true;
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
