// The "position" command: set up the start position or a FEN, then play the
// listed moves. Every token is looked up among the legal moves; the list
// stops at the first token that is not one, keeping the position reached.
// Long games keep only the keys since the last irreversible move, so the key
// history always has room for a full search line.
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "uci/commands.h"

namespace {

// Keys kept free at the end of the key history for the search's own line.
constexpr int32_t HistoryReserve = 128;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isLineEnd(char c) { return c == '\0' || c == '\n'; }

// Repetition detection only looks back fiftyCount plies, so everything older
// than the last capture, pawn move or null move can go.
void compactKeyHistory(Position& pos) {
    if (pos.historyCount <= KeyHistorySize - HistoryReserve) return;
    int32_t keep = pos.fiftyCount < pos.historyCount ? pos.fiftyCount : pos.historyCount;
    std::memmove(pos.keyHistory, pos.keyHistory + (pos.historyCount - keep), size_t(keep) * sizeof(uint64_t));
    pos.historyCount = keep;
}

// Plays the tokens after "moves " until the end of the line or the first
// token that names no legal move.
void playMoves(Position& pos, const char* p) {
    char token[8];
    for (;;) {
        while (isSeparator(*p)) ++p;
        if (isLineEnd(*p)) return;
        size_t n = 0;
        bool tooLong = false;
        for (; !isLineEnd(*p) && !isSeparator(*p); ++p) {
            if (n < sizeof token - 1) token[n++] = *p;
            else tooLong = true;
        }
        token[n] = '\0';
        if (tooLong) return;
        const Move m = findLegalMove(pos, token);
        if (m == MoveNone) return;
        UndoRecord undo;
        makeMove(pos, m, undo);
        compactKeyHistory(pos);
    }
}

}  // namespace

void handlePosition(const char* text, Position& pos) {
    if (!text) return;
    const char* moves = std::strstr(text, "moves ");
    bool ready = false;
    if (std::strstr(text, "startpos")) {
        ready = setFromFen(pos, StartFen);
    } else {
        // The FEN runs from "fen " to the blank before "moves " or the line end.
        const char* end = moves ? moves : text + std::strlen(text);
        const char* fen = nullptr;
        for (const char* q = text; q + 4 <= end; ++q) {
            if (std::strncmp(q, "fen ", 4) == 0) {
                fen = q + 4;
                break;
            }
        }
        if (fen) {
            while (end > fen && (isSeparator(end[-1]) || end[-1] == '\n')) --end;
            char buffer[256];
            const size_t length = size_t(end - fen);
            // No real FEN comes near this length; a longer text is rejected
            // rather than cut into a different position.
            if (length < sizeof buffer) {
                std::memcpy(buffer, fen, length);
                buffer[length] = '\0';
                ready = setFromFen(pos, buffer);
            }
        }
    }
    if (ready && moves) playMoves(pos, moves + 6);
}
