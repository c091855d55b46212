// X11: from a bound key's press to the first event of its run, as the window in front sees it.
// Maps a window of its own, takes the keyboard, and presses ctrl+alt+1 through XTest (press and
// release at once, as a quick tap does) PRESSES times; the program (started by hotkey_bench.sh
// with that key bound to a file that types "a") runs the file each time. Prints each delay's
// median, its spread and the misses. Figures are printed, never judged.
//
//   velmorin_hotkey_bench [PRESSES]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next event on DPY until DEADLINE; false when none came.
bool nextEvent(Display* dpy, XEvent& event, Clock::time_point deadline) {
    while (XPending(dpy) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{.fd = ConnectionNumber(dpy), .events = POLLIN, .revents = 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
    XNextEvent(dpy, &event);
    return true;
}

void tap(Display* dpy, const std::vector<KeyCode>& chord) {
    for (const KeyCode code : chord)
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    for (auto code = chord.rbegin(); code != chord.rend(); ++code)
        XTestFakeKeyEvent(dpy, *code, False, CurrentTime);
    XFlush(dpy);
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "hotkey_bench: no display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 300, 200, 0, 0,
                                              WhitePixel(dpy, DefaultScreen(dpy)));
    XStoreName(dpy, window, "hotkey-bench");
    XSelectInput(dpy, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapRaised(dpy, window);
    XEvent event;
    const auto setUp = Clock::now() + std::chrono::seconds(10);
    bool focused = false;
    while (!focused && nextEvent(dpy, event, setUp)) {
        if (event.type == MapNotify)
            XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
        focused = event.type == FocusIn;
    }
    if (!focused) {
        std::fprintf(stderr, "hotkey_bench: the window did not get the keyboard\n");
        return 1;
    }
    const std::vector<KeyCode> chord{XKeysymToKeycode(dpy, XK_Control_L),
                                     XKeysymToKeycode(dpy, XK_Alt_L), XKeysymToKeycode(dpy, XK_1)};
    const KeyCode typed = XKeysymToKeycode(dpy, XK_a);

    std::vector<double> delays;
    int misses = 0;
    for (int i = 0; i < presses; ++i) {
        const auto pressed = Clock::now();
        tap(dpy, chord);
        bool seen = false;
        while (!seen && nextEvent(dpy, event, pressed + std::chrono::seconds(2)))
            seen = event.type == KeyPress && event.xkey.keycode == typed;
        if (seen)
            delays.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        else
            ++misses;
        // The run ends and the program is idle again before the next press.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        while (XPending(dpy) > 0)
            XNextEvent(dpy, &event);
    }
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("key press -> first event of the run (X11): no run seen in %d presses\n",
                    presses);
        return 1;
    }
    const auto at = [&](double share) {
        return delays[static_cast<size_t>(share * static_cast<double>(delays.size() - 1))];
    };
    std::printf(
        "key press -> first event of the run (X11, %zu presses, %d missed): median %.2f ms, "
        "min %.2f, p90 %.2f, max %.2f\n",
        delays.size(), misses, at(0.5), delays.front(), at(0.9), delays.back());
    return misses == 0 ? 0 : 1;
}
