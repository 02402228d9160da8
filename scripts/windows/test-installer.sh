#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the installer and the portable archive of a Windows build under Wine:
#   scripts/windows/test-installer.sh [build folder]     (default build-windows)
# The installer's pages up to the licence and the folder, then cancelled. A
# silent install, and what Apps and Features shows of it: name, version,
# publisher, size, uninstaller. The program started from the Start-menu
# entry's target on the windows platform, with nothing but its own folder to
# find libraries in; a silent uninstall that leaves nothing of ours behind
# but the guide's folder, with what the staff put in it. Again with the
# guide's folder empty: it stays, empty. Then the same start from the
# unpacked portable archive. Each start of the program is also driven with
# real keys from the X server (xdotool). Runs in the build folder's Wine
# prefix (wine.sh), on a display with openbox, or in a Wine virtual desktop
# of the size QUIZ_WINE_DESKTOP gives (WxH); under build.sh, in the Wine it
# started.
set -eEuo pipefail
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source "$(dirname "$0")/env.sh"
source "$windows_dir/wine.sh"
build=$(realpath "${1:-$repo_dir/build-windows}")

if [ -z "${WINEPREFIX:-}" ]; then
    trap wine_stop EXIT
    wine_up "$build/wine" ${QUIZ_WINE_DESKTOP:+"$QUIZ_WINE_DESKTOP"}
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
report_shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quiz Informatica - Rapporto dei risultati.lnk"
report_shortcut_windows='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quiz Informatica - Rapporto dei risultati.lnk'
kiosk_shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quiz Informatica (chiosco).lnk"
guide_shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quiz Informatica - Guida per il personale.lnk"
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

# The tests of the program as a user starts it (tests/tst_windows.cpp); any
# arguments name the test functions to run.
test_program() {
    (cd "$build" && QT_QPA_PLATFORM=windows QT_FORCE_STDERR_LOGGING=1 QUIZ_WINDOWS_FOR_TESTS=1 \
        "$windows_dir/wine-run.sh" "$build/tst_windows.exe" "$@")
}

# A value of the program's entry in Apps and Features, as `reg query` gives
# it ("0x..." for a number).
entry_value() {
    { run reg query "$key" /v "$1" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$1 \+REG_[A-Z_]\+ \+//p"
}

# The uninstaller hands over to a copy of itself and returns at once.
uninstall() {
    run "$uninstaller" /S || fail "the uninstaller failed"
    for _ in $(seq 120); do
        [ -e "$folder" ] || break
        sleep 0.5
    done
    [ ! -e "$folder" ] || fail "left behind: $(cd "$folder" && find . | tr '\n' ' ')"
}

# A clean start, should an earlier run have stopped half-way.
if [ -f "$uninstaller" ]; then
    run "$uninstaller" /S _?="C:\\Program Files\\Quiz Informatica" || true
    rm -rf "$folder"
fi

echo "Going through the installer's pages to the licence and the folder, then cancelling"
QUIZ_SETUP=$(wine_windows_path "$setup") QUIZ_LICENSE=$(wine_windows_path "$build/stage/LICENSE.txt") \
    QUIZ_INSTALL_FOLDER='C:\Program Files\Quiz Informatica' \
    test_program installer_showsTheLicenceBeforeInstalling || fail "the installer's pages are not as they should be"
[ ! -e "$folder" ] || fail "the cancelled installer left $folder"

before=$(drive_listing)

echo "Installing $(basename "$setup") silently"
run "$setup" /S || fail "the installer failed"
for f in quiz-informatica.exe quiz-informatica-rapporto.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Charts.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done
[ -f "$uninstaller" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu entry"
[ -f "$report_shortcut" ] || fail "no Start-menu entry for the report"
[ -f "$kiosk_shortcut" ] || fail "no Start-menu entry for the kiosk"
[ -f "$guide_shortcut" ] || fail "no Start-menu entry for the staff's guide"
[ -s "$folder/guida-per-il-personale.html" ] || fail "not installed: the staff's guide"
# The entry leads to the guide (a shortcut keeps its target's path in
# UTF-16 or in the system's code page: the name reads alike without NULs).
tr -d '\000' <"$guide_shortcut" | LC_ALL=C grep -qa 'Quiz Informatica.guida-per-il-personale.html' \
    || fail "the staff's guide's Start-menu entry does not lead to guida-per-il-personale.html"
[ -d "$guide_folder" ] || fail "no guide folder"
run reg query "$key" /v DisplayName | grep -q 'Quiz Informatica' || fail "not in Apps and Features"
run reg query "$key" /v UninstallString | grep -qF 'C:\Program Files\Quiz Informatica\Disinstalla Quiz Informatica.exe' \
    || fail "Apps and Features does not name the uninstaller"
[ "$(entry_value DisplayVersion)" = "$version" ] \
    || fail "Apps and Features shows version '$(entry_value DisplayVersion)', not $version"
maintainer=$(sed -n 's/^QUIZ_PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "${maintainer%% <*}" ] && [ "$(entry_value Publisher)" = "${maintainer%% <*}" ] \
    || fail "Apps and Features shows publisher '$(entry_value Publisher)', not '${maintainer%% <*}'"
# The size in KiB of everything in the program's folder, the uninstaller
# included.
size_kib=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / 1024 }')
shown_size=$(entry_value EstimatedSize)
[ -n "$shown_size" ] && [ "$((shown_size))" -eq "$size_kib" ] \
    || fail "Apps and Features shows size '$shown_size' KiB, the folder holds $size_kib KiB"
echo "Apps and Features: version $version, publisher ${maintainer%% <*}, $size_kib KiB"
# The figure the documentation gives for the install: this build's, as
# Windows shows it (MB of 1024 KiB, one decimal, a comma), never one typed
# in by hand.
size_mb=$(awk -v k="$size_kib" 'BEGIN { v = sprintf("%.1f", k / 1024); sub(/\./, ",", v); print v }')
printf 'Spazio occupato dopo l%sinstallazione: %s MB (%s KiB, come in App e funzionalità)\n' \
    "’" "$size_mb" "$size_kib" >"$build/install-size.txt"
echo "The install's size, for the documentation: $(cat "$build/install-size.txt") (in $build/install-size.txt)"

echo "Starting the installed program from its Start-menu entry"
QUIZ_SHORTCUT=$shortcut_windows test_program || fail "the installed program did not start and end as it should"

# The report's shortcut, as the staff click it: the default results file
# reported beside itself, the PDF read back.
echo "The staff's report from its Start-menu entry"
appdata=$(find "$drive/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' | head -n 1)
[ -n "$appdata" ] || fail "no AppData/Roaming folder in the Wine prefix"
mkdir -p "$appdata/Quiz Informatica"
results="$appdata/Quiz Informatica/risultati.csv"
# A test of 25 skipped questions, which scores 0 whatever the right answers,
# added to the file the program began (or to a new one, with its header).
if [ ! -s "$results" ]; then
    {
        printf '\xef\xbb\xbfData e ora;Cognome;Nome;Provenienza;Esito;Punteggio;Percentuale (%%);Risposte esatte;'
        printf 'Risposte errate;Risposte saltate;Fine del test;Minuti usati'
        for i in $(seq 25); do printf ';Domanda %d;Risposta %d' "$i" "$i"; done
        printf ';Domande usate\r\n'
    } >"$results"
fi
{
    printf '2026-03-14T09:00:00+01:00;ROSSI;MARIA;Liceo;non superato;0;"0,00";0;0;25;25 domande;5'
    for i in $(seq 25); do printf ';%d;saltata' "$i"; done
    printf ';interne\r\n'
} >>"$results"
results_before=$(sha256sum <"$results")
rm -f "$appdata/Quiz Informatica/risultati-rapporto.pdf"
run start /wait "$report_shortcut_windows" || fail "the report's shortcut did not run"
report_pdf="$appdata/Quiz Informatica/risultati-rapporto.pdf"
for _ in $(seq 60); do
    [ -s "$report_pdf" ] && break
    sleep 0.5
done
[ -s "$report_pdf" ] || fail "the report's shortcut wrote no $report_pdf"
report_text=$(pdftotext -layout "$report_pdf" -)
grep -q 'ROSSI  *MARIA  *Liceo  *0  *0,00  *non superato' <<<"$report_text" \
    || fail "the report written on Windows does not read back"
[ "$(sha256sum <"$results")" = "$results_before" ] || fail "the report changed the results file"

# What the staff put in the guide's folder outlives the program.
if [ ! -f "$staff_guide" ]; then
    printf 'stands in for the school slide show\r\n' >"$staff_guide"
fi
staff_before=$(sha256sum "$staff_guide")
listing_with_guide=$(drive_listing)

echo "Uninstalling silently"
uninstall
[ ! -e "$shortcut" ] || fail "left behind: the Start-menu entry"
[ ! -e "$report_shortcut" ] || fail "left behind: the report's Start-menu entry"
[ ! -e "$kiosk_shortcut" ] || fail "left behind: the kiosk's Start-menu entry"
[ ! -e "$guide_shortcut" ] || fail "left behind: the staff's guide's Start-menu entry"
if run reg query "$key" >/dev/null 2>&1; then
    fail "left behind: $key"
fi
[ "$(sha256sum "$staff_guide")" = "$staff_before" ] || fail "the staff's guide was touched"
after=$(drive_listing)
expected=$listing_with_guide
# Nothing else differs from before the install, but the guide and its
# folder, and the results the program wrote in the user's data folder.
ours_to_keep='^./GuidaAlQuellora|^./users/[^/]*/AppData/Roaming/Quiz Informatica'
leftover=$(LC_ALL=C comm -13 <(printf '%s\n' "$before" | grep -Ev "$ours_to_keep" || true) \
    <(printf '%s\n' "$after" | grep -Ev "$ours_to_keep" || true))
[ -z "$leftover" ] || fail "left behind: $leftover"
missing=$(LC_ALL=C comm -23 <(printf '%s\n' "$expected" | grep -v '^./Program Files/Quiz Informatica' \
    | grep -v 'Start Menu/Programs/Quiz Informatica.lnk' \
    | grep -v 'Start Menu/Programs/Quiz Informatica - Rapporto dei risultati.lnk' \
    | grep -v 'Start Menu/Programs/Quiz Informatica (chiosco).lnk' \
    | grep -v 'Start Menu/Programs/Quiz Informatica - Guida per il personale.lnk' || true) <(printf '%s\n' "$after"))
[ -z "$missing" ] || fail "removed what was not ours: $missing"

# The guide's folder stays when the staff never put the guide in it.
echo "Installing and uninstalling again, with the guide's folder left empty"
rm -rf "$guide_folder"
run "$setup" /S || fail "the installer failed"
[ -d "$guide_folder" ] && [ -z "$(ls -A "$guide_folder")" ] || fail "no empty guide folder after the install"
uninstall
[ -d "$guide_folder" ] || fail "the uninstaller removed the empty guide folder"
[ -z "$(ls -A "$guide_folder")" ] || fail "the guide's folder is no longer empty: $(ls -A "$guide_folder")"
if run reg query "$key" >/dev/null 2>&1; then
    fail "left behind: $key"
fi

echo "Starting the program from the portable archive"
portable="$drive/Quiz Informatica portabile"
rm -rf "$portable"
mkdir -p "$portable"
(cd "$portable" && unzip -q "$archive")
QUIZ_PROGRAM='C:\Quiz Informatica portabile\Quiz Informatica\quiz-informatica.exe' test_program \
    || fail "the program from the archive did not start and end as it should"
rm -rf "$portable"

echo "Installer and archive: all checks passed"
