#include "src/mods/mods_list.h"

#include <algorithm>
#include <unordered_set>

namespace kesh::mods {

namespace {

constexpr std::string_view kSeedKey = "seed=";
constexpr std::string_view kOffKey = "off=";
constexpr std::string_view kBlanks = " \t\r";
constexpr size_t kMostSeedDigits = 10;  // 4294967295 has ten

// The lines exactly as they stand: a last line without a line feed counts, a final line feed starts none.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string_view trimmed(std::string_view line) {
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

std::optional<uint32_t> parse_seed(std::string_view digits) {
    if (digits.empty() || digits.size() > kMostSeedDigits) return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(value);
}

ModsList read_mods_list(std::string_view text) {
    ModsList list;
    std::unordered_set<std::string_view> seen;  // views into `text`
    // Walked in place: a file of nothing but line feeds may be long.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.find('=') == std::string_view::npos) {
            if (seen.insert(line).second) list.ids.emplace_back(line);
        } else if (line.starts_with(kSeedKey)) {
            // The last "seed=" line decides, so a line that is no seed cancels an earlier one that was.
            list.seed = parse_seed(line.substr(kSeedKey.size()));
            if (!list.seed) list.bad_seeds.emplace_back(line);
        } else if (line.starts_with(kOffKey)) {
            list.off.emplace_back(line.substr(kOffKey.size()));
        }
    }
    return list;
}

std::optional<std::string> rewrite_off_lines(std::string_view text, std::span<const ToggleWish> toggles) {
    const std::vector<std::string_view> before = lines_of(text);
    std::vector<std::string_view> lines = before;
    std::vector<std::string> appended;  // the "off=" lines added, which `lines` views
    appended.reserve(toggles.size());
    for (const ToggleWish &toggle : toggles) {
        std::string off = std::string(kOffKey) + std::string(toggle.id);
        std::erase_if(lines, [&](std::string_view line) { return trimmed(line) == off; });
        if (!toggle.on) {
            appended.push_back(std::move(off));
            lines.push_back(appended.back());
        }
    }
    if (lines == before) return std::nullopt;
    std::string out;
    for (const std::string_view line : lines) {
        out.append(line);
        out += '\n';
    }
    return out;
}

}  // namespace kesh::mods
