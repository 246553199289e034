#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack, unpacks it into a scratch root with dpkg-deb -x and checks
# what it would install: the file list, the control fields, the programs (which must run from the
# unpacked root), the manual pages, the completion, the copyright file and changelog, the desktop and
# AppStream files through their validators, and the whole package through lintian where it is
# installed (no error and no warning may remain). Run as root on a machine where Saffrel is not
# installed, it also installs the package, runs both programs as root and as another user, checks
# that nothing was written below /usr, removes the package and checks that nothing of it is left.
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
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSAFFREL_BUILD_TESTS=OFF -DSAFFREL_BUILD_BENCH=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr
    cmake --build "$build" -j"$(nproc)"
fi
build=$(cd "$build" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package test: no project version in $build/CMakeCache.txt"; exit 1; }
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$prefix" = /usr ] || {
    echo "package test: $build is configured for $prefix; a package is built with -DCMAKE_INSTALL_PREFIX=/usr"
    exit 1
}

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
# Without a font with Japanese glyphs the window shows boxes: a dependency, not a recommendation.
tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep -qxF "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic" ||
    fail "Depends lacks a CJK font: $depends"
long=$(field Description | tail -n +2)
[ -n "$long" ] || fail "the package has no long description"
while IFS= read -r line; do
    [ ${#line} -lt 80 ] || fail "a description line is ${#line} characters long: $line"
done <<<"$long"
grep -q "libpcre2-8-0" <<<"$(field Recommends)" || fail "Recommends lacks the regular-expression library"

# ---- the files, exactly
root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected="usr/bin/saffrel
usr/bin/saffrel-cli
usr/share/applications/saffrel.desktop
usr/share/bash-completion/completions/saffrel-cli
usr/share/doc/saffrel/changelog.gz
usr/share/doc/saffrel/copyright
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
[ "$(head -n 1 <<<"$out")" = "saffrel-cli (Saffrel) $version" ] || fail "saffrel-cli --version says '$out'"
grep -qx 'License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>' <<<"$out" ||
    fail "saffrel-cli --version names no licence: $out"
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

# ---- copyright and changelog
copyright=$root/usr/share/doc/saffrel/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+ licence"
changelog=$root/usr/share/doc/saffrel/changelog.gz
if gzip -t "$changelog"; then
    [ "$(zcat "$changelog" | head -n 1)" = "saffrel ($version) unstable; urgency=medium" ] ||
        fail "the changelog does not begin with version $version: $(zcat "$changelog" | head -n 1)"
else
    fail "changelog.gz is no gzip file"
fi
grep -q "<release version=\"$version\" date=\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo file has no release entry for $version"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo file names no project licence"

# ---- lintian
if command -v lintian >/dev/null; then
    # Errors and warnings fail; the informational tags are shown only.
    tags=$(lintian --info "$deb" 2>/dev/null) || true
    [ -z "$tags" ] || echo "$tags"
    if grep -q '^[EW]: ' <<<"$tags"; then fail "lintian reports errors or warnings"; fi
else
    echo "note: lintian is not installed (scripts/install-deps.sh installs it); the package was not linted"
fi

# ---- install, run, remove
installed_before=$(dpkg-query -W -f='${Status}' saffrel 2>/dev/null || true)
if [ "$(id -u)" -ne 0 ]; then
    echo "note: the install test needs root; skipped"
elif [ -n "$installed_before" ] && [ "$installed_before" != "unknown ok not-installed" ]; then
    echo "note: saffrel is installed on this machine ($installed_before); the install test is skipped"
else
    bash scripts/package-install-test.sh "$deb" || fail "the install test failed"
fi

if ((failures > 0)); then
    echo "package test: $failures check(s) failed"
    exit 1
fi
echo "package test: all checks passed"
