#pragma once
// The saved game as it lives in memory: the record that the resident program's 24,920-byte block
// `g_saved_game` begins with, and the pointer through which the card and menu screens reach it. Only the
// members that code outside the field reads so far are named; the bytes between them are carried as they are.

#include <cstddef>
#include <cstdint>

// Identity of one play-through.
union SaveIdentity {
    struct {
        uint16_t game_id;
        uint16_t save_id;
    } ids;
    uint32_t word;
};

// One of the party's three character slots; occupied when the first name byte is not 0.
struct FieldCharacterRecord {
    static constexpr uint32_t kTypeMask = 0x7F;  // of the info word: 0 or 1 the hero, 2 a guest, 3 a pet, 4 a golem
    static constexpr uint32_t kTypeGolem = 4;

    uint8_t name[24];
    union {
        uint32_t word;
        uint8_t bytes[8];
    } info;
    uint8_t rest[560];
};

// A unique item (equipment, instrument, golem part); present when the first name byte is not 0.
struct FieldItemRecord {
    uint8_t name[20];
    uint8_t rest[44];
};

struct SavedGameLayout {
    static constexpr size_t kCharacters = 3;
    static constexpr size_t kItems = 100;

    uint8_t head[212];
    SaveIdentity identity;
    uint8_t before_characters[1304];
    FieldCharacterRecord characters[kCharacters];  // 0 the hero, 1 a guest, 2 the companion
    FieldItemRecord items[kItems];                 // the inventory
    uint8_t before_golem[1015];
    int8_t joined_golem;                           // golem record 0..2 in the companion slot; 3 none
    uint8_t before_pet[1304];
    int32_t joined_pet;                            // pet record 0..4 in the companion slot; 5 none
    uint8_t tail[876];
};

static_assert(sizeof(FieldCharacterRecord) == 592 && sizeof(FieldItemRecord) == 64);
static_assert(offsetof(SavedGameLayout, identity) == 212 && offsetof(SavedGameLayout, characters) == 1520 &&
              offsetof(SavedGameLayout, items) == 3296 && offsetof(SavedGameLayout, joined_golem) == 10711 &&
              offsetof(SavedGameLayout, joined_pet) == 12016 && sizeof(SavedGameLayout) == 12896);

// The resident program's saved-game block (its bindings define it); the record is its first part.
inline constexpr size_t KESH_SAVED_GAME_BLOCK_BYTES = 24920;
extern unsigned char g_saved_game[KESH_SAVED_GAME_BLOCK_BYTES];

// The record the card and menu screens work on; the field points it into `g_saved_game`.
extern SavedGameLayout *g_saved_game_ctx;

// The record at the start of the resident block.
inline SavedGameLayout &kesh_saved_game_record() { return *reinterpret_cast<SavedGameLayout *>(g_saved_game); }
