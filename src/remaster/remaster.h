#pragma once
// The remastered edition: finding its files, starting its music, and the user's switches of its parts.
// Discovery and the setters run on the main thread; any thread may call the readers.

#include <cstddef>
#include <cstdint>

// Looks for the remastered edition's files (KESH_REMASTER_ROOT, else the default Steam libraries) and, on
// the first find, applies the environment's overrides and installs its hooks. 1 when found by this call or
// an earlier one, 0 otherwise; remaster text is switched off on every call.
int kesh_native_remaster_initialize();
// When the remaster was found, starts its music and sound-effect loaders.
void kesh_native_remaster_start_music();
// Whether it was found, and its data folder (empty when not found).
int kesh_native_remaster_found();
const char *kesh_native_remaster_root();
// Records the data folder (cut at 4,095 bytes) as found; null forgets it.
void kesh_remaster_set_found(const char *root);

// The game is about to play an effect from this data block: the remaster's effect mixer queues its own
// sound for a block it knows. And one stop or release of the game's effects, which the mixer counts.
void kesh_remaster_effects_data(const void *effects);
void kesh_remaster_effects_stopped();
// The disc layer delivered the file at `path` (relative to the disc folder) with these bytes: the effect
// mixer learns the bank in use and the effect files whose blocks have recordings.
void kesh_remaster_effects_file(const char *path, const uint8_t *bytes, size_t size);

// Open and close the remaster's high-definition name-entry layout around the name-entry screen; begin
// answers whether the layout is on (found, its switch, wide-screen and every picture of it there), and so
// does kesh_remaster_gname_layout until it closes.
int kesh_remaster_gname_begin();
void kesh_remaster_gname_end();
int kesh_remaster_gname_layout();

// The switches of the remastered edition's parts. A part is in use only while the edition was found and
// both the master switch and its own switch are on; the arranged recordings also need the music switch.
enum KeshRemasterSwitch {
    KESH_REMASTER_SWITCH_ALL = 0,
    KESH_REMASTER_SWITCH_BACKGROUNDS = 1,
    KESH_REMASTER_SWITCH_FACES = 2,
    KESH_REMASTER_SWITCH_ENCYCLOPEDIA = 3,
    KESH_REMASTER_SWITCH_TITLE = 4,
    KESH_REMASTER_SWITCH_NAME_ENTRY = 5,
    KESH_REMASTER_SWITCH_WORLD_SELECT = 6,
    KESH_REMASTER_SWITCH_WORLD_MAP = 7,
    KESH_REMASTER_SWITCH_MOVIES = 8,
    KESH_REMASTER_SWITCH_MUSIC = 9,
    KESH_REMASTER_SWITCH_ARRANGED = 10,  // on: the arranged soundtrack; off: the original one
    KESH_REMASTER_SWITCH_EFFECTS = 11,
    KESH_REMASTER_SWITCH_TEXT = 12,
    KESH_REMASTER_SWITCH_MENU = 13,
    KESH_REMASTER_SWITCH_SAVES = 14,
    KESH_REMASTER_SWITCH_HERO_SELECT = 15,
    KESH_REMASTER_SWITCH_DIALOG = 16,
    KESH_REMASTER_SWITCH_SHOP = 17,
    KESH_REMASTER_SWITCH_COUNT = 18,
};

// The remaster's text languages; 0 stands for the game's own text. Their file and font codes are in
// src/remaster/text_languages.h.
enum KeshRemasterTextLanguage {
    KESH_REMASTER_TEXT_PS1 = 0,
    KESH_REMASTER_TEXT_ENGLISH = 1,
    KESH_REMASTER_TEXT_GERMAN = 2,
    KESH_REMASTER_TEXT_FRENCH = 3,
    KESH_REMASTER_TEXT_SPANISH = 4,
    KESH_REMASTER_TEXT_JAPANESE = 5,
    KESH_REMASTER_TEXT_KOREAN = 6,
    KESH_REMASTER_TEXT_CHINESE_SIMPLIFIED = 7,
    KESH_REMASTER_TEXT_CHINESE_TRADITIONAL = 8,
    KESH_REMASTER_TEXT_COUNT = 9,
};

// Where the music comes from.
enum KeshRemasterMusic {
    KESH_REMASTER_MUSIC_PS1 = 0,       // the sound driver's own music
    KESH_REMASTER_MUSIC_ORIGINAL = 1,  // the remaster's recordings of the original soundtrack
    KESH_REMASTER_MUSIC_ARRANGED = 2,  // its arranged soundtrack
    KESH_REMASTER_MUSIC_COUNT = 3,
};

// The stored value of switch 0 to 17 whatever else is on; 0 for other numbers.
int kesh_native_remaster_switch(int number);
// Stores switch 0 to 17; other numbers are ignored.
void kesh_native_remaster_set_switch(int number, int on);
// 1 when found, the master switch and switch 1 to 17 are on (for the arranged music also the music switch).
int kesh_native_remaster_uses(int number);

void kesh_native_remaster_set_hd_backgrounds(int on);
int kesh_native_remaster_hd_backgrounds();
// Every HD screen switch at once (faces, encyclopedia, title, name entry, world select, world map, menu,
// saves, hero select, dialog, shop).
void kesh_native_remaster_set_hd_ui(int on);
void kesh_native_remaster_set_hd_movies(int on);
int kesh_native_remaster_hd_movies();
// 1 or 2 switches the remastered music on, the original or the arranged soundtrack; anything else off.
void kesh_native_remaster_set_music(int source);
KeshRemasterMusic kesh_native_remaster_music();
void kesh_native_remaster_set_effects(int on);
int kesh_native_remaster_effects();

// A language of 1 to 8 switches remaster text on in that language; anything else switches it off.
void kesh_native_remaster_set_text(int language);
// The text language while remaster text is switched on and found, else 0.
int kesh_native_remaster_text();
// The chosen text language, 1 to 8.
int kesh_native_remaster_text_language();
// Stores a language of 1 to 8; other values are ignored.
void kesh_native_remaster_set_text_language(int language);
void kesh_native_remaster_set_text_supported(int on);
int kesh_native_remaster_text_supported();
// What every text replacement asks: 0 unless text is supported, else kesh_native_remaster_text().
int kesh_native_remaster_text_in_use();
// Set by the translations while an archive of theirs is loaded; kesh_native_text_in_use answers it.
void kesh_remaster_set_text_active(int on);

// What this build can draw, whatever was found or switched on.
int kesh_native_remaster_hd_supported();
int kesh_native_remaster_hd_ui_supported();
int kesh_native_remaster_hd_movies_supported();
