// The card directory: sorting and ranking from the case table, the scan over a card root, free space,
// placeholder clean-up and the commit of the selected row.
#include "tests/card_common/card_common_fixture.h"

#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scripts/known_saves.h"
#include "tests/support/card_screen_tables.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace card_common_test {
namespace {

using kesh::test::kCardSavePrefix;

// Splits at any run of blanks, so no word is ever empty; name_of() relies on that when it looks at
// a token's first character.
std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// Turns a token of the case table into a file name. "-" is an empty name, "N" the bare new-save
// prefix and "O:ABC" the literal ABC. "P" and any other first letter are dropped and replaced by a
// prefix, so "S07" becomes kCardSavePrefix followed by "07". The whole-token matches have to come
// before the first-letter rule.
std::string name_of(const std::string &token) {
    if (token == "-") {
        return "";
    }
    if (token == "N") {
        return std::string(kesh::test::kCardNewSavePrefix);
    }
    if (token.rfind("O:", 0) == 0) {
        return token.substr(2);
    }
    if (token[0] == 'P') {
        return std::string(kesh::test::kCardPocketStationPrefix) + token.substr(1);
    }
    return std::string(kCardSavePrefix) + token.substr(1);
}

// One line of the table, its fields in column order. The order column uses the same tokens as the
// rows, and a rank of "-" means -1. new_suffix stays text because it is parsed only when the order
// holds an "N", so other lines need no number there.
struct RankingCase {
    std::string rows, order, ranks;
    int newest, limit;
    std::string new_suffix;
};

std::vector<RankingCase> ranking_cases() {
    std::ifstream in(KESH_CARD_RANKING_CASES);
    std::vector<RankingCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        RankingCase c;
        std::string newest, limit;
        std::getline(fields, c.rows, '\t');
        std::getline(fields, c.order, '\t');
        std::getline(fields, c.ranks, '\t');
        std::getline(fields, newest, '\t');
        std::getline(fields, limit, '\t');
        std::getline(fields, c.new_suffix, '\t');
        // std::stoi throws on an empty field, so a line with too few columns stops the test
        // instead of passing as zeros.
        c.newest = std::stoi(newest);
        c.limit = std::stoi(limit);
        cases.push_back(c);
    }
    return cases;
}

// A name may fill its whole array without a terminator, so the length is bounded by the array.
std::string row_text(const DIRENTRY &row) { return std::string(row.name, strnlen(row.name, sizeof row.name)); }

TEST_F(CardListTest, SortsAndRanksAsTheCaseTableSays) {
    const std::vector<RankingCase> cases = ranking_cases();
    // A table that cannot be opened yields no cases, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(cases.size(), 8u);
    for (const RankingCase &c : cases) {
        SCOPED_TRACE(c.rows);
        CardScreen &s = screen();
        const std::vector<std::string> rows = words(c.rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The row is zeroed first because the copy brings no terminator; otherwise the tail of
            // a longer name from the previous case would remain.
            s.entries[0][i] = DIRENTRY{};
            const std::string name = name_of(rows[i]);
            std::memcpy(s.entries[0][i].name, name.data(), name.size());
        }
        // entry_state doubles as the number of rows, which ranking needs. The call below sorts the
        // rows in place, fills ranks and value_limit, and returns the newest save's row.
        s.entry_state = static_cast<int32_t>(rows.size());
        const int32_t newest = card_rank_entries();
        const std::vector<std::string> order = words(c.order);
        const std::vector<std::string> ranks = words(c.ranks);
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(name_of(order[i]), row_text(s.entries[0][i])) << "row " << i;
            EXPECT_EQ(ranks[i] == "-" ? -1 : std::stoi(ranks[i]), s.ranks[i]) << "row " << i;
        }
        EXPECT_EQ(c.newest, newest);
        EXPECT_EQ(c.limit, s.value_limit);
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == "N") {
                EXPECT_EQ(std::stoi(c.new_suffix), s.suffix_values[i]);
            }
        }
    }
}

TEST_F(CardListTest, ScanListsTheSlotAndFlagsTheKnownNames) {
    // Code 9 is this game's own prefix, all 12 characters without a terminator; code 4 a shorter name.
    std::memset(g_field_known_save_codes, 0, sizeof g_field_known_save_codes);
    std::memcpy(g_field_known_save_codes[9], kCardSavePrefix.data(), kFieldKnownSaveCodeLength);
    std::memcpy(g_field_known_save_codes[4], "OTHERGAME", 10);
    // A code one letter longer than the file's name. It shares the first nine letters but must not
    // match, so bit 5 stays clear in the flags expected below.
    std::memcpy(g_field_known_save_codes[5], "OTHERGAMES", 11);
    int32_t &flags = kesh_saved_game_record().words[kFieldKnownSaveWord];
    // A bit that belongs to none of the three codes. It must outlast the scan, which shows that
    // the flags are added to the word and do not replace it.
    flags = 1 << 20;
    saves_.own(0, 3, 0);
    saves_.own(0, 7, 1);
    saves_.foreign(0, "OTHERGAME", 1);
    ASSERT_EQ(1, card_menu_begin_entry_scan(0));
    // Each call takes one step of the scan and returns 0 once it is finished, so the loop needs no
    // body.
    while (card_scan_next_entry(0) != 0) {
    }
    EXPECT_EQ(3, screen().entry_state);
    EXPECT_EQ(1, screen().has_free_space);
    EXPECT_EQ((1 << 20) | (1 << 9) | (1 << 4), flags);
    EXPECT_EQ(1, screen().selected_row);  // the newest save
    EXPECT_EQ(8, screen().value_limit);
}

// Free space means room for another save of 2 blocks on a card of 15: with 13 used the flag is 1,
// with 14 it is 0. A card with only another game's file ends as CARD_ENTRIES_NONE in list mode,
// but as one row in exchange mode.
TEST_F(CardListTest, ScanOutcomesByCardContents) {
    struct Case {
        const char *what;
        int32_t mode;
        std::vector<std::pair<std::string, int>> files;  // name and blocks; "own" names a save
        int32_t state;
        int32_t free;
    } cases[] = {
        {"other games only, list mode", 0, {{"OTHERGAME", 1}}, CARD_ENTRIES_NONE, 0},
        {"other games only, exchange mode", 1, {{"OTHERGAME", 1}}, 1, 1},
        {"full card of other games", 1, {{"OTHERGAME", 14}}, CARD_ENTRIES_FULL, 0},
        {"full card with a save", 0, {{"own", 2}, {"OTHERGAME", 12}}, 2, 0},
        {"13 blocks used", 0, {{"own", 2}, {"OTHERGAME", 11}}, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses slot 0, so files of the case before would add to its rows and blocks.
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        for (const auto &[name, blocks] : c.files) {
            // The block count beside "own" is there for the reader of the table; it is not passed
            // on.
            if (name == "own") {
                saves_.own(0, 1, 0);
            } else {
                cards_.save(0, name, blocks);
            }
        }
        start(c.mode);
        ASSERT_EQ(1, card_menu_begin_entry_scan(0));
        while (card_scan_next_entry(0) != 0) {
        }
        EXPECT_EQ(c.state, screen().entry_state);
        EXPECT_EQ(c.free, screen().has_free_space);
        // The block check is compared only where the state is a row count. It has to be the
        // opposite of the free-space flag: 1 when no further save fits.
        if (c.state <= static_cast<int32_t>(kCardDirectoryRows)) {
            EXPECT_EQ(c.free == 0 ? 1 : 0, card_entry_blocks_reach_limit());
        }
    }
}

TEST_F(CardListTest, CommitStartsTheHeaderReadOfAnOwnSaveOrSaysWhyNot) {
    const std::string own = saves_.own(0, 3, 0);
    cards_.save(0, "OTHERGAME", 1);
    cards_.save(0, std::string(kesh::test::kCardNewSavePrefix) + "X", 1);
    ASSERT_EQ(1, card_menu_begin_entry_scan(0));
    while (card_scan_next_entry(0) != 0) {
    }
    // The three files sort as the own save, the new-save name and the other game's file, so row 5
    // lies past the end. An extended value of -1 marks the rows for which no header read may
    // start.
    struct Case {
        int32_t row;
        int32_t status;
        int32_t extended;
    } cases[] = {{0, kCardSelectionNone, 1}, {2, kCardSelectionNone, 0}, {1, kCardSelectionNewSave, -1},
                 {5, kCardSelectionNoEntries, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared for every row, so a step found afterwards was set by this commit and not by an
        // earlier one.
        list_->step = nullptr;
        screen().selected_row = c.row;
        card_menu_commit_selected_entry();
        EXPECT_EQ(c.status, screen().selection_status);
        if (c.extended >= 0) {
            EXPECT_EQ(screen().programs.read_selected_header, list_->step);
            EXPECT_EQ(c.extended, screen().selected_entry_extended);
        } else {
            EXPECT_EQ(nullptr, list_->step);
        }
    }
    // The loop ended on a row without an entry, so row 0 is committed again before its path is
    // compared.
    screen().selected_row = 0;
    card_menu_commit_selected_entry();
    EXPECT_EQ("bu00:" + own, screen().selected_save_path);
}

TEST_F(CardListTest, PlaceholdersAreErasedAndNothingElse) {
    saves_.temporary(0);
    cards_.save(0, std::string(kesh::test::kCardPocketStationTemporaryName), 1);
    const std::string own = saves_.own(0, 3, 0);
    card_erase_placeholder_files();
    // Comparing the whole list catches both a placeholder that stayed and a save that was erased
    // with them.
    EXPECT_EQ(std::vector<std::string>{own}, files());
}

}  // namespace
}  // namespace card_common_test
