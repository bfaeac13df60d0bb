#include "src/core/resident_loader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "generated/units/addhero_globals.h"
#include "generated/units/carda_globals.h"
#include "generated/units/cload_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/golem_globals.h"
#include "generated/units/gosub_globals.h"
#include "generated/units/gover_globals.h"
#include "generated/units/menu_globals.h"
#include "generated/units/niki_globals.h"
#include "generated/units/shop_globals.h"
#include "generated/units/slus_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wmap_globals.h"
#include "generated/units/wsel_globals.h"
#include "generated/units/zukan_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/game.h"
#include "src/core/little_endian.h"
#include "src/core/user_folder.h"

namespace {

constexpr char kResidentFile[] = "SLPS_033.82";
constexpr char kEdition[] = "SLPS-03382";
constexpr size_t kPathBytes = 4096;

// The PS-X EXE header: 2,048 bytes before the program image. Only the magic, the load address and the
// image size are read.
struct PsxExeHeader {
    static constexpr size_t kBytes = 2048;
    static constexpr char kMagic[8] = {'P', 'S', '-', 'X', ' ', 'E', 'X', 'E'};
    static constexpr size_t kLoadAddressOffset = 0x18;
    static constexpr size_t kImageSizeOffset = 0x1C;

    uint8_t raw[kBytes];

    bool has_magic() const { return std::memcmp(raw, kMagic, sizeof kMagic) == 0; }
    uint32_t load_address() const { return kesh::le::read_u32(raw + kLoadAddressOffset); }
    uint32_t image_size() const { return kesh::le::read_u32(raw + kImageSizeOffset); }
};

// The disc resources that hold an overlay with a unit, and their units. MOVIE.BIN (11) has none.
struct StreamedUnit {
    int32_t resource;
    const KeshUnit *unit;
};
constexpr StreamedUnit kStreamedUnits[] = {
    {CD_RES_FIELD_BIN, &kesh_unit_field}, {CD_RES_WMAP_BIN, &kesh_unit_wmap},   {CD_RES_TITLE_BIN, &kesh_unit_title},
    {CD_RES_GNAME_BIN, &kesh_unit_gname}, {CD_RES_MENU_BIN, &kesh_unit_menu},   {CD_RES_SHOP_BIN, &kesh_unit_shop},
    {CD_RES_ZUKAN_BIN, &kesh_unit_zukan}, {CD_RES_GOLEM_BIN, &kesh_unit_golem}, {CD_RES_GOVER_BIN, &kesh_unit_gover},
    {CD_RES_CARDA_BIN, &kesh_unit_carda}, {CD_RES_GOSUB_BIN, &kesh_unit_gosub}, {CD_RES_WSEL_BIN, &kesh_unit_wsel},
    {CD_RES_CLOAD_BIN, &kesh_unit_cload}, {CD_RES_NIKI_BIN, &kesh_unit_niki},   {CD_RES_ADDHERO_BIN, &kesh_unit_addhero},
};

const KeshUnit *streamed_unit(int resource) {
    for (const StreamedUnit &row : kStreamedUnits) {
        if (row.resource == resource) {
            return row.unit;
        }
    }
    return nullptr;
}

bool s_loaded = false;

// Places the image at its load address; the unit is decoded by the caller once the file is closed.
int read_resident(std::FILE *file, const char *path, uint8_t *place) {
    const KeshUnit &unit = kesh_unit_slus;
    PsxExeHeader header;
    if (std::fread(header.raw, 1, sizeof header.raw, file) != sizeof header.raw || !header.has_magic()) {
        kesh_native_diag("Invalid PS-X EXE header in %s", path);
        return -1;
    }
    if (header.load_address() != unit.vram || header.image_size() < unit.image_size) {
        kesh_native_diag("%s loads at 0x%08X, %u bytes; this build expects 0x%08X, %u bytes.", path,
                         header.load_address(), header.image_size(), unit.vram, unit.image_size);
        return -1;
    }
    // Only the unit's image is read, whatever more the header declares.
    if (std::fread(place, 1, unit.image_size, file) != unit.image_size) {
        kesh_native_diag("Failed to read %s.", path);
        return -1;
    }
    return 0;
}

// What keeps a folder from being the extracted disc, as the words that follow its name; empty when nothing does.
void disc_folder_fault(const char *root, char *fault, size_t size) {
    fault[0] = '\0';
    struct stat st {};
    if (::stat(root, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            std::snprintf(fault, size, "does not exist");
        } else {
            std::snprintf(fault, size, "cannot be read (%s)", std::strerror(errno));
        }
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        std::snprintf(fault, size, "is not a folder");
        return;
    }
    char resident[kPathBytes];
    const int n = std::snprintf(resident, sizeof resident, "%s/%s", root, kResidentFile);
    if (n < 0 || static_cast<size_t>(n) >= sizeof resident) {
        std::snprintf(fault, size, "has a path too long to read %s from", kResidentFile);
    } else if (::stat(resident, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::snprintf(fault, size, "holds no %s (this build plays the disc edition %s)", kResidentFile, kEdition);
    }
}

}  // namespace

int kesh_native_check_disc_folder(const char *root, bool given) {
    char fault[256];
    disc_folder_fault(root, fault, sizeof fault);
    if (fault[0] == '\0') {
        return 0;
    }
    // A relative folder is named as it is given and as the folder it is from here.
    char absolute[kPathBytes + 4] = "";
    char here[kPathBytes];
    if (root[0] != '/' && ::getcwd(here, sizeof here) != nullptr) {
        std::snprintf(absolute, sizeof absolute, " (%s/%s)", here, root);
    }
    const char *opening = given ? "The disc folder "
                          : kesh_native_env_value("KESH_DISC_PATH") != nullptr
                              ? "The disc folder that KESH_DISC_PATH names, "
                              : "No disc folder was given, and the default one, ";
    kesh_native_diag("%s%s%s%s %s: start the game with the folder that holds the extracted disc's files "
                     "(SYSTEM.CNF, %s, BIN/ and the rest) as its argument.",
                     opening, root, absolute, given ? "" : ",", fault, kResidentFile);
    return -1;
}

int kesh_native_load_resident(const char *disc_root) {
    if (s_loaded) {
        return 0;
    }
    // Quiet: start-up's check of the disc folder has said what is wrong with a root like these.
    char path[kPathBytes];
    const int n = disc_root != nullptr ? std::snprintf(path, sizeof path, "%s/%s", disc_root, kResidentFile) : -1;
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        return -1;
    }
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        kesh_native_diag("Unable to open resident executable: %s", path);
        return -1;
    }
    const KeshUnit &unit = kesh_unit_slus;
    auto *place = static_cast<uint8_t *>(kesh_native_fixed_address(unit.vram));
    const int result = read_resident(file, path, place);
    std::fclose(file);
    if (result != 0) {
        return result;
    }
    // Decoded with the file closed: an image the unit refuses ends the run from inside the decode.
    kesh_unit_load(&unit, place, place);
    s_loaded = true;
    return 0;
}

void kesh_native_unit_streamed(int resource, void *destination, int size) {
    const KeshUnit *unit = streamed_unit(resource);
    if (unit == nullptr || size <= 0) {
        return;
    }
    // Past what was streamed the place holds whatever an earlier file left there; decoding it would fill
    // the unit's globals with stale bytes.
    if (static_cast<uint32_t>(size) < unit->image_size) {
        kesh_native_diag("Overlay resource %d holds %d bytes, fewer than the %u bytes of its unit %s.", resource, size,
                         unit->image_size, unit->name);
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
    kesh_unit_load(unit, destination, destination);
}

void kesh_native_resident_forget_for_test() { s_loaded = false; }
