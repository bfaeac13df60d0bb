#include "launcher/app/services/update_feed_provider.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <utility>

namespace kesh::launcher {

GitHubUpdateFeedProvider::GitHubUpdateFeedProvider(QString repository, QObject *parent, QString api_root)
    : QObject(parent), repository_(std::move(repository)), api_root_(std::move(api_root)) {}

GitHubUpdateFeedProvider::~GitHubUpdateFeedProvider() {
    // Aborting finishes a reply at once; its callback may reach an owner that is going away too.
    for (QNetworkReply *reply : {latest_reply_.data(), releases_reply_.data()}) {
        if (reply != nullptr) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
        }
    }
}

void GitHubUpdateFeedProvider::fetch_latest_release(Callback callback) {
    get(QStringLiteral("%1/repos/%2/releases/latest").arg(api_root_, repository_), latest_reply_,
        std::move(callback));
}

void GitHubUpdateFeedProvider::fetch_releases(Callback callback) {
    get(QStringLiteral("%1/repos/%2/releases?per_page=20").arg(api_root_, repository_), releases_reply_,
        std::move(callback));
}

void GitHubUpdateFeedProvider::get(const QString &url, QPointer<QNetworkReply> &slot, Callback callback) {
    if (slot) {
        return;
    }
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setRawHeader("User-Agent", "kesh-native-launcher");
    request.setTransferTimeout(transfer_timeout_ms);
    QNetworkReply *reply = network_->get(request);
    slot = reply;
    // Nothing is read before the end, so what is readable is all that arrived. Every piece is announced
    // this way, while the progress reports are spaced out in time and may skip past the limit.
    connect(reply, &QNetworkReply::readyRead, this, [reply] {
        if (reply->bytesAvailable() > body_limit) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, &slot, callback = std::move(callback)] {
        slot = nullptr;
        reply->deleteLater();
        Response response;
        response.ok = reply->error() == QNetworkReply::NoError;
        if (response.ok) {
            response.body = reply->read(body_limit);
        } else {
            response.not_found = reply->error() == QNetworkReply::ContentNotFoundError;
            response.error = reply->errorString();
        }
        callback(response);
    });
}

}  // namespace kesh::launcher
