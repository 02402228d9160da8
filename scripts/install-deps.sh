#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its benchmarks need,
# but only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev libxcb1-dev libfontconfig-dev qt6-translations-l10n
    fonts-liberation fonts-dancingscript fonts-dejavu-core
    xdg-utils
    # the benchmarks: Google Benchmark, and a private desktop session in which
    # the start-up is watched through X DAMAGE
    libbenchmark-dev libxcb-damage0-dev xvfb openbox dbus-daemon
    # the package: CPack's .deb generator asks dpkg-shlibdeps for the
    # libraries; the menu entry is checked by the tests
    dpkg-dev desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
