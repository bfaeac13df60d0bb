#pragma once
// The bridge between the settings menu and the running game: every value the menu shows is read through
// a MenuBackend and every change it makes goes through it. GameBackend is the game program's, over the
// display, volumes, remaster switches, mods' toggles and options, the bindings editor and the menu
// runtime. Main thread only.

#include <string>

#include "src/settings/preferences.h"

namespace kesh::settings {

// The menu's copy of one mod option.
struct ModOptionView {
    std::string mod;       // id of the mod that declares it
    std::string mod_name;  // that mod's display name
    std::string name;
    std::string description;
    std::string choice;  // display name of the chosen choice
    std::string choice_description;
    int chosen = 0;
    int choices = 0;
    bool per_game = false;    // each game keeps its own choice
    std::string game_choice;  // the choice the running game keeps; empty when not per game or none
};

class MenuBackend {
public:
    virtual ~MenuBackend() = default;

    virtual DisplaySettings display() = 0;
    virtual void set_display(const DisplaySettings &display) = 0;
    virtual std::string display_error() = 0;
    virtual AudioLevel audio() = 0;
    virtual void set_audio(const AudioLevel &level) = 0;
    // Category 0 is the music, 1 the sound effects.
    virtual AudioLevel category_audio(int category) = 0;
    virtual void set_category_audio(int category, const AudioLevel &level) = 0;
    virtual bool pause_unfocused() = 0;
    virtual void set_pause_unfocused(bool on) = 0;
    virtual bool remaster_found() = 0;
    virtual bool remaster_switch_available(int number) = 0;
    virtual bool remaster_switch(int number) = 0;
    virtual void set_remaster_switch(int number, bool on) = 0;
    virtual int text_language() = 0;  // 1..8
    virtual void set_text_language(int language) = 0;
    virtual int mod_toggle_count() = 0;
    virtual std::string mod_toggle_id(int index) = 0;
    virtual std::string mod_toggle_name(int index) = 0;
    virtual std::string mod_toggle_description(int index) = 0;
    virtual bool mod_toggle_on(int index) = 0;  // the state the player wants
    virtual void set_mod_toggle(int index, bool on) = 0;
    virtual int mod_option_count() = 0;
    virtual ModOptionView mod_option(int index) = 0;
    virtual void choose_mod_option(int index, int choice) = 0;
    // The running game's seed in decimal when the mods want one and one is current; else false and `seed`
    // as it was.
    virtual bool game_seed(std::string &seed) = 0;
    virtual void resume() = 0;
    virtual void request_quit() = 0;
    virtual bool confirming_quit() = 0;
    virtual bool confirm_quit() = 0;
    virtual void cancel_quit() = 0;
    virtual std::string quit_error() = 0;
    // The name of a port's (0, 1) binding of a console button (0..15), of its gamepad or of its key.
    virtual std::string binding_name(int port, int button, bool pad) = 0;
    virtual void begin_binding(int port, int button, bool pad) = 0;
    virtual bool binding_active() = 0;
    virtual int binding_port() = 0;
    virtual int binding_button() = 0;
    virtual bool binding_pad() = 0;
    virtual void restore_bindings(int port) = 0;
    virtual std::string binding_message() = 0;
    // The name of the gamepad on the port; empty without one.
    virtual std::string gamepad_name(int port) = 0;
};

class GameBackend final : public MenuBackend {
public:
    DisplaySettings display() override;
    void set_display(const DisplaySettings &display) override;
    std::string display_error() override;
    AudioLevel audio() override;
    void set_audio(const AudioLevel &level) override;
    AudioLevel category_audio(int category) override;
    void set_category_audio(int category, const AudioLevel &level) override;
    bool pause_unfocused() override;
    void set_pause_unfocused(bool on) override;
    bool remaster_found() override;
    bool remaster_switch_available(int number) override;
    bool remaster_switch(int number) override;
    void set_remaster_switch(int number, bool on) override;
    int text_language() override;
    void set_text_language(int language) override;
    int mod_toggle_count() override;
    std::string mod_toggle_id(int index) override;
    std::string mod_toggle_name(int index) override;
    std::string mod_toggle_description(int index) override;
    bool mod_toggle_on(int index) override;
    void set_mod_toggle(int index, bool on) override;
    int mod_option_count() override;
    ModOptionView mod_option(int index) override;
    void choose_mod_option(int index, int choice) override;
    bool game_seed(std::string &seed) override;
    void resume() override;
    void request_quit() override;
    bool confirming_quit() override;
    bool confirm_quit() override;
    void cancel_quit() override;
    std::string quit_error() override;
    std::string binding_name(int port, int button, bool pad) override;
    void begin_binding(int port, int button, bool pad) override;
    bool binding_active() override;
    int binding_port() override;
    int binding_button() override;
    bool binding_pad() override;
    void restore_bindings(int port) override;
    std::string binding_message() override;
    std::string gamepad_name(int port) override;

    // Whether Circle rather than Cross confirms in the menu.
    bool circle_confirms();
};

}  // namespace kesh::settings
