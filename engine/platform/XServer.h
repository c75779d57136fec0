#pragma once
/// What the window asks an X server itself, where SDL cannot tell it. Xlib's names stay in
/// XServer.cpp, out of every other file.

namespace engine::x11 {

/// The density of the X server of DISPLAY as a desktop sets it (the Xft.dpi resource, by which
/// desktops scale), else as its screen's size in pixels and millimetres gives it; 0 when neither
/// says or there is no server.
float ServerDpi();

}  // namespace engine::x11
