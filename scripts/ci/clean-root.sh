#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The newcomer's order on a machine that has nothing yet: in a clean Debian
# 12 root (debootstrap, minbase), from a clone under /root (mode 0700), first
# `make run`, whose program must start on the offscreen platform and still be
# running 5 seconds later, then `make test`. With --source-package, a
# packager's order instead: build-essential, dpkg-dev and lintian, the
# Build-Depends (apt-get build-dep), then `dpkg-buildpackage -us -uc` in the
# clone (against the upstream tarball scripts/dist.sh makes of COMMIT) and
# lintian, pedantic tags included, on what it made, which is left in
# ${QUIZ_SOURCE_PACKAGE_OUT:-build-source/clean-root}/ of this checkout;
# DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS=nocheck builds it without the
# tests and what only they need. With --autopkgtest, the tester's order:
# the package that --source-package left there installed in a fresh root,
# and its debian/tests run on it by autopkgtest (null server).
#
#   sudo scripts/ci/clean-root.sh [--source-package|--autopkgtest] [REPOSITORY [COMMIT]]
#
# tests COMMIT (default HEAD) of REPOSITORY (default this checkout).
# Needs root (debootstrap, chroot, mount) and debootstrap. The base root is
# made once and kept, as a tarball, in
# ${QUIZ_CACHE_DIR:-${XDG_CACHE_HOME:-~/.cache}/quiz-informatica}/; each run
# unpacks a fresh copy into a folder of its own under ${TMPDIR:-/var/tmp}
# and removes it at the end.
# Whatever happens, every mount is undone and every process left in the
# root is ended on the way out; the script says loudly what failed.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
task=newcomer
case ${1:-} in
--source-package | --autopkgtest)
    task=${1#--}
    shift
    ;;
esac
out=${QUIZ_SOURCE_PACKAGE_OUT:-$here/build-source/clean-root}
source_repo=${1:-$here}
source_commit=$(git -C "$source_repo" rev-parse "${2:-HEAD}^{commit}")
suite=bookworm
program_grace=5

say() { printf 'clean-root: %s\n' "$*" >&2; }
fail() {
    say "FAILED: $*"
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mount do)"
for tool in debootstrap chroot mount umount git tar; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (apt-get install debootstrap git)"
done

# The mirror the host's own apt uses for Debian 12: the first binary entry
# of the sources naming the suite, in either format; deb.debian.org if none.
host_mirror() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk -v suite="$suite" '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "" && !found) {
                split(uris, u, " "); print u[1]; found = 1
            }
            types = ""; suites = ""; uris = ""
        }
        FNR == 1 { flush() }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        /^deb[[:space:]]/ {
            line = $0; sub(/\[[^]]*\]/, "", line); split(line, w, /[[:space:]]+/)
            if (w[3] == suite && !found) { print w[2]; found = 1 }
            next
        }
        /^Types:/ { types = $0; sub(/^Types:[[:space:]]*/, "", types) }
        /^Suites:/ { suites = $0; sub(/^Suites:[[:space:]]*/, "", suites) }
        /^URIs:/ { uris = $0; sub(/^URIs:[[:space:]]*/, "", uris) }
        END { flush() }' "${files[@]}" | head -n 1
}
mirror=$(host_mirror)
mirror=${mirror:-http://deb.debian.org/debian}

cache_dir=${QUIZ_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quiz-informatica}
base_key=$(printf '%s\n' "$suite" minbase "$mirror" | sha256sum | cut -c1-12)
base_tarball="$cache_dir/debian-$suite-minbase-$base_key.tar.gz"

work=""
root=""
mounted=()

# Processes whose root is the chroot's, by their ids.
root_processes() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && echo "$pid"
    done
    return 0
}

# Mount points at or below a folder (none of ours has a blank in its path).
mounts_under() {
    awk -v w="$1" 'index($5, w "/") == 1 || $5 == w { print $5 }' /proc/self/mountinfo
}

cleanup() {
    local status=$? pids=() left
    trap - EXIT INT TERM HUP
    set +e
    if [ -n "$root" ]; then
        mapfile -t pids < <(root_processes)
        if [ ${#pids[@]} -gt 0 ]; then
            say "ending what still runs in the root: $(ps -o pid=,args= -p "$(IFS=,; echo "${pids[*]}")" | tr '\n' ';')"
            kill -TERM "${pids[@]}" 2>/dev/null
            sleep 2
            mapfile -t pids < <(root_processes)
            [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null && sleep 1
        fi
    fi
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}" || {
            say "could not unmount ${mounted[i]}"
            status=1
        }
    done
    if [ -n "$work" ]; then
        # What others mounted inside (debootstrap mounts /proc and /sys in
        # the root it makes), the deepest first.
        for left in $(mounts_under "$work" | sort -r); do
            umount "$left" || umount -l "$left" || say "could not unmount $left"
        done
        # Never remove a tree that still has something mounted inside: a bound
        # /dev would take the host's device files with it.
        left=$(mounts_under "$work")
        if [ -n "$left" ]; then
            say "still mounted, $work left in place: $left"
            status=1
        else
            rm -rf --one-file-system "$work"
        fi
    fi
    if [ "$status" -ne 0 ]; then
        say "FAILED (status $status)"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The base root, made once: debootstrap into a folder beside the cache, then
# kept as a tarball that each run unpacks.
if [ ! -f "$base_tarball" ]; then
    mkdir -p "$cache_dir"
    work=$(mktemp -d "${TMPDIR:-/var/tmp}/quiz-clean-root.XXXXXX")
    root="$work/root"
    say "making the base root: debootstrap --variant=minbase $suite $mirror"
    started=$SECONDS
    # In the background, so that a signal reaches the traps at once.
    debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 &
    wait $! || {
        tail -n 30 "$work/debootstrap.log" >&2
        fail "debootstrap (log above)"
    }
    rm -rf "$root"/var/cache/apt/archives/*.deb
    tar --numeric-owner -C "$root" -czpf "$base_tarball.part" .
    mv "$base_tarball.part" "$base_tarball"
    say "base root made in $((SECONDS - started)) s, kept in $base_tarball"
    rm -rf --one-file-system "$work"
    work=""
    root=""
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/quiz-clean-root.XXXXXX")
root="$work/root"
mkdir "$root"
tar --numeric-owner -C "$root" -xzpf "$base_tarball"

# apt inside: the host's sources with the keyrings they name, and the
# host's resolver.
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Files of source entries alone only slow the update down here.
    if grep -qE '^[[:space:]]*deb[[:space:]]|^[[:space:]]*Types:(.*[[:space:]])?deb([[:space:]]|$)' "$f"; then
        cp "$f" "$root/etc/apt/sources.list.d/"
    fi
done
find "$root/etc/apt" -maxdepth 2 -type f \( -name sources.list -o -name '*.list' -o -name '*.sources' \) \
    -exec cat {} + | { grep -oE '(Signed-By:|signed-by=)[[:space:]]*/[^] ]+' || true; } |
    sed -E 's/^(Signed-By:|signed-by=)[[:space:]]*//' | sort -u | while read -r key; do
    if [ -f "$key" ] && [ ! -f "$root$key" ]; then
        mkdir -p "$root$(dirname "$key")"
        cp "$key" "$root$key"
    fi
done
rm -f "$root/etc/resolv.conf"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The package to test, as --source-package left it.
if [ "$task" = autopkgtest ]; then
    debs=("$out"/quiz-informatica_*_amd64.deb)
    [ -f "${debs[0]}" ] || fail "no package in $out: run $0 --source-package first"
    cp "${debs[@]}" "$root/root/"
fi

# The clone, where root keeps it: in its home, which only root may enter.
chmod 0700 "$root/root"
git clone --quiet --no-hardlinks --no-checkout "$source_repo" "$root/root/quiz-informatica"
git -C "$root/root/quiz-informatica" checkout --quiet --detach "$source_commit"
# The packager's upstream tarball, beside the clone where dpkg-source looks
# for it, made here where git is (the base root has none).
if [ "$task" = source-package ]; then
    "$here/scripts/dist.sh" --repo "$source_repo" "$source_commit" "$root/root" >/dev/null
fi
say "testing ${source_commit:0:10} of $source_repo in $root"

bind() { # type source target [options]
    mount -t "$1" "$2" "$root$3" ${4:+-o "$4"}
    mounted+=("$root$3")
}
bind proc proc /proc
bind sysfs sysfs /sys
mount --bind /dev "$root/dev"
mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts"
mounted+=("$root/dev/pts")
bind tmpfs tmpfs /dev/shm mode=1777

# What runs inside: `make run` in the background, since it ends by starting
# the program; the program found by its executable once the build is done,
# checked 5 s later and then stopped; then the test command that the README gives.
cat >"$root/root/newcomer.sh" <<EOF
#!/bin/bash
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends make >/dev/null
cd /root/quiz-informatica
program=/root/quiz-informatica/build/quiz-informatica
QT_QPA_PLATFORM=offscreen make run >/root/make-run.log 2>&1 &
make_pid=\$!
pid=""
while [ -z "\$pid" ]; do
    if ! kill -0 "\$make_pid" 2>/dev/null; then
        status=0
        wait "\$make_pid" || status=\$?
        tail -n 40 /root/make-run.log >&2
        echo "make run ended (status \$status) before the program started" >&2
        exit 1
    fi
    for exe in /proc/[0-9]*/exe; do
        if [ "\$(readlink "\$exe" 2>/dev/null)" = "\$program" ]; then
            pid=\${exe#/proc/}
            pid=\${pid%/exe}
        fi
    done
    sleep 0.2
done
echo "make run: the program started (process \$pid); waiting ${program_grace} s"
sleep ${program_grace}
state=\$(awk '{ print \$3 }' "/proc/\$pid/stat" 2>/dev/null || true)
if [ -z "\$state" ] || [ "\$state" = Z ] || [ "\$(readlink "/proc/\$pid/exe" 2>/dev/null)" != "\$program" ]; then
    wait "\$make_pid" || true
    tail -n 40 /root/make-run.log >&2
    echo "make run: the program did not keep running for ${program_grace} s" >&2
    exit 1
fi
echo "make run: the program still runs after ${program_grace} s"
kill -TERM "\$pid"
wait "\$make_pid" || true
make test
EOF
chmod 0755 "$root/root/newcomer.sh"

# The packager's order: the tools a Debian build has, what debian/control
# asks for, the build of source and binary, and lintian on both.
cat >"$root/root/source-package.sh" <<'EOF'
#!/bin/bash
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends build-essential dpkg-dev lintian >/dev/null
cd /root/quiz-informatica
apt-get build-dep -y -qq --no-install-recommends ${DEB_BUILD_PROFILES:+-P "$DEB_BUILD_PROFILES"} ./ >/dev/null
dpkg-buildpackage -us -uc ${JOBS:+-j$JOBS}
# The ITP bug that a first upload closes has a number only the upload has.
lintian --fail-on error,warning --display-info --pedantic \
    --suppress-tags initial-upload-closes-no-bugs ../*.changes
echo "lintian: no error and no warning"
EOF
chmod 0755 "$root/root/source-package.sh"

# The installed package's own tests (debian/tests), autopkgtest's null
# server making this root the test bed: nothing but the package and the
# tests' Depends installed, as on a tester's machine. Any status but 0 (2:
# a test was skipped) fails.
cat >"$root/root/autopkgtest.sh" <<'EOF'
#!/bin/bash
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null
status=0
autopkgtest --output-dir /root/autopkgtest-out /root/quiz-informatica_*_amd64.deb /root/quiz-informatica -- null || status=$?
if [ "$status" -ne 0 ]; then
    for log in /root/autopkgtest-out/*-stdout /root/autopkgtest-out/*-stderr; do
        [ -s "$log" ] && { echo "--- $log"; tail -n 40 "$log"; }
    done
    exit "$status"
fi
EOF
chmod 0755 "$root/root/autopkgtest.sh"

started=$SECONDS
chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${JOBS:+JOBS=$JOBS} ${DEB_BUILD_PROFILES:+DEB_BUILD_PROFILES=$DEB_BUILD_PROFILES} \
    ${DEB_BUILD_OPTIONS:+DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS} /bin/bash "/root/$task.sh" &
if [ "$task" = autopkgtest ]; then
    wait $! || fail "the package's autopkgtest in the clean root"
    say "passed: the autopkgtest of $(basename "${debs[0]}") in a clean $suite root in $((SECONDS - started)) s"
    exit 0
fi
if [ "$task" = source-package ]; then
    wait $! || fail "the package built from its source in the clean root (dpkg-buildpackage, lintian)"
    mkdir -p "$out"
    cp "$root"/root/quiz-informatica_* "$root"/root/quiz-informatica-dbgsym_* "$out/"
    say "passed: dpkg-buildpackage and lintian in a clean $suite root in $((SECONDS - started)) s; made in $out"
    exit 0
fi
wait $! || fail "the newcomer's order in the clean root (make run, then make test)"
say "passed: make run, then make test, in a clean $suite root in $((SECONDS - started)) s"
