#pragma once
// Case folding for disc file names, cue-sheet keywords and catalogue serials, which compare without
// regard to ASCII case while every other byte, UTF-8 included, must stay as it is.

#include <string>

namespace kesh::launcher {

// `text` with the bytes a..z turned into A..Z.
std::string ascii_upper(std::string text);

}  // namespace kesh::launcher
