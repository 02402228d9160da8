#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the installer and the portable archive of a Windows build under Wine:
#   scripts/windows/test-installer.sh [build folder]     (default build-windows)
# A silent install; the program started from the Start-menu entry's target on
# the windows platform, with nothing but its own folder to find libraries
# in; a silent uninstall that leaves nothing of ours behind but what the
# staff put in the guide's folder. Then the same start from the unpacked
# portable archive. Runs in the build folder's Wine prefix (wine.sh).
set -eEuo pipefail
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source "$(dirname "$0")/env.sh"
source "$windows_dir/wine.sh"
build=$(realpath "${1:-$repo_dir/build-windows}")

if [ -z "${WINEPREFIX:-}" ]; then
    trap wine_stop EXIT
    wine_display
    wine_start "$build/wine"
    export WINEPATH=$(wine_path_for "$(qt_prefix)")
fi

fail() {
    echo "test-installer: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup=$build/quiz-informatica-$version-setup.exe
archive=$build/quiz-informatica-$version-windows-x64.zip
[ -f "$setup" ] && [ -f "$archive" ] || fail "no installer or archive in $build: run scripts/windows/package.sh"

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Quiz Informatica"
uninstaller="$folder/Disinstalla Quiz Informatica.exe"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quiz Informatica.lnk"
shortcut_windows='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quiz Informatica.lnk'
guide_folder=$drive/GuidaAlQuellora
staff_guide="$guide_folder/Guida all’uso del Test.pps"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuizInformatica'

run() {
    "$wine_loader" "$@" </dev/null
}

# Everything on the C: drive but Wine's own system folder and the temporary
# folders, where the uninstaller runs a copy of itself from.
drive_listing() {
    (cd "$drive" && find . \( -path ./windows -o -iname temp -o -path './users/*/AppData/Local/Temp' \) -prune \
        -o -print | LC_ALL=C sort)
}

# The tests of the program as a user starts it (tests/tst_windows.cpp).
test_program() {
    (cd "$build" && QT_QPA_PLATFORM=windows QT_FORCE_STDERR_LOGGING=1 QUIZ_WINDOWS_FOR_TESTS=1 "$@" \
        "$windows_dir/wine-run.sh" "$build/tst_windows.exe")
}

# A clean start, should an earlier run have stopped half-way.
if [ -f "$uninstaller" ]; then
    run "$uninstaller" /S _?="C:\\Program Files\\Quiz Informatica" || true
    rm -rf "$folder"
fi

before=$(drive_listing)

echo "Installing $(basename "$setup") silently"
run "$setup" /S || fail "the installer failed"
for f in quiz-informatica.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done
[ -f "$uninstaller" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu entry"
[ -d "$guide_folder" ] || fail "no guide folder"
run reg query "$key" /v DisplayName | grep -q 'Quiz Informatica' || fail "not in Apps and Features"
run reg query "$key" /v UninstallString | grep -qF 'C:\Program Files\Quiz Informatica\Disinstalla Quiz Informatica.exe' \
    || fail "Apps and Features does not name the uninstaller"

echo "Starting the installed program from its Start-menu entry"
QUIZ_SHORTCUT=$shortcut_windows test_program || fail "the installed program did not start and end as it should"

# What the staff put in the guide's folder outlives the program.
if [ ! -f "$staff_guide" ]; then
    printf 'stands in for the school slide show\r\n' >"$staff_guide"
fi
staff_before=$(sha256sum "$staff_guide")
listing_with_guide=$(drive_listing)

echo "Uninstalling silently"
run "$uninstaller" /S || fail "the uninstaller failed"
# The uninstaller hands over to a copy of itself and returns at once.
for _ in $(seq 120); do
    [ -e "$folder" ] || break
    sleep 0.5
done
[ ! -e "$folder" ] || fail "left behind: $(cd "$folder" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "left behind: the Start-menu entry"
if run reg query "$key" >/dev/null 2>&1; then
    fail "left behind: $key"
fi
[ "$(sha256sum "$staff_guide")" = "$staff_before" ] || fail "the staff's guide was touched"
after=$(drive_listing)
expected=$listing_with_guide
# Nothing else differs from before the install, but the guide and its folder.
leftover=$(LC_ALL=C comm -13 <(printf '%s\n' "$before" | grep -v '^./GuidaAlQuellora' || true) \
    <(printf '%s\n' "$after" | grep -v '^./GuidaAlQuellora' || true))
[ -z "$leftover" ] || fail "left behind: $leftover"
missing=$(LC_ALL=C comm -23 <(printf '%s\n' "$expected" | grep -v '^./Program Files/Quiz Informatica' \
    | grep -v 'Start Menu/Programs/Quiz Informatica.lnk' || true) <(printf '%s\n' "$after"))
[ -z "$missing" ] || fail "removed what was not ours: $missing"

echo "Starting the program from the portable archive"
portable="$drive/Quiz Informatica portabile"
rm -rf "$portable"
mkdir -p "$portable"
(cd "$portable" && unzip -q "$archive")
QUIZ_PROGRAM='C:\Quiz Informatica portabile\Quiz Informatica\quiz-informatica.exe' test_program \
    || fail "the program from the archive did not start and end as it should"
rm -rf "$portable"

echo "Installer and archive: all checks passed"
