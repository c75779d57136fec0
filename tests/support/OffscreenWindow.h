#pragma once
// The window that tests draw into: SDL's offscreen driver on Mesa's software renderer, at the game's
// default size, without vsync; its sound goes to SDL's dummy audio driver. An SDL_VIDEODRIVER of
// the environment still chooses another driver (x11 under Xvfb, to try the window on a display
// server).

#include <stdlib.h>

#include <cstring>

#include "engine/platform/Window.h"

namespace testing_support {

/// One window for the whole test process, never closed: the game too opens one per process, and
/// closing it makes SDL unload Mesa's libraries, whose allocations the leak checker then counts as
/// lost. Its GL context is current.
inline engine::Window& OffscreenWindow() {
    static engine::Window* window = [] {
        const char* driver = getenv("SDL_VIDEODRIVER");
        if (!driver || !*driver || std::strcmp(driver, "offscreen") == 0) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            // Drawing offscreen needs no display. With one set and no session bus running, the
            // D-Bus library that SDL starts would try to launch a bus through the X server, and
            // leak on the way: DISPLAY is no business of these tests.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // Sound that nobody hears, and no sound server's allocations for the leak checker.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::WindowOptions options;
        options.vsync = false;
        return new engine::Window(options);
    }();
    return *window;
}

}  // namespace testing_support
