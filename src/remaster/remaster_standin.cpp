// Stand-in for the remaster until its discovery and assets are built: no remastered edition is
// ever found, no remastered effect plays, and its switches and text language are only stored. The stand-ins
// of its drawing, which the draw hooks call, are made from src/gpu/draw_hooks.tsv at build time.
#include "src/remaster/remaster.h"

namespace {
int s_switches[KESH_REMASTER_SWITCH_COUNT];
int s_text_language = KESH_REMASTER_TEXT_ENGLISH;
}  // namespace

void kesh_native_remaster_initialize() {}

void kesh_native_remaster_start_music() {}

int kesh_native_remaster_found() { return 0; }

const char *kesh_native_remaster_root() { return ""; }

void kesh_remaster_effects_data(const void *) {}

void kesh_remaster_effects_stopped() {}

void kesh_remaster_gname_begin() {}

void kesh_remaster_gname_end() {}

int kesh_native_remaster_switch(int number) {
    return number >= 0 && number < KESH_REMASTER_SWITCH_COUNT ? s_switches[number] : 0;
}

void kesh_native_remaster_set_switch(int number, int on) {
    if (number >= 0 && number < KESH_REMASTER_SWITCH_COUNT) {
        s_switches[number] = on != 0 ? 1 : 0;
    }
}

int kesh_native_remaster_text_language() { return s_text_language; }

void kesh_native_remaster_set_text_language(int language) {
    if (language >= KESH_REMASTER_TEXT_ENGLISH && language <= KESH_REMASTER_TEXT_CHINESE_TRADITIONAL) {
        s_text_language = language;
    }
}
