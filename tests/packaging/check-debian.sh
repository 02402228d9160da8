#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# debian/ says again what the project says elsewhere; each part checks that
# the two agree, so that neither can change alone.
#   check-debian.sh SOURCE_DIR changelog VERSION
#       debian/changelog's newest entry is VERSION (the project's version)
#       and a Debian revision, for unstable, as dpkg-parsechangelog reads it
#       where installed, and the source format is 3.0 (quilt)
#   check-debian.sh SOURCE_DIR copyright BINARY_COPYRIGHT
#       debian/copyright's header fields are those of the copyright file
#       the build made for the program, and each of its other paragraphs
#       but those naming the source's own paths is one of that file's
#   check-debian.sh SOURCE_DIR control CPACK_FIELDS
#       debian/control names what CPack's package names (the fields in the
#       file CPACK_FIELDS), and its Build-Depends are the install script's
#       groups: all of run, of test all but the packages whose tests a
#       package build leaves out
set -eu
src=$1
part=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# One field of a deb822 paragraph file (the first paragraph that has it),
# its continuation lines joined with blanks.
field() { # file name
    awk -v name="$2" '
        /^$/ { if (found) exit; next }
        index($0, name ":") == 1 { found = 1; value = substr($0, length(name) + 2); next }
        found && /^[ \t]/ { value = value " " $0; next }
        found { exit }
        END { print value }' "$1" | tr -s ' \t' '  ' | sed 's/^ //; s/ $//'
}

# A relation field as a sorted list of package names, one a line; build
# profiles, version relations and substitution variables left out.
names() {
    tr ',' '\n' | sed 's/<[^>]*>//g; s/([^)]*)//g; s/\${[^}]*}//g; s/[[:space:]]//g' | sed '/^$/d' | sort -u
}

# The members of one group of scripts/install-deps.sh, one a line.
group() {
    awk -v g="group_$1=(" '
        $0 == g { inside = 1; next }
        inside && /^\)/ { exit }
        inside { sub(/#.*/, ""); for (i = 1; i <= NF; i++) print $i }' "$src/scripts/install-deps.sh" | sort -u
}

case $part in
changelog)
    version=$3
    # A package of a program with its own releases: its versions are
    # upstream's and a Debian revision, and its source carries the upstream
    # tarball beside debian/.
    first=$(sed -n '1s/^quiz-informatica (\([^)]*\)).*/\1/p' "$src/debian/changelog")
    case $first in
    "$version"-[0-9]*) ;;
    *) fail "debian/changelog begins with ${first:-no version}, not the project's $version and a Debian revision" ;;
    esac
    format=$(cat "$src/debian/source/format")
    [ "$format" = "3.0 (quilt)" ] || fail "debian/source/format is $format, not 3.0 (quilt)"
    if command -v dpkg-parsechangelog >/dev/null 2>&1; then
        parsed=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
        [ "$parsed" = "$first" ] || fail "dpkg-parsechangelog reads $parsed, the first line $first"
        distribution=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Distribution)
        case $distribution in
        unstable | experimental | UNRELEASED) ;;
        *) fail "debian/changelog targets $distribution: a new upload goes to unstable" ;;
        esac
    fi
    ;;
copyright)
    binary=$3
    for name in Format Upstream-Name Upstream-Contact Source; do
        ours=$(field "$src/debian/copyright" "$name")
        theirs=$(field "$binary" "$name")
        [ -n "$ours" ] && [ "$ours" = "$theirs" ] ||
            fail "debian/copyright has $name: $ours, the program's copyright file $theirs"
    done
    # Every paragraph but the header and those whose Files name paths of
    # the source tree (the program's file names the installed files).
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    awk -v dir="$work" 'BEGIN { RS = ""; n = 0 }
        NR > 1 && !($1 == "Files:" && $2 ~ /\//) { print > (dir "/" ++n ".para") }' "$src/debian/copyright"
    count=0
    for para in "$work"/*.para; do
        [ -f "$para" ] || continue
        count=$((count + 1))
        awk -v want="$(cat "$para")" 'BEGIN { RS = "" } $0 == want { found = 1 } END { exit !found }' "$binary" ||
            fail "this paragraph of debian/copyright is not in the program's copyright file: $(head -n 1 "$para")"
    done
    [ "$count" -ge 2 ] || fail "debian/copyright has only $count paragraphs to compare"
    ;;
control)
    fields=$3
    control=$src/debian/control
    # The binary package's paragraph: the second.
    binary=$(mktemp)
    trap 'rm -f "$binary"' EXIT
    awk 'BEGIN { RS = ""; ORS = "\n" } NR == 2' "$control" >"$binary"
    for name in Maintainer Homepage Section Priority; do
        ours=$(field "$control" "$name")
        theirs=$(field "$fields" "$name")
        [ -n "$ours" ] && [ "$ours" = "$theirs" ] || fail "debian/control has $name: $ours, CPack $theirs"
    done
    for name in Depends Recommends; do
        ours=$(field "$binary" "$name" | names | tr '\n' ' ')
        theirs=$(field "$fields" "$name" | names | tr '\n' ' ')
        [ "$ours" = "$theirs" ] || fail "debian/control's $name: $ours; CPack's: $theirs"
    done
    ours=$(field "$binary" Description)
    theirs=$(field "$fields" Description)
    [ "$ours" = "$theirs" ] || fail "debian/control's Description differs from CPack's: $ours / $theirs"

    build_depends=$(field "$control" Build-Depends | names)
    # Of run, make and g++ come with build-essential, which every Debian
    # build has. Of test, the question files' fuzzer (clang) is a
    # development check that a package build leaves out (the CTest label
    # not-in-package-build); the spreadsheet test skips itself without
    # LibreOffice, whose hundreds of megabytes a package build does without.
    left_out="make g++ clang libclang-rt-14-dev libreoffice-calc-nogui"
    groups=$(
        group run
        group test
    )
    for package in $groups; do
        case " $left_out " in *" $package "*) continue ;; esac
        echo "$build_depends" | grep -qx "$package" ||
            fail "$package of scripts/install-deps.sh is not in debian/control's Build-Depends"
    done
    for package in $build_depends; do
        [ "$package" = debhelper-compat ] && continue
        echo "$groups" | grep -qx "$package" ||
            fail "Build-Depends has $package, which no group of scripts/install-deps.sh installs"
    done
    ;;
*)
    echo "usage: $0 SOURCE_DIR changelog|copyright|control ..." >&2
    exit 2
    ;;
esac
exit $((failures > 0))
