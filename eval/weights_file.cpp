// The weights file's format: the number-stream parser (numbers, the <NAME>
// marks before them, [...] comments and #N labels), the check of the names
// against the weight table, the reading of the file itself and of one
// number, and the built-in defaults compiled from the shipped file.
#include "eval/weights_file.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "eval/params.h"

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
double readRealNumber(const char* p) {
    size_t n = decimalLength(p);
    if (n == 0) return 0.0;
    std::string token(p, n);
    return std::strtod(token.c_str(), nullptr);
}

// The rows of the weight table, for a range-for.
struct TableRows {
    const WeightRow* first;
    int count;
    const WeightRow* begin() const { return first; }
    const WeightRow* end() const { return first + count; }
};
TableRows tableRows() {
    TableRows rows{};
    rows.first = weightRows(rows.count);
    return rows;
}

int lineOf(const char* text, int32_t offset) {
    int line = 1;
    for (int32_t i = 0; i < offset && text[i]; ++i) line += text[i] == '\n';
    return line;
}

// The weight whose first number is number index, or null.
const WeightRow* weightStartingAt(int32_t index) {
    int32_t at = 0;
    for (const WeightRow& row : tableRows()) {
        const int n = rawNumberCount(row);
        if (n > 0 && at == index) return &row;
        at += n;
    }
    return nullptr;
}

// The weight that number index belongs to, or null past the last one.
const WeightRow* weightHolding(int32_t index) {
    int32_t at = 0;
    for (const WeightRow& row : tableRows()) {
        at += rawNumberCount(row);
        if (index < at) return &row;
    }
    return nullptr;
}

const WeightRow* weightNamed(const char* name, int32_t length) {
    for (const WeightRow& row : tableRows())
        if (int32_t(std::strlen(row.name)) == length && std::strncmp(row.name, name, size_t(length)) == 0)
            return &row;
    return nullptr;
}

}  // namespace

FileRead readWeightsText(const std::string& path, std::string& text) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (path.empty() || error || !std::filesystem::exists(status)) return FileRead::Missing;
    FILE* in = std::filesystem::is_regular_file(status) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!in) return FileRead::NotRegular;
    char buffer[4096];
    size_t got;
    while (text.size() <= MaxFileBytes && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    std::fclose(in);
    if (text.size() <= MaxFileBytes) return FileRead::Read;
    text.resize(MaxFileBytes);
    return FileRead::TooLong;
}

void parseParameterText(const char* text, NumberList& out, NumberSpan* spans, NameList* names) {
    out.count = 0;
    if (names) names->count = 0;
    if (!text) return;
    size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
        if (text[i] == '<') {
            const char* close = std::strchr(text + i, '>');
            if (names && close && names->count < MaxParsedNumbers)
                names->marks[names->count++] = {int32_t(i + 1), int32_t(size_t(close - text) - i - 1), out.count};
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
            if (out.count < MaxParsedNumbers) {
                if (spans) {
                    const size_t n = decimalLength(text + i);
                    spans[out.count] = {int32_t(i), int32_t(n ? n : 1)};
                }
                out.values[out.count++] = readRealNumber(text + i);
            }
        } else {
            std::printf("error...\n");
            return;
        }
        ++i;
    }
}

bool findNameProblem(const char* text, const NumberList& numbers, const NumberSpan* spans, const NameList& names,
                     NameProblem& problem) {
    problem.message[0] = '\0';
    if (!text || names.count == 0) return false;

    // The first wrong name, by where it stands in the text.
    int32_t offset = -1;
    const NameMark* wrong = nullptr;
    for (int32_t k = 0; k < names.count && !wrong; ++k) {
        const NameMark& m = names.marks[k];
        const WeightRow* expected = weightStartingAt(m.numbersBefore);
        if (!expected || std::strlen(expected->name) != size_t(m.length) ||
            std::strncmp(expected->name, text + m.start, size_t(m.length)) != 0) {
            wrong = &m;
            offset = m.start;
        }
    }
    // The first weight whose numbers the text gives with no name before them.
    const WeightRow* unnamed = nullptr;
    int32_t at = 0, k = 0;
    for (const WeightRow& row : tableRows()) {
        const int n = rawNumberCount(row);
        if (n == 0) continue;
        if (at >= numbers.count || (offset >= 0 && spans[at].start > offset)) break;
        while (k < names.count && names.marks[k].numbersBefore < at) ++k;
        if (k == names.count || names.marks[k].numbersBefore != at) {
            unnamed = &row;
            break;
        }
        at += n;
    }

    const char* const tail = "; the numbers are read by their order";
    const int size = int(sizeof problem.message);
    if (unnamed) {
        std::snprintf(problem.message, size, "line %d: the name <%s> is missing before its numbers%s",
                      lineOf(text, spans[at].start), unnamed->name, tail);
        return true;
    }
    if (!wrong) return false;
    const int line = lineOf(text, wrong->start);
    // The name as written, cut short and with line breaks and other control
    // characters shown as '?', so that the reply stays one line.
    char shown[65];
    int32_t n = 0;
    for (; n < wrong->length && n < 64; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[wrong->start + n]);
        shown[n] = c < 0x20 || c == 0x7F ? '?' : char(c);
    }
    shown[n] = '\0';
    const WeightRow* known = weightNamed(text + wrong->start, wrong->length);
    const WeightRow* here = weightHolding(wrong->numbersBefore);
    if (!known)
        std::snprintf(problem.message, size, "line %d: <%s> is not the name of a weight%s", line,
                      shown, tail);
    else if (here)
        std::snprintf(problem.message, size, "line %d: <%s> stands where the numbers of <%s> are read%s",
                      line, known->name, here->name, tail);
    else
        std::snprintf(problem.message, size, "line %d: <%s> stands after the numbers of every weight%s",
                      line, known->name, tail);
    return true;
}

bool readWeightNumber(const char* text, double& value) {
    while (*text == ' ' || *text == '\t') ++text;
    const size_t n = decimalLength(text);
    if (n == 0) return false;
    for (const char* p = text + n; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    value = readRealNumber(text);
    return true;
}
