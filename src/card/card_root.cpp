// The card root: KESH_CARD_ROOT as it is, else "cards" in the user's data folder, and while scripted
// mods are loaded their own card set one folder below it.
#include "src/card/card_state.h"
#include "src/core/user_folder.h"
#include "src/mods/mods.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace kesh::card {
namespace {

std::string s_root;
bool s_configured = false;

bool is_folder(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates every folder along the path, the owner's only; folders that exist already are fine.
bool make_folders(const std::string &path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && is_folder(part))) {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

bool settle(std::string root) {
    s_root = std::move(root);
    s_configured = true;
    reset_listing();
    return true;
}

bool use_mods_folder(const std::string &base, const char *cards_name) {
    const std::string folder = base + "/" + cards_name;
    if (!make_folders(folder + "/slot0") || any_file_open()) {
        return false;
    }
    return settle(folder);
}

bool setup() {
    if (s_configured) {
        return true;
    }
    const char *cards_name = kesh_native_mods_cards_name();
    const char *chosen = std::getenv("KESH_CARD_ROOT");
    if (chosen != nullptr && chosen[0] != '\0') {
        if (cards_name != nullptr) {
            return use_mods_folder(chosen, cards_name);
        }
        // A root the user chose is taken as it is: nothing is created in it.
        if (any_file_open() || std::string_view(chosen).size() > kPathLimit) {
            return false;
        }
        return settle(chosen);
    }
    char base[kPathLimit + 1];
    if (kesh_native_user_folder(KESH_NATIVE_USER_DATA, "cards", base, sizeof base) != 0 || !make_folders(base)) {
        return false;
    }
    if (cards_name != nullptr) {
        return use_mods_folder(base, cards_name);
    }
    // Slot 1 stays without a folder: the game sees no card there until the user puts one in.
    if (!make_folders(std::string(base) + "/slot0")) {
        return false;
    }
    return settle(base);
}

}  // namespace

const char *settled_root() {
    if (!setup()) {
        errno = EINVAL;
        return nullptr;
    }
    return s_root.c_str();
}

std::optional<std::string> slot_folder_path(int slot) {
    if (slot < 0 || slot >= kSlotCount || settled_root() == nullptr) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::string path = s_root + "/slot" + std::to_string(slot);
    if (path.size() > kPathLimit) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return path;
}

}  // namespace kesh::card

const char *kesh_native_card_root() { return kesh::card::settled_root(); }

int kesh_native_card_set_root(const char *path) {
    using namespace kesh::card;
    if (any_file_open() || (path != nullptr && (path[0] == '\0' || std::string_view(path).size() > kPathLimit))) {
        return -1;
    }
    if (path == nullptr) {
        s_root.clear();
        s_configured = false;
        reset_listing();
        return 0;
    }
    settle(path);
    return 0;
}
