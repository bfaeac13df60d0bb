// The card directory: listing, parsing, sorting, ranking and committing rows.
#include "game/src/overlays/common/card_directory.h"

#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_names.h"
#include "game/src/overlays/field/scripts/known_saves.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "src/card/card.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// Keeps the shared CardScreen's rows in step with the host's card listing. A scan starts with
// card_menu_begin_entry_scan and goes on with one card_scan_next_entry call per file; the call
// that adds no row closes the list, ranks it and picks the selected row. Ranking, block counts and
// commits read the slot from the card library's globals, while the scan functions take it as an
// argument, so both must name the same slot. entry_state is the row count during a scan and may
// hold a special state afterwards.
constexpr char kListPattern[] = "bu00:*";
// Index of the slot digit in the pattern: adding slot 1 turns "bu00:*" into "bu10:*".
constexpr size_t kSlotCharacter = 2;
constexpr int32_t kCardRankReset = 40;

bool begins_with(const DIRENTRY &entry, std::string_view prefix) {
    // An empty prefix matches no row; without that test it would match every one. A name shorter
    // than the prefix gives a shorter piece and fails the comparison.
    return !prefix.empty() && card_entry_text(entry).substr(0, prefix.size()) == prefix;
}

constexpr auto row_name = card_entry_text;
constexpr auto is_save_row = card_entry_is_save;
constexpr auto is_pocketstation_row = card_entry_is_pocketstation;
constexpr auto is_new_save_row = card_entry_is_new_save;

// The current slot's rows, never more than a slot holds.
int32_t row_count() {
    // entry_state also carries special states, so a value outside 0 to kCardDirectoryRows counts
    // as no rows and the loops over rows stay inside the arrays.
    const int32_t state = card_screen().entry_state;
    return state >= 0 && state <= static_cast<int32_t>(kCardDirectoryRows) ? state : 0;
}

int32_t current_slot() { return *card_library().slot != 0 ? 1 : 0; }

void store_row(DIRENTRY &row, const KeshNativeCardEntry &entry) {
    // Cleared first, so the fields the host entry doesn't supply are zero and nothing of the
    // slot's previous row remains.
    row = DIRENTRY{};
    std::memcpy(row.name, entry.name, sizeof row.name);
    row.attr = entry.attr;
    row.size = entry.size;
    row.head = entry.head;
    std::memcpy(row.system, entry.system, sizeof row.system);
}

void flag_known(const DIRENTRY &row) {
    char name[21];
    field_flag_known_save(card_entry_name(row, name));
}

int64_t used_blocks() {
    const CardScreen &screen = card_screen();
    int64_t blocks = 0;
    for (int32_t i = 0; i < row_count(); ++i) {
        // Divided row by row: a file of 16384 bytes adds 2 blocks.
        blocks += screen.entries[current_slot()][i].size / kCardBlockBytes;
    }
    return blocks;
}

void select_row(int32_t row) {
    // Set before the scroll call, which takes no row of its own.
    card_screen().selected_row = row;
    card_menu_scroll_to_selection();
}

}  // namespace

// A name that fills the whole field has no terminator, so the length is bounded by the field. The
// view points into the entry and is valid only as long as that row stays in place.
std::string_view card_entry_text(const DIRENTRY &entry) { return {entry.name, strnlen(entry.name, sizeof entry.name)}; }

bool card_entry_is_save(const DIRENTRY &entry) { return begins_with(entry, save_filename_prefix()); }
bool card_entry_is_pocketstation(const DIRENTRY &entry) { return begins_with(entry, pocketstation_filename_prefix()); }
bool card_entry_is_new_save(const DIRENTRY &entry) { return begins_with(entry, new_save_entry_prefix()); }
bool card_entry_is_card_full(const DIRENTRY &entry) { return begins_with(entry, card_full_entry_name()); }

// The extra byte of the buffer leaves room for the terminator when the name uses its full width.
const char *card_entry_name(const DIRENTRY &entry, char (&name)[21]) {
    const std::string_view text = row_name(entry);
    std::memcpy(name, text.data(), text.size());
    name[text.size()] = 0;
    return name;
}

int32_t card_menu_begin_entry_scan(int32_t slot) {
    CardScreen &screen = card_screen();
    slot = slot != 0 ? 1 : 0;
    char pattern[sizeof kListPattern];
    std::memcpy(pattern, kListPattern, sizeof pattern);
    pattern[kSlotCharacter] = static_cast<char>(pattern[kSlotCharacter] + slot);
    screen.selected_row = 0;
    screen.scroll_frames = 0;
    screen.scroll_target_y = 0;
    screen.scroll_y = 0;
    // Emptied before the listing is asked, so a card with no files leaves a list of zero rows.
    screen.entry_state = 0;
    KeshNativeCardEntry entry{};
    if (kesh_native_card_first(pattern, &entry) == nullptr) {
        return 0;
    }
    store_row(screen.entries[slot][0], entry);
    flag_known(screen.entries[slot][0]);
    screen.entry_state = 1;
    return 1;
}

int32_t card_append_next_row(int32_t slot, int32_t limit) {
    CardScreen &screen = card_screen();
    slot = slot != 0 ? 1 : 0;
    KeshNativeCardEntry entry{};
    const int32_t rows = row_count();
    // The first test refuses to append once entry_state holds a special state, since row_count
    // then differs from it. The listing is advanced last, so no file is taken from it when there
    // is no row to hold it.
    if (rows == screen.entry_state && rows < limit && rows < static_cast<int32_t>(kCardDirectoryRows) &&
        kesh_native_card_next(&entry) != nullptr) {
        store_row(screen.entries[slot][rows], entry);
        flag_known(screen.entries[slot][rows]);
        ++screen.entry_state;
        return 1;
    }
    return 0;
}

int32_t card_scan_next_entry(int32_t slot) {
    CardScreen &screen = card_screen();
    slot = slot != 0 ? 1 : 0;
    if (card_append_next_row(slot, static_cast<int32_t>(kCardDirectoryRows)) != 0) {
        return 1;
    }
    field_reset_input_repeat();
    // In mode 0 a list without a save or PocketStation file is useless and becomes the "none"
    // state, with has_free_space left as it was. Other modes go on, even with no rows.
    if (screen.mode == 0 && (row_count() == 0 || card_has_known_entry_type() == 0)) {
        screen.entry_state = CARD_ENTRIES_NONE;
        return 0;
    }
    screen.has_free_space = 0;
    // The same threshold as card_entry_blocks_reach_limit: 13 used blocks still leave room for a
    // new save, 14 do not.
    if (used_blocks() >= kCardBlocksForNewSave + 1) {
        const int32_t newest = card_rank_entries();
        if (card_has_known_entry_type() != 0) {
            select_row(newest);
        } else {
            // Set only after the ranking, which needs entry_state as the row count.
            screen.entry_state = CARD_ENTRIES_FULL;
            screen.value_limit = 0;
        }
        return 0;
    }
    screen.has_free_space = 1;
    const int32_t newest = card_rank_entries();
    if (card_has_known_entry_type() != 0) {
        select_row(newest);
    } else {
        select_row(0);
        screen.value_limit = 0;
    }
    return 0;
}

int32_t parse_entry_fields() {
    CardScreen &screen = card_screen();
    const int32_t slot = current_slot();
    int32_t largest = 0;
    for (int32_t i = 0; i < row_count(); ++i) {
        const std::optional<SaveNameFields> fields = parse_save_name(row_name(screen.entries[slot][i]));
        if (!fields) {
            // -1 marks a row without a serial, which the ranking passes over; the suffix of 0
            // keeps such a row from raising the largest.
            screen.entry_fields[slot][i] = -1;
            screen.suffix_values[i] = 0;
            continue;
        }
        screen.entry_fields[slot][i] = static_cast<int32_t>(fields->serial);
        screen.suffix_values[i] = static_cast<int32_t>(fields->number);
        if (screen.suffix_values[i] > largest) {
            largest = screen.suffix_values[i];
        }
    }
    return largest;
}

// Needs suffix_values parsed for the rows in their present order. Rows of one group keep their
// order, so saves with suffixes 2, 0, 2 come out as 0, then the two 2s as they stood. Only the
// rows move, not the parsed serials and suffixes.
void card_sort_entries_by_type() {
    CardScreen &screen = card_screen();
    DIRENTRY *rows = screen.entries[current_slot()];
    const int32_t count = row_count();
    std::array<DIRENTRY, kCardDirectoryRows> sorted{};
    std::array<bool, kCardDirectoryRows> taken{};
    size_t filled = 0;
    // Each row goes to the first group that takes it: the new-save prefix may begin the save prefix too,
    // and a row copied twice would push the list past the slot's rows.
    const auto take = [&](auto chosen) {
        for (int32_t i = 0; i < count; ++i) {
            if (!taken[i] && chosen(i)) {
                taken[i] = true;
                kesh_native_save_copy(&rows[i], &sorted[filled++], sizeof(DIRENTRY));
            }
        }
    };
    for (int32_t suffix = 0; suffix < kCardSortedSuffixes; ++suffix) {
        take([&](int32_t i) { return is_save_row(rows[i]) && screen.suffix_values[i] == suffix; });
    }
    for (int32_t suffix = 0; suffix < kCardSortedSuffixes; ++suffix) {
        take([&](int32_t i) { return is_pocketstation_row(rows[i]) && screen.suffix_values[i] == suffix; });
    }
    take([&](int32_t i) { return is_new_save_row(rows[i]); });
    take([&](int32_t i) { return !is_save_row(rows[i]) && !is_pocketstation_row(rows[i]) && !is_new_save_row(rows[i]); });
    // Copied back only at the end, because the groups are chosen from the unsorted rows and their
    // matching suffixes.
    std::memcpy(rows, sorted.data(), sizeof(DIRENTRY) * static_cast<size_t>(count));
}

int32_t card_rank_entries() {
    CardScreen &screen = card_screen();
    const int32_t slot = current_slot();
    // Parsed twice: the sort needs the suffixes, then the moved rows no longer match the parsed
    // arrays, so the second pass lines them up again.
    parse_entry_fields();
    card_sort_entries_by_type();
    const int32_t largest_suffix = parse_entry_fields();
    for (size_t i = 0; i < kCardRankedRows; ++i) {
        screen.ranks[i] = -1;
    }
    const int32_t count = row_count();
    if (count == 0) {
        screen.rank_count = 1;
        screen.value_limit = 0;
        return 0;
    }
    const int32_t newest = card_rank_serials();
    for (int32_t i = 0; i < count; ++i) {
        if (is_new_save_row(screen.entries[slot][i])) {
            // The new-save row takes the next suffix: with 0, 1 and 3 present it gets 4. This must
            // follow the second parse, which would overwrite it.
            screen.suffix_values[i] = largest_suffix + 1;
            break;
        }
    }
    return newest;
}

// Inserts the serials one at a time, rank 1 being the smallest. Serials 5, 9, 7 first give ranks 1
// and 2; then 7 finds one larger serial before it, lifts 9 to rank 3 and takes 3 - 1 = 2. That
// leaves ranks 1, 3, 2, a rank count of 4 and a next serial of 10.
int32_t card_rank_serials() {
    CardScreen &screen = card_screen();
    const int32_t slot = current_slot();
    const int32_t count = row_count();
    int32_t largest = -1;
    int32_t newest = 0;
    int32_t next_rank = 1;
    const int32_t *serials = screen.entry_fields[slot];
    for (int32_t i = 0; i < count; ++i) {
        if (serials[i] == -1) {
            continue;
        }
        if (serials[i] >= largest) {
            // On an equal serial the first row stays the newest, though the later row gets the
            // higher rank.
            if (serials[i] > largest) {
                newest = i;
            }
            largest = serials[i];
            screen.ranks[i] = next_rank;
        } else {
            int32_t above = 0;
            for (int32_t j = 0; j < i; ++j) {
                if (serials[j] != -1 && serials[j] > serials[i]) {
                    ++above;
                    ++screen.ranks[j];
                }
            }
            screen.ranks[i] = next_rank - above;
        }
        ++next_rank;
    }
    screen.rank_count = next_rank;
    screen.value_limit = largest + 1;
    return largest == -1 ? 0 : newest;
}

void card_reset_entry_ranks() {
    CardScreen &screen = card_screen();
    screen.rank_count = kCardRankReset;
    for (size_t i = 0; i < kCardRankedRows; ++i) {
        screen.ranks[i] = -1;
    }
}

int32_t card_has_known_entry_type() {
    const DIRENTRY *rows = card_screen().entries[current_slot()];
    for (int32_t i = 0; i < row_count(); ++i) {
        if (is_save_row(rows[i]) || is_pocketstation_row(rows[i])) {
            return 1;
        }
    }
    return 0;
}

int32_t card_entry_blocks_reach_limit() { return row_count() != 0 && used_blocks() > kCardBlocksForNewSave ? 1 : 0; }

void card_erase_placeholder_files() {
    char path[kCardPathBytes];
    card_path(path, current_slot(), save_dummy_filename());
    // The result is ignored, so a failed erase here doesn't keep the second file from being tried.
    kesh_native_card_erase_libapi(path);
    card_path(path, current_slot(), pocketstation_dummy_filename());
    kesh_native_card_erase_libapi(path);
}

void card_menu_commit_selected_entry() {
    CardScreen &screen = card_screen();
    const int32_t rows = row_count();
    // Refused before the row is read, as the selection may lie outside the list or the list may be
    // in a special state.
    if (rows == 0 || screen.selected_row < 0 || screen.selected_row >= rows) {
        screen.selection_status = kCardSelectionNoEntries;
        return;
    }
    const DIRENTRY &row = screen.entries[current_slot()][screen.selected_row];
    // A new-save row has no header to read, so the path, the step program and io_busy stay
    // untouched.
    if (is_new_save_row(row)) {
        screen.selection_status = kCardSelectionNewSave;
        return;
    }
    card_path(screen.selected_save_path, current_slot(), row_name(row));
    screen.selection_status = kCardSelectionNone;
    *card_library().step = screen.programs.read_selected_header;
    screen.selected_entry_extended = is_save_row(row) ? 1 : 0;
    screen.io_busy = 1;
}
