#pragma once
// Asks the releases feed whether a newer release than the running one exists, and says so once per
// check through `checked`.

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include "launcher/app/services/update_feed_provider.h"

namespace kesh::launcher {

class UpdateChecker : public QObject {
    Q_OBJECT

public:
    struct Result {
        enum class Status { NotConfigured = 0, UpToDate = 1, UpdateAvailable = 2, CouldNotCheck = 3 };

        Status status = Status::CouldNotCheck;
        QString latest_version;
        QString release_notes;
        QUrl release_page;         // https only
        QMap<QString, QUrl> assets;  // by file name; https only
        QString error;
    };

    // `feed` is not owned and may be null: then there is nothing to ask.
    UpdateChecker(UpdateFeedProvider *feed, QString current_version, QString repository, QObject *parent = nullptr);

    // Without a feed, says at once that updates are not configured; while a check runs, does nothing
    // (that check reports).
    void check();

    // Why a request failed, in words for the user: a 404 names the repository.
    static QString feed_error(const UpdateFeedProvider::Response &response, const QString &repository);
    // The latest release's JSON against the running version: never `NotConfigured`.
    static Result interpret(const QByteArray &body, const QString &current_version);

signals:
    void checked(const kesh::launcher::UpdateChecker::Result &result);

private:
    UpdateFeedProvider *feed_;
    QString current_version_;
    QString repository_;
    bool checking_ = false;
};

}  // namespace kesh::launcher

Q_DECLARE_METATYPE(kesh::launcher::UpdateChecker::Result)
