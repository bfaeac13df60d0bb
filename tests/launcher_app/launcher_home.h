#pragma once
// A real launcher program whose folders all lie in one temporary folder: its data and configuration under
// the XDG folders there, its resource folder there, on Qt's offscreen platform.

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

class LauncherHome {
public:
    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path data_home() const { return dir_ / "data"; }
    // Where the launcher keeps its data with those XDG folders.
    std::filesystem::path data_folder() const { return data_home() / "kesh-native"; }
    std::filesystem::path log_file() const { return data_folder() / "logs" / "launcher.log"; }

    // Replaces the XDG data folder, for launchers that must fail to make theirs.
    void set_data_home(std::filesystem::path folder) { data_home_override_ = std::move(folder); }

    std::vector<std::pair<std::string, std::string>> variables() const {
        return {{"XDG_DATA_HOME", (data_home_override_.empty() ? data_home() : data_home_override_).string()},
                {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                {"KESH_LAUNCHER_DATA", (dir_ / "resources").string()},
                {"QT_QPA_PLATFORM", "offscreen"}};
    }

    // Runs a launcher to its end.
    ProgramResult run(const std::vector<std::string> &arguments, std::chrono::milliseconds timeout) const {
        ProgramOptions options;
        options.env_set = variables();
        options.timeout = timeout;
        return run_program(built_program("kesh-native-launcher"), arguments, options);
    }

    // Starts a launcher that keeps running, the built one unless `program` is given; the caller ends it.
    void start(QProcess &process, const QStringList &arguments = {}, std::filesystem::path program = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : variables()) {
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));
        }
        process.setProcessEnvironment(environment);
        if (program.empty()) {
            program = built_program("kesh-native-launcher");
        }
        process.start(QString::fromStdString(program.string()), arguments);
    }

    // The launcher log, or empty while there is none.
    std::string log() const {
        std::ifstream in(log_file(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    TempDir dir_;
    std::filesystem::path data_home_override_;
};

}  // namespace kesh::test
