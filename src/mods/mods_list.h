#pragma once
// "mods.ini" as the game program reads it: the ids of the mods that are on in load order, the fixed seed
// for new games and the ids switched off in the game's menu; and the rewrite of its "off=" lines, the only
// lines the game ever changes (the launcher writes the file, people edit it by hand). Reading takes any
// bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::mods {

inline constexpr std::string_view mods_list_name = "mods.ini";

struct ModsList {
    std::vector<std::string> ids;        // in order of first appearance, each once
    std::vector<std::string> off;        // what follows "off=" on each such line, as written, repeats too
    std::optional<uint32_t> seed;        // from the last "seed=" line, when that one is a seed
    std::vector<std::string> bad_seeds;  // the "seed=" lines that are no seed, trimmed, in file order
};

// Lines end at a line feed and are trimmed of " \t\r" at both ends; empty lines and lines beginning with
// "#" are skipped. A line without "=" is an id; "seed=" and "off=" must begin the line, any other line with
// "=" is ignored.
ModsList read_mods_list(std::string_view text);

// 1 to 10 decimal digits worth at most 4294967295.
std::optional<uint32_t> parse_seed(std::string_view digits);

std::string_view trimmed(std::string_view line);

// A mod's in-game toggle: its id and whether the player wants it on.
struct ToggleWish {
    std::string_view id;
    bool on = true;
};

// The text after the toggles' "off=" lines are brought up to date, toggle by toggle: every line that trims
// to "off=" + id goes, and a toggle that is off gets that line appended. Every other line stays as it is
// and where it is (a CR at its end too); each line of the answer ends with a line feed. None when the
// lines came out as they were.
std::optional<std::string> rewrite_off_lines(std::string_view text, std::span<const ToggleWish> toggles);

}  // namespace kesh::mods
