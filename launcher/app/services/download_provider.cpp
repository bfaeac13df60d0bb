#include "launcher/app/services/download_provider.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <utility>

namespace kesh::launcher {

namespace {

// Without a limit the library reads ahead of the GUI thread as fast as the network goes and holds back
// its notifications meanwhile: a fast download to a busy consumer came in pieces of hundreds of MiB.
// This much keeps a loopback transfer as fast as curl's.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

// The read buffer's size is a hint to the library: a slow consumer (a loaded machine, a sanitizer build) still
// gets somewhat more at a time, so what arrived is handed over in pieces of at most the buffer's size.
void hand_over(const DownloadProvider::Received &received, const QByteArray &bytes) {
    for (qint64 at = 0; at < bytes.size(); at += kReadBufferBytes) {
        received(at == 0 && bytes.size() <= kReadBufferBytes ? bytes : bytes.mid(at, kReadBufferBytes));
    }
}

}  // namespace

QtDownloadProvider::QtDownloadProvider(QObject *parent) : QObject(parent) {}

QtDownloadProvider::~QtDownloadProvider() {
    if (reply_ != nullptr) {
        disconnect(reply_, nullptr, this, nullptr);
        reply_->abort();
    }
}

void QtDownloadProvider::get(const QUrl &url, Received received, Progressed progress, Finished done) {
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    // Redirects, caching and the rest stay at the library's defaults: redirects are followed, except
    // from https to http.
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "kesh-native-launcher");
    request.setTransferTimeout(transfer_timeout_ms);
    cancelled_ = false;
    QNetworkReply *reply = network_->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, [reply, received] { hand_over(received, reply->readAll()); });
    // The library's last report of a reply without a length gives what arrived as the total; the total
    // stays 0 unless the server gave a size.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, progress = std::move(progress)](qint64 bytes, qint64 total) {
                const bool sized = reply->header(QNetworkRequest::ContentLengthHeader).isValid();
                progress(bytes, sized && total > 0 ? total : 0);
            });
    // Queued: an abort finishes the reply inside `cancel`, and `done` still comes from the event loop,
    // never from inside the caller's own call.
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, received = std::move(received), done = std::move(done)] {
            if (reply->error() == QNetworkReply::NoError) {
                hand_over(received, reply->readAll());
            }
            if (reply_ == reply) {
                reply_ = nullptr;
            }
            reply->deleteLater();
            Done result;
            result.cancelled = cancelled_;
            if (!result.cancelled) {
                result.ok = reply->error() == QNetworkReply::NoError;
                if (!result.ok) {
                    result.error = reply->errorString();
                }
            }
            done(result);
        },
        Qt::QueuedConnection);
}

void QtDownloadProvider::cancel() {
    if (reply_ != nullptr) {
        cancelled_ = true;
        reply_->abort();
    }
}

}  // namespace kesh::launcher
