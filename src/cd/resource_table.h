#pragma once
// The disc edition's files by resource number. The rows are data (src/cd/resource_paths.tsv), turned
// into `g_resource_paths` by the build, sorted by ascending number.

#include <cstddef>
#include <cstdint>

struct KeshNativeCdResourcePath {
    int32_t resource_index;     // the number the game uses
    const char *relative_path;  // below the disc root, "/" between folders, never empty
    int32_t data_size;          // the file's size on the disc; 0 where the table does not know it
};

extern const KeshNativeCdResourcePath g_resource_paths[];
extern const size_t g_resource_path_count;

// The resources the game names.
enum CdResourceId : int32_t {
    CD_RES_SYSTEM_CNF = 0,
    CD_RES_SLUS_044_17 = 1,  // the resident executable, whatever the edition calls it
    CD_RES_FIELD_BIN = 2,
    CD_RES_WMAP_BIN = 3,
    CD_RES_TITLE_BIN = 4,
    CD_RES_GNAME_BIN = 5,
    CD_RES_MENU_BIN = 6,
    CD_RES_SHOP_BIN = 7,
    CD_RES_ZUKAN_BIN = 8,
    CD_RES_GOLEM_BIN = 9,
    CD_RES_GOVER_BIN = 10,
    CD_RES_MOVIE_BIN = 11,
    CD_RES_CARDA_BIN = 12,
    CD_RES_GOSUB_BIN = 13,
    CD_RES_WSEL_BIN = 14,
    CD_RES_CLOAD_BIN = 16,
    CD_RES_NIKI_BIN = 17,
    CD_RES_ADDHERO_BIN = 18,
    CD_RES_SOUND_EFFECT_SET = 21,
    CD_RES_MSC_DATA = 23,
    CD_RES_MUSIC002_SET = 24,  // the first of the music sets
    CD_RES_SND_SOTO_SET = 147,
    CD_RES_FIELD_WINDOW_TEXTURES = 177,
    CD_RES_FIELD_FONT = 178,
    CD_RES_FIELD_MAP_BASE = 180,  // field map n is this + n
    CD_RES_FIELD_UNLOCK_NAMES = 1503,  // the ability and technique names the battle results list
    CD_RES_POCKETSTATION_PET_TRANSFER = 1506,
    CD_RES_ZUKAN_MAP_TEXTURE = 1507,
    CD_RES_CLOAD_ICON_SET = 1508,
    CD_RES_FIELD_PORTRAITS = 1509,
    CD_RES_FIELD_SCENE_BASE = 1548,  // scene n (0 to 929) is this + n
};
