#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The staff's guide as built and as installed: one HTML page that holds
# every chapter of the chapters' folder, in the order of their names, with
# every picture they show inside the page itself; --help names where the
# install puts it, and the file there is that page.
# Usage: check-guide.sh CHAPTERS-DIR GUIDE.html CMAKE BUILD-DIR PROGRAM SCRATCH-DIR
set -u
chapters=$1
guide=$2
cmake=$3
build=$4
program=$5
root=$6
failed=0
fail() {
    echo "$*"
    failed=1
}

[ -s "$guide" ] || { echo "no guide at $guide"; exit 1; }
mkdir -p "$(dirname "$root")"

# The chapters' titles, as the HTML writer escapes them.
html_text() {
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'
}

expected=""
for file in "$chapters"/[0-9]*-*.md; do
    name=$(basename "$file" .md)
    expected="$expected $name"
    title=$(sed -n 's/^# \{1,\}//p' "$file" | head -n 1 | html_text)
    [ -n "$title" ] || fail "$name: no \"# \" title"
    grep -qF "<a name=\"$name\"></a>" "$guide" || fail "$name: no place in the guide"
    grep -qF "$title</span></h1>" "$guide" || fail "$name: its title \"$title\" is not in the guide"
    # Every picture, byte for byte, inside the page.
    for picture in $(grep -o '!\[[^]]*\]([^)]*)' "$file" | sed 's/.*](\(.*\))$/\1/'); do
        [ -f "$chapters/$picture" ] || { fail "$name: no picture $picture"; continue; }
        { printf 'base64,'; base64 -w0 "$chapters/$picture"; printf '"\n'; } >"$root.picture"
        grep -qF -f "$root.picture" "$guide" || fail "$name: picture $picture is not inside the guide"
    done
done
[ -n "$expected" ] || fail "no chapter in $chapters"

# The chapters in the order of their names.
found=$(grep -o '<a name="[^"]*"></a>' "$guide" | sed 's/<a name="\([^"]*\)"><\/a>/\1/' | tr '\n' ' ')
[ " $found" = "$expected " ] || fail "chapters in the guide: $found; in the folder:$expected"

# Nothing outside the page: a school PC opens it alone.
if grep -o '<img src="[^"]*' "$guide" | grep -v '^<img src="data:image/' >/dev/null; then
    fail "a picture the guide does not hold: $(grep -o '<img src="[^"]*' "$guide" | grep -v 'data:' | head -n 1)"
fi

# Where --help says, the install puts the same page.
named=$(QT_QPA_PLATFORM=offscreen "$program" --help | sed -n 's/^Guida per il personale della scuola: //p')
case $named in
/*) ;;
*) fail "--help names no whole path for the guide: \"$named\"" ;;
esac
rm -rf "$root"
if ! DESTDIR="$root" "$cmake" --install "$build" >"$root.log" 2>&1; then
    cat "$root.log"
    exit 1
fi
if [ ! -f "$root$named" ]; then
    fail "the install has no guide at $named"
elif ! cmp -s "$root$named" "$guide"; then
    fail "the guide installed at $named is not the one built"
fi
rm -rf "$root" "$root.log" "$root.picture"
exit $failed
