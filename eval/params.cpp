// The weights file: the number-stream parser, the assignment of the numbers
// to the weights (with the derived tables), the named dump and the built-in
// defaults compiled from the shipped file.
#include "eval/params.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "eval/derived.h"
#include "eval/params_path.h"

const char* defaultParameterText() {
    return
#include "default_params.inc"
        ;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at p (sign, digits, fraction, exponent); 0 when
// there is no digit in the mantissa (a lone "-" then reads as 0).
size_t decimalLength(const char* p) {
    size_t i = 0, digits = 0;
    if (p[i] == '-') ++i;
    while (isDigit(p[i])) ++i, ++digits;
    if (p[i] == '.') {
        ++i;
        while (isDigit(p[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (p[i] == 'e' || p[i] == 'E') {
        size_t j = i + 1;
        if (p[j] == '-' || p[j] == '+') ++j;
        if (isDigit(p[j])) {
            while (isDigit(p[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Converts exactly the decimal form (no hexadecimal, no "inf"/"nan" words,
// which a library conversion would accept as well).
double readDecimal(const char* p) {
    size_t n = decimalLength(p);
    if (n == 0) return 0.0;
    std::string token(p, n);
    return std::strtod(token.c_str(), nullptr);
}

void dumpScalar(FILE* f, const char* name, int32_t value) {
    nameFinishedWeight(name);
    if (f) std::fprintf(f, "\n%s\n%d\n", name, value);
}

void dumpTable(FILE* f, const char* name, const int32_t* table, int n) {
    nameFinishedWeight(name);
    if (!f) return;
    std::fprintf(f, "\n%s\n", name);
    for (int i = 0; i < n; ++i) {
        std::fprintf(f, "%3d ", table[i]);
        if ((i + 1) % 8 == 0) std::fprintf(f, "\n");
    }
}

// Walks the number list for assignParameters; a list that runs short gives 0.
struct NumberCursor {
    EvalParams& params;
    const NumberList& numbers;
    double next() {
        int32_t i = params.valueCursor++;
        return i >= 0 && i < numbers.count && i < MaxParsedNumbers ? numbers.values[i] : 0.0;
    }
};

// The numbers a weights text gives, topped up from the built-in defaults
// when it holds fewer than the weights take.
void completeFromDefaults(NumberList& numbers) {
    if (numbers.count >= ParameterCount) return;
    std::unique_ptr<NumberList> defaults(new NumberList());
    parseParameterText(defaultParameterText(), *defaults);
    for (int32_t i = numbers.count < 0 ? 0 : numbers.count; i < ParameterCount; ++i)
        numbers.values[i] = i < defaults->count ? defaults->values[i] : 0.0;
    numbers.count = ParameterCount;
}

void loadText(EvalParams& params, const char* text, bool writeDump) {
    // The dump is opened before parsing so that a text with a format error still leaves one.
    params.dumpFile = writeDump ? std::fopen("PERSON INIT.txt", "w") : nullptr;
    std::unique_ptr<NumberList> numbers(new NumberList());
    parseParameterText(text, *numbers);
    completeFromDefaults(*numbers);
    int32_t clampedCount = 0;
    takeClampedWeights(clampedCount);
    assignParameters(params, *numbers);
    if (const char* first = takeClampedWeights(clampedCount))
        std::printf("info string %d weights out of range were clamped to -%d..%d, the first %s\n", clampedCount,
                    WeightLimit, WeightLimit, first);
    buildColourTables(params);
    if (params.dumpFile) std::fclose(params.dumpFile);
    params.dumpFile = nullptr;
}

}  // namespace

void parseParameterText(const char* text, NumberList& out) {
    out.count = 0;
    if (!text) return;
    size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
        if (text[i] == '<') {
            const char* close = std::strchr(text + i, '>');
            i = close ? size_t(close - text) + 1 : length;
        }
        if (text[i] == '[') {
            const char* close = std::strchr(text + i, ']');
            i = close ? size_t(close - text) + 1 : length;
        }
        if (text[i] == '#') {
            ++i;
            while (isDigit(text[i])) ++i;
        }
        char c = text[i];
        if (c == ',' || c == '.' || std::isspace(static_cast<unsigned char>(c))) {
            // separator
        } else if (i != 0 && (isDigit(text[i - 1]) || text[i - 1] == '-' || text[i - 1] == '.')) {
            // inside a number already taken
        } else if (c == '\0') {
            return;
        } else if (isDigit(c) || c == '-') {
            // Numbers past the list's capacity are dropped: only the first ones are ever used.
            if (out.count < MaxParsedNumbers) out.values[out.count++] = readDecimal(text + i);
        } else {
            std::printf("error...\n");
            return;
        }
        ++i;
    }
}

void assignParameters(EvalParams& p, const NumberList& numbers) {
    NumberCursor in{p, numbers};
    FILE* f = p.dumpFile;

#define TOVRIK_SCALAR(name)              \
    p.name = truncWeight(in.next());     \
    dumpScalar(f, #name, p.name);
#define TOVRIK_AT_LEAST_ONE(name)               \
    {                                           \
        double v = in.next();                   \
        p.name = v >= 1.0 ? truncWeight(v) : 1; \
        dumpScalar(f, #name, p.name);           \
    }
#define TOVRIK_PER_RANK(name)          \
    expandPerRank(p.name, in.next());  \
    dumpTable(f, #name, p.name, 8);
#define TOVRIK_DUMP(name) dumpTable(f, #name, p.name, int(sizeof(p.name) / sizeof(p.name[0])));

    TOVRIK_SCALAR(EG_DOUBLED_PAWN_PENALTY)
    TOVRIK_SCALAR(EG_ISOLATED_PAWN_PENALTY)
    TOVRIK_SCALAR(EG_ISOLATED_DOUBLED_PAWN_PENALTY)
    TOVRIK_SCALAR(OP_ISOLATED_PAWN_PENALTY)
    TOVRIK_SCALAR(EG_WEAK_ISOLATED_PAWN_PENALTY)
    TOVRIK_SCALAR(OP_WEAK_ISOLATED_PAWN_PENALTY)
    TOVRIK_SCALAR(EG_UNPROTECTED_PAWN_PENALTY)
    TOVRIK_SCALAR(EG_BACKWARD_PAWN_PENALTY)
    TOVRIK_SCALAR(OP_BACKWARD_PAWN_PENALTY)
    TOVRIK_SCALAR(EG_WEAK_BACKWARD_PAWN_PENALTY)
    TOVRIK_SCALAR(OP_WEAK_BACKWARD_PAWN_PENALTY)
    TOVRIK_PER_RANK(OP_PASSED_PAWN)
    TOVRIK_PER_RANK(EG_PASSED_PAWN)
    TOVRIK_SCALAR(EG_UNSTOPPABLE_PASSED_PAWN)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_WO_OUR_BLOCKER)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_WO_OPP_BLOCKER)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_WO_MOB_BLOCKER)
    TOVRIK_SCALAR(EG_PASSED_PAWN_ROOK_PUSHER)
    TOVRIK_PER_RANK(OP_PASSED_CHAIN)
    TOVRIK_PER_RANK(EG_PASSED_CHAIN)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_DEFENDER)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_ATTACKER)
    TOVRIK_PER_RANK(OP_DEFENDED_PASSED_PAWN)
    TOVRIK_PER_RANK(EG_DEFENDED_PASSED_PAWN)
    TOVRIK_PER_RANK(OP_CANDIDATE_PASSED_PAWN)
    TOVRIK_PER_RANK(EG_CANDIDATE_PASSED_PAWN)

    for (int i = 0; i < 4; ++i) p.CENTRAL_SHELTER[i] = truncWeight(in.next());
    TOVRIK_DUMP(CENTRAL_SHELTER)
    expandFactorList(p.INNER_SIDE_SHELTER, p.CENTRAL_SHELTER, 4, in.next(), false);
    TOVRIK_DUMP(INNER_SIDE_SHELTER)
    expandFactorList(p.OUTER_SIDE_SHELTER, p.CENTRAL_SHELTER, 4, in.next(), false);
    TOVRIK_DUMP(OUTER_SIDE_SHELTER)
    TOVRIK_SCALAR(STORM_SHELTER_BONUS_1)
    TOVRIK_SCALAR(STORM_SHELTER_PENALTY_1)
    TOVRIK_SCALAR(STORM_SHELTER_PENALTY_2)
    TOVRIK_SCALAR(STORM_CHAIN)
    for (int i = 0; i < 5; ++i) p.CENTRAL_STORM[i] = truncWeight(in.next());
    TOVRIK_DUMP(CENTRAL_STORM)
    expandFactorList(p.INNER_SIDE_STORM, p.CENTRAL_STORM, 5, in.next(), true);
    TOVRIK_DUMP(INNER_SIDE_STORM)
    expandFactorList(p.OUTER_SIDE_STORM, p.CENTRAL_STORM, 5, in.next(), true);
    TOVRIK_DUMP(OUTER_SIDE_STORM)
    expandFactorList(p.SECOND_INNER_SIDE_SHELTER, p.CENTRAL_SHELTER, 4, in.next(), false);
    TOVRIK_DUMP(SECOND_INNER_SIDE_SHELTER)
    expandFactorList(p.SECOND_CENTRAL_SHELTER, p.CENTRAL_SHELTER, 4, in.next(), false);
    TOVRIK_DUMP(SECOND_CENTRAL_SHELTER)
    expandFactorList(p.SECOND_OUTER_SIDE_SHELTER, p.CENTRAL_SHELTER, 4, in.next(), false);
    TOVRIK_DUMP(SECOND_OUTER_SIDE_SHELTER)

    TOVRIK_SCALAR(KNIGHT_ATT_WEIGHT_GS)
    TOVRIK_SCALAR(KNIGHT_ATT_WEIGHT_BS)
    TOVRIK_SCALAR(BISHOP_ATT_WEIGHT_GS)
    TOVRIK_SCALAR(BISHOP_ATT_WEIGHT_BS)
    TOVRIK_SCALAR(BISHOP_ATT_WEAK_SQUARES)
    TOVRIK_SCALAR(ROOK_ATT_WEIGHT_GS)
    TOVRIK_SCALAR(ROOK_ATT_WEIGHT_BS)
    TOVRIK_SCALAR(QUEEN_ATT_WEIGHT_GS)
    TOVRIK_SCALAR(QUEEN_ATT_WEIGHT_BS)
    {
        double x = in.next(), y = in.next(), z = in.next();
        expandAttackCurve(p.PIECE_ATT_WEIGHT, x, y, z);
        TOVRIK_DUMP(PIECE_ATT_WEIGHT)
    }
    TOVRIK_AT_LEAST_ONE(SAFETY_RATIO)
    TOVRIK_AT_LEAST_ONE(MAX_SHELTER_VALUE)
    TOVRIK_AT_LEAST_ONE(MIN_SHELTER_VALUE)
    {
        double x = in.next(), y = in.next(), z = in.next();
        expandDefenderCurve(p.NON_PAWN_DEFENDER_VALUE, x, y, z);
        TOVRIK_DUMP(NON_PAWN_DEFENDER_VALUE)
    }

#define TOVRIK_MOBILITY(name)                                                    \
    {                                                                            \
        double x = in.next(), y = in.next();                                     \
        expandMobilityCurve(p.name, int(sizeof(p.name) / sizeof(p.name[0])), x, y); \
        TOVRIK_DUMP(name)                                                        \
    }
    TOVRIK_MOBILITY(OP_KNIGHT_MOB_1)
    TOVRIK_MOBILITY(EG_KNIGHT_MOB_1)
    TOVRIK_MOBILITY(OP_BISHOP_MOB_1)
    TOVRIK_MOBILITY(EG_BISHOP_MOB_1)
    TOVRIK_MOBILITY(OP_ROOK_MOB_1)
    TOVRIK_MOBILITY(EG_ROOK_MOB_1)
    TOVRIK_MOBILITY(OP_QUEEN_MOB_1)
    for (int32_t* table : {p.OP_QUEEN_MOB_2, p.EG_QUEEN_MOB_2}) {
        double x = in.next(), y = in.next(), z = in.next();
        expandNearnessCurve(table, x, y, z);
        dumpTable(f, table == p.OP_QUEEN_MOB_2 ? "OP_QUEEN_MOB_2" : "EG_QUEEN_MOB_2", table, 15);
    }

    TOVRIK_SCALAR(OP_ROOK_ON_7TH)
    TOVRIK_SCALAR(EG_ROOK_ON_7TH)
    TOVRIK_SCALAR(OP_QUEEN_ON_7TH)
    TOVRIK_SCALAR(EG_QUEEN_ON_7TH)
    TOVRIK_SCALAR(OP_ROOK_HALF_OPEN_FILE)
    TOVRIK_SCALAR(EG_ROOK_HALF_OPEN_FILE)
    TOVRIK_SCALAR(OP_ROOK_OPEN_FILE)
    TOVRIK_SCALAR(EG_ROOK_OPEN_FILE)
    TOVRIK_SCALAR(OP_ROOK_FILE_ATT_KING_1)
    TOVRIK_SCALAR(OP_ROOK_FILE_ATT_KING_2)
    TOVRIK_SCALAR(OP_PAWNS_BEHIND_ROOK_PENALTY)
    TOVRIK_SCALAR(TRAPPED_PENALTY_1)
    TOVRIK_SCALAR(TRAPPED_PENALTY_2)
    TOVRIK_SCALAR(BLOCKED_PENALTY)

    {
        double x = in.next(), y = in.next();
        expandPawnTable(p.PawnOpening, x, y);
        TOVRIK_DUMP(PawnOpening)
    }
    {
        double x = in.next(), y = in.next();
        expandPawnTable(p.PawnEndgame, x, y);
        TOVRIK_DUMP(PawnEndgame)
    }
    {
        double x = in.next(), y = in.next();
        expandKnightOpening(p.KnightOpening, x, y);
        TOVRIK_DUMP(KnightOpening)
    }
    expandKnightEndgame(p.KnightEndgame, in.next());
    TOVRIK_DUMP(KnightEndgame)
    {
        double x = in.next(), y = in.next(), z = in.next();
        expandBishopOpening(p.BishopOpening, x, y, z);
        TOVRIK_DUMP(BishopOpening)
    }
    expandCentredCross(p.BishopEndgame, in.next());
    TOVRIK_DUMP(BishopEndgame)
    {
        double x = in.next(), y = in.next();
        expandRookOpening(p.RookOpening, x, y);
        TOVRIK_DUMP(RookOpening)
    }
    expandRookEndgame(p.RookEndgame);
    TOVRIK_DUMP(RookEndgame)
    {
        double x = in.next(), y = in.next();
        expandQueenOpening(p.QueenOpening, x, y);
        TOVRIK_DUMP(QueenOpening)
    }
    expandCentredCross(p.QueenEndgame, in.next());
    TOVRIK_DUMP(QueenEndgame)
    {
        double x = in.next(), y = in.next();
        expandKingOpening(p.KingOpening, x, y);
        TOVRIK_DUMP(KingOpening)
    }
    {
        double x = in.next(), y = in.next();
        expandKingEndgame(p.KingEndgame, x, y);
        TOVRIK_DUMP(KingEndgame)
    }
    {
        double x = in.next(), y = in.next();
        expandOutpostTable(p.KnightOutpostOpening, x, y);
        TOVRIK_DUMP(KnightOutpostOpening)
    }

    TOVRIK_SCALAR(ROOK_ON_8TH)
    TOVRIK_SCALAR(QUEEN_ON_8TH)
    TOVRIK_SCALAR(CONNECTED_ROOKS)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_ATTACKER_2)
    TOVRIK_PER_RANK(EG_PASSED_PAWN_OP_ROOK_BEHIND_PENALTY)
    TOVRIK_SCALAR(EG_KING_ZONE_PENALTY)

#undef TOVRIK_SCALAR
#undef TOVRIK_AT_LEAST_ONE
#undef TOVRIK_PER_RANK
#undef TOVRIK_DUMP
#undef TOVRIK_MOBILITY

    if (f) std::fprintf(f, "index = %d", p.valueCursor);
    p.valueCursor = 0;
}

void initParameters(EvalParams& params, const char* text) { loadText(params, text, true); }

void loadParameterFile(EvalParams& params) {
    // The file holds 126 numbers and their comments: a megabyte is plenty,
    // and a link to a device or a pipe must neither fill the memory nor
    // block the start.
    constexpr size_t MaxFileBytes = 1 << 20;
    const std::string path = locateParameterFile();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (path.empty() || error || !std::filesystem::exists(status)) {
        std::printf("Error. Tovrik.exe and Parameters.txt should be in one folder\n");
        // Without a file the shipped weights are used, but nothing is dumped.
        loadText(params, defaultParameterText(), false);
        return;
    }
    FILE* in = std::filesystem::is_regular_file(status) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!in) {
        std::printf("info string Parameters.txt is not a readable regular file: using the built-in weights\n");
        loadText(params, defaultParameterText(), false);
        return;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while (text.size() <= MaxFileBytes && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    std::fclose(in);
    if (text.size() > MaxFileBytes) {
        text.resize(MaxFileBytes);
        std::printf("info string Parameters.txt is longer than %zu bytes: only its start is read\n", MaxFileBytes);
    }
    initParameters(params, text.c_str());
}
