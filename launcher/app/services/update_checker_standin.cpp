// Until the update check is built, the feed has nothing to ask, so every check reports at once that
// updates are not configured, as a check without a feed does.
#include "launcher/app/services/update_checker.h"

#include <utility>

namespace kesh::launcher {

UpdateChecker::UpdateChecker(UpdateFeedProvider *feed, QString current_version, QString repository, QObject *parent)
    : QObject(parent), feed_(feed), current_version_(std::move(current_version)), repository_(std::move(repository)) {}

void UpdateChecker::check() {
    Result result;
    result.status = Result::Status::NotConfigured;
    emit checked(result);
}

}  // namespace kesh::launcher
