#pragma once
// Case folding for disc file names, cue-sheet keywords and catalogue serials, which compare without
// regard to ASCII case while every other byte, UTF-8 included, must stay as it is; and the digest
// texts the data files hold.

#include <cstddef>
#include <string>
#include <string_view>

namespace kesh::launcher {

// `text` with the bytes a..z turned into A..Z.
std::string ascii_upper(std::string text);

// Whether `text` is exactly `digits` characters of 0-9 and a-f, as digests are written.
bool is_lower_hex(std::string_view text, std::size_t digits);

}  // namespace kesh::launcher
