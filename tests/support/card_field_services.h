#pragma once
// Recording stand-ins of the field services that the card, menu and small screens call: texts and numbers,
// menu frames and scroll arrows, sounds, fades, input-repeat resets, text resets, the portrait colour tables
// and the next level's experience (the known-save flags are the real ones, which the card directory links). A test links this object library in place of the field's libraries; every call
// goes into one log, and the pad input comes from a list of pad words the test gives, one a frame.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace kesh::test {

struct FieldServiceCall {
    std::string service;  // "text", "number", "frame", "arrow", "sound", "repeat_reset", "fade_restore", ...
    std::string text;     // a text's bytes up to its terminator
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;  // the call's numbers in order (colour, x, y, flags, ...)
};

class FieldServices {
public:
    static FieldServices &get();
    void reset();

    const std::vector<FieldServiceCall> &calls() const { return calls_; }
    std::vector<FieldServiceCall> of(const std::string &service) const;
    void clear() { calls_.clear(); }

    // Pad words for the coming frames; next_pad() puts the next one into g_pad_input (0 once spent).
    void feed_pad(std::initializer_list<int32_t> words) { pad_.insert(pad_.end(), words); }
    void next_pad();

    void record(FieldServiceCall call) { calls_.push_back(std::move(call)); }

    // What the records answer for the next level's experience of any member (0 after a reset).
    int32_t next_level_experience = 0;

private:
    std::vector<FieldServiceCall> calls_;
    std::deque<int32_t> pad_;
};

}  // namespace kesh::test
