#pragma once
// The window that tests draw into: SDL's offscreen driver on Mesa's software renderer, at the game's
// default size, without vsync; its sound goes to SDL's dummy audio driver.

#include <stdlib.h>

#include "engine/platform/Window.h"

namespace testing_support {

/// One window for the whole test process, never closed: the game too opens one per process, and
/// closing it makes SDL unload Mesa's libraries, whose allocations the leak checker then counts as
/// lost. Its GL context is current.
inline engine::Window& OffscreenWindow() {
    static engine::Window* window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Sound that nobody hears, and no sound server's allocations for the leak checker.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return new engine::Window(engine::WindowOptions{"Word Duel", {540, 960}, false});
    }();
    return *window;
}

}  // namespace testing_support
