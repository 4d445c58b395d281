#!/usr/bin/env bash
# Installs what building, running and testing Shotmark needs on Debian 12, and nothing twice:
# every step checks first, so a second run on a ready machine takes a fraction of a second.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config python3
  # make lint checks the host's C++ with them.
  clang-format clang-tidy
  libgtk-4-dev libwebkitgtk-6.0-dev libepoxy-dev libbrotli-dev libgtest-dev
  # WebKit plays and decodes audio through GStreamer. -bad holds the WebVTT encoder and
  # fakevideosink that WebKit looks for whenever a page makes a media element; without it every
  # song load prints two warnings.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # Fonts a desktop has: Japanese, Chinese and Korean notes and colour emoji draw as glyphs
  # instead of empty boxes (Debian's default DejaVu fonts cover neither).
  fonts-noto-cjk fonts-noto-color-emoji
  # dbus-x11 gives GLib the dbus-launch it starts a session bus with when none is running.
  # pulseaudio is the sound server of the host tests' desktop-like session.
  xvfb xauth webkit2gtk-driver xdotool x11-utils imagemagick dbus dbus-x11 pulseaudio
  # python3-gi plays the desktop's notification server and file manager in the host tests.
  python3-gi
  # Real readers the export tests open their files with.
  chromium ffmpeg libreoffice-calc-nogui nodejs npm
  # The beat finder's bench renders its songs from MIDI and runs aubio's beat tracker beside ours.
  fluidsynth fluid-soundfont-gm aubio-tools
  # The Debian package: CPack finds the binary's libraries with file + dpkg-shlibdeps (dpkg-dev);
  # its tests check it with Debian's validators and ask GTK (gir1.2-gtk-4.0) for its icon, and
  # open a board file the desktop's way (xdg-mime, gio, the shared MIME database).
  file dpkg-dev lintian desktop-file-utils appstream gir1.2-gtk-4.0
  xdg-utils libglib2.0-bin shared-mime-info
)

# One dpkg-query for all of them: a ready machine is checked in a blink.
declare -A installed=()
while read -r pkg want ok state; do
  [[ "$want $ok $state" == "install ok installed" ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null || true)
missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  [[ -n ${installed[$pkg]:-} ]] || missing+=("$pkg")
done
# Node and npm may come from outside Debian's packages; accept any working install.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for pkg in "${missing[@]}"; do
    [[ "$pkg" == nodejs || "$pkg" == npm ]] || filtered+=("$pkg")
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock changed since the last install.
stamp=node_modules/.shotmark-lock-stamp
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
