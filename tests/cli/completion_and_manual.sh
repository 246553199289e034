#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion and the manual page of saffrel-cli against the program itself: every option
# that a command's --help lists is completed and documented, and the completion offers commands,
# options and paths where a shell user expects them.
# Usage: completion_and_manual.sh SAFFREL_CLI SOURCE_DIR
set -uo pipefail
cli=$1
source_dir=$2
completion=$source_dir/packaging/saffrel-cli.bash-completion
manual=$source_dir/docs/man/saffrel-cli.1
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion"

# Completes the words given (the last one is the word being typed) and prints the offers, sorted.
offers() {
    COMP_WORDS=(saffrel-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _saffrel_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect_offers() {
    local expected=$1
    shift
    local got
    got=$(offers "$@" | tr '\n' ' ' | sed 's/ $//')
    [[ $got == "$expected" ]] || fail "completing '$*': expected '$expected', got '$got'"
}

expect_offers "info" i
expect_offers "help history info rename undo" ""
expect_offers "--help --version" --
expect_offers "--to-title" rename --to
expect_offers "--recursive" info --rec
expect_offers "--dry-run" undo --d
expect_offers "" undo ""
expect_offers "" nosuchcommand --

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/my music"
touch "$scratch/my music/a b.mp3"
(
    cd "$scratch" || exit 1
    got=$(offers info "my")
    [[ $got == "my music" ]] || { echo "FAIL: a folder with a space is not offered whole: '$got'"; exit 1; }
    got=$(offers rename -- --)
    [[ -z $got ]] || { echo "FAIL: after -- options are offered: '$got'"; exit 1; }
) || failures=$((failures + 1))

for command in info rename history undo; do
    help=$("$cli" "$command" --help) || fail "$command --help failed"
    mapfile -t listed < <(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    [[ ${#listed[@]} -gt 1 ]] || fail "$command --help lists no options"
    completed=$(offers "$command" -)
    for option in "${listed[@]}"; do
        grep -qx -- "$option" <<<"$completed" || fail "$command: $option is not completed"
        grep -qF -- "${option//-/\\-}" "$manual" || fail "$command: $option is not in the manual page"
    done
done

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
