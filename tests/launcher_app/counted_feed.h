#pragma once
// The real releases feed on a test server's root, counting the answers it has passed on, so that a test
// can wait for an answer that shows nothing.

#include <QString>
#include <string>
#include <utility>

#include "launcher/app/services/update_feed_provider.h"

namespace kesh::test {

class CountedFeed final : public kesh::launcher::UpdateFeedProvider {
public:
    explicit CountedFeed(const std::string &root)
        : feed_(QStringLiteral("quillet/kesh-native"), nullptr, QString::fromStdString(root)) {}

    int latest_answers = 0;
    int list_answers = 0;

    void fetch_latest_release(Callback callback) override {
        feed_.fetch_latest_release([this, callback = std::move(callback)](const Response &response) {
            callback(response);
            ++latest_answers;
        });
    }
    void fetch_releases(Callback callback) override {
        feed_.fetch_releases([this, callback = std::move(callback)](const Response &response) {
            callback(response);
            ++list_answers;
        });
    }

private:
    kesh::launcher::GitHubUpdateFeedProvider feed_;
};

}  // namespace kesh::test
