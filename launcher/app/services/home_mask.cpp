#include "launcher/app/services/home_mask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kesh::launcher {

namespace {

// What a lead byte starts: how many continuation bytes follow, and the range of the first of them
// (the later ones are always 0x80-0xBF). The narrower first ranges are what rule out overlong forms,
// surrogates and code points past U+10FFFF.
struct Lead {
    int continuations = -1;  // -1: no lead byte; 0: a character of its own
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

struct LeadRange {
    unsigned char first;
    unsigned char last;
    Lead lead;
};

// The well-formed byte sequences of the Unicode standard.
constexpr LeadRange kLeadRanges[] = {
    {0x00, 0x7F, {0, 0x80, 0xBF}}, {0xC2, 0xDF, {1, 0x80, 0xBF}}, {0xE0, 0xE0, {2, 0xA0, 0xBF}},
    {0xE1, 0xEC, {2, 0x80, 0xBF}}, {0xED, 0xED, {2, 0x80, 0x9F}}, {0xEE, 0xEF, {2, 0x80, 0xBF}},
    {0xF0, 0xF0, {3, 0x90, 0xBF}}, {0xF1, 0xF3, {3, 0x80, 0xBF}}, {0xF4, 0xF4, {3, 0x80, 0x8F}},
};

constexpr std::array<Lead, 256> make_leads() {
    std::array<Lead, 256> leads{};
    for (const LeadRange &range : kLeadRanges) {
        for (int byte = range.first; byte <= range.last; ++byte) {
            leads[static_cast<std::size_t>(byte)] = range.lead;
        }
    }
    return leads;
}

constexpr std::array<Lead, 256> kLeads = make_leads();

constexpr std::uint64_t kHighBits = 0x8080808080808080;

}  // namespace

std::size_t utf8_character(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const Lead &lead = kLeads[static_cast<unsigned char>(text[0])];
    if (lead.continuations < 0 || text.size() <= static_cast<std::size_t>(lead.continuations)) {
        return 0;
    }
    unsigned char low = lead.low;
    unsigned char high = lead.high;
    for (int i = 1; i <= lead.continuations; ++i) {
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (byte < low || byte > high) {
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return static_cast<std::size_t>(lead.continuations) + 1;
}

void Utf8Check::feed(std::string_view piece) {
    const auto *at = reinterpret_cast<const unsigned char *>(piece.data());
    const unsigned char *const end = at + piece.size();
    while (!broken_ && at < end) {
        if (pending_ == 0) {
            // Logs are mostly ASCII: eight bytes at a time while none has its high bit set.
            while (end - at >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, at, sizeof word);
                if ((word & kHighBits) != 0) {
                    break;
                }
                at += 8;
            }
            if (at == end) {
                break;
            }
            const Lead &lead = kLeads[*at++];
            broken_ = lead.continuations < 0;
            pending_ = std::max(lead.continuations, 0);
            low_ = lead.low;
            high_ = lead.high;
        } else {
            const unsigned char byte = *at++;
            broken_ = byte < low_ || byte > high_;
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
        }
    }
}

HomeMask::HomeMask(std::vector<std::string> forms) : forms_(std::move(forms)) {
    std::erase_if(forms_, [](const std::string &form) { return form.empty(); });
    for (const std::string &form : forms_) {
        longest_ = std::max(longest_, form.size());
    }
}

void HomeMask::feed(std::string_view piece, std::string &out) {
    if (forms_.empty()) {
        out.append(piece);
        return;
    }
    if (held_.empty()) {
        scan(piece, out, false);
        return;
    }
    joined_.assign(held_);
    joined_.append(piece);
    scan(joined_, out, false);
}

void HomeMask::end(std::string &out) {
    joined_.swap(held_);
    held_.clear();
    scan(joined_, out, true);
}

void HomeMask::scan(std::string_view text, std::string &out, bool last) {
    constexpr std::size_t kUnknown = std::string_view::npos - 1;
    std::vector<std::size_t> next(forms_.size(), kUnknown);  // each form's next occurrence from `at`
    std::size_t at = 0;
    for (;;) {
        std::size_t best = std::string_view::npos;
        std::size_t best_form = 0;
        for (std::size_t i = 0; i < forms_.size(); ++i) {
            if (next[i] == kUnknown || (next[i] != std::string_view::npos && next[i] < at)) {
                next[i] = text.find(forms_[i], at);
            }
            if (next[i] < best) {
                best = next[i];
                best_form = i;
            }
        }
        // A longer form listed first may still start at the same place, in bytes yet to come.
        if (best == std::string_view::npos || (!last && best + longest_ > text.size())) {
            break;
        }
        out.append(text.substr(at, best - at));
        out.push_back('~');
        at = best + forms_[best_form].size();
    }
    // No occurrence starts before this; one may begin in the last bytes and end in the next piece.
    const std::size_t held = last ? 0 : std::min(longest_ - 1, text.size() - at);
    out.append(text.substr(at, text.size() - at - held));
    held_.assign(text.substr(text.size() - held));
}

}  // namespace kesh::launcher
