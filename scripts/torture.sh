#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renames many files through `saffrel-cli rename --to-title --apply` while another process creates,
# saves into (O_CREAT and truncating), rewrites in place (O_TRUNC), deletes and replaces (a new file
# renamed over the name) files in the same folder, on every file system this machine can mount:
# ext4, xfs and btrfs on loop images, tmpfs, exFAT (exfat-fuse) and NTFS (ntfs-3g) through FUSE, and
# sshfs to an sshd of its own on the loopback address. An inventory taken before and after (file
# count and SHA-256 of every file) proves that no original's content and no content the other
# process wrote was lost or replaced. Then files are moved from there to another file system while
# a writer appends to them by name, and every append that reported success must be in the one place
# the file ends up.
#
#   bash scripts/torture.sh [COUNT]        COUNT files per file system, 20000 unless given
#
# The titles collide, differ only in letter case, come composed and decomposed (NFC/NFD), run over
# the 255-byte name limit or hold characters a rename name may not. Mounting needs root (and
# /dev/fuse for FUSE); a file system that cannot be mounted is passed over with a line saying why,
# and without root the run takes place in a plain folder under /tmp instead of tmpfs.
# SAFFREL_BUILD names the build folder (default build); TORTURE_FILESYSTEMS the file systems to try
# (default "ext4 xfs btrfs tmpfs exfat ntfs sshfs"); TORTURE_MOVES the files of the append-during-move
# part (default 1000). Missing mkfs tools, sshfs and sshd are installed with apt-get when running as
# root. Exits 1 when any file system lost or replaced a file.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20000}
build=${SAFFREL_BUILD:-build}
filesystems=${TORTURE_FILESYSTEMS:-ext4 xfs btrfs tmpfs exfat ntfs sshfs}
moves=${TORTURE_MOVES:-1000}
cli=$build/bin/saffrel-cli
driver=$build/tests/torture/saffrel-torture

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j4 --target saffrel-cli saffrel-torture >/dev/null

work=$(mktemp -d /tmp/saffrel-torture.XXXXXX)
mounts=()
loops=()
sshd_pid=
cleanup() {
  local m l
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null || true; done
  if [ -n "$sshd_pid" ]; then kill "$sshd_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
: >"$work/settings.ini"

is_root() { [ "$(id -u)" -eq 0 ]; }
have() { command -v "$1" >/dev/null 2>&1 || [ -x "/usr/sbin/$1" ] || [ -x "/sbin/$1" ]; }

apt_updated=
# Installs the Debian package $2 when the tool $1 is missing and this runs as root.
need() {
  have "$1" && return 0
  is_root && command -v apt-get >/dev/null || return 1
  [ -n "$apt_updated" ] || { apt-get update >/dev/null 2>&1 || true; apt_updated=1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$2" >/dev/null 2>&1 || return 1
  have "$1"
}

# A file system of the kernel's own on a loop image: $1 the type, $2 the mount point.
mount_loop_image() {
  local fs=$1 point=$2 image=$work/$1.img
  is_root || { echo "mounting needs root"; return 1; }
  case $fs in
    ext4) need mkfs.ext4 e2fsprogs || { echo "mkfs.ext4 missing"; return 1; } ;;
    xfs) need mkfs.xfs xfsprogs || { echo "xfsprogs missing and not installable"; return 1; } ;;
    btrfs) need mkfs.btrfs btrfs-progs || { echo "btrfs-progs missing and not installable"; return 1; } ;;
  esac
  truncate -s 2G "$image"
  "mkfs.$fs" -q "$image" >/dev/null 2>&1 || "mkfs.$fs" "$image" >/dev/null 2>&1 || { echo "mkfs.$fs failed"; return 1; }
  mount -o loop "$image" "$point" 2>/dev/null || { echo "mount -o loop of $fs refused"; return 1; }
}

# sshfs to an sshd of this script's own: listening on the loopback address only, a key made for
# this run alone, stopped at the end.
mount_sshfs() {
  local point=$1 keys=$work/ssh backing=$work/sshfs-backing port
  is_root || { echo "mounting needs root"; return 1; }
  [ -e /dev/fuse ] || { echo "no /dev/fuse"; return 1; }
  need sshfs sshfs || { echo "sshfs missing and not installable"; return 1; }
  need sshd openssh-server || { echo "openssh-server missing and not installable"; return 1; }
  mkdir -p "$keys" "$backing" /run/sshd
  chmod 700 "$keys"
  ssh-keygen -q -t ed25519 -N '' -f "$keys/host" && ssh-keygen -q -t ed25519 -N '' -f "$keys/user" ||
    { echo "ssh-keygen failed"; return 1; }
  cp "$keys/user.pub" "$keys/authorized_keys"
  port=$((20000 + RANDOM % 20000))
  "$(command -v sshd || echo /usr/sbin/sshd)" -D -e -f /dev/null -p "$port" -o ListenAddress=127.0.0.1 \
    -o HostKey="$keys/host" -o AuthorizedKeysFile="$keys/authorized_keys" -o PasswordAuthentication=no \
    -o KbdInteractiveAuthentication=no -o PermitRootLogin=prohibit-password -o StrictModes=no \
    -o Subsystem="sftp internal-sftp" -o PidFile=none 2>"$work/sshd.log" &
  sshd_pid=$!
  local tries
  for tries in $(seq 50); do
    sshfs -p "$port" -o IdentityFile="$keys/user" -o StrictHostKeyChecking=no \
      -o UserKnownHostsFile=/dev/null -o BatchMode=yes "$(id -un)@127.0.0.1:$backing" "$point" \
      2>"$work/sshfs.log" && return 0
    sleep 0.1
  done
  echo "sshfs failed: $(tail -1 "$work/sshfs.log")"
  return 1
}

# Mounts the file system $1 at $2; prints why not and fails when it cannot.
mount_fs() {
  local fs=$1 point=$2 image=$work/$1.img loop
  mkdir -p "$point"
  case $fs in
    ext4 | xfs | btrfs)
      mount_loop_image "$fs" "$point" || return 1
      ;;
    sshfs)
      mount_sshfs "$point" || return 1
      ;;
    tmpfs)
      is_root || { echo "not root, so no tmpfs mount"; return 1; }
      mount -t tmpfs -o size=2g tmpfs "$point" || { echo "mount -t tmpfs refused"; return 1; }
      ;;
    exfat)
      is_root || { echo "mounting needs root"; return 1; }
      [ -e /dev/fuse ] || { echo "no /dev/fuse"; return 1; }
      have mkfs.exfat && have mount.exfat-fuse && have losetup || { echo "exfatprogs or exfat-fuse missing"; return 1; }
      truncate -s 2G "$image" && mkfs.exfat "$image" >/dev/null || { echo "mkfs.exfat failed"; return 1; }
      # As root, exfat-fuse mounts block devices only.
      loop=$(losetup --find --show "$image") || { echo "no loop device"; return 1; }
      loops+=("$loop")
      mount.exfat-fuse "$loop" "$point" >/dev/null 2>&1 || { echo "mount.exfat-fuse failed"; return 1; }
      ;;
    ntfs)
      is_root || { echo "mounting needs root"; return 1; }
      [ -e /dev/fuse ] || { echo "no /dev/fuse"; return 1; }
      have mkntfs && have ntfs-3g || { echo "ntfs-3g missing"; return 1; }
      truncate -s 2G "$image" && mkntfs -F -Q "$image" >/dev/null 2>&1 || { echo "mkntfs failed"; return 1; }
      ntfs-3g "$image" "$point" || { echo "ntfs-3g failed"; return 1; }
      ;;
    plain) ;;
  esac
  [ "$fs" = plain ] || mounts+=("$point")
}

summary=()
failed=0

# Runs the whole torture in folder $2 of file system $1.
torture() {
  local fs=$1 files=$2/files out=$work/$1 pid start end seconds results verdict
  echo "== $fs: making $count files"
  mkdir -p "$files" "$out"
  local seed=$((RANDOM * 32768 + RANDOM))
  "$driver" make "$files" "$out" "$count" "$seed"
  "$driver" inventory "$files" "$out/before"

  "$driver" interfere "$files" "$out/pool.list" "$out/other.log" "$seed" &
  pid=$!
  start=$(date +%s.%N)
  # Our files only, a few thousand a call: the other program's files are none of the renamer's business.
  local rc=0
  xargs -0 -n 2000 env SAFFREL_SETTINGS="$work/settings.ini" "$cli" rename --to-title --apply --json \
    <"$out/ours.list" >"$out/renames.json" 2>"$out/renames.err" || rc=$?
  end=$(date +%s.%N)
  kill -TERM "$pid"
  local other=0
  wait "$pid" || other=$?

  "$driver" inventory "$files" "$out/after"
  echo "   seed $seed"
  verdict=OK
  if [ "$other" -ne 0 ]; then
    echo "   the other program failed (exit $other)"
    verdict=FAILED
  fi
  "$driver" verify "$out/before" "$out/other.log" "$out/after" >"$out/verify" || verdict=FAILED
  sed 's/^/   /' "$out/verify"
  # saffrel-cli answers 1 when some item was not renamed (xargs then 123); anything else is a failure.
  local answered
  answered=$(grep -c '"result":' "$out/renames.json" || true)
  if { [ "$rc" -ne 0 ] && [ "$rc" -ne 123 ]; } || [ "$answered" -ne "$count" ]; then
    echo "   saffrel-cli: exit $rc, $answered of $count items answered"
    sed 's/^/   stderr: /' "$out/renames.err" | head -5
    verdict=FAILED
  fi
  results=$(grep -o '"result":[0-9]*' "$out/renames.json" | sort | uniq -c |
    awk '{sub(/"result":/, "", $2); printf "%s%s×%s", sep, $2, $1; sep=" "}')
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  local kept
  kept=$(grep -c '"kept_at":' "$out/renames.json" || true)
  echo "   renames: ${seconds}s, results ${results} (0 renamed, 2 invalid character, 3 name taken, 5 too long)"
  echo "   another program's save kept beside a name a rename took: $kept"

  # Appends by name while the files are moved to another file system.
  local moving=$2/moving destination=$work/moved-from-$fs moveverdict=OK
  if mkdir -p "$moving" "$destination"; then
    "$driver" append-move "$moving" "$destination" "$moves" "$seed" >"$out/append-move" || moveverdict=FAILED
  else
    echo "moves: FAILED (the file system is gone)" >"$out/append-move"
    moveverdict=FAILED
  fi
  sed 's/^/   /' "$out/append-move"
  rm -rf "$moving" "$destination" || true
  [ "$moveverdict" = OK ] || verdict=FAILED

  echo "   result: $verdict"
  local other_counts
  other_counts=$(sed -n 's/^other program: \([0-9]*\) created, \([0-9]*\) deleted, \([0-9]*\) replaced, \([0-9]*\) found.*/\1\/\2\/\3\/\4/p' "$out/verify")
  local missing
  missing=$(sed -n 's/^contents missing: \([0-9]*\), extra: \([0-9]*\).*/\1\/\2/p' "$out/verify")
  local appended
  appended=$(sed -n 's/^files in two places: \([0-9]*\), nowhere: \([0-9]*\), missing appends: \([0-9]*\)/\3/p' "$out/append-move")
  summary+=("$(printf '%-6s %6d %8.1f  %-28s %6s %-20s %-9s %-6s %s' "$fs" "$count" "$seconds" "$results" \
    "$kept" "$other_counts" "$missing" "${appended:-?}" "$verdict")")
  [ "$verdict" = OK ] || failed=1
}

for fs in $filesystems; do
  point=$work/mnt-$fs
  # Not in a subshell: the mount must be remembered for the clean-up.
  if mount_fs "$fs" "$point" >"$work/why"; then
    torture "$fs" "$point"
  elif [ "$fs" = tmpfs ]; then
    echo "== tmpfs passed over ($(cat "$work/why")); a plain folder under /tmp instead"
    torture plain "$work/plain"
  else
    echo "== $fs passed over: $(cat "$work/why")"
  fi
done

echo
echo "summary (kept: another program's save kept beside a taken name; other: created/deleted/replaced/"
echo "displaced by the other program; lost: contents missing/extra; appends: appends missing after moves):"
printf '  %-6s %6s %8s  %-28s %6s %-20s %-9s %-6s %s\n' fs files seconds results kept other lost appends verdict
printf '  %s\n' "${summary[@]}"
exit "$failed"
