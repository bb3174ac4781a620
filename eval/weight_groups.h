// The groups of the evaluation's weights: each names the raw numbers that
// scale its share of the score together. The style sliders (one percentage
// option per group) and the group stage of the game-driven tuner
// (tools/weights/spsa.py, which reads this table through the "weights groups"
// command) both scale a group by multiplying these numbers.
#pragma once
#include <cstdint>

// A member is a weight's name (all its numbers but exponents, of kind e or
// W) or "NAME.k" (one number of a curve: its multiplier or offset, never its
// exponent). Inert weights never count.
struct WeightGroup {
    const char* key;      // the tuner's name of the group
    const char* option;   // the slider's option name
    const char* members;  // blank-separated
};

inline constexpr WeightGroup WeightGroups[] = {
    {"pst", "Piece Squares",
     "PawnOpening PawnEndgame KnightOpening KnightEndgame BishopOpening BishopEndgame RookOpening QueenOpening "
     "QueenEndgame KingOpening KingEndgame"},
    {"mobility", "Mobility",
     "OP_KNIGHT_MOB_1.0 EG_KNIGHT_MOB_1.0 OP_BISHOP_MOB_1.0 EG_BISHOP_MOB_1.0 OP_ROOK_MOB_1.0 EG_ROOK_MOB_1.0 "
     "OP_QUEEN_MOB_1.0"},
    // The attack curve times the attackers' weights: scaling the curve
    // scales the attack; the queen's nearness to the enemy king goes with it.
    {"king_attack", "King Attack",
     "PIECE_ATT_WEIGHT.0 PIECE_ATT_WEIGHT.2 BISHOP_ATT_WEAK_SQUARES OP_QUEEN_MOB_2.0 EG_QUEEN_MOB_2.0"},
    // Shelter and storm tables follow their central lists (the side lists
    // are shares of them); the good-shelter bound scales along so that a
    // shelter keeps its place between good and bad.
    {"shelter_storm", "Shelter and Storm",
     "CENTRAL_SHELTER CENTRAL_STORM STORM_CHAIN STORM_SHELTER_PENALTY_2 MAX_SHELTER_VALUE"},
    {"pawn_structure", "Pawn Structure",
     "EG_DOUBLED_PAWN_PENALTY EG_ISOLATED_PAWN_PENALTY EG_ISOLATED_DOUBLED_PAWN_PENALTY OP_ISOLATED_PAWN_PENALTY "
     "EG_WEAK_ISOLATED_PAWN_PENALTY OP_WEAK_ISOLATED_PAWN_PENALTY EG_UNPROTECTED_PAWN_PENALTY"},
    {"passed_pawns", "Passed Pawns",
     "OP_PASSED_PAWN EG_PASSED_PAWN EG_UNSTOPPABLE_PASSED_PAWN EG_PASSED_PAWN_WO_OUR_BLOCKER "
     "EG_PASSED_PAWN_WO_OPP_BLOCKER EG_PASSED_PAWN_WO_MOB_BLOCKER OP_PASSED_CHAIN EG_PASSED_CHAIN "
     "EG_PASSED_PAWN_DEFENDER EG_PASSED_PAWN_ATTACKER OP_DEFENDED_PASSED_PAWN EG_DEFENDED_PASSED_PAWN "
     "OP_CANDIDATE_PASSED_PAWN EG_CANDIDATE_PASSED_PAWN"},
    {"rooks_queens", "Rooks and Queens",
     "OP_ROOK_ON_7TH EG_ROOK_ON_7TH OP_QUEEN_ON_7TH EG_QUEEN_ON_7TH OP_ROOK_HALF_OPEN_FILE EG_ROOK_HALF_OPEN_FILE "
     "OP_ROOK_OPEN_FILE EG_ROOK_OPEN_FILE OP_ROOK_FILE_ATT_KING_1 OP_ROOK_FILE_ATT_KING_2 "
     "OP_PAWNS_BEHIND_ROOK_PENALTY ROOK_ON_8TH QUEEN_ON_8TH CONNECTED_ROOKS"},
    {"minor_patterns", "Minor Pieces", "KnightOutpostOpening TRAPPED_PENALTY_1 TRAPPED_PENALTY_2 BLOCKED_PENALTY"},
    // The endgame terms of the king: its defenders' curve and the pawns
    // that walked into its zone.
    {"endgame_king", "Endgame King", "NON_PAWN_DEFENDER_VALUE.0 NON_PAWN_DEFENDER_VALUE.2 EG_KING_ZONE_PENALTY"},
};
constexpr int WeightGroupCount = int(sizeof WeightGroups / sizeof WeightGroups[0]);
// A slider's range and its neutral value, in percent of the group's numbers.
constexpr int32_t GroupPercentDefault = 100, GroupPercentMax = 200;
