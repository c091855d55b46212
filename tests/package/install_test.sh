#!/usr/bin/env bash
# `cmake --install` into a staging prefix puts every file in place, and each one is sound: the
# programs answer --version (without a display), the .desktop entry and the metainfo pass their
# validators, the icons have their sizes, the manual pages render, and the MIME database built
# from our type names it for a .vt2 file, with our entry as the program that opens it.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
share=$work/usr/share
files=(
  usr/bin/velmorin2 usr/bin/velmorin2-run usr/libexec/velmorin2/velmorin2
  usr/share/applications/velmorin2.desktop
  usr/share/mime/packages/velmorin2-task.xml
  usr/share/metainfo/velmorin2.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/velmorin2.svg
  usr/share/man/man1/velmorin2.1.gz usr/share/man/man1/velmorin2-run.1.gz
  usr/share/velmorin2/screenshot.png
  usr/share/doc/velmorin2/copyright usr/share/doc/velmorin2/changelog.Debian.gz
)
for size in 16 24 32 48 64 128 256; do
  files+=("usr/share/icons/hicolor/${size}x${size}/apps/velmorin2.png")
done
for file in "${files[@]}"; do
  [ -s "$work/$file" ] || fail "$file was not installed"
done
for size in 16 24 32 48 64 128 256; do
  [ "$(identify -format %wx%h "$share/icons/hicolor/${size}x${size}/apps/velmorin2.png")" = "${size}x${size}" ] ||
    fail "the ${size}px icon has another size"
done

version=$(sed -n 's/^project(Velmorin2 VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/usr/bin/velmorin2" --version)" = "velmorin2 $version" ] ||
  fail "velmorin2 --version"
[ "$("$work/usr/bin/velmorin2-run" --version)" = "velmorin2-run $version" ] || fail "velmorin2-run --version"

desktop-file-validate "$share/applications/velmorin2.desktop" || fail "desktop-file-validate"
# Warnings (an id that is no reverse domain name) are allowed; errors are not.
appstreamcli validate --no-net --no-color "$share/metainfo/velmorin2.metainfo.xml" >"$work/appstream.log" 2>&1 || true
! grep -q '^E:' "$work/appstream.log" || fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q 'Validation was successful\|warnings:' "$work/appstream.log" || fail "appstreamcli: $(cat "$work/appstream.log")"

for page in velmorin2 velmorin2-run; do
  text=$(MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>"$work/man.log")
  [ ! -s "$work/man.log" ] || fail "$page(1) renders with warnings: $(cat "$work/man.log")"
  for section in NAME SYNOPSIS OPTIONS 'EXIT STATUS' 'TASK FILES'; do
    grep -q "^$section" <<<"$text" || fail "$page(1) has no $section"
  done
done
grep -q '^THE RECORD' <<<"$(MANWIDTH=80 man -l "$share/man/man1/velmorin2-run.1.gz")" ||
  fail "velmorin2-run(1) does not describe the record"

# The type and the entry as a desktop finds them, from the staged data alone.
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
update-desktop-database "$share/applications"
printf 'Wai\r\n' >"$work/a.vt2"
query() {
  env -u DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
    XDG_DATA_HOME="$work/no-user-data" XDG_DATA_DIRS="$share" XDG_CONFIG_HOME="$work/no-config" \
    XDG_CONFIG_DIRS="$work/no-config" xdg-mime query "$@"
}
[ "$(query filetype "$work/a.vt2")" = application/x-velmorin2-task ] ||
  fail "xdg-mime names $(query filetype "$work/a.vt2") for a .vt2 file"
[ "$(query default application/x-velmorin2-task)" = velmorin2.desktop ] ||
  fail "no program opens task files"
echo PASS
