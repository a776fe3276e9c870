#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6
  libgl-dev libicu-dev libmd4c-dev
  libxcb1-dev libxcb-xinput-dev libxcb-xfixes0-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-damage0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip dbus dbus-x11 openbox imagemagick x11-utils x11-xkb-utils x11-xserver-utils trayer
  xdg-desktop-portal xdg-desktop-portal-gtk xdg-desktop-portal-kde libkf5globalaccel-bin weston xwayland
  fonts-dejavu-core ripgrep jq mousepad syncthing
  dpkg-dev file man-db desktop-file-utils appstream xfwm4
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
