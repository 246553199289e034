#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package, runs both programs from where it put them, as root and as an
# unprivileged user, and checks that each kept its settings in its own configuration folder and that
# nothing was written below /usr. Then removes the package with apt-get remove and checks that no
# file of it is left outside the homes. The package is purged again however the test ends.
#
#   bash scripts/package-install-test.sh DEB
#
# Needs root, the package's dependencies installed, and a machine where saffrel is not installed.
set -euo pipefail
deb=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "install test: needs root"; exit 1; }
if dpkg-query -W -f='${Status}' saffrel 2>/dev/null | grep -q 'installed'; then
    echo "install test: saffrel is already installed; it is left alone"
    exit 1
fi

scratch=$(mktemp -d)
chmod 755 "$scratch"
# A program that fails this test leaves its settings beside itself; the machine is cleaned of that too.
stray=/usr/bin/saffrel.ini
stray_before=false
[ -e "$stray" ] && stray_before=true
cleanup() {
    dpkg --purge saffrel >/dev/null 2>&1 || true
    $stray_before || rm -f "$stray"
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1; then
    cat "$scratch/dpkg.log"
    echo "install test: dpkg could not install the package (are its dependencies installed?)"
    exit 1
fi
mapfile -t package_files < <(dpkg -L saffrel | while read -r path; do [ -d "$path" ] || echo "$path"; done)
marker=$scratch/before-the-runs
touch "$marker"

# Runs a command as WHO (root or nobody) with HOME set and nothing else of this environment: no
# SAFFREL_SETTINGS, no XDG_CONFIG_HOME.
as_user() {
    local who=$1 home=$2
    shift 2
    local env=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
        "SAFFREL_AUDIO_SINK=fakesink sync=true")
    if [ "$who" = root ]; then
        "${env[@]}" "$@"
    else
        runuser -u "$who" -- "${env[@]}" "$@"
    fi
}

for who in root nobody; do
    home=$scratch/home-$who
    mkdir -p "$home/music"
    printf 'TAG' >"$home/music/song.mp3"
    chown -R "$who" "$home"
    as_user "$who" "$home" /usr/bin/saffrel --version >/dev/null || fail "$who: saffrel --version"
    as_user "$who" "$home" /usr/bin/saffrel-cli info --json "$home/music" >/dev/null || fail "$who: saffrel-cli info"
    as_user "$who" "$home" /usr/bin/saffrel-cli rename --apply "$home/music" >/dev/null ||
        fail "$who: saffrel-cli rename --apply"
    # The window ends on the terminate signal the way a closed window does, writing its settings.
    status=0
    as_user "$who" "$home" timeout -s TERM 4 /usr/bin/saffrel "$home/music" >"$scratch/window-$who.log" 2>&1 ||
        status=$?
    [ $status -eq 124 ] || fail "$who: the window ended with status $status before it was told to: $(cat "$scratch/window-$who.log")"
    [ -f "$home/.config/saffrel/saffrel.ini" ] || fail "$who: no settings file in $home/.config/saffrel"
done

written=$(find /usr -newer "$marker" 2>/dev/null || true)
[ -z "$written" ] || fail "the programs wrote below /usr:
$written"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q saffrel >"$scratch/remove.log" 2>&1 ||
    { cat "$scratch/remove.log"; fail "apt-get remove saffrel failed"; }
for path in "${package_files[@]}"; do
    [ ! -e "$path" ] || fail "$path is still there after the removal"
done
left=$(find /usr /etc /opt /var -name '*saffrel*' 2>/dev/null || true)
[ -z "$left" ] || fail "files of saffrel are left after the removal:
$left"

if ((failures > 0)); then
    echo "install test: $failures check(s) failed"
    exit 1
fi
echo "install test: installed, ran as root and as nobody without writing below /usr, removed cleanly"
