// Link-time fakes of the script runtime's variables, events and text macros for the tests of the field's
// libraries that call them; the script runtime's own tests link it instead. Variables live in the saved game's and the
// runtime context's words as the scripts address them, owners' local bases set by the test; the event runner
// records its calls and answers whether the event would start.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "tests/support/field_fakes.h"

#include <algorithm>
#include <iterator>

// The next item dialog's list (field-unit globals).
extern const uint8_t *g_field_dialog_item_texts[10];
extern uint8_t g_field_dialog_item_quantities[12];
extern int32_t g_field_dialog_item_count;

namespace kesh::test {

namespace {

constexpr int32_t kMaxEvent = 15;
constexpr int32_t kFirstEventRecord = 128;
constexpr int kPartyRecords = 3;

// The runtime context's record of a key: the party's by their place, the two event records from 128, else
// the first active record holding the id.
FieldActorRecord *runtime_record(int32_t key) {
    FieldRuntimeContext &rt = g_field_runtime_context;
    if (key >= 0 && key < kPartyRecords) {
        return &rt.actors[key];
    }
    if (key == kFirstEventRecord || key == kFirstEventRecord + 1) {
        return &rt.events[key - kFirstEventRecord];
    }
    for (FieldActorRecord &r : rt.actors) {
        if (r.active() && r.id == key) {
            return &r;
        }
    }
    return nullptr;
}

// A script variable's word and its bits: classes 0-2 in the saved game's words, the others at the start of
// the runtime context.
struct VarPlace {
    uint32_t *word = nullptr;
    uint32_t shift = 0;
    uint32_t mask = 0;
};

VarPlace place_of(int32_t owner, uint32_t reference) {
    const FieldScriptVarRef ref{reference};
    uint32_t index = ref.word_index();
    if (ref.owner_relative()) {
        const auto base = g_field_fakes.local_bases.find(owner);
        index += base != g_field_fakes.local_bases.end() ? base->second : 0;
    }
    const uint32_t width = std::min<uint32_t>(g_field_script_var_widths[ref.width_class()], 32);
    VarPlace place;
    place.shift = ref.shift();
    place.mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    if (ref.width_class() < FieldScriptVarRef::kSavedGameClasses) {
        auto &words = kesh_saved_game_record().words;
        if (index < std::size(words)) {
            place.word = reinterpret_cast<uint32_t *>(&words[index]);
        }
    } else if (index < sizeof g_field_runtime_context.script_words / 4) {
        place.word = reinterpret_cast<uint32_t *>(g_field_runtime_context.script_words) + index;
    }
    return place;
}

}  // namespace

}  // namespace kesh::test

// ---------------------------------------------------------------------------------------------------
// The script runtime: variables and events.

int32_t field_get_script_var(int32_t owner, uint32_t reference) {
    const kesh::test::VarPlace place = kesh::test::place_of(owner, reference);
    return place.word != nullptr ? static_cast<int32_t>((*place.word >> place.shift) & place.mask) : 0;
}

void field_set_script_var(int32_t owner, uint32_t reference, int32_t value) {
    const kesh::test::VarPlace place = kesh::test::place_of(owner, reference);
    if (place.word != nullptr) {
        const uint64_t mask = uint64_t{place.mask} << place.shift;
        *place.word = static_cast<uint32_t>((*place.word & ~mask) | ((uint64_t{static_cast<uint32_t>(value)} << place.shift) & mask));
    }
}

int32_t field_run_actor_event(int32_t key, int32_t event, int32_t argument) {
    kesh::test::record_field_call("field_run_actor_event", key, event, argument);
    const FieldActorRecord *r = kesh::test::runtime_record(key);
    if (r == nullptr || event < 0 || event > kesh::test::kMaxEvent || !(r->enabled_events >> event & 1) ||
        r->scripts[event] == FieldActorRecord::kNoScript) {
        return -1;
    }
    return event;
}

// The runtime's text macros: the call goes to the call log, and the macro shows the text as given.
const uint8_t *field_set_text_macro(int32_t slot, const uint8_t *text, uint8_t character_limit) {
    kesh::test::record_field_call("field_set_text_macro", slot, reinterpret_cast<intptr_t>(text), character_limit);
    return text;
}

// The item dialog's list: the call goes to the call log, and the line to the list while it has room.
void field_append_dialog_item(const uint8_t *text, int32_t quantity) {
    kesh::test::record_field_call("field_append_dialog_item", reinterpret_cast<intptr_t>(text), quantity);
    if (g_field_dialog_item_count >= 0 && g_field_dialog_item_count < static_cast<int32_t>(std::size(g_field_dialog_item_texts))) {
        g_field_dialog_item_texts[g_field_dialog_item_count] = text;
        g_field_dialog_item_quantities[g_field_dialog_item_count] = static_cast<uint8_t>(quantity);
        ++g_field_dialog_item_count;
    }
}
