// kesh-native: plays the game from an extracted copy of the user's disc.
#include <cstdio>

int main(int argc, char **argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [extracted-disc-root]\n", argv[0]);
        return 2;
    }
    return 0;
}
