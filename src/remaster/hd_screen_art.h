#pragma once
// Whether the remaster draws the title menu, the hero choice and the home-placement screen with wide
// high-definition art; the host then begins those screens' frames wide.

int kesh_remaster_title_wide();
int kesh_remaster_hero_select_wide();
int kesh_remaster_wsel_wide();
