#pragma once
// The card directory of a list screen: the rows of both slots filled from the host's listing, the game's
// save names parsed into serials and suffixes, the rows sorted (the game's saves by suffix, PocketStation
// files, the new-save row, everything else) and the saves ranked by serial, whether a new two-block save
// fits, the placeholder files an interrupted write leaves, and the start of the selected row's header read.
// Everything works on the CardScreen of the card library's globals and on its current slot.

#include <cstdint>
#include <string_view>

inline constexpr int64_t kCardBlockBytes = 8192;
// A card holds 15 blocks and a save takes 2: more than 13 used leaves no room for a new save.
inline constexpr int32_t kCardBlocksForNewSave = 13;
// Groups of suffixes the sort walks.
inline constexpr int32_t kCardSortedSuffixes = 8;

// Starts the slot's listing: 1 when it has a file (row 0 is filled), else 0.
int32_t card_menu_begin_entry_scan(int32_t slot);
// Adds the next file of the listing: 1 when a row was added; 0 when the listing is over and the rows are
// ranked (the partner and guest-hero screens' scan-next operation).
int32_t card_scan_next_entry(int32_t slot);
// Adds the listing's next file as the slot's next row while the slot holds fewer than `limit` rows: 1 when
// a row was added (and handed to the field's known-save flags).
int32_t card_append_next_row(int32_t slot, int32_t limit);

// Serials and suffixes of the current rows; the largest suffix among the game's saves (0 when none).
int32_t parse_entry_fields();
void card_sort_entries_by_type();
// Parses, sorts and ranks; the row of the newest save (0 when none).
int32_t card_rank_entries();
void card_reset_entry_ranks();
// Ranks the serials of the parsed rows (rows of no serial keep their rank), sets the rank count and the
// next serial: the row of the largest serial, 0 when none.
int32_t card_rank_serials();
// 1 when a row belongs to the game (a save or a PocketStation file).
int32_t card_has_known_entry_type();
// 1 when the rows use more than 13 blocks.
int32_t card_entry_blocks_reach_limit();
// Erases the slot's two placeholder files, whatever the answers.
void card_erase_placeholder_files();
// Points the step program at the header read of the selected row, or says why not (selection status).
void card_menu_commit_selected_entry();

// The row's name, without its padding, as a view and as a terminated copy.
std::string_view card_entry_text(const struct DIRENTRY &entry);
const char *card_entry_name(const struct DIRENTRY &entry, char (&name)[21]);
// The row's kind by its name's prefix.
bool card_entry_is_save(const struct DIRENTRY &entry);
bool card_entry_is_pocketstation(const struct DIRENTRY &entry);
bool card_entry_is_new_save(const struct DIRENTRY &entry);
bool card_entry_is_card_full(const struct DIRENTRY &entry);
