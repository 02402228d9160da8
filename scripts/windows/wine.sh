# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows build scripts: a Wine of our own to run the Windows
# build in. Its prefix lives in the build folder, so the user's Wine (~/.wine)
# is left alone; one wineserver serves every test, so that CTest does not
# wait for the server the first test would start and leave running.
#
# wine_display [WxHxD]         a private X display with a window manager, for
#                              the tests and pictures on the windows platform,
#                              1024x768x24 unless given (call it first)
# wine_start <prefix folder> [WxH]
#                              creates the prefix if needed, starts the server;
#                              with a size, every program runs in a Wine
#                              virtual desktop of that size, where Wine and not
#                              the window manager places, activates and focuses
#                              the windows
# wine_up <prefix folder> [WxH]
#                              both of the above for the tests (a display of
#                              WxHx24 with a size), with WINEPATH naming the
#                              Qt for Windows of env.sh and QUIZ_XDOTOOL the
#                              X server's real keys, as a candidate's come
# wine_stop                    stops the server (and the display, if any)

wine_loader=/usr/lib/wine/wine64
# Debian's wine64 package alone, without the 32-bit half.
export WINELOADER=$wine_loader
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No downloads of Mono or Gecko when the prefix is made: nothing here needs
# them. No menu entries or file associations in the user's desktop for what
# is installed in the prefix (the installer's Start-menu entry).
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

wine_windows_path() {
    local p=$1
    printf 'Z:%s' "${p//\//\\}"
}

# The folders of the compiler's runtime libraries and of Qt's (the Qt build,
# then any module of Qt's built apart from it), for programs run from the
# build folder (an installed program has its own copies).
wine_path_for() {
    local qt=$1 dirs=() d extra
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        d=$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")
        dirs+=("$(wine_windows_path "$d")")
    done
    dirs+=("$(wine_windows_path "$qt/bin")")
    # Further Qt modules built into prefixes of their own (Qt Charts).
    for extra in "${@:2}"; do
        dirs+=("$(wine_windows_path "$extra/bin")")
    done
    local IFS=';'
    printf '%s' "${dirs[*]}"
}

wine_up() {
    wine_display ${2:+"${2}x24"}
    wine_start "$1" ${2:+"$2"}
    WINEPATH=$(wine_path_for "$(qt_prefix)" "$(charts_prefix)")
    export WINEPATH
    QUIZ_XDOTOOL=${QUIZ_XDOTOOL:-$(wine_windows_path "$(command -v xdotool)")}
    export QUIZ_XDOTOOL
}

wine_start() {
    export WINEPREFIX=$1
    mkdir -p "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Making a Wine prefix in $WINEPREFIX" >&2
        DISPLAY= "$wine_loader" wineboot --init >/dev/null 2>&1 || true
        # A program that crashes ends at once, as a test needs it to, instead
        # of waiting in Wine's debugger.
        DISPLAY= "$wine_loader" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
            /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1 || true
        # Windows draws the windows' frames, as it does on Windows, rather
        # than the X window manager.
        DISPLAY= "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' \
            /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 || true
        wineserver -w || true
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            echo "wine.sh: could not make a Wine prefix in $WINEPREFIX" >&2
            return 1
        fi
    fi
    # Neither the server nor the helper processes Wine starts with the first
    # program (services, devices, the desktop) may hold the output of a test:
    # CTest would wait for them to end. They are started here, without it.
    wineserver -p </dev/null >/dev/null 2>&1
    wine_started=1
    # The desktop a program gets when it names none: the window manager's, or
    # a virtual one of Wine's own.
    local log=$WINEPREFIX/desktop.log
    if [ -n "${2:-}" ]; then
        if ! { "$wine_loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d quiz /f \
            && "$wine_loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v quiz /t REG_SZ /d "$2" /f; } \
            </dev/null >"$log" 2>&1; then
            echo "wine.sh: could not choose a virtual desktop of $2:" >&2
            cat "$log" >&2
            return 1
        fi
    else
        "$wine_loader" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f </dev/null >"$log" 2>&1 || true
    fi
    "$wine_loader" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
    if [ -n "${DISPLAY:-}" ]; then
        # A program with a window of its own returns once its desktop is up.
        "$wine_loader" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
    fi
}

wine_x_display=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/x-display.sh
# The display is scripts/x-display.sh's, held as a coprocess: it goes when
# wine_stop ends it by its id, and by itself should this shell die, when the
# pipe to it closes.
wine_display() {
    if [ -n "${wine_display_name:-}" ]; then
        return
    fi
    local name= from
    coproc "$wine_x_display" --screen "${1:-1024x768x24}" --hold
    wine_display_pid=$COPROC_PID
    # Gone already if the helper ended at once.
    from=${COPROC[0]:-}
    if [ -z "$from" ] || ! IFS= read -r name <&"$from" || [ -z "$name" ]; then
        wine_stop_display
        echo "wine.sh: no X display for Wine" >&2
        return 1
    fi
    wine_display_name=$name
    export DISPLAY=$name
}

wine_stop_display() {
    local pid=${wine_display_pid:-${COPROC_PID:-}}
    if [ -n "$pid" ]; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    wine_display_pid=
    wine_display_name=
}

wine_stop() {
    if [ -n "${wine_started:-}" ]; then
        # Gone before this returns, so that a server started next is a new one.
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        wine_started=
    fi
    wine_stop_display
}
