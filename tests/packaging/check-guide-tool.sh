#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The guide's tool on small folders of chapters: chapters in the order of
# their names whatever order they were written in, a link found by its
# chapter's number when the name after it differs, a link to a chapter not
# there kept as its text, and a folder it must refuse (a missing picture, a
# chapter without its title, a second title in a chapter).
# Usage: check-guide-tool.sh TOOL PICTURE.png SCRATCH-DIR
tool=$1
picture=$2
work=$3
failed=0
fail() {
    echo "$*"
    failed=1
}
rm -rf "$work"
mkdir -p "$work/good" "$work/bad"
cp "$picture" "$work/good/schermata.png"

# Written in another order than their names'.
cat >"$work/good/40-ultimo.md" <<'CHAPTER'
# Ultimo capitolo

Torna al [primo](10-primo.md), al [medio con un altro nome](35-vecchio-nome.md)
e a uno [che non c'è](99-assente.md).
CHAPTER
cat >"$work/good/10-primo.md" <<'CHAPTER'
# Primo capitolo

![La schermata](schermata.png)
CHAPTER
cat >"$work/good/35-medio.md" <<'CHAPTER'
# Capitolo di mezzo

```sh
# un commento in un esempio non è un titolo
quiz-informatica --help
```
CHAPTER
echo "not a chapter" >"$work/good/LEGGIMI.md"

if ! QT_QPA_PLATFORM=offscreen "$tool" "$work/good" "$work/good.html" 2>"$work/good.log"; then
    cat "$work/good.log"
    fail "a good folder was refused"
else
    order=$(grep -o '<a name="[^"]*"></a>' "$work/good.html" | tr '\n' ' ')
    [ "$order" = '<a name="10-primo"></a> <a name="35-medio"></a> <a name="40-ultimo"></a> ' ] \
        || fail "chapters out of the order of their names: $order"
    # The contents list links every chapter too: these are the chapter's own.
    grep -q '<a href="#10-primo"><span[^>]*>primo</span></a>' "$work/good.html" \
        || fail "no link to the first chapter by its name"
    grep -q '<a href="#35-medio"><span[^>]*>medio con un altro nome</span></a>' "$work/good.html" \
        || fail "no link to the middle chapter by its number"
    grep -q '<a href="#[^"]*"><span[^>]*>che non c' "$work/good.html" \
        && fail "a link to a missing chapter leads somewhere"
    grep -q '<li[^>]*><a href="#40-ultimo"><span[^>]*>Ultimo capitolo</span></a></li>' "$work/good.html" \
        || fail "the contents list does not lead to the last chapter"
    grep -q 'href="[^"#]*\.md' "$work/good.html" && fail "a link still leads to a chapter's file"
    grep -qF "e a uno che non c" "$work/good.html" || fail "the link to a missing chapter lost its text"
    grep -qF '99-assente.md' "$work/good.log" || fail "the link to a missing chapter was not named"
    grep -q 'Torna al' "$work/good.html" || fail "the last chapter's text is missing"
    grep -q 'LEGGIMI\|not a chapter' "$work/good.html" && fail "a file not named NN-name.md was taken"
    { printf 'base64,'; base64 -w0 "$picture"; printf '"\n'; } >"$work/picture"
    grep -qF -f "$work/picture" "$work/good.html" || fail "the picture is not inside the page"
fi

refused() {
    why=$1
    rm -f "$work/bad.html"
    if QT_QPA_PLATFORM=offscreen "$tool" "$work/bad" "$work/bad.html" 2>"$work/bad.log"; then
        fail "taken, though $why"
    fi
    [ -e "$work/bad.html" ] && fail "a page was written, though $why"
    [ -s "$work/bad.log" ] || fail "refused without a word, though $why"
}
printf '# Uno\n\n![Manca](manca.png)\n' >"$work/bad/10-uno.md"
refused "a picture is missing"
printf 'Senza titolo\n' >"$work/bad/10-uno.md"
refused "a chapter has no title"
printf '# Uno\n\n# Due\n' >"$work/bad/10-uno.md"
refused "a chapter has two titles"
rm -f "$work/bad/10-uno.md"
refused "there is no chapter"

[ $failed -eq 0 ] && rm -rf "$work"
exit $failed
