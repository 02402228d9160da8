# SPDX-License-Identifier: GPL-3.0-or-later
# The servers of the share rig and the ways a PC mounts them. Sourced by
# share-rig.sh, inside its own network, mount and process namespaces: the
# ports below are that namespace's loopback, never the machine's, and every
# daemon started here ends with the namespace.
#
# $RIG is the rig's temporary folder, $SHARE the folder the servers share.

SMB_USER=root
SMB_PASSWORD=segreto-del-laboratorio
SSH_PORT=2222

# Samba, its configuration, state and passwords all under $RIG. Port 445 is
# the standard one, free since the loopback is ours alone: smbnetfs and the
# kernel's CIFS find no other without a configuration of the machine's own.
smb_configure() {
    local d=$RIG/samba
    mkdir -p "$d"/{lock,state,cache,private,pid,ncalrpc,log}
    cat >"$d/smb.conf" <<CONF
[global]
  netbios name = AULASERVER
  workgroup = AULA
  server role = standalone server
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  lock directory = $d/lock
  state directory = $d/state
  cache directory = $d/cache
  private dir = $d/private
  pid directory = $d/pid
  ncalrpc dir = $d/ncalrpc
  passdb backend = tdbsam:$d/private/passdb.tdb
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  server min protocol = SMB2
[lab]
  path = $SHARE
  read only = no
  force user = root
CONF
    printf '%s\n%s\n' "$SMB_PASSWORD" "$SMB_PASSWORD" |
        smbpasswd -c "$d/smb.conf" -a -s "$SMB_USER" >"$d/log/smbpasswd.log"
}

# Waits for something to listen on a loopback port: a bound wait for the
# daemon to be up, not a measure of anything.
wait_port() {
    local port=$1 tries=0
    until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || { echo "nothing listens on port $port" >&2; return 1; }
        sleep 0.1
    done
}

smbd_start() {
    smbd -s "$RIG/samba/smb.conf" -F --no-process-group --debug-stdout \
        >>"$RIG/samba/log/smbd.out" 2>&1 &
    SMBD_PID=$!
    wait_port 445
}

# The main smbd and the children it forked for the clients' connections,
# as a server that is switched off ends them all.
smbd_stop() {
    local children
    children=$(ps -o pid= --ppid "$SMBD_PID" 2>/dev/null || true)
    kill -KILL "$SMBD_PID" $children 2>/dev/null || true
    wait "$SMBD_PID" 2>/dev/null || true
}

# sshd with a host key and a configuration of its own; the PCs log in with
# a key made here.
sshd_start() {
    local d=$RIG/ssh
    mkdir -p "$d" /run/sshd
    ssh-keygen -q -t ed25519 -N '' -f "$d/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$d/client_key"
    cp "$d/client_key.pub" "$d/authorized_keys"
    cat >"$d/sshd_config" <<CONF
Port $SSH_PORT
ListenAddress 127.0.0.1
HostKey $d/host_key
PidFile $d/sshd.pid
AuthorizedKeysFile $d/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
CONF
    cat >"$d/client_config" <<CONF
Host *
  User root
  Port $SSH_PORT
  IdentityFile $d/client_key
  IdentitiesOnly yes
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
CONF
    /usr/sbin/sshd -D -e -f "$d/sshd_config" >>"$d/sshd.log" 2>&1 &
    wait_port "$SSH_PORT"
}

# sshfs with its default caches, as a teacher would mount the server.
mount_sshfs() {
    local pc=$1
    mkdir -p "$pc/mnt"
    sshfs -F "$RIG/ssh/client_config" "127.0.0.1:$SHARE" "$pc/mnt"
    echo "$pc/mnt"
}

# What the desktop's file manager does when the share is opened: gvfs's
# daemons on the PC's own D-Bus session, the share then seen through
# gvfs's FUSE folder in the session's runtime folder.
mount_gvfs() {
    local pc=$1 path
    mkdir -p "$pc/run" "$pc/home"
    chmod 700 "$pc/run"
    pc_session "$pc" dbus-daemon --session --fork --address="unix:path=$pc/run/bus" --print-pid >"$pc/dbus.pid"
    printf '%s\nAULA\n%s\n' "$SMB_USER" "$SMB_PASSWORD" |
        pc_session "$pc" gio mount smb://127.0.0.1/lab >"$pc/gio.log" 2>&1
    path=$(ls -d "$pc"/run/gvfs/smb-share:*share=lab 2>/dev/null | head -n1)
    [ -n "$path" ] || { cat "$pc/gio.log" >&2; return 1; }
    echo "$path"
}

# The environment of a PC's desktop session.
pc_session() {
    local pc=$1
    shift
    env HOME="$pc/home" XDG_RUNTIME_DIR="$pc/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$pc/run/bus" "$@"
}

# smbnetfs: the whole network as one FUSE folder, the share at
# <mount>/<server>/<share>.
mount_smbnetfs() {
    local pc=$1
    mkdir -p "$pc/home/.smb" "$pc/snfs"
    printf 'auth "127.0.0.1" "%s" "%s"\nsmb_query_browsers false\n' "$SMB_USER" "$SMB_PASSWORD" \
        >"$pc/home/.smb/smbnetfs.conf"
    chmod 600 "$pc/home/.smb/smbnetfs.conf"
    HOME="$pc/home" smbnetfs "$pc/snfs" -o "config=$pc/home/.smb/smbnetfs.conf"
    ls "$pc/snfs/127.0.0.1/lab" >/dev/null || return 1
    echo "$pc/snfs/127.0.0.1/lab"
}

# The kernel's own SMB client, where this kernel has one.
mount_cifs() {
    local pc=$1
    mkdir -p "$pc/cifs"
    mount -t cifs //127.0.0.1/lab "$pc/cifs" \
        -o "username=$SMB_USER,password=$SMB_PASSWORD,vers=3.0" 2>"$pc/cifs.log" || return 1
    echo "$pc/cifs"
}

cifs_possible() {
    grep -qw cifs /proc/filesystems || modprobe cifs 2>/dev/null
}
