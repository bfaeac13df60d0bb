#pragma once
// The playthrough's pad script: for each screen of a new game, the buttons pressed on it, counted in pad
// samples from the moment the game shows that screen (its game state, or the upload of the screen's first
// picture where it takes a while to come up, or for a screen of the same state as the one before, what the
// game shows once that one's presses are done), each press after the one before and, where it names one,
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
inline constexpr uint16_t kPadSquare = 0x8000;

class PlaythroughScript {
public:
    static constexpr uint8_t kDigitalPad = 0x41;

    struct Press {
        int at;            // the first sample of the screen it may come on
        uint16_t buttons;
        int hold = 4;      // samples held
        bool (*ready)() = nullptr;  // null: at once
        bool (*until)() = nullptr;  // non-null: held, or with `every` pressed again, until this holds
        int every = 0;              // with `until`: pressed for `hold` samples every `every` samples
    };
    // What a check reports besides the game state: a rectangle of the displayed frame and a value.
    struct Detail {
        int x = 0, y = 0, width = 0, height = 0;
        int32_t value = 0;
    };
    struct Screen {
        const char *name;
        uint32_t state;
        uint32_t begins_at_upload;  // the place (x | y << 16) of the upload it is counted from, or kAtOnce
        bool (*shown)();            // null, or what must hold as well before its count begins
        int checked_at;             // the first sample at which it may be checked
        std::vector<Press> presses;
        bool quits = false;         // the run asks to quit once its presses are done
        bool (*checked_when)() = nullptr;  // null, or what must hold as well for the check
        Detail (*detail)() = nullptr;      // what the check reports
    };
    static constexpr uint32_t kAtOnce = ~0u;

    // What the pad holds at this sample.
    struct Sample {
        uint16_t buttons = 0;
        const char *checkpoint = nullptr;  // the screen checked at this sample
        Detail detail;                     // and what its check reports
        bool quit = false;
    };

    enum class Run {
        new_game,   // a new game to the save in the second room
        continued,  // the title's continue from that save, to the saved room
    };
    explicit PlaythroughScript(Run run = Run::new_game);
    Sample next(uint32_t state);
    void uploaded(uint32_t state, uint32_t place);
    // A file the game read (a disc resource number).
    static void read(uint32_t resource);

    // The current screen's name ("boot" before the first) and its samples so far.
    const char *screen() const;
    int samples() const { return samples_; }

private:
    std::vector<Screen> screens_;
    int current_ = -1;        // the screen being played
    bool counting_ = false;   // its count has begun
    int samples_ = 0;
    bool checked_ = false;    // it has been checked
    size_t press_ = 0;        // its next press
    void enter(uint32_t state);
    bool presses_done() const;
    uint16_t press_buttons();
    void finish_press();

    bool pressing_ = false;   // the press `press_` is in progress
    int started_ = 0;         // the sample it began on
    int free_from_ = 0;       // the first sample the next press may come on
    bool quit_asked_ = false;
};

}  // namespace kesh::test
