// Until the update check is built, versions are read as three numbers with an optional pre-release
// text after a dash, which sorts before its release; pre-release texts compare as plain text. Nothing
// reads the releases feed yet.
#include <QVersionNumber>
#include <optional>

#include "launcher/app/services/release_history.h"

namespace kesh::launcher {

namespace {

struct Version {
    QVersionNumber numbers;
    QString prerelease;
};

std::optional<Version> parse(QString text) {
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V'))) {
        text.remove(0, 1);
    }
    text = text.section(QLatin1Char('+'), 0, 0);
    Version version;
    if (const qsizetype dash = text.indexOf(QLatin1Char('-')); dash >= 0) {
        version.prerelease = text.mid(dash + 1);
        if (version.prerelease.isEmpty()) {
            return std::nullopt;
        }
        text.truncate(dash);
    }
    qsizetype end = 0;
    version.numbers = QVersionNumber::fromString(text, &end);
    if (end != text.size() || version.numbers.segmentCount() != 3) {
        return std::nullopt;
    }
    return version;
}

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int ReleaseHistory::compare(const QString &a, const QString &b) {
    const std::optional<Version> first = parse(a);
    const std::optional<Version> second = parse(b);
    if (!first || !second) {
        return int(first.has_value()) - int(second.has_value());
    }
    if (const int numbers = QVersionNumber::compare(first->numbers, second->numbers); numbers != 0) {
        return sign(numbers);
    }
    if (first->prerelease.isEmpty() || second->prerelease.isEmpty()) {
        return int(first->prerelease.isEmpty()) - int(second->prerelease.isEmpty());
    }
    return sign(QString::compare(first->prerelease, second->prerelease));
}

bool ReleaseHistory::is_release(const QString &version) {
    const std::optional<Version> parsed = parse(version);
    return parsed && parsed->prerelease.isEmpty() && !version.contains(QLatin1Char('+'));
}

}  // namespace kesh::launcher
