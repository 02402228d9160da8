# SPDX-License-Identifier: GPL-3.0-or-later
# The rows of the share rig where a PC dies, through sshfs: a kill -9 at
# each system call an append or a move makes on the results file, its lock,
# the waiting file or its lock (strace's fault injection, -P keeping it to
# those files). Sourced by share-rig.sh.
#
# A dry run lists the calls in the order they come; then each one in turn
# is the one the probe dies at, and the same PC starts again, as after a
# power cut. Whatever the instant, the rows that were safe on the PC are
# once in the file or still waiting there, never twice; the row being
# written may be lost (the program died before it said it was safe), but
# never torn, and never a second header.

KILL_CALLS=openat,write,pwrite64,writev,ftruncate,fsync,fdatasync,close,rename,renameat,renameat2
KILL_CALLS+=,unlink,unlinkat,link,linkat,fcntl,flock

# The paths the calls are watched on, for the PC's data folder $1.
watched() {
    local file=$1 waiting="$2/Quiz Informatica/risultati in attesa.json"
    printf -- '-P\n%s\n' "$file" "$file.lock" "$waiting" "$waiting.lock"
}

# The calls of the dry run's main thread, as "call N": the N-th call by
# that name, which is how strace counts them for when=N.
kill_points() {
    local main
    main=$(awk 'NR == 1 { print $1 }' "$1")
    awk -v main="$main" '$1 == main {
        call = $2; sub(/\(.*/, "", call)
        if (call ~ /^[a-z0-9_]+$/) print call, ++seen[call]
    }' "$1"
}

# kill_each ROW PREPARE KILLED NEXT: for every point of the dry run,
# PREPARE DATA and KILLED DATA OUT run as the PC with the kill set, then
# NEXT DATA OUT as the same PC's next start. They append their counts to
# COUNTS, and each is named by its data folder.
kill_each() {
    local row=$1 prepare=$2 killed=$3 next=$4 rowdir=$RIG/rows/$1 file=${MNT[s1]}/$1.csv
    local data=$rowdir/data/DRY call n i=0 watch
    mapfile -t watch < <(watched "$file" "$data")
    "$prepare" "$data"
    TRACE=(strace -f -qq -o "$rowdir/dry.trace" -e "trace=$KILL_CALLS" "${watch[@]}")
    "$killed" "$data" "$rowdir/DRY.dry"
    TRACE=()
    local points=() unkilled=0
    mapfile -t points < <(kill_points "$rowdir/dry.trace")
    [ ${#points[@]} -gt 0 ] || { echo "the dry run made no call on the files"; return 1; }
    for point in "${points[@]}"; do
        read -r call n <<<"$point"
        i=$((i + 1))
        data=$rowdir/data/K$i
        mapfile -t watch < <(watched "$file" "$data")
        "$prepare" "$data"
        TRACE=(strace -f -qq -o /dev/null -e "trace=$call" -e "inject=$call:signal=KILL:when=$n" "${watch[@]}")
        # (bash's own word for the kill is not the probe's)
        { "$killed" "$data" "$rowdir/K$i.killed"; } 2>/dev/null
        TRACE=()
        grep -qE '^(all written|unwritten|ok:|failed:)' "$rowdir/K$i.killed" &&
            unkilled=$((unkilled + 1)) && echo "not killed at $call $n (the calls differ from the dry run's)"
        "$next" "$data" "$rowdir/K$i.out"
    done
    echo "killed at ${#points[@]} calls: $(printf '%s ' "${points[@]}" | sed 's/ \([0-9]*\) /#\1 /g')"
    [ "$unkilled" -lt ${#points[@]} ]
}

# Before each kill another PC appends a row, as the lab's other PCs go on
# writing: what this PC's mount has cached of the file (its size) is then
# out of date, as it is on any afternoon.
another_pc_appends() {
    local tag
    tag=P$(basename "$1")
    COUNTS+=("$tag=1")
    pc_run "$RIG/pcs/s2" "$1.s2" "$1.s2.said" append 1 "$tag" 0 "$PATIENCE" --risultati "${MNT[s2]}/$2.csv"
}

# An append into a file that holds rows already.
kill_prepare_append() { another_pc_appends "$1" sshfs-kill-append; }
kill_append() {
    local tag
    tag=$(basename "$1")
    COUNTS+=("$tag~1")
    pc_run "$RIG/pcs/s1" "$1" "$2" append 1 "$tag" 0 0 --risultati "${MNT[s1]}/sshfs-kill-append.csv" || true
}
kill_next_append() {
    local tag
    tag=N$(basename "$1")
    COUNTS+=("$tag=1")
    pc_run "$RIG/pcs/s1" "$1" "$2" start 1 "$tag" 0 "$PATIENCE" --risultati "${MNT[s1]}/sshfs-kill-append.csv" || true
}
row_sshfs_kill_append() {
    local rowdir=$RIG/rows/sshfs-kill-append ok=0
    mkdir -p "$rowdir"
    COUNTS=(FIRST=1)
    pc_run "$RIG/pcs/s2" "$rowdir/data/FIRST" "$rowdir/FIRST.out" \
        append 1 FIRST 0 "$PATIENCE" --risultati "${MNT[s2]}/sshfs-kill-append.csv"
    kill_each sshfs-kill-append kill_prepare_append kill_append kill_next_append || ok=1
    verdict "$rowdir" "$(server_file sshfs-kill-append)" "${COUNTS[@]}" || ok=1
    return $ok
}

# A move of three rows that waited on the PC into the file, at the start.
kill_prepare_move() {
    another_pc_appends "$1" sshfs-kill-move
    COUNTS+=("$(basename "$1")=3")
    mkdir -p "$1"
    pc_run "$RIG/pcs/s1" "$1" "$1/seed.said" seed 3 "$(basename "$1")" --risultati "${MNT[s1]}/sshfs-kill-move.csv"
}
kill_move() {
    pc_run "$RIG/pcs/s1" "$1" "$2" deliver --risultati "${MNT[s1]}/sshfs-kill-move.csv" || true
}
kill_next_move() {
    pc_run "$RIG/pcs/s1" "$1" "$2" start 0 NEXT 0 "$PATIENCE" --risultati "${MNT[s1]}/sshfs-kill-move.csv" || true
}
row_sshfs_kill_move() {
    local rowdir=$RIG/rows/sshfs-kill-move ok=0
    mkdir -p "$rowdir"
    COUNTS=(FIRST=1)
    pc_run "$RIG/pcs/s2" "$rowdir/data/FIRST" "$rowdir/FIRST.out" \
        append 1 FIRST 0 "$PATIENCE" --risultati "${MNT[s2]}/sshfs-kill-move.csv"
    kill_each sshfs-kill-move kill_prepare_move kill_move kill_next_move || ok=1
    verdict "$rowdir" "$(server_file sshfs-kill-move)" "${COUNTS[@]}" || ok=1
    return $ok
}
