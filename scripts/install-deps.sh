#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: packages already present are not fetched a second time.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # toolkit (QtCore; ICU comes with it and gives us code page 932)
  qt6-base-dev qt6-base-dev-tools
  qt6-qpa-plugins
  # the look: Japanese texts of Qt's own dialogs, a gothic font in place of "ＭＳ ゴシック"
  qt6-translations-l10n fonts-ipafont-gothic
  # the X11 desktop: synthetic input through XTest
  libx11-dev libxtst-dev
  # tests and benchmarks; a private X server and window manager for the end-to-end tests
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool xclip x11-utils imagemagick
  # desktop integration: icons rendered from the SVG, manual pages from scdoc, and the checks of
  # the .desktop entry, the metainfo, the Debian package and the installed MIME type
  librsvg2-bin scdoc desktop-file-utils appstream shared-mime-info
  dpkg-dev lintian xdg-utils libfile-mimeinfo-perl file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
