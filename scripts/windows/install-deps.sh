#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the Windows build needs on Debian, only what is missing: the
# MinGW-w64 cross compiler, Wine to run the tests (with its own faces for the
# system's texts: message boxes, title bars), NSIS and zip for the
# installer and the portable archive, a private X display for the look under
# Wine, and the host Qt whose tools (moc, rcc, uic) the cross build of Qt uses.
# It also makes the source of Debian's qt6-base reachable through apt, with
# deb-src entries copied from the existing binary ones.
set -euo pipefail

packages=(
    cmake make ninja-build dpkg-dev
    g++-mingw-w64-x86-64-posix mingw-w64-tools
    wine wine64 fonts-wine
    nsis zip
    xvfb openbox x11-utils xdotool imagemagick
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    fonts-liberation2 fonts-dancingscript
)

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

# A deb-src twin of every Debian entry: same URIs, suites and components. The
# binary entries are left as they are; the twins live in a file of their own.
src_list=/etc/apt/sources.list.d/quiz-informatica-src.sources
need_update=0
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    tmp=$(mktemp)
    {
        echo "# deb-src twins of the binary entries, for the Qt source of the Windows build"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
            # One stanza per paragraph; only stanzas that are "deb" and point
            # at Debian are copied.
            awk -v RS= -v ORS='\n\n' '
                /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ {
                    out = ""
                    n = split($0, lines, "\n")
                    for (i = 1; i <= n; i++) {
                        if (lines[i] ~ /^#/) continue
                        if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                        out = out lines[i] "\n"
                    }
                    printf "%s", out
                    print ""
                }' "$f"
        done
        if [ -f /etc/apt/sources.list ]; then
            grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep debian |
                while read -r _ rest; do
                    # one-line form: "deb [options] URI suite components..."
                    uri_etc=${rest}
                    opts=""
                    if [[ $uri_etc == \[* ]]; then
                        opts=${uri_etc%%]*}
                        opts=${opts#[}
                        uri_etc=${uri_etc#*] }
                    fi
                    read -r uri suite comps <<<"$uri_etc"
                    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "$uri" "$suite" "$comps"
                    if [[ $opts == *signed-by=* ]]; then
                        key=${opts#*signed-by=}
                        printf 'Signed-By: %s\n' "${key%% *}"
                    fi
                    echo
                done
        fi
    } >"$tmp"
    echo "Adding deb-src entries in $src_list"
    "${sudo[@]}" install -m 0644 "$tmp" "$src_list"
    rm -f "$tmp"
    need_update=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ]; then
    exit 0
fi

"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # Through env, since sudo resets the environment of the command it runs.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y --no-install-recommends "${missing[@]}"
fi
