#pragma once
// Game folders as users hand them over: an edition's files copied out, then changed the ways real
// folders differ (names in lower case or with ISO versions, links in and out, desktop metadata).

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/bytes.h"

namespace kesh::test {

class FolderTree {
public:
    // Creates `root` and its parents.
    explicit FolderTree(std::filesystem::path root);

    // Paths are relative to the root, "/"-joined; missing folders are created.
    FolderTree &files(const std::map<std::string, Bytes> &files);
    FolderTree &file(const std::string &path, const Bytes &bytes);
    FolderTree &folder(const std::string &path);
    FolderTree &remove(const std::string &path);
    FolderTree &rename(const std::string &from, const std::string &to);
    // A symbolic link at `path` holding `target` as it stands (relative targets count from the link).
    FolderTree &link(const std::string &path, const std::filesystem::path &target);
    // A named pipe at `path`: whoever opens it to read waits for a writer that never comes.
    FolderTree &fifo(const std::string &path);
    // Moves the file's last-write time on by `seconds`, as an editor saving it unchanged would.
    FolderTree &touch(const std::string &path, int seconds = 5);

    const std::filesystem::path &root() const { return root_; }
    std::filesystem::path operator/(const std::string &path) const { return root_ / path; }

private:
    std::filesystem::path root_;
};

}  // namespace kesh::test
