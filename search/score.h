// Score constants of the search: the infinite bound, mate at the root, and
// the bound beyond which a score is a mate in a number of moves.
#pragma once

constexpr int ScoreInfinite = 32701;
constexpr int ScoreMate = 32700;
// |score| >= this: a mate score (mate within the plies of the search stack).
constexpr int ScoreMateBound = 32636;
