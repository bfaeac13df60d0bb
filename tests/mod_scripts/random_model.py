"""The game's random numbers as a script's math.random: a model of the host's formula over the game's generator.

The one argument is "seed;call;call;...", each call "" (a float: printed as its 30-bit integer), "m" (1 to m) or
"m,n" (m to n). Prints one whole number for each call.
"""
import sys


class GameRandom:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def draw(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def main():
    seed, *calls = sys.argv[1].split(";")
    game = GameRandom(int(seed))
    for call in calls:
        a = game.draw()
        b = game.draw()
        r = ((a * 32768) & 0x3FFF8000) | (b & 0x7FFF)
        if call == "":
            print(r)
            continue
        numbers = [int(n) for n in call.split(",")]
        low, high = (1, numbers[0]) if len(numbers) == 1 else numbers
        count = (high - low + 1) % 2**64
        print(low + (r if count == 0 else r % count))


main()
