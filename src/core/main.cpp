// kesh-native: plays the game from an extracted copy of the user's disc.
#include "src/core/startup.h"

int main(int argc, char **argv) { return kesh_native_main(argc, argv); }
