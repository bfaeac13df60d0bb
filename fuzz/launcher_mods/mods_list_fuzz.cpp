// Any bytes as "mods.ini": no crash; every id read is one the file can hold again (trimmed, no '=',
// no line feed, not a comment, each once), and the text the launcher writes from what it read reads
// back as exactly the same list, "off=" ids and seed included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "launcher/core/mods/mods_list.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

constexpr std::string_view kBlank = " \t\r";

bool trimmed_at_end(std::string_view text) { return text.empty() || kBlank.find(text.back()) == text.npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const kesh::launcher::ModsList list = kesh::launcher::read_mods_list(text);

    std::set<std::string> seen;
    for (const std::string &id : list.enabled) {
        require(!id.empty() && trimmed_at_end(id) && kBlank.find(id.front()) == id.npos && id.front() != '#');
        require(id.find('=') == id.npos && id.find('\n') == id.npos);
        require(seen.insert(id).second);
    }
    // An "off=" id is the rest of its line as it stands, so only its end is trimmed.
    for (const std::string &id : list.off) require(id.find('\n') == id.npos && trimmed_at_end(id));

    const kesh::launcher::ModsList again =
        kesh::launcher::read_mods_list(kesh::launcher::mods_list_text(list.enabled, list.off, list.seed));
    require(again.enabled == list.enabled && again.off == list.off && again.seed == list.seed);
    return 0;
}
