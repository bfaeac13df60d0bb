#pragma once
// The releases feed: the latest release and the list of recent releases, as the bodies the feed's REST
// interface answers with. Requests run on the GUI thread and answer through its event loop.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kesh::launcher {

class UpdateFeedProvider {
public:
    struct Response {
        bool ok = false;         // no network or HTTP error
        bool not_found = false;  // the failure was the server's 404
        QByteArray body;         // at most body_limit bytes; empty on failure
        QString error;           // the network layer's text on failure
    };
    using Callback = std::function<void(const Response &)>;

    // Bigger answers are cut off: no release list of twenty entries comes near it.
    static constexpr qint64 body_limit = 1048576;

    virtual ~UpdateFeedProvider() = default;
    // Each calls `callback` once, later, unless a request of the same kind is still in flight: then the
    // new one is dropped and its callback never called.
    virtual void fetch_latest_release(Callback callback) = 0;
    virtual void fetch_releases(Callback callback) = 0;
};

class GitHubUpdateFeedProvider final : public QObject, public UpdateFeedProvider {
    Q_OBJECT

public:
    static constexpr const char *public_api_root = "https://api.github.com";
    // A reply fails when no data moves for this long.
    static constexpr int transfer_timeout_ms = 10000;

    // `repository` is owner/name. Only tests give another `api_root` (no trailing slash): whoever points
    // the launcher at another feed must also serve the packages and checksum lists it names.
    explicit GitHubUpdateFeedProvider(QString repository, QObject *parent = nullptr,
                                      QString api_root = QString::fromLatin1(public_api_root));
    // Replies in flight end without calling their callbacks.
    ~GitHubUpdateFeedProvider() override;

    void fetch_latest_release(Callback callback) override;
    void fetch_releases(Callback callback) override;

private:
    void get(const QString &url, QPointer<QNetworkReply> &slot, Callback callback);

    QString repository_;
    QString api_root_;
    QNetworkAccessManager *network_ = nullptr;
    QPointer<QNetworkReply> latest_reply_;
    QPointer<QNetworkReply> releases_reply_;
};

}  // namespace kesh::launcher
