#pragma once
// A recording stand-in of the remaster's card-screen drawing, which the card HD hooks forward to: it declines
// (the console look) or accepts (the HD layer places every text and picture), and writes down every text and
// picture it was offered. A program that links this object library goes without the remaster's generated
// stand-ins of the card screens' drawing.

#include <cstdint>
#include <string>
#include <vector>

namespace kesh::test {

struct CardHdCall {
    std::string kind;  // "text", "picture", "background"
    std::string text;
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;  // text: x, baseline, alignment, style; picture: picture, x, y, w, h
};

class CardHdHooks {
public:
    static CardHdHooks &get();
    void reset() {
        on = false;
        accepts = false;
        calls.clear();
    }

    bool on = false;       // the HD card drawing is on
    bool accepts = false;  // the text hook places the texts it is offered
    std::vector<CardHdCall> calls;
};

}  // namespace kesh::test
