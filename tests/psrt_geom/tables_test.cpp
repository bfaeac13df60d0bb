// The library's tables against an independent model: Python rebuilds each one from its formula (with the
// arctangent's listed corrections) and the bytes must agree with ours, entry for entry.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "external/psrt/src/geom/tables.h"
#include "tests/support/run_program.h"

using namespace psrt::geom;

namespace {

// Prints "name hex" per table: the entries as signed 16-bit little-endian words. Square roots are taken
// exactly on integers: floor(4096 * sqrt(n / 64)) = isqrt(4096^2 * n / 64), and
// floor(4096 * sqrt(64 / n)) = isqrt(floor(4096^2 * 64 / n)).
constexpr const char *kModel = R"(
import math

def nearest(x):
    return math.floor(x + 0.5)

def table(name, values):
    print(name, b''.join(v.to_bytes(2, 'little', signed=True) for v in values).hex())

pairs = []
for i in range(4096):
    turn = 2 * math.pi * i / 4096
    pairs += [nearest(4096 * math.sin(turn)), nearest(4096 * math.cos(turn))]
table('rcossin_tbl', pairs)

one_more = {2, 7, 10, 13, 18, 21, 24, 29, 32, 35, 40, 43, 46, 51, 54, 62, 65, 70, 73, 76, 81, 84, 92, 95, 100,
    103, 111, 114, 119, 122, 127, 130, 135, 138, 143, 146, 151, 154, 159, 162, 167, 172, 175, 180, 183, 188, 193,
    196, 201, 206, 211, 214, 219, 224, 229, 234, 239, 242, 244, 247, 252, 257, 259, 262, 264, 269, 274, 279, 284,
    289, 291, 296, 301, 306, 308, 313, 318, 320, 325, 332, 339, 346, 353, 360, 367, 369, 376, 383, 385, 392, 394,
    401, 403, 412, 414, 423, 425, 434, 436, 438, 447, 449, 451, 464, 466, 468, 483, 485, 487, 489, 491, 520, 522,
    524, 526, 528, 530, 532, 534, 536, 538, 540, 542, 544, 546, 548, 550, 579, 581, 583, 585, 587, 602, 604, 606,
    619, 621, 632, 634, 645, 647, 656, 665, 667, 674, 676, 683, 685, 692, 699, 706, 708, 715, 720, 722, 727, 734,
    741, 746, 758, 763, 768, 780, 785, 790, 795, 808, 813, 818, 826, 831, 839, 844, 852, 860, 868, 871, 879, 890,
    901, 904, 915, 918, 935, 938, 941, 1013, 1016, 1019}
assert len(one_more) == 189
table('ratan_tbl', [nearest(2048 / math.pi * math.atan(i / 1024)) + (i in one_more) for i in range(1025)] + [0] * 3)

table('SQRT', [math.isqrt(4096 * 4096 * (i + 64) // 64) for i in range(192)])
table('s_rsqrt_table', [math.isqrt(4096 * 4096 * 64 // (i + 64)) for i in range(192)] + [0] * 6)
table('inv_sqrt_angle_words', [511, 0, 302, 0, 159, 0, 81, 0, 41, 0, 20, 0])
)";

// Runs the script and splits its output into table names and hex digits. The script prints one
// space between the two and none inside the digits, so reading by whitespace gives one pair per
// table. A failed run is only an EXPECT here, so the function still returns whatever was printed,
// and the size check in the test stops on an empty or short map.
std::map<std::string, std::string> model_tables() {
    const auto result = kesh::test::run_program("/usr/bin/python3", {"-c", kModel});
    EXPECT_EQ(0, result.exit_status) << result.err;
    std::map<std::string, std::string> tables;
    std::istringstream lines(result.out);
    std::string name, hex;
    while (lines >> name >> hex) {
        tables[name] = hex;
    }
    return tables;
}

// Writes each entry low byte first, the order of the model's to_bytes(2, 'little'), and in lower
// case like Python's hex(). For example, -4096 is the word 0xF000 and becomes "00f0".
std::string hex_of(const std::vector<int16_t> &values) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const int16_t v : values) {
        // Going through uint16_t drops the sign extension. Widened directly, -1 would be
        // 0xFFFFFFFF, word >> 8 would be 0xFFFFFF, and byte >> 4 would index far past the sixteen
        // digits.
        const uint32_t word = static_cast<uint16_t>(v);
        for (const uint32_t byte : {word & 0xFF, word >> 8}) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0xF];
        }
    }
    return hex;
}

// Copies a plain table into a vector, so that tables of different lengths fit one map and one
// hex_of.
template <size_t N>
std::vector<int16_t> entries(const std::array<int16_t, N> &table) {
    return {table.begin(), table.end()};
}

// Flattens the pairs as sine, cosine, sine, cosine, the order in which the model appends them. The
// 4096 pairs give 8192 values, with index i at 2i and 2i + 1.
std::vector<int16_t> entries(const std::array<SineCosine, 4096> &table) {
    std::vector<int16_t> flat;
    for (const SineCosine &e : table) {
        flat.push_back(e.sine);
        flat.push_back(e.cosine);
    }
    return flat;
}

}  // namespace

TEST(GeomTables, EveryByteMatchesThePythonModel) {
    const auto model = model_tables();
    const std::map<std::string, std::vector<int16_t>> ours = {
        {"rcossin_tbl", entries(rcossin_tbl)},
        {"ratan_tbl", entries(ratan_tbl)},
        {"SQRT", entries(SQRT)},
        {"s_rsqrt_table", entries(s_rsqrt_table)},
        {"inv_sqrt_angle_words", entries(inv_sqrt_angle_words)},
    };
    // Equal counts, together with each of our names being found below, mean that both sides hold
    // the same set of tables. A table added on one side only fails here.
    ASSERT_EQ(ours.size(), model.size());
    for (const auto &[name, values] : ours) {
        ASSERT_TRUE(model.count(name)) << name;
        const std::string mine = hex_of(values);
        const std::string &theirs = model.at(name);
        // Equal lengths keep the substr calls below inside both strings.
        ASSERT_EQ(theirs.size(), mine.size()) << name;
        for (size_t i = 0; i < values.size(); ++i) {
            // Four hex digits make one entry, so a mismatch is reported by position. In
            // rcossin_tbl the position counts flattened values: entry 2049 is the cosine at index
            // 1024.
            ASSERT_EQ(theirs.substr(4 * i, 4), mine.substr(4 * i, 4)) << name << " entry " << i;
        }
    }
}

// Rows the tables are known by, so a wrong model cannot agree with a wrong table.
TEST(GeomTables, KnownRows) {
    // The table name and index only label a failure; the value compared is the one read into
    // actual when the row is built.
    struct Row {
        const char *table;
        size_t index;
        int value;
        int actual;
    };
    // Some rows can be worked by hand. ratan 2 is 1.27, which rounds to 1, and the listed
    // correction makes it 2; ratan 3 is 1.91 and rounds to 2 without one. SQRT 64 is 4096 *
    // sqrt(128 / 64) = 5792.6, cut to 5792. ratan 1027, rsqrt 192 and rsqrt 197 lie in the zero
    // padding.
    const Row rows[] = {
        {"sine", 0, 0, rcossin_tbl[0].sine},          {"cosine", 0, 4096, rcossin_tbl[0].cosine},
        {"sine", 1, 6, rcossin_tbl[1].sine},          {"cosine", 1, 4096, rcossin_tbl[1].cosine},
        {"sine", 1024, 4096, rcossin_tbl[1024].sine}, {"cosine", 1024, 0, rcossin_tbl[1024].cosine},
        {"sine", 2048, 0, rcossin_tbl[2048].sine},    {"cosine", 2048, -4096, rcossin_tbl[2048].cosine},
        {"ratan", 0, 0, ratan_tbl[0]},                {"ratan", 1, 1, ratan_tbl[1]},
        {"ratan", 2, 2, ratan_tbl[2]},                {"ratan", 3, 2, ratan_tbl[3]},
        {"ratan", 4, 3, ratan_tbl[4]},                {"ratan", 7, 5, ratan_tbl[7]},
        {"ratan", 8, 5, ratan_tbl[8]},                {"ratan", 64, 41, ratan_tbl[64]},
        {"ratan", 256, 160, ratan_tbl[256]},          {"ratan", 512, 302, ratan_tbl[512]},
        {"ratan", 768, 420, ratan_tbl[768]},          {"ratan", 1000, 504, ratan_tbl[1000]},
        {"ratan", 1019, 511, ratan_tbl[1019]},        {"ratan", 1023, 512, ratan_tbl[1023]},
        {"ratan", 1024, 512, ratan_tbl[1024]},        {"ratan", 1027, 0, ratan_tbl[1027]},
        {"SQRT", 0, 4096, SQRT[0]},                   {"SQRT", 1, 4127, SQRT[1]},
        {"SQRT", 2, 4159, SQRT[2]},                   {"SQRT", 3, 4190, SQRT[3]},
        {"SQRT", 64, 5792, SQRT[64]},                 {"SQRT", 138, 7276, SQRT[138]},
        {"SQRT", 191, 8175, SQRT[191]},               {"rsqrt", 0, 4096, s_rsqrt_table[0]},
        {"rsqrt", 1, 4064, s_rsqrt_table[1]},         {"rsqrt", 2, 4033, s_rsqrt_table[2]},
        {"rsqrt", 3, 4003, s_rsqrt_table[3]},         {"rsqrt", 64, 2896, s_rsqrt_table[64]},
        {"rsqrt", 191, 2052, s_rsqrt_table[191]},     {"rsqrt", 192, 0, s_rsqrt_table[192]},
        {"rsqrt", 197, 0, s_rsqrt_table[197]},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.value, r.actual) << r.table << "[" << r.index << "]";
    }
}

// Index 4096 - i is the same angle taken negative. The loop starts at 1 because index 0 would pair
// with 4096, one past the end. Index 2048 pairs with itself, which forces its sine to be zero.
TEST(GeomTables, SineIsOddAndCosineEven) {
    for (size_t i = 1; i < 4096; ++i) {
        ASSERT_EQ(-rcossin_tbl[i].sine, rcossin_tbl[4096 - i].sine) << i;
        ASSERT_EQ(rcossin_tbl[i].cosine, rcossin_tbl[4096 - i].cosine) << i;
    }
}
