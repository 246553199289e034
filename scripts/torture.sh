#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renames many files through `saffrel-cli rename --to-title --apply` while another process creates,
# deletes and replaces files in the same folder, on tmpfs and on every FUSE file system this machine
# can mount (exFAT through exfat-fuse, NTFS through ntfs-3g), and proves with an inventory taken
# before and after (file count and SHA-256 of every file) that no content was lost or replaced.
#
#   bash scripts/torture.sh [COUNT]        COUNT files per file system, 20000 unless given
#
# The titles collide, differ only in letter case, come composed and decomposed (NFC/NFD), run over
# the 255-byte name limit or hold characters a rename name may not. Mounting needs root (and
# /dev/fuse for FUSE); a file system that cannot be mounted is passed over with a line saying why,
# and without root the run takes place in a plain folder under /tmp instead of tmpfs.
# SAFFREL_BUILD names the build folder (default build); TORTURE_FILESYSTEMS the file systems to try
# (default "tmpfs exfat ntfs"). Exits 1 when any file system lost or replaced a file.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20000}
build=${SAFFREL_BUILD:-build}
filesystems=${TORTURE_FILESYSTEMS:-tmpfs exfat ntfs}
cli=$build/bin/saffrel-cli
driver=$build/tests/torture/saffrel-torture

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j8 --target saffrel-cli saffrel-torture >/dev/null

work=$(mktemp -d /tmp/saffrel-torture.XXXXXX)
mounts=()
loops=()
cleanup() {
  local m l
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
: >"$work/settings.ini"

is_root() { [ "$(id -u)" -eq 0 ]; }
have() { command -v "$1" >/dev/null 2>&1 || [ -x "/usr/sbin/$1" ] || [ -x "/sbin/$1" ]; }

# Mounts the file system $1 at $2; prints why not and fails when it cannot.
mount_fs() {
  local fs=$1 point=$2 image=$work/$1.img loop
  mkdir -p "$point"
  case $fs in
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
  echo "   renames: ${seconds}s, results ${results} (0 renamed, 2 invalid character, 3 name taken, 5 too long)"
  echo "   result: $verdict"
  summary+=("$(printf '%-6s %6d files %8.1f s  %s' "$fs" "$count" "$seconds" "$verdict")")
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
echo "summary:"
printf '  %s\n' "${summary[@]}"
exit "$failed"
