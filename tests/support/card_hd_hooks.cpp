/*
 * Answers the card-screen drawing hooks from the two switches a test sets and logs each text,
 * picture and background offered; the begin, end and frame hooks do nothing.
 */
#include "tests/support/card_hd_hooks.h"

namespace kesh::test {

CardHdHooks &CardHdHooks::get() {
    static CardHdHooks hooks;
    return hooks;
}

}  // namespace kesh::test

using kesh::test::CardHdHooks;

void kesh_remaster_cards_begin() {}
void kesh_remaster_cards_end() {}
void kesh_remaster_cards_frame() {}
int kesh_remaster_cards_on() { return CardHdHooks::get().on ? 1 : 0; }

// Logged before the answer, so declined texts appear too. The text must not be null, as it becomes
// a std::string.
int kesh_remaster_cards_text(uint32_t *, const char *text, int x, int baseline, int align, int style) {
    CardHdHooks::get().calls.push_back({"text", text, x, baseline, align, style});
    return CardHdHooks::get().accepts ? 1 : 0;
}

void kesh_remaster_cards_picture(uint32_t *, int picture, int x, int y, int w, int h) {
    CardHdHooks::get().calls.push_back({"picture", {}, picture, x, y, w, h});
}

void kesh_remaster_cards_background(uint32_t *, int stride, int count) {
    CardHdHooks::get().calls.push_back({"background", {}, stride, count});
}
