#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A school lab on one machine: a Samba server and an SSH server on the
# loopback, sharing one folder, mounted by several "PCs" the ways a lab
# mounts a share (gvfs as the file manager does, smbnetfs, sshfs, the
# kernel's CIFS where the kernel has it), each PC with its own data folder,
# host name, machine id and boot id; the local disk as the control. Several
# copies of the results code (tests/support/resultsprobe) write at once
# through each, with faults in between, and each row of the table passes
# when every row of every writer is exactly once in the share's file, or
# waiting on its PC and named to the staff: never lost, never twice, never
# torn, one header.
#
#   share-rig.sh --probe RESULTSPROBE [--keep] [ROW...]   the rows named, or all
#   share-rig.sh --list                                    the rows
#
# Needs root (namespaces, mounts, the servers), /dev/fuse and the packages
# of scripts/install-deps.sh's share group; without them it says why and
# ends with 77, which CTest takes for a skip. Everything runs in network,
# mount and process namespaces of its own: the servers listen on a
# loopback no one else sees, the mounts are seen by no one else, and every
# process started here ends with the rig.
set -uo pipefail

ALL_ROWS=(local sshfs gvfs smbnetfs cifs stale-lock-sshfs stale-lock-gvfs clock-fast cloned-ids
    sshfs-unmount sshfs-kill-append sshfs-kill-move smbd-stop lab-folder)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}

if [ "${1:-}" != --inside ]; then
    PROBE='' keep=0 rows=()
    while [ $# -gt 0 ]; do
        case $1 in
        --probe) PROBE=$2; shift ;;
        --keep) keep=1 ;;
        --list) printf '%s\n' "${ALL_ROWS[@]}"; exit 0 ;;
        -*) echo "usage: $0 --probe RESULTSPROBE [--keep] [ROW...]" >&2; exit 2 ;;
        *) rows+=("$1") ;;
        esac
        shift
    done
    [ -x "$PROBE" ] || { echo "no results probe at '$PROBE'" >&2; exit 2; }
    [ "$(id -u)" -eq 0 ] || skip "the rig mounts shares and starts servers: it needs root"
    [ -c /dev/fuse ] || skip "no /dev/fuse here: no FUSE mount (sshfs, gvfs, smbnetfs) can be made"
    for tool in smbd smbpasswd /usr/sbin/sshd ssh-keygen sshfs fusermount gio dbus-daemon \
        smbnetfs strace unshare ip touch; do
        command -v "$tool" >/dev/null ||
            skip "$tool is missing: run scripts/install-deps.sh share"
    done
    [ -e /usr/libexec/gvfsd-smb ] || skip "gvfs's SMB backend is missing: run scripts/install-deps.sh share"
    [ -e /usr/libexec/gvfsd-fuse ] || skip "gvfs's FUSE folder is missing: run scripts/install-deps.sh share"
    [ -e /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 ] ||
        skip "libfaketime is missing: run scripts/install-deps.sh share"
    unshare --net --mount --pid --fork true 2>/dev/null ||
        skip "this machine refuses new network, mount and process namespaces (a container without CAP_SYS_ADMIN?)"
    rig=$(mktemp -d /tmp/share-rig.XXXXXX)
    # --kill-child: should the rig be stopped from outside (a timeout), its
    # namespaces end with it, and every server and mount in them.
    unshare --net --mount --pid --fork --kill-child --mount-proc --propagation private -- \
        "$0" --inside "$rig" "$PROBE" "${rows[@]}" &
    child=$!
    trap 'kill -KILL "$child"' TERM INT
    wait "$child"
    status=$?
    # A signal ends the wait at once; the rig itself ends a moment later.
    while kill -0 "$child" 2>/dev/null; do
        wait "$child"
        status=$?
    done
    # Outside the rig's namespaces its mounts do not exist: what is left
    # is the rig's own files only.
    if [ "$keep" -eq 1 ]; then
        echo "kept: $rig"
    else
        rm -rf --one-file-system "$rig"
    fi
    exit $status
fi

# Inside: pid 1 of the rig's namespaces.
RIG=$2 PROBE=$3
shift 3
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=("${ALL_ROWS[@]}")
SHARE=$RIG/server/lab
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$RIG/run
TRACE=()
declare -A MNT
# shellcheck source=servers.sh
. "$here/servers.sh"
# shellcheck source=pcs.sh
. "$here/pcs.sh"
# shellcheck source=rows.sh
. "$here/rows.sh"
# shellcheck source=kills.sh
. "$here/kills.sh"

ip link set lo up
# The rig's mounts propagate to the PCs' namespaces, which are its slaves.
mount --make-rshared /
mkdir -p "$SHARE" "$RIG/local" "$RIG/rows" "$RIG/run"
chmod 700 "$RIG/run"
chmod 777 "$SHARE"

# The PCs: four on the local disk, three on sshfs (one mount each) and a
# third crashes in the stale lock's row, three on gvfs (one D-Bus session each), two on
# smbnetfs, two on the kernel's CIFS where it can be had.
LOCAL_PCS=(l1 l2 l3 l4) SSHFS_PCS=(s1 s2 s3) GVFS_PCS=(g1 g2 g3) SNFS_PCS=(n1 n2) CIFS_PCS=()
for pc in "${LOCAL_PCS[@]}"; do pc_new "$pc" >/dev/null && MNT[$pc]=$RIG/local; done
set -e
smb_configure
smbd_start
sshd_start
for pc in s1 s2 s3; do MNT[$pc]=$(mount_sshfs "$(pc_new "$pc")"); done
for pc in g1 g2 g3; do MNT[$pc]=$(mount_gvfs "$(pc_new "$pc")"); done
for pc in n1 n2; do MNT[$pc]=$(mount_smbnetfs "$(pc_new "$pc")"); done
set +e
CIFS_WHY="the kernel's CIFS: not in this kernel ($(uname -r) lists no cifs in /proc/filesystems, and no module can be loaded)"
if cifs_possible; then
    for pc in c1 c2; do
        if path=$(mount_cifs "$(pc_new "$pc")"); then
            MNT[$pc]=$path CIFS_PCS+=("$pc")
        else
            CIFS_WHY="the kernel's CIFS: mount.cifs refused: $(cat "$RIG/pcs/$pc/cifs.log")"
        fi
    done
fi

failed=0
printf '%-20s %5s  %s\n' ROW TIME RESULT >"$RIG/table"
for row in "${rows[@]}"; do
    fn=row_${row//-/_}
    declare -F "$fn" >/dev/null || { echo "no row $row" >&2; exit 2; }
    mkdir -p "$RIG/rows/$row"
    echo "== $row"
    started=$SECONDS
    "$fn" >"$RIG/rows/$row/report" 2>&1
    status=$?
    sed 's/^/   /' "$RIG/rows/$row/report" | head -n 20
    case $status in
    0) result=pass ;;
    2) result="skipped: $(head -n1 "$RIG/rows/$row/report")" ;;
    *) result="FAIL: $(grep -v '^killed at' "$RIG/rows/$row/report" | head -n1)"; failed=1 ;;
    esac
    printf '%-20s %4ss  %s\n' "$row" $((SECONDS - started)) "$result" | tee -a "$RIG/table"
done
echo
cat "$RIG/table"
exit $failed
