#!/usr/bin/env bash
# The Debian package: built by the package target, installed with dpkg -i, its varnel
# answers --version from /usr/bin without a display, its files are where the desktop
# looks for them, and it is removed again. Needs root; skipped (77) otherwise.
#   install_deb.sh BUILD_DIR
set -euo pipefail
build=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root" >&2; exit 77; }
if dpkg-query -W -f='${Status}' varnel 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: a varnel package is installed on this machine already; not replacing it" >&2
    exit 77
fi

rm -f "$build"/varnel_*.deb
cmake --build "$build" --target package >"$build/package.log" 2>&1 || { cat "$build/package.log" >&2; fail "the package target"; }
debs=("$build"/varnel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6dbus6 libxcb1 libicu72 libmd4c0 libqt6svg6 qt6-image-formats-plugins; do
    grep -q "\\b$package\\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

dpkg -i "$deb" || fail "dpkg -i"
trap 'dpkg -r varnel >/dev/null 2>&1 || true' EXIT
version=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/varnel --version) || fail "varnel --version"
grep -qx "Varnel $(dpkg-deb -f "$deb" Version) (.*)" <<<"$version" || fail "version: $version"
for file in /usr/share/applications/varnel.desktop /usr/share/icons/hicolor/scalable/apps/varnel.svg \
    /usr/share/metainfo/app.varnel.Varnel.metainfo.xml /usr/share/man/man1/varnel.1.gz \
    /usr/share/bash-completion/completions/varnel; do
    dpkg -S "$file" >/dev/null 2>&1 || fail "the package does not hold $file"
done
[ "$(man -w varnel)" = /usr/share/man/man1/varnel.1.gz ] || fail "man finds $(man -w varnel 2>&1)"
desktop-file-validate /usr/share/applications/varnel.desktop || fail "the installed desktop entry"

dpkg -r varnel >/dev/null || fail "dpkg -r"
[ ! -e /usr/bin/varnel ] || fail "/usr/bin/varnel is still there"
echo "ok: $version from $(basename "$deb")"
