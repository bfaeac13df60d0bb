// The hero select in HD: its strip entries drawn from the remastered edition's pictures and HD words, and
// the strip's slide spread so that each hero's side starts past the wide-screen margin.
#include <algorithm>

#include "src/gpu/widescreen.h"
#include "src/remaster/hd_opening_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_words.h"

namespace {

constexpr const char *kHeroFile = "hero_select.psb.m";
constexpr const char *kBackgroundLeft = "bg@0,0,1440,1080";
constexpr const char *kBackgroundRight = "bg@1440,0,1440,1080";
constexpr const char *s_lights[] = {"light_man@0,0,2880,1080/2", "light_woman@0,0,2880,1080/2"};
constexpr const char *kListFrame = "weaponselect_window";
constexpr const char *kBanner = "guidance_window";
constexpr const char *kArrowUp = "arrowu";
constexpr const char *kArrowDown = "arrowd";
// Everything the strip needs from the archive. kesh_remaster_hero_select_wide asks for each of
// these, so a picture newly used below belongs here too.
constexpr const char *s_pictures[] = {kBackgroundLeft, kBackgroundRight, s_lights[0], s_lights[1],
                                      kListFrame,      kBanner,          kArrowUp,    kArrowDown};

// The strip entries (the first of a pair hero 0's, the second hero 1's).
enum HeroEntry {
    kCaption = 0,
    kBannerEntry = 1,
    kNames = 3,
    kNamesOther = 10,
    kListFrames = 16,
    kListFramesOther = 17,
    kLight = 18,
    kLightOther = 19,
    kPortrait = 24,
    kPortraitOther = 25,
    kBackground = 26,
};
// Exactly four entries each, since is_one_of accepts arrays of that length only.
constexpr int s_down_arrows[] = {4, 5, 11, 12};
constexpr int s_up_arrows[] = {7, 8, 14, 15};

// The side each strip entry from 2 to 17 slides out to.
constexpr int kFirstSided = 2;
// Indexed by entry - kFirstSided: entries 2 to 8 and 16 have side 1, entries 9 to 15 and 17 have
// side -1. side_of gives 0 for entries outside the table.
constexpr int s_sides[] = {1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, 1, -1};
constexpr int kSlideSpan = 160;

// Words: the two captions, then the weapons.
constexpr int kCaptionWord = 0;
constexpr int kEquipmentWord = 1;
// Weapon i is word 2 + i, so the names take words 2 to 12 of the list.
constexpr int kFirstWeaponWord = 2;
constexpr int kWeapons = 11;

struct TextColours {
    int fill, shadow;
};
constexpr TextColours kCaptionJapanese = {0x684830, 0xE0A858};
constexpr TextColours kCaptionOther = {0xFFFFFF, 0x402818};
constexpr TextColours kNameColours = {0xF8F8F8, 0x202020};
constexpr int kCaptionCentre = 160;
constexpr int kCaptionTop = 30;
constexpr int kNameLeft = 11;
constexpr int kNameTop = 45;
constexpr int kNameRow = 16;
constexpr int kBannerX = -20;
constexpr int kBannerY = -2;
constexpr int kDownBox[2] = {9, 8};
constexpr int kUpBox[2] = {7, 10};
constexpr int kListW = 144;
constexpr int kListH = 128;
// 1440 x 504 picture pixels over 640 x 224 on screen is a factor of 2.25 both ways, so the light
// keeps its proportions. Change the area and the screen size together.
constexpr int kLightArea[4] = {0, 18, 1440, 504};
constexpr int kLightW = 640;
constexpr int kLightH = 224;
constexpr int kLightOtherShift = -160;
constexpr int kLightColour = 0xFFFFFF;
constexpr int kBackgroundLeftPs1[4] = {0, 0, 320, 224};
constexpr int kBackgroundRightPs1[4] = {320, 0, 320, 224};
// 1440 x 1008 over 320 x 224 is 4.5 both ways. Both halves use this same area, each within its own
// picture.
constexpr int kBackgroundHd[4] = {0, 36, 1440, 1008};

constexpr int kSpriteWords = 4;
constexpr int kWordXY = 1;
constexpr int kWordUV = 2;
constexpr int kWordSize = 3;
constexpr uint32_t kByte = 0xFF;

struct Sprite {
    int x, y, w, h, u, v;
};

// Positions and sizes are signed halves, texture coordinates unsigned bytes. An XY word of
// 0xFFEC0010 reads as x 16, y -20.
Sprite sprite_of(const uint32_t *code) {
    const auto low = [](uint32_t word) { return static_cast<int>(static_cast<int16_t>(word & 0xFFFF)); };
    const auto high = [](uint32_t word) { return static_cast<int>(static_cast<int16_t>(word >> 16)); };
    return {low(code[kWordXY]),  high(code[kWordXY]),
            low(code[kWordSize]), high(code[kWordSize]),
            static_cast<int>(code[kWordUV] & kByte), static_cast<int>((code[kWordUV] >> 8) & kByte)};
}

bool is_one_of(int entry, const int (&entries)[4]) { return std::find(entries, entries + 4, entry) != entries + 4; }

int side_of(int entry) {
    const int at = entry - kFirstSided;
    return at >= 0 && at < static_cast<int>(sizeof s_sides / sizeof s_sides[0]) ? s_sides[at] : 0;
}

// A picture placed whole over a rectangle with a transparency (-1 for the command's own colour).
int place_whole(const char *label, int x, int y, int w, int h, int rgb, int semi) {
    const KeshRemasterPart part = kesh_remaster_piece(kHeroFile, label, x, y, x + w, y + h);
    return kesh_remaster_place_chain(&part, 1, rgb, semi);
}

// An arrow's picture centred in its console box at the sprite's place, semi-transparent.
int place_arrow(const char *label, const Sprite &s, const int (&box)[2]) {
    int hd_w = 0;
    int hd_h = 0;
    if (kesh_remaster_picture_ready(kHeroFile, label, &hd_w, &hd_h) == 0) {
        return -1;
    }
    const int w = kesh_remaster_console_size(hd_w);
    const int h = kesh_remaster_console_size(hd_h);
    // A picture smaller than the box gets equal space around it: 7 x 6 in the 9 x 8 box starts 1
    // pixel in and 1 down. A larger one gives a negative offset and spreads over the edges.
    return place_whole(label, s.x + (box[0] - w) / 2, s.y + (box[1] - h) / 2, w, h, -1, 1);
}

// The caption's word as a line placed over the first sprite: the placement, -1 for nothing drawn, or -2
// when the line cannot be made (the sprite is left alone).
int place_caption(const Sprite &s, bool first) {
    // The sprite's v tells the two captions apart: 0 is the first word, any other value the
    // second.
    const char *text = remaster_word(kesh_remaster_hero_words(), s.v != 0 ? kEquipmentWord : kCaptionWord);
    const int language = kesh_remaster_names_language();
    const TextColours colours = language == KESH_REMASTER_TEXT_JAPANESE ? kCaptionJapanese : kCaptionOther;
    KeshRemasterLine line;
    // The line is made before looking at whether this is the first sprite, so that all the
    // caption's sprites agree: either each keeps its console picture, or the first carries the
    // line and the rest vanish.
    if (text == nullptr || kesh_remaster_line(language, text, colours.fill, colours.shadow, &line) != 0) {
        return -2;
    }
    if (!first) {
        return -1;
    }
    // kCaptionTop is where the baseline lies: with an ascent of 10 the line starts at 20. Its
    // lower edge is cut at the height of the sprite.
    const int top = kCaptionTop - line.ascent;
    return hero_place_line(line, kCaptionCentre - line.w / 2, top, top, top + s.h, -1);
}

// The eleven weapon names chained over the list sprite, clipped to its rows; -2 when any cannot be made.
int place_names(const Sprite &s) {
    RemasterWords &words = kesh_remaster_hero_words();
    const int language = kesh_remaster_names_language();
    KeshRemasterLine lines[kWeapons];
    // All the lines are made before any is placed; a failure halfway then leaves the console list
    // whole instead of a partly replaced one.
    for (int i = 0; i < kWeapons; ++i) {
        const char *text = remaster_word(words, kFirstWeaponWord + i);
        if (text == nullptr ||
            kesh_remaster_line(language, text, kNameColours.fill, kNameColours.shadow, &lines[i]) != 0) {
            return -2;
        }
    }
    int first = -1;
    int previous = -1;
    for (int i = 0; i < kWeapons; ++i) {
        // The sprite's v acts as the scroll position, so names rise as it grows. With s.y 60, v 32
        // and an ascent of 12, name 0 starts at 61 and name 3 at 109; rows beyond the sprite's
        // edges are clipped.
        const int top = s.y - s.v + kNameTop + kNameRow * i - lines[i].ascent;
        const int placement = hero_place_line(lines[i], s.x + kNameLeft, top, s.y, s.y + s.h, previous);
        // A name scrolled out of view gives -1 and is skipped, so the next visible one links to
        // the last one placed. The caller needs the head of the chain, which is why the first
        // placement is kept apart.
        if (placement >= 0) {
            first = first < 0 ? placement : first;
            previous = placement;
        }
    }
    return first;
}

int place_background(const Sprite &s, int x, int y) {
    const int rect[4] = {s.x, s.y, s.w, s.h};
    KeshRemasterPart parts[2];
    int n = 0;
    using kesh::remaster::art_part;
    // art_part's result is added to n and the next part goes to parts[n], so if the left half adds
    // nothing the right one takes slot 0 and the chain has no gap.
    n += art_part(kHeroFile, kBackgroundLeft, kBackgroundLeftPs1, kBackgroundHd, 0, x, y, rect, 0, &parts[n]);
    n += art_part(kHeroFile, kBackgroundRight, kBackgroundRightPs1, kBackgroundHd, 0, x, y, rect, 0, &parts[n]);
    return n > 0 ? kesh_remaster_place_chain(parts, n, -1, -1) : -1;
}

}  // namespace

// Asked anew by the strip and slide functions on each call, so both stop together as soon as the
// setting is off or one picture is not ready.
int kesh_remaster_hero_select_wide() {
    if (kesh_native_remaster_found() == 0 || kesh_native_remaster_uses(KESH_REMASTER_SWITCH_HERO_SELECT) == 0) {
        return 0;
    }
    for (const char *label : s_pictures) {
        if (kesh_remaster_picture_ready(kHeroFile, label, nullptr, nullptr) == 0) {
            return 0;
        }
    }
    return 1;
}

// For side 1 and slides from 0 to 160 the result is the slide less the margin: with margin 40, 0
// gives -40, 80 gives 40 and 160 gives 120. Side -1 mirrors this for slides from -160 to 0.
// Entries without a side are only scaled, 160 becoming 120.
int kesh_remaster_hero_select_shift(int entry, int slide, int margin) {
    if (margin <= 0) {
        return slide;
    }
    const int s = side_of(entry);
    const int t = slide * s;
    // What is left of the slide, held between 0 and 160. The clamp makes an entry moving away from
    // its side end where it did before: side 1 at slide -160 with margin 40 gives -120 - 40, again
    // -160.
    const int k = t < 0 ? kSlideSpan : t > kSlideSpan ? 0 : kSlideSpan - t;
    return (kSlideSpan - margin) * slide / kSlideSpan - (margin * s * k) / kSlideSpan;
}

int kesh_remaster_hero_select_slide(int entry, int slide) {
    if (kesh_remaster_hero_select_wide() == 0) {
        return slide;
    }
    return kesh_remaster_hero_select_shift(entry, slide, kesh_native_widescreen_margin());
}

// Places the part of a line that lies between clip_top and clip_bottom, linked after placement
// `after`, or on its own for -1. Returns -1 when nothing is visible.
int hero_place_line(const KeshRemasterLine &line, int x, int top, int clip_top, int clip_bottom, int after) {
    const int visible_top = std::max(clip_top, top);
    const int visible_bottom = std::min(clip_bottom, top + line.h);
    // The height test also protects the divisions below from zero.
    if (visible_top >= visible_bottom || line.h <= 0) {
        return -1;
    }
    const int r0 = ((visible_top - top) * line.hd_h + line.h / 2) / line.h;
    const int r1 = ((visible_bottom - top) * line.hd_h + line.h / 2) / line.h;
    const int area[4] = {0, r0, line.hd_w, r1 - r0};
    const int xy[8] = {x, visible_top, x + line.w, visible_top, x, visible_bottom, x + line.w, visible_bottom};
    const int placement = kesh_remaster_picture_place(line.file, line.label, area, xy, -1, after);
    if (placement >= 0) {
        kesh_remaster_picture_style(placement, -1, 0);
    }
    return placement;
}

// Called per sprite of an entry, with x, y being the entry's own place. In `placement`, 0 and up
// is the HD drawing that replaces the sprite, -1 removes the sprite and -2 leaves it as it is.
void kesh_remaster_hero_select_strip(uint32_t *code, int entry, int x, int y) {
    if (code == nullptr || kesh_remaster_hero_select_wide() == 0) {
        return;
    }
    const Sprite s = sprite_of(code);
    // An entry can consist of several sprites. The one at the entry's own x carries the whole HD
    // picture and the others are removed, or the picture would be drawn once per sprite.
    const bool first = s.x == x;
    int placement = -1;
    if (entry == kCaption) {
        placement = place_caption(s, first);
    } else if (entry == kBannerEntry) {
        int hd_w = 0;
        int hd_h = 0;
        if (first && kesh_remaster_picture_ready(kHeroFile, kBanner, &hd_w, &hd_h) != 0 &&
            kesh_remaster_console_size(hd_w) >= 1 && kesh_remaster_console_size(hd_h) >= 1) {
            placement = place_whole(kBanner, kBannerX, kBannerY, kesh_remaster_console_size(hd_w),
                                    kesh_remaster_console_size(hd_h), -1, 0);
        }
    } else if (entry == kPortrait || entry == kPortraitOther) {
        // The portraits are removed on purpose; without this branch they would reach the last else
        // and keep their console sprites.
        placement = -1;
    } else if (entry == kNames || entry == kNamesOther) {
        placement = place_names(s);
    } else if (is_one_of(entry, s_down_arrows)) {
        placement = place_arrow(kArrowDown, s, kDownBox);
    } else if (is_one_of(entry, s_up_arrows)) {
        placement = place_arrow(kArrowUp, s, kUpBox);
    } else if (entry == kListFrames || entry == kListFramesOther) {
        placement = first ? place_whole(kListFrame, x, y, kListW, kListH, -1, 0) : -1;
    } else if (entry == kLight || entry == kLightOther) {
        if (first) {
            // Depends on kLight and kLightOther being consecutive and in the order of s_lights.
            const char *label = s_lights[entry - kLight];
            const int left = entry == kLight ? x : x + kLightOtherShift;
            const KeshRemasterPart part =
                kesh_remaster_piece(kHeroFile, label, left, y, left + kLightW, y + kLightH, kLightArea);
            placement = kesh_remaster_place_chain(&part, 1, kLightColour, 1);
        }
    } else if (entry == kBackground) {
        placement = place_background(s, x, y);
    } else {
        // Entries not handled above keep their console sprite, unlike those that end with -1.
        return;
    }
    if (placement == -2) {
        return;
    }
    kesh_remaster_rewrite(code, kSpriteWords, kSpriteWords, 1, placement);
}
