/*
 * Settles the launcher's folders when an object is made, then joins fixed names onto them on
 * request. `standard` hands the program's folder to `for_program`, which picks portable or
 * per-user folders and has `find_resources` locate the bundled data. The results are stored, so a
 * marker file or resource variable that changes later does not affect an existing object.
 * `game_executable` differs: it reads its override and looks at the disk on each call.
 */
#include "launcher/app/window/app_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <system_error>
#include <utility>

#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/sha256.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// Snapshot names carry this many hexadecimal digits of their digest.
constexpr std::size_t kSnapshotNameDigits = 24;

bool entry_exists(const fs::path &path) {
    std::error_code ignored;
    return files_provider().exists(path, ignored);
}

// A set, non-empty variable as a path; empty otherwise.
fs::path environment_path(const char *name) {
    if (qEnvironmentVariableIsEmpty(name)) {
        return {};
    }
    return AppPaths::to_path(QString::fromLocal8Bit(qgetenv(name)));
}

fs::path find_resources(const fs::path &program_directory) {
    // The override wins without a check for the catalogue, unlike the candidates below.
    if (fs::path chosen = environment_path(AppPaths::resource_override); !chosen.empty()) {
        return chosen;
    }
    // A folder counts only if it holds the catalogue. For a program in /opt/k/bin the order is
    // /opt/k/bin/launcher-data, then /opt/k/bin/../share/kesh-native/launcher-data.
    for (const fs::path &candidate : {program_directory / AppPaths::resource_directory_name,
                                      program_directory / AppPaths::shared_resources / AppPaths::resource_directory_name}) {
        if (entry_exists(candidate / AppPaths::catalog_name)) {
            return candidate;
        }
    }
    // The last resort is returned unchecked, so the result may name a folder that is not there.
    return program_directory / AppPaths::bundle_resources / AppPaths::resource_directory_name;
}

fs::path writable_location(QStandardPaths::StandardLocation location) {
    return AppPaths::to_path(QStandardPaths::writableLocation(location));
}

}  // namespace

AppPaths::AppPaths(fs::path config_directory, fs::path data_directory, fs::path resource_directory,
                   fs::path program_directory)
    : config_directory_(std::move(config_directory)),
      data_directory_(std::move(data_directory)),
      resource_directory_(std::move(resource_directory)),
      program_directory_(std::move(program_directory)) {}

AppPaths AppPaths::standard() { return for_program(to_path(QCoreApplication::applicationDirPath())); }

AppPaths AppPaths::for_program(const fs::path &program_directory) {
    fs::path config_directory;
    fs::path data_directory;
    // Only the marker's presence matters; its contents are not read. Settings and data then share
    // one folder.
    if (entry_exists(program_directory / portable_marker)) {
        data_directory = program_directory / portable_folder;
        config_directory = data_directory;
        std::error_code ignored;  // shows later, as a lock that cannot be taken
        files_provider().create_directories(data_directory, ignored);
    } else {
        config_directory = writable_location(QStandardPaths::AppConfigLocation);
        data_directory = writable_location(QStandardPaths::AppLocalDataLocation);
    }
    return AppPaths(std::move(config_directory), std::move(data_directory), find_resources(program_directory),
                    program_directory);
}

fs::path AppPaths::to_path(const QString &text) { return fs::path(text.toUtf8().toStdString()); }

// `native()` is a byte string only on POSIX systems; this conversion and the hashing in
// `snapshot_file` both rely on that.
QString AppPaths::to_text(const fs::path &path) { return QString::fromUtf8(path.native()); }

fs::path AppPaths::settings_file() const { return config_directory_ / settings_name; }

fs::path AppPaths::default_games_root() const { return data_directory_ / games_name; }

fs::path AppPaths::default_save_root(const std::string &release_id) const {
    if (release_id == us_release) {
        return data_directory_ / cards_name;
    }
    return data_directory_ / (region_cards_prefix + release_id);
}

// The path is hashed as spelled, so /g/a and /g/a/ get different snapshots.
fs::path AppPaths::snapshot_file(const fs::path &data_path, const std::string &manifest_digest) const {
    Sha256 digest;
    const std::string &bytes = data_path.native();
    digest.update(bytes.data(), bytes.size());
    // The separator keeps the two parts apart: without it "/g/a" with "bc" would hash the same as
    // "/g/ab" with "c".
    digest.update("\n", 1);
    digest.update(manifest_digest.data(), manifest_digest.size());
    // 24 of the digest's 64 digits keep 96 bits, which makes every name 29 characters long with
    // its suffix, however long the path.
    return data_directory_ / snapshots_name / (digest.hex_digest().substr(0, kSnapshotNameDigits) + snapshot_suffix);
}

fs::path AppPaths::logs_directory() const { return data_directory_ / logs_name; }

fs::path AppPaths::launcher_log_file() const { return logs_directory() / launcher_log_name; }

fs::path AppPaths::bug_reports_directory() const { return data_directory_ / bug_reports_name; }

fs::path AppPaths::sessions_directory() const { return data_directory_ / sessions_name; }

fs::path AppPaths::mods_directory() const { return data_directory_ / mods_name; }

fs::path AppPaths::bundled_mods_directory() const { return resource_directory_ / mods_name; }

fs::path AppPaths::catalog_file() const { return resource_directory_ / catalog_name; }

fs::path AppPaths::game_executable(const std::string &runtime_name) const {
    // Tested before the override, so that the variable cannot supply a program for an edition that
    // has none.
    if (runtime_name.empty()) {
        return {};
    }
    if (fs::path chosen = environment_path(executable_override); !chosen.empty()) {
        return chosen;
    }
    const fs::path candidate = program_directory_ / (runtime_name + executable_suffix);
    std::error_code ignored;
    return files_provider().is_regular_file(candidate, ignored) ? candidate : fs::path();
}

}  // namespace kesh::launcher
