// Any bytes as "mods.ini" as the game reads it: every id is a trimmed, non-empty line without "=" that is
// no comment and comes once, and bringing the "off=" lines up to date for some toggles is done in one
// rewrite (a second one finds nothing to change) whose every line ends with a line feed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "src/mods/mods_list.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const kesh::mods::ModsList list = kesh::mods::read_mods_list(text);
    std::set<std::string> seen;
    for (const std::string &id : list.ids) {
        require(!id.empty() && id == kesh::mods::trimmed(id) && id.front() != '#');
        require(id.find('=') == std::string::npos && id.find('\n') == std::string::npos);
        require(seen.insert(id).second);
    }
    for (const std::string &line : list.bad_seeds) require(line.starts_with("seed=") && !kesh::mods::parse_seed(line.substr(5)));

    // The first ids read, and the first "off=" one, as toggles: even ones off, odd ones on.
    std::vector<std::string> ids(list.ids.begin(), list.ids.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(list.ids.size(), 3)));
    if (!list.off.empty()) ids.push_back(list.off.front());
    std::vector<kesh::mods::ToggleWish> toggles;
    for (size_t i = 0; i < ids.size(); ++i) toggles.push_back({ids[i], i % 2 == 1});
    const std::optional<std::string> once = kesh::mods::rewrite_off_lines(text, toggles);
    if (once) {
        require(!once->empty() && once->back() == '\n');
        require(!kesh::mods::rewrite_off_lines(*once, toggles));
    }
    return 0;
}
