// The home folder masked in text that comes in pieces, and the UTF-8 check that tells text from binary
// data, held against Python's strict decoder; both give the same whatever the pieces.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "launcher/app/services/home_mask.h"
#include "launcher/core/common/sha256.h"
#include "tests/launcher_app/zip_tools.h"

namespace {

using kesh::launcher::HomeMask;
using kesh::launcher::Utf8Check;

// Every way of cutting `text` in two, and byte by byte.
std::vector<std::vector<std::string>> splits(const std::string &text) {
    // A text of n bytes gives n + 1 cuts in two, then one list of single bytes. "abc" gives
    // ""+"abc", "a"+"bc", "ab"+"c", "abc"+"" and "a","b","c". The cuts at both ends feed an empty
    // piece, and an empty text ends with a list of no pieces at all.
    std::vector<std::vector<std::string>> out;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        out.push_back({text.substr(0, at), text.substr(at)});
    }
    std::vector<std::string> bytes;
    for (const char c : text) {
        bytes.emplace_back(1, c);
    }
    out.push_back(bytes);
    return out;
}

// Each case is judged twice: Python's answer must agree with the table, then Utf8Check must agree
// with the table for every split of the same bytes.
TEST(HomeMask, Utf8IsWhatPythonDecodesInAnyPieces) {
    const struct {
        const char *name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"ASCII past the eight-byte steps", "game: started in field 12\n", true},
        {"nothing", "", true},
        {"two, three and four bytes", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80", true},
        {"the last code point", "\xf4\x8f\xbf\xbf", true},
        {"just below the surrogates", "\xed\x9f\xbf", true},
        {"a stray continuation byte", "ab\x80" "cd", false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an overlong three-byte form", "\xe0\x80\xaf", false},
        {"an overlong four-byte form", "\xf0\x80\x80\xaf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a byte no character starts with", "x\xf5\x80\x80\x80", false},
        {"a character cut at the end", "abcdefgh\xe2\x82", false},
        {"a lead byte before ASCII", "\xe2(\x82\xac", false},
        {"binary after text", std::string("BISLPS-00000SAVE\0 /home/robin \xff\xfe", 32), false},
    };
    // Prints one line per argument, 1 or 0, in the order given, so line i belongs to case i.
    std::string script = "import sys\nfor h in sys.argv[1:]:\n    b = bytes.fromhex(h)\n    try:\n        b.decode('utf-8')\n"
                         "        print(1)\n    except UnicodeDecodeError:\n        print(0)\n";
    std::vector<std::string> args = {"-c", script};
    for (const auto &c : cases) {
        // The bytes travel as hex because a program argument cannot hold a NUL, and one case has
        // one in its middle.
        args.push_back(kesh::launcher::hex_text(c.bytes.data(), c.bytes.size()));
    }
    const std::vector<std::string> python = kesh::test::output_lines(kesh::test::tool_output("/usr/bin/python3", args));
    // Has to stop the test on a mismatch, since python[i] is indexed by case below.
    ASSERT_EQ(std::size(cases), python.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valid ? "1" : "0", python[i]) << "the case's own expectation";
        for (const std::vector<std::string> &pieces : splits(c.bytes)) {
            Utf8Check check;
            for (const std::string &piece : pieces) {
                check.feed(piece);
            }
            // Asked only after the last piece: a character cut at the end of a piece may be
            // completed by the next one, but not at the end of the text.
            EXPECT_EQ(c.valid, check.valid()) << pieces.size() << " pieces";
        }
    }
}

// Where two forms match at one place, their order in the list decides, not their length:
// "/home/robin/x" becomes "~/x" with "/home/robin" listed first, and "~in/x" with "/home/rob"
// first.
TEST(HomeMask, EveryOccurrenceBecomesATildeWhereverThePiecesEnd) {
    const struct {
        const char *name;
        std::vector<std::string> forms;
        std::string text;
        std::string masked;
    } cases[] = {
        {"one in a line", {"/home/robin"}, "saved to /home/robin/games/x\n", "saved to ~/games/x\n"},
        {"at both ends", {"/home/robin"}, "/home/robin and /home/robin", "~ and ~"},
        {"back to back", {"/home/robin"}, "/home/robin/home/robin/", "~~/"},
        {"a near miss before one", {"/home/robin"}, "/home/rob/home/robin", "/home/rob~"},
        {"a prefix at the end", {"/home/robin"}, "at /home/rob", "at /home/rob"},
        {"either form", {"C:/Users/r", "C:\\Users\\r"}, "C:/Users/r C:\\Users\\r\\x", "~ ~\\x"},
        {"the first form wins", {"/home/robin", "/home/rob"}, "/home/robin/x /home/rob", "~/x ~"},
        {"the first form wins, shorter", {"/home/rob", "/home/robin"}, "/home/robin/x", "~in/x"},
        {"no forms", {}, "/home/robin", "/home/robin"},
        {"an empty form is none", {""}, "abc", "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::vector<std::string> &pieces : splits(c.text)) {
            HomeMask mask(c.forms);
            std::string out;
            for (const std::string &piece : pieces) {
                mask.feed(piece, out);
            }
            // The result is compared only after end(): a text stopping at "/home/rob" could still
            // have become "/home/robin" with another piece.
            mask.end(out);
            // front() needs at least one piece, so a case added here must not have an empty text.
            EXPECT_EQ(c.masked, out) << pieces.size() << " pieces, the first " << pieces.front().size() << " bytes";
        }
    }
}

}  // namespace
