#pragma once
// A launcher window in this process whose folders all lie in one temporary folder: configuration and
// data under XDG folders there, the resource folder named by KESH_LAUNCHER_DATA holding a synthetic
// catalogue, and fake choosers, desktop and process runner. The remastered edition is looked for only
// in the Steam folder there (KESH_STEAM_ROOT), which is empty unless a test fills it.

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/launcher_window.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/edition_catalog.h"
#include "tests/support/fake_launcher_providers.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

class WindowHome {
public:
    WindowHome()
        : config_("XDG_CONFIG_HOME", (dir_ / "config").c_str()),
          data_("XDG_DATA_HOME", (dir_ / "data").c_str()),
          resources_("KESH_LAUNCHER_DATA", (dir_ / "resources").c_str()),
          steam_("KESH_STEAM_ROOT", (dir_ / "steam").c_str()) {
        test_application();
        // The folders are named after the application, as the launcher names itself.
        QCoreApplication::setApplicationName(QString::fromLatin1(kesh::launcher::AppPaths::application_name));
    }

    kesh::launcher::AppPaths paths() const { return kesh::launcher::AppPaths::for_program(dir_ / "program"); }
    std::filesystem::path settings_file() const { return paths().settings_file(); }
    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path resources() const { return dir_ / "resources"; }
    std::filesystem::path steam_root() const { return dir_ / "steam"; }
    void write_catalog() const { write_edition_catalog(resources()); }
    void write_settings(const std::string &json) const { write_file(settings_file(), json); }

    // Made with the fakes below, shown, not started.
    std::unique_ptr<kesh::launcher::LauncherWindow> window(const QString &version = QStringLiteral("1.7.0")) {
        auto window = std::make_unique<kesh::launcher::LauncherWindow>(paths(), fakes.bundle(), version);
        window->show();
        return window;
    }

    FakeServices fakes;

private:
    TempDir dir_;
    ScopedEnv config_;
    ScopedEnv data_;
    ScopedEnv resources_;
    ScopedEnv steam_;
};

}  // namespace kesh::test
