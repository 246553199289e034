#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills saffrel-cli with SIGKILL at random moments while it renames a folder of files with the change
# history on, again and again, and shows after each kill that the history, once the next start has
# settled it, agrees with the disk, and that undo gives every file its original name and content.
#
# Usage: scripts/history-crash.sh [BUILD_DIR] [ROUNDS] [FILES] [PLACE]   (defaults: build 100 10000 disk)
# PLACE: disk   the files in a temporary folder
#        exfat  the files on an exFAT image mounted through FUSE (exfat-fuse), where a change of letter
#               case goes through a temporary name (needs root and /dev/fuse)
#        full   the history on a small tmpfs that is filled up, so that nothing can be recorded: every
#               file must keep its content, and undo must refuse to reach past what went unrecorded
#               (needs root)
#        chain  the files in a temporary folder, renumbered by one ("track 00000" takes "track
#               00001", which gives it up to "track 00002" and so on) with --resolve-chains, so that
#               every rename but the last waits for the next one
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-100}
count=${3:-10000}
place=${4:-disk}
cli=$build/bin/saffrel-cli
[[ -x $cli ]] || { echo "no $cli: build first"; exit 2; }
case $place in disk | exfat | full | chain) ;; *) echo "unknown place '$place'"; exit 2 ;; esac

work=$(mktemp -d)
mounts=()
loop=
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m"; done
    [[ -n $loop ]] && losetup -d "$loop"
    rm -rf "$work"
}
trap cleanup EXIT
folder=$work/files
mkdir "$folder"
export SAFFREL_SETTINGS=$work/saffrel.ini SAFFREL_HISTORY=$work/history.sqlite
printf '[Modify]\nUpper=1\n[Extension]\nHistory=1\n' >"$SAFFREL_SETTINGS"
propose=(--modify)
apply=(--modify --apply)
if [[ $place == chain ]]; then
    # The files have no titles: every one is numbered all the same.
    printf '[Rename]\nNoTitleSkip=0\n[Extension]\nHistory=1\n' >"$SAFFREL_SETTINGS"
    propose=(--to-title "--format=track %counter:5%" --counter-start=1)
    apply=("${propose[@]}" --apply --resolve-chains)
fi

if [[ $place == exfat ]]; then
    # As root, exfat-fuse mounts block devices only.
    truncate -s $((64 + count / 40))M "$work/exfat.img" && mkfs.exfat "$work/exfat.img" >/dev/null &&
        loop=$(losetup --find --show "$work/exfat.img") && mount.exfat-fuse "$loop" "$folder" >/dev/null ||
        { echo "cannot mount exFAT here"; exit 2; }
    mounts+=("$folder")
elif [[ $place == full ]]; then
    mkdir "$work/state"
    # Room for the batches before it is filled: a few hundred bytes for each change.
    mount -t tmpfs -o size=$((1024 + count))k tmpfs "$work/state" || { echo "cannot mount tmpfs here"; exit 2; }
    mounts+=("$work/state")
    export SAFFREL_HISTORY=$work/state/history.sqlite
fi
for ((i = 0; i < count; i++)); do
    name=$(printf 'track %05d.mp3' "$i")
    printf '%s' "$name" >"$folder/$name"
done

failures=0
fail() {
    echo "round $round: FAIL: $*"
    failures=$((failures + 1))
}

# The names in the folder as they are spelled on disk: a case-insensitive file system answers for
# every spelling of a name.
declare -A present
read_names() {
    present=()
    local name
    while IFS= read -r name; do present[$name]=1; done < <(ls -1A "$folder")
}
there() { [[ ${1%/*} == "$folder" && -n ${present[${1##*/}]:-} ]]; }

# Every file has its original name, and its content is that name.
check_originals() {
    local n=0 f
    for f in "$folder"/*; do
        n=$((n + 1))
        [[ $(<"$f") == "${f##*/}" ]] || { fail "wrong content or name: $f"; return; }
    done
    ((n == count)) || fail "$n files instead of $count"
}

# Every file is there once, under its original name or its new one, with its content.
check_contents() {
    local n=0 f name
    for f in "$folder"/*; do
        n=$((n + 1))
        name=${f##*/}
        [[ $(<"$f") == "${name,,}" || $(<"$f") == "$name" ]] || { fail "wrong content: $f"; return; }
    done
    ((n == count)) || fail "$n files instead of $count"
}

# The history as the next start settles it, against the disk: done means the file is at its new
# name (or the temporary name it was cut off at) and not at the old one, not done the other way round;
# nothing is left open or unclear.
check_agreement() {
    local listing done=0 line re='"old_path":"([^"]*)","new_path":"([^"]*)","state":"([a-z-]*)"'
    listing=$("$cli" undo --dry-run --json 2>/dev/null)
    if [[ -z $listing ]]; then
        check_originals  # killed before a file was renamed: no batch is left
        return
    fi
    read_names
    while IFS= read -r line; do
        [[ $line =~ $re ]] || { fail "unreadable line: $line"; return; }
        local old=${BASH_REMATCH[1]} new=${BASH_REMATCH[2]} state=${BASH_REMATCH[3]}
        case $state in
            done)
                done=$((done + 1))
                there "$new" && ! there "$old" || fail "done, but the disk disagrees: $old -> $new" ;;
            not-done)
                there "$old" && ! there "$new" || fail "not done, but the disk disagrees: $old -> $new" ;;
            *) fail "left $state: $old -> $new" ;;
        esac
    done <<<"$listing"
    local renamed
    renamed=$(find "$folder" -name 'TRACK *' -o -name '*.saffrel-tmp-*' | wc -l)
    ((renamed == done)) || fail "$renamed files renamed on disk, $done done in the history"
    ((done > 0)) && killed_mid=$((killed_mid + 1))
}

# The same for a chain, where a name given up is taken by the next file: what the history says of
# each change is read from the content of the file at the path it names.
check_chain_agreement() {
    local listing done=0 line re='"old_path":"([^"]*)","new_path":"([^"]*)","state":"([a-z-]*)"'
    listing=$("$cli" undo --dry-run --json 2>/dev/null)
    if [[ -z $listing ]]; then
        check_originals
        return
    fi
    while IFS= read -r line; do
        [[ $line =~ $re ]] || { fail "unreadable line: $line"; return; }
        local old=${BASH_REMATCH[1]} new=${BASH_REMATCH[2]} state=${BASH_REMATCH[3]}
        case $state in
            done)
                done=$((done + 1))
                [[ -e $new && $(<"$new") == "${old##*/}" ]] || fail "done, but the disk disagrees: $old -> $new" ;;
            not-done)
                [[ -e $old && $(<"$old") == "${old##*/}" ]] || fail "not done, but the disk disagrees: $old -> $new" ;;
            *) fail "left $state: $old -> $new" ;;
        esac
    done <<<"$listing"
    local moved=0 n=0 f
    for f in "$folder"/*; do
        n=$((n + 1))
        [[ $(<"$f") == "${f##*/}" ]] || moved=$((moved + 1))
    done
    ((n == count)) || fail "$n files instead of $count"
    ((moved == done)) || fail "$moved files moved on disk, $done done in the history"
    ((done > 0)) && killed_mid=$((killed_mid + 1))
}

# With nothing recorded: undo must refuse and touch nothing. Then the script gives the names back.
check_unrecorded() {
    local before after
    check_contents
    before=$(ls -1A "$folder" | md5sum)
    if "$cli" undo >/dev/null 2>&1; then fail "undo succeeded past unrecorded changes"; fi
    after=$(ls -1A "$folder" | md5sum)
    [[ $before == "$after" ]] || fail "undo changed files past unrecorded changes"
    refused=$((refused + 1))
    local f
    for f in "$folder"/TRACK*; do
        [[ -e $f ]] && mv -n "$f" "$folder/$(<"$f")"
    done
}

# A run that only proposes the names takes as long as the loading part of an apply; one that runs
# to its end gives the latest moment worth killing at. The kills fall between the two, with a
# little of the loading before, so that most land in the renames themselves.
round=0
ms() { echo $((($(date +%s%N) - $1) / 1000000)); }
start=$(date +%s%N)
"$cli" rename "${propose[@]}" "$folder" >/dev/null
load_ms=$(ms "$start")
start=$(date +%s%N)
"$cli" rename "${apply[@]}" "$folder" >/dev/null || fail "the full run"
full_ms=$(ms "$start")
"$cli" undo >/dev/null || fail "undo after the full run"
check_originals
from_ms=$((load_ms * 9 / 10))
((from_ms < full_ms)) || from_ms=0
echo "$place: loading $count files takes $load_ms ms, the whole apply $full_ms ms; killing $rounds times between $from_ms and $full_ms ms"

if [[ $place == full ]]; then
    # A batch the history holds, not undone, that an undo past the unrecorded ones would reach.
    mkdir "$work/first"
    printf 'x' >"$work/first/first.mp3"
    "$cli" rename --modify --apply "$work/first" >/dev/null || fail "the recorded batch"
    first_batch=$("$cli" history --json | head -n 1 | sed 's/^{"batch":\([0-9]*\),.*/\1/')
    head -c 1G /dev/zero >"$work/state/filler" 2>/dev/null
fi

killed_mid=0
refused=0
for ((round = 1; round <= rounds; round++)); do
    "$cli" rename "${apply[@]}" "$folder" >/dev/null 2>&1 &
    pid=$!
    delay=$((RANDOM * 32768 + RANDOM))
    delay=$((from_ms + delay % (full_ms - from_ms + 1)))
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [[ $place == full ]]; then
        check_unrecorded
    else
        if [[ $place == chain ]]; then check_chain_agreement; else check_agreement; fi
        if "$cli" undo --dry-run >/dev/null 2>&1; then
            "$cli" undo >/dev/null || fail "undo reported a failure"
        fi
    fi
    check_originals
done

if [[ $place == full ]]; then
    rm -f "$work/state/filler"
    round=end
    if "$cli" undo >/dev/null 2>&1; then fail "undo reached past the unrecorded changes"; fi
    "$cli" undo "$first_batch" >/dev/null || fail "the named batch was not undone"
    [[ -e $work/first/first.mp3 ]] || fail "the named batch's file did not come back"
    echo "$rounds rounds, undo refused $refused times past unrecorded changes, $failures failure(s)"
else
    echo "$rounds rounds, $killed_mid killed in the middle of a batch, $failures failure(s)"
fi
((failures == 0))
