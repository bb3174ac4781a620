// The "position" command: set up the start position or a FEN, then play the
// listed moves. Every token is looked up among the legal moves; the list
// stops at the first token that is not one, keeping the position reached.
// A refused FEN leaves the empty position, so that the next "go" answers
// with the null move instead of a move of an earlier game; every refusal is
// explained in one "info string" line.
// Long games keep only the keys since the last irreversible move, so the key
// history always has room for a full search line.
#include <cstdio>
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

// Coordinate notation: from and to square, an optional promotion letter.
bool looksLikeMove(const char* token, size_t length) {
    if (length != 4 && length != 5) return false;
    for (int i = 0; i < 4; i += 2)
        if (token[i] < 'a' || token[i] > 'h' || token[i + 1] < '1' || token[i + 1] > '8') return false;
    return length == 4 || std::strchr("qrbn", token[4]) != nullptr;
}

// Names a refused token; bytes that could upset an interface are shown as '?'.
void reportToken(const char* start, size_t length, bool notation) {
    constexpr size_t Shown = 32;
    char shown[Shown + 4];
    size_t n = 0;
    for (; n < length && n < Shown; ++n) shown[n] = start[n] >= ' ' && start[n] <= '~' ? start[n] : '?';
    if (length > Shown) shown[n++] = '.', shown[n++] = '.', shown[n++] = '.';
    shown[n] = '\0';
    std::printf("info string invalid move %s: %s; the position before it is kept\n", shown,
                notation ? "not a legal move in this position" : "not a move in coordinate notation");
}

// Plays the tokens after "moves " until the end of the line or the first
// token that names no legal move.
void playMoves(Position& pos, const char* p) {
    char token[8];
    for (;;) {
        while (isSeparator(*p)) ++p;
        if (isLineEnd(*p)) return;
        const char* start = p;
        size_t n = 0;
        for (; !isLineEnd(*p) && !isSeparator(*p); ++p)
            if (n < sizeof token - 1) token[n++] = *p;
        token[n] = '\0';
        const size_t length = size_t(p - start);
        const Move m = looksLikeMove(start, length) ? findLegalMove(pos, token) : MoveNone;
        if (m == MoveNone) {
            reportToken(start, length, looksLikeMove(start, length));
            return;
        }
        UndoRecord undo;
        makeMove(pos, m, undo);
        compactKeyHistory(pos);
    }
}

// The FEN of the line: from "fen " to the blank before "moves " or the line end.
bool setUpFen(Position& pos, const char* text, const char* moves, bool chess960) {
    const char* end = moves ? moves : text + std::strlen(text);
    const char* fen = nullptr;
    for (const char* q = text; q + 4 <= end; ++q) {
        if (std::strncmp(q, "fen ", 4) == 0) {
            fen = q + 4;
            break;
        }
    }
    const char* reason = "neither startpos nor fen given";
    if (fen) {
        while (end > fen && (isSeparator(end[-1]) || end[-1] == '\n')) --end;
        char buffer[256];
        const size_t length = size_t(end - fen);
        // No real FEN comes near this length; a longer text is refused
        // rather than cut into a different position.
        if (length >= sizeof buffer) {
            reason = "the FEN text is too long";
        } else {
            std::memcpy(buffer, fen, length);
            buffer[length] = '\0';
            if (setFromFen(pos, buffer, &reason, chess960)) return true;
        }
    }
    std::printf("info string invalid FEN: %s\n", reason);
    return false;
}

}  // namespace

void handlePosition(const char* text, Position& pos, bool chess960) {
    if (!text) return;
    const char* moves = std::strstr(text, "moves ");
    const bool ready = std::strstr(text, "startpos") ? setFromFen(pos, StartFen, nullptr, chess960)
                                                     : setUpFen(pos, text, moves, chess960);
    if (!ready) {
        clearPosition(pos);
        return;
    }
    if (moves) playMoves(pos, moves + 6);
}
