#!/usr/bin/env bash
# Runs the console program against the Linux emulator tool on a
# pseudo-terminal and checks what it prints: the interface listed, then the
# two parameter lines of the one it opened. A Windows program (.exe) runs
# under Wine with the terminal mapped to a COM port of the Wine prefix and
# named by that port; a Linux one is given the terminal's path. Without an
# interface to open, the program must end with status 1.
#
#   console_against_tool.sh <emulator tool> <program> [COM name]
set -euo pipefail
tool=$1 program=$2 port=${3:-COM43}
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-console.XXXXXX")
link=
toolpid=
cleanup() {
  [ -n "$toolpid" ] && kill "$toolpid" 2>/dev/null || true
  [ -n "$link" ] && rm -f "$link"
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/emulator_tool.sh"
start_emulator_tool "$tool" "$work"

if [[ $program == *.exe ]]; then
  link="${WINEPREFIX:-$HOME/.wine}/dosdevices/${port,,}"
  ln -sfn "$pty" "$link"
  device=$port
  missing_port=COM99
  run=(wine "$program")
else
  device=$pty
  missing_port=/dev/pts/99999
  run=("$program")
fi

status=0
printed=$(LUMIVANE_DEVICES=$device timeout 60 "${run[@]}" | tr -d '\r') || status=$?
# A named port without a USB serial number of its own is listed by its name.
expected="D2XX: $device=$device
Output on USBDMX Pro port: $device  Firmware: 1.44
  Break: 11  Mark: 12  Frame: 40"
if [ "$status" -ne 0 ] || [ "$printed" != "$expected" ]; then
  echo "the program ended with status $status and printed:"
  echo "$printed"
  echo "instead of:"
  echo "$expected"
  exit 1
fi
echo "$printed"

# No interface to open, and one that cannot be opened: status 1 for scripts.
for missing in virtual:0 "$missing_port"; do
  status=0
  LUMIVANE_DEVICES=$missing timeout 60 "${run[@]}" >/dev/null || status=$?
  if [ "$status" -ne 1 ]; then
    echo "with LUMIVANE_DEVICES=$missing the program ended with status $status instead of 1"
    exit 1
  fi
done
