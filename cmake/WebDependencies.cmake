# The browser build's dependencies: Debian's source packages built for wasm by tools/web/build-libs.sh
# into WORD_DUEL_WEB_LIBS, found through their pkg-config files under the same target names as the
# desktop build's. OpenGL ES 3 is WebGL 2, which emscripten provides; fonts and pictures come as
# files in the packed content, so fontconfig, librsvg and EGL have no part here.
if(NOT WORD_DUEL_WEB_LIBS)
    message(FATAL_ERROR "WORD_DUEL_WEB_LIBS names the folder that tools/web/build-libs.sh printed")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${WORD_DUEL_WEB_LIBS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
set(TINYGLTF_INCLUDE_DIR "${WORD_DUEL_WEB_LIBS}/include")

# Header-only libraries, copied from their Debian packages into the same folder.
foreach(name glm nlohmann_json CLI11)
    add_library(${name}_headers INTERFACE)
    target_include_directories(${name}_headers SYSTEM INTERFACE "${WORD_DUEL_WEB_LIBS}/include")
endforeach()
add_library(glm::glm ALIAS glm_headers)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_headers)
add_library(CLI11::CLI11 ALIAS CLI11_headers)

# WebGL 2 for OpenGL ES 3.0 calls; no pixels kept by the surface and no fonts or SVG of the system.
add_library(web_gles INTERFACE)
target_link_options(web_gles INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::GLESV2 ALIAS web_gles)

# emscripten's libc++ keeps coroutines in std::experimental (see engine/core/Coroutine.h), which its
# clang marks as deprecated on every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
