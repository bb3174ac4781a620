// The line buffer behind readLine and inputAvailable. Reading through a
// buffer of our own keeps the pending-input test exact: a read may take
// several lines at once, and those left in the buffer are still pending.
// It also lets the search's poll take a line in pieces: the bytes of a
// line that has not ended yet wait here until its line feed arrives, so
// that a command split in two by a slow pipe never blocks the search.
#include <cstring>

#include "platform/line_input.h"
#include "platform/platform.h"

namespace {

char inputBuffer[65536];
size_t inputStart = 0;    // first unused byte
size_t inputEnd = 0;      // one past the last byte read
size_t scannedEnd = 0;    // bytes before it hold no line feed (from inputStart on)
bool inputClosed = false;
bool skippingTail = false;  // the rest of an overlong line is being thrown away

// Makes room at the end of the buffer by moving the unused bytes to the front.
void compactInput() {
    if (inputStart == 0) return;
    memmove(inputBuffer, inputBuffer + inputStart, inputEnd - inputStart);
    inputEnd -= inputStart;
    scannedEnd -= inputStart;
    inputStart = 0;
}

// One read into the free end of the buffer; false at the end of input or
// on an error. Called only with room in the buffer.
bool readMore() {
    if (inputClosed) return false;
    if (inputEnd == sizeof inputBuffer) compactInput();
    size_t n = readStandardInput(inputBuffer + inputEnd, sizeof inputBuffer - inputEnd);
    if (n == 0) {
        inputClosed = true;
        return false;
    }
    inputEnd += n;
    return true;
}

// Drops what is left of an overlong line, as far as what has arrived goes.
void skipTail() {
    if (!skippingTail) return;
    const char* lf = static_cast<const char*>(memchr(inputBuffer + inputStart, '\n', inputEnd - inputStart));
    if (lf) {
        inputStart = size_t(lf - inputBuffer) + 1;
        skippingTail = false;
    } else {
        inputStart = inputEnd;
    }
    scannedEnd = inputStart;
    if (inputStart == inputEnd) inputStart = inputEnd = scannedEnd = 0;
}

// True when readLine can hand out a line without reading: a line feed is
// in the buffer, the buffer is full (the line is cut short), or the input
// has ended.
bool lineBuffered() {
    skipTail();
    if (skippingTail) return inputClosed;
    if (inputClosed || inputEnd - inputStart == sizeof inputBuffer) return true;
    if (memchr(inputBuffer + scannedEnd, '\n', inputEnd - scannedEnd)) return true;
    scannedEnd = inputEnd;
    return false;
}

}  // namespace

bool inputAvailable() {
    // Each call takes in at most one read of what has arrived; the poll
    // calls again while whole lines come, up to a bound of its own.
    if (lineBuffered()) return true;
    if (!standardInputPending()) return false;
    if (inputEnd == sizeof inputBuffer) compactInput();
    readMore();
    return lineBuffered();
}

bool readLine(char* buffer, size_t size) {
    if (size < 2) return false;
    size_t out = 0;
    for (;;) {
        skipTail();
        if (skippingTail || inputStart == inputEnd) {
            if (!readMore()) {
                if (out == 0) return false;
                break;  // last line without a line feed
            }
            continue;
        }
        while (inputStart < inputEnd && out < size - 1) {
            char c = inputBuffer[inputStart++];
            if (c == '\n') {
                if (out > 0 && buffer[out - 1] == '\r') --out;
                buffer[out++] = '\n';
                buffer[out] = 0;
                if (scannedEnd < inputStart) scannedEnd = inputStart;
                if (inputStart == inputEnd) inputStart = inputEnd = scannedEnd = 0;
                return true;
            }
            buffer[out++] = c;
        }
        if (scannedEnd < inputStart) scannedEnd = inputStart;
        if (out == size - 1) {
            // An overlong line is handed out cut short; its tail is thrown
            // away as it arrives, so that it can never run as a command of
            // its own, and nothing waits for its end here.
            skippingTail = true;
            break;
        }
    }
    buffer[out] = 0;
    return true;
}
