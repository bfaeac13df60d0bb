/*
 * Drives the window of a program that the test has started, through the X server.
 * find_child_window looks among the root's children for a visible window whose process id property
 * names a child of this process, and keeps it in window_. The public send and close act on that
 * window and return false until one has been found. The parent check through /proc also serves
 * kill_child_processes, which needs no display.
 */
#include "tests/support/child_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kesh::test {

// True for direct children only; a grandchild has another parent id. A process that has ended and
// been reaped has no stat file and gives false.
bool is_child_process(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    // The parent's id is the second field after the name, which is in parentheses and may hold spaces.
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) {
        return false;
    }
    // After the name come the state and the parent's id: "42 (a b) S 7" gives 7. If the parse
    // fails, parent is 0, which never equals getpid().
    std::istringstream rest(line.substr(name_end + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent == getpid();
}

void kill_child_processes() {
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Other entries, such as "self", are skipped, as std::stol would throw on them.
        if (name.find_first_not_of("0123456789") == std::string::npos) {
            const auto pid = static_cast<pid_t>(std::stol(name));
            if (is_child_process(pid)) {
                // Sends the signal without waiting, so reaping the children is left to the caller.
                kill(pid, SIGKILL);
            }
        }
    }
}

namespace {

// A window that went away between two requests is no failure of the caller's: the request is dropped.
int ignore_errors(Display *, XErrorEvent *) { return 0; }

}  // namespace

ChildWindow::ChildWindow() : display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) {
        // Xlib's default handler ends the program on a protocol error. The handler is set for the
        // whole process, not for this display alone.
        XSetErrorHandler(ignore_errors);
    }
}

ChildWindow::~ChildWindow() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool ChildWindow::find_child_window() {
    if (display_ == nullptr) {
        return false;
    }
    // With True the atom is not created: None means that no client has used the name yet, so no
    // window can carry the property.
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pid_atom == None) {
        return false;
    }
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
        return false;
    }
    // A window found by an earlier call is kept, since the loop then does not run.
    for (unsigned int i = 0; i < count && window_ == 0; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *value = nullptr;
        // A window without the property still returns Success, but with a null value.
        if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &value) == Success &&
            value != nullptr) {
            if (format == 32 && items == 1) {
                // Xlib hands out 32-bit items as longs, even where a long has 64 bits.
                const auto pid = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(value));
                XWindowAttributes attributes{};
                // A window that is not shown yet does not count, so the caller can try again until
                // it is.
                if (is_child_process(pid) && XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable) {
                    window_ = children[i];
                    pid_ = pid;
                }
            }
            XFree(value);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return window_ != 0;
}

// Relies on the public overload to have checked the display and the window.
bool ChildWindow::send(unsigned int keycode, bool press) {
    XKeyEvent key{};
    key.type = press ? KeyPress : KeyRelease;
    key.display = display_;
    key.window = window_;
    key.root = DefaultRootWindow(display_);
    key.subwindow = None;
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.state = 0;
    key.keycode = keycode;
    key.same_screen = True;
    XEvent event{};
    event.xkey = key;
    return XSendEvent(display_, window_, True, press ? KeyPressMask : KeyReleaseMask, &event) != 0;
}

bool ChildWindow::close() {
    if (display_ == nullptr || window_ == 0) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    // Asks the program to close its window, as a window manager would; the program decides what to
    // do with it.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display_, window_, False, NoEventMask, &event) != 0;
    // Flushes the request and waits until the server has processed it.
    XSync(display_, False);
    return sent;
}

bool ChildWindow::send(const std::string &key, bool press, bool release) {
    if (display_ == nullptr || window_ == 0) {
        return false;
    }
    // The key is a keysym name, such as "Return". An unknown name, or a symbol that no key
    // produces, gives keycode 0 and sends nothing.
    const KeySym symbol = XStringToKeysym(key.c_str());
    const unsigned int keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (keycode == 0) {
        return false;
    }
    // The press goes before the release, and a failed press skips the release. With both flags
    // false nothing is sent and the result is true.
    const bool sent = (!press || send(keycode, true)) && (!release || send(keycode, false));
    XSync(display_, False);
    return sent;
}

}  // namespace kesh::test
