#pragma once
// A child process's window on the X display, as a user works it: keys typed into it and its close button.
// The window is found by the process that owns it (the _NET_WM_PID that SDL sets), and every event is sent
// to that window alone, so the windows of other tests on the same display see nothing and the keyboard
// focus stays where it is.

#include <sys/types.h>

#include <string>

typedef struct _XDisplay Display;

namespace kesh::test {

class ChildWindow {
public:
    // Opens the display named by DISPLAY; `ok()` says whether that worked. Requests to a window that has
    // gone are dropped (the process's X error handler ignores errors).
    ChildWindow();
    ~ChildWindow();
    ChildWindow(const ChildWindow &) = delete;
    ChildWindow &operator=(const ChildWindow &) = delete;

    bool ok() const { return display_ != nullptr; }
    // Looks for a shown top-level window of a child process of this one; true once found.
    bool find_child_window();
    // The key named as X names its keysyms ("Escape", "Right", "Return", "x") pressed, let go, or both.
    bool press(const std::string &key) { return send(key, true, false); }
    bool release(const std::string &key) { return send(key, false, true); }
    bool type(const std::string &key) { return send(key, true, true); }
    // The window manager's close request (WM_DELETE_WINDOW), as the title bar's close button sends it.
    bool close();
    // The process that owns the window; 0 before it is found.
    pid_t pid() const { return pid_; }

private:
    bool send(const std::string &key, bool press, bool release);
    bool send(unsigned int keycode, bool press);

    Display *display_ = nullptr;
    unsigned long window_ = 0;
    pid_t pid_ = 0;
};

// Whether process `pid` is a child of this one.
bool is_child_process(pid_t pid);
// Kills every child process of this one (SIGKILL), for a test that ends with its child still running.
void kill_child_processes();

}  // namespace kesh::test
