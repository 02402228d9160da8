#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The upstream tarball of a release, the same bytes whoever makes it and
# whenever: git archive of the tag (its files as committed, each with the
# commit's time), without debian/ (the packaging travels in the Debian
# source package's own tarball), compressed by gzip -n, which keeps no name
# and no time of its own.
#
#   scripts/dist.sh [--repo DIR] TAG OUTDIR [--unpack FOLDER]
#
# writes OUTDIR/quiz-informatica_VERSION.orig.tar.gz, VERSION being the
# project's version at TAG (any commit, HEAD for a trial), and prints its
# path. --unpack also unpacks it into OUTDIR/FOLDER with TAG's debian/
# beside it: the tree dpkg-buildpackage builds. DIR is this checkout unless
# given.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --repo ]; then
    repo=$2
    shift 2
fi
[ $# -eq 2 ] || [ $# -eq 4 ] && [ "${3:---unpack}" = --unpack ] || {
    echo "usage: $0 [--repo DIR] TAG OUTDIR [--unpack FOLDER]" >&2
    exit 2
}
tag=$1
out=$2
unpack=${4:-}

commit=$(git -C "$repo" rev-parse --verify --quiet "$tag^{commit}") || {
    echo "dist: no tag or commit $tag in $repo (tag the release first, or TAG=HEAD for a trial)" >&2
    exit 1
}
version=$(git -C "$repo" show "$commit:CMakeLists.txt" | sed -n 's/^ *VERSION \([0-9][0-9.]*\).*/\1/p' | head -n 1)
[ -n "$version" ] || {
    echo "dist: no project version in $tag's CMakeLists.txt" >&2
    exit 1
}
mkdir -p "$out"
tarball=$out/quiz-informatica_$version.orig.tar.gz
# The commit, not the tag object: the tarball is the same for a tag and for
# the commit it names.
git -C "$repo" -c tar.umask=0002 -c core.autocrlf=false -c core.eol=lf archive --format=tar --prefix="quiz-informatica-$version/" "$commit" -- . ':(exclude)debian' |
    gzip -9 -n >"$tarball.part"
mv "$tarball.part" "$tarball"
if [ -n "$unpack" ]; then
    rm -rf "${out:?}/$unpack"
    mkdir -p "$out/$unpack"
    tar -xzf "$tarball" -C "$out/$unpack" --strip-components=1
    git -C "$repo" archive --format=tar "$commit" debian | tar -x -C "$out/$unpack"
fi
echo "$tarball"
