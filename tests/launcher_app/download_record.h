/*
 * Gathers in one struct what the three callbacks of a download report, so that a test can start
 * it, run the event loop until the end arrives and then check the fields. The callbacks hold a
 * pointer to the record, so it must stay where it is while the provider can still call them.
 * Nothing resets the fields, so each download needs a fresh record.
 */
#pragma once
// What one download handed over: its pieces, the totals of its progress, its end, and whether anything
// came after that end; optional actions run on a piece and on the end.

#include <QByteArray>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "launcher/app/services/download_provider.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/support/bytes.h"

namespace kesh::test {

struct DownloadRecord {
    QByteArray data;
    int pieces = 0;
    std::vector<qint64> totals;
    qint64 last_received = 0;
    std::optional<kesh::launcher::DownloadProvider::Done> done;
    int done_calls = 0;
    bool after_done = false;
    std::function<void()> on_piece;
    std::function<void()> on_done;

    void start(kesh::launcher::DownloadProvider &downloads, const QUrl &url) {
        downloads.get(
            url,
            [this](const QByteArray &piece) {
                // Once set this stays set, so a single late piece still shows when the test looks
                // after the wait.
                after_done = after_done || done_calls > 0;
                data += piece;
                ++pieces;
                if (on_piece) {
                    on_piece();
                }
            },
            [this](qint64 received, qint64 total) {
                after_done = after_done || done_calls > 0;
                last_received = received;
                totals.push_back(total);
            },
            [this](const kesh::launcher::DownloadProvider::Done &end) {
                // The end is stored and counted before on_done runs, so that action already sees
                // it.
                done = end;
                ++done_calls;
                if (on_done) {
                    on_done();
                }
            });
    }

    bool wait(int timeout_ms = 60000) {
        return run_events_until([this] { return done.has_value(); }, timeout_ms);
    }

    void save(const std::filesystem::path &file) const {
        write_file(file, std::string_view(data.constData(), std::size_t(data.size())));
    }
};

}  // namespace kesh::test
