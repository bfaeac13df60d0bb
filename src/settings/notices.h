#pragma once
// Notices: short messages about mods that the game shows over the picture for a while, also while the
// settings menu is closed. The mod loader and the scripting host post them; the menu's drawing reads them
// each frame. A ring of the last 8, main thread only. Index 0 is the oldest stored notice.

#include <cstdint>

enum KeshNoticeKind : int32_t {
    KESH_NOTICE_MOD_REFUSED = 0,
    KESH_NOTICE_MOD_STOPPED = 1,
};

// Stores a notice, dropping the oldest when 8 are stored. The subject (the mod's id) keeps at most 71
// bytes, the detail at most 255 and nothing from its first line end on; null gives an empty text.
void kesh_native_notice_post(KeshNoticeKind kind, const char *subject, const char *detail);
int kesh_native_notice_count();
// For an index outside 0 to count - 1: kind 0, empty texts and number 0.
KeshNoticeKind kesh_native_notice_kind(int index);
const char *kesh_native_notice_subject(int index);
const char *kesh_native_notice_detail(int index);
// 1 for the first notice posted in the run, then one more for each.
uint32_t kesh_native_notice_number(int index);
