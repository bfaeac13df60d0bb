// The field runtime's actor actions: a scene's layout records become scripted records while the scene's
// actors are placed.
#include "game/src/overlays/field/runtime/actor_actions.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/saved_records.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scripts/script_vars.h"

#include <algorithm>
#include <iterator>

namespace {

// Turns one layout record per call into a runtime record that scripts can run on. The entry point
// at the end checks the record's variable condition, lets the helper for its kind choose and
// prepare a runtime record, then fills in the fields the installed kinds share and queues the
// install event. The helpers edit the layout in place, so the copying of selector and scripts has
// to come after them. The actor count and the local variable base carry over from call to call,
// which makes the order of the records matter.
constexpr int32_t kFirstSceneId = 3;  // a scene record's id is its layout record's index + 3
constexpr int32_t kEventRecordId = 128;
constexpr uint8_t kInstallEvent = 15;
constexpr uint32_t kLocalBaseMask = 0x7F;
constexpr int32_t kPartyModeAll = 3;
constexpr int32_t kScriptControlMode = 2;
constexpr uint32_t kEventScriptSlot = 15;

// A menu record's slot: the group in bit 15 of `control`, the slot in bits 8-10.
constexpr uint32_t kMenuGroupMask = 0x00008000;
constexpr uint32_t kMenuSlotMask = 0x00000700;
constexpr int32_t kMenuHandleNone = 0;
constexpr uint16_t kMenuTemplate = 2;
constexpr int32_t kMenuArgumentBias = 0x30;
// A scene actor takes bits 3-12 of the layout's `source` as its encyclopedia entry; bits 0-2 name the actor
// template.
constexpr uint16_t kTemplateMask = 0x0007;
constexpr uint32_t kSourceShift = 3;
constexpr uint32_t kSourceBits = 0x3FF;

FieldRuntimeContext &rt() { return g_field_runtime_context; }

uint32_t kind_of(const FieldLayoutRecord &layout) { return word_field(layout.control, FieldLayoutRecord::kKindMask); }
void set_layout_active(FieldLayoutRecord &layout, bool on) {
    layout.control = with_word_flag(layout.control, FieldLayoutRecord::kActiveBit, on);
}

// Both bounds are inclusive, and a negative value fails even under a negative minimum. With
// minimum 2 and maximum 5, the value 5 passes and 6 fails.
bool passes_condition(const FieldLayoutRecord &layout) {
    const int32_t value = field_get_script_var(0, layout.variable_ref);
    return value >= 0 && value >= layout.minimum && value <= layout.maximum;
}

// The next scene record, or null when the layout asks for more than the records hold.
FieldActorRecord *take_scene_record(int32_t record_index) {
    FieldRuntimeContext &r = rt();
    const uint32_t count = r.actor_count();
    // The check comes before the increment, so a full table leaves the count and the records
    // untouched. The place in the array follows the count while the id follows the layout index,
    // so a layout that takes no record shifts later places but not later ids: layout 4 gets id 7
    // wherever it lands.
    if (count >= FieldRuntimeContext::kActorRecords) {
        return nullptr;
    }
    r.set_actor_count(count + 1);
    FieldActorRecord &record = r.actors[count];
    record.set_active(true);
    record.id = static_cast<uint8_t>(record_index + kFirstSceneId);
    return &record;
}

FieldActorRecord *install_actor(FieldLayoutRecord &layout, int32_t record_index, bool takes_source) {
    FieldActorRecord *record = take_scene_record(record_index);
    if (record == nullptr) {
        set_layout_active(layout, false);
        return nullptr;
    }
    set_layout_active(layout, true);
    record->set_trigger_group(word_field(layout.control, FieldLayoutRecord::kTriggerGroupMask));
    // The trigger group is moved, not copied: once the record holds it, the layout's own field is
    // zeroed.
    layout.control = with_word_field(layout.control, FieldLayoutRecord::kTriggerGroupMask, 0);
    if (takes_source) {
        // A source of 42 gives the record 42 >> 3 = 5 and leaves the layout 42 & 7 = 2. The record
        // must be filled first, since the next statement drops the upper bits.
        record->set_source((layout.source >> kSourceShift) & kSourceBits);
        layout.source &= kTemplateMask;
    }
    return record;
}

// The menu slot's record: its entry decides the template and the install event's argument.
FieldActorRecord *install_menu(FieldLayoutRecord &layout, int32_t record_index, int32_t *argument) {
    const SavedGameLayout &save = *g_field_game_state;
    const FieldMenuSlot &slot = save.menu_slots[word_field(layout.control, kMenuGroupMask)]
                                    .slots[word_field(layout.control, kMenuSlotMask)];
    // An empty slot takes no runtime record, and the null result keeps the caller from queuing an
    // event for it.
    if (slot.index() == FieldMenuSlot::kEmpty || slot.handle == kMenuHandleNone) {
        set_layout_active(layout, false);
        return nullptr;
    }
    // The handles: 1 the menu template, 2 and 3 a result of the entry's type, the others the layout's own.
    switch (slot.handle) {
    case 1:
        layout.source = kMenuTemplate;
        break;
    // The byte cast wraps an index below the bias: 0x35 gives 5, 0x2F gives 255.
    case 2:
        *argument = static_cast<uint8_t>(slot.index() - kMenuArgumentBias);
        layout.source = static_cast<uint16_t>(slot.result_type());
        break;
    // The template is chosen as for handle 2, but the index is passed on whole, without the bias.
    case 3:
        *argument = static_cast<int32_t>(slot.index());
        layout.source = static_cast<uint16_t>(slot.result_type());
        break;
    default:
        break;
    }
    // False keeps install_actor from splitting the source, which handles 1 to 3 have just replaced
    // with a bare template.
    return install_actor(layout, record_index, false);
}

FieldActorRecord *install_event(FieldLayoutRecord &layout) {
    set_layout_active(layout, false);
    const uint32_t selector = word_field(layout.control, FieldLayoutRecord::kSelectorMask);
    if (selector <= 1) {
        field_classify_menu_slots(static_cast<int32_t>(selector));
    }
    FieldRuntimeContext &r = rt();
    FieldActorRecord &record = r.events[0];
    record.set_active(true);
    r.set_party_mode(kPartyModeAll);
    // The script must be handed over before its slot is blanked. The caller later copies the
    // blanked slot into the event record, so the record does not carry this script again.
    field_start_interaction(kEventRecordId, layout.scripts[kEventScriptSlot]);
    layout.scripts[kEventScriptSlot] = FieldActorRecord::kNoScript;
    for (int32_t i = 0; i < FieldRuntimeContext::kPartyRecords; ++i) {
        if (g_field_game_state->characters[i].name[0] != 0) {
            field_set_actor_control_mode(i, kScriptControlMode);
        }
    }
    g_field_interaction_active = 1;
    // Set a second time so that the mode is 3 on return whatever the calls since the first setting
    // did to it.
    r.set_party_mode(kPartyModeAll);
    return &record;
}

}  // namespace

void field_install_actor_action(FieldLayoutRecord *layout_record, int32_t record_index) {
    // This runs ahead of the condition, so the runtime is reset even when record 0 itself is then
    // turned down.
    if (record_index == 0) {
        field_runtime_init();
    }
    FieldLayoutRecord &layout = *layout_record;
    if (!passes_condition(layout)) {
        set_layout_active(layout, false);
        return;
    }
    FieldRuntimeContext &r = rt();
    int32_t argument = 0;
    FieldActorRecord *record = nullptr;
    switch (kind_of(layout)) {
    case FIELD_ACTION_ACTOR:
        record = install_actor(layout, record_index, true);
        break;
    case FIELD_ACTION_GROUP_ACTOR:
        record = install_actor(layout, record_index, true);
        // Only a colour field of 0 is filled in, and only after a successful install. A count byte
        // of 0x20 gives (2 + 1) & 3 = 3.
        if (record != nullptr && word_field(layout.control, FieldLayoutRecord::kGolemColorMask) == 0) {
            const uint32_t color = ((g_field_game_state->golem_count.byte >> 4) + 1) & 3;
            layout.control = with_word_field(layout.control, FieldLayoutRecord::kGolemColorMask, color);
        }
        break;
    case FIELD_ACTION_SCRIPT:
        // A script record takes a runtime record but gets no body. Unlike in install_actor, the
        // trigger group also stays in the layout.
        set_layout_active(layout, false);
        record = take_scene_record(record_index);
        if (record != nullptr) {
            record->set_script_only(true);
            record->set_trigger_group(word_field(layout.control, FieldLayoutRecord::kTriggerGroupMask));
        }
        break;
    case FIELD_ACTION_MENU:
        record = install_menu(layout, record_index, &argument);
        break;
    case FIELD_ACTION_EVENT:
        record = install_event(layout);
        break;
    case FIELD_ACTION_PARTY_0:
    case FIELD_ACTION_PARTY_1:
    case FIELD_ACTION_PARTY_2:
        set_layout_active(layout, false);
        // Party kinds use the fixed records 0 to 2 and do not raise the actor count: kind 3
        // selects actors[1].
        record = &r.actors[kind_of(layout) - FIELD_ACTION_PARTY_0];
        record->set_active(true);
        break;
    default:
        // A kind outside the list leaves the layout as it was, active bit included.
        return;
    }
    if (record == nullptr) {
        return;
    }
    record->selector = static_cast<uint8_t>(word_field(layout.control, FieldLayoutRecord::kSelectorMask));
    record->event = FieldActorRecord::kNoEvent;
    record->enabled_events = layout.enabled_events;
    std::copy(std::begin(layout.scripts), std::end(layout.scripts), record->scripts);
    int32_t &base = r.local_variable_base();
    // The running base is stored cut to seven bits but advances uncut. Base 126 with a variable
    // count of 5 stores 126 and moves on to 131, which the next record stores as 3.
    record->script.set_local_base(static_cast<uint32_t>(base) & kLocalBaseMask);
    base += static_cast<int32_t>(word_field(layout.control, FieldLayoutRecord::kLocalVariableCountMask));
    // Queued last, when scripts and local base are in place. The argument is 0 except for menu
    // handles 2 and 3.
    field_queue_actor_event(record->id, kInstallEvent, argument);
}
