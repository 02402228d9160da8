# SPDX-License-Identifier: GPL-3.0-or-later
# The "PCs" of the share rig and their verdict. Sourced by share-rig.sh.
#
# A PC is a folder under $RIG/pcs with its host name, machine id and boot id
# in files; a writer runs as that PC in namespaces of its own (unshare
# --uts --mount), its host name set and the two id files bind-mounted over
# the system's, so that the program and the toolkit's lock file see one
# PC of a lab each. Its mounts are the rig's: the PC's mount namespace is
# a slave of the rig's, so a share unmounted or mounted again in the rig is
# seen by the PC's writers as on a real PC.

# pc_new NAME: a PC with ids of its own.
pc_new() {
    local pc=$RIG/pcs/$1
    mkdir -p "$pc/home" "$pc/run"
    chmod 700 "$pc/run"
    echo "aula-$1" >"$pc/hostname"
    od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$pc/machine-id"
    echo >>"$pc/machine-id"
    cat /proc/sys/kernel/random/uuid >"$pc/boot_id"
    # What lies under the PC's mount points, whatever is mounted on them
    # later: a private bind of the PC's folder. A file the program made
    # where the share was shows there.
    mkdir -p "$RIG/under/$1"
    mount --bind "$pc" "$RIG/under/$1"
    mount --make-private "$RIG/under/$1"
    echo "$pc"
}

# pc_run PC DATA OUT WORD... : the probe as PC, its data folder DATA, what
# it says in OUT. FAKETIME set in the environment moves the PC's clock;
# MACHINE_ID names another file to take the PC's machine id from.
pc_run() {
    local pc=$1 data=$2 out=$3
    mkdir -p "$data" "$(dirname "$out")"
    shift 3
    local faked=() trace=("${TRACE[@]}")
    [ -z "${FAKETIME:-}" ] ||
        faked=(LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="$FAKETIME"
            NO_FAKE_STAT=1 FAKETIME_DONT_RESET=1)
    unshare --uts --mount --propagation slave -- bash -c '
        hostname "$(cat "$1/hostname")"
        mount --bind "$2" /etc/machine-id
        [ ! -e /var/lib/dbus/machine-id ] || mount --bind "$2" /var/lib/dbus/machine-id
        mount --bind "$1/boot_id" /proc/sys/kernel/random/boot_id
        shift 2
        exec "$@"' _ "$pc" "${MACHINE_ID:-$pc/machine-id}" \
        env HOME="$pc/home" XDG_RUNTIME_DIR="$pc/run" XDG_DATA_HOME="$data" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$pc/run/bus" QT_QPA_PLATFORM=offscreen "${faked[@]}" \
        "${trace[@]}" "$PROBE" "$@" >"$out" 2>&1
}

# verdict ROWDIR FILE WANTED...: the tally of FILE and of the waiting files
# under ROWDIR/data, and each writer's own last words (ROWDIR/X.out, its
# data folder ROWDIR/data/X) against them: "all written" means nothing waits
# in its data folder; "unwritten N: why" means N rows wait there, with a
# reason for the staff that names the file. Prints what is wrong; true when nothing is.
verdict() {
    local rowdir=$1 file=$2
    shift 2
    local counts=("$@") ok=0 out name said waiting
    mapfile -t -O ${#counts[@]} counts < <(find "$rowdir/data" -name '*.json' -type f -printf '@%p\n' 2>/dev/null)
    "$PROBE" tally "$file" "${counts[@]}" >"$rowdir/tally" 2>&1 || ok=1
    for out in "$rowdir"/*.out; do
        [ -e "$out" ] || continue
        name=$(basename "$out" .out)
        said=$(grep -E '^(all written|unwritten [0-9]+)' "$out" | tail -n1)
        waiting=$(grep -F "waiting $rowdir/data/$name/" "$rowdir/tally" | sed -n 's/.*: rows \([0-9]*\),.*/\1/p' |
            awk '{ n += $1 } END { print n + 0 }')
        case $said in
        "all written")
            [ "$waiting" = 0 ] || { echo "$name said all written, $waiting rows wait"; ok=1; } ;;
        unwritten\ *:\ ?*)
            local n=${said#unwritten }
            n=${n%%:*}
            [ "$n" = "$waiting" ] || { echo "$name said $n unwritten, $waiting wait"; ok=1; }
            # The staff must learn which file could not be written, not
            # only the system's words ("Input/output error").
            case ${said#*: } in
            *"$(basename "$file")"* | *"risultati in attesa"*) ;;
            *) echo "$name's reason names no file: ${said#*: }"; ok=1 ;;
            esac ;;
        *)
            echo "$name said neither all written nor why not: ${said:-nothing}"
            ok=1 ;;
        esac
    done
    grep -E '^(foreign|header at|file |tag .* (missing [1-9]|twice [1-9]))' "$rowdir/tally" |
        grep -vE '^file .*headers 1, starts with the header yes, foreign lines 0$' || true
    grep -q '^verdict ok' "$rowdir/tally" || ok=1
    return $ok
}

# nothing_under PC...: no file was made in a bare mount point of these PCs.
nothing_under() {
    local pc left ok=0
    for pc in "$@"; do
        left=$(find "$RIG/under/$pc/mnt" "$RIG/under/$pc/snfs" -mindepth 1 2>/dev/null | head -n3)
        [ -z "$left" ] || { echo "made where the share was, on $pc: $left"; ok=1; }
    done
    return $ok
}
