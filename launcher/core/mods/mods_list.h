#pragma once
// "mods.ini", the list of the mods that are on, as the launcher reads and writes it. The game program
// reads the same file and rewrites its "off=" lines; people edit it by hand. Reading takes any bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

struct ModsList {
    std::vector<std::string> enabled;  // the mods that are on, in load order, each once
    std::vector<std::string> off;      // the "off=" ids as written, each once
    std::optional<std::uint32_t> seed;  // from the last "seed=" line, when that one is valid
};

// Lines end at a line feed and are trimmed of spaces, tabs and carriage returns at both ends; empty
// lines and lines beginning with '#' are comments. A line with '=' is a setting ("off=", "seed=", any
// other ignored); every other line is one id, whole, whatever follows it on the line.
ModsList read_mods_list(std::string_view text);

// The enabled ids, then "off=" and each id of `off`, then "seed=" and the seed: each on a line ended by
// a line feed. Nothing at all for no ids and no seed.
std::string mods_list_text(const std::vector<std::string> &enabled, const std::vector<std::string> &off,
                           std::optional<std::uint32_t> seed);

}  // namespace kesh::launcher
