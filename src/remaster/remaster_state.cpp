// The remaster's state: whether and where it was found, the 18 switches, the text language and the
// in-use questions every remaster feature asks. The settings menu writes the switches on the main thread
// while the music and effect sources read them on the audio thread; each value stands alone, so relaxed
// atomics are enough: a reader sees the old or the new value.
#include <atomic>
#include <cstring>

#include "src/gpu/hd_movie_layer.h"
#include "src/gpu/hd_renderer.h"
#include "src/remaster/remaster.h"
#include "src/remaster/translations.h"

namespace {

// Includes the terminator, which leaves 4,095 bytes for the path.
constexpr size_t kRootBytes = 4096;

// Written once by discovery, before any remaster thread exists.
std::atomic<int> s_found{0};
char s_root[kRootBytes];

// Every switch but the arranged soundtrack starts on, so once the edition is found, with no
// override, the music is the original recordings.
constexpr int initially_on(int number) { return number != KESH_REMASTER_SWITCH_ARRANGED ? 1 : 0; }

// Indexed by KeshRemasterSwitch. A new switch needs its own entry here: an element without one
// would be zero-initialized and start switched off.
std::atomic<int> s_switches[KESH_REMASTER_SWITCH_COUNT] = {
    initially_on(0),  initially_on(1),  initially_on(2),  initially_on(3),  initially_on(4),  initially_on(5),
    initially_on(6),  initially_on(7),  initially_on(8),  initially_on(9),  initially_on(10), initially_on(11),
    initially_on(12), initially_on(13), initially_on(14), initially_on(15), initially_on(16), initially_on(17),
};
static_assert(sizeof s_switches / sizeof s_switches[0] == KESH_REMASTER_SWITCH_COUNT);

// Stays within 1 to 8, since both functions that write it check the range first. It is kept while
// text is switched off.
std::atomic<int> s_text_language{KESH_REMASTER_TEXT_ENGLISH};
std::atomic<int> s_text_supported{1};
// Whether a translation archive is loaded: kept here, below the text decoder, which asks it.
std::atomic<int> s_text_active{0};

// The screen switches kesh_native_remaster_set_hd_ui sets together.
constexpr KeshRemasterSwitch kHdUiSwitches[] = {
    KESH_REMASTER_SWITCH_FACES,       KESH_REMASTER_SWITCH_ENCYCLOPEDIA, KESH_REMASTER_SWITCH_TITLE,
    KESH_REMASTER_SWITCH_NAME_ENTRY,  KESH_REMASTER_SWITCH_WORLD_SELECT, KESH_REMASTER_SWITCH_WORLD_MAP,
    KESH_REMASTER_SWITCH_MENU,        KESH_REMASTER_SWITCH_SAVES,        KESH_REMASTER_SWITCH_HERO_SELECT,
    KESH_REMASTER_SWITCH_DIALOG,      KESH_REMASTER_SWITCH_SHOP,
};

// Neither this nor store checks the number, which must be 0 to 17; the public functions that take
// a number from outside test it before coming here.
bool stored(int number) { return s_switches[number].load(std::memory_order_relaxed) != 0; }

void store(int number, bool on) { s_switches[number].store(on ? 1 : 0, std::memory_order_relaxed); }

bool text_language_in_range(int language) {
    return language >= KESH_REMASTER_TEXT_ENGLISH && language <= KESH_REMASTER_TEXT_CHINESE_TRADITIONAL;
}

// Found, the master switch and `number` all on.
bool in_use(int number) {
    return s_found.load(std::memory_order_relaxed) != 0 && stored(KESH_REMASTER_SWITCH_ALL) && stored(number);
}

}  // namespace

int kesh_native_remaster_found() { return s_found.load(std::memory_order_relaxed); }

const char *kesh_native_remaster_root() { return s_root; }

// The relaxed store of the flag does not order the path's bytes for other threads, so a root must
// be set before any of them reads it.
void kesh_remaster_set_found(const char *root) {
    if (root == nullptr) {
        s_found.store(0, std::memory_order_relaxed);
        s_root[0] = '\0';
        return;
    }
    // Stopping at 4,095 bytes leaves room for the terminator; a longer root is cut there.
    const size_t length = strnlen(root, kRootBytes - 1);
    // memmove allows overlap, so the pointer returned by kesh_native_remaster_root may be passed
    // back in.
    std::memmove(s_root, root, length);
    s_root[length] = '\0';
    s_found.store(1, std::memory_order_relaxed);
}

// The range test comes first and short-circuits, so a number outside the table is not used as an
// index.
int kesh_native_remaster_switch(int number) {
    return number >= 0 && number < KESH_REMASTER_SWITCH_COUNT && stored(number) ? 1 : 0;
}

void kesh_native_remaster_set_switch(int number, int on) {
    if (number >= 0 && number < KESH_REMASTER_SWITCH_COUNT) {
        store(number, on != 0);
    }
}

// The master switch is refused as a number because it is a condition of the others, not a part.
// With the edition found and switches 0 and 10 on but 9 off, asking for 10 gives 0, because
// arranged recordings need music.
int kesh_native_remaster_uses(int number) {
    if (number < 1 || number >= KESH_REMASTER_SWITCH_COUNT || !in_use(number)) {
        return 0;
    }
    return number != KESH_REMASTER_SWITCH_ARRANGED || stored(KESH_REMASTER_SWITCH_MUSIC) ? 1 : 0;
}

void kesh_native_remaster_set_hd_backgrounds(int on) { store(KESH_REMASTER_SWITCH_BACKGROUNDS, on != 0); }

int kesh_native_remaster_hd_backgrounds() { return in_use(KESH_REMASTER_SWITCH_BACKGROUNDS) ? 1 : 0; }

// Backgrounds and movies are left alone, having setters of their own.
void kesh_native_remaster_set_hd_ui(int on) {
    for (KeshRemasterSwitch number : kHdUiSwitches) {
        store(number, on != 0);
    }
}

void kesh_native_remaster_set_hd_movies(int on) { store(KESH_REMASTER_SWITCH_MOVIES, on != 0); }

int kesh_native_remaster_hd_movies() { return in_use(KESH_REMASTER_SWITCH_MOVIES) ? 1 : 0; }

// Source 2 sets switches 9 and 10; source 1 sets 9 and clears 10. Any other value clears only 9,
// so the choice of soundtrack survives and returns when switch 9 alone is turned back on.
void kesh_native_remaster_set_music(int source) {
    if (source == KESH_REMASTER_MUSIC_ORIGINAL || source == KESH_REMASTER_MUSIC_ARRANGED) {
        store(KESH_REMASTER_SWITCH_MUSIC, true);
        store(KESH_REMASTER_SWITCH_ARRANGED, source == KESH_REMASTER_MUSIC_ARRANGED);
    } else {
        store(KESH_REMASTER_SWITCH_MUSIC, false);
    }
}

// Switch 10 matters only once music is in use: with 9 off and 10 on the answer is still the sound
// driver's own music.
KeshRemasterMusic kesh_native_remaster_music() {
    if (!in_use(KESH_REMASTER_SWITCH_MUSIC)) {
        return KESH_REMASTER_MUSIC_PS1;
    }
    return stored(KESH_REMASTER_SWITCH_ARRANGED) ? KESH_REMASTER_MUSIC_ARRANGED : KESH_REMASTER_MUSIC_ORIGINAL;
}

void kesh_native_remaster_set_effects(int on) { store(KESH_REMASTER_SWITCH_EFFECTS, on != 0); }

int kesh_native_remaster_effects() { return in_use(KESH_REMASTER_SWITCH_EFFECTS) ? 1 : 0; }

// An invalid language, such as 0 or 9, only clears the switch; the last chosen language stays
// stored.
void kesh_native_remaster_set_text(int language) {
    const bool valid = text_language_in_range(language);
    store(KESH_REMASTER_SWITCH_TEXT, valid);
    if (valid) {
        s_text_language.store(language, std::memory_order_relaxed);
    }
}

// The stored language is at least 1, so 0 can only mean that text is not in use.
int kesh_native_remaster_text() {
    return in_use(KESH_REMASTER_SWITCH_TEXT) ? s_text_language.load(std::memory_order_relaxed) : 0;
}

int kesh_native_remaster_text_language() { return s_text_language.load(std::memory_order_relaxed); }

// Changes the choice without touching the text switch, unlike kesh_native_remaster_set_text.
void kesh_native_remaster_set_text_language(int language) {
    if (text_language_in_range(language)) {
        s_text_language.store(language, std::memory_order_relaxed);
    }
}

void kesh_native_remaster_set_text_supported(int on) { s_text_supported.store(on != 0 ? 1 : 0, std::memory_order_relaxed); }

int kesh_native_remaster_text_supported() { return s_text_supported.load(std::memory_order_relaxed); }

// Support is a separate gate on top of the switches: with it cleared this gives 0 even while
// kesh_native_remaster_text still reports a language.
int kesh_native_remaster_text_in_use() {
    return kesh_native_remaster_text_supported() != 0 ? kesh_native_remaster_text() : 0;
}

void kesh_remaster_set_text_active(int on) { s_text_active.store(on != 0 ? 1 : 0, std::memory_order_relaxed); }

// Depends on neither the found flag nor the switches, only on what kesh_remaster_set_text_active
// last stored.
int kesh_native_text_in_use() { return s_text_active.load(std::memory_order_relaxed); }

// A null function pointer marks an operation the renderer does not offer; all four are needed to
// create, fill, draw and release a texture.
int kesh_native_remaster_hd_supported() {
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    return hd->texture_create != nullptr && hd->texture_upload != nullptr && hd->texture_release != nullptr &&
                   hd->quad != nullptr
               ? 1
               : 0;
}

// The HD screens need mipmaps besides, so a renderer without them can still answer 1 for
// kesh_native_remaster_hd_supported and 0 here.
int kesh_native_remaster_hd_ui_supported() {
    return kesh_native_remaster_hd_supported() != 0 && kesh_hd_renderer_provider()->texture_mipmaps != nullptr ? 1 : 0;
}

// Asks about the movie layer alone, so the answer is independent of the HD renderer's.
int kesh_native_remaster_hd_movies_supported() {
    const KeshHdMovieLayer *layer = kesh_hd_movie_layer();
    return layer->begin != nullptr && layer->frame != nullptr && layer->end != nullptr ? 1 : 0;
}
