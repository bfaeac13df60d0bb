/*
 * Turns a mod's mod.json into a ModManifest, or into one sentence that says why the mod is
 * refused. The path leads from read_manifest through a ManifestReader that lives for one call: it
 * loads the JSON and then runs one reading step per group of keys, each filling its part of a
 * shared manifest. The first step that fails leaves its sentence and ends the reading, so a caller
 * gets a whole manifest or none. The API level is read before the steps for relations, toggle,
 * options and seed, which measure their keys against it. Keys that no step looks up are passed
 * over without a word.
 */
#include "src/mods/mod_manifest.h"

#include "launcher/core/common/json.h"
#include "src/mods/mod_files.h"
#include "src/mods/switches.h"

namespace kesh::mods {

namespace fs = std::filesystem;
using kesh::launcher::Json;

namespace {

// Compares plain ASCII ranges, so the answer does not hang on the locale, and an accented letter
// is no letter here.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The names a "switches" object may use. The table's names are C texts, so a name holding a zero
// byte would match its first part there: it is no switch name at all.
bool known_switch(const std::string &name) {
    // The zero byte is looked for first, since the lookup sees the name as a C text that ends
    // there.
    return name.find('\0') == std::string::npos && kesh_native_switch_find(name.c_str()) >= 0;
}

// Inside the mod folder as written: relative, no parent steps, no separator or drive of another
// system. A zero byte would cut the path short where the system reads it.
bool inside_folder(std::string_view path) {
    // The length 3 is given because the set holds a zero byte, at which a plain C text would end.
    // A colon refuses "C:main.lua", a backslash "..\main.lua".
    if (path.empty() || path.front() == '/' || path.find_first_of(std::string_view("\\:\0", 3)) != path.npos) {
        return false;
    }
    size_t start = 0;
    // Looks at one step between slashes at a time. "lib/../main.lua" gives "lib" and then "..",
    // and is refused; "a..b.lua" is one step that merely contains dots and passes. The loop runs
    // at start == size too, for the empty step after a closing slash, and ends because `start`
    // then goes past the size.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == path.npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string in_quotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The edition word of the refusal for another edition's mod.
std::string edition_word(std::string_view game) {
    // The words carry their own closing space, so an unknown serial gives an empty word and the
    // sentence still reads "this is the Selvane".
    struct Edition {
        std::string_view serial, word;
    };
    static constexpr Edition kEditions[] = {{us_game_serial, "North American "}, {jp_game_serial, "Japanese "}};
    for (const Edition &edition : kEditions) {
        if (edition.serial == game) return std::string(edition.word);
    }
    return "";
}

// Each reading step returns true to go on, or false through refuse(), which sets `error_`. A step
// may leave half-filled fields behind when it fails; nobody sees them, because read() then drops
// the manifest.
class ManifestReader {
public:
    ManifestReader(const fs::path &folder, std::string_view game) : folder_(folder), game_(game) {}

    // Good for one call: it moves the manifest or the sentence out of the reader. `error` is
    // written on failure and left as it was on success.
    std::optional<ModManifest> read(std::string &error) {
        if (!read_all()) {
            error = std::move(error_);
            return std::nullopt;
        }
        return std::move(manifest_);
    }

private:
    // Returns false so that a step can store its sentence and stop in one statement.
    bool refuse(std::string sentence) {
        error_ = std::move(sentence);
        return false;
    }

    bool read_all() {
        Json root;
        // The && chain is the order in which faults are told, and the mod's author sees the first
        // one. read_api has to stay before read_relations, read_toggle, read_options and
        // read_seed: they compare with manifest_.api, which isn't filled before it.
        return load(root) && read_identity(root) && read_games(root) && read_api(root) &&
               read_switch_object_at(root, "switches", "its mod.json's \"switches\"", manifest_.switches) &&
               read_scripts(root) && read_relations(root) && read_toggle(root) && read_options(root) &&
               read_seed(root);
    }

    bool load(Json &root) {
        std::string text;
        // The folder goes along as the bound of the read, so a mod.json that is a link to a file
        // elsewhere is refused where the provider knows real paths. The two commonest failures get
        // shorter sentences of their own, the others the shared one.
        switch (const ModFileRead found = read_bounded_file(folder_ / manifest_name, max_manifest_bytes, text, &folder_)) {
        case ModFileRead::Read:
            break;
        case ModFileRead::Missing:
            return refuse("it has no mod.json");
        case ModFileRead::TooLarge:
            return refuse("its mod.json is too big");
        default:
            return refuse(mod_file_refusal(found, "its mod.json", max_manifest_bytes));
        }
        std::string reason;
        std::optional<Json> parsed = Json::parse(text, &reason);
        if (!parsed || parsed->type() != Json::Type::Object) {
            // The parser's reason is added just when parsing failed. A file holding [1] parses but
            // is no object, so it gets the plain sentence.
            return refuse("its mod.json isn't a JSON object" + (parsed || reason.empty() ? "" : ": " + reason));
        }
        root = std::move(*parsed);
        return true;
    }

    // A missing key, a value of another type and an empty text all get the same sentence, and
    // `out` is not touched.
    bool required_text(const Json &object, std::string_view key, std::string &out) {
        const Json *value = object.find(key);
        if (value == nullptr || value->type() != Json::Type::String || value->as_string().empty()) {
            return refuse("its mod.json has no " + in_quotes(key));
        }
        out = value->as_string();
        return true;
    }

    // Unlike required_text this lets an absent key and an empty text through; a value that is
    // there but isn't text is still refused.
    bool optional_text(const Json &object, std::string_view key, std::string &out) {
        const Json *value = object.find(key);
        if (value == nullptr) return true;
        if (value->type() != Json::Type::String) return refuse("its mod.json's " + in_quotes(key) + " has to be text");
        out = value->as_string();
        return true;
    }

    bool read_identity(const Json &root) {
        ModManifest &m = manifest_;
        if (!required_text(root, "id", m.id)) return false;
        // The form of the id is checked before the folder's name, so that a badly formed id is
        // called that and not a mismatch.
        if (!valid_mod_id(m.id)) {
            return refuse("its id " + in_quotes(m.id) +
                          " has to be lowercase letters, digits, dashes and dots, like author.mod-name");
        }
        // The last step of the path as handed in, so `folder` must not end in a slash: its
        // filename would be empty and match no id. The comparison is exact, upper and lower case
        // included.
        const std::string folder_name = folder_.filename().string();
        if (folder_name != m.id) {
            return refuse("its folder is named " + folder_name + ", but its mod.json says its id is " + m.id);
        }
        if (!required_text(root, "name", m.name) || !required_text(root, "version", m.version) ||
            !optional_text(root, "author", m.author) || !optional_text(root, "description", m.description)) {
            return false;
        }
        const std::optional<ModVersion> version = parse_version(m.version);
        if (!version) return refuse("its version " + in_quotes(m.version) + " has to be three numbers, like 1.0.0");
        // The version is kept twice: as the text the author wrote, for messages, and as numbers.
        m.parsed_version = *version;
        return true;
    }

    bool read_games(const Json &root) {
        std::vector<std::string> &games = manifest_.games;
        // One serial or a list of them. A value of any other type leaves `games` empty and so ends
        // in the same refusal as a missing key.
        if (const Json *value = root.find("game")) {
            if (value->type() == Json::Type::String) {
                games.push_back(value->as_string());
            } else if (value->type() == Json::Type::Array) {
                // A list with anything but texts in it counts as no list at all.
                for (const Json &entry : value->as_array()) {
                    if (entry.type() != Json::Type::String) {
                        // Drops the serials already taken from this list as well: a list of one
                        // serial and the number 5 ends empty and is refused, even if that serial
                        // is the right one.
                        games.clear();
                        break;
                    }
                    games.push_back(entry.as_string());
                }
            }
        }
        if (games.empty()) {
            return refuse("its mod.json doesn't say which game it's for (\"game\": \"" + std::string(game_) +
                          "\", or a list of serials)");
        }
        // One match is enough, and the whole list stays in the manifest.
        for (const std::string &serial : games) {
            if (serial == game_) return true;
        }
        std::string listed;
        // Joins the serials with " or ", so a mod for two editions reads "it's for A or B".
        for (const std::string &serial : games) listed += (listed.empty() ? "" : " or ") + serial;
        return refuse("it's for " + listed + ", and this is the " + edition_word(game_) + "Selvane (" +
                      std::string(game_) + ")");
    }

    bool read_api(const Json &root) {
        const Json *value = root.find("api");
        // A number with a fraction or a text such as "1" isn't an Integer and is refused like a
        // missing key, as are 0 and negative numbers.
        if (value == nullptr || value->type() != Json::Type::Integer || value->as_int(0) < 1) {
            return refuse("its mod.json doesn't say which mod API it's for (\"api\": 1)");
        }
        if (value->as_int(0) > mod_api) {
            return refuse("it needs mod API " + std::to_string(value->as_int(0)) + ", and this kesh-native has " +
                          std::to_string(mod_api) + ". It needs a newer kesh-native");
        }
        // Narrowed after both bounds are checked, so the value lies between 1 and mod_api.
        manifest_.api = static_cast<int32_t>(value->as_int(0));
        return true;
    }

    // An absent key is fine and leaves `out` as it was. Both the manifest's own switches and those
    // of each choice are read through here, with `label` saying which one a sentence means.
    bool read_switch_object_at(const Json &object, std::string_view key, const std::string &label,
                               SwitchSettings &out) {
        const Json *value = object.find(key);
        return value == nullptr || read_switch_object(*value, label, out);
    }

    // Adds to `out` name by name. The name is checked before the value, so a misspelt switch is
    // reported as unknown whatever it is set to. Setting a switch to false is kept as an entry and
    // is not the same as leaving it out.
    bool read_switch_object(const Json &value, const std::string &label, SwitchSettings &out) {
        if (value.type() != Json::Type::Object) {
            return refuse(label + " has to be an object of switch names and true or false");
        }
        for (const auto &[name, on] : value.as_object()) {
            if (!known_switch(name)) return refuse("it sets a switch this kesh-native doesn't have: " + name);
            if (on.type() != Json::Type::Bool) return refuse("its switch " + name + " has to be true or false");
            out.emplace_back(name, on.as_bool(false));
        }
        return true;
    }

    // Keeps the scripts in the order listed, and a path listed twice is kept twice. One bad entry
    // refuses the whole mod, not just that script.
    bool read_scripts(const Json &root) {
        const Json *value = root.find("scripts");
        if (value == nullptr) return true;
        if (value->type() != Json::Type::Array) {
            return refuse("its mod.json's \"scripts\" has to be a list of .lua files");
        }
        for (const Json &entry : value->as_array()) {
            const std::string &path = entry.as_string();
            // The path is checked as text before it is joined to the folder below; joining an
            // absolute path would replace the folder instead of going below it.
            if (entry.type() != Json::Type::String || !inside_folder(path)) {
                return refuse("a script it lists isn't a path inside its folder");
            }
            // The size test refuses a path that is nothing but the extension. The ending is
            // compared exactly, so "main.LUA" is not accepted.
            if (path.size() <= script_extension.size() || !path.ends_with(script_extension)) {
                return refuse("its script " + path + " isn't a .lua file");
            }
            if (!mod_files_provider().is_file(folder_ / path)) {
                // A pipe or a device is there without being a file or a folder; asking for none of its bytes
                // opens it without waiting.
                if (!mod_files_provider().is_folder(folder_ / path) &&
                    mod_files_provider().read_bounded(folder_ / path, 0, [](std::string_view) {}) ==
                        ModFileRead::NotRegular) {
                    return refuse("its script " + path + " isn't a regular file");
                }
                // A folder with the script's name ends here too, and so does a file whose type
                // can't be asked for, because is_file answers false on any error.
                return refuse("its script " + path + " is missing");
            }
            manifest_.scripts.push_back(path);
        }
        return true;
    }

    // Shared by three keys with the same shape, mod id to version range. Ranges are checked here
    // but kept as text. Whether the named mods are there is not asked: this reader sees one mod
    // alone.
    bool read_relation(const Json &root, std::string_view key, std::vector<ModRelation> &out) {
        const Json *value = root.find(key);
        if (value == nullptr) return true;
        if (value->type() != Json::Type::Object) {
            return refuse("its mod.json's " + in_quotes(key) +
                          " has to be an object of mod ids and versions, like {\"author.mod\": \">=1.0.0\"}");
        }
        // Range texts are "*" or bounds such as ">=1.0.0 <2.0.0"; anything valid_range turns down
        // refuses the mod here, so a bad range does not reach the relation check.
        for (const auto &[id, range] : value->as_object()) {
            if (!valid_mod_id(id)) return refuse("its mod.json's " + in_quotes(key) + " names " + id + ", which isn't a mod id");
            if (range.type() != Json::Type::String || !valid_range(range.as_string())) {
                return refuse("its mod.json's " + in_quotes(key) + " gives " + id +
                              " a version that isn't \"*\" or a range like \">=1.0.0 <2.0.0\"");
            }
            out.push_back({id, range.as_string()});
        }
        return true;
    }

    bool read_relations(const Json &root) {
        ModManifest &m = manifest_;
        // The manifest's field names differ from the keys: "requires" fills `needs` and "optional"
        // fills `works_with`.
        if (!read_relation(root, "requires", m.needs) || !read_relation(root, "optional", m.works_with) ||
            !read_relation(root, "incompatible", m.incompatible)) {
            return false;
        }
        // Holds bare ids without versions, hence a list and not an object like the other three.
        if (const Json *value = root.find("load_after")) {
            if (value->type() != Json::Type::Array) return refuse("its mod.json's \"load_after\" has to be a list of mod ids");
            for (const Json &entry : value->as_array()) {
                if (entry.type() != Json::Type::String || !valid_mod_id(entry.as_string())) {
                    return refuse("its mod.json's \"load_after\" has something that isn't a mod id");
                }
                m.load_after.push_back(entry.as_string());
            }
        }
        // Counts entries, not keys, so an empty "requires": {} passes at any API level. The test
        // comes after the reading, so a malformed relation is reported before a level that is too
        // low.
        const bool related = !m.needs.empty() || !m.works_with.empty() || !m.incompatible.empty() || !m.load_after.empty();
        if (related && m.api < relations_api) {
            return refuse("its mod.json says how it goes with other mods, which needs \"api\": " +
                          std::to_string(relations_api));
        }
        return true;
    }

    // A flag key: absent is false. True needs `level`; `needs_level` is the refusal after the label.
    bool read_flag(const Json &object, std::string_view key, const std::string &label, int32_t level,
                   const std::string &needs_level, bool &out) {
        const Json *value = object.find(key);
        if (value == nullptr) return true;
        if (value->type() != Json::Type::Bool) return refuse(label + " has to be true or false");
        out = value->as_bool(false);
        // Just true needs the level. With a level of 3, a mod of API 2 may write false, which says
        // the same as leaving the key out, but true is refused.
        if (out && manifest_.api < level) return refuse(needs_level + std::to_string(level));
        return true;
    }

    bool read_toggle(const Json &root) {
        return read_flag(root, "in_game_toggle", "its mod.json's \"in_game_toggle\"", toggle_api,
                         "its mod.json asks for a switch in F1, which needs \"api\": ", manifest_.in_game_toggle);
    }

    bool read_seed(const Json &root) {
        return read_flag(root, "seed", "its mod.json's \"seed\"", seed_api,
                         "its mod.json asks for a seed, which needs \"api\": ", manifest_.seed);
    }

    // Differs from optional_text in its sentence, which names the option or choice instead of the
    // mod.json as a whole.
    bool read_description(const Json &object, const std::string &label, std::string &out) {
        const Json *value = object.find("description");
        if (value == nullptr) return true;
        if (value->type() != Json::Type::String) return refuse(label + "'s description has to be text");
        out = value->as_string();
        return true;
    }

    // A non-empty "name": `label` + " needs a name" otherwise.
    bool read_name(const Json &object, const std::string &label, std::string &out) {
        const Json *value = object.find("name");
        if (value == nullptr || value->type() != Json::Type::String || value->as_string().empty()) {
            return refuse(label + " needs a name");
        }
        out = value->as_string();
        return true;
    }

    // Here the key itself needs the level: an empty "options" list in a mod of an older API is
    // refused, unlike empty relations.
    bool read_options(const Json &root) {
        const Json *value = root.find("options");
        if (value == nullptr) return true;
        if (value->type() != Json::Type::Array) return refuse("its mod.json's \"options\" has to be a list of options");
        if (manifest_.api < options_api) {
            return refuse("its mod.json has options, which need \"api\": " + std::to_string(options_api));
        }
        for (const Json &entry : value->as_array()) {
            ModOption option;
            if (!read_option(entry, option)) return false;
            // Ids have to differ within one mod; another mod may use the same id, since options
            // are registered together with their mod's id. The first option isn't in the list yet
            // when it is compared, so it passes.
            for (const ModOption &earlier : manifest_.options) {
                if (earlier.id == option.id) return refuse("it has two options called " + option.id);
            }
            manifest_.options.push_back(std::move(option));
        }
        return true;
    }

    // The id is read first because every later sentence names the option by it.
    bool read_option(const Json &entry, ModOption &option) {
        const Json *id = entry.find("id");
        if (id == nullptr || id->type() != Json::Type::String || !valid_option_id(id->as_string())) {
            return refuse("each of its options needs an id of lowercase letters, digits and underscores, starting with a letter");
        }
        option.id = id->as_string();
        const std::string label = "its option " + option.id;
        if (!read_name(entry, label, option.name) ||
            !read_flag(entry, "per_game", label + "'s \"per_game\"", per_game_api,
                       label + " is kept per game, which needs \"api\": ", option.per_game) ||
            !read_description(entry, label, option.description)) {
            return false;
        }
        const Json *choices = entry.find("choices");
        // One choice would leave nothing to choose, so two is the least. Missing choices, a value
        // that is no list and a short list share one sentence.
        if (choices == nullptr || choices->type() != Json::Type::Array || choices->as_array().size() < 2) {
            return refuse(label + " needs a list of two or more choices");
        }
        // Counts from 1 for the sentences: a choice has no id to be named by until it is read, so
        // the second one is called "its option speed's choice 2".
        size_t number = 0;
        for (const Json &choice_entry : choices->as_array()) {
            ModChoice choice;
            if (!read_choice(choice_entry, label + "'s choice " + std::to_string(++number), choice)) return false;
            // read_default and the registry tell choices apart by id, so a second one of the same
            // id could not be picked as the default.
            for (const ModChoice &earlier : option.choices) {
                if (earlier.id == choice.id) return refuse(label + " has two choices called " + choice.id);
            }
            option.choices.push_back(std::move(choice));
        }
        // Comes last because the default is looked up among the choices just read.
        return read_default(entry, label, option);
    }

    // A choice may come without switches, for instance the one that leaves everything as it is; id
    // and name are required.
    bool read_choice(const Json &entry, const std::string &label, ModChoice &choice) {
        if (entry.type() != Json::Type::Object) return refuse(label + " has to be an object with an id and a name");
        const Json *id = entry.find("id");
        if (id == nullptr || id->type() != Json::Type::String || !valid_option_id(id->as_string())) {
            return refuse(label + " needs an id of lowercase letters, digits and underscores, starting with a letter");
        }
        choice.id = id->as_string();
        return read_name(entry, label, choice.name) && read_description(entry, label, choice.description) &&
               read_switch_object_at(entry, "switches", label + "'s \"switches\"", choice.switches);
    }

    // Turns the default's id into its place in `choices`. With "low", "mid" and "high", the
    // default "mid" gives 1. An absent key keeps the value ModOption starts with. An id that
    // matches none and a value that isn't text, such as the number 1, get the same refusal.
    bool read_default(const Json &entry, const std::string &label, ModOption &option) {
        const Json *value = entry.find("default");
        if (value == nullptr) return true;
        if (value->type() == Json::Type::String) {
            for (size_t i = 0; i < option.choices.size(); ++i) {
                if (option.choices[i].id == value->as_string()) {
                    option.default_choice = i;
                    return true;
                }
            }
        }
        return refuse(label + "'s \"default\" has to be the id of one of its choices");
    }

    // A reference and a view, not copies: the folder and the serial have to outlive the reader.
    const fs::path &folder_;
    std::string_view game_;
    ModManifest manifest_;
    std::string error_;
};

}  // namespace

// The reader is a temporary that ends with this statement, so it cannot outlive the arguments it
// refers to.
std::optional<ModManifest> read_manifest(const fs::path &folder, std::string_view game, std::string &error) {
    return ManifestReader(folder, game).read(error);
}

// "author.mod-name" and a single "a" pass; "-mod", "mod." and "a..b" don't. The mods folder is
// joined with this id to find the mod, so the rule also keeps slashes and parent steps out of that
// path. Ids are lowercase throughout, so no two valid ids differ just in case.
bool valid_mod_id(std::string_view id) {
    if (id.empty() || id.size() > max_id_length) return false;
    const auto letter_or_digit = [](char c) { return is_lower(c) || is_digit(c); };
    if (!letter_or_digit(id.front()) || !letter_or_digit(id.back()) || id.find("..") != id.npos) return false;
    for (char c : id) {
        if (!letter_or_digit(c) && c != '-' && c != '.') return false;
    }
    return true;
}

// Stricter at the start than a mod id and with other marks inside: "low_2" passes, "2x", "_x" and
// "low-2" don't. A closing underscore is allowed.
bool valid_option_id(std::string_view id) {
    if (id.empty() || id.size() > max_id_length || !is_lower(id.front())) return false;
    for (char c : id) {
        if (!is_lower(c) && !is_digit(c) && c != '_') return false;
    }
    return true;
}

// Written by hand and tied to nothing in ManifestReader: a key that a reading step learns does not
// show up here by itself.
std::vector<std::string> manifest_surface() {
    return {"mod.json id",
            "mod.json name",
            "mod.json version",
            "mod.json author",
            "mod.json description",
            "mod.json game",
            "mod.json api",
            "mod.json switches",
            "mod.json scripts",
            "mod.json requires",
            "mod.json optional",
            "mod.json incompatible",
            "mod.json load_after",
            "mod.json in_game_toggle",
            "mod.json options",
            "mod.json seed",
            "mod.json options per_game"};
}

}  // namespace kesh::mods
