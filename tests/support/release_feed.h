#pragma once
// The releases feed's JSON as GitHub's REST interface gives it: one release ("releases/latest") and the
// list of releases. A test that needs an odd entry changes the Json a writer gives before dumping it.

#include <string>
#include <utility>
#include <vector>

#include "launcher/core/common/json.h"

namespace kesh::test {

struct FeedRelease {
    std::string tag{};    // "tag_name"
    std::string notes{};  // "body"
    std::string published_at = "2025-05-04T10:00:00Z";
    std::string page{};  // "html_url"; empty: https://github.com/<repository>/releases/tag/<tag>
    std::vector<std::pair<std::string, std::string>> assets{};  // name and "browser_download_url"
    bool draft = false;
    bool prerelease = false;
};

kesh::launcher::Json feed_release(const FeedRelease &release, const std::string &repository = "quillet/kesh-native");
std::string feed_release_json(const FeedRelease &release);
std::string feed_list_json(const std::vector<FeedRelease> &releases);

}  // namespace kesh::test
