#pragma once
// The releases of the launcher as release notes, and the order of version texts.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace kesh::launcher {

class ReleaseHistory {
public:
    struct Release {
        QString version;  // normal form: no "v", no build part
        QString notes;    // Markdown
        QDate published;  // invalid when unknown
        QUrl page;        // the release's web page; https only, else empty
    };

    ReleaseHistory() = delete;

    // The feed's list of releases, newest first, without drafts, pre-releases and unreadable entries;
    // none (with `error` set when given) when the body is not a JSON array.
    static std::optional<QList<Release>> interpret(const QByteArray &body, QString *error);

    // -1, 0 or 1; a readable version is greater than an unreadable one, two unreadable ones are equal.
    static int compare(const QString &a, const QString &b);
    // Three numbers and nothing else: no pre-release, no build part.
    static bool is_release(const QString &version);
};

}  // namespace kesh::launcher
