/*
 * Gives a test its own folder and its own value of an environment variable, and undoes both in
 * destructors. The environment is shared by the whole process, so overlapping ScopedEnv objects
 * for one variable must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace kesh::test {

namespace {

// Restores write permission below `path` so a test that made a folder read-only can still be cleaned.
void make_removable(const std::filesystem::path &path) {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links are skipped because changing permissions follows them and could alter a folder
        // outside this one.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            // This comes before the iterator moves on, so a folder that was closed can be entered
            // on the next step.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
}

}  // namespace

TempDir::TempDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kesh-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    make_removable(path_);
    std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
    const char *old = std::getenv(name);
    had_old_ = old != nullptr;
    if (had_old_) {
        // Copied at once, since setenv may invalidate the pointer from getenv.
        old_ = old;
    }
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (had_old_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace kesh::test
