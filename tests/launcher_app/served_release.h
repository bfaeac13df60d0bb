#pragma once
// One release on a loopback server over TLS, as the self-update fetches it: its package and its
// "SHA256SUMS" written by the real sha256sum, at the links its feed entry lists.

#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "launcher/app/services/update_installer.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/release_feed.h"
#include "tests/support/release_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

class ServedRelease {
public:
    static constexpr const char *version = "1.8.0";
    static constexpr const char *checksums_path = "/download/v1.8.0/SHA256SUMS";

    ReleaseServer &server() { return server_; }
    std::filesystem::path folder() const { return folder_.path(); }
    static std::string package_path(const std::string &name) { return "/download/v1.8.0/" + name; }

    // Serves `bytes` as the package `name` (with `reply`'s other fields) and a checksum list that lists
    // it after another file, as `sha256sum` wrote it. Returns the list.
    std::string serve(const std::string &name, const std::string &bytes, ReleaseServer::Reply reply = {}) {
        write_package(name, bytes);
        write_file(folder_ / "kesh-native-1.8.0-source.tar.gz", "the sources");
        ProgramOptions here;
        here.working_directory = folder_.path();
        const ProgramResult listed = run_program("/usr/bin/sha256sum", {"kesh-native-1.8.0-source.tar.gz", name}, here);
        EXPECT_EQ(0, listed.exit_status) << listed.err;
        serve_checksums(listed.out);
        reply.file = folder_ / name;
        server_.serve(package_path(name), reply);
        return listed.out;
    }
    // The served package's bytes from now on, listed or not.
    void write_package(const std::string &name, const std::string &bytes) { write_file(folder_ / name, bytes); }
    void serve_checksums(const std::string &list, ReleaseServer::Reply reply = {}) {
        reply.body = list;
        server_.serve(checksums_path, reply);
    }

    kesh::launcher::UpdateInstaller::Request request(const std::string &name) const {
        return {QString::fromLatin1(version), QUrl(QString::fromStdString(server_.url(package_path(name)))),
                QUrl(QString::fromStdString(server_.url(checksums_path)))};
    }
    // The feed's latest release, listing the package and the checksums at their links.
    FeedRelease feed_entry(const std::string &name) const {
        FeedRelease release;
        release.tag = std::string("v") + version;
        release.notes = "Faster saves.";
        release.assets = {{name, server_.url(package_path(name))}, {"SHA256SUMS", server_.url(checksums_path)}};
        return release;
    }

    // Whether the server has been asked for `path`.
    bool asked_for(const std::string &path) const {
        for (const ReleaseServer::Request &request : server_.requests()) {
            if (request.path == path) {
                return true;
            }
        }
        return false;
    }

private:
    // Qt's TLS set-up, which the server's certificate goes through, wants the application first.
    QApplication &application_ = test_application();
    TempDir folder_;
    ReleaseServer server_{ReleaseServer::Scheme::Https};
};

}  // namespace kesh::test
