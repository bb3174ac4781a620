// The evaluation of one position term by term, as a person tuning the
// weights reads it: the opening and endgame part of every term, the phase
// that blends them, the material correction and the result. tovrik-eval
// --fen and the engine's "eval" command print it.
#include <cstdio>

#include "eval/evaluate.h"

void printEvalTrace(const EvalTrace& t, int score, FILE* out) {
    std::fprintf(out, "Phase         %d (0 all pieces .. 24 none)\n\n", t.phase);
    std::fprintf(out, "%-22s %8s %8s\n", "", "opening", "endgame");
    const struct {
        const char* name;
        int op, eg;
    } rows[] = {
        {"Material", t.material, t.material},
        {"Piece-square", t.pstOpening, t.pstEndgame},
        {"Pawn structure", t.pawnsOpening, t.pawnsEndgame},
        {"Pieces and mobility", t.mobilityOpening, t.mobilityEndgame},
        {"King safety", t.kingOpening, t.kingEndgame},
        {"Passed pawns", t.passedOpening, t.passedEndgame},
        {"Patterns", t.patternsOpening, t.patternsEndgame},
        {"Opposite bishops", t.bishopsOpening, t.bishopsEndgame},
    };
    for (const auto& r : rows) std::fprintf(out, "%-22s %8d %8d\n", r.name, r.op, r.eg);
    std::fprintf(out, "%-22s %8d %8d\n", "Total", t.opening, t.endgame);
    std::fprintf(out, "\n%-22s %8d\n", "Blended", blendPhase(t.opening, t.endgame, t.phase));
    std::fprintf(out, "%-22s %8d\n", "Material correction", t.materialCorrection);
    std::fprintf(out, "%-22s %8d\n", "Score (White)", t.result);
    std::fprintf(out, "%-22s %8d\n", "Score (side to move)", score);
}
