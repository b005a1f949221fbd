#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's archive only.
# Idempotent: asks apt only for packages that are missing. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-keysyms1-dev libxtst-dev
  libxcb-res0-dev libxcb-xinput-dev libxcb-xkb-dev libxkbcommon-x11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox trayer xdotool x11-xkb-utils x11-utils sxhkd x11-apps xterm
  fonts-liberation
  appstream desktop-file-utils
)

# ---- Wayland: the desktop portal's global shortcuts, tested on a headless KWin ----
# The registrar speaks D-Bus through Qt; the tests run KWin, KDE's portal backend and the
# portal on a private bus (gdbus waits for their names) and press keys through KWin's fake
# input, whose client code wayland-scanner makes from plasma-wayland-protocols. The typed
# D-Bus proxies are made from the interface descriptions of the two -dev packages.
packages+=(
  qt6-wayland libwayland-dev plasma-wayland-protocols
  kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde
  xdg-desktop-portal-dev libkf5globalaccel-dev
  dbus dbus-daemon libglib2.0-bin
)

# ---- Wayland: GNOME's custom keybindings and sway's IPC, each tested on its own headless desktop ----
# The GNOME registrar writes the settings daemon's keys through GSettings (GIO); the tests run
# gnome-shell headless with gsd-media-keys and dconf, and press keys through Mutter's remote
# desktop service. sway runs headless; wtype presses keys through its virtual keyboard.
packages+=(
  libglib2.0-dev
  gnome-shell mutter gnome-settings-daemon dconf-cli dconf-service
  sway wtype
)

# ---- The Windows cross build and its tests under Wine ----
# mingw-w64 for i686 (the 32-bit target) and x86_64; wine32 comes from the i386 architecture;
# the Windows tests build GoogleTest from its sources. scripts/build-qt-windows.sh unpacks
# Debian's Qt source package (dpkg-source) and runs Qt's own Perl scripts.
windows_packages=(
  mingw-w64 g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64 wine32:i386
  googletest
  dpkg-dev perl xz-utils
  nsis
)
packages+=("${windows_packages[@]}")
need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then need_i386=1; fi
# ---- end of the Windows part ----

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: not root and no sudo; please install: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
if [ "$need_i386" -eq 1 ]; then "${sudo[@]}" dpkg --add-architecture i386; fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
