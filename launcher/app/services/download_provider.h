#pragma once
// Streaming downloads: one file over HTTP(S), handed over piece by piece as it arrives, so that the
// caller writes and hashes it without holding it whole. Everything runs on the GUI thread.

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kesh::launcher {

class DownloadProvider {
public:
    struct Done {
        bool ok = false;         // the whole body arrived without a network or HTTP error
        bool cancelled = false;  // ended by `cancel`
        QString error;           // the network library's text when neither
    };
    using Received = std::function<void(const QByteArray &piece)>;
    // The total is 0 while the server has given no size.
    using Progressed = std::function<void(qint64 received, qint64 total)>;
    using Finished = std::function<void(const Done &done)>;

    virtual ~DownloadProvider() = default;
    // Returns at once. All three must be set; each is called later from the event loop: `received` with
    // the body's pieces in order, `progress` as it goes, then `done` exactly once, last. Pieces of an
    // error page may come before a failed `done`. One download at a time: the next starts from the last
    // one's `done`.
    virtual void get(const QUrl &url, Received received, Progressed progress, Finished done) = 0;
    // Ends the download in flight, whose `done` then says cancelled; nothing without one.
    virtual void cancel() = 0;
};

class QtDownloadProvider final : public QObject, public DownloadProvider {
    Q_OBJECT

public:
    // A download fails when no data moves for this long.
    static constexpr int transfer_timeout_ms = 30000;

    explicit QtDownloadProvider(QObject *parent = nullptr);
    // A download in flight ends without calling anything.
    ~QtDownloadProvider() override;

    void get(const QUrl &url, Received received, Progressed progress, Finished done) override;
    void cancel() override;

private:
    QNetworkAccessManager *network_ = nullptr;
    QNetworkReply *reply_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace kesh::launcher
