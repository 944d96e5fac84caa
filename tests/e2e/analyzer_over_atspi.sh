#!/usr/bin/env bash
# Runs Lumivane Analyzer on a display of its own (Xvfb, Qt's xcb platform)
# with a private session bus and the AT-SPI registry, against the emulator
# tool, and reads its window as a screen reader does (analyzer_over_atspi.py).
# Exits 77 (skipped) when the build has no window, so no analyzer.
#
#   analyzer_over_atspi.sh <lumivane-analyzer or ""> <emulator tool> <flicker scene>
set -euo pipefail
if [ -z "$1" ]; then
  echo "this build has no window: no analyzer to read"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- bash -c '
  set -euo pipefail
  work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-atspi.XXXXXX")
  xvfb= bus=
  trap "kill \$bus \$xvfb 2>/dev/null || true; rm -rf $work" EXIT
  # A free display: Xvfb names the one it took.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" & xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 $xvfb 2>/dev/null || { cat "$work/xvfb.err"; exit 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb gave no display"; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.err" & bus=$!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  /usr/bin/python3 "$0" "$@"
' "$here/analyzer_over_atspi.py" "$@"
