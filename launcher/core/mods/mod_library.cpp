#include "launcher/core/mods/mod_library.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/json.h"
#include "launcher/core/mods/mods_list.h"
#include "src/mods/mod_files.h"
#include "src/mods/mod_relations.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// The shared mod code's files, read and written through the launcher's files provider, so that a
// substitute provider sees every manifest read, script check and folder walk of it.
class LauncherModFiles final : public kesh::mods::ModFilesProvider {
public:
    bool read(const fs::path &path, std::string &bytes) override {
        const std::unique_ptr<std::istream> stream = files_provider().open_read(path, std::ios_base::binary);
        if (!stream || stream->fail()) {
            return false;
        }
        std::string contents;
        char block[65536];
        do {
            stream->read(block, sizeof block);
            contents.append(block, static_cast<size_t>(stream->gcount()));
        } while (*stream);
        // The end of the file stops the loop with only eof and fail set; a stream that went bad on the
        // way has not given the whole file.
        if (stream->bad()) {
            return false;
        }
        bytes = std::move(contents);
        return true;
    }

    std::optional<std::uint64_t> size(const fs::path &path) override {
        std::error_code error;
        const std::uint64_t bytes = files_provider().file_size(path, error);
        if (error) {
            return std::nullopt;
        }
        return bytes;
    }

    bool is_file(const fs::path &path) override {
        std::error_code error;
        return files_provider().is_regular_file(path, error) && !error;
    }

    bool is_folder(const fs::path &path) override {
        std::error_code error;
        return files_provider().is_directory(path, error) && !error;
    }

    bool files_under(const fs::path &folder, std::vector<fs::path> &files) override {
        std::error_code error;
        for (const FileEntry &entry : files_provider().list(folder, true, error)) {
            if (entry.regular) {
                files.push_back(entry.path.lexically_relative(folder));
            }
        }
        return !error;
    }

    bool write(const fs::path &path, std::string_view bytes) override { return AtomicFile::write(path, bytes, nullptr); }
};

// Constant-initialised, so it is whole before any dynamic initialisation can hand it out.
constinit LauncherModFiles launcher_mod_files;

bool install_launcher_mod_files() {
    kesh::mods::use_mod_files_provider(&launcher_mod_files);
    return true;
}

template <typename Result>
Result failed(std::string *error, std::string message, Result result) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return result;
}

ModsList read_list(const fs::path &folder) {
    const std::optional<std::string> text = AtomicFile::read(folder / ModLibrary::enabled_list_name, nullptr);
    return text ? read_mods_list(*text) : ModsList();
}

// The names of the folders directly in `folder`, links followed, in byte order; names beginning with a
// dot included. A folder that cannot be listed gives what was listed before the failure.
std::vector<std::string> mod_folders(const fs::path &folder) {
    std::vector<std::string> names;
    if (folder.empty()) {
        return names;
    }
    std::error_code ignored;
    for (const FileEntry &entry : files_provider().list(folder, false, ignored)) {
        if (entry.directory) {
            names.push_back(entry.path.filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool in_sorted(const std::vector<std::string> &names, const std::string &name) {
    return std::binary_search(names.begin(), names.end(), name);
}

// Rows whose manifest the relation check reads.
bool takes_part(const ModEntry &row) { return row.enabled && row.refused.empty() && row.manifest.has_value(); }

}  // namespace

const bool mod_files_go_through_the_launcher = install_launcher_mod_files();

ModLibrary::ModLibrary(fs::path folder, fs::path bundled, std::string game)
    : folder_(std::move(folder)), bundled_(std::move(bundled)), game_(std::move(game)) {
    if (game_.empty()) {
        game_ = kesh::mods::us_game_serial;
    }
}

std::vector<ModEntry> ModLibrary::scan() const {
    const ModsList list = read_list(folder_);
    const std::vector<std::string> user = mod_folders(folder_);
    std::vector<std::string> all = user;
    for (std::string &name : mod_folders(bundled_)) {
        if (!in_sorted(user, name)) {
            all.push_back(std::move(name));
        }
    }
    std::sort(all.begin(), all.end());
    const std::unordered_set<std::string_view> enabled(list.enabled.begin(), list.enabled.end());
    const std::unordered_set<std::string_view> off(list.off.begin(), list.off.end());

    std::vector<ModEntry> rows;
    const auto add_row = [&](const std::string &id, bool on) {
        ModEntry row;
        row.bundled = !in_sorted(user, id);
        // A user folder wins over an example folder of the same name.
        const fs::path folder = (row.bundled ? bundled_ : folder_) / id;
        row.id = folder.filename().string();
        row.enabled = on;
        std::string error;
        if (std::optional<kesh::mods::ModManifest> manifest = kesh::mods::read_manifest(folder, game_, error)) {
            row.name = manifest->name;
            row.version = manifest->version;
            row.author = manifest->author;
            row.description = manifest->description;
            row.changes_gameplay = !manifest->scripts.empty();
            for (const auto &setting : manifest->switches) {
                row.switches.push_back(setting.first);
            }
            row.manifest = std::move(manifest);
        } else {
            row.name = row.id;
            row.refused = std::move(error);
        }
        row.off_in_game = on && off.contains(row.id);
        rows.push_back(std::move(row));
    };
    // Ids without a folder in either place make no row.
    for (const std::string &id : list.enabled) {
        if (in_sorted(all, id)) {
            add_row(id, true);
        }
    }
    for (const std::string &name : all) {
        if (!enabled.contains(name)) {
            add_row(name, false);
        }
    }
    resolve_conflicts(rows);
    return rows;
}

void ModLibrary::resolve_conflicts(std::vector<ModEntry> &rows) {
    std::vector<const kesh::mods::ModManifest *> manifests;
    std::vector<size_t> checked;
    for (size_t i = 0; i < rows.size(); ++i) {
        ModEntry &row = rows[i];
        row.unmet.clear();
        row.clashes.clear();
        row.warnings.clear();
        row.overridden_switches.clear();
        row.overridden_by.clear();
        if (takes_part(row)) {
            manifests.push_back(&*row.manifest);
            checked.push_back(i);
        }
    }
    std::vector<kesh::mods::ModStanding> standings = kesh::mods::check_relations(manifests);
    for (size_t k = 0; k < checked.size(); ++k) {
        ModEntry &row = rows[checked[k]];
        row.unmet = std::move(standings[k].unmet);
        row.clashes = std::move(standings[k].clashes);
        row.warnings = std::move(standings[k].warnings);
    }

    // Mods set their switches in load order, so the last one that runs decides each switch. Two mods
    // that set a switch to the same value still override each other; a mod that cannot run sets none.
    std::vector<size_t> deciding;
    for (size_t i : checked) {
        if (rows[i].unmet.empty()) {
            deciding.push_back(i);
        }
    }
    std::unordered_map<std::string_view, size_t> owner;
    for (size_t i : deciding) {
        for (const std::string &name : rows[i].switches) {
            owner[name] = i;
        }
    }
    for (size_t i : deciding) {
        for (const std::string &name : rows[i].switches) {
            const size_t by = owner[name];
            if (by == i) {
                continue;
            }
            rows[i].overridden_switches.push_back(name);
            std::vector<std::string> &overrides = rows[by].overridden_by;
            if (std::find(overrides.begin(), overrides.end(), rows[i].id) == overrides.end()) {
                overrides.push_back(rows[i].id);
            }
        }
    }
}

std::vector<std::pair<std::string, std::string>> ModLibrary::clashing(const std::vector<ModEntry> &rows) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string> &clashes = rows[i].clashes;
        for (size_t k = i + 1; k < rows.size(); ++k) {
            if (std::find(clashes.begin(), clashes.end(), rows[k].id) != clashes.end()) {
                pairs.emplace_back(rows[i].id, rows[k].id);
            }
        }
    }
    return pairs;
}

bool ModLibrary::save(const std::vector<ModEntry> &rows, std::string *error) const { return save(rows, seed(), error); }

bool ModLibrary::save(const std::vector<ModEntry> &rows, std::optional<std::uint32_t> seed, std::string *error) const {
    // A mod the player switched off in the game stays off while it stays on here; switching it off here
    // or newly on drops its "off=" line.
    const ModsList now = read_list(folder_);
    const std::unordered_set<std::string_view> was_enabled(now.enabled.begin(), now.enabled.end());
    const std::unordered_set<std::string_view> was_off(now.off.begin(), now.off.end());
    std::vector<std::string> enabled;
    std::vector<std::string> off;
    for (const ModEntry &row : rows) {
        if (!row.enabled) {
            continue;
        }
        enabled.push_back(row.id);
        if (was_enabled.contains(row.id) && was_off.contains(row.id)) {
            off.push_back(row.id);
        }
    }
    return AtomicFile::write(folder_ / enabled_list_name, mods_list_text(enabled, off, seed), error);
}

std::optional<std::uint32_t> ModLibrary::seed() const { return read_list(folder_).seed; }

std::optional<std::uint32_t> ModLibrary::parse_seed(std::string_view text) {
    constexpr size_t kMostDigits = 10;  // 4294967295 has ten
    if (text.empty() || text.size() > kMostDigits) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

bool ModLibrary::wants_seed(const std::vector<ModEntry> &rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ModEntry &row) { return takes_part(row) && row.manifest->seed; });
}

std::optional<std::string> ModLibrary::source_id(const fs::path &folder, std::string *error) {
    const std::optional<std::string> text = AtomicFile::read(folder / kesh::mods::manifest_name, nullptr);
    if (!text) {
        return failed<std::optional<std::string>>(error, "it has no mod.json", std::nullopt);
    }
    std::string reason;
    const std::optional<Json> document = Json::parse(*text, &reason);
    if (!document) {
        return failed<std::optional<std::string>>(error, "its mod.json isn't valid JSON: " + reason, std::nullopt);
    }
    const Json *id = document->find("id");
    if (id == nullptr || id->type() != Json::Type::String || !kesh::mods::valid_mod_id(id->as_string())) {
        return failed<std::optional<std::string>>(
            error, "its mod.json has no valid id (lowercase letters, digits, dashes and dots, like author.mod-name)",
            std::nullopt);
    }
    return id->as_string();
}

bool ModLibrary::installed(std::string_view id) const {
    std::error_code ignored;
    return kesh::mods::valid_mod_id(id) && files_provider().is_directory(folder_ / id, ignored);
}

std::optional<std::string> ModLibrary::add(const fs::path &source, bool replace, std::string *error) const {
    std::optional<std::string> id = source_id(source, error);
    if (!id) {
        return std::nullopt;
    }
    FilesProvider &files = files_provider();
    const fs::path target = folder_ / *id;
    std::error_code code;
    if (files.equivalent(source, target, code) && !code) {
        return id;  // the installed folder itself
    }
    if (installed(*id)) {
        if (!replace) {
            return failed<std::optional<std::string>>(error, "a mod with the id " + *id + " is already installed",
                                                      std::nullopt);
        }
        files.remove_all(target, code);
        if (code) {
            return failed<std::optional<std::string>>(
                error, "the installed " + *id + " couldn't be replaced: " + code.message(), std::nullopt);
        }
    }
    std::error_code ignored;
    files.create_directories(folder_, ignored);  // a failure shows in the copy
    // Links inside the mod are copied as links and never followed: following them would copy whatever a
    // link names (a home folder, say) into the mods folder, and a link loop would recurse until the copy
    // failed. The chosen folder itself is copied as the folder it names, even when it is a link.
    fs::path origin = files.weakly_canonical(source, ignored);
    if (ignored || origin.empty()) {
        origin = source;
    }
    // Something of that name that is no mod folder (a file, say) makes the copy fail; it is the
    // user's, so only a copy begun here is taken away again.
    const bool target_was_there = files.exists(target, ignored);
    files.copy(origin, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (code) {
        if (!target_was_there) {
            files.remove_all(target, ignored);
        }
        return failed<std::optional<std::string>>(
            error, "it couldn't be copied into the mods folder: " + code.message(), std::nullopt);
    }
    return id;
}

bool ModLibrary::remove(std::string_view id, std::string *error) const {
    const std::string name(id);
    FilesProvider &files = files_provider();
    std::error_code code;
    if (!installed(name)) {
        if (kesh::mods::valid_mod_id(name) && !bundled_.empty() && files.is_directory(bundled_ / name, code)) {
            return failed(error, name + " comes with kesh-native as an example, so it can be turned off but not removed",
                          false);
        }
        return failed(error, "there's no mod called " + name + " in the mods folder", false);
    }
    files.remove_all(folder_ / name, code);
    if (code) {
        return failed(error, name + " couldn't be removed: " + code.message(), false);
    }
    return true;
}

}  // namespace kesh::launcher
