#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the installer and the portable archive of a Windows build:
#   scripts/windows/package.sh [build folder]      (default build-windows)
# Both hold the same files: what `cmake --install` puts in the program's
# folder (the program, its Qt libraries and plugins, the compiler's runtime).
set -eEuo pipefail
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source "$(dirname "$0")/env.sh"
build=$(realpath "${1:-$repo_dir/build-windows}")

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$build/stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
# Symbols are of no use on a school PC, and the compiler's runtime comes
# with its debugging information: a tenth of the size without them.
find "$stage" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# The licences are read on Windows: CRLF line ends, which every Notepad and
# the installer's licence page show as lines.
find "$stage" -maxdepth 1 -name '*.txt' -exec sed -i 's/\r*$/\r/' {} +

# The uninstaller removes exactly these, files first, then the folders from
# the deepest up.
files=$build/uninstall-files.nsh
{
    (cd "$stage" && find . -type f | sort) | while read -r f; do
        f=${f#./}
        printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
        d=${d#./}
        printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
    done
} >"$files"

# Apps and Features names the publisher as the Debian package names its
# vendor: the maintainer's name, without the address.
maintainer=$(sed -n 's/^QUIZ_PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")
publisher=${maintainer%% <*}
url=$(sed -n 's/^QUIZ_PROJECT_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$publisher" ] && [ -n "$url" ] || { echo "package.sh: no maintainer or project URL in $build/CMakeCache.txt" >&2; exit 1; }

setup=$build/quiz-informatica-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DSTAGE=$stage" "-DFILES=$files" \
    "-DPUBLISHER=$publisher" "-DURL=$url" "-DLICENSE=$stage/LICENSE.txt" \
    "-DICON=$repo_dir/packaging/icons/quiz-informatica.ico" "-DOUTFILE=$setup" \
    "$repo_dir/packaging/windows/quiz-informatica.nsi"

# The portable archive unpacks to one folder, "Quiz Informatica".
archive=$build/quiz-informatica-$version-windows-x64.zip
rm -f "$archive"
portable=$build/portable
rm -rf "$portable"
mkdir -p "$portable"
cp -a "$stage" "$portable/Quiz Informatica"
(cd "$portable" && zip -qr -X "$archive" "Quiz Informatica")
rm -rf "$portable"

ls -l "$setup" "$archive"
# What a PC holds once installed, as Apps and Features measures it (the
# uninstaller adds its own size to this).
echo "Installed files: $(find "$stage" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / 1024 }') KiB"
