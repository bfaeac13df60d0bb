#pragma once
// Save roots as the game keeps them: the folders "slot0" and "slot1", one file per save named by its
// card name; built with `FolderTree`, compared whole before and after an operation.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tests/support/bytes.h"

namespace kesh::test {

// "slot<slot>/<name>", a path for `FolderTree`.
std::string slot_path(int slot, std::string_view name);

// Everything below `root` by "/"-joined relative path: the bytes of each file, and each folder under
// its path with a trailing "/" and no bytes. Equal before and after means nothing changed.
std::map<std::string, Bytes> tree_contents(const std::filesystem::path &root);

// One element of a catalogue's "releases" (for `catalog_json`) whose card saves begin with
// `card_prefix`; its other members are placeholders.
std::string card_edition_entry(std::string_view id, std::string_view card_prefix);

}  // namespace kesh::test
