// The evaluation weights: 126 numbers read from "Parameters.txt" at start-up,
// many of them expanded into curves and square tables, and dumped named into
// "PERSON INIT.txt"; the list of the weights and the loader that reads
// them. The one list below gives the fields of EvalParams, the loader's
// table, the dump's names and the count of numbers. The tables derived from
// the weights are built by buildEvalTables (eval/tables.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Every weight of the file in stream order, as the file and the dump spell
// it: W(NAME, ENTRIES, KINDS, EXPANDER) for a weight that the evaluation
// reads, I(...) for an inert one (no term reads it; kept for the file's
// layout). ENTRIES is the size of its field (1: a plain number), KINDS one
// letter per raw number it takes from the stream (see the loader's table),
// EXPANDER the function of eval/params.cpp that turns them into the field.
// Square tables (PawnOpening on) are in diagram order: entry 8 * row + file,
// row 0 the side's far rank.
#define TOVRIK_WEIGHTS(W, I) \
    W(EG_DOUBLED_PAWN_PENALTY, 1, "n", scalar) \
    W(EG_ISOLATED_PAWN_PENALTY, 1, "n", scalar) \
    W(EG_ISOLATED_DOUBLED_PAWN_PENALTY, 1, "n", scalar) \
    W(OP_ISOLATED_PAWN_PENALTY, 1, "n", scalar) \
    W(EG_WEAK_ISOLATED_PAWN_PENALTY, 1, "n", scalar) \
    W(OP_WEAK_ISOLATED_PAWN_PENALTY, 1, "n", scalar) \
    W(EG_UNPROTECTED_PAWN_PENALTY, 1, "n", scalar) \
    I(EG_BACKWARD_PAWN_PENALTY, 1, "n", scalar) \
    I(OP_BACKWARD_PAWN_PENALTY, 1, "n", scalar) \
    I(EG_WEAK_BACKWARD_PAWN_PENALTY, 1, "n", scalar) \
    I(OP_WEAK_BACKWARD_PAWN_PENALTY, 1, "n", scalar) \
    W(OP_PASSED_PAWN, 8, "f", perRank) \
    W(EG_PASSED_PAWN, 8, "f", perRank) \
    W(EG_UNSTOPPABLE_PASSED_PAWN, 1, "B", scalar) \
    W(EG_PASSED_PAWN_WO_OUR_BLOCKER, 8, "f", perRank) \
    W(EG_PASSED_PAWN_WO_OPP_BLOCKER, 8, "f", perRank) \
    W(EG_PASSED_PAWN_WO_MOB_BLOCKER, 8, "f", perRank) \
    I(EG_PASSED_PAWN_ROOK_PUSHER, 1, "c", scalar) \
    W(OP_PASSED_CHAIN, 8, "f", perRank) \
    W(EG_PASSED_CHAIN, 8, "f", perRank) \
    W(EG_PASSED_PAWN_DEFENDER, 8, "f", perRank) \
    W(EG_PASSED_PAWN_ATTACKER, 8, "f", perRank) \
    W(OP_DEFENDED_PASSED_PAWN, 8, "f", perRank) \
    W(EG_DEFENDED_PASSED_PAWN, 8, "f", perRank) \
    W(OP_CANDIDATE_PASSED_PAWN, 8, "f", perRank) \
    W(EG_CANDIDATE_PASSED_PAWN, 8, "f", perRank) \
    W(CENTRAL_SHELTER, 4, "cccc", wholeList) \
    W(INNER_SIDE_SHELTER, 4, "f", shelterShare) \
    W(OUTER_SIDE_SHELTER, 4, "f", shelterShare) \
    I(STORM_SHELTER_BONUS_1, 1, "c", scalar) \
    I(STORM_SHELTER_PENALTY_1, 1, "n", scalar) \
    W(STORM_SHELTER_PENALTY_2, 1, "n", scalar) \
    W(STORM_CHAIN, 1, "c", scalar) \
    W(CENTRAL_STORM, 5, "ccccc", wholeList) \
    W(INNER_SIDE_STORM, 5, "f", stormShare) \
    W(OUTER_SIDE_STORM, 5, "f", stormShare) \
    W(SECOND_INNER_SIDE_SHELTER, 4, "f", shelterShare) \
    W(SECOND_CENTRAL_SHELTER, 4, "f", shelterShare) \
    W(SECOND_OUTER_SIDE_SHELTER, 4, "f", shelterShare) \
    W(KNIGHT_ATT_WEIGHT_GS, 1, "p", scalar) \
    W(KNIGHT_ATT_WEIGHT_BS, 1, "p", scalar) \
    W(BISHOP_ATT_WEIGHT_GS, 1, "p", scalar) \
    W(BISHOP_ATT_WEIGHT_BS, 1, "p", scalar) \
    W(BISHOP_ATT_WEAK_SQUARES, 1, "p", scalar) \
    W(ROOK_ATT_WEIGHT_GS, 1, "p", scalar) \
    W(ROOK_ATT_WEIGHT_BS, 1, "p", scalar) \
    W(QUEEN_ATT_WEIGHT_GS, 1, "p", scalar) \
    W(QUEEN_ATT_WEIGHT_BS, 1, "p", scalar) \
    W(PIECE_ATT_WEIGHT, 16, "sec", attackCurve) \
    W(SAFETY_RATIO, 1, "1", atLeastOne) \
    W(MAX_SHELTER_VALUE, 1, "1", atLeastOne) \
    W(MIN_SHELTER_VALUE, 1, "1", atLeastOne) \
    W(NON_PAWN_DEFENDER_VALUE, 8, "sex", defenderCurve) \
    W(OP_KNIGHT_MOB_1, 9, "se", mobilityCurve) \
    W(EG_KNIGHT_MOB_1, 9, "se", mobilityCurve) \
    W(OP_BISHOP_MOB_1, 14, "se", mobilityCurve) \
    W(EG_BISHOP_MOB_1, 14, "se", mobilityCurve) \
    W(OP_ROOK_MOB_1, 15, "se", mobilityCurve) \
    W(EG_ROOK_MOB_1, 15, "se", mobilityCurve) \
    W(OP_QUEEN_MOB_1, 8, "se", mobilityCurve) \
    W(OP_QUEEN_MOB_2, 15, "xsW", nearnessCurve) \
    W(EG_QUEEN_MOB_2, 15, "xsW", nearnessCurve) \
    W(OP_ROOK_ON_7TH, 1, "c", scalar) \
    W(EG_ROOK_ON_7TH, 1, "c", scalar) \
    W(OP_QUEEN_ON_7TH, 1, "c", scalar) \
    W(EG_QUEEN_ON_7TH, 1, "c", scalar) \
    W(OP_ROOK_HALF_OPEN_FILE, 1, "c", scalar) \
    W(EG_ROOK_HALF_OPEN_FILE, 1, "c", scalar) \
    W(OP_ROOK_OPEN_FILE, 1, "c", scalar) \
    W(EG_ROOK_OPEN_FILE, 1, "c", scalar) \
    W(OP_ROOK_FILE_ATT_KING_1, 1, "c", scalar) \
    W(OP_ROOK_FILE_ATT_KING_2, 1, "c", scalar) \
    W(OP_PAWNS_BEHIND_ROOK_PENALTY, 1, "n", scalar) \
    W(TRAPPED_PENALTY_1, 1, "N", scalar) \
    W(TRAPPED_PENALTY_2, 1, "N", scalar) \
    W(BLOCKED_PENALTY, 1, "n", scalar) \
    W(PawnOpening, 64, "sx", pawnTable) \
    W(PawnEndgame, 64, "sx", pawnTable) \
    W(KnightOpening, 64, "ss", knightOpening) \
    W(KnightEndgame, 64, "s", knightEndgame) \
    W(BishopOpening, 64, "sss", bishopOpening) \
    W(BishopEndgame, 64, "s", centredCross) \
    W(RookOpening, 64, "sx", rookOpening) \
    W(RookEndgame, 64, "", rookEndgame) \
    W(QueenOpening, 64, "ss", queenOpening) \
    W(QueenEndgame, 64, "s", centredCross) \
    W(KingOpening, 64, "ss", kingOpening) \
    W(KingEndgame, 64, "ss", kingEndgame) \
    W(KnightOutpostOpening, 64, "ss", outpostTable) \
    W(ROOK_ON_8TH, 1, "c", scalar) \
    W(QUEEN_ON_8TH, 1, "c", scalar) \
    W(CONNECTED_ROOKS, 1, "c", scalar) \
    I(EG_PASSED_PAWN_ATTACKER_2, 8, "f", perRank) \
    I(EG_PASSED_PAWN_OP_ROOK_BEHIND_PENALTY, 8, "g", perRank) \
    W(EG_KING_ZONE_PENALTY, 1, "n", scalar)

// The field of a weight: a plain number or a table.
template <int Entries>
struct WeightField {
    using type = int32_t[Entries];
};
template <>
struct WeightField<1> {
    using type = int32_t;
};

constexpr int kindLetterCount(const char* kinds) { return *kinds ? 1 + kindLetterCount(kinds + 1) : 0; }

// Numbers the weights take from the stream.
#define TOVRIK_COUNT_NUMBERS(name, entries, kinds, expander) +kindLetterCount(kinds)
constexpr int ParameterCount = 0 TOVRIK_WEIGHTS(TOVRIK_COUNT_NUMBERS, TOVRIK_COUNT_NUMBERS);
#undef TOVRIK_COUNT_NUMBERS
constexpr int MaxParsedNumbers = 4096;

struct EvalParams {
#define TOVRIK_FIELD(name, entries, kinds, expander) WeightField<entries>::type name;
    TOVRIK_WEIGHTS(TOVRIK_FIELD, TOVRIK_FIELD)
#undef TOVRIK_FIELD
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
// whichever comes first; as one line for the user ("line N: ...", no line
// feed: the caller names the file). False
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

// What one load found, for whoever keeps the numbers afterwards (the
// engine's weight options): the numbers as assigned (the text's, topped up
// from the built-in defaults), how many the text itself gave, what was
// clamped and the first problem with its names (message empty when none).
struct LoadReport {
    double numbers[ParameterCount];
    int32_t given;
    ClampReport clamped;
    NameProblem names;
};

// Reads "Parameters.txt" (working directory first, see locateParameterFile)
// into the record (missing weights come from the built-in defaults) and
// writes "PERSON INIT.txt", saying on standard output what went wrong.
void loadParameterFile(EvalParams& params, LoadReport* report = nullptr);
// The same once the file is located: path is the file to read ("" when
// none was found: the built-in weights, no dump).
void loadParameterFileAt(const std::string& path, EvalParams& params, LoadReport* report = nullptr);
// Loads the weights file at path (relative to the working directory, or
// absolute) and writes the dump, printing nothing: what went wrong is in
// the report. With whole, the file must give every number the weights
// take (ParameterCount): one with fewer, none included (an empty or a text
// file), is refused, since loading it would put the built-in weights in
// place of the loaded ones; without, a short file is topped up from the
// built-in weights as at start-up. A file refused or unreadable leaves the
// record unchanged and writes no dump; a refused one's count is
// report.given.
enum class WeightsFileLoad { Loaded, Unreadable, TooFewNumbers };
WeightsFileLoad loadWeightsFile(const char* path, EvalParams& params, LoadReport& report, bool whole = true);
// The same from a text already in memory (dump written).
void initParameters(EvalParams& params, const char* text);
// The text of the shipped default weights file, compiled in.
const char* defaultParameterText();

// A number written as the weights file writes it (sign, digits, fraction,
// exponent) and nothing else but blanks around it; false otherwise.
bool readWeightNumber(const char* text, double& value);

// The label of raw number index (0 .. ParameterCount - 1): the name of its
// weight, with ".k" for the k-th number of a weight that takes several
// (PIECE_ATT_WEIGHT.2). Null past the last; also gives the weight and k.
const WeightSpec* rawNumberLabel(int index, char* out, int size, int* letter = nullptr);
// The index of the raw number a label names, ASCII case aside; -1 for none.
int rawNumberIndex(const char* label, int length);

// What a tuner may do with one raw number of a kind (a letter of the
// table), given its value: its first step, its smallest step and the bounds
// it is kept in.
struct NumberRange {
    double step, minStep, lo, hi;
};
NumberRange kindRange(char kind, double value);
