/*
 * Builds a release entry as a Json value first and turns it into text last, so a test can alter
 * the value in between. The single-release and list writers both go through the same builder, with
 * its default repository.
 */
#include "tests/support/release_feed.h"

namespace kesh::test {

using kesh::launcher::Json;

Json feed_release(const FeedRelease &release, const std::string &repository) {
    Json entry;
    entry["tag_name"] = Json(release.tag);
    entry["name"] = Json("Selvane Native " + release.tag);
    entry["body"] = Json(release.notes);
    entry["draft"] = Json(release.draft);
    entry["prerelease"] = Json(release.prerelease);
    entry["published_at"] = Json(release.published_at);
    entry["html_url"] =
        Json(release.page.empty() ? "https://github.com/" + repository + "/releases/tag/" + release.tag : release.page);
    Json::Array assets;
    for (const auto &[name, link] : release.assets) {
        Json asset;
        asset["name"] = Json(name);
        asset["browser_download_url"] = Json(link);
        assets.push_back(std::move(asset));
    }
    // Set even when the release has no assets, so the key is there with an empty array.
    entry["assets"] = Json(std::move(assets));
    return entry;
}

std::string feed_release_json(const FeedRelease &release) { return feed_release(release).dump(); }

std::string feed_list_json(const std::vector<FeedRelease> &releases) {
    Json::Array list;
    for (const FeedRelease &release : releases) {
        list.push_back(feed_release(release));
    }
    return Json(std::move(list)).dump();
}

}  // namespace kesh::test
