#!/usr/bin/env bash
# Installs the built program for this user and starts it.   Usage: run.sh BUILD_DIR PREFIX
#   - the programs and the help file go directly into PREFIX (the installation folder, which also
#     keeps settings.dat and forms.dat), and the installer record names PREFIX;
#   - a desktop launcher and links on the user's PATH (~/.local/bin) are added;
#   - the desktop program starts in the background (a running one comes forward instead).
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR PREFIX}"
prefix="${2:?usage: run.sh BUILD_DIR PREFIX}"
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac

cmake --install "$build" --prefix "$prefix"

apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
cat >"$apps/silvervaultkeeperstudio.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Silvervaultkeeperstudio
Comment=Encrypt and decrypt texts and files with passwords
Exec="$prefix/silvervaultkeeperstudio"
Icon=$prefix/silvervaultkeeperstudio.png
Terminal=false
Categories=Utility;Security;
DESKTOP
echo "-- Desktop launcher: $apps/silvervaultkeeperstudio.desktop"

bin="$HOME/.local/bin"
mkdir -p "$bin"
for program in silvervaultkeeperstudio silvervaultkeeperstudio-cli; do
  [ -x "$prefix/$program" ] && ln -sfn "$prefix/$program" "$bin/$program"
done
echo "-- Links: $bin/silvervaultkeeperstudio, $bin/silvervaultkeeperstudio-cli"
case ":$PATH:" in *":$bin:"*) ;; *) echo "   ($bin is not on your PATH: add it to use the links)" ;; esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No graphical display here: the desktop program needs one (X11)."
  echo "Without a display use the command-line companion: $prefix/silvervaultkeeperstudio-cli --help"
  exit 0
fi
echo "-- Starting $prefix/silvervaultkeeperstudio"
setsid "$prefix/silvervaultkeeperstudio" </dev/null >/dev/null 2>&1 &
