#!/usr/bin/env bash
# The Debian package: scripts/package.sh builds it with CPack, lintian finds no error in it, and
# — as root, on a machine where it is not installed yet — it installs with dpkg -i, works from
# /usr/bin, makes .vt2 files ours, and is purged without a trace. Exits 77 (skipped) when the
# install cannot be tried.
#
#   deb_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
installed=no
cleanup() {
  [ "$installed" = no ] || dpkg --purge velmorin2 >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Made by the command users run, on this build as it is configured.
BUILD_DIR=$build PACKAGE_DIR=$work/package \
  BUILD_TYPE=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt") \
  bash "$(dirname "$0")/../../scripts/package.sh" >"$work/package.log" 2>&1 ||
  fail "scripts/package.sh: $(cat "$work/package.log")"
deb=$(ls "$work"/package/velmorin2_*.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
  fail "the dependencies were not read from the binaries: $(dpkg-deb --field "$deb" Depends)"
dpkg-deb --field "$deb" Depends | grep -q 'fonts-ipafont-gothic' || fail "the font is no dependency"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package with dpkg -i needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' velmorin2 2>/dev/null | grep -q 'installed'; then
  echo "SKIP: velmorin2 is installed on this machine already; it is left alone"
  exit 77
fi
installed=yes
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
dpkg-query -L velmorin2 >"$work/files"

[ "$(/usr/bin/velmorin2-run --version)" = "velmorin2-run $(dpkg-deb --field "$deb" Version | cut -d- -f1)" ] ||
  fail "/usr/bin/velmorin2-run --version"
printf 'Wai\r\n' >"$work/a.vt2"
type=$(env -u DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
  XDG_DATA_HOME="$work/no-user-data" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$work/a.vt2")
[ "$type" = application/x-velmorin2-task ] || fail "xdg-mime names $type for a .vt2 file"

dpkg --purge velmorin2 >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
installed=no
! dpkg-query -W -f='${Status}' velmorin2 2>/dev/null | grep -q 'installed' || fail "still installed"
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left after the purge"
done <"$work/files"
type=$(env -u DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
  XDG_DATA_HOME="$work/no-user-data" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$work/a.vt2")
[ "$type" != application/x-velmorin2-task ] || fail "the MIME database still knows the type"
echo PASS
