/*
 * Turns the feed's JSON list of releases into sorted release notes, and orders version texts.
 * `interpret` parses the body, passes each object through `stable_version` and fills a `Release`
 * by way of `text` and `https_link`, the same helpers the update check reads its single release
 * with. Versions are kept as text, so sorting parses them again through `compare`. Nothing here
 * keeps state between calls.
 */
#include "launcher/app/services/release_history.h"

#include <QDateTime>
#include <algorithm>
#include <string_view>

#include "launcher/app/services/release_fields.h"

namespace kesh::launcher {

namespace release_fields {

std::optional<SemanticVersion> stable_version(const Json &release) {
    for (const char *flag : {"draft", "prerelease"}) {
        if (const Json *value = release.find(flag); value != nullptr && value->as_bool(false)) {
            return std::nullopt;
        }
    }
    const Json *tag = release.find("tag_name");
    std::optional<SemanticVersion> version = SemanticVersion::parse(tag != nullptr ? tag->as_string() : "");
    // The tag counts on its own: one such as 1.2.0-beta is left out even when the feed's flags
    // don't mark the release.
    if (version && version->is_prerelease()) {
        return std::nullopt;
    }
    return version;
}

QString text(const Json &release, const char *key) {
    const Json *value = release.find(key);
    return value != nullptr ? QString::fromStdString(value->as_string()) : QString();
}

QUrl https_link(const Json &release, const char *key) {
    const QUrl link(text(release, key));
    return link.isValid() && link.scheme() == QLatin1String("https") ? link : QUrl();
}

}  // namespace release_fields

namespace {

std::optional<SemanticVersion> parse_text(const QString &text) {
    return SemanticVersion::parse(text.toStdString());
}

}  // namespace

std::optional<QList<ReleaseHistory::Release>> ReleaseHistory::interpret(const QByteArray &body, QString *error) {
    const std::optional<Json> document = Json::parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!document || document->type() != Json::Type::Array) {
        if (error != nullptr) {
            *error = QStringLiteral("the release list was malformed");
        }
        return std::nullopt;
    }
    QList<Release> releases;
    for (const Json &entry : document->as_array()) {
        if (entry.type() != Json::Type::Object) {
            continue;
        }
        const std::optional<SemanticVersion> version = release_fields::stable_version(entry);
        if (!version) {
            continue;
        }
        Release release;
        release.version = QString::fromStdString(version->to_string());
        release.notes = release_fields::text(entry, "body");
        const QDateTime published = QDateTime::fromString(release_fields::text(entry, "published_at"), Qt::ISODate);
        // A date that can't be read leaves `published` invalid but keeps the entry. The day is
        // taken in UTC, so 00:30 at +02:00 falls on the day before.
        if (published.isValid()) {
            release.published = published.toUTC().date();
        }
        release.page = release_fields::https_link(entry, "html_url");
        releases.push_back(std::move(release));
    }
    // Newest first. Releases that compare equal keep the feed's order, which is why the sort is
    // stable; the comparison has to stay strict (`> 0`, not `>= 0`) for the sort to be defined.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release &a, const Release &b) { return compare(a.version, b.version) > 0; });
    return releases;
}

int ReleaseHistory::compare(const QString &a, const QString &b) {
    const std::optional<SemanticVersion> first = parse_text(a);
    const std::optional<SemanticVersion> second = parse_text(b);
    if (first && second) {
        return first->compare(*second);
    }
    // At least one text is unreadable here: readable against unreadable gives 1 - 0 = 1, the
    // reverse -1, and two unreadable ones 0 - 0 = 0.
    return int(first.has_value()) - int(second.has_value());
}

bool ReleaseHistory::is_release(const QString &version) {
    const std::optional<SemanticVersion> parsed = parse_text(version);
    // The build part is looked for in the text itself, because the version's normal form drops it:
    // 1.2.3+5 is refused here though it parses.
    return parsed && !parsed->is_prerelease() && !version.contains(QLatin1Char('+'));
}

}  // namespace kesh::launcher
