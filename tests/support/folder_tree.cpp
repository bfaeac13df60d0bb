/*
 * Each step acts on the disk at once and hands the tree back, so chained steps take effect in the
 * order written. Steps that put something at a path make its parent folders first; remove and
 * touch work on what is already there. A step that fails throws and ends the chain. The tree is
 * not deleted with the object.
 */
#include "tests/support/folder_tree.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace kesh::test {

namespace fs = std::filesystem;

FolderTree::FolderTree(fs::path root) : root_(std::move(root)) { fs::create_directories(root_); }

FolderTree &FolderTree::files(const std::map<std::string, Bytes> &files) {
    for (const auto &[path, bytes] : files) {
        file(path, bytes);
    }
    return *this;
}

FolderTree &FolderTree::file(const std::string &path, const Bytes &bytes) {
    fs::create_directories((root_ / path).parent_path());
    write_file(root_ / path, bytes);
    return *this;
}

FolderTree &FolderTree::folder(const std::string &path) {
    fs::create_directories(root_ / path);
    return *this;
}

FolderTree &FolderTree::remove(const std::string &path) {
    // Takes a folder with all it holds; a path that does not exist is no error.
    fs::remove_all(root_ / path);
    return *this;
}

FolderTree &FolderTree::rename(const std::string &from, const std::string &to) {
    fs::create_directories((root_ / to).parent_path());
    fs::rename(root_ / from, root_ / to);
    return *this;
}

FolderTree &FolderTree::link(const std::string &path, const fs::path &target) {
    fs::create_directories((root_ / path).parent_path());
    // The target is not looked up, so a dangling link can be made.
    fs::create_symlink(target, root_ / path);
    return *this;
}

FolderTree &FolderTree::fifo(const std::string &path) {
    fs::create_directories((root_ / path).parent_path());
    if (::mkfifo((root_ / path).c_str(), 0600) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo " + (root_ / path).string());
    }
    return *this;
}

FolderTree &FolderTree::touch(const std::string &path, int seconds) {
    fs::last_write_time(root_ / path, fs::last_write_time(root_ / path) + std::chrono::seconds(seconds));
    return *this;
}

}  // namespace kesh::test
