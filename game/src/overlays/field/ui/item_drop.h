#pragma once
// The item drop menu the drop button opens on the field.

// Opens the list of the droppable items the party holds.
void field_open_item_drop_menu();
