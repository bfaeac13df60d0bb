// The ring menu's node tree: its layout when the active node changes, the icons' slide and press, the
// visible-node list that Up and Down walk, the tree's scroll and its arrows, the column tabs of the HD
// columns, the hand over the active node, the gliding content cursor with its help line and the key-swap
// marker, and the icon sprite that every icon of the menu is drawn with.
#include <algorithm>
#include <iterator>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/menu/menu_packets.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"

namespace {

using kesh::menu::Clut;
using kesh::menu::link_arrow;
using kesh::menu::link_sprite;
using kesh::menu::Tint;

constexpr uint8_t kNo = kMenuNone;
// Each laid-out node gets this many draws to slide to its row. draw_subtree divides the distance
// left by the draws left, so the last step lands on the row exactly.
constexpr uint8_t kLayoutFrames = 4;
constexpr int32_t kScrollGlideFrames = 8;
// The tree's column is 171 lines high: a subtree that ends below it scrolls to end on its last line.
constexpr int32_t kTreeLastLine = 171;
// The first end line that no longer fits. A layout ending at 171 stays put, one ending at 172
// scrolls by 1, and the down arrow tests the same bound against the scrolled end.
constexpr int32_t kTreeView = kTreeLastLine + 1;
// Roots, children and grandchildren: the deepest the build makes.
constexpr int32_t kTreeDepth = 3;

// The tree's scroll arrows.
constexpr int32_t kTreeArrowX = 32, kTreeArrowUpY = 3, kTreeArrowDownY = 186;

// The icon's copy beneath it on the scene's node, and the icons' CLUT rows below the picture's.
constexpr Tint kSceneCopy = {0, 0, 160, false};
constexpr int32_t kIconClutColumn = 16;
constexpr int32_t kIconClutTop = 498;

// The hand's bob.
struct BobPhase {
    int32_t from_frame;
    int32_t phase;
};
// Ordered by from_frame, because bob_phase keeps the last entry whose start has been reached:
// frames 0 to 8 give phase 0, 9 to 15 phase 1, 16 to 22 phase 2 and 23 to 29 phase 1 again.
constexpr BobPhase kBob[] = {{0, 0}, {9, 1}, {16, 2}, {23, 1}};
constexpr int32_t kBobCycle = 30;
using kesh::menu::kShadowDrop;

// The gliding content cursor draws on top of the windows.
constexpr size_t kGlideEntryDrop = MENU_OT_CURSORS - MENU_OT_GLIDING_CURSOR;

// The key configuration's marker of the row chosen for a swap.
constexpr int32_t kMarkerPixels = 16;
constexpr uint8_t kMarkerU = 128, kMarkerV = 0;
constexpr Clut kMarkerClut = {96, 498};
constexpr Tint kMarkerTint = {80, 80, 80, false};

// ---- The help line of the focused content item.

// Where a help text comes from: a table entry named by the item or by a record, or a text built here.
enum class Help : uint8_t {
    None,
    ItemIndex,        // the action item's help id
    SkillSelection,   // the help id in the spell or technique help, by the selected skill
    Command,          // the shown character's command
    Skill,            // the shown character's skill: a spell of an instrument or a technique of the weapon
    EquipmentType,    // the type name of a worn record
    WornAttack,       // an attack of the shown character's weapon
    Variant,          // the shown character's variant
    SelectedName,     // the selected item's name
    SelectedSpecial,  // a special of the selected item
    SelectedAttack,   // an attack of the selected item
    InstrumentMagic,  // the spell of the instrument record
    InstrumentSpirit,
    InstrumentShape,
    CompanionAbility,
};

// Both ends of the range are inclusive. `base` turns a subtype into a field index by subtraction:
// subtypes 11 to 13 with base 7 and 19 to 21 with base 15 both give 4 to 6, the same derived bytes
// of the worn weapon and of the selected item.
struct HelpRule {
    uint8_t first, last;  // help ids of an action item, subtypes of a submenu item
    Help source;
    int32_t table;
    int32_t base;  // the first record field the range reads
};

// Action items by their help id; any other id is a text of the general table.
constexpr HelpRule kActionHelp[] = {
    {240, 240, Help::ItemIndex, MENU_TEXT_MONSTER_FAMILIES, 0},
    {241, 241, Help::ItemIndex, MENU_TEXT_ARTIFACT_HELP, 0},
    {242, 242, Help::ItemIndex, MENU_TEXT_MAGIC_SHAPE_HELP, 0},
    {243, 243, Help::ItemIndex, MENU_TEXT_SPIRIT_HELP, 0},
    {244, 244, Help::ItemIndex, MENU_TEXT_MAGIC_HELP, 0},
    {245, 245, Help::ItemIndex, MENU_TEXT_ITEM_SPECIAL_HELP, 0},
    {246, 246, Help::ItemIndex, MENU_TEXT_MONSTER_TECHNIQUE_HELP, 0},
    {247, 247, Help::ItemIndex, MENU_TEXT_WEAPON_ATTACK_HELP, 0},
    {248, 248, Help::SkillSelection, MENU_TEXT_TECHNIQUE_HELP, 0},
    {249, 249, Help::ItemIndex, MENU_TEXT_TECHNIQUE_HELP, 0},
    {250, 250, Help::ItemIndex, MENU_TEXT_ABILITY_HELP, 0},
    {251, 254, Help::ItemIndex, MENU_TEXT_ITEM_HELP, 0},
    {255, 255, Help::None, 0, 0},
};

// Submenu items by their subtype; other subtypes have no help.
constexpr HelpRule kSubmenuHelp[] = {
    {1, 2, Help::Command, MENU_TEXT_ABILITY_HELP, 1},
    {3, 6, Help::Skill, MENU_TEXT_TECHNIQUE_HELP, 3},
    {7, 10, Help::EquipmentType, 0, 7},
    {11, 13, Help::WornAttack, MENU_TEXT_WEAPON_ATTACK_HELP, 7},
    {14, 14, Help::Variant, MENU_TEXT_MONSTER_FAMILIES, 0},
    {15, 15, Help::SelectedName, 0, 0},
    {16, 18, Help::SelectedSpecial, MENU_TEXT_ITEM_SPECIAL_HELP, 16},
    {19, 21, Help::SelectedAttack, MENU_TEXT_WEAPON_ATTACK_HELP, 15},
    {22, 22, Help::InstrumentMagic, MENU_TEXT_MAGIC_HELP, 0},
    {23, 23, Help::InstrumentSpirit, MENU_TEXT_SPIRIT_HELP, 0},
    {24, 24, Help::InstrumentShape, MENU_TEXT_MAGIC_SHAPE_HELP, 0},
    {25, 25, Help::CompanionAbility, MENU_TEXT_COMPANION_ABILITY_HELP, 0},
};

// Selections from 128 to 254 read the spell help and lower ones the technique help. 255 means that
// nothing is selected and has to be tested first, since it also lies above this bound.
constexpr int32_t kSpellSelection = 0x80;
constexpr int32_t kNoSelection = 255;
constexpr size_t kHelpBytes = 64;
// The character slots whose equipment has type names in the help: the hero's and the guest's.
constexpr int32_t kTypedEquipmentSlots = 2;

// The built help texts of this frame live here until the frame's help line is drawn.
uint8_t s_help[kHelpBytes];

// Returns the first rule that covers the value, or null. The two callers read null differently:
// action_help falls back to the general table, submenu_help shows nothing.
const HelpRule *rule_for(const HelpRule *begin, const HelpRule *end, int32_t value) {
    const HelpRule *rule =
        std::find_if(begin, end, [&](const HelpRule &r) { return value >= r.first && value <= r.last; });
    return rule == end ? nullptr : rule;
}

// The range test comes first so that the node table is not indexed past its end. A root is an
// active node whose parent is kMenuNone.
bool visible_root(uint32_t node) {
    return node < kMenuNodes && g_menu_nodes[node].active() && g_menu_nodes[node].parent_idx == kNo;
}

// The node's children up to the first empty place.
template <typename Visit>
void for_each_child(const MenuNode &node, Visit visit) {
    // Skipped indices still count: a child in place 2 is passed k = 2 even if place 1 held an
    // index outside the table, so the rows of the HD column follow the places, not the number of
    // children visited.
    for (size_t k = 0; k < kMenuMaxChildren && node.children[k] != kNo; ++k) {
        if (node.children[k] < kMenuNodes) {
            visit(node.children[k], static_cast<int32_t>(k));
        }
    }
}

// When the list is full the node is left out of it, but it is still drawn.
void append_visible(uint32_t node) {
    if (g_menu_nav_count >= 0 && g_menu_nav_count < static_cast<int32_t>(kMenuNavNodes)) {
        g_menu_nav_nodes[g_menu_nav_count++] = node;
    }
}

// The textured sprite of an icon: its rectangle in the menu picture, its CLUT by its code.
uint8_t *icon_sprite(uint8_t *prim, OT_TYPE *entry, int32_t icon, int32_t x, int32_t y, Tint tint) {
    // `icon` indexes both tables unchecked, so callers test it against kMenuIcons first. The low
    // four bits of the CLUT code pick a column of 16 and the high four a row from 498 down: code
    // 0x23 gives x 48, y 500.
    const MenuIconSpriteInfo &d = g_menu_icon_sprite_defs[icon];
    const uint8_t code = g_menu_icon_clut_codes[icon];
    const Clut clut = {(code & 0xF) * kIconClutColumn, kIconClutTop + (code >> 4)};
    return link_sprite(prim, entry, x, y, d.w, d.h, d.u_coord, d.v_coord, clut, tint);
}

bool shows_tree_scene(uint32_t node) { return static_cast<int32_t>(node) == g_menu_scene_type; }

// Draws the node, then its children if it is expanded, and lists them in the same order, so the
// list runs from the top of the tree to the bottom. A node is drawn at its present place and moved
// afterwards, so the new place shows with the next draw. The caller passes a node inside the
// table.
uint8_t *draw_subtree(uint32_t node, uint8_t *prim, OT_TYPE *entry, int32_t depth) {
    append_visible(node);
    MenuNode &n = g_menu_nodes[node];
    // The press counts down once a draw: with 3 frames left the icon is drawn pressed three times,
    // then at rest.
    const uint8_t pressed = n.anim_frames();
    prim = menu_emit_icon_sprite(prim, entry, n.icon_id, n.nav_x() + 1, n.nav_y() - g_menu_content_height, 1,
                                 pressed > 0 ? 1 : 0, shows_tree_scene(node) ? 1 : 0);
    if (pressed > 0) {
        n.set_anim_frames(static_cast<uint8_t>(pressed - 1));
    }
    // The vertical slide towards the laid-out row; x stays where it is.
    uint8_t f = n.layout_frames_remaining;
    int32_t y = n.nav_y();
    if (f > 0) {
        if (y == n.layout_y()) {
            f = 0;
        } else {
            // From 0 to 10 with 4 frames left the steps are 2, 2, 3 and 3. Whole-number division
            // rounds the early steps down and the later ones make up for it, as the last divides
            // by 1.
            y += (n.layout_y() - y) / f;
            --f;
        }
    }
    n.layout_frames_remaining = f;
    n.set_nav(n.nav_x(), f == 0 ? n.layout_y() : y);
    // The depth limit also ends the recursion if the child links ever formed a loop.
    if (n.expanded() && depth + 1 < kTreeDepth) {
        for_each_child(n, [&](uint8_t child, int32_t) { prim = draw_subtree(child, prim, entry, depth + 1); });
    }
    return prim;
}

// Assigns target rows only; the icons get there through draw_subtree. Returns the line below the
// subtree: a root at line y with two collapsed children puts them one and two rows lower and
// returns y plus three rows. Each level uses the same row height, and nodes under a collapsed one
// keep their old targets.
int32_t lay_out(uint32_t node, int32_t y, int32_t depth) {
    MenuNode &n = g_menu_nodes[node];
    n.layout_frames_remaining = kLayoutFrames;
    n.set_layout(0, y);
    int32_t end = y + kMenuRootRowPixels;
    if (n.expanded() && depth + 1 < kTreeDepth) {
        for_each_child(n, [&](uint8_t child, int32_t) { end = lay_out(child, end, depth + 1); });
    }
    return end;
}

int32_t bob_phase(int32_t active) {
    // A resting hand takes phase 0 and leaves the shared frame counter alone; an active one wraps
    // it at 30, which starts the bob again.
    if (active == 0) {
        return 0;
    }
    if (g_menu_frame >= kBobCycle) {
        g_menu_frame = 0;
    }
    int32_t phase = 0;
    for (const BobPhase &b : kBob) {
        phase = g_menu_frame >= b.from_frame ? b.phase : phase;
    }
    return phase;
}

// Null covers both a scene without items and a focus index outside the list, so callers need one
// test only.
const MenuContentItem *focused_item() {
    int32_t count = 0;
    const MenuContentItem *items = menu_scene_items(&count);
    if (items == nullptr || g_menu_hit_item_idx < 0 || g_menu_hit_item_idx >= count) {
        return nullptr;
    }
    return &items[g_menu_hit_item_idx];
}

// There is one buffer, so a second built text in the frame replaces the first. g_menu_help_text
// may point at it until menu_update_slots draws the help line, so it could not be a local array.
const uint8_t *copied_help(const uint8_t *text) {
    encoded_text_copy(s_help, sizeof s_help, text);
    return s_help;
}

const uint8_t *action_help(const MenuContentItem &item) {
    const int32_t id = item.action_type;
    const HelpRule *rule = rule_for(std::begin(kActionHelp), std::end(kActionHelp), id);
    // An id below 240 has no rule and is a general text. Id 255 does have one, with source None,
    // which reaches the default case and shows nothing; without that row it would be looked up as
    // a general text.
    if (rule == nullptr) {
        return menu_text(MENU_TEXT_GENERAL, id);
    }
    switch (rule->source) {
    case Help::ItemIndex:
        return menu_text(rule->table, id);
    case Help::SkillSelection:
        if (g_menu_help_skill_selection == kNoSelection) {
            return nullptr;
        }
        return menu_text(g_menu_help_skill_selection >= kSpellSelection ? MENU_TEXT_MAGIC_HELP : rule->table, id);
    default:
        return nullptr;
    }
}

const uint8_t *submenu_help(const MenuContentItem &item) {
    const int32_t subtype = item.action_type;
    const HelpRule *rule = rule_for(std::begin(kSubmenuHelp), std::end(kSubmenuHelp), subtype);
    if (rule == nullptr) {
        return nullptr;
    }
    // Subtype 4 with base 3, for example, is skill 1. The sources whose rules have base 0 do not
    // use `k`.
    const int32_t k = subtype - rule->base;  // the record field the subtype names
    const FieldCharacterRecord *shown = menu_shown_character();
    const MenuSceneRecords records = menu_scene_records();
    const FieldItemRecord *selected = g_menu_item_ptr;
    const FieldItemRecord *instrument = records.instrument;
    switch (rule->source) {
    case Help::Command:
        return shown != nullptr ? menu_text(rule->table, shown->info.actions.commands[k]) : nullptr;
    // A skill byte is one of three things: the mark for none, a value from kMenuSpellSkill up,
    // which leads to an instrument and its spell, or a technique. The inner `instrument` belongs
    // to the shown character's skill and hides the scene's instrument record of the same name.
    case Help::Skill: {
        if (shown == nullptr) {
            return nullptr;
        }
        const uint8_t skill = shown->info.actions.skills[k];
        if (skill == kMenuNoSkill) {
            return nullptr;
        }
        if (skill >= kMenuSpellSkill) {
            const FieldItemRecord *instrument = menu_skill_instrument(*shown, skill);
            return instrument != nullptr ? menu_text(MENU_TEXT_MAGIC_NAMES, menu_instrument_spell(*instrument)) : nullptr;
        }
        return menu_text(rule->table, menu_skill_technique(*shown, skill));
    }
    case Help::EquipmentType:
        if (shown == nullptr || g_menu_char_slot >= kTypedEquipmentSlots || !shown->equipment[k].present()) {
            return nullptr;
        }
        menu_item_type_name(s_help, sizeof s_help, shown->equipment[k]);
        return s_help;
    case Help::WornAttack:
        if (shown == nullptr || !shown->equipment[0].present()) {
            return nullptr;
        }
        return menu_text(rule->table, menu_derived_byte(shown->equipment[0], k));
    case Help::Variant:
        return shown != nullptr ? menu_text(rule->table, shown->info.actions.variant) : nullptr;
    case Help::SelectedName:
        // The bounded name is a temporary that lives until the end of this expression, so its text
        // is copied into s_help before it goes.
        return selected != nullptr ? copied_help(menu_bounded_name(selected->name, sizeof selected->name).text) : nullptr;
    case Help::SelectedSpecial:
        return selected != nullptr ? menu_text(rule->table, selected->special_ids[k]) : nullptr;
    case Help::SelectedAttack:
        return selected != nullptr ? menu_text(rule->table, menu_derived_byte(*selected, k)) : nullptr;
    case Help::InstrumentMagic:
        return instrument != nullptr ? menu_text(rule->table, menu_instrument_spell(*instrument)) : nullptr;
    case Help::InstrumentSpirit:
        return instrument != nullptr ? menu_text(rule->table, instrument->derived.instrument.spirit) : nullptr;
    case Help::InstrumentShape:
        return instrument != nullptr ? menu_text(rule->table, instrument->derived.instrument.spell) : nullptr;
    case Help::CompanionAbility:
        return shown != nullptr ? menu_text(rule->table, shown->companion_ability) : nullptr;
    default:
        return nullptr;
    }
}

const uint8_t *content_help(const MenuContentItem &item) {
    switch (item.kind()) {
    case MENU_CONTENT_KIND_ACTION:
        return action_help(item);
    case MENU_CONTENT_KIND_SUBMENU:
        return submenu_help(item);
    default:
        return nullptr;
    }
}

}  // namespace

// ---- Layout.

void menu_set_active_node() {
    // An active node outside the table leaves the expansion, the layout and the character slot
    // unchanged.
    if (g_menu_active_node < 0 || static_cast<size_t>(g_menu_active_node) >= kMenuNodes) {
        return;
    }
    // Collapsing comes first and the path is opened again afterwards; in the other order the new
    // path would be closed as well.
    menu_collapse_all();
    MenuNode &active = g_menu_nodes[g_menu_active_node];
    // Each step climbs one parent; the tree is never deeper than its nodes.
    uint32_t parent = active.parent_idx;
    // The climb ends at a parent index outside the table. The step count ends it too if the parent
    // links ever formed a loop.
    for (size_t steps = 0; parent < kMenuNodes && steps < kMenuNodes; ++steps) {
        g_menu_nodes[parent].set_expanded(true);
        parent = g_menu_nodes[parent].parent_idx;
    }
    active.set_expanded(true);
    for_each_child(active, [&](uint8_t child, int32_t) {
        MenuNode &c = g_menu_nodes[child];
        // The children start on the active node's own place and slide out from there to the rows
        // that menu_update_layout assigns.
        c.set_nav(active.nav_x(), active.nav_y());
        c.set_layout(active.nav_x(), c.layout_y());
    });
    // A node without a character slot keeps the slot that was chosen last.
    if (active.char_slot() != MenuNode::kNoCharSlot) {
        g_menu_char_slot = active.char_slot();
    }
    menu_update_layout();
}

void menu_update_layout() {
    int32_t y = 0;
    bool expanded = false;
    // Stacks the visible roots in table order, each starting on the line where the one before it
    // ended.
    for (uint32_t node = 0; node < kMenuNodes; ++node) {
        if (!visible_root(node)) {
            continue;
        }
        const int32_t end = menu_layout_node(node, y);
        if (end != y + kMenuRootRowPixels) {
            expanded = true;
            if (end >= kTreeView) {
                g_menu_scroll_pos = end - kTreeLastLine;
                g_menu_redraw_state = kScrollGlideFrames;
            }
        }
        y = end;
    }
    g_menu_layout_end = y;
    // With no subtree open the list glides back to its top.
    if (!expanded) {
        g_menu_scroll_pos = 0;
        g_menu_redraw_state = kScrollGlideFrames;
    }
}

int32_t menu_layout_node(uint32_t node, int32_t y) {
    // A node outside the table counts as one row, which the test in menu_update_layout would read
    // as a collapsed node.
    return node < kMenuNodes ? lay_out(node, y, 0) : y + kMenuRootRowPixels;
}

// ---- Drawing.

uint8_t *menu_draw_node_tree(uint8_t *prim, OT_TYPE *entry) {
    // The list is rebuilt by each draw. menu_draw_frame handles input before it draws the tree, so
    // at that point the list is still the one from the draw before.
    g_menu_nav_count = 0;
    // Column 0 holds the roots, column 1 the open root again, mirrored, with its children from row
    // 1 down, and column 2 the browse-all node. The mirrored copy is drawn without being appended
    // a second time.
    if (menu_hd_columns()) {
        const MenuColumns c = menu_columns();
        for (int32_t rank = 0; rank < c.count; ++rank) {
            append_visible(c.roots[rank]);
            prim = menu_draw_column_tab(c.roots[rank], 0, rank, 0, prim, entry);
        }
        if (c.open >= 0) {
            const MenuNode &open = g_menu_nodes[c.open];
            prim = menu_draw_column_tab(static_cast<uint32_t>(c.open), 1, 0, 1, prim, entry);
            for_each_child(open, [&](uint8_t child, int32_t k) {
                append_visible(child);
                prim = menu_draw_column_tab(child, 1, 1 + k, 0, prim, entry);
            });
        }
        append_visible(MENU_NODE_BROWSE_ALL);
        prim = menu_draw_column_tab(MENU_NODE_BROWSE_ALL, 2, 0, 0, prim, entry);
        // The columns do not scroll. Clearing all three values keeps an old scroll from carrying
        // over into the single-column tree and its hand.
        g_menu_content_height = g_menu_scroll_pos = g_menu_redraw_state = 0;
        return prim;
    }
    for (uint32_t node = 0; node < kMenuNodes; ++node) {
        if (visible_root(node)) {
            prim = draw_subtree(node, prim, entry, 0);
        }
    }
    // From 0 to 29 in 8 steps the height goes 3, 6, 9, 13, 17, 21, 25, 29. It moves after the
    // icons are drawn, so the next draw is the first to use it.
    if (g_menu_redraw_state > 0 && g_menu_content_height != g_menu_scroll_pos) {
        g_menu_content_height += (g_menu_scroll_pos - g_menu_content_height) / g_menu_redraw_state;
        --g_menu_redraw_state;
    } else {
        g_menu_redraw_state = 0;
        g_menu_content_height = g_menu_scroll_pos;
    }
    return prim;
}

// Unlike menu_draw_node_tree this adds to the visible-node list without clearing it. The given
// node counts as depth 0, so two more levels can follow.
uint8_t *menu_draw_node_recursive(uint32_t node, uint8_t *prim, OT_TYPE *entry) {
    return node < kMenuNodes ? draw_subtree(node, prim, entry, 0) : prim;
}

uint8_t *menu_draw_column_tab(uint32_t node, int32_t column, int32_t row, int32_t mirror, uint8_t *prim,
                              OT_TYPE *entry) {
    if (node >= kMenuNodes) {
        return prim;
    }
    int x = 0;
    int y = 0;
    kesh_draw_menu_tab_xy(column, row, &x, &y);
    MenuNode &n = g_menu_nodes[node];
    const uint8_t pressed = n.anim_frames();
    // The mirror flag reaches the icon hook through a global that menu_emit_icon_sprite reads. It
    // goes back to 0 at once so that the icons drawn next are not mirrored.
    g_menu_icon_mirror = mirror;
    prim = menu_emit_icon_sprite(prim, entry, n.icon_id, x, y, 1, pressed > 0 ? 1 : 0, shows_tree_scene(node) ? 1 : 0);
    g_menu_icon_mirror = 0;
    // The open root is drawn twice a frame, plain and mirrored. Counting down only with the plain
    // copy makes its press last as long as that of the other tabs.
    if (mirror == 0 && pressed > 0) {
        n.set_anim_frames(static_cast<uint8_t>(pressed - 1));
    }
    return prim;
}

// Finds the tab that menu_draw_node_tree draws for the node, so the rows here must match the ones
// there: the rank for a root, 1 + k for a child. The open root is found in column 0, not at its
// mirrored copy. A node without a tab returns 0 and leaves x and y untouched.
int32_t menu_column_xy(uint32_t node, int32_t *x, int32_t *y) {
    int column = -1;
    int row = 0;
    const MenuColumns c = menu_columns();
    if (node == MENU_NODE_BROWSE_ALL) {
        column = 2;
    } else if (const uint8_t *at = std::find(c.roots, c.roots + c.count, node); at != c.roots + c.count) {
        column = 0;
        row = static_cast<int>(at - c.roots);
    } else if (c.open >= 0) {
        for_each_child(g_menu_nodes[c.open], [&](uint8_t child, int32_t k) {
            if (child == node) {
                column = 1;
                row = 1 + k;
            }
        });
    }
    if (column < 0) {
        return 0;
    }
    int tab_x = 0;
    int tab_y = 0;
    kesh_draw_menu_tab_xy(column, row, &tab_x, &tab_y);
    *x = tab_x;
    *y = tab_y;
    return 1;
}

MenuColumns menu_columns() {
    MenuColumns c;
    // Keeps the order of g_menu_column_order and drops what is not a visible root. The first
    // expanded root becomes `open`, which callers test for a negative value before they use it.
    for (uint8_t node : g_menu_column_order) {
        if (visible_root(node)) {
            if (c.open < 0 && g_menu_nodes[node].expanded()) {
                c.open = node;
            }
            c.roots[c.count++] = node;
        }
    }
    return c;
}

uint8_t *menu_emit_tree_scroll_arrows(uint8_t *prim, OT_TYPE *entry) {
    bool drawn = false;
    // The draw mode is linked after the arrows because AddPrim puts a packet at the head of its
    // entry: the mode then runs before the sprites that need its texture page. Without an arrow no
    // mode is emitted either.
    if (g_menu_content_height != 0) {
        prim = link_arrow(prim, entry, kTreeArrowX, kTreeArrowUpY, true);
        drawn = true;
    }
    if (g_menu_layout_end - g_menu_content_height >= kTreeView) {
        prim = link_arrow(prim, entry, kTreeArrowX, kTreeArrowDownY, false);
        drawn = true;
    }
    return drawn ? menu_emit_draw_mode_primitive(prim, entry) : prim;
}

// At rest with a shadow the icon goes to -1, -1 and the shadow to +2, +2 from the given place.
// Pressed, both offsets become 0, so the icon sinks onto its shadow. The second copy is linked
// later into the same entry and is therefore drawn first, beneath the icon.
uint8_t *menu_emit_icon_sprite(uint8_t *prim, OT_TYPE *entry, int32_t icon, int32_t x, int32_t y, int32_t shadow,
                               int32_t animation, int32_t highlighted) {
    if (icon < 0 || static_cast<size_t>(icon) >= kMenuIcons) {
        return prim;
    }
    uint8_t *first = prim;
    const int32_t lift = animation - shadow;
    prim = icon_sprite(prim, entry, icon, x + lift, y + lift, kesh::menu::kPlain);
    // A sprite counts as emitted if the packet pointer moved. The shadow is tried only once the
    // icon has its packet.
    int count = prim != first ? 1 : 0;
    if (shadow != 0 && count == 1) {
        const int32_t drop = 2 * (shadow - animation);
        uint8_t *second = prim;
        prim = icon_sprite(prim, entry, icon, x + drop, y + drop, highlighted != 0 ? kSceneCopy : kesh::menu::kShadow);
        count += prim != second ? 1 : 0;
    }
    if (count > 0) {
        // The hook gets the first sprite's words after the header, the number of sprites and the
        // distance between them, so nothing may be emitted between the two packets.
        kesh_draw_menu_icon(reinterpret_cast<uint32_t *>(first + PSRT_PACKET_HEADER_BYTES), count, sizeof(SPRT), icon,
                            g_menu_icon_mirror);
    }
    return prim;
}

// ---- Cursors.

uint8_t *menu_emit_cursor(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, int32_t active) {
    // The phase picks the hand's icon and also moves it left and down: in phase 2 it stands 2
    // pixels left and 2 lower. An inactive hand keeps phase 0 and has no shadow.
    const int32_t p = bob_phase(active);
    const int32_t icon = g_menu_cursor_icon_ids[p];
    if (static_cast<size_t>(icon) < kMenuIcons) {
        prim = icon_sprite(prim, entry, icon, x - p, y + p, kesh::menu::kPlain);
        if (active != 0) {
            prim = icon_sprite(prim, entry, icon, x - p + kShadowDrop, y + p + kShadowDrop, kesh::menu::kShadow);
        }
    }
    return menu_emit_draw_mode_primitive(prim, entry);
}

// With HD columns the hand goes beside the node's tab; a node without a tab uses its place in the
// tree instead. There the scroll is subtracted and the result clamped, so the hand waits at the
// edge while its row is out of view. An active node outside the table gives 0, 0.
void menu_node_cursor_place(int32_t *x, int32_t *y) {
    *x = *y = 0;
    if (g_menu_active_node < 0 || static_cast<size_t>(g_menu_active_node) >= kMenuNodes) {
        return;
    }
    const MenuNode &node = g_menu_nodes[g_menu_active_node];
    if (menu_hd_columns() && menu_column_xy(static_cast<uint32_t>(g_menu_active_node), x, y) != 0) {
        *x -= kMenuHandDx;
        return;
    }
    *x = node.nav_x() + kMenuHandDx;
    *y = std::clamp(node.nav_y() + kMenuHandDy - g_menu_content_height, kMenuHandTop, kMenuHandBottom);
}

uint8_t *menu_draw_active_node_cursor(uint8_t *prim, OT_TYPE *entry, int32_t draw_help) {
    if (g_menu_active_node < 0 || static_cast<size_t>(g_menu_active_node) >= kMenuNodes) {
        return prim;
    }
    const MenuNode &node = g_menu_nodes[g_menu_active_node];
    int32_t x = 0;
    int32_t y = 0;
    menu_node_cursor_place(&x, &y);
    prim = menu_emit_cursor(prim, entry, x, y, 1);
    // The text is only noted here; menu_update_slots draws it after the frame is composed. An
    // empty label keeps whatever text was noted before.
    if (const uint8_t *help = menu_text(MENU_TEXT_GENERAL, node.label_id); draw_help != 0 && help[0] != 0) {
        g_menu_help_text = help;
    }
    return prim;
}

uint8_t *menu_draw_content_cursor(uint8_t *prim, OT_TYPE *entry, int32_t draw_help) {
    // The item is looked up even when no help is wanted, since the action test has to run whenever
    // there is an item; `draw_help` therefore stands last in the condition below.
    const MenuContentItem *item = focused_item();
    // The action test also keeps the subtype of a focused submenu item, every frame.
    const bool active = item != nullptr && menu_item_has_action() && draw_help != 0;
    // A nonzero g_menu_content_ready hides the hand, but its glide goes on below.
    if (g_menu_content_ready == 0) {
        OT_TYPE *into = entry;
        const RenderContext *frame = kesh::menu::frame();
        // Only a gliding hand moves to the entry above the windows. The bounds test keeps the
        // subtraction inside the ordering table if a caller passes some other entry.
        if (g_menu_suppress_cursor > 0 && frame != nullptr && entry >= frame->ot + kGlideEntryDrop &&
            entry < frame->ot + RenderContext::kOrderingTableEntries) {
            into = entry - kGlideEntryDrop;
        }
        prim = menu_emit_cursor(prim, into, g_content_cursor_x, g_content_cursor_y, active ? 1 : 0);
    }
    // g_menu_suppress_cursor is the number of glide frames left. From x 100 to 160 with 3 left the
    // hand passes 120 and 140 and lands on 160. menu_draw_frame holds back content input, and
    // menu_draw_window the focus, until it is 0.
    if (g_menu_suppress_cursor > 0) {
        g_content_cursor_x += (g_content_view_x - g_content_cursor_x) / g_menu_suppress_cursor;
        g_content_cursor_y += (g_content_view_y - g_content_cursor_y) / g_menu_suppress_cursor;
        --g_menu_suppress_cursor;
    } else {
        g_content_cursor_x = g_content_view_x;
        g_content_cursor_y = g_content_view_y;
    }
    if (draw_help != 0 && item != nullptr) {
        if (const uint8_t *help = content_help(*item); help != nullptr && help[0] != 0) {
            g_menu_help_text = help;
        }
    }
    // While g_menu_prev_node is not kMenuNone the marker is drawn at its stored place, wherever
    // the hand goes.
    if (g_menu_prev_node != kNo) {
        prim = menu_emit_swap_marker(prim, entry, g_menu_button_swap_marker[0], g_menu_button_swap_marker[1]);
    }
    return prim;
}

uint8_t *menu_emit_swap_marker(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y) {
    prim = link_sprite(prim, entry, x, y, kMarkerPixels, kMarkerPixels, kMarkerU, kMarkerV, kMarkerClut, kMarkerTint);
    return menu_emit_draw_mode_primitive(prim, entry);
}
