#pragma once
// The remastered edition: finding its files, starting its music, and the user's switches of its parts.

// Looks for the remastered edition's files (KESH_REMASTER_ROOT, else its own search); safe twice.
void kesh_native_remaster_initialize();
// When the remaster was found, starts its music and sound-effect loaders.
void kesh_native_remaster_start_music();
// Whether it was found, and its data folder (empty when not found).
int kesh_native_remaster_found();
const char *kesh_native_remaster_root();

// The game is about to play an effect from this data block: the remaster's effect mixer queues its own
// sound for a block it knows. And one stop or release of the game's effects, which the mixer counts.
void kesh_remaster_effects_data(const void *effects);
void kesh_remaster_effects_stopped();

// Open and close the remaster's high-definition name-entry layout around the name-entry screen.
void kesh_remaster_gname_begin();
void kesh_remaster_gname_end();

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

// The remaster's text languages; 0 stands for the game's own text.
enum KeshRemasterTextLanguage {
    KESH_REMASTER_TEXT_ENGLISH = 1,
    KESH_REMASTER_TEXT_GERMAN = 2,
    KESH_REMASTER_TEXT_FRENCH = 3,
    KESH_REMASTER_TEXT_SPANISH = 4,
    KESH_REMASTER_TEXT_JAPANESE = 5,
    KESH_REMASTER_TEXT_KOREAN = 6,
    KESH_REMASTER_TEXT_CHINESE_SIMPLIFIED = 7,
    KESH_REMASTER_TEXT_CHINESE_TRADITIONAL = 8,
};

// The stored value of switch 0 to 17; 0 for other numbers.
int kesh_native_remaster_switch(int number);
// Stores switch 0 to 17; other numbers are ignored.
void kesh_native_remaster_set_switch(int number, int on);
// The chosen text language, 1 to 8.
int kesh_native_remaster_text_language();
// Stores a language of 1 to 8; other values are ignored.
void kesh_native_remaster_set_text_language(int language);
