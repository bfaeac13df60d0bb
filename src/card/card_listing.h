#pragma once
// Building a slot's listing from what its folder holds, one file at a time, by the card's rules. Kept
// apart from the folder walk so that the rules can be exercised on any names, sizes and kinds.

#include "src/card/card_state.h"

#include <span>

namespace kesh::card {

class ListingBuilder {
public:
    // How many of a file's first bytes the left-out rules need to see; 0 when its name alone decides.
    static size_t head_bytes(std::string_view name);

    // Adds one name of the folder. `regular` and `size` describe the file (links not followed); `head` is
    // its first head_bytes(name) bytes, or fewer when they could not all be read. Names beginning with "."
    // are passed over. False when the file breaks the card's rules: the listing is then refused whole.
    bool add(std::string_view name, bool regular, int64_t size, std::span<const uint8_t> head);
    // Sorts the entries by name and gives them their heads; the blocks in use, left-out saves included.
    int finish(Listing &out);

private:
    Listing listing_;
    int blocks_ = 0;
};

}  // namespace kesh::card
