# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows build scripts: where things are, and the name of the
# Qt build in the cache. The name carries the Qt version, the compiler's
# version and a hash of the options, so that a change in any of them builds
# a new Qt beside the old one instead of reusing a wrong one.
windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(cd "$windows_dir/../.." && pwd)
toolchain_file=$windows_dir/mingw-w64-x86_64.cmake
cache_root=${QUIZ_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quiz-informatica}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Only what the program uses: Core, Gui, Widgets and Test, the windows and
# offscreen platforms, Qt's own copies of the third-party libraries.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    # The windows platform does not compile with OpenGL switched on here.
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_dynamicgl=OFF
    # Switched off together, or qwindows.dll does not link.
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    # Debian's source carries no wintab header.
    -DFEATURE_tabletevent=OFF
    # Never the host's .pc files.
    -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
)

qt_version() {
    dpkg-query -W -f='${source:Version}' qt6-base-dev
}

# Debian's package version: the compiler's own says only "12-posix".
compiler_version() {
    dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix
}

# The source's Debian version (a security update rebuilds), the options, the
# toolchain and the compiler's identity decide the build.
qt_key() {
    local hash
    hash=$({
        qt_version
        printf '%s\n' "${qt_options[@]}"
        cat "$toolchain_file"
        compiler_version
    } | sha256sum | cut -c1-12)
    local v
    v=$(qt_version)
    local c
    c=$(compiler_version)
    printf 'qt-%s-mingw-gcc%s-%s' "${v%%+*}" "${c%%-*}" "$hash"
}

qt_prefix() {
    printf '%s/%s' "$cache_root" "$(qt_key)"
}

# Qt Charts for Windows, from Debian's qt6-charts source of the host's
# version, built over the Qt above into a folder of its own: its name carries
# the Qt build's, so a new Qt builds new charts, and the Qt build's own name
# does not change for them.
charts_version() {
    dpkg-query -W -f='${source:Version}' qt6-charts-dev
}

charts_prefix() {
    local v
    v=$(charts_version)
    printf '%s/charts-%s-over-%s' "$cache_root" "${v%%+*}" "$(qt_key)"
}

# Builds $1 for Windows from Debian's source package $2 of version $3 (the
# host's very version: the cross build runs the host's tools) with CMake into
# the prefix $4, in a clean work folder of the cache named after the prefix;
# the toolchain file $5 and the CMake options after it. The work folder goes
# once installed; the caller marks the prefix complete.
build_debian_source() {
    local name=$1 package=$2 version=$3 prefix=$4 toolchain=$5
    shift 5
    local work
    work=$cache_root/work-$(basename "$prefix")
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    echo "Building $name $version for Windows in $work" >&2
    (
        cd "$work" || exit
        apt-get source --only-source "$package=$version" >&2
    )
    local src
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        "$@" >&2
    cmake --build "$work/build" --parallel "$jobs" >&2
    cmake --install "$work/build" >&2
    rm -rf "$work"
}
