// The evaluation weights: 126 numbers read from "Parameters.txt" at start-up,
// many of them expanded into curves and square tables, and dumped named into
// "PERSON INIT.txt"; the table of the weights and the loader that reads
// them. Field names are spelled as the weights file names them. The tables
// derived from the weights are built by buildEvalTables (eval/tables.h).
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int ParameterCount = 126;   // numbers the weights take from the stream
constexpr int MaxParsedNumbers = 4096;

struct EvalParams {
    int32_t EG_DOUBLED_PAWN_PENALTY;
    int32_t EG_ISOLATED_PAWN_PENALTY;
    int32_t EG_ISOLATED_DOUBLED_PAWN_PENALTY;
    int32_t OP_ISOLATED_PAWN_PENALTY;
    int32_t EG_WEAK_ISOLATED_PAWN_PENALTY;
    int32_t OP_WEAK_ISOLATED_PAWN_PENALTY;
    int32_t EG_UNPROTECTED_PAWN_PENALTY;
    int32_t EG_BACKWARD_PAWN_PENALTY;
    int32_t OP_BACKWARD_PAWN_PENALTY;
    int32_t EG_WEAK_BACKWARD_PAWN_PENALTY;
    int32_t OP_WEAK_BACKWARD_PAWN_PENALTY;
    int32_t OP_PASSED_PAWN[8];
    int32_t EG_PASSED_PAWN[8];
    int32_t EG_UNSTOPPABLE_PASSED_PAWN;
    int32_t EG_PASSED_PAWN_WO_OUR_BLOCKER[8];
    int32_t EG_PASSED_PAWN_WO_OPP_BLOCKER[8];
    int32_t EG_PASSED_PAWN_WO_MOB_BLOCKER[8];
    int32_t EG_PASSED_PAWN_ROOK_PUSHER;
    int32_t OP_PASSED_CHAIN[8];
    int32_t EG_PASSED_CHAIN[8];
    int32_t EG_PASSED_PAWN_DEFENDER[8];
    int32_t EG_PASSED_PAWN_ATTACKER[8];
    int32_t OP_DEFENDED_PASSED_PAWN[8];
    int32_t EG_DEFENDED_PASSED_PAWN[8];
    int32_t OP_CANDIDATE_PASSED_PAWN[8];
    int32_t EG_CANDIDATE_PASSED_PAWN[8];
    int32_t CENTRAL_SHELTER[4];
    int32_t INNER_SIDE_SHELTER[4];
    int32_t OUTER_SIDE_SHELTER[4];
    int32_t STORM_SHELTER_BONUS_1;
    int32_t STORM_SHELTER_PENALTY_1;
    int32_t STORM_SHELTER_PENALTY_2;
    int32_t STORM_CHAIN;
    int32_t CENTRAL_STORM[5];
    int32_t INNER_SIDE_STORM[5];
    int32_t OUTER_SIDE_STORM[5];
    int32_t SECOND_INNER_SIDE_SHELTER[4];
    int32_t SECOND_CENTRAL_SHELTER[4];
    int32_t SECOND_OUTER_SIDE_SHELTER[4];
    int32_t KNIGHT_ATT_WEIGHT_GS;
    int32_t KNIGHT_ATT_WEIGHT_BS;
    int32_t BISHOP_ATT_WEIGHT_GS;
    int32_t BISHOP_ATT_WEIGHT_BS;
    int32_t BISHOP_ATT_WEAK_SQUARES;
    int32_t ROOK_ATT_WEIGHT_GS;
    int32_t ROOK_ATT_WEIGHT_BS;
    int32_t QUEEN_ATT_WEIGHT_GS;
    int32_t QUEEN_ATT_WEIGHT_BS;
    int32_t PIECE_ATT_WEIGHT[16];
    int32_t SAFETY_RATIO;
    int32_t MAX_SHELTER_VALUE;
    int32_t MIN_SHELTER_VALUE;
    int32_t NON_PAWN_DEFENDER_VALUE[8];
    int32_t OP_KNIGHT_MOB_1[9];
    int32_t EG_KNIGHT_MOB_1[9];
    int32_t OP_BISHOP_MOB_1[14];
    int32_t EG_BISHOP_MOB_1[14];
    int32_t OP_ROOK_MOB_1[15];
    int32_t EG_ROOK_MOB_1[15];
    int32_t OP_QUEEN_MOB_1[8];
    int32_t OP_QUEEN_MOB_2[15];
    int32_t EG_QUEEN_MOB_2[15];
    int32_t OP_ROOK_ON_7TH;
    int32_t EG_ROOK_ON_7TH;
    int32_t OP_QUEEN_ON_7TH;
    int32_t EG_QUEEN_ON_7TH;
    int32_t OP_ROOK_HALF_OPEN_FILE;
    int32_t EG_ROOK_HALF_OPEN_FILE;
    int32_t OP_ROOK_OPEN_FILE;
    int32_t EG_ROOK_OPEN_FILE;
    int32_t OP_ROOK_FILE_ATT_KING_1;
    int32_t OP_ROOK_FILE_ATT_KING_2;
    int32_t OP_PAWNS_BEHIND_ROOK_PENALTY;
    int32_t TRAPPED_PENALTY_1;
    int32_t TRAPPED_PENALTY_2;
    int32_t BLOCKED_PENALTY;
    // Square tables in diagram order: entry 8 * row + file, row 0 the side's far rank.
    int32_t PawnOpening[64];
    int32_t PawnEndgame[64];
    int32_t KnightOpening[64];
    int32_t KnightEndgame[64];
    int32_t BishopOpening[64];
    int32_t BishopEndgame[64];
    int32_t RookOpening[64];
    int32_t RookEndgame[64];
    int32_t QueenOpening[64];
    int32_t QueenEndgame[64];
    int32_t KingOpening[64];
    int32_t KingEndgame[64];
    int32_t KnightOutpostOpening[64];
    int32_t ROOK_ON_8TH;
    int32_t QUEEN_ON_8TH;
    int32_t CONNECTED_ROOKS;
    int32_t EG_PASSED_PAWN_ATTACKER_2[8];
    int32_t EG_PASSED_PAWN_OP_ROOK_BEHIND_PENALTY[8];
    int32_t EG_KING_ZONE_PENALTY;
};

struct ClampLog;

// One weight of the file, in stream order: its name (as the file and the dump
// spell it), where it lives in EvalParams and how many entries it has, the
// kind of each raw number it takes (one letter each, see the table), the
// expander that turns those numbers into the weight, and whether it is
// inert (no term of the evaluation reads it; kept for the file's layout).
struct WeightSpec {
    const char* name;
    uint32_t offset;
    int32_t count;
    const char* kinds;
    void (*expand)(const EvalParams& params, ClampLog& log, int32_t* out, int count, const double* raw);
    bool inert;
};
// The table of the weights in stream order; it drives the assignment and the dump.
const WeightSpec* weightSpecs(int& count);
int rawNumberCount(const WeightSpec& spec);

struct NumberList {
    int32_t count;
    double values[MaxParsedNumbers];
};

// Where one number of the stream stands in the text: a rewrite of the file
// replaces exactly these characters. A lone "-" (read as 0) spans one.
struct NumberSpan {
    int32_t start, length;
};

// The "<NAME>" comments of a text: where each stands (its text between the
// brackets) and how many numbers came before it.
struct NameMark {
    int32_t start, length;
    int32_t numbersBefore;
};
struct NameList {
    int32_t count;
    NameMark marks[MaxParsedNumbers];
};

// Parses the number stream; prints "error...\n" and stops at a bad character.
// With spans (room for MaxParsedNumbers), also where each number stands;
// with names, the name comments met on the way.
void parseParameterText(const char* text, NumberList& out, NumberSpan* spans = nullptr, NameList* names = nullptr);

// The first name of a text that does not stand right before the numbers of
// the weight of that name (unknown or out of order), or the first weight
// whose numbers the text gives without its name while it names others,
// whichever comes first; as one line for the user (no line feed). False
// when the names agree with the table or the text has none. The numbers are
// read by their order all the same. Takes what parseParameterText gave for
// the text, spans and names included.
struct NameProblem {
    char message[192];
};
bool findNameProblem(const char* text, const NumberList& numbers, const NumberSpan* spans, const NameList& names,
                     NameProblem& problem);

// What assigning numbers to the weights clamped: the number of weights with
// an entry out of range and the first of them (null when none).
struct ClampReport {
    int32_t weights;
    const char* first;
};
// Assigns the numbers in stream order (a list that runs short gives 0),
// writing each finished weight named into dump when one is given.
ClampReport assignParameters(EvalParams& params, const NumberList& numbers, FILE* dump = nullptr);

// Reads "Parameters.txt" (working directory first, see locateParameterFile)
// into the record (missing weights come from the built-in defaults) and
// writes "PERSON INIT.txt", saying on standard output what went wrong.
void loadParameterFile(EvalParams& params);
// The same from a text already in memory (dump written).
void initParameters(EvalParams& params, const char* text);
// The text of the shipped default weights file, compiled in.
const char* defaultParameterText();
