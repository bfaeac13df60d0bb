// The option registry: the options the loaded mods declare, the choice picked for each, the choices the
// preferences file prefers (which arrive before any option is registered), and per-game choices.
#include <cstring>

#include "src/mods/mod_registries.h"
#include "src/mods/registry_text.h"

namespace {

using kesh::mods::copy_text;
using kesh::mods::description_field_bytes;
using kesh::mods::id_field_bytes;
using kesh::mods::name_field_bytes;
using kesh::mods::text_of;

struct Choice {
    char id[id_field_bytes];
    char name[name_field_bytes];
    char description[description_field_bytes];
};

constexpr int kMaxChoices = 16;
constexpr int kMaxOptions = 64;
constexpr int kMaxPreferred = 256;

// A reset sets only the count back, so a slot can hold an option from before it. The add function
// therefore sets every field it relies on, and the choice slots from choice_count on may hold old
// texts.
struct Option {
    char mod[id_field_bytes];
    char mod_name[name_field_bytes];
    char id[id_field_bytes];
    char name[name_field_bytes];
    char description[description_field_bytes];
    Choice choices[kMaxChoices];
    int32_t choice_count;
    // Picked in the menu; the manifest's default when added, not checked against the count.
    int32_t chosen;
    int32_t per_game;
    int32_t game_choice;  // -1: none fixed for the running game
};

// Cut to the same field sizes as an option's texts, so add_choice compares cut text with cut text.
struct Preferred {
    char mod[id_field_bytes];
    char option[id_field_bytes];
    char choice[id_field_bytes];
};

Option s_options[kMaxOptions];
int s_count = 0;
Preferred s_preferred[kMaxPreferred];
int s_preferred_count = 0;
void (*s_listener)() = nullptr;

// The bounds check for option indexes. Functions that take an index go through it or through
// choice_at, and answer a default or do nothing on null.
Option *option_at(int index) { return index >= 0 && index < s_count ? &s_options[index] : nullptr; }

// Checks against the choices added so far, not the table size: with 3 choices, choice 3 gives null
// although its slot exists.
const Choice *choice_at(int index, int choice) {
    const Option *option = option_at(index);
    return option != nullptr && choice >= 0 && choice < option->choice_count ? &option->choices[choice] : nullptr;
}

// A stored choice past the choices (or below 0) reads as the first.
int chosen_of(const Option &option) {
    // With 2 choices a stored 5 reads as 0. The stored number itself stays, so it takes effect
    // once enough choices have been added.
    return option.chosen >= 0 && option.chosen < option.choice_count ? option.chosen : 0;
}

// strcmp can't take null, so the functions that compare a caller's texts check them for null
// first.
bool same(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

void notify() {
    if (s_listener != nullptr) {
        s_listener();
    }
}

}  // namespace

// The entries stay in place and are only out of reach, so a text pointer handed out earlier still
// points into the table until its slot is filled again. The listener has to be set anew after
// this.
void kesh_native_mod_options_reset() {
    s_count = 0;
    s_listener = nullptr;
}

int kesh_native_mod_options_add(const char *mod, const char *mod_name, const char *id, const char *name,
                                const char *description, int32_t default_choice) {
    if (s_count == kMaxOptions) {
        return -1;
    }
    Option &option = s_options[s_count];
    copy_text(option.mod, sizeof option.mod, mod);
    copy_text(option.mod_name, sizeof option.mod_name, mod_name);
    copy_text(option.id, sizeof option.id, id);
    copy_text(option.name, sizeof option.name, name);
    copy_text(option.description, sizeof option.description, description);
    option.choice_count = 0;
    // No choices exist yet to check it against; chosen_of does that at each read.
    option.chosen = default_choice;
    option.per_game = 0;
    option.game_choice = -1;
    return s_count++;
}

void kesh_native_mod_options_add_choice(int index, const char *id, const char *name, const char *description) {
    Option *option = option_at(index);
    if (option == nullptr || option->choice_count == kMaxChoices) {
        return;
    }
    Choice &choice = option->choices[option->choice_count];
    copy_text(choice.id, sizeof choice.id, id);
    copy_text(choice.name, sizeof choice.name, name);
    copy_text(choice.description, sizeof choice.description, description);
    // Only the first preference for the option counts, whether or not it names this choice.
    for (int i = 0; i < s_preferred_count; ++i) {
        const Preferred &preferred = s_preferred[i];
        if (same(preferred.mod, option->mod) && same(preferred.option, option->id)) {
            if (same(preferred.choice, choice.id)) {
                // The count isn't raised until the end, so it is still this choice's own number.
                // The pick replaces the manifest's default and, unlike one made through choose or
                // prefer, doesn't call the listener.
                option->chosen = option->choice_count;
            }
            break;
        }
    }
    ++option->choice_count;
}

void kesh_native_mod_options_set_listener(void (*listener)()) { s_listener = listener; }

int kesh_native_mod_options_count() { return s_count; }

const char *kesh_native_mod_options_mod(int index) { return text_of(option_at(index), &Option::mod); }

const char *kesh_native_mod_options_mod_name(int index) { return text_of(option_at(index), &Option::mod_name); }

const char *kesh_native_mod_options_id(int index) { return text_of(option_at(index), &Option::id); }

const char *kesh_native_mod_options_name(int index) { return text_of(option_at(index), &Option::name); }

const char *kesh_native_mod_options_description(int index) {
    return text_of(option_at(index), &Option::description);
}

int kesh_native_mod_options_choice_count(int index) {
    const Option *option = option_at(index);
    return option != nullptr ? option->choice_count : 0;
}

const char *kesh_native_mod_options_choice_id(int index, int choice) {
    return text_of(choice_at(index, choice), &Choice::id);
}

const char *kesh_native_mod_options_choice_name(int index, int choice) {
    return text_of(choice_at(index, choice), &Choice::name);
}

const char *kesh_native_mod_options_choice_description(int index, int choice) {
    return text_of(choice_at(index, choice), &Choice::description);
}

int kesh_native_mod_options_chosen(int index) {
    const Option *option = option_at(index);
    return option != nullptr ? chosen_of(*option) : -1;
}

void kesh_native_mod_options_choose(int index, int choice) {
    Option *option = option_at(index);
    // choice_at gives null for a bad option index too, so `option` can't be null below this test.
    if (choice_at(index, choice) == nullptr) {
        return;
    }
    option->chosen = choice;
    notify();
}

// Stores the preference first, then applies it to options that are already registered. Options
// registered later pick it up in add_choice.
void kesh_native_mod_options_prefer(const char *mod, const char *option, const char *choice) {
    if (mod == nullptr || option == nullptr || choice == nullptr) {
        return;
    }
    // Whole given texts: a pair longer than the fields never matches its own cut entry.
    int found = -1;
    for (int i = 0; i < s_preferred_count && found < 0; ++i) {
        if (same(s_preferred[i].mod, mod) && same(s_preferred[i].option, option)) {
            found = i;
        }
    }
    if (found < 0) {
        // With 256 pairs stored, a new pair is dropped whole: the return skips the pick below as
        // well. A pair already stored still gets its new choice.
        if (s_preferred_count == kMaxPreferred) {
            return;
        }
        found = s_preferred_count++;
        copy_text(s_preferred[found].mod, sizeof s_preferred[found].mod, mod);
        copy_text(s_preferred[found].option, sizeof s_preferred[found].option, option);
    }
    // Replaces the pair's earlier choice even when no registered option has the new one, since its
    // choices may be added later.
    copy_text(s_preferred[found].choice, sizeof s_preferred[found].choice, choice);

    // The search goes on after a match, and the listener runs for each one, so a single call can
    // notify several times or not at all.
    for (int i = 0; i < s_count; ++i) {
        Option &registered = s_options[i];
        if (!same(registered.mod, mod) || !same(registered.id, option)) {
            continue;
        }
        for (int c = 0; c < registered.choice_count; ++c) {
            if (same(registered.choices[c].id, choice)) {
                registered.chosen = c;
                notify();
            }
        }
    }
}

// Stays set until the slot is filled by a new option; no function here clears it alone.
void kesh_native_mod_options_set_per_game(int index) {
    if (Option *option = option_at(index); option != nullptr) {
        option->per_game = 1;
    }
}

int kesh_native_mod_options_per_game(int index) {
    const Option *option = option_at(index);
    return option != nullptr ? option->per_game : 0;
}

void kesh_native_mod_options_set_game_choice(int index, int choice) {
    if (Option *option = option_at(index); option != nullptr) {
        // Kept whether or not the option is per game; the readers ignore it until it is. Choices
        // are only ever appended, so a number that is valid now stays valid until the slot is
        // registered anew.
        option->game_choice = choice_at(index, choice) != nullptr ? choice : -1;
    }
}

int kesh_native_mod_options_game_choice(int index) {
    const Option *option = option_at(index);
    return option != nullptr && option->per_game != 0 ? option->game_choice : -1;
}

int kesh_native_mod_options_in_effect(int index) {
    const Option *option = option_at(index);
    if (option == nullptr) {
        return -1;
    }
    // With choice 1 picked in the menu and 2 fixed for the game, a per-game option gives 2 and any
    // other gives 1. Once the game's choice is back at -1, both give 1. The fixed number needs no
    // second range check, as only valid ones are stored.
    return option->per_game != 0 && option->game_choice >= 0 ? option->game_choice : chosen_of(*option);
}

int kesh_native_mod_options_find(const char *mod, const char *option) {
    if (mod == nullptr || option == nullptr) {
        return -1;
    }
    // Compares the whole given texts with the stored, cut ones, so an id too long for its field
    // finds nothing.
    for (int i = 0; i < s_count; ++i) {
        if (same(s_options[i].mod, mod) && same(s_options[i].id, option)) {
            return i;
        }
    }
    return -1;
}
