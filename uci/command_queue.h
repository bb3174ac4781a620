// The lines read ahead of the command loop: what the input poll of a search
// (or of a perft) read on the loop's behalf, kept in order until the loop
// runs it. A "stop" or "ponderhit" read while a "go" waits here belongs to
// that "go": it is queued behind it, and the search of that "go" takes it
// out when it looks at its input, however many lines it follows.
#pragma once
#include <cstddef>
#include <cstdint>

// What a queued line is to the poll: a "go" (perft included), a "stop" or
// "ponderhit" that belongs to the search of the "go" before it, or anything
// else (run by the loop in turn).
enum class QueuedKind : uint8_t { Other = 1, Go = 2, Control = 3 };

// Queues a line (up to its terminating zero, at most MaxLineLength
// characters); false when there is no room. Ordinary lines fill the queue
// up to its bound of 1 MB; a control line may also take a reserve beyond
// it, so that a queue filled by a flood still keeps the "stop" of the "go"
// queued in it.
bool queueLine(const char* line, QueuedKind kind);
// The oldest queued line into line (size bytes, cut to fit); false when
// the queue is empty.
bool takeQueuedLine(char* line, size_t size);
// Whether a "go" waits in the queue: a "stop" or "ponderhit" read now is
// that search's, not the running one's.
bool queueHoldsGo();
// The next control line queued before the first queued "go" (those belong
// to the search now running, which the loop started from the queue's
// front), taken out of the queue; false when there is none. The lines
// around it stay in their order.
bool takeLeadingControl(char* line, size_t size);

// A line the loop runs as "go" (or "go perft").
inline bool isGoLine(const char* line) { return line[0] == 'g' && line[1] == 'o'; }
