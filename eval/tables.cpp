// The one builder of the evaluation's derived tables, and the per-colour
// tables it turns the diagram-order square tables into.
#include "eval/tables.h"

#include "eval/pawns.h"

void buildColourTables(EvalTables& tables) {
    const EvalParams& w = tables.weights;
    const int32_t* opening[6] = {w.PawnOpening, w.KnightOpening, w.BishopOpening,
                                 w.RookOpening, w.QueenOpening,  w.KingOpening};
    const int32_t* endgame[6] = {w.PawnEndgame, w.KnightEndgame, w.BishopEndgame,
                                 w.RookEndgame, w.QueenEndgame,  w.KingEndgame};
    auto& pst = tables.pst.value;
    for (int s = 0; s < 64; ++s) {
        int whiteEntry = 8 * (7 - rankOf(s)) + fileOf(s);
        // Black's far rank is rank 1, so its diagram entry is the square itself.
        for (int kind = 0; kind < 6; ++kind) {
            pst[White][kind][s][0] = opening[kind][whiteEntry];
            pst[White][kind][s][1] = endgame[kind][whiteEntry];
            pst[Black][kind][s][0] = -opening[kind][s];
            pst[Black][kind][s][1] = -endgame[kind][s];
        }
        tables.knightOutpost[White][s] = w.KnightOutpostOpening[whiteEntry];
        tables.knightOutpost[Black][s] = -w.KnightOutpostOpening[s];
    }
}

void buildWeightTables(EvalTables& tables) {
    buildColourTables(tables);
    buildStormTable(tables.storm, tables.weights);
    buildShelterTable(tables.shelter, tables.weights);
}

void buildEvalTables(EvalTables& tables) {
    buildWeightTables(tables);
    buildMaterialTable(tables.material);
}

void loadEvalTables(EvalTables& tables, LoadReport* report) {
    loadParameterFile(tables.weights, report);
    buildEvalTables(tables);
}
