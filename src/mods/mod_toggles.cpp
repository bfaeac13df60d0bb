// The toggle registry: one on/off switch for each loaded mod that asks for one.
#include "src/mods/mod_registries.h"
#include "src/mods/registry_text.h"

namespace {

using kesh::mods::copy_text;
using kesh::mods::text_of;

struct Toggle {
    char id[kesh::mods::id_field_bytes];
    char name[kesh::mods::name_field_bytes];
    char description[kesh::mods::description_field_bytes];
    uint8_t wanted;  // the player's wish
    uint8_t held;    // the value held while a session is recorded or replayed
};

constexpr int kMaxToggles = 64;

// Slots from s_count onward may hold text from before a reset, which only lowers the count; every
// lookup therefore goes through toggle_at.
Toggle s_toggles[kMaxToggles];
int s_count = 0;
// Nonzero from the first hold until release or reset; it selects which of the two values
// toggles_on answers with.
int s_holding = 0;
void (*s_listener)() = nullptr;

Toggle *toggle_at(int index) { return index >= 0 && index < s_count ? &s_toggles[index] : nullptr; }

}  // namespace

void kesh_native_mod_toggles_reset() {
    s_count = 0;
    s_holding = 0;
    s_listener = nullptr;
}

// Returns the new toggle's index, or -1 when the table is full. A new toggle starts switched on.
int kesh_native_mod_toggles_add(const char *id, const char *name, const char *description) {
    if (s_count == kMaxToggles) {
        return -1;
    }
    Toggle &toggle = s_toggles[s_count];
    copy_text(toggle.id, sizeof toggle.id, id);
    copy_text(toggle.name, sizeof toggle.name, name);
    copy_text(toggle.description, sizeof toggle.description, description);
    toggle.wanted = 1;
    // A toggle added during a hold misses the copy made when the hold began, so it reads as on
    // until it is held itself.
    toggle.held = 1;
    return s_count++;
}

void kesh_native_mod_toggles_set_listener(void (*listener)()) { s_listener = listener; }

int kesh_native_mod_toggles_count() { return s_count; }

const char *kesh_native_mod_toggles_id(int index) { return text_of(toggle_at(index), &Toggle::id); }

const char *kesh_native_mod_toggles_name(int index) { return text_of(toggle_at(index), &Toggle::name); }

const char *kesh_native_mod_toggles_description(int index) {
    return text_of(toggle_at(index), &Toggle::description);
}

int kesh_native_mod_toggles_wanted(int index) {
    const Toggle *toggle = toggle_at(index);
    return toggle != nullptr ? toggle->wanted : 0;
}

// During a hold this still changes the wish and calls the listener, but toggles_on keeps answering
// with the held value.
void kesh_native_mod_toggles_set(int index, int on) {
    Toggle *toggle = toggle_at(index);
    const uint8_t value = on != 0 ? 1 : 0;
    if (toggle == nullptr || toggle->wanted == value) {
        return;
    }
    // Stored before the call, so a listener that reads the toggle sees the new wish.
    toggle->wanted = value;
    if (s_listener != nullptr) {
        s_listener();
    }
}

int kesh_native_mod_toggles_on(int index) {
    const Toggle *toggle = toggle_at(index);
    if (toggle == nullptr) {
        return 0;
    }
    return s_holding != 0 ? toggle->held : toggle->wanted;
}

void kesh_native_mod_toggles_hold(int index, int on) {
    Toggle *toggle = toggle_at(index);
    if (toggle == nullptr) {
        return;
    }
    // The first hold copies every wish, so toggles that are never held by name keep a fixed value
    // too. With wishes 1, 0, 1, holding index 1 on gives 1, 1, 1; holding index 0 off next gives
    // 0, 1, 1, with no second copy.
    if (s_holding == 0) {
        for (int i = 0; i < s_count; ++i) {
            s_toggles[i].held = s_toggles[i].wanted;
        }
        s_holding = 1;
    }
    toggle->held = on != 0 ? 1 : 0;
}

// The wishes count again at once, including changes made during the hold; the listener is not
// called.
void kesh_native_mod_toggles_release() { s_holding = 0; }
