# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows build scripts: a Wine of our own to run the Windows
# build in. Its prefix lives in the build folder, so the user's Wine (~/.wine)
# is left alone; one wineserver serves every test, so that CTest does not
# wait for the server the first test would start and leave running.
#
# wine_display                 a private X display with a window manager, for
#                              the tests and pictures on the windows platform
#                              (call it first)
# wine_start <prefix folder>   creates the prefix if needed, starts the server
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

# The folders of the compiler's runtime libraries and of Qt's, for programs
# run from the build folder (an installed program has its own copies).
wine_path_for() {
    local qt=$1 dirs=() d
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        d=$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")
        dirs+=("$(wine_windows_path "$d")")
    done
    dirs+=("$(wine_windows_path "$qt/bin")")
    local IFS=';'
    printf '%s' "${dirs[*]}"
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
    "$wine_loader" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
    if [ -n "${DISPLAY:-}" ]; then
        "$wine_loader" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
        sleep 1
    fi
}

wine_display_pids=()
wine_display() {
    if [ -n "${wine_display_name:-}" ]; then
        return
    fi
    local fd_file
    fd_file=$(mktemp)
    # -displayfd picks a free display and says which.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
    wine_display_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    wine_display_name=:$(head -n 1 "$fd_file")
    rm -f "$fd_file"
    DISPLAY=$wine_display_name openbox >/dev/null 2>&1 &
    wine_display_pids+=($!)
    export DISPLAY=$wine_display_name
    sleep 1
}

wine_stop() {
    if [ -n "${wine_started:-}" ]; then
        wineserver -k 2>/dev/null || true
        wine_started=
    fi
    local pid
    for pid in "${wine_display_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wine_display_pids=()
    wine_display_name=
}
