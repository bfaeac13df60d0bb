/*
 * Converts between the text of the mod list and its parts. Reading makes one pass over the text,
 * sorting each trimmed line into an id, a setting or nothing, and leaves judging the seed's digits
 * to ModLibrary. Writing puts the parts back line by line without checking them; comments and
 * unknown settings have no place in ModsList, so they do not survive a read followed by a write.
 */
#include "launcher/core/mods/mods_list.h"

#include <unordered_set>

#include "launcher/core/mods/mod_library.h"

namespace kesh::launcher {

namespace {

constexpr std::string_view kOffKey = "off=";
constexpr std::string_view kSeedKey = "seed=";
constexpr std::string_view kWhitespace = " \t\r";

std::string_view trimmed(std::string_view line) {
    const size_t first = line.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(kWhitespace) - first + 1);
}

}  // namespace

ModsList read_mods_list(std::string_view text) {
    ModsList list;
    // Only the last "seed=" line counts, valid or not.
    std::optional<std::string_view> last_seed;
    std::unordered_set<std::string_view> seen;  // views into `text`
    // Kept apart from the enabled ids, because an id may stand in both lists.
    std::unordered_set<std::string_view> seen_off;
    // Walked in place rather than split first: a file of nothing but line feeds may be 64 MiB long.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmed(text.substr(start, end - start));
        // Without a final line feed `end` is the text's size, so `start` lands one past it and the
        // loop ends.
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.find('=') == std::string_view::npos) {
            if (seen.insert(line).second) {
                list.enabled.emplace_back(line);
            }
        } else if (line.starts_with(kOffKey)) {
            // Only the whole line was trimmed, so "off= a" gives the id " a" with its space.
            if (const std::string_view id = line.substr(kOffKey.size()); seen_off.insert(id).second) {
                list.off.emplace_back(id);
            }
        } else if (line.starts_with(kSeedKey)) {
            last_seed = line.substr(kSeedKey.size());
        }
    }
    if (last_seed) {
        list.seed = ModLibrary::parse_seed(*last_seed);
    }
    return list;
}

std::string mods_list_text(const std::vector<std::string> &enabled, const std::vector<std::string> &off,
                           std::optional<std::uint32_t> seed) {
    std::string text;
    for (const std::string &id : enabled) {
        text += id;
        text += '\n';
    }
    for (const std::string &id : off) {
        text += kOffKey;
        text += id;
        text += '\n';
    }
    if (seed) {
        text += kSeedKey;
        text += std::to_string(*seed);
        text += '\n';
    }
    return text;
}

}  // namespace kesh::launcher
