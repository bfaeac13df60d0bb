// Console paths to host paths. Only the two card devices are served, and only one name on each: a path
// that could leave the device's folder (another folder, an absolute path, "..") is refused, since the
// game's file calls must never reach the user's other files.
#include "card/devices.h"
#include "psrt/card.h"
#include "psrt/log.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace psrt::card {
namespace {

// Null selects the built-in card mapping alone; Psrt_AdjustPathCB sets or clears it.
PsrtAdjustPathHook s_adjust_path = nullptr;

constexpr size_t kDeviceLength = 4;           // "bu00"
constexpr size_t kLastComponentLimit = 19;    // the BIOS keeps 19 characters of a file name

// Room must be at least 1, because room - 1 would wrap at zero; both callers refuse a zero room
// first. Text that does not fit is cut, and the result is terminated either way.
void copy_cut(char *destination, std::string_view text, size_t room) {
    const size_t length = text.size() < room - 1 ? text.size() : room - 1;
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

// Either slash starts a new component, so only the text after the last one is measured. "bu00/"
// with a 25-character name keeps 19 of them, 24 characters in all; a path ending in a slash is
// left alone.
void cut_last_component(char *path) {
    char *start = path;
    for (char *p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            start = p + 1;
        }
    }
    if (std::strlen(start) > kLastComponentLimit) {
        start[kLastComponentLimit] = '\0';
    }
}

bool is_served_device(std::string_view device) {
    for (const char *folder : kDeviceFolders) {
        if (device == folder) {
            return true;
        }
    }
    return false;
}

// The two dots are refused anywhere in the name, so "a..b" fails as well as "..".
bool is_plain_name(std::string_view name) {
    return name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

void make_device_folder(const char *folder) {
    struct stat status {};
    // EEXIST is not an error: the folder may appear between the stat and the mkdir.
    if (::stat(folder, &status) != 0 && ::mkdir(folder, 0700) != 0 && errno != EEXIST) {
        PSRT_LOG(LOG_LEVEL_W, "cannot create the card folder '%s': %s", folder, std::strerror(errno));
    }
}

bool is_card_device_path(const char *path) {
    // The length test comes first so that the indexed characters lie inside the string. Characters
    // 2 and 3 are not looked at, so "bu55:" passes here and is turned away by is_served_device.
    return std::strlen(path) >= kDeviceLength + 1 && path[0] == 'b' && path[1] == 'u' && path[kDeviceLength] == ':';
}

}  // namespace psrt::card

void Psrt_AdjustPathCB(PsrtAdjustPathHook hook) { psrt::card::s_adjust_path = hook; }

int Psrt_AdjustPath(char *destination, const char *source, size_t room) {
    using namespace psrt::card;
    if (destination == nullptr || room == 0) {
        return -1;
    }
    destination[0] = '\0';
    if (source == nullptr) {
        return -1;
    }
    // The hook goes first, and a negative result falls through to the built-in mapping. Its output
    // is terminated at the last byte before the cut, which scans for the terminator.
    if (s_adjust_path != nullptr && s_adjust_path(destination, source, room) >= 0) {
        destination[room - 1] = '\0';
        cut_last_component(destination);
        return 0;
    }
    const std::string_view path(source);
    if (!is_card_device_path(source) || !is_served_device(path.substr(0, kDeviceLength))) {
        PSRT_LOG(LOG_LEVEL_W, "path '%s' is not on a card device (bu00: or bu10:)", source);
        return -1;
    }
    std::string_view name = path.substr(kDeviceLength + 1);
    // A bare device or a pattern starting with '*' stands for the folder itself: "bu00:*" gives
    // "bu00/".
    if (name.empty() || name[0] == '*') {
        name = {};
    } else if (!is_plain_name(name)) {
        PSRT_LOG(LOG_LEVEL_W, "path '%s' is not one file name on its card device", source);
        return -1;
    }
    const std::string device(path.substr(0, kDeviceLength));
    make_device_folder(device.c_str());
    // "bu00:SAVE" gives "bu00/SAVE"; with a room of 8 it is cut to "bu00/SA" and still returns 0.
    copy_cut(destination, device + "/" + std::string(name), room);
    cut_last_component(destination);
    return 0;
}

char *Psrt_JoinPath(char *left, const char *right, size_t room) {
    if (left == nullptr || right == nullptr || room == 0) {
        return nullptr;
    }
    const size_t length = std::strlen(left);
    // Without space for one more character and the terminator nothing is joined, and left keeps
    // its text.
    if (length >= room - 1) {
        return nullptr;
    }
    const bool left_slash = length > 0 && left[length - 1] == '/';
    std::string joined(left);
    std::string_view tail(right);
    // Exactly one slash is supplied or kept when left ends in one: "a/" and "//b" give "a/b".
    // Otherwise a slash is added only if right lacks it, so "a" and "" give "a/".
    if (left_slash) {
        while (!tail.empty() && tail.front() == '/') {
            tail.remove_prefix(1);
        }
    } else if (tail.empty() || tail.front() != '/') {
        joined += '/';
    }
    joined += tail;
    psrt::card::copy_cut(left, joined, room);
    return left;
}
