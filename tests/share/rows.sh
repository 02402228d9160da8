# SPDX-License-Identifier: GPL-3.0-or-later
# The rows of the share rig's table. Sourced by share-rig.sh. Each row_*
# function sets up its case in $RIG/rows/<row>, writes what went wrong to
# stdout and returns 0 when every row of every writer is once in the
# share's file, or waiting on its PC and named to the staff (see verdict in
# pcs.sh); 1 when not; 2 when the case cannot be made on this machine.
#
# Every row uses a results file of its own in the share, "<row>.csv", the
# same file for all the PCs of the row, as a lab that points every PC at
# one file does.

COUNT=${SHARE_RIG_COUNT:-40} # rows per writer
PATIENCE=8000                # ms a writer retries what still waits

# start_writers ROW PAUSE PATIENCE PC...: one writer per PC at once, each
# COUNT rows tagged with the PC's name in capitals; COUNTS gets what each
# should leave, WRITERS their ids.
start_writers() {
    local row=$1 pause=$2 patience=$3 pc
    shift 3
    COUNTS=() WRITERS=()
    for pc; do
        pc_run "$RIG/pcs/$pc" "$RIG/rows/$row/data/${pc^^}" "$RIG/rows/$row/${pc^^}.out" \
            append "$COUNT" "${pc^^}" "$pause" "$patience" --risultati "${MNT[$pc]}/$row.csv" &
        WRITERS+=($!)
        COUNTS+=("${pc^^}=$COUNT")
    done
}

# Where the row's file is in truth: on the server's disk (or the local one).
server_file() { echo "${2:-$SHARE}/$1.csv"; }

# Bound wait for the first row to reach the server, so that what a row
# does to the share comes while the writers are at work.
wait_for_rows() {
    local tries=0
    until [ -s "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || return 0
        sleep 0.05
    done
}

# PCs writing at once, nothing else happening: what each way of reaching
# the share does with the rows by itself. The local disk is the control.
concurrent() {
    local row=$1 dir=$2
    shift 2
    mkdir -p "$RIG/rows/$row"
    start_writers "$row" 0 "$PATIENCE" "$@"
    wait "${WRITERS[@]}" || true
    local ok=0
    verdict "$RIG/rows/$row" "$(server_file "$row" "$dir")" "${COUNTS[@]}" || ok=1
    nothing_under "$@" || ok=1
    return $ok
}
row_local() { concurrent local "$RIG/local" "${LOCAL_PCS[@]}"; }
row_sshfs() { concurrent sshfs "$SHARE" "${SSHFS_PCS[@]}"; }
row_gvfs() { concurrent gvfs "$SHARE" "${GVFS_PCS[@]}"; }
row_smbnetfs() { concurrent smbnetfs "$SHARE" "${SNFS_PCS[@]}"; }
row_cifs() {
    [ ${#CIFS_PCS[@]} -gt 0 ] || { echo "$CIFS_WHY"; return 2; }
    concurrent cifs "$SHARE" "${CIFS_PCS[@]}"
}

# One PC's clock two minutes fast: a lock judged by that clock looks two
# minutes old to it the moment another PC makes it.
row_clock_fast() {
    mkdir -p "$RIG/rows/clock-fast"
    start_writers clock-fast 0 "$PATIENCE" s1 s2
    FAKETIME=+120 start_writers_more clock-fast s3
    wait "${WRITERS[@]}" || true
    verdict "$RIG/rows/clock-fast" "$(server_file clock-fast)" "${COUNTS[@]}"
}
start_writers_more() {
    local counts=("${COUNTS[@]}") writers=("${WRITERS[@]}") row=$1
    shift
    start_writers "$row" 0 "$PATIENCE" "$@"
    COUNTS+=("${counts[@]}") WRITERS+=("${writers[@]}")
}

# PCs cloned from one disk image, one machine id for all (host names and
# boot ids their own): the toolkit's lock takes a lock of the same machine
# id for its own, and its holder, not running here, for dead.
row_cloned_ids() {
    mkdir -p "$RIG/rows/cloned-ids"
    cp "$RIG/pcs/s1/machine-id" "$RIG/cloned-machine-id"
    MACHINE_ID=$RIG/cloned-machine-id start_writers cloned-ids 0 "$PATIENCE" s1 s2 s3
    wait "${WRITERS[@]}" || true
    verdict "$RIG/rows/cloned-ids" "$(server_file cloned-ids)" "${COUNTS[@]}"
}

# A PC that crashed while it held the lock, an hour ago: its lock file
# stays on the share. No copy of the program runs any more, so the lock
# must be taken over: no row may wait because of it.
stale_lock() {
    local row=$1 crashed=$2 rowdir=$RIG/rows/$1 ok=0
    shift 2
    mkdir -p "$rowdir"
    # Killed at its first write into the file, whichever call writes.
    TRACE=(strace -f -qq -o /dev/null -e trace=write,pwrite64,writev,pwritev,pwritev2
        -e inject=write,pwrite64,writev,pwritev,pwritev2:signal=KILL:when=1 -P "${MNT[$crashed]}/$row.csv")
    { pc_run "$RIG/pcs/$crashed" "$rowdir/crashed" "$rowdir/crashed.said" \
        append 1 CRASHED 0 0 --risultati "${MNT[$crashed]}/$row.csv"; } 2>/dev/null
    TRACE=()
    local left
    left=$(find "$SHARE" -maxdepth 1 -name "$row.csv?*")
    [ -n "$left" ] || { echo "the crash left no lock on the share: nothing to take over"; return 1; }
    touch -d "@$(($(date +%s) - 3600))" $left
    # Few rows: behind a lock that is never taken each waits out the lock.
    COUNT=10 start_writers "$row" 0 "$PATIENCE" "$@"
    wait "${WRITERS[@]}" || true
    verdict "$rowdir" "$(server_file "$row")" "${COUNTS[@]}" CRASHED~1 || ok=1
    # Rows may wait for another reason the staff are told (a file system
    # that cannot be written safely), but not for the lock.
    if grep -h '^unwritten' "$rowdir"/*.out | grep -F "$row.csv.lock"; then
        echo "rows wait behind a lock that no running copy holds"
        ok=1
    fi
    return $ok
}
row_stale_lock_sshfs() { stale_lock stale-lock-sshfs s3 s1 s2; }
row_stale_lock_gvfs() { stale_lock stale-lock-gvfs g3 g1 g2; }

# The share pulled from one PC for 10 s while its writer is at work, then
# mounted again: its rows wait meanwhile, and no results file is made in
# the bare mount point on the PC's own disk.
row_sshfs_unmount() {
    local rowdir=$RIG/rows/sshfs-unmount ok=0
    mkdir -p "$rowdir"
    start_writers sshfs-unmount 300 25000 s1 s2
    wait_for_rows "$(server_file sshfs-unmount)"
    fusermount -u -z "${MNT[s1]}"
    sleep 10
    mount_sshfs "$RIG/pcs/s1" >/dev/null
    wait "${WRITERS[@]}" || true
    verdict "$rowdir" "$(server_file sshfs-unmount)" "${COUNTS[@]}" || ok=1
    nothing_under s1 || ok=1
    return $ok
}

# smbd stopped for 10 s while PCs write through gvfs and smbnetfs, then
# started again: what could not be written waits, and goes out after.
row_smbd_stop() {
    local rowdir=$RIG/rows/smbd-stop
    mkdir -p "$rowdir"
    start_writers smbd-stop 300 25000 g1 g2 n1
    wait_for_rows "$(server_file smbd-stop)"
    smbd_stop
    sleep 10
    smbd_start
    wait "${WRITERS[@]}" || true
    verdict "$rowdir" "$(server_file smbd-stop)" "${COUNTS[@]}"
}

# The way a lab should share one folder: --cartella-risultati, each PC its
# own file in it (risultati-<PC's name>.csv), so that no two PCs ever
# write one file. PCs on sshfs and on gvfs at once, as a lab's PCs mount
# the same share in different ways. Each PC's file holds its rows once,
# or they wait on the PC, named; no other file appears in the folder.
row_lab_folder() {
    local rowdir=$RIG/rows/lab-folder ok=0 pc pids=() name
    mkdir -p "$SHARE/lab-folder"
    for pc in s1 s2 s3 g1 g2; do
        name=${pc^^}
        pc_run "$RIG/pcs/$pc" "$rowdir/$name/data/$name" "$rowdir/$name/$name.out" \
            append "$COUNT" "$name" 0 "$PATIENCE" --cartella-risultati "${MNT[$pc]}/lab-folder" &
        pids+=($!)
    done
    wait "${pids[@]}" || true
    for pc in s1 s2 s3 g1 g2; do
        verdict "$rowdir/${pc^^}" "$SHARE/lab-folder/risultati-$(cat "$RIG/pcs/$pc/hostname").csv" \
            "${pc^^}=$COUNT" | sed "s/^/${pc^^}: /" || ok=1
    done
    local others
    others=$(find "$SHARE/lab-folder" -type f ! -name 'risultati-aula-*.csv' ! -name '*.lock*')
    [ -z "$others" ] || { echo "other files in the folder: $others"; ok=1; }
    return $ok
}
