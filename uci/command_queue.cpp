// The queue of lines read ahead of the command loop. Each entry is one byte
// of kind (0 once a search took the line out) and the line with its
// terminating zero. A control line taken out by a search stays as a dead
// entry until the loop reaches it, so that nothing moves under the lines
// around it; the bytes are compacted only when the end runs out of room.
#include "uci/command_queue.h"

#include <cstring>

namespace {

constexpr size_t QueueBound = size_t(1) << 20;    // ordinary lines, their bookkeeping included
constexpr size_t ControlReserve = size_t(1) << 16;  // beyond it, for "stop" and "ponderhit"
constexpr uint8_t Dead = 0;

char queue[QueueBound + ControlReserve];
size_t queueStart = 0, queueEnd = 0;
// Entries from queueStart up to here hold no control line of the running
// search: the next look starts here (it stops at the first queued "go").
size_t controlScan = 0;
int queuedGoCount = 0;

size_t entrySize(size_t at) { return 1 + strlen(queue + at + 1) + 1; }

void emptyQueue() { queueStart = queueEnd = controlScan = 0; }

void copyOut(size_t at, char* line, size_t size) {
    const char* text = queue + at + 1;
    const size_t length = strlen(text);
    const size_t copied = length < size - 1 ? length : size - 1;
    memcpy(line, text, copied);
    line[copied] = 0;
}

}  // namespace

bool queueLine(const char* line, QueuedKind kind) {
    const size_t length = strlen(line);
    const size_t need = length + 2;
    const size_t limit = kind == QueuedKind::Control ? sizeof queue : QueueBound;
    if (queueEnd - queueStart + need > limit) return false;
    if (queueEnd + need > sizeof queue) {
        memmove(queue, queue + queueStart, queueEnd - queueStart);
        queueEnd -= queueStart;
        controlScan -= queueStart;
        queueStart = 0;
    }
    queue[queueEnd] = char(kind);
    memcpy(queue + queueEnd + 1, line, length);
    queue[queueEnd + 1 + length] = 0;
    queueEnd += need;
    if (kind == QueuedKind::Go) ++queuedGoCount;
    return true;
}

bool takeQueuedLine(char* line, size_t size) {
    while (queueStart < queueEnd && uint8_t(queue[queueStart]) == Dead) queueStart += entrySize(queueStart);
    if (queueStart == queueEnd) {
        emptyQueue();
        return false;
    }
    if (QueuedKind(queue[queueStart]) == QueuedKind::Go) --queuedGoCount;
    copyOut(queueStart, line, size);
    queueStart += entrySize(queueStart);
    if (controlScan < queueStart) controlScan = queueStart;
    if (queueStart == queueEnd) emptyQueue();
    return true;
}

bool queueHoldsGo() { return queuedGoCount > 0; }

bool takeLeadingControl(char* line, size_t size) {
    size_t at = controlScan > queueStart ? controlScan : queueStart;
    while (at < queueEnd) {
        const uint8_t kind = uint8_t(queue[at]);
        if (kind == uint8_t(QueuedKind::Go)) break;
        const size_t next = at + entrySize(at);
        if (kind == uint8_t(QueuedKind::Control)) {
            copyOut(at, line, size);
            queue[at] = char(Dead);
            controlScan = next;
            return true;
        }
        at = next;
    }
    controlScan = at;
    return false;
}
