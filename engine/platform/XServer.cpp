/*
 * Opens a short-lived connection to the X server, reads the density and closes it again.
 */
#include "engine/platform/XServer.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace engine::x11 {

float ServerDpi() {
    ::Display* x = XOpenDisplay(nullptr);
    if (!x)
        return 0;
    float dpi = 0;
    if (const char* xft = XGetDefault(x, "Xft", "dpi"))
        dpi = std::strtof(xft, nullptr);
    const int screen = DefaultScreen(x);
    // Skips a height of 0 mm, which cannot be divided by; 1080 pixels over 286 mm give about 96.
    if (dpi <= 0 && DisplayHeightMM(x, screen) > 0)
        dpi = static_cast<float>(DisplayHeight(x, screen)) * 25.4f /
              static_cast<float>(DisplayHeightMM(x, screen));
    XCloseDisplay(x);
    return dpi;
}

}  // namespace engine::x11
