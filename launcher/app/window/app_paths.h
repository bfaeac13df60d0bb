#pragma once
// The four folders the launcher works in and every file and folder name derived from them. Nothing here
// creates anything, except `for_program` in portable mode. Paths become Qt texts only through `to_text`
// and come back only through `to_path`, so what is shown, hashed or handed to the game is the same bytes.

#include <QString>
#include <filesystem>
#include <string>

namespace kesh::launcher {

class AppPaths {
public:
    static constexpr const char *application_name = "kesh-native";
    static constexpr const char *display_name = "Selvane Native";

    static constexpr const char *portable_marker = "portable.txt";
    static constexpr const char *portable_folder = "user";
    static constexpr const char *resource_override = "KESH_LAUNCHER_DATA";
    static constexpr const char *resource_directory_name = "launcher-data";
    static constexpr const char *shared_resources = "../share/kesh-native";
    static constexpr const char *bundle_resources = "../Resources";
    static constexpr const char *catalog_name = "supported-discs.json";
    static constexpr const char *settings_name = "launcher.json";
    static constexpr const char *games_name = "games";
    static constexpr const char *us_release = "us";
    static constexpr const char *cards_name = "cards";
    static constexpr const char *region_cards_prefix = "cards-";
    static constexpr const char *snapshots_name = "verification";
    static constexpr const char *snapshot_suffix = ".json";
    static constexpr const char *logs_name = "logs";
    static constexpr const char *launcher_log_name = "launcher.log";
    static constexpr const char *bug_reports_name = "bug-reports";
    static constexpr const char *sessions_name = "sessions";
    static constexpr const char *mods_name = "mods";
    static constexpr const char *executable_override = "KESH_GAME_EXECUTABLE";
    // The game program's file name is the catalogue's runtime name, unchanged.
    static constexpr const char *executable_suffix = "";

    AppPaths(std::filesystem::path config_directory, std::filesystem::path data_directory,
             std::filesystem::path resource_directory, std::filesystem::path program_directory);

    // The folders of the running launcher, from the folder that holds its program.
    static AppPaths standard();
    // The folders of a launcher installed in `program_directory`. Qt's writable locations follow the
    // application name, so that must be set first.
    static AppPaths for_program(const std::filesystem::path &program_directory);

    static std::filesystem::path to_path(const QString &text);
    static QString to_text(const std::filesystem::path &path);

    const std::filesystem::path &config_directory() const { return config_directory_; }
    const std::filesystem::path &data_directory() const { return data_directory_; }
    const std::filesystem::path &resource_directory() const { return resource_directory_; }
    const std::filesystem::path &program_directory() const { return program_directory_; }

    std::filesystem::path settings_file() const;
    std::filesystem::path default_games_root() const;
    // "cards" for the NTSC-U edition, "cards-<id>" for every other.
    std::filesystem::path default_save_root(const std::string &release_id) const;
    // One file for each pair of installed folder and file-list digest.
    std::filesystem::path snapshot_file(const std::filesystem::path &data_path, const std::string &manifest_digest) const;
    std::filesystem::path logs_directory() const;
    std::filesystem::path launcher_log_file() const;
    std::filesystem::path bug_reports_directory() const;
    std::filesystem::path sessions_directory() const;
    std::filesystem::path mods_directory() const;
    std::filesystem::path bundled_mods_directory() const;
    std::filesystem::path catalog_file() const;
    // The game program that plays an edition; empty when the edition has none or it is not there.
    std::filesystem::path game_executable(const std::string &runtime_name) const;

private:
    std::filesystem::path config_directory_;
    std::filesystem::path data_directory_;
    std::filesystem::path resource_directory_;
    std::filesystem::path program_directory_;
};

}  // namespace kesh::launcher
