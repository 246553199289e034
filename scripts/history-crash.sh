#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills saffrel-cli with SIGKILL at random moments while it renames a folder of files with the change
# history on, again and again, and shows after each kill that the history, once the next start has
# settled it, agrees with the disk, and that undo gives every file its original name and content.
#
# Usage: scripts/history-crash.sh [BUILD_DIR] [ROUNDS] [FILES]   (defaults: build 100 10000)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-100}
count=${3:-10000}
cli=$build/bin/saffrel-cli
[[ -x $cli ]] || { echo "no $cli: build first"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/files
mkdir "$folder"
export SAFFREL_SETTINGS=$work/saffrel.ini SAFFREL_HISTORY=$work/history.sqlite
printf '[Modify]\nUpper=1\n[Extension]\nHistory=1\n' >"$SAFFREL_SETTINGS"
for ((i = 0; i < count; i++)); do
    name=$(printf 'track %05d.mp3' "$i")
    printf '%s' "$name" >"$folder/$name"
done

failures=0
fail() {
    echo "round $round: FAIL: $*"
    failures=$((failures + 1))
}

# Every file has its original name, and its content is that name.
check_originals() {
    local n=0 f
    for f in "$folder"/*; do
        n=$((n + 1))
        [[ $(<"$f") == "${f##*/}" ]] || { fail "wrong content or name: $f"; return; }
    done
    ((n == count)) || fail "$n files instead of $count"
}

# The history as the next start settles it, against the disk: done means the new name is there and
# the old one is not, not done the other way round; nothing is left open or unclear.
check_agreement() {
    local listing done=0 line re='"old_path":"([^"]*)","new_path":"([^"]*)","state":"([a-z-]*)"'
    listing=$("$cli" undo --dry-run --json 2>/dev/null)
    if [[ -z $listing ]]; then
        check_originals  # killed before a file was renamed: no batch is left
        return
    fi
    while IFS= read -r line; do
        [[ $line =~ $re ]] || { fail "unreadable line: $line"; return; }
        local old=${BASH_REMATCH[1]} new=${BASH_REMATCH[2]} state=${BASH_REMATCH[3]}
        case $state in
            done)
                done=$((done + 1))
                [[ -e $new && ! -e $old ]] || fail "done, but the disk disagrees: $old -> $new" ;;
            not-done)
                [[ -e $old && ! -e $new ]] || fail "not done, but the disk disagrees: $old -> $new" ;;
            *) fail "left $state: $old -> $new" ;;
        esac
    done <<<"$listing"
    local renamed
    renamed=$(find "$folder" -name 'TRACK *' | wc -l)
    ((renamed == done)) || fail "$renamed files renamed on disk, $done done in the history"
    ((done > 0)) && killed_mid=$((killed_mid + 1))
}

# A run that only proposes the names takes as long as the loading part of an apply; one that runs
# to its end gives the latest moment worth killing at. The kills fall between the two, with a
# little of the loading before, so that most land in the renames themselves.
round=0
ms() { echo $((($(date +%s%N) - $1) / 1000000)); }
start=$(date +%s%N)
"$cli" rename --modify "$folder" >/dev/null
load_ms=$(ms "$start")
start=$(date +%s%N)
"$cli" rename --modify --apply "$folder" >/dev/null
full_ms=$(ms "$start")
"$cli" undo >/dev/null || fail "undo after the full run"
check_originals
from_ms=$((load_ms * 9 / 10))
((from_ms < full_ms)) || from_ms=0
echo "loading $count files takes $load_ms ms, the whole apply $full_ms ms; killing $rounds times between $from_ms and $full_ms ms"

killed_mid=0
for ((round = 1; round <= rounds; round++)); do
    "$cli" rename --modify --apply "$folder" >/dev/null 2>&1 &
    pid=$!
    delay=$((RANDOM * 32768 + RANDOM))
    delay=$((from_ms + delay % (full_ms - from_ms + 1)))
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check_agreement
    if "$cli" undo --dry-run >/dev/null 2>&1; then
        "$cli" undo >/dev/null || fail "undo reported a failure"
    fi
    check_originals
done

echo "$rounds rounds, $killed_mid killed in the middle of a batch, $failures failure(s)"
((failures == 0))
