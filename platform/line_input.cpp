// The line buffer behind readLine. Reading through a buffer of our own keeps
// the pending-input test exact: a read may take several lines at once, and
// those left in the buffer are still pending for inputAvailable.
#include "platform/line_input.h"

#include <cstring>

#include "platform/platform.h"

namespace {

char inputBuffer[65536];
size_t inputStart = 0;  // first unused byte
size_t inputEnd = 0;    // one past the last byte read
bool inputClosed = false;

// Reads more bytes; false at the end of input or on error.
bool fillInput() {
    if (inputClosed) return false;
    if (inputStart == inputEnd) inputStart = inputEnd = 0;
    if (inputEnd == sizeof inputBuffer) {
        // Only reached with an unused partial line filling the whole buffer:
        // move it to the front (the caller cuts the line short anyway).
        memmove(inputBuffer, inputBuffer + inputStart, inputEnd - inputStart);
        inputEnd -= inputStart;
        inputStart = 0;
        if (inputEnd == sizeof inputBuffer) return true;
    }
    size_t n = readStandardInput(inputBuffer + inputEnd, sizeof inputBuffer - inputEnd);
    if (n == 0) {
        inputClosed = true;
        return false;
    }
    inputEnd += n;
    return true;
}

}  // namespace

bool inputBuffered() { return inputStart < inputEnd || inputClosed; }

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
