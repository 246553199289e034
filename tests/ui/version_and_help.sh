#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs' --version names the program, the version, the copyright and the licence the way GNU
# programs do, and the window program's --help says where its settings file is.
# Usage: version_and_help.sh SAFFREL SAFFREL_CLI INSTALL_BIN_DIR
set -uo pipefail
saffrel=$1
cli=$2
install_bin=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

notice="Copyright (C) 2027 The Saffrel developers
License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
for program in "$saffrel" "$cli"; do
    name=$(basename "$program")
    out=$(QT_QPA_PLATFORM=offscreen "$program" --version) || fail "$name --version failed"
    [[ $(head -n 1 <<<"$out") =~ ^$name\ \(Saffrel\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version begins: $out"
    [ "$(tail -n +2 <<<"$out")" = "$notice" ] || fail "$name --version ends:
$out"
done

help=$(QT_QPA_PLATFORM=offscreen "$saffrel" --help | tr '\n' ' ' | tr -s ' ') || fail "saffrel --help failed"
for words in "SAFFREL_SETTINGS names" "installed into ($install_bin)" "\$XDG_CONFIG_HOME/saffrel/saffrel.ini" \
    "also when run as root, unless a saffrel.ini already lies beside it" "anywhere else keeps saffrel.ini beside itself"; do
    grep -qF -- "$words" <<<"$help" || fail "saffrel --help does not say '$words': $help"
done

((failures == 0)) || exit 1
echo "version and help: all checks passed"
