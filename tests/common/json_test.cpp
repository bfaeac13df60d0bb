/*
 * Exercises the Json reader and writer through exact expected texts, error positions and round
 * trips. Small helpers turn a parse into either a value or a comparable error string, and most
 * tests feed literal tables through them. Round trips go value to dump to parse and back, compared
 * by a looser equality that lets an integral real return as an integer. The reader and the writer
 * are held to the same limit of 65 nested levels, so that whatever the writer emits can be read
 * again. The last test runs a folder of conformance files through the same checks, choosing the
 * expected outcome from each file's name.
 */
#include "launcher/core/common/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

using kesh::launcher::Json;

namespace {

// Folds the outcome into one string, so a table row needs a single comparison. An accepted text
// gives "(accepted)", and a refusal that leaves the error unset shows up as "(no error)"; neither
// can be mistaken for a message with a byte position.
std::string parse_error(std::string_view text) {
    std::string error = "(no error)";
    const auto value = Json::parse(text, &error);
    return value ? "(accepted)" : error;
}

// A refusal is recorded as a non-fatal failure carrying the text and the reader's message. The
// caller then goes on with a null value instead of dereferencing an empty optional.
Json parsed(std::string_view text) {
    std::string error;
    auto value = Json::parse(text, &error);
    EXPECT_TRUE(value.has_value()) << text << ": " << error;
    return value ? std::move(*value) : Json();
}

// Builds from the inside out. The starting value is already one array, so the loop wraps only
// depth - 1 times: a depth of 3 gives [[[]]]. The innermost array is empty, which matters for the
// depth limit because nothing stands one level further in.
Json nested_arrays(int depth) {
    Json value = Json::Array{};
    for (int i = 1; i < depth; ++i) value = Json::Array{std::move(value)};
    return value;
}

// Equal as the written form keeps values: a real that the writer prints without a fraction
// (2.0 as 2) reads back as an integer of the same value.
bool same_value(const Json &a, const Json &b) {
    // Integer and Real count as one kind here, so a change between the two in a round trip is not
    // a difference.
    const auto numeric = [](const Json &v) { return v.type() == Json::Type::Integer || v.type() == Json::Type::Real; };
    if (numeric(a) && numeric(b)) {
        // Two integers are compared as 64-bit values, because going through double would make
        // neighbours above 2^53 look equal. A mixed pair has to be compared as doubles.
        if (a.type() == Json::Type::Integer && b.type() == Json::Type::Integer) return a.as_int(0) == b.as_int(0);
        return a.as_real(0) == b.as_real(0);
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Json::Type::Null: return true;
    case Json::Type::Bool: return a.as_bool(false) == b.as_bool(false);
    case Json::Type::String: return a.as_string() == b.as_string();
    // The four-iterator form of std::equal also compares lengths, so a shorter array cannot match
    // as a prefix of a longer one. The elements are compared by this same function.
    case Json::Type::Array:
        return std::equal(a.as_array().begin(), a.as_array().end(), b.as_array().begin(), b.as_array().end(),
                          same_value);
    // Entries are paired by position, which works because both objects iterate in sorted key order
    // however they were filled.
    case Json::Type::Object:
        return std::equal(a.as_object().begin(), a.as_object().end(), b.as_object().begin(), b.as_object().end(),
                          [](const auto &x, const auto &y) { return x.first == y.first && same_value(x.second, y.second); });
    default: return false;
    }
}

// Both written forms read back to an equal value.
void expect_round_trip(const Json &value, const std::string &label) {
    // A failed ASSERT in here leaves only this helper, not the test that called it, so the caller
    // carries on with its next value.
    for (const bool pretty : {false, true}) {
        const std::string text = value.dump(pretty);
        ASSERT_FALSE(text.empty()) << label;
        std::string error;
        const auto back = Json::parse(text, &error);
        ASSERT_TRUE(back.has_value()) << label << (pretty ? " (pretty): " : ": ") << error << "\n" << text;
        EXPECT_TRUE(same_value(value, *back)) << label << "\n" << text;
    }
}

}  // namespace

// Pins down the exact wording and offset of the messages. An offset counts bytes from 0, and
// depending on the error it marks the start of the bad item or the byte just after what was
// consumed.
TEST(JsonReader, ErrorsGiveTheMessageAndBytePosition) {
    struct Case {
        // Held as std::string because one row contains a zero byte, which would cut a plain C
        // string short.
        std::string text;
        const char *error;
    };
    // Some offsets need tracing. In {"a":1,"a":2} the repeated key is reported at 12, just after
    // its value, so a bad value there is reported first, as in the row that gives 11. "01" fails
    // at 2, after the run of digits, while "tru" fails at 0, where the word starts. A value inside
    // 65 open containers is refused whatever its type: the 66th bracket, the scalar 1 and the
    // brace each stand at byte 65.
    const Case cases[] = {
        {"", "unexpected end of text at byte 0"},
        {"   ", "unexpected end of text at byte 3"},
        {"12 x", "unexpected text after the value at byte 3"},
        {"12x", "unexpected text after the value at byte 2"},
        {"truex", "unexpected text after the value at byte 4"},
        {"01", "leading zero at byte 2"},
        {"-012", "leading zero at byte 4"},
        {"-", "invalid value at byte 1"},
        {"-a", "invalid value at byte 1"},
        {"+1", "invalid value at byte 0"},
        {".5", "invalid value at byte 0"},
        {"tru", "invalid value at byte 0"},
        {"nul", "invalid value at byte 0"},
        {"1.", "invalid fraction at byte 2"},
        {"1.e5", "invalid fraction at byte 2"},
        {"1e", "invalid exponent at byte 2"},
        {"1e+", "invalid exponent at byte 3"},
        {"1E-x", "invalid exponent at byte 3"},
        {"[1,]", "invalid value at byte 3"},
        {"[1 2]", "expected ',' or ']' at byte 3"},
        {"[1", "expected ',' or ']' at byte 2"},
        {"[", "unexpected end of text at byte 1"},
        {"[-]", "invalid value at byte 2"},
        {"{", "expected an object key at byte 1"},
        {"{1:2}", "expected an object key at byte 1"},
        {R"({"a":1,})", "expected an object key at byte 7"},
        {R"({"a" 1})", "expected ':' at byte 5"},
        {R"({"a")", "expected ':' at byte 4"},
        {R"({"a":1 "b":2})", "expected ',' or '}' at byte 7"},
        {R"({"a":1)", "expected ',' or '}' at byte 6"},
        {R"({"a":1,"a":2})", "duplicate object key at byte 12"},
        {R"({"a":1,"b":{"a":2,"a" : [3] }})", "duplicate object key at byte 27"},
        {R"({"a":1,"a":})", "invalid value at byte 11"},
        {R"("abc)", "unterminated string at byte 4"},
        {R"("\)", "unterminated string at byte 2"},
        {R"("\x")", "invalid escape at byte 3"},
        {R"("\U0041")", "invalid escape at byte 3"},
        {"\"a\tb\"", "control character in string at byte 3"},
        {std::string("\"a\0b\"", 5), "control character in string at byte 3"},
        {R"("\u12")", "invalid \\u escape at byte 3"},
        {R"("\u12g4")", "invalid \\u escape at byte 6"},
        {R"("\ud83d")", "invalid surrogate pair at byte 7"},
        {R"("\ud83dx")", "invalid surrogate pair at byte 7"},
        {R"("\ud83d\u0041")", "invalid surrogate pair at byte 13"},
        {R"("\ud83d\ud83d")", "invalid surrogate pair at byte 13"},
        {R"("\ude00")", "unpaired surrogate at byte 7"},
        {std::string(66, '[') + std::string(66, ']'), "nesting too deep at byte 65"},
        {std::string(65, '[') + "1" + std::string(65, ']'), "nesting too deep at byte 65"},
        {"[" + std::string(64, '[') + "{\"k\": 1}" + std::string(65, ']'), "nesting too deep at byte 65"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error, parse_error(c.text)) << c.text;
    }
    // Giving no error string is allowed.
    EXPECT_FALSE(Json::parse("[").has_value());
}

TEST(JsonReader, ReadsValuesOfEachType) {
    const Json twelve = parsed(" 12 ");
    EXPECT_EQ(Json::Type::Integer, twelve.type());
    EXPECT_EQ(12, twelve.as_int(0));

    struct Number {
        const char *text;
        Json::Type type;
        double value;
    };
    // A number with no fraction or exponent is an Integer as long as it fits 64 bits, so 100 and
    // 1e2 differ in type though equal in value. 9223372036854775808 is 2^63, one past the largest
    // integer, and becomes a Real. Magnitudes outside a double's range are accepted as zero or an
    // infinity.
    const Number numbers[] = {
        {"-0", Json::Type::Integer, 0},
        {"100", Json::Type::Integer, 100},
        {"1e2", Json::Type::Real, 100},
        {"1.0", Json::Type::Real, 1},
        {"-1.5E+3", Json::Type::Real, -1500},
        {"0.1", Json::Type::Real, 0.1},
        {"9223372036854775808", Json::Type::Real, 9223372036854775808.0},
        {"-9223372036854775809", Json::Type::Real, -9223372036854775808.0},
        {"1e-400", Json::Type::Real, 0},
        {"1e999", Json::Type::Real, std::numeric_limits<double>::infinity()},
        {"-1e999", Json::Type::Real, -std::numeric_limits<double>::infinity()},
    };
    for (const Number &n : numbers) {
        const Json value = parsed(n.text);
        EXPECT_EQ(n.type, value.type()) << n.text;
        // The fallback of -42 matches no row, so a value that is not numeric cannot pass by
        // accident. Integer rows are converted to double here.
        EXPECT_EQ(n.value, value.as_real(-42)) << n.text;
    }
    // The two limits are read as integers because a double cannot hold 2^63 - 1; as_real would
    // round it up to 2^63.
    EXPECT_EQ(std::numeric_limits<int64_t>::max(), parsed("9223372036854775807").as_int(0));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), parsed("-9223372036854775808").as_int(0));

    EXPECT_EQ(Json::Type::Null, parsed("null").type());
    // Each fallback is the opposite of the expected answer, so the check fails if the fallback is
    // what comes back.
    EXPECT_TRUE(parsed("true").as_bool(false));
    EXPECT_FALSE(parsed("false").as_bool(true));

    struct Text {
        const char *text;
        std::string bytes;
    };
    // Escapes come out as UTF-8. The pair d83d de00 joins as 0x10000 + (0x3d << 10) + 0x200 =
    // 0x1f600, four bytes long. The "A" is a separate literal because a hex escape would otherwise
    // take it in as another digit. Raw bytes such as 0x7F and 0xFF pass through unchanged.
    const Text texts[] = {
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\u00e9\u20AC\u0041")", "\xC3\xA9\xE2\x82\xAC" "A"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {"\"\xC3\xA9\x7F\xFF\"", "\xC3\xA9\x7F\xFF"},
    };
    for (const Text &t : texts) {
        EXPECT_EQ(t.bytes, parsed(t.text).as_string()) << t.text;
    }

    const Json object = parsed(" { \"b\" : [1, {\"c\":null}] , \"a\":\"x\" } ");
    ASSERT_EQ(Json::Type::Object, object.type());
    ASSERT_EQ(2u, object.as_object().size());
    EXPECT_EQ("x", object.find("a")->as_string());
    EXPECT_EQ(2u, object.find("b")->as_array().size());
    EXPECT_EQ(Json::Type::Null, object.find("b")->as_array()[1].find("c")->type());

    // The deepest accepted nesting: 65 arrays with nothing in the innermost one. Putting even a
    // scalar there would be one level too many.
    const std::string deepest = std::string(65, '[') + std::string(65, ']');
    EXPECT_EQ("(accepted)", parse_error(deepest));
}

TEST(JsonReader, BadInputFailsWithoutCrashing) {
    // Every cut of a document fails (the whole of it is one object), at a byte inside the cut.
    const std::string document =
        R"({"name": "caf\u00e9 \ud83d\ude00", "list": [1, -2.5e+3, true, false, null, {"x": []}], "n": 0.25})";
    ASSERT_EQ("(accepted)", parse_error(document));
    // The length stops short of the full document, since the whole text is accepted.
    for (size_t length = 0; length < document.size(); ++length) {
        const std::string error = parse_error(document.substr(0, length));
        const size_t at = error.rfind(" at byte ");
        ASSERT_NE(std::string::npos, at) << length << ": " << error;
        // The 9 skips the length of " at byte ", leaving the digits. The position may equal the
        // length of the cut, because running out of text is reported at its end.
        EXPECT_LE(std::stoul(error.substr(at + 9)), length) << error;
    }

    // The depth limit has to stop the reader at the 66th bracket, long before the nesting could
    // exhaust the stack.
    const std::string opening_arrays(100000, '[');
    EXPECT_EQ("nesting too deep at byte 65", parse_error(opening_arrays));
    std::string opening_objects;
    for (int i = 0; i < 100000; ++i) opening_objects += "{\"k\":";
    // Each opening {"k": takes 5 bytes, so the 66th brace stands at 65 * 5 = 325.
    EXPECT_EQ("nesting too deep at byte 325", parse_error(opening_objects));

    // 104857600 bytes. One buffer of this size is refilled for the large inputs that follow,
    // rather than allocating one for each.
    constexpr size_t kHundredMegabytes = 100u << 20;
    std::string garbage(kHundredMegabytes, 'a');
    garbage[0] = '"';
    // The string opens at byte 0 and never closes, so the reader goes through the whole buffer and
    // reports its end.
    EXPECT_EQ("unterminated string at byte " + std::to_string(kHundredMegabytes), parse_error(garbage));
    std::fill(garbage.begin(), garbage.end(), '7');
    EXPECT_EQ(Json::Type::Real, parsed(garbage).type());  // far past a double's range: an infinity
    const kesh::test::Bytes random = kesh::test::random_bytes(kHundredMegabytes, 7);
    garbage.assign(random.begin(), random.end());
    // The first byte picks the route into the reader: array, object, string, number or literal.
    // What follows is noise, so only the refusal is checked and not the message.
    for (const char first : {'[', '{', '"', '-', '1', 't'}) {
        garbage[0] = first;
        EXPECT_EQ(std::string::npos, parse_error(garbage).find("(accepted)")) << first;
    }
}

TEST(JsonWriter, WritesEachForm) {
    struct Case {
        Json value;
        const char *compact;
    };
    const Case cases[] = {
        {Json(), "null"},
        {Json(true), "true"},
        {Json(false), "false"},
        {Json(-5), "-5"},
        {Json(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {Json(1.0), "1"},
        {Json(2.0), "2"},
        {Json(0.1), "0.10000000000000001"},
        {Json(1e21), "1e+21"},
        {Json(-0.0), "-0.0"},
        {Json(1.5e-7), "1.4999999999999999e-07"},
        {Json("\t\n\r\"\\/\b\x1b\x1f \x7f\xC3\xA9\xFF"), "\"\\t\\n\\r\\\"\\\\/\\u0008\\u001b\\u001f \x7f\xC3\xA9\xFF\""},
        {Json(std::string(1, '\0')), "\"\\u0000\""},
        {Json(Json::Array{}), "[]"},
        {Json(Json::Object{}), "{}"},
        {Json(Json::Array{Json(1), Json("a"), Json(Json::Array{}), Json()}), "[1,\"a\",[],null]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.compact, c.value.dump(false)) << c.compact;
    }
    EXPECT_EQ(Json::Type::Integer, parsed(Json(2.0).dump()).type());
    // The pretty form ends with a newline even for a scalar, and an empty container stays on one
    // line. The compact form has neither line breaks nor a final newline.
    EXPECT_EQ("[]\n", Json(Json::Array{}).dump(true));
    EXPECT_EQ("{}\n", Json(Json::Object{}).dump(true));
    EXPECT_EQ("3\n", Json(3).dump(true));

    // Starts as null; the first use of a key turns it into an object. The keys go in as b, a, aa,
    // yet both written forms list them sorted.
    Json object;
    object["b"] = Json(Json::Array{Json(1), Json(Json::Object{})});
    object["a"] = Json("x");
    // Indexing twice creates the inner object on the way, since the missing "aa" begins as null.
    object["aa"]["z"] = Json(Json::Array{Json(true), Json(Json::Array{Json(2)})});
    EXPECT_EQ(R"({"a":"x","aa":{"z":[true,[2]]},"b":[1,{}]})", object.dump(false));
    EXPECT_EQ("{\n"
              "  \"a\": \"x\",\n"
              "  \"aa\": {\n"
              "    \"z\": [\n"
              "      true,\n"
              "      [\n"
              "        2\n"
              "      ]\n"
              "    ]\n"
              "  },\n"
              "  \"b\": [\n"
              "    1,\n"
              "    {}\n"
              "  ]\n"
              "}\n",
              object.dump(true));
}

// Any finite double reads back as the same bits, the sign of a zero included; integral ones may come back as
// integers of the same value.
TEST(JsonWriter, FiniteDoublesReadBackBitForBit) {
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(42);
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 5e-324, -5e-324, std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(), 1e17, -1e16, 0.1};
    while (values.size() < 20000) {
        // Random bit patterns cover the whole range of exponents, tiny subnormals included, which
        // drawing from a numeric interval would hardly reach. Patterns that are infinities or NaNs
        // are dropped, and the loop goes on until the count is met.
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    for (const double value : values) {
        for (const bool pretty : {false, true}) {
            const Json back = parsed(Json(value).dump(pretty));
            // With NaN as the fallback, a value that came back non-numeric cannot match the bits
            // of a finite one.
            const double read = back.as_real(std::nan(""));
            uint64_t wrote_bits, read_bits;
            // Bits are compared because 0.0 == -0.0 holds for doubles and would hide a lost sign.
            std::memcpy(&wrote_bits, &value, sizeof value);
            std::memcpy(&read_bits, &read, sizeof read);
            ASSERT_EQ(wrote_bits, read_bits) << Json(value).dump();
        }
    }
    // The fraction is what keeps the sign: "-0.0" is a Real, while "-0" becomes the integer 0,
    // which has no negative form.
    EXPECT_EQ(Json::Type::Real, parsed("-0.0").type());
    EXPECT_TRUE(std::signbit(parsed("-0.0").as_real(1)));
    EXPECT_EQ(Json::Type::Integer, parsed("-0").type());
}

TEST(JsonWriter, KeysSortByUnsignedBytes) {
    Json object;
    // The last two keys in order tell the comparisons apart: with signed bytes, 0xC3 would be
    // negative and sort ahead of the letters. The empty key is valid and comes first.
    for (const char *key : {"b", "\xC3\xA9", "a", "", "aa", "B", "\x7F"}) object[key] = Json(1);
    std::vector<std::string> keys;
    for (const auto &[key, value] : object.as_object()) keys.push_back(key);
    EXPECT_EQ((std::vector<std::string>{"", "B", "a", "aa", "b", "\x7F", "\xC3\xA9"}), keys);
}

// Nothing the writer gives back is text the reader refuses: a non-finite real, or nesting past the
// reader's depth, is refused with an empty text.
TEST(JsonWriter, RefusesWhatCouldNotBeReadBack) {
    const double infinity = std::numeric_limits<double>::infinity();
    // One non-finite number deep inside makes the whole text empty, not just its own element. The
    // parsed value shows that the reader can accept a document the writer then refuses: 1e999 is
    // read as an infinity. The 66 nested arrays are one past the limit.
    for (const Json &value :
         {Json(infinity), Json(-infinity), Json(std::nan("")), Json(Json::Array{Json(1), Json(infinity)}),
          parsed(R"({"a": {"b": [1e999]}})"), nested_arrays(66)}) {
        EXPECT_EQ("", value.dump(false));
        EXPECT_EQ("", value.dump(true));
    }
    // The loop wraps the scalar in 65 arrays, which puts it on level 66, so it is refused. The 65
    // arrays of the next check pass because their innermost one is empty.
    Json deepest_scalar = Json(1);
    for (int i = 0; i < 65; ++i) deepest_scalar = Json::Array{std::move(deepest_scalar)};
    EXPECT_EQ("", deepest_scalar.dump());
    expect_round_trip(nested_arrays(65), "65 nested arrays");
}

TEST(JsonValue, AccessorsFallBackAndShareEmptyValues) {
    const Json integer(7);
    const Json real(2.5);
    const Json text("abc");
    EXPECT_EQ(7, integer.as_int(-1));
    EXPECT_EQ(-1, real.as_int(-1));  // a real is not converted
    EXPECT_EQ(7.0, integer.as_real(-1));
    EXPECT_EQ(2.5, real.as_real(-1));
    EXPECT_EQ(-1.0, text.as_real(-1));
    EXPECT_TRUE(text.as_bool(true));
    EXPECT_EQ(nullptr, integer.find("a"));
    EXPECT_EQ(nullptr, parsed(R"({"b":1})").find("a"));

    EXPECT_TRUE(integer.as_string().empty());
    EXPECT_TRUE(text.as_array().empty());
    EXPECT_TRUE(text.as_object().empty());
    // The addresses are compared, not just the contents: accessors of the wrong type return a
    // reference to one shared empty value of each kind, whichever Json was asked.
    EXPECT_EQ(&integer.as_string(), &real.as_string());
    EXPECT_EQ(&integer.as_array(), &text.as_array());
    EXPECT_EQ(&integer.as_object(), &text.as_object());

    // Writing through a key to a value that is not an object discards the old value, here 12. The
    // new entry stays as null even when nothing is assigned to it.
    Json becomes_object(12);
    EXPECT_EQ(Json::Type::Null, becomes_object["k"].type());
    EXPECT_EQ(Json::Type::Object, becomes_object.type());
    EXPECT_EQ(R"({"k":null})", becomes_object.dump());

    // Appending works the same way: the string is dropped and an array begins in its place.
    Json becomes_array("text");
    becomes_array.push_back(Json(1));
    becomes_array.push_back(Json("two"));
    EXPECT_EQ(R"([1,"two"])", becomes_array.dump());
}

TEST(JsonValue, CopiesAreDeepAndAssignmentFromAChildIsSafe) {
    Json original = parsed(R"({"list": [1, {"x": "y"}], "n": 3})");
    Json copy = original;
    // Appends inside a nested list, so a copy that shared its children with the original would
    // show the 4 in both.
    copy["list"].push_back(Json(4));
    copy["n"] = Json("changed");
    EXPECT_EQ(R"({"list":[1,{"x":"y"}],"n":3})", original.dump());
    EXPECT_EQ(R"({"list":[1,{"x":"y"},4],"n":"changed"})", copy.dump());

    Json moved = std::move(copy);
    EXPECT_EQ(R"({"list":[1,{"x":"y"},4],"n":"changed"})", moved.dump());

    // The source lives inside the value it replaces.
    Json parent = original;
    // The list is owned by the value being overwritten. Were the old contents released before the
    // source had been taken over, the assignment would read freed memory.
    parent = parent["list"];
    EXPECT_EQ(R"([1,{"x":"y"}])", parent.dump());
    Json holder = original;
    // The moving form has the same hazard, since the source is destroyed along with the old
    // contents of its owner.
    holder = std::move(holder["list"]);
    EXPECT_EQ(R"([1,{"x":"y"}])", holder.dump());
}

// The public conformance suite: y_ files are accepted and n_ files refused, except where this
// reader's rules decide otherwise; the i_ files, which the suite leaves open, go as the rules say.
// Accepted documents read back from both written forms.
TEST(JsonReader, ConformanceSuite) {
    const std::filesystem::path folder = kesh::test::oracle_dir() / "json" / "test_parsing";
    // Stops here when the folder is absent, because the directory iterator below would throw
    // instead of giving a clear failure.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;

    // Object keys are unique: a repeated key is an error.
    const std::set<std::string> refused_y = {
        "y_object_duplicated_key.json",
        "y_object_duplicated_key_and_value.json",
    };
    // String bytes other than escapes pass through without a UTF-8 check. (The n_ files with bad
    // UTF-8 are refused all the same: their bad bytes stand outside strings, or after a backslash.)
    const std::set<std::string> accepted_i_bytes = {
        "i_string_UTF-8_invalid_sequence.json",
        "i_string_UTF8_surrogate_U+D800.json",
        "i_string_invalid_utf-8.json",
        "i_string_iso_latin_1.json",
        "i_string_lone_utf8_continuation_byte.json",
        "i_string_not_in_unicode_range.json",
        "i_string_overlong_sequence_2_bytes.json",
        "i_string_overlong_sequence_6_bytes.json",
        "i_string_overlong_sequence_6_bytes_null.json",
        "i_string_truncated-utf-8.json",
    };
    // Integers past 64 bits read as the nearest double; reals past a double's range as an
    // infinity or zero.
    const std::set<std::string> accepted_i_numbers = {
        "i_number_double_huge_neg_exp.json",
        "i_number_huge_exp.json",
        "i_number_neg_int_huge_exp.json",
        "i_number_pos_double_huge_exp.json",
        "i_number_real_neg_overflow.json",
        "i_number_real_pos_overflow.json",
        "i_number_real_underflow.json",
        "i_number_too_big_neg_int.json",
        "i_number_too_big_pos_int.json",
        "i_number_very_big_negative_int.json",
    };
    // Every other i_ file is refused: nesting past 65 levels (i_structure_500_nested_arrays),
    // surrogate escapes that do not pair, and byte-order marks or UTF-16, which are not whitespace.

    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const kesh::test::Bytes bytes = kesh::test::read_file(entry.path());
        // The view carries its own length, so zero bytes in a file are part of the text. It points
        // into bytes, which must outlive the parse.
        const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        std::string error;
        const auto value = Json::parse(text, &error);
        ++files;
        // Refusal is the default, which covers the n_ files and any i_ file in neither list.
        bool accepted = false;
        if (name.starts_with("y_")) accepted = !refused_y.contains(name);
        if (name.starts_with("i_")) accepted = accepted_i_bytes.contains(name) || accepted_i_numbers.contains(name);
        EXPECT_EQ(accepted, value.has_value()) << name << ": " << error;
        if (!value) continue;
        // An infinity has no written form, so such documents cannot make the round trip. Numbers
        // that shrink to zero can be written, and go on to the check below.
        if (value->dump().empty()) {
            // Only a huge exponent reads as something the writer refuses.
            EXPECT_TRUE(accepted_i_numbers.contains(name)) << name;
            continue;
        }
        expect_round_trip(*value, name);
    }
    // Guards against a folder that is empty or incomplete, where the loop would pass with few or
    // no checks.
    EXPECT_EQ(318, files);
    // The loop only shows that these two are refused; here the reason is checked too, so that the
    // depth limit, and not an unclosed bracket, is what stops them.
    EXPECT_EQ("nesting too deep at byte 65", parse_error(kesh::test::read_text(folder / "i_structure_500_nested_arrays.json")));
    EXPECT_EQ("nesting too deep at byte 65",
              parse_error(kesh::test::read_text(folder / "n_structure_100000_opening_arrays.json")));
}
