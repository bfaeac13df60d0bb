/*
 * Asks the feed for its latest release and decides whether that is newer than the running version.
 * `check` lets one request run at a time; an answer goes through `interpret`, a failure through
 * `feed_error`, and either way the result leaves by the `checked` signal. A `Result` starts as
 * `CouldNotCheck`, so a failing path only has to fill in the error text.
 */
#include "launcher/app/services/update_checker.h"

#include <optional>
#include <string_view>
#include <utility>

#include "launcher/app/services/release_fields.h"

namespace kesh::launcher {

UpdateChecker::UpdateChecker(UpdateFeedProvider *feed, QString current_version, QString repository, QObject *parent)
    : QObject(parent), feed_(feed), current_version_(std::move(current_version)), repository_(std::move(repository)) {
    // Lets `checked` carry a `Result` through queued connections, which need the type known at run
    // time.
    qRegisterMetaType<Result>();
}

void UpdateChecker::check() {
    if (feed_ == nullptr) {
        Result result;
        result.status = Result::Status::NotConfigured;
        emit checked(result);
        return;
    }
    if (checking_) {
        return;
    }
    checking_ = true;
    // The checker is a child of the window, which outlives the feed's replies (the feed ends them
    // unanswered when it goes).
    feed_->fetch_latest_release([this](const UpdateFeedProvider::Response &response) {
        // Cleared before `checked` is emitted, so that a slot may call `check` again and have a
        // new request started.
        checking_ = false;
        Result result;
        if (response.ok) {
            result = interpret(response.body, current_version_);
        } else {
            result.error = feed_error(response, repository_);
        }
        emit checked(result);
    });
}

QString UpdateChecker::feed_error(const UpdateFeedProvider::Response &response, const QString &repository) {
    if (response.not_found) {
        return QStringLiteral("GitHub couldn't find the releases of %1").arg(repository);
    }
    return response.error;
}

UpdateChecker::Result UpdateChecker::interpret(const QByteArray &body, const QString &current_version) {
    Result result;
    const std::optional<Json> document = Json::parse(std::string_view(body.constData(), std::size_t(body.size())));
    const std::optional<SemanticVersion> current = SemanticVersion::parse(current_version.toStdString());
    if (!document) {
        result.error = QStringLiteral("the release information was malformed");
        return result;
    }
    if (!current) {
        result.error = QStringLiteral("this build has no release version");
        return result;
    }
    // A document that is not an object has no tag, so it is no usable release either.
    const std::optional<SemanticVersion> latest = release_fields::stable_version(*document);
    if (!latest) {
        result.error = QStringLiteral("the latest release is not a usable stable version");
        return result;
    }
    result.latest_version = QString::fromStdString(latest->to_string());
    result.release_notes = release_fields::text(*document, "body");
    result.release_page = release_fields::https_link(*document, "html_url");
    if (const Json *assets = document->find("assets"); assets != nullptr) {
        for (const Json &asset : assets->as_array()) {
            const Json *name = asset.find("name");
            const QUrl link = release_fields::https_link(asset, "browser_download_url");
            // An asset without a name or an https link is left out and the check goes on. Of two
            // assets with the same name, the later one stays in the map.
            if (name != nullptr && !name->as_string().empty() && !link.isEmpty()) {
                result.assets.insert(QString::fromStdString(name->as_string()), link);
            }
        }
    }
    // Only a greater version is an update: running 1.3.0 while the feed's latest is 1.2.0 gives
    // `UpToDate`, as does an equal version.
    result.status = latest->compare(*current) > 0 ? Result::Status::UpdateAvailable : Result::Status::UpToDate;
    return result;
}

}  // namespace kesh::launcher
