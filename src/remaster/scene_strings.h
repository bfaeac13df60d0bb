#pragma once
// Remaster text in scenes and item names: the scene files' string tables rebuilt as they are read, and
// item names looked up by their disc text.
#include <cstddef>
#include <cstdint>
#include <vector>

// One rebuild of a scene's string table.
struct SceneText {
    const char *name;        // the scene's member in the translation archive
    uint64_t table;          // that member's object
    const uint8_t *strings;  // the disc table's start
    const uint8_t *limit;    // and its end
    uint32_t span;           // its bytes
    int count;               // its strings
    int remaster_count;      // how many leading strings may be translated
};

// The scene file's size after its string table was replaced (`size` when nothing was); `room` is the
// capacity of the buffer at `bytes`.
int32_t kesh_remaster_text_scene(const char *name, uint8_t *bytes, int32_t size, size_t room);
// Writes the rebuilt table into `output` (room bytes): its length, or -1; adds the strings translated to
// `replaced`.
int build_scene_strings(const SceneText &scene, uint8_t *output, size_t room, int *replaced);
// Writes a rebuilt table to the folder KESH_REMASTER_TEXT_DUMP names, if any; failures are silent.
void dump_scene_strings(const char *name, const uint8_t *table, size_t size);
// Whether KESH_REMASTER_TEXT_LOG asks for a line about each text that keeps the disc's (set, not empty, not
// "0").
bool remaster_text_logging();
// 1 for a choice label reading yes, 2 for no, 0 otherwise.
int yes_or_no(const char *text, size_t length);
// The key of an encoded item name (its bytes before the terminator) in the tables of translated names: its
// 64-bit FNV-1a hash.
uint64_t remaster_item_name_hash(const uint8_t *bytes, size_t length);
// The workshop data file's 100 names (36 types, then 64 materials) pointing into `file`, each null when it
// is absent or does not end inside the file; empty when the file holds no names record.
std::vector<const uint8_t *> remaster_workshop_names(const uint8_t *file, size_t size);
// The translated name of an encoded item name, or `name` itself.
const uint8_t *kesh_native_text_item_name(const uint8_t *name);
