#!/usr/bin/env bash
# Starts the Windows program's window under Wine with a stored place off
# every screen (Left=5000, Top=3000, as left behind by a second monitor since
# unplugged) and checks with lumivane-drive that it opens inside the screen's
# work area with its stored size, and that closing writes that place back.
# Needs a display (scripts/windows runs everything in a virtual X server).
#
#   window_placement_under_wine.sh <lumivane.exe> <lumivane-drive.exe>
set -euo pipefail
program=$1 drive=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-placement.XXXXXX")
programpid=
cleanup() {
  [ -n "$programpid" ] && kill "$programpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window placement: $*"; exit 1; }

# A copy of its own, so its settings file (beside it) is this run's.
cp "$program" "$work/lumivane.exe"
printf '[Settings]\r\nTop=3000\r\nLeft=5000\r\nHeight=400\r\nWidth=700\r\n' >"$work/lumivane.ini"
LUMIVANE_DEVICES=virtual wine "$work/lumivane.exe" >"$work/program.out" 2>&1 &
programpid=$!

d() { wine "$drive" Lumivane "$@" </dev/null | tr -d '\r'; }
places=$(d rect work-area) || fail "no window"
{ read -r left top width height && read -r areaLeft areaTop areaWidth areaHeight; } <<<"$places"
[ "$width" -eq 700 ] && [ "$height" -eq 400 ] || fail "the window is ${width}x$height, stored 700x400"
[ "$left" -ge "$areaLeft" ] && [ "$top" -ge "$areaTop" ] &&
  [ $((left + width)) -le $((areaLeft + areaWidth)) ] && [ $((top + height)) -le $((areaTop + areaHeight)) ] ||
  fail "the window at $left,$top ${width}x$height is not inside the work area" \
    "$areaLeft,$areaTop ${areaWidth}x$areaHeight"

d close
for _ in $(seq 100); do
  kill -0 "$programpid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$programpid" 2>/dev/null && fail "closing did not end the program"
programpid=
settings=$(tr -d '\r' <"$work/lumivane.ini")
grep -qx "Left=$left" <<<"$settings" && grep -qx "Top=$top" <<<"$settings" ||
  fail "closing did not write the place it showed ($left,$top): $settings"
echo "Stored at 5000,3000, the window opened at $left,$top inside the work area" \
  "$areaLeft,$areaTop ${areaWidth}x$areaHeight and wrote that back: fine."
