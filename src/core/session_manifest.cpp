// "manifest.json": the run's setup in a fixed layout, one key a line, so that a person can read it and a
// JSON reader can load it. Texts come from the user's folders and mods, so any byte may appear: quotes and
// backslashes are escaped, control characters shown as '?', and each invalid UTF-8 sequence as U+FFFD.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <utility>
#include <unistd.h>

#include "src/core/build_identity.h"
#include "src/core/disc_identity.h"
#include "src/core/replace_file.h"
#include "src/core/session_record.h"
#include "src/mods/mod_registries.h"
#include "src/mods/mods.h"
#include "src/mods/switches.h"
#include "src/remaster/remaster.h"

namespace {

constexpr int kManifestFormat = 1;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The UTF-8 lead bytes and the range their second byte must lie in (later bytes are 0x80 to 0xBF).
struct LeadRange {
    uint8_t first, last;
    uint8_t length;
    uint8_t second_low, second_high;
};
// Leads 0x80 to 0xC1 and 0xF5 to 0xFF have no row, so they are invalid on their own. The narrowed
// second bytes shut out overlong forms (after 0xE0 and 0xF0), surrogates (after 0xED) and code
// points above U+10FFFF (after 0xF4).
constexpr LeadRange kLeads[] = {
    {0x00, 0x7F, 1, 0x00, 0x00}, {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The bytes of the sequence at `p` (at least 1), and whether it is valid; an invalid one is its longest
// start that could still have been valid.
size_t sequence_at(const uint8_t *p, bool *valid) {
    *valid = false;
    for (const LeadRange &lead : kLeads) {
        if (p[0] < lead.first || p[0] > lead.last) {
            continue;
        }
        size_t length = 1;
        for (; length < lead.length; ++length) {
            const uint8_t low = length == 1 ? lead.second_low : 0x80;
            const uint8_t high = length == 1 ? lead.second_high : 0xBF;
            // The text's closing zero lies below both ranges, so a sequence cut off by the end of
            // the text stops here and nothing past the zero is read. For E2 82 followed by a quote
            // the result is 2: one replacement, and the quote is then escaped as itself.
            if (p[length] < low || p[length] > high) {
                return length;
            }
        }
        *valid = true;
        return length;
    }
    // A byte that starts no sequence still counts as one, or append_text would never move past it.
    return 1;
}

// Appends a quoted JSON string; a null text becomes an empty one. Use text_or_null where the two
// must stay apart.
void append_text(std::string &out, const char *text) {
    out += '"';
    const auto *p = reinterpret_cast<const uint8_t *>(text != nullptr ? text : "");
    while (*p != 0) {
        bool valid = false;
        const size_t length = sequence_at(p, &valid);
        if (!valid) {
            out += kReplacement;
        } else if (length > 1) {
            out.append(reinterpret_cast<const char *>(p), length);
        } else if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else {
            // A raw control character is not allowed in a JSON string, and a line feed would also
            // break the layout of one key a line.
            out += *p < 0x20 ? '?' : static_cast<char>(*p);
        }
        p += length;
    }
    out += '"';
}

std::string text(const char *value) {
    std::string out;
    append_text(out, value);
    return out;
}

// A text or null.
std::string text_or_null(const char *value) { return value != nullptr ? text(value) : "null"; }

// If the time cannot be converted, the stamp stays an empty string. A start of 0 gives
// "1970-01-01T00:00:00Z".
std::string utc_stamp(time_t start) {
    std::tm utc = {};
    char stamp[32] = "";
    if (gmtime_r(&start, &utc) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    }
    return text(stamp);
}

std::string disc_sizes(const char *disc_root) {
    const char *root = disc_root != nullptr ? disc_root : ".";
    std::string out = "{";
    for (const char *name : kesh_native_disc_identity_files) {
        // Only the opening brace makes the size 1, so the comma goes before every entry but the
        // first.
        if (out.size() > 1) {
            out += ", ";
        }
        out += text(name) + ": " + std::to_string(kesh_native_disc_file_size(root, name));
    }
    return out + "}";
}

std::string mods() {
    const int count = kesh_native_mods_count();
    if (count <= 0) {
        return "[]";
    }
    std::string out = "[\n";
    for (int i = 0; i < count; ++i) {
        // JSON takes no comma after the last element: with two mods the first line ends in "},"
        // and the second in "}".
        out += "    {\"id\": " + text_or_null(kesh_native_mods_id(i)) +
               ", \"version\": " + text_or_null(kesh_native_mods_version(i)) +
               ", \"sha256\": " + text_or_null(kesh_native_mods_digest(i)) + (i + 1 < count ? "},\n" : "}\n");
    }
    return out + "  ]";
}

std::string refused_mods() {
    std::string out = "[";
    for (int i = 0; i < kesh_native_mods_refused_count(); ++i) {
        out += (i > 0 ? ", " : "") + text_or_null(kesh_native_mods_refused(i));
    }
    return out + "]";
}

// The value has three forms a reader must expect: null when no seed is wanted, a number when the
// setting fixes one, otherwise a text.
std::string seed() {
    uint32_t fixed = 0;
    if (!kesh_native_mod_seed_wanted()) {
        return "null";
    }
    return kesh_native_mods_seed_setting(&fixed) ? std::to_string(fixed) : text("each new game");
}

std::string switches() {
    std::string out = "{";
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        const KeshSwitch sw = static_cast<KeshSwitch>(i);
        out += (i > 0 ? ", " : "") + text(kesh_native_switch_name(sw)) + ": " +
               (kesh_native_switch_wanted(sw) ? "true" : "false");
    }
    return out + "}";
}

std::string manifest(const char *disc_root, time_t start) {
    // Each second member must already be JSON, because the loop below quotes only the keys. A
    // plain string added here without text() would make the file unreadable to a JSON reader.
    const std::pair<const char *, std::string> lines[] = {
        {"format", std::to_string(kManifestFormat)},
        {"start", utc_stamp(start)},
        {"start_mode", text("boot")},
        {"native_rev", text(kesh_build_revision)},
        {"native_dirty", kesh_build_local_changes ? "true" : "false"},
        {"psrt_pin", text(kesh_build_psrt_revision)},
        {"build_type", text(kesh_build_type)},
        {"disc_root", text(disc_root != nullptr ? disc_root : "")},
        {"disc_sizes", disc_sizes(disc_root)},
        {"mods", mods()},
        {"refused_mods", refused_mods()},
        {"seed", seed()},
        {"switches", switches()},
        {"remaster", text(kesh_native_remaster_found() ? kesh_native_remaster_root() : "")},
    };
    std::string out = "{\n";
    for (size_t i = 0; i < std::size(lines); ++i) {
        out += "  " + text(lines[i].first) + ": " + lines[i].second + (i + 1 < std::size(lines) ? ",\n" : "\n");
    }
    return out + "}\n";
}

}  // namespace

// Returns 0 once the file is written and closed, otherwise -1. The folder must exist, and a
// manifest already in it is left as it is and makes the call fail.
int kesh_session_write_manifest(const char *folder, const char *disc_root, time_t start) {
    const std::string path = std::string(folder) + "/manifest.json";
    const std::string bytes = manifest(disc_root, start);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    bool written = kesh_native_write_all(fd, bytes.data(), bytes.size());
    // Kept at once, since close and unlink may change errno. It has meaning only when the write
    // failed.
    int error = errno;
    // A failed close also counts as a failed write, but it does not replace the error of an
    // earlier one.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // Only a file created by this call gets here, so removing it leaves no half-written manifest
    // behind.
    if (!written) {
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return 0;
}
