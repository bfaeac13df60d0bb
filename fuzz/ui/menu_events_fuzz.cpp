// Random SDL event sequences for the settings menu's view over an ImGui context of its own: keys (the
// menu's own and any other, repeated or not), gamepad buttons, both sticks' and the triggers' axes anywhere
// in their range and at its ends, the wheel, clicks of any button at any point, focus changes and resizes,
// with a frame drawn between events at whatever display size the last resize gave, the clock moving on.
// Whatever the events, nothing crashes, and while the focus is in a category's rows it is on one of them.
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "src/mods/mod_registries.h"
#include "src/settings/menu_runtime.h"
#include "src/settings/settings_service.h"
#include "src/ui/menu.h"
#include "tests/support/fuzz_reader.h"

namespace {

using kesh::settings::MenuCategory;
using kesh::settings::MenuDevice;
using kesh::test::FuzzReader;

constexpr size_t kEvents = 64;
constexpr SDL_WindowID kWindow = 7;
// Events past the end of the input are not worth running: a zero byte reads as the first kind.
constexpr size_t kBytesPerEvent = 8;

uint64_t s_now_ns = 0;
uint64_t fuzz_clock() { return s_now_ns; }

std::filesystem::path s_folder;
void remove_folder() { std::filesystem::remove_all(s_folder); }

bool set_up() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    std::string folder = (std::filesystem::temp_directory_path() / "kesh-menu-fuzz-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    s_folder = folder;
    std::atexit(remove_folder);
    kesh::settings::settings().enable((s_folder / "preferences.ini").c_str());
    ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    kesh::settings::menu().use_context(ImGui::GetCurrentContext());
    kesh::settings::menu().set_clock(fuzz_clock);
    kesh::settings::menu_runtime().attach_window(kWindow);
    // A Mods page long enough to scroll.
    for (int i = 0; i < 12; ++i) {
        const std::string id = "option_" + std::to_string(i);
        const int option = kesh_native_mod_options_add("fuzz.mod", "A mod", id.c_str(), id.c_str(), "", i % 2);
        kesh_native_mod_options_add_choice(option, "a", "A", "");
        kesh_native_mod_options_add_choice(option, "b", "B", "");
    }
    return true;
}

constexpr SDL_Scancode kKeys[] = {SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,      SDL_SCANCODE_LEFT,
                                  SDL_SCANCODE_RIGHT,  SDL_SCANCODE_RETURN,    SDL_SCANCODE_KP_ENTER,
                                  SDL_SCANCODE_SPACE,  SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_ESCAPE,
                                  SDL_SCANCODE_F1,     SDL_SCANCODE_F2,        SDL_SCANCODE_K};
constexpr int16_t kAxisEnds[] = {-32768, -16000, -15999, 0, 15999, 16000, 32767};

float coordinate(FuzzReader &in) {
    // Mostly inside a display of up to 4K, sometimes anywhere a float goes.
    const uint16_t raw = in.u16();
    if ((raw & 0xF000) == 0xF000) {
        float any = 0.0f;
        const uint32_t bits = in.u32();
        std::memcpy(&any, &bits, sizeof any);
        return any;
    }
    return static_cast<float>(raw % 4096) - 64.0f;
}

SDL_Event next_event(FuzzReader &in, ImVec2 &display) {
    SDL_Event event{};
    switch (in.byte() % 9) {
    case 0:
    case 1: {
        const uint8_t key = in.byte();
        event.type = (key & 0x80) != 0 ? SDL_EVENT_KEY_UP : SDL_EVENT_KEY_DOWN;
        event.key.scancode = (key & 0x40) != 0 ? static_cast<SDL_Scancode>(in.u16() % SDL_SCANCODE_COUNT)
                                               : kKeys[key % std::size(kKeys)];
        event.key.down = event.type == SDL_EVENT_KEY_DOWN;
        event.key.repeat = (key & 0x20) != 0;
        event.key.windowID = (key & 0x10) != 0 ? kWindow + 1 : kWindow;
        break;
    }
    case 2: {
        const uint8_t button = in.byte();
        event.type = (button & 0x80) != 0 ? SDL_EVENT_GAMEPAD_BUTTON_UP : SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        event.gbutton.which = 1 + in.byte() % 3;
        event.gbutton.button = static_cast<Uint8>(button % (SDL_GAMEPAD_BUTTON_COUNT + 2));
        event.gbutton.down = event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        break;
    }
    case 3: {
        event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
        event.gaxis.which = 1 + in.byte() % 3;
        event.gaxis.axis = static_cast<Uint8>(in.byte() % (SDL_GAMEPAD_AXIS_COUNT + 1));
        const uint8_t pick = in.byte();
        event.gaxis.value = (pick & 0x80) != 0 ? static_cast<int16_t>(in.u16()) : kAxisEnds[pick % std::size(kAxisEnds)];
        break;
    }
    case 4: {
        event.type = SDL_EVENT_MOUSE_WHEEL;
        event.wheel.y = static_cast<float>(static_cast<int8_t>(in.byte()));
        event.wheel.direction = (in.byte() & 1) != 0 ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        event.wheel.windowID = kWindow;
        break;
    }
    case 5:
    case 6: {
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.button = static_cast<Uint8>(1 + in.byte() % 5);
        event.button.down = true;
        event.button.x = coordinate(in);
        event.button.y = coordinate(in);
        event.button.windowID = kWindow;
        break;
    }
    case 7:
        event.type = (in.byte() & 1) != 0 ? SDL_EVENT_WINDOW_FOCUS_GAINED : SDL_EVENT_WINDOW_FOCUS_LOST;
        event.window.windowID = kWindow;
        break;
    default:
        event.type = SDL_EVENT_WINDOW_RESIZED;
        event.window.windowID = kWindow;
        event.window.data1 = 1 + in.u16() % 4096;
        event.window.data2 = 1 + in.u16() % 2304;
        display = ImVec2(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
        break;
    }
    return event;
}

void frame(ImVec2 display) {
    ImGui::GetIO().DisplaySize = display;
    ImGui::NewFrame();
    kesh::settings::menu().build_frame(display, s_now_ns / 1000000);
    ImGui::Render();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = set_up();
    (void)ready;
    kesh::settings::Menu &menu = kesh::settings::menu();
    kesh::settings::MenuRuntime &runtime = kesh::settings::menu_runtime();
    FuzzReader in{data, size};
    ImVec2 display(1120, 720);
    const size_t events = std::min(kEvents, size / kBytesPerEvent + 1);
    for (size_t i = 0; i < events; ++i) {
        const SDL_Event event = next_event(in, display);
        menu.handle_event(event);
        s_now_ns += static_cast<uint64_t>(in.byte()) * 8'000'000;
        if (runtime.open()) {
            menu.repeat_held();
        }
        frame(display);
        const kesh::settings::MenuModel &model = menu.model();
        if (model.in_rows() && model.row_count() > 0 && (model.row() < 0 || model.row() >= model.row_count())) {
            std::fprintf(stderr, "the focus is on row %d of %d\n", model.row(), model.row_count());
            std::abort();
        }
    }
    // The next input starts on the closed menu with the focus back on the category list.
    runtime.cancel_quit();
    runtime.set_open(false);
    menu.model().point(MenuCategory::Display, -1);
    menu.model().opened();
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    return 0;
}
