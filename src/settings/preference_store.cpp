#include "src/settings/preference_store.h"

#include <array>
#include <climits>
#include <fstream>
#include <optional>
#include <string_view>

#include "src/core/diag.h"
#include "src/core/replace_file.h"
#include "src/input/controls.h"

namespace kesh::settings {
namespace {

constexpr char kHeading[] = "# Selvane native preferences";
constexpr char kNoFolder[] = "Preferences could not be saved: no settings directory.";
constexpr char kNotSaved[] = "Preferences could not be saved. Changes still work this session.";
constexpr std::string_view kModOptionPrefix = "mod_option:";

// Where one keyed value lives in the record. A flag takes any number other than 0 as on and is written
// as 0 or 1.
class Slot {
public:
    explicit Slot(int32_t &number) : number_(&number) {}
    explicit Slot(bool &flag) : flag_(&flag) {}

    long get() const { return number_ != nullptr ? *number_ : (*flag_ ? 1 : 0); }
    void set(long value) const {
        if (number_ != nullptr) {
            *number_ = static_cast<int32_t>(value);
        } else {
            *flag_ = value != 0;
        }
    }

private:
    int32_t *number_ = nullptr;
    bool *flag_ = nullptr;
};

struct Field {
    std::string_view key;  // with its "="
    long limit;            // numbers from 0 to below it are accepted
    Slot (*slot)(Preferences &);
    bool zero_keeps = false;  // 0 is accepted and changes nothing
};

// Read and written in this order.
constexpr Field kFields[] = {
    {"filter=", 4, [](Preferences &p) { return Slot(p.display.filter); }},
    {"resolution=", 3, [](Preferences &p) { return Slot(p.display.resolution); }},
    {"fullscreen=", 2, [](Preferences &p) { return Slot(p.display.fullscreen); }},
    {"widescreen=", 2, [](Preferences &p) { return Slot(p.display.widescreen); }},
    {"pause_unfocused=", 2, [](Preferences &p) { return Slot(p.pause_unfocused); }},
    {"remaster=", 2, [](Preferences &p) { return Slot(p.remaster); }},
    {"hd_backgrounds=", 2, [](Preferences &p) { return Slot(p.hd_backgrounds); }},
    {"hd_faces=", 2, [](Preferences &p) { return Slot(p.hd_faces); }},
    {"hd_encyclopedia=", 2, [](Preferences &p) { return Slot(p.hd_encyclopedia); }},
    {"hd_title=", 2, [](Preferences &p) { return Slot(p.hd_title); }},
    {"hd_name_entry=", 2, [](Preferences &p) { return Slot(p.hd_name_entry); }},
    {"hd_world_select=", 2, [](Preferences &p) { return Slot(p.hd_world_select); }},
    {"hd_world_map=", 2, [](Preferences &p) { return Slot(p.hd_world_map); }},
    {"hd_menu=", 2, [](Preferences &p) { return Slot(p.hd_menu); }},
    {"hd_saves=", 2, [](Preferences &p) { return Slot(p.hd_saves); }},
    {"hd_hero_select=", 2, [](Preferences &p) { return Slot(p.hd_hero_select); }},
    {"hd_dialog=", 2, [](Preferences &p) { return Slot(p.hd_dialog); }},
    {"hd_shop=", 2, [](Preferences &p) { return Slot(p.hd_shop); }},
    {"hd_movies=", 2, [](Preferences &p) { return Slot(p.hd_movies); }},
    {"remaster_music=", 2, [](Preferences &p) { return Slot(p.remaster_music); }},
    {"arranged_music=", 2, [](Preferences &p) { return Slot(p.arranged_music); }},
    {"remaster_sound_effects=", 2, [](Preferences &p) { return Slot(p.remaster_effects); }},
    {"remaster_text=", 2, [](Preferences &p) { return Slot(p.remaster_text); }},
    // 0 stands for the game's own text, which is never stored.
    {"text_language=", 9, [](Preferences &p) { return Slot(p.text_language); }, true},
    {"master_volume=", 101, [](Preferences &p) { return Slot(p.audio.master.volume); }},
    {"mute=", 2, [](Preferences &p) { return Slot(p.audio.master.muted); }},
    {"music_volume=", 101, [](Preferences &p) { return Slot(p.audio.categories[audio_music].volume); }},
    {"music_mute=", 2, [](Preferences &p) { return Slot(p.audio.categories[audio_music].muted); }},
    {"sfx_volume=", 101, [](Preferences &p) { return Slot(p.audio.categories[audio_sound_effects].volume); }},
    {"sfx_mute=", 2, [](Preferences &p) { return Slot(p.audio.categories[audio_sound_effects].muted); }},
};

// The high-definition picture switches that the old single switch stood for; the backgrounds and the
// movies had switches of their own already.
constexpr bool Preferences::*kPictureSwitches[] = {
    &Preferences::hd_faces,     &Preferences::hd_encyclopedia, &Preferences::hd_title,
    &Preferences::hd_name_entry, &Preferences::hd_world_select, &Preferences::hd_world_map,
    &Preferences::hd_menu,      &Preferences::hd_saves,        &Preferences::hd_hero_select,
    &Preferences::hd_dialog,    &Preferences::hd_shop,
};

// Keys of earlier versions: read after the current ones, never written.
struct OldField {
    std::string_view key;
    long limit;
    void (*apply)(Preferences &, long);
};

constexpr OldField kOldFields[] = {
    {"hd_pictures=", 2,
     [](Preferences &p, long on) {
         for (bool Preferences::*picture : kPictureSwitches) {
             p.*picture = on != 0;
         }
     }},
    // 1 the original soundtrack, 2 the arranged one; 0 changes nothing.
    {"soundtrack=", 3,
     [](Preferences &p, long soundtrack) {
         if (soundtrack != 0) {
             p.remaster_music = true;
             p.arranged_music = soundtrack == 2;
         }
     }},
    {"remaster_effects=", 2,
     [](Preferences &p, long on) {
         if (on != 0) {
             p.remaster_effects = true;
         }
     }},
    // A text language, which also meant the remaster's text was on; 0 changes nothing.
    {"text=", 9,
     [](Preferences &p, long language) {
         if (language != 0) {
             p.remaster_text = true;
             p.text_language = static_cast<int32_t>(language);
         }
     }},
};

constexpr long kKeyLimit = 512;
constexpr long kPadLimit = 29;  // written as the gamepad button + 1, 0 for unbound

// key{p}_{n}= and pad{p}_{n}= for ports 1 and 2 and slots 0 to 15, key before pad: the order in which
// they are tried and written.
struct BindingLine {
    std::string key;
    int port;
    int button;
    bool pad;
};

const std::array<BindingLine, 2 * player_count * button_count> &binding_lines() {
    static const auto lines = [] {
        std::array<BindingLine, 2 * player_count * button_count> made;
        size_t at = 0;
        for (int port = 0; port < player_count; ++port) {
            for (int button = 0; button < button_count; ++button) {
                const std::string place = std::to_string(port + 1) + "_" + std::to_string(button) + "=";
                made[at++] = {"key" + place, port, button, false};
                made[at++] = {"pad" + place, port, button, true};
            }
        }
        return made;
    }();
    return lines;
}

// White space as the C library skips it before a number.
bool leading_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

bool trailing_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The number after a key: white space, one optional sign, the digits, then nothing but spaces, tabs
// and carriage returns. Accepted when it fits a long and lies from 0 to below `limit`.
std::optional<long> accepted_number(std::string_view text, long limit) {
    size_t at = 0;
    while (at < text.size() && leading_space(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const size_t digits = at;
    long value = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (LONG_MAX - digit) / 10) {
            overflow = true;
        } else {
            value = value * 10 + digit;
        }
    }
    if (at == digits || overflow) {
        return std::nullopt;
    }
    for (; at < text.size(); ++at) {
        if (!trailing_space(text[at])) {
            return std::nullopt;
        }
    }
    // "-0" is 0; any other negative number is below 0 however large it is.
    if ((negative && value != 0) || value >= limit) {
        return std::nullopt;
    }
    return value;
}

// The number of a line that begins with `key`, when the line has one that is accepted.
std::optional<long> keyed_number(std::string_view line, std::string_view key, long limit) {
    if (!line.starts_with(key)) {
        return std::nullopt;
    }
    return accepted_number(line.substr(key.size()), limit);
}

// mod_option:{mod}:{option}={choice}. The mod id ends at the first ":", the key at the first "=" after
// it, so a mod id never holds ":" or "=" and an option id never holds "=".
void read_mod_option(std::string_view line, Preferences &record) {
    if (!line.starts_with(kModOptionPrefix)) {
        return;
    }
    const std::string_view rest = line.substr(kModOptionPrefix.size());
    const size_t equals = rest.find('=');
    const size_t colon = rest.find(':');
    if (equals == std::string_view::npos || colon == std::string_view::npos || equals < colon || colon == 0 ||
        equals == colon + 1) {
        return;
    }
    std::string_view choice = rest.substr(equals + 1);
    while (!choice.empty() && (choice.back() == ' ' || choice.back() == '\r')) {
        choice.remove_suffix(1);
    }
    if (!choice.empty()) {
        record.mod_options[std::string(rest.substr(0, equals))] = std::string(choice);
    }
}

struct Presence {
    BindingPresence keys{};
    BindingPresence pads{};
};

// Offers one line to every rule in turn. Every key ends in "=", so a line that begins with one key
// begins with no other and the first keyed match ends the search.
void read_line(std::string_view line, Preferences &record, Presence &presence) {
    for (const Field &field : kFields) {
        if (const auto number = keyed_number(line, field.key, field.limit)) {
            if (!(field.zero_keeps && *number == 0)) {
                field.slot(record).set(*number);
            }
            return;
        }
    }
    for (const OldField &field : kOldFields) {
        if (const auto number = keyed_number(line, field.key, field.limit)) {
            field.apply(record, *number);
            return;
        }
    }
    if (line.starts_with(kModOptionPrefix)) {
        read_mod_option(line, record);
        return;
    }
    for (const BindingLine &binding : binding_lines()) {
        const auto number = keyed_number(line, binding.key, binding.pad ? kPadLimit : kKeyLimit);
        if (!number) {
            continue;
        }
        const auto value = static_cast<int32_t>(*number) - (binding.pad ? 1 : 0);
        if (binding.pad ? valid_pad(value) : valid_key(value)) {
            (binding.pad ? record.controls.pads : record.controls.keys)[binding.port][binding.button] = value;
            (binding.pad ? presence.pads : presence.keys)[binding.port][binding.button] = true;
        }
        return;
    }
}

// The field's value as written; the slot only reads here, so one locator serves reading and writing.
long written_value(const Field &field, const Preferences &record) {
    return field.slot(const_cast<Preferences &>(record)).get();
}

std::string file_text(const Preferences &record) {
    std::string text;
    text.reserve(2048);
    text.append(kHeading).push_back('\n');
    for (const Field &field : kFields) {
        text.append(field.key).append(std::to_string(written_value(field, record))).push_back('\n');
    }
    for (const auto &[key, choice] : record.mod_options) {
        text.append(kModOptionPrefix).append(key).append("=").append(choice).push_back('\n');
    }
    for (const BindingLine &binding : binding_lines()) {
        const int32_t value = binding.pad ? record.controls.pads[binding.port][binding.button] + 1
                                          : record.controls.keys[binding.port][binding.button];
        text.append(binding.key).append(std::to_string(value)).push_back('\n');
    }
    return text;
}

}  // namespace

Preferences PreferenceStore::load(const std::string &path, const Preferences &defaults) {
    path_ = path;
    persisted_ = defaults;
    attempted_save_ = false;
    error_.clear();
    Presence presence;
    if (!path_.empty()) {
        std::ifstream file(path_);
        for (std::string line; std::getline(file, line);) {
            read_line(line, persisted_, presence);
        }
    }
    normalize_bindings(persisted_.controls, presence.keys, presence.pads);
    return persisted_;
}

bool PreferenceStore::save(const Preferences &record, SaveReason reason) {
    if (record == persisted_) {
        error_.clear();
        attempted_save_ = false;
        return true;
    }
    if (reason == SaveReason::Changed && attempted_save_ && record == attempted_) {
        return error_.empty();
    }
    attempted_ = record;
    attempted_save_ = true;
    if (path_.empty()) {
        error_ = kNoFolder;
        return false;
    }
    const std::string text = file_text(record);
    const std::string temporary = path_ + ".tmp";
    std::string reason_text;
    if (!kesh_native_replace_file(path_.c_str(), temporary.c_str(), text.data(), text.size(), &reason_text)) {
        error_ = kNotSaved;
        kesh_native_diag("%s %s", error_.c_str(), reason_text.c_str());
        return false;
    }
    persisted_ = record;
    error_.clear();
    return true;
}

}  // namespace kesh::settings
