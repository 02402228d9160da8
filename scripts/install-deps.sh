#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of the groups named on the command line, but
# only those that are missing. Uses sudo when not run as root.
#
#   scripts/install-deps.sh run          building and running the program
#   scripts/install-deps.sh run test     ... and running the tests
#
# Each make target names the groups it needs (make run: run; make test: run,
# test and share; make bench: run and bench; make package: run and package; make
# source-package: run, test and package). A new
# group is one more array below, named group_<name>.
set -euo pipefail

# Building and running the program.
group_run=(
    cmake make g++ pkg-config
    qt6-base-dev libxcb1-dev libfontconfig-dev qt6-translations-l10n
    # the report's charts; Qt Charts' CMake files ask for Qt OpenGL's, which
    # qt6-charts-dev does not bring
    qt6-charts-dev libqt6opengl6-dev
    fonts-liberation2 fonts-dancingscript fonts-dejavu-core
    # the guide opens with the desktop's viewer, through xdg-open
    xdg-utils
)

# The tests: the tools that check what is installed beside the program (the
# menu entry, the AppStream metadata, the manual pages); an X display of the
# tests' own with a window manager, real input through XTest, and a headless
# Wayland compositor with the toolkit's Wayland platform for the fallback;
# clang with its runtime libraries (libFuzzer and the sanitizers, only a
# recommendation of clang's), which runs the question-file readers on random
# input;
# LibreOffice Calc without its windows, the staff's spreadsheet, which
# opens the results file; strace, whose fault injection kills a program at
# a chosen system call; the session management library, for a session
# manager of the tests' own that plays the logout, and xsm, the real one,
# with iceauth (in x11-xserver-utils), which it makes its key file with;
# poppler's tools, which read the staff's report back as text and as
# pictures; FUSE, for a file system of the tests' own that behaves as a
# lab's network mounts do, and libfaketime, which sets a PC's clock wrong.
group_test=(
    desktop-file-utils appstream man-db poppler-utils
    xvfb openbox x11-utils libxcb-xtest0-dev weston qt6-wayland
    clang libclang-rt-14-dev
    libreoffice-calc-nogui strace libsm-dev x11-session-utils x11-xserver-utils xdotool
    fuse3 libfuse3-dev faketime
)

# The share rig (tests/share): a lab on one machine. Samba with its client
# tools, gvfs's SMB backend, daemons and FUSE folder (the file manager's
# way to a share) on a D-Bus session of each PC, smbnetfs, sshd and sshfs,
# the kernel's CIFS mount helper, ip to bring up the rig's own loopback,
# strace for its kills and libfaketime for a PC's clock.
group_share=(
    samba smbclient gvfs-backends gvfs-daemons gvfs-fuse dbus-daemon smbnetfs
    openssh-server openssh-client sshfs fuse3 cifs-utils iproute2 strace libfaketime procps
)

# The benchmarks: Google Benchmark, and a private desktop session in which
# the start-up is watched through X DAMAGE.
group_bench=(
    libbenchmark-dev libxcb-damage0-dev xvfb openbox x11-utils dbus-daemon
)

# The Debian package: CPack's .deb generator asks file and dpkg-shlibdeps
# about the program; lintian checks the package; debhelper builds it from
# the source package (debian/), with git making that of the commit.
group_package=(
    dpkg-dev file lintian debhelper git
)
# The desktop that CI runs the suite from once more (scripts/ci/desktop-session.sh):
# a session bus beside the test group's X server, compositor and xsm.
group_desktop=(
    dbus-daemon
)

usage() {
    local groups
    groups=$(compgen -A variable group_ | sed 's/^group_//' | tr '\n' ' ')
    echo "usage: $0 GROUP... (groups: ${groups% })" >&2
    exit 2
}

[ $# -gt 0 ] || usage
packages=()
for group in "$@"; do
    if ! declare -p "group_$group" >/dev/null 2>&1; then
        echo "$0: no group $group" >&2
        usage
    fi
    declare -n members="group_$group"
    packages+=("${members[@]}")
    unset -n members
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# Without the rights to install, say what to do instead of ending on sudo's
# own words ("... is not in the sudoers file", "sudo: command not found").
no_rights() {
    cat >&2 <<MESSAGE
$0: mancano dei pacchetti e questo utente non può installarli.
Chiedete a un amministratore del computer di eseguire il comando qui sotto
(da root, senza sudo), poi riprovate.
$0: packages are missing and this user cannot install them.
Ask an administrator of this computer to run the command below
(as root, without sudo), then try again.

    sudo apt-get update && sudo apt-get install --no-install-recommends ${missing[*]}
MESSAGE
    exit 1
}

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
    command -v sudo >/dev/null 2>&1 || no_rights
    # Asks for the password when one is needed; refused when the user may
    # not use sudo at all.
    sudo -v || no_rights
fi
"${sudo[@]}" apt-get update -qq
# Through env, since sudo resets the environment of the command it runs.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
