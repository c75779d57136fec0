#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages, with Debian's emscripten,
# into a cache folder keyed by the packages' versions and this script, and prints that folder.
#
#   tools/web/build-libs.sh [JOBS]
#
# The sources come through a private apt configuration whose deb-src entries are made from the
# machine's own apt sources, so nothing here names a host. A second run with the same versions
# finds the folder ready and only prints it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/word-duel/web

# Debian's source packages, and what each gives the game.
PACKAGES=(
    libsdl2        # window, input, WebGL 2 context, audio
    libogg libvorbis libsdl2-mixer  # sound: Ogg Vorbis effects and music
    freetype harfbuzz  # glyphs and shaping
    bullet         # physics
    icu            # text boundaries, case, bidi (its common library only)
)

log() { echo "web-libs: $*" >&2; }

# emscripten's JavaScript tools need Debian's node modules (acorn), which a node from elsewhere on
# PATH does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- the private apt configuration -----------------------------------------------------------------
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
# deb-src twins of the machine's own entries, in both of apt's source formats.
: > "$apt_dir/sources.list.d/source-twins.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $list ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >> "$apt_dir/sources.list.d/source-twins.list"
done
: > "$apt_dir/sources.list.d/source-twins.sources"
for sources in /etc/apt/sources.list.d/*.sources; do
    [[ -f $sources ]] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$sources" >> "$apt_dir/sources.list.d/source-twins.sources"
    echo >> "$apt_dir/sources.list.d/source-twins.sources"
done
cat > "$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
export APT_CONFIG=$apt_dir/apt.conf
if [[ -z $(find "$apt_dir/updated" -mmin -1440 2>/dev/null) ]]; then
    log "reading the source lists"
    apt-get update -qq >&2
    touch "$apt_dir/updated"
fi

# --- the key: every package's version, emscripten's, and the recipe's ------------------------------
# Raise RECIPE when a change below (or in icu/CMakeLists.txt) must build the libraries anew.
RECIPE=2
versions="recipe=$RECIPE "
for package in "${PACKAGES[@]}"; do
    version=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -1)
    [[ -n $version ]] || { log "no source package $package"; exit 1; }
    versions+="$package=$version "
done
versions+="emscripten=$(dpkg-query -W -f '${Version}' emscripten) "
key=$(echo "$versions" | sha256sum | cut -c1-16)
prefix=$cache_root/libs-$key
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi
log "building into $prefix ($versions)"

# An interrupted build carries on where it stopped: each library leaves a stamp once installed.
work=$cache_root/work-$key
mkdir -p "$work" "$prefix"
cd "$work"
for package in "${PACKAGES[@]}"; do
    [[ -d src-$package ]] && continue
    apt-get source -qq --download-only "$package" >&2
    dpkg-source --no-check -x "$(ls "${package}"_*.dsc | head -1)" "src-$package" >/dev/null
done

# One CMake project, configured and built for wasm and installed into the prefix.
cmake_lib() {
    local name=$1 source=$2
    shift 2
    [[ -f build-$name/.installed ]] && return
    log "$name"
    emcmake cmake -S "$source" -B "build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" > "build-$name.log" 2>&1 || { tail -30 "build-$name.log" >&2; exit 1; }
    cmake --build "build-$name" -j "$jobs" >> "build-$name.log" 2>&1 || { tail -30 "build-$name.log" >&2; exit 1; }
    cmake --install "build-$name" >> "build-$name.log" 2>&1
    touch "build-$name/.installed"
}

# CMake reads a type's size from the compiled test program, which emscripten makes JavaScript of:
# wasm32's sizes, given.
TYPE_SIZES=(-DHAVE_INT16_SIZE=1 -DINT16_SIZE=2 -DHAVE_UINT16_SIZE=1 -DUINT16_SIZE=2
    -DHAVE_U_INT16_SIZE=1 -DU_INT16_SIZE=2 -DHAVE_INT32_SIZE=1 -DINT32_SIZE=4 -DHAVE_UINT32_SIZE=1
    -DUINT32_SIZE=4 -DHAVE_U_INT32_SIZE=1 -DU_INT32_SIZE=4 -DHAVE_INT64_SIZE=1 -DINT64_SIZE=8
    -DHAVE_SHORT_SIZE=1 -DSHORT_SIZE=2 -DHAVE_INT_SIZE=1 -DINT_SIZE=4 -DHAVE_LONG_SIZE=1 -DLONG_SIZE=4
    -DHAVE_LONG_LONG_SIZE=1 -DLONG_LONG_SIZE=8)

cmake_lib sdl2 src-libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib ogg src-libogg -DINSTALL_DOCS=OFF "${TYPE_SIZES[@]}"
cmake_lib vorbis src-libvorbis "${TYPE_SIZES[@]}"
cmake_lib sdl2-mixer src-libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
# SDL2_mixer's CMake build writes no pkg-config file; its static library needs Vorbis after it.
printf '%s\n' "prefix=$prefix" 'Name: SDL2_mixer' 'Description: SDL2_mixer with Ogg Vorbis' \
    "Version: $(apt-cache showsrc libsdl2-mixer | sed -n 's/^Version: \([0-9.]*\).*/\1/p' | head -1)" \
    'Requires: sdl2 vorbisfile vorbis ogg' "Libs: -L$prefix/lib -lSDL2_mixer" \
    "Cflags: -I$prefix/include/SDL2" > "$prefix/lib/pkgconfig/SDL2_mixer.pc"
cmake_lib freetype src-freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib harfbuzz src-harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
cmake_lib bullet src-bullet -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF
cmake_lib icu "$here/icu" -DICU_SOURCE="$work/src-icu/source"

# Header-only libraries and stb, from their installed Debian packages (Debian's libstb is a shared
# library built for this machine: its implementations are compiled here once more, for wasm).
log "header-only libraries and stb"
mkdir -p "$prefix/include/stb" "$prefix/lib/pkgconfig"
cp -r /usr/include/glm /usr/include/nlohmann /usr/include/CLI /usr/include/tiny_gltf.h "$prefix/include/"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_resize.h /usr/include/stb/stb_image_write.h \
    "$prefix/include/stb/"
printf '%s\n' '#define STB_IMAGE_IMPLEMENTATION' '#include "stb_image.h"' \
    '#define STB_IMAGE_RESIZE_IMPLEMENTATION' '#include "stb_image_resize.h"' \
    '#define STB_IMAGE_WRITE_IMPLEMENTATION' '#include "stb_image_write.h"' > stb.c
emcc -O2 -I"$prefix/include/stb" -c stb.c -o stb.o
emar rcs "$prefix/lib/libstb.a" stb.o
printf '%s\n' "prefix=$prefix" 'Name: stb' 'Description: stb image libraries' 'Version: 0.0' \
    "Libs: -L$prefix/lib -lstb" "Cflags: -I$prefix/include/stb" > "$prefix/lib/pkgconfig/stb.pc"

touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "$prefix"
