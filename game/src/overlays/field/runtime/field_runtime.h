#pragma once
// The field runtime context that a scene's scripts and actors share: its 16 actor records, its two event
// records and the scene's main script; the runtime's work of a frame, the start of interactions, the party's
// hand-over to scripts, the talk windows' placement and the text macro slots.

#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

// A region of the scene that starts a main script or a battle when the leader stands in it.
struct FieldTriggerRegion {
    static constexpr uint16_t kMainScriptBit = 0x8000;  // of `command`; clear: a battle group

    uint16_t min_x;  // map units, bounds inclusive
    uint16_t min_z;
    uint16_t max_x;
    uint16_t max_z;
    uint16_t command;
    uint16_t unused_0a;
};

struct FieldTriggerTable {
    uint16_t resource_id;
    uint16_t count;
    FieldTriggerRegion regions[1];  // `count` of them
};
static_assert(sizeof(FieldTriggerRegion) == 12 && offsetof(FieldTriggerTable, regions) == 4);

// The scene change a script asked for.
struct FieldTransition {
    static constexpr uint32_t kSceneIdMask = 0x0000FFFF;
    static constexpr uint32_t kObjectIdMask = 0x00FF0000;
    static constexpr uint32_t kSpawnIdMask = 0x1F000000;
    static constexpr uint32_t kFadeStartedBit = 0x20000000;
    static constexpr uint32_t kRequestedBit = 0x40000000;
    static constexpr uint32_t kFinishedBit = 0x80000000;
    static constexpr uint32_t kWorldMap = 0xFFFF;
    static constexpr uint32_t kTitle = 0xFFFE;

    uint32_t word;

    uint32_t scene_id() const { return word_field(word, kSceneIdMask); }
    uint32_t object_id() const { return word_field(word, kObjectIdMask); }
    uint32_t spawn_id() const { return word_field(word, kSpawnIdMask); }
    bool fade_started() const { return word & kFadeStartedBit; }
    bool requested() const { return word & kRequestedBit; }
    bool finished() const { return word & kFinishedBit; }
    void set_scene_id(uint32_t v) { word = with_word_field(word, kSceneIdMask, v); }
    void set_fade_started(bool on) { word = with_word_flag(word, kFadeStartedBit, on); }
    void set_requested(bool on) { word = with_word_flag(word, kRequestedBit, on); }
    void set_finished(bool on) { word = with_word_flag(word, kFinishedBit, on); }
};

struct FieldExitFadeColor {
    static constexpr uint32_t kRedMask = 0x000003FF;
    static constexpr uint32_t kGreenMask = 0x000FFC00;
    static constexpr uint32_t kBlueMask = 0x3FF00000;
    static constexpr uint32_t kColorMask = kRedMask | kGreenMask | kBlueMask;

    uint32_t word;

    int32_t red() const { return static_cast<int32_t>(word_field(word, kRedMask)); }
    int32_t green() const { return static_cast<int32_t>(word_field(word, kGreenMask)); }
    int32_t blue() const { return static_cast<int32_t>(word_field(word, kBlueMask)); }
};

struct FieldTalkWindow {
    static constexpr uint32_t kSelectorMask = 0x000000FF;  // the default window layout
    static constexpr uint32_t kPlaneMask = 0x00000300;

    uint32_t word;

    uint32_t selector() const { return word_field(word, kSelectorMask); }
    uint32_t plane() const { return word_field(word, kPlaneMask); }
    void set_plane(uint32_t v) { word = with_word_field(word, kPlaneMask, v); }
};

struct FieldRuntimeContext {
    static constexpr uint32_t kActorCountMask = 0x0000FFFF;  // of `state`: records of `actors` in use
    static constexpr uint32_t kBattleActiveBit = 0x00010000;
    static constexpr uint32_t kPartyModeMask = 0x00060000;
    static constexpr uint32_t kTalkingBit = 0x00080000;
    static constexpr uint32_t kTriggerGroupMask = 0xFF000000;
    static constexpr int kActorRecords = 16;
    static constexpr int kPartyRecords = 3;
    // The words scripts address by fixed references.
    static constexpr size_t kLocalVariableBaseWord = 0;
    static constexpr size_t kActorPositionsWord = 17;
    static constexpr size_t kViewXWord = 21;
    static constexpr size_t kViewZWord = 22;
    static constexpr size_t kTriggeredRegionsWord = 46;
    static constexpr size_t kFrameCountWord = 47;
    // The running script's local block, which the menu operations read and write.
    static constexpr size_t kLocalBytes = 32;

    uint8_t script_words[1024];  // the words scripts address; they outlive scenes
    uint32_t state;
    int32_t scene_entry;  // the next scene's music, sound bank and secondary music
    int32_t scene_argument1;
    int32_t scene_argument2;
    FieldExitFadeColor fade_color;
    int32_t fade_timer;  // frames of the exit fade still to run
    FieldTransition transition;
    FieldTalkWindow talk_window;
    int32_t saved_scroll_x;
    int32_t saved_scroll_z;
    uint8_t unused_1064[8];
    FieldActorRecord actors[kActorRecords];  // 0-2 the party, the scene's records from 3
    FieldActorRecord events[2];              // ids 128 and 129
    FieldScriptState script;                 // the scene's main script
    FieldTriggerTable *trigger_table;

    int32_t &word(size_t index) { return reinterpret_cast<int32_t *>(script_words)[index]; }
    uint8_t *locals() { return script_words; }
    int32_t &local_variable_base() { return word(kLocalVariableBaseWord); }
    int32_t &actor_position(size_t party_key) { return word(kActorPositionsWord + party_key); }
    int32_t &view_x() { return word(kViewXWord); }
    int32_t &view_z() { return word(kViewZWord); }
    int32_t &triggered_regions() { return word(kTriggeredRegionsWord); }
    int32_t &frame_count() { return word(kFrameCountWord); }

    uint32_t actor_count() const { return word_field(state, kActorCountMask); }
    bool battle_active() const { return state & kBattleActiveBit; }
    uint32_t party_mode() const { return word_field(state, kPartyModeMask); }
    bool talking() const { return state & kTalkingBit; }
    void set_actor_count(uint32_t v) { state = with_word_field(state, kActorCountMask, v); }
    void set_party_mode(uint32_t v) { state = with_word_field(state, kPartyModeMask, v); }
    void set_talking(bool on) { state = with_word_flag(state, kTalkingBit, on); }
};

// A text macro slot: the text and its limit in characters (255: none).
struct FieldTextMacro {
    static constexpr uint8_t kNoLimit = 255;

    uint8_t character_limit;
    uint8_t unused[3];
    const uint8_t *text;
};

static_assert(offsetof(FieldRuntimeContext, state) == 1024 && offsetof(FieldRuntimeContext, transition) == 1048 &&
              offsetof(FieldRuntimeContext, actors) == 1072 && offsetof(FieldRuntimeContext, script) == 4384 &&
              offsetof(FieldRuntimeContext, trigger_table) == 4520 && sizeof(FieldRuntimeContext) == 4528);
static_assert(offsetof(FieldTextMacro, text) == 8 && sizeof(FieldTextMacro) == 16);

// The field unit's bindings define these.
extern FieldRuntimeContext g_field_runtime_context;
extern FieldTextMacro g_field_text_macros[16];
// The weekday names (16-bit offsets from the table's start by weekday, then the names), the planes on which
// each window layout shows a portrait (bit p: plane p) and the element level of each land level.
extern uint8_t g_field_weekday_names[68];
extern uint8_t g_field_talk_plane_masks[16];
extern uint8_t g_field_element_level_by_land_level[8];
// The leader's map position in whole units (x, z), refreshed every frame.
extern uint16_t g_field_player_map_position[2];

// The field's frame count, advanced once per field frame.
extern int32_t g_frame_counter;
// Non-zero from the start of a main-script interaction or a party hand-over until the party is given back.
extern int32_t g_field_interaction_active;
// Non-zero while a battle's entry changes the party.
extern int32_t g_field_battle_entry_state;

// The field's frame of runtime work: the scene-exit transition, the party's positions, trigger regions, the
// main script and the event records.
void field_runtime_update();
// Performs a finished transition: to the world map, to the title or to another scene.
void field_leave_scene();
// One frame of the scripted record `actor_id`: its pending event, its view events and its script.
void field_update_actor_record(int32_t actor_id);
// Starts an interaction with record `actor_id`: with bit 15 of `script` set the main script's event script
// of bits 0-14, else the talk text `script` (0xFFFF: none). -1 when started, 0 when refused.
int32_t field_start_interaction(int32_t actor_id, int32_t script);
// Hands the party to scripts (mode 1 and 3: every member, 2: the pad-controlled ones, 0: none), and back.
void field_begin_party_script_control(int32_t mode);
void field_end_party_script_control();
// Completes a talk window's parameters in place: `plane` 255 chooses, `effect` 254 takes the record's
// portrait selector and 255 none, `selector` 255 takes the runtime's default layout.
void field_resolve_talk_window(int32_t *actor_id, int32_t *plane, int32_t *effect, int32_t *selector);
// Points text macro `slot` (0-15) at `text` in the display language; the text the slot now shows.
const uint8_t *field_set_text_macro(int32_t slot, const uint8_t *text, uint8_t character_limit);
// Clears the runtime for a new scene (the first 1,024 bytes keep their values) and sets up the party and
// event records, the text macros and the scene's script variables.
void field_runtime_init();
// The scene's script variables from the saved game: the reset words with a new random value, the many-lands
// flag, the weekday, the land's element levels and distance, the current land; a named party member without
// a party id is recorded as a diagnostic.
void field_init_script_variables();
