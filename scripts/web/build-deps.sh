#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, FreeType, SDL2_ttf, SDL2_image, SDL2_mixer,
# PCRE2, GoogleTest) with Debian's emscripten, from Debian's own source packages, into a prefix
# under the user's cache, and prints that prefix on standard output (progress goes to standard
# error). The prefix is named by a key over the source versions, the toolchain and the build
# flags, so a rerun, or a fresh clone on the same machine, finds it built and returns at once.
#
#   scripts/web/build-deps.sh              build when needed, print the prefix
#   scripts/web/build-deps.sh --key        print the prefix it would use, build nothing
#
# Environment: HOUSIE_WEB_DEPS_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/housie/web-deps),
# HOUSIE_BUILD_JOBS (default: one a core).
#
# The sources come through apt with a private sources list and private state under the cache,
# so the machine's apt configuration and package lists stay exactly as they were.
set -euo pipefail

mode=build
case ${1:-} in
    "") ;;
    --key) mode=key ;;
    -h | --help)
        sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "build-deps.sh: unknown argument '$1' (try --help)" >&2
        exit 2
        ;;
esac

say() { echo "web-deps: $*" >&2; }
die() {
    say "$*"
    exit 1
}

cache_root=${HOUSIE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/housie/web-deps}
jobs=${HOUSIE_BUILD_JOBS:-$(nproc)}
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
command -v emcc >/dev/null && [ -f "$toolchain" ] ||
    die "emscripten is missing: install the packages of scripts/apt/web.txt"
command -v dpkg-source >/dev/null || die "dpkg-source is missing: install dpkg-dev"

# Source package, and the binary package whose installed version pins it: the browser gets the
# same release of each library as the desktop build.
packages=(
    "libsdl2 libsdl2-dev"
    "freetype libfreetype-dev"
    "libsdl2-ttf libsdl2-ttf-dev"
    "libsdl2-image libsdl2-image-dev"
    "libsdl2-mixer libsdl2-mixer-dev"
    "pcre2 libpcre2-dev"
    "googletest libgtest-dev"
)

# Everything that changes what lands in the prefix is written into the key. Single-threaded
# (no -pthread): the client's browser callbacks all arrive on the main thread.
build_type=MinSizeRel
common=(-G Ninja -DCMAKE_BUILD_TYPE=$build_type -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
# Only what the client uses: video, events, render (WebGL), audio, timers; no joystick, haptic,
# sensor, threads, dynamic loading, tests.
opts_sdl2=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
    -DSDL2_DISABLE_UNINSTALL=ON -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_ATOMIC=OFF
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
    -DSDL_LOADSO=OFF -DSDL_CPUINFO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF
    -DSDL_OFFSCREEN=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_LIBSAMPLERATE=OFF
    -DSDL_CCACHE=OFF -DSDL_ASSERTIONS=release -DSDL_SYSTEM_ICONV=OFF
    # Its 300 configure checks compile without linking: the same SDL_config.h for emscripten
    # in a third of the time (a check that only a link answers, for an outside libiconv,
    # would pass falsely: SDL's own iconv serves instead).
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY)
opts_freetype=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
opts_ttf=(-DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF)
# PNG and JPEG through stb_image (part of SDL2_image), PNG saving through its miniz: no zlib,
# libpng or libjpeg to build.
opts_image=(-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
    -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF
    -DSDL2IMAGE_XV=OFF)
# The formats the client plays: WAV (built in), MP3 (dr_mp3) and Ogg Vorbis (stb_vorbis), all
# inside SDL2_mixer.
opts_mixer=(-DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON)
opts_pcre2=(-DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF
    -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF
    -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF)
opts_gtest=(-DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON)

# --- apt, privately -------------------------------------------------------------------------
apt_dir=$cache_root/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -q)
# As root, apt hands downloads to its _apt user, who cannot enter a private home.
[ "$(id -u)" -ne 0 ] || apt_opts+=(-o "APT::Sandbox::User=root")

# The deb-src twins of the machine's Debian entries (its mirror, suites and keyring), or the
# archive's own addresses when it has none.
write_sources() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    {
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            awk -v c="$codename" '$1 == "deb" && $0 ~ "/debian" && $0 ~ " " c {
                sub(/^deb/, "deb-src"); print }' "$f"
        done
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            awk -v c="$codename" '
                function flush() {
                    if (types ~ /(^| )deb( |$)/ && uris ~ /\/debian/ && suites ~ c)
                        for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
                            printf "deb-src %s%s %s %s\n", key, u[i], s[j], comps
                    types = uris = suites = comps = key = ""; nu = ns = 0
                }
                /^[ \t]*$/ { flush(); next }
                /^#/ { next }
                { v = $0; sub(/^[^:]*:[ \t]*/, "", v) }
                /^Types:/ { types = v }
                /^URIs:/ { uris = v; nu = split(v, u, /[ \t]+/) }
                /^Suites:/ { suites = v; ns = split(v, s, /[ \t]+/) }
                /^Components:/ { comps = v }
                /^Signed-By:/ { key = "[signed-by=" v "] " }
                END { flush() }' "$f"
        done
    } | sort -u >"$apt_dir/sources.list"
    if [ ! -s "$apt_dir/sources.list" ]; then
        cat >"$apt_dir/sources.list" <<EOF
deb-src http://deb.debian.org/debian $codename main
deb-src http://deb.debian.org/debian $codename-updates main
deb-src http://deb.debian.org/debian-security $codename-security main
EOF
    fi
}

lists_ready=0
update_lists() {
    ((lists_ready)) && return
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    write_sources
    say "reading the source package lists"
    apt-get "${apt_opts[@]}" update >&2 || die "apt-get update failed on $apt_dir/sources.list"
    lists_ready=1
}

# The installed release of each library, or the archive's newest when it is not installed.
versions=()
for entry in "${packages[@]}"; do
    read -r src bin <<<"$entry"
    v=""
    if dpkg-query -W -f='${Status}' "$bin" 2>/dev/null | grep -q 'install ok installed'; then
        v=$(dpkg-query -W -f='${source:Version}' "$bin")
    else
        update_lists
        v=$(apt-cache "${apt_opts[@]}" showsrc --only-source "$src" 2>/dev/null |
            awk '/^Version:/ { print $2 }' | sort -V | tail -n1)
        [ -n "$v" ] || die "no source package $src in the lists"
    fi
    versions+=("$src=$v")
done

manifest=$(
    echo "layout 1"
    printf 'source %s\n' "${versions[@]}"
    echo "emscripten $(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || emcc -dumpversion)"
    echo "clang $(dpkg-query -W -f='${Version}' clang-14 2>/dev/null || echo unknown)"
    echo "common ${common[*]}"
    echo "sdl2 ${opts_sdl2[*]}"
    echo "freetype ${opts_freetype[*]}"
    echo "ttf ${opts_ttf[*]}"
    echo "image ${opts_image[*]}"
    echo "mixer ${opts_mixer[*]}"
    echo "pcre2 ${opts_pcre2[*]}"
    echo "gtest ${opts_gtest[*]}"
)
key=$(sha256sum <<<"$manifest" | cut -c1-16)
prefix=$cache_root/$key

if [ "$mode" = key ] || [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# One build per key at a time: a second run waits, then finds the prefix complete.
mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

start=$SECONDS
work=$(mktemp -d "$cache_root/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix" "$cache_root/sources"

# --- sources -------------------------------------------------------------------------------
# Downloads are kept beside the prefixes, so a change of flags alone needs no network.
sources=$cache_root/sources
dsc_of() { echo "$sources/${1%%=*}_$(sed 's/^[0-9]*://' <<<"${1#*=}").dsc"; }
wanted=()
for pv in "${versions[@]}"; do
    [ -f "$(dsc_of "$pv")" ] || wanted+=("$pv")
done
if ((${#wanted[@]})); then
    update_lists
    say "downloading ${wanted[*]}"
    (cd "$sources" && apt-get "${apt_opts[@]}" source --download-only "${wanted[@]}" >&2) ||
        die "apt-get source failed"
fi

# Unpacked with Debian's patches applied; the archive's signed indexes already vouched for
# the files, and dpkg-source checks them against the .dsc.
declare -A tree
pids=()
for pv in "${versions[@]}"; do
    name=${pv%%=*}
    tree[$name]=$work/src/$name
    mkdir -p "$work/src"
    dpkg-source --no-check -x "$(dsc_of "$pv")" "${tree[$name]}" >"$work/unpack-$name.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || die "dpkg-source failed (logs in $work)"
done

# --- build ---------------------------------------------------------------------------------
# emcc is a Python program: Debian's interpreter (not one a version manager put first on PATH),
# its JS optimiser's modules from Debian's node packages, and no sanity check on every start.
export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=""

# CMake reads the toolchain file again for every configure check, and Debian's runs `emcc -v`
# twice and `em-config CACHE` each time: a Python start apiece, most of a check's cost. The
# answers are taken once here and handed over.
emcc_v=$(emcc -v 2>&1 >/dev/null)
clang_version=$(sed -n 's/.*clang version \([0-9.]*\).*/\1/p' <<<"$emcc_v" | head -n1)
em_version=$(sed -n 's/^emcc (.*) \([0-9.]*\).*/\1/p' <<<"$emcc_v" | head -n1)
em_cache=$(em-config CACHE)
[ -n "$clang_version" ] && [ -n "$em_version" ] && [ -d "$em_cache" ] ||
    die "cannot read emscripten's versions and cache"
printf '%s\n' "set(CMAKE_C_COMPILER_VERSION $clang_version)" \
    "set(CMAKE_CXX_COMPILER_VERSION $clang_version)" \
    "set(EMSCRIPTEN_VERSION $em_version)" \
    "include($toolchain)" >"$work/toolchain.cmake"
mkdir -p "$work/bin"
printf '%s\n' '#!/bin/sh' \
    "[ \"\$*\" = CACHE ] && echo '$em_cache' && exit 0" \
    "exec '$(command -v em-config)' \"\$@\"" >"$work/bin/em-config"
chmod +x "$work/bin/em-config"
export PATH=$work/bin:$PATH

# build NAME SOURCE_DIR OPTION...: configure, build, install into the prefix; log per library.
build() {
    local name=$1 dir=$2
    shift 2
    local log=$cache_root/$key-$name.log
    local t=$SECONDS
    {
        cmake -S "$dir" -B "$work/build/$name" "${common[@]}" "$@" \
            -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" &&
            cmake --build "$work/build/$name" -j"$jobs" &&
            cmake --install "$work/build/$name"
    } >"$log" 2>&1 || {
        tail -n 30 "$log" >&2
        say "$name failed (log: $log)"
        return 1
    }
    say "$name built in $((SECONDS - t)) s"
    rm -f "$log"
}

sdl2() { build sdl2 "${tree[libsdl2]}" "${opts_sdl2[@]}"; }
freetype() { build freetype "${tree[freetype]}" "${opts_freetype[@]}"; }
pcre2() { build pcre2 "${tree[pcre2]}" "${opts_pcre2[@]}"; }
gtest() { build gtest "${tree[googletest]}" "${opts_gtest[@]}"; }
sdl2_ttf() { build sdl2_ttf "${tree[libsdl2-ttf]}" "${opts_ttf[@]}"; }
sdl2_image() { build sdl2_image "${tree[libsdl2-image]}" "${opts_image[@]}"; }
sdl2_mixer() { build sdl2_mixer "${tree[libsdl2-mixer]}" "${opts_mixer[@]}"; }

# step FUNCTION...: runs them side by side; fails when any fails.
step() {
    local pids=() pid failed=0
    for f in "$@"; do
        "$f" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    return $failed
}

# The libraries that need none of the others go first, side by side (SDL2's configure step is
# the long one); the three SDL add-ons follow, also side by side.
say "building into $prefix ($jobs jobs)"
step sdl2 freetype pcre2 gtest || die "build failed"
step sdl2_ttf sdl2_image sdl2_mixer || die "build failed"

echo "$manifest" >"$prefix/manifest.txt"
touch "$prefix/.complete"
say "done in $((SECONDS - start)) s"
echo "$prefix"
