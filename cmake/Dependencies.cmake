# Every dependency is a Debian package; ./dev installs the missing ones.
if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
    return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Sound: effects on mixing channels and streamed music, on SDL's audio thread.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# The window's drawing (OpenGL ES 3 through Mesa) and its text (FreeType glyphs, fontconfig's font).
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
# EGL itself, only to ask the window's surface to keep its pixels across swaps.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
# Xlib, only to ask an X server its density where SDL cannot tell it.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Text shaping: glyphs chosen and placed by HarfBuzz, on FreeType's faces.
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
# Models: tinygltf's single header, compiled into one of our files. PNG files: stb's image writer.
find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The UI's pictures: SVG files rasterised by librsvg (on cairo).
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
# Rigid-body physics, single precision.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Header-only, and used in the engine's public headers.
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
