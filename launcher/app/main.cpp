// kesh-native-launcher: prepares the game data, saves and mods, and starts kesh-native.
#include "launcher/app/window/launcher_main.h"

int main(int argc, char **argv) { return kesh::launcher::launcher_main(argc, argv); }
