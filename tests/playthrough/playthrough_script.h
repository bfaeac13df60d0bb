#pragma once
// The playthrough's pad script: for each screen of a new game, the buttons pressed on it, counted in pad
// samples from the moment the game shows that screen (its game state, or the upload of the screen's first
// picture where it takes a while to come up), each press after the one before and, where it names one,
// once the game is ready for it. Each screen is checked once, at a sample of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kesh::test {

// Buttons in the pad's own bit order.
inline constexpr uint16_t kPadStart = 0x0008;
inline constexpr uint16_t kPadUp = 0x0010;
inline constexpr uint16_t kPadRight = 0x0020;
inline constexpr uint16_t kPadDown = 0x0040;
inline constexpr uint16_t kPadLeft = 0x0080;
inline constexpr uint16_t kPadL1 = 0x0400;
inline constexpr uint16_t kPadCircle = 0x2000;
inline constexpr uint16_t kPadCross = 0x4000;

class PlaythroughScript {
public:
    static constexpr uint8_t kDigitalPad = 0x41;

    struct Press {
        int at;            // the first sample of the screen it may come on
        uint16_t buttons;
        int hold = 4;      // samples held
        bool (*ready)() = nullptr;  // null: at once
    };
    struct Screen {
        const char *name;
        uint32_t state;
        uint32_t begins_at_upload;  // the place (x | y << 16) of the upload it is counted from, or kAtOnce
        bool (*shown)();            // null, or what must hold as well before its count begins
        int checked_at;             // the sample at which it is checked
        std::vector<Press> presses;
        bool quits = false;         // the run asks to quit once its presses are done
    };
    static constexpr uint32_t kAtOnce = ~0u;

    // What the pad holds at this sample.
    struct Sample {
        uint16_t buttons = 0;
        const char *checkpoint = nullptr;  // the screen checked at this sample
        bool quit = false;
    };

    PlaythroughScript();
    Sample next(uint32_t state);
    void uploaded(uint32_t state, uint32_t place);

    // The current screen's name ("boot" before the first) and its samples so far.
    const char *screen() const;
    int samples() const { return samples_; }

private:
    std::vector<Screen> screens_;
    int current_ = -1;        // the screen being played
    bool counting_ = false;   // its count has begun
    int samples_ = 0;
    size_t press_ = 0;        // its next press
    void enter(uint32_t state);

    uint16_t holding_ = 0;    // the buttons of the press in progress
    int held_until_ = 0;      // the sample the press in progress is let go at
    int free_from_ = 0;       // the first sample the next press may come on
    bool quit_asked_ = false;
};

}  // namespace kesh::test
