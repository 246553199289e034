#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack, unpacks it into a scratch root with dpkg-deb -x and checks
# what it would install: the file list, the control fields, the programs (which must run from the
# unpacked root), the manual pages, the completion, and the desktop and AppStream files through their
# validators.
#
#   bash scripts/package-test.sh [BUILD_DIR]
#
# BUILD_DIR is a configured and built CMake build folder; without it the script makes a packager's
# plain Release build in build-package.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v dpkg-deb >/dev/null; then
    echo "package test skipped: dpkg-deb is not installed (scripts/install-deps.sh installs it)"
    exit 0
fi
for tool in cpack dpkg-shlibdeps file appstreamcli desktop-file-validate gzip; do
    command -v "$tool" >/dev/null || { echo "package test: $tool is missing (run scripts/install-deps.sh)"; exit 1; }
done

build=${1:-}
if [ -z "$build" ]; then
    build=build-package
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSAFFREL_BUILD_TESTS=OFF -DSAFFREL_BUILD_BENCH=OFF
    cmake --build "$build" -j"$(nproc)"
fi
build=$(cd "$build" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package test: no project version in $build/CMakeCache.txt"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package test: expected one .deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# ---- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = saffrel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
# Found by dpkg-shlibdeps from the programs themselves, and the one plugin package added by hand.
for package in libc6 libstdc++6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
    tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$package" || fail "Depends lacks $package: $depends"
done
grep -q "libpcre2-8-0" <<<"$(field Recommends)" || fail "Recommends lacks the regular-expression library"

# ---- the files, exactly
root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected="usr/bin/saffrel
usr/bin/saffrel-cli
usr/share/applications/saffrel.desktop
usr/share/bash-completion/completions/saffrel-cli
usr/share/icons/hicolor/scalable/apps/saffrel.svg
usr/share/man/man1/saffrel-cli.1.gz
usr/share/man/man1/saffrel.1.gz
usr/share/metainfo/io.github.saffrel.Saffrel.metainfo.xml
usr/share/saffrel/saffrel.html"
actual=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "the package holds other files than expected:
$(diff <(echo "$expected") <(echo "$actual") || true)"
if dpkg-deb -c "$deb" | awk '{print $2}' | grep -qv '^root/root$'; then fail "files not owned by root"; fi

# ---- the programs
for program in saffrel saffrel-cli; do
    path=$root/usr/bin/$program
    [ -x "$path" ] || { fail "$program is not executable"; continue; }
    description=$(file -b "$path")
    grep -q '^ELF .*executable' <<<"$description" || fail "$program: $description"
    grep -q 'not stripped' <<<"$description" && fail "$program is not stripped"
done
out=$("$root/usr/bin/saffrel-cli" --version) || fail "the unpacked saffrel-cli does not run"
[ "$out" = "saffrel-cli (Saffrel) $version" ] || fail "saffrel-cli --version says '$out'"
out=$("$root/usr/bin/saffrel-cli" info --json "$root/usr/share/saffrel/saffrel.html") || fail "saffrel-cli info fails on the help page"
grep -q '"kind":"HTML"' <<<"$out" || fail "saffrel-cli info on the help page: $out"
[ -s "$root/usr/share/saffrel/saffrel.html" ] || fail "the help page is empty"

# ---- manual pages
for page in saffrel saffrel-cli; do
    file=$root/usr/share/man/man1/$page.1.gz
    gzip -t "$file" || { fail "$page.1.gz is no gzip file"; continue; }
    zcat "$file" | grep -q "Saffrel $version" || fail "$page(1) does not name version $version"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
    fi
done

# ---- completion
completion=$root/usr/share/bash-completion/completions/saffrel-cli
bash -n "$completion" || fail "the completion is no valid bash"
offered=$(bash -c 'source "$1"; COMP_WORDS=(saffrel-cli ren); COMP_CWORD=1; _saffrel_cli; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$offered" = rename ] || fail "completing 'saffrel-cli ren' offers '$offered'"

# ---- desktop file, icon, media types, AppStream
desktop=$root/usr/share/applications/saffrel.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop file"
grep -qx 'Exec=saffrel %F' "$desktop" || fail "the desktop file does not start 'saffrel %F'"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no hicolor icon for Icon=$icon"
mime=$(sed -n 's/^MimeType=//p' "$desktop")
for type in audio/mpeg audio/midi audio/x-wav video/x-msvideo video/mpeg; do
    grep -q "\(^\|;\)$type;" <<<"$mime" || fail "the desktop file does not open $type"
done
# Only the media kinds: a program that names folders or web pages can end up opening every one.
for type in inode/directory text/html; do
    if grep -q "\(^\|;\)$type;" <<<"$mime"; then fail "the desktop file claims $type"; fi
done
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli refuses the metainfo file"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli refuses the installed tree"
grep -q '<launchable type="desktop-id">saffrel.desktop</launchable>' "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo file does not launch saffrel.desktop"

if ((failures > 0)); then
    echo "package test: $failures check(s) failed"
    exit 1
fi
echo "package test: all checks passed"
