// Save names, a slot's listing and the directory walk over it.
#include "src/card/card_listing.h"

#include "src/card/card_folder.h"
#include "src/card/left_out_saves.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kesh::card {
namespace {

// The one listing for both slots, with the cursor of the current walk. Each `read_listing`
// replaces it, so a sector transfer or a creating open between first and next changes what next
// hands out.
Listing s_listing;

// Both tables are indexed by slot and must keep the same order: slot 1 is "bu10:" here and channel
// 0x10 below.
constexpr std::string_view kDevices[kSlotCount] = {"bu00:", "bu10:"};
constexpr long kChannels[kSlotCount] = {0x00, 0x10};
constexpr std::string_view kWholeSlot = "*";

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A rule holds when the prefix and all its byte matches fit. A rule without byte matches holds on
// the prefix alone.
bool rule_holds(const LeftOutRule &rule, std::string_view name, std::span<const uint8_t> head) {
    if (!starts_with(name, rule.prefix)) {
        return false;
    }
    return std::all_of(rule.matches.begin(), rule.matches.end(), [&](const HeadMatch &match) {
        // The offset is checked first so that the subtraction cannot wrap. With a head of 16
        // bytes, 4 bytes at offset 12 fit and 5 do not. A match outside the head fails, so an
        // unreadable save is not left out by such a rule.
        return match.offset <= head.size() && match.bytes.size() <= head.size() - match.offset &&
               std::equal(match.bytes.begin(), match.bytes.end(), head.begin() + static_cast<ptrdiff_t>(match.offset));
    });
}

bool left_out(std::string_view name, std::span<const uint8_t> head) {
    return std::any_of(kLeftOutRules.begin(), kLeftOutRules.end(),
                       [&](const LeftOutRule &rule) { return rule_holds(rule, name, head); });
}

// The length is bounded by the array, so a name that fills it without a terminator is still read
// correctly.
std::string_view entry_name(const KeshNativeCardEntry &entry) {
    return {entry.name, strnlen(entry.name, sizeof entry.name)};
}

// The first bytes of a save for the left-out rules; fewer when they cannot all be read.
std::vector<uint8_t> read_head(int folder, const char *name, size_t count) {
    std::vector<uint8_t> head(count);
    const int fd = card_slot_open_file(folder, name, O_RDONLY);
    const bool read = fd >= 0 && card_file_transfer(fd, head.data(), count, 0, false);
    if (fd >= 0) {
        ::close(fd);
    }
    // The transfer is all or nothing: a file shorter than `count` gives an empty head, not a
    // partial one.
    if (!read) {
        head.clear();
    }
    return head;
}

KeshNativeCardEntry *hand_out(KeshNativeCardEntry *entry, int index) {
    *entry = s_listing.entries[static_cast<size_t>(index)];
    return entry;
}

// The error signal is what separates a failed walk from one that found nothing, since both return
// null.
KeshNativeCardEntry *walk_failed() {
    signal_event(kSoftwareGroup, KESH_NATIVE_CARD_ERROR);
    return nullptr;
}

}  // namespace

bool valid_save_name(std::string_view name) {
    if (name.empty() || name.size() > kSaveNameLimit || name[0] == '.') {
        return false;
    }
    // The cast keeps bytes from 0x80 up out of the control range where char is signed, so they are
    // allowed. A leading dot was refused above, which keeps the hidden ".new" siblings of
    // `replace_save` from being opened as saves.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::strchr("*/:?\\", c) != nullptr;
    });
}

// "bu10:ABC" gives slot 1 and "ABC". The name is a view into `path`, so it is valid only as long
// as the caller's string, and it is not checked here: it may be empty or "*".
std::optional<CardPath> split_card_path(const char *path) {
    if (path == nullptr) {
        return std::nullopt;
    }
    const std::string_view text(path);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (starts_with(text, kDevices[slot])) {
            return CardPath{slot, text.substr(kDevices[slot].size())};
        }
    }
    return std::nullopt;
}

int channel_slot(long channel) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (channel == kChannels[slot]) {
            return slot;
        }
    }
    return -1;
}

// How much of a save the rules for its name need to see. Matches of 8 bytes at offset 4 and 2
// bytes at offset 32 give 34; 0 means that the file need not be opened.
size_t ListingBuilder::head_bytes(std::string_view name) {
    size_t count = 0;
    for (const LeftOutRule &rule : kLeftOutRules) {
        if (starts_with(name, rule.prefix)) {
            for (const HeadMatch &match : rule.matches) {
                count = std::max(count, match.offset + match.bytes.size());
            }
        }
    }
    return count;
}

// Takes one folder entry. True means go on, also for entries that are skipped; false means that
// the folder breaks the card's rules, and `read_listing` then fails as a whole.
bool ListingBuilder::add(std::string_view name, bool regular, int64_t size, std::span<const uint8_t> head) {
    if (!name.empty() && name[0] == '.') {
        return true;
    }
    if (name.empty() || name.size() > kSaveNameLimit || !regular || size < kBlockBytes || size > kSaveBytesMax ||
        size % kBlockBytes != 0 || listing_.count >= kCardBlocks) {
        return false;
    }
    const int blocks = static_cast<int>(size / kBlockBytes);
    if (blocks_ + blocks > kCardBlocks) {
        return false;
    }
    // Blocks are counted before the left-out test, so a save that is hidden from the listing still
    // takes up room on the card.
    blocks_ += blocks;
    if (left_out(name, head)) {
        return true;
    }
    KeshNativeCardEntry &entry = listing_.entries[static_cast<size_t>(listing_.count++)];
    // Zeroing pads the name to its full width, which the sort's comparison of the whole array
    // relies on.
    entry = {};
    std::memcpy(entry.name, name.data(), name.size());
    entry.attr = KESH_NATIVE_CARD_ATTR;
    entry.size = static_cast<int32_t>(size);
    return true;
}

int ListingBuilder::finish(Listing &out) {
    auto *first = listing_.entries.data();
    // The host returns names in no fixed order. Head sectors follow from the position in the list,
    // so sorting gives an unchanged folder the same sectors each time.
    std::stable_sort(first, first + listing_.count, [](const KeshNativeCardEntry &a, const KeshNativeCardEntry &b) {
        return std::memcmp(a.name, b.name, sizeof a.name) < 0;
    });
    // Saves are laid end to end from the first save sector: 8192 bytes in sectors of 128 move the
    // next head on by 64. Adding, erasing or renaming a save can shift the heads of others.
    int32_t head = kFirstSaveSector;
    for (int i = 0; i < listing_.count; ++i) {
        listing_.entries[static_cast<size_t>(i)].head = head;
        head += listing_.entries[static_cast<size_t>(i)].size / kSectorBytes;
    }
    listing_.cursor = 0;
    out = listing_;
    // The blocks in use, left-out saves included. `kesh_native_card_open` adds a new save's blocks
    // to this to see whether it fits.
    return blocks_;
}

const Listing &listing() { return s_listing; }

void reset_listing() { s_listing = {}; }

int read_listing(int slot) {
    // Clearing first means that any failure below leaves an empty listing, and a following next
    // call returns null instead of stale entries.
    reset_listing();
    const std::optional<std::string> path = slot_folder_path(slot);
    if (!path) {
        return -1;
    }
    const int folder = card_slot_open(path->c_str());
    if (folder < 0) {
        return -1;
    }
    ListingBuilder builder;
    bool within_rules = true;
    const bool walked = card_slot_list(folder, [&](const char *name) {
        if (name[0] == '.') {
            return true;
        }
        struct stat status {};
        // An entry that cannot be examined counts as not regular, so `add` refuses it and the
        // listing fails.
        const bool known = card_slot_stat(folder, name, &status) == 0;
        const bool regular = known && S_ISREG(status.st_mode);
        const int64_t size = known ? static_cast<int64_t>(status.st_size) : 0;
        std::vector<uint8_t> head;
        if (const size_t count = ListingBuilder::head_bytes(name); count > 0 && regular) {
            head = read_head(folder, name, count);
        }
        // Kept outside the visitor because the walk reports an early stop as success; both flags
        // are needed below.
        within_rules = builder.add(name, regular, size, head);
        return within_rules;
    });
    card_slot_close(folder);
    if (!walked || !within_rules) {
        return -1;
    }
    // The shared listing is filled only here, once the whole folder has passed. An empty folder
    // returns 0, not -1.
    return builder.finish(s_listing);
}

}  // namespace kesh::card

KeshNativeCardEntry *kesh_native_card_first(const char *pattern, KeshNativeCardEntry *entry) {
    using namespace kesh::card;
    const std::optional<CardPath> path = split_card_path(pattern);
    const bool whole_slot = path && path->name == kWholeSlot;
    if (entry == nullptr || !path || (!whole_slot && !valid_save_name(path->name))) {
        return walk_failed();
    }
    if (read_listing(path->slot) < 0) {
        return walk_failed();
    }
    if (whole_slot) {
        // An empty card ends the walk without an error signal.
        if (s_listing.count == 0) {
            return nullptr;
        }
        // Entry 0 is handed out here, so the next call starts at entry 1.
        s_listing.cursor = 1;
        return hand_out(entry, 0);
    }
    // A look-up of one save ends the walk.
    s_listing.cursor = s_listing.count;
    // The search covers listed saves only: one dropped by the left-out rules is not found, which
    // returns null without an error signal.
    for (int i = 0; i < s_listing.count; ++i) {
        if (entry_name(s_listing.entries[static_cast<size_t>(i)]) == path->name) {
            return hand_out(entry, i);
        }
    }
    return nullptr;
}

KeshNativeCardEntry *kesh_native_card_next(KeshNativeCardEntry *entry) {
    using namespace kesh::card;
    // Also true after a failed read or a look-up by name, where the cursor already stands at the
    // count.
    if (entry == nullptr || s_listing.cursor >= s_listing.count) {
        return nullptr;
    }
    return hand_out(entry, s_listing.cursor++);
}
