#pragma once
// What a bug report does to the text it packs: the user's home folder written as "~" in bytes that
// come in pieces, and the check that tells text from binary data (UTF-8 as a strict decoder reads
// it), so that binary files stay byte for byte.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

// The length (1 to 4) of the UTF-8 character at the start of `text`, or 0 when the bytes there are
// none: a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or a
// character cut short.
std::size_t utf8_character(std::string_view text);

// Whether bytes fed in pieces of any size make valid UTF-8 together.
class Utf8Check {
public:
    void feed(std::string_view piece);
    // True when nothing fed so far broke UTF-8 and no character is left unfinished.
    bool valid() const { return !broken_ && pending_ == 0; }
    // True once a byte broke UTF-8: nothing fed later can mend it.
    bool broken() const { return broken_; }

private:
    bool broken_ = false;
    int pending_ = 0;                 // continuation bytes the open character still needs
    unsigned char low_ = 0, high_ = 0;  // the range the next of them must lie in
};

// Replaces every occurrence of any of the home folder's forms by "~" in text that comes in pieces,
// found also where one straddles two pieces. Where two forms start at one place, the first listed
// wins.
class HomeMask {
public:
    // Empty forms are dropped; with none left the text passes unchanged.
    explicit HomeMask(std::vector<std::string> forms);

    // Appends the masked text to `out`, holding back the last bytes that may begin an occurrence.
    void feed(std::string_view piece, std::string &out);
    // Appends what was held back, masked.
    void end(std::string &out);

private:
    void scan(std::string_view text, std::string &out, bool last);

    std::vector<std::string> forms_;
    std::size_t longest_ = 0;
    std::string held_;
    std::string joined_;  // what was held back followed by the next piece
};

}  // namespace kesh::launcher
