// POSIX platform layer: monotonic millisecond clock, unbuffered output, the
// raw reads and the pending-input test on descriptor 0 behind the shared
// line buffer, the table's memory, and the executable's own path.
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

bool standardInputPending() {
    pollfd p{0, POLLIN, 0};
    int r = poll(&p, 1, 0);
    // An error or a hang-up counts as pending: the next read then meets the
    // end of input and the engine exits instead of waiting forever.
    if (r < 0) return errno != EINTR;
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

// An array of 2 MB or more starts on a 2 MB boundary, and on Linux is
// marked for transparent huge pages (the kernel may still decline them);
// smaller ones only need whole cache lines.
void* allocateLargeArray(size_t bytes) {
    constexpr size_t PageBytes = size_t(2) << 20;
    const size_t alignment = bytes >= PageBytes ? PageBytes : 64;
    void* memory = nullptr;
    if (posix_memalign(&memory, alignment, bytes) != 0) return nullptr;
#if defined(MADV_HUGEPAGE)
    if (alignment == PageBytes) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return memory;
}

void freeLargeArray(void* memory) { free(memory); }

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
