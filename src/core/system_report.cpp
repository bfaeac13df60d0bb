/*
 * Gathers facts from the build, the operating system, SDL and the disc folder, and prints them as
 * bracketed sections of one text file. The describing functions share no open handle: each asks
 * for the report path, opens the file, runs its section writers in order and closes it, so what
 * one step wrote is on disk before the next begins. Start-up runs the system step before the game
 * is initialized and the platform step only after that succeeds. The first step truncates the file
 * and the other two append, so it has to come first. The section writers take an open stream and
 * put a fallback word or line where most facts are missing.
 */
#include "src/core/system_report.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "src/cd/cdrom.h"
#include "src/core/build_identity.h"
#include "src/core/crash_report.h"
#include "src/core/disc_identity.h"
#include "src/core/session_record.h"
#include "src/core/user_folder.h"
#include "src/remaster/remaster.h"

namespace {

// Longest value kept, without its terminator; buffers add one byte for that.
constexpr size_t kValueChars = 511;
constexpr size_t kSettingsPiece = 512;  // lines are copied in pieces of up to 511 bytes

// Tried in order, and the first file with a name wins. Inside a Flatpak sandbox
// /run/host/os-release describes the host, while /etc/os-release describes the runtime, so the
// host's file has to stay first.
constexpr const char *kOsReleaseFiles[] = {"/run/host/os-release", "/etc/os-release"};

// The tabs, colon and space belong to the key: matching compares from the start of the line, and
// the value begins right after the key's last character.
constexpr const char *kCpuKeys[] = {"model name\t: ", "Model\t\t: "};

// Relative to the program's folder, which SDL gives with its trailing separator.
constexpr const char *kBuildTreeMarkers[] = {"CMakeCache.txt", "../CMakeCache.txt"};
constexpr size_t kPathBytes = 4096;

// Covers null as well as empty text, since passing null to a %s conversion is undefined.
const char *or_word(const char *value, const char *word) {
    return value != nullptr && value[0] != '\0' ? value : word;
}

// Null means there is no report to write, either for want of a path or because the open failed;
// callers then return without a message.
FILE *open_report(const char *mode) {
    const char *path = kesh_native_diagnostics_system_report_path();
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    return std::fopen(path, mode);
}

void write_build(FILE *out) {
    // The version of the SDL library in use at run time, packed in one number: 3002010 unpacks to
    // 3.2.10.
    const int sdl = SDL_GetVersion();
    std::fprintf(out, "[build]\nrevision: %s%s\ntype: %s\npsrt: %s\nsdl: %d.%d.%d\n", kesh_build_revision,
                 kesh_build_local_changes ? " (with local changes)" : "", kesh_build_type, kesh_build_psrt_revision,
                 SDL_VERSIONNUM_MAJOR(sdl), SDL_VERSIONNUM_MINOR(sdl), SDL_VERSIONNUM_MICRO(sdl));
}

void write_operating_system(FILE *out) {
    char value[kValueChars + 1];
    // When neither file yields a name, the os line is left out; the cpu line below behaves the
    // same way.
    for (const char *file : kOsReleaseFiles) {
        if (kesh_native_report_keyed_value(file, "PRETTY_NAME=", value, sizeof value)) {
            std::fprintf(out, "os: %s\n", value);
            break;
        }
    }
    for (const char *key : kCpuKeys) {
        if (kesh_native_report_keyed_value("/proc/cpuinfo", key, value, sizeof value)) {
            std::fprintf(out, "cpu: %s\n", value);
            break;
        }
    }
    std::fprintf(out, "desktop: %s (%s)\n", or_word(kesh_native_env_value("XDG_CURRENT_DESKTOP"), "unknown"),
                 or_word(kesh_native_env_value("XDG_SESSION_TYPE"), "unknown session type"));
    struct utsname kernel = {};
    if (uname(&kernel) == 0) {
        std::fprintf(out, "kernel: %s %s %s\n", kernel.sysname, kernel.release, kernel.machine);
    }
}

// A program of a build lies in a folder of the build tree (bin/, tests/ ...), whose root holds the build's cache.
bool in_build_folder(const char *base_path) {
    if (base_path == nullptr) {
        return false;
    }
    for (const char *marker : kBuildTreeMarkers) {
        char path[kPathBytes];
        const int n = std::snprintf(path, sizeof path, "%s%s", base_path, marker);
        struct stat st {};
        // A path cut short by the buffer could name some other file, so it counts as no match; a
        // directory with the marker's name doesn't count either.
        if (n > 0 && static_cast<size_t>(n) < sizeof path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
            return true;
        }
    }
    return false;
}

// The order decides the answer: the package variables are asked before the path, and the build
// folder is looked for only when no package form matched.
void write_install(FILE *out, const char *base_path) {
    if (const char *appimage = kesh_native_env_value("APPIMAGE"); appimage != nullptr) {
        std::fprintf(out, "install: AppImage (%s)\n", appimage);
    } else if (const char *flatpak = kesh_native_env_value("FLATPAK_ID"); flatpak != nullptr) {
        std::fprintf(out, "install: Flatpak (%s)\n", flatpak);
    } else if (base_path != nullptr && std::strstr(base_path, ".app/Contents/") != nullptr) {
        std::fprintf(out, "install: macOS app\n");
    } else {
        std::fprintf(out, "install: %s\n", in_build_folder(base_path) ? "build folder" : "folder");
    }
}

void write_system(FILE *out) {
    std::fprintf(out, "\n[system]\nplatform: %s\n", SDL_GetPlatform());
    write_operating_system(out);
    std::fprintf(out, "logical cpu cores: %d\nram: %d MB\n", SDL_GetNumLogicalCPUCores(), SDL_GetSystemRAM());
    // SDL keeps ownership of this string, so it is not freed here. It may be null, which the code
    // below has to allow for.
    const char *base_path = SDL_GetBasePath();
    write_install(out, base_path);
    std::fprintf(out, "program folder: %s\nportable mode: %s\nsession: %s\n", or_word(base_path, "unknown"),
                 kesh_native_portable_folder() != nullptr ? "yes" : "no",
                 or_word(kesh_native_session_folder(), "not recording"));
}

// The root this run's disc layer will read: the command line's, else KESH_DISC_PATH, else the
// layer's own default, whose files are looked up where the layer will look for them.
void write_disc(FILE *out, const char *disc_root) {
    const char *root = disc_root != nullptr ? disc_root : kesh_native_env_value("KESH_DISC_PATH");
    std::fprintf(out, "\n[disc]\n");
    if (root != nullptr) {
        std::fprintf(out, "root: %s\n", root);
    } else {
        root = kesh_native_cd_get_disc_root();
        std::fprintf(out, "root: the default (%s)\n", root);
    }
    for (const char *name : kesh_native_disc_identity_files) {
        // A negative size means missing; an empty file is still reported, as 0 bytes.
        if (const int64_t size = kesh_native_disc_file_size(root, name); size >= 0) {
            std::fprintf(out, "%s: %lld bytes\n", name, static_cast<long long>(size));
        } else {
            std::fprintf(out, "%s: missing\n", name);
        }
    }
}

void write_settings(FILE *out, const char *settings_path) {
    std::fprintf(out, "\n[settings]\n");
    if (settings_path == nullptr) {
        std::fprintf(out, "no settings file\n");
        return;
    }
    std::fprintf(out, "file: %s\n", settings_path);
    FILE *in = std::fopen(settings_path, "r");
    if (in == nullptr) {
        std::fprintf(out, "not written yet\n");
        return;
    }
    char piece[kSettingsPiece];
    bool line_open = false;
    while (std::fgets(piece, sizeof piece, in) != nullptr) {
        std::fputs(piece, out);
        const size_t n = std::strlen(piece);
        // Only the last piece read matters. A line of 1200 characters plus its newline arrives as
        // 511, 511 and 179 bytes, and just the third clears the flag.
        line_open = n > 0 && piece[n - 1] != '\n';
    }
    // Without this, the newline that opens the next appended section would merely end the last
    // setting, and the blank line between the sections would be lost.
    if (line_open) {
        std::fputc('\n', out);
    }
    std::fclose(in);
}

void write_displays(FILE *out) {
    std::fprintf(out, "\n[displays]\n");
    int count = 0;
    // The array belongs to the caller and is freed below; on failure it is null, which both the
    // loop and SDL_free accept.
    SDL_DisplayID *displays = SDL_GetDisplays(&count);
    for (int i = 0; displays != nullptr && i < count; ++i) {
        std::fprintf(out, "%s: ", or_word(SDL_GetDisplayName(displays[i]), "unnamed"));
        if (const SDL_DisplayMode *mode = SDL_GetCurrentDisplayMode(displays[i]); mode != nullptr) {
            std::fprintf(out, "%dx%d at %.2f Hz, scale %.2f\n", mode->w, mode->h, static_cast<double>(mode->refresh_rate),
                         static_cast<double>(mode->pixel_density));
        } else {
            std::fprintf(out, "mode unknown\n");
        }
    }
    SDL_free(displays);
}

// Used by both the success and the failure step, so the section starts alike whichever way
// graphics went.
void write_graphics_header(FILE *out) {
    std::fprintf(out, "\n[graphics]\nvideo driver: %s\n", or_word(SDL_GetCurrentVideoDriver(), "none"));
}

void write_graphics_device(FILE *out, SDL_GPUDevice *device) {
    if (device == nullptr) {
        std::fprintf(out, "device: not available to the report\n");
        return;
    }
    // This SDL offers the device's driver name but not its device-name and driver properties, so
    // those are written as their fallback words.
    std::fprintf(out, "backend: %s\ndevice: unknown\ndriver: unknown\ndriver version: unknown\ndriver info: none\n",
                 or_word(SDL_GetGPUDeviceDriver(device), "unknown"));
}

void write_audio(FILE *out) {
    std::fprintf(out, "\n[audio]\ndriver: %s\n", or_word(SDL_GetCurrentAudioDriver(), "none"));
    int count = 0;
    SDL_AudioDeviceID *devices = SDL_GetAudioPlaybackDevices(&count);
    for (int i = 0; devices != nullptr && i < count; ++i) {
        std::fprintf(out, "playback device: %s\n", or_word(SDL_GetAudioDeviceName(devices[i]), "unnamed"));
    }
    SDL_free(devices);
}

void write_controllers(FILE *out) {
    std::fprintf(out, "\n[controllers]\n");
    int count = 0;
    SDL_JoystickID *joysticks = SDL_GetJoysticks(&count);
    if (joysticks == nullptr || count == 0) {
        std::fprintf(out, "none connected at startup\n");
    }
    for (int i = 0; joysticks != nullptr && i < count; ++i) {
        const SDL_JoystickID id = joysticks[i];
        // Vendor and product are padded to four hex digits, so 0x12 prints as 0012.
        std::fprintf(out, "%s (%04x:%04x)%s\n", or_word(SDL_GetJoystickNameForID(id), "unnamed"),
                     SDL_GetJoystickVendorForID(id), SDL_GetJoystickProductForID(id),
                     SDL_IsGamepad(id) ? ", gamepad" : "");
    }
    SDL_free(joysticks);
}

}  // namespace

// Scans line by line and stops at the first match. `value` is written only on success, so callers
// must not read it after false.
bool kesh_native_report_keyed_value(const char *file, const char *key, char *value, size_t size) {
    // With no room even for the terminator, `size - 1` below would wrap to a huge length.
    if (size == 0) {
        return false;
    }
    FILE *in = std::fopen(file, "r");
    if (in == nullptr) {
        return false;
    }
    const size_t key_length = std::strlen(key);
    // getline allocates this buffer and grows it as needed, so lines of any length fit; one free
    // after the loop covers every way out of it.
    char *line = nullptr;
    size_t capacity = 0;
    bool found = false;
    while (getline(&line, &capacity, in) >= 0) {
        if (std::strncmp(line, key, key_length) != 0) {
            continue;
        }
        const char *rest = line + key_length;
        size_t length = std::strcspn(rest, "\r\n");
        // For "Foo 1" in quotes the length is 7; stepping over the first quote and taking off two
        // leaves the 5 characters of Foo 1. A lone quote has length 1 and stays, as the
        // subtraction would wrap.
        if (length > 1 && rest[0] == '"') {
            ++rest;
            length -= 2;
        }
        // Longer values are cut without notice and still count as found: a 16-byte buffer gets at
        // most 15 characters.
        length = std::min({length, kValueChars, size - 1});
        std::memcpy(value, rest, length);
        value[length] = '\0';
        found = true;
        break;
    }
    std::free(line);
    std::fclose(in);
    return found;
}

void kesh_native_diagnostics_describe_system(const char *disc_root, const char *settings_path) {
    FILE *out = open_report("w");
    if (out == nullptr) {
        return;
    }
    // Stays "unknown" if the time can't be converted. The UTC stamp takes 20 characters and a
    // terminator.
    char written[32] = "unknown";
    const std::time_t now = std::time(nullptr);
    std::tm utc = {};
    if (gmtime_r(&now, &utc) != nullptr) {
        std::strftime(written, sizeof written, "%Y-%m-%dT%H:%M:%SZ", &utc);
    }
    std::fprintf(out, "Selvane Native system report\nwritten: %s\n\n", written);
    write_build(out);
    write_system(out);
    write_disc(out, disc_root);
    std::fprintf(out, "\n[remaster]\n%s\n", kesh_native_remaster_found() ? kesh_native_remaster_root() : "not found");
    write_settings(out, settings_path);
    std::fclose(out);
}

// Relies on the video, audio and controller parts of SDL being up, as their lists are queried
// here; a list that comes back null yields no entries.
void kesh_native_diagnostics_describe_platform(SDL_GPUDevice *device) {
    FILE *out = open_report("a");
    if (out == nullptr) {
        return;
    }
    write_graphics_header(out);
    write_graphics_device(out, device);
    write_displays(out);
    write_audio(out);
    write_controllers(out);
    std::fclose(out);
}

// Stands in for the platform step when there is no device to describe; audio and controllers are
// left out.
void kesh_native_diagnostics_describe_graphics_failure(const char *error) {
    FILE *out = open_report("a");
    if (out == nullptr) {
        return;
    }
    write_graphics_header(out);
    std::fprintf(out, "failed to start: %s\n", or_word(error, "no reason given"));
    write_displays(out);
    std::fclose(out);
}
