// The ring menu's words that its overlay image does not hold; its tables and state words are its unit's
// objects (the unit's bindings define them, menu.h names them), filled from the image when it loads.
#include "game/src/overlays/menu/menu.h"

uint8_t g_menu_content_group_ids[kMenuNodes];
uint8_t g_menu_element_icon_ids[kMenuElementIcons];
uint8_t g_menu_button_icon_ids[kMenuButtonIcons];
uint8_t g_menu_prev_node;
int32_t g_menu_icon_mirror;
uint8_t g_menu_list_page_label_ids[kMenuNodes];
uint8_t g_menu_armor_page_label_ids[kMenuNodes];
uint8_t g_menu_technique_page_label_ids[kMenuNodes];
