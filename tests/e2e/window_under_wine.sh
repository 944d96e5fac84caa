#!/usr/bin/env bash
# Runs the Windows program's window under Wine and drives it from outside
# with lumivane-drive: started with a stored place off every screen
# (Left=5000, Top=3000, as left behind by a second monitor since unplugged)
# it opens inside the screen's work area with its stored size; asked whether
# the session may end it says yes and closes nothing, and stays so when the
# end is cancelled; when the session ends it writes its settings (the place
# it showed) and ends. Needs a display (scripts/windows runs everything in a
# virtual X server).
#
#   window_under_wine.sh <lumivane.exe> <lumivane-drive.exe>
set -euo pipefail
program=$1 drive=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-window.XXXXXX")
programpid=
cleanup() {
  [ -n "$programpid" ] && kill "$programpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window under Wine: $*"; exit 1; }

# A copy of its own, so its settings file (beside it) is this run's.
cp "$program" "$work/lumivane.exe"
printf '[Settings]\r\nTop=3000\r\nLeft=5000\r\nHeight=400\r\nWidth=700\r\n' >"$work/lumivane.ini"
cp "$work/lumivane.ini" "$work/stored.ini"
LUMIVANE_DEVICES=virtual wine "$work/lumivane.exe" >"$work/program.out" 2>&1 &
programpid=$!

source "$(dirname "$0")/drive_window.sh"
places=$(d rect work-area) || fail "no window"
{ read -r left top width height && read -r areaLeft areaTop areaWidth areaHeight; } <<<"$places"
[ "$width" -eq 700 ] && [ "$height" -eq 400 ] || fail "the window is ${width}x$height, stored 700x400"
[ "$left" -ge "$areaLeft" ] && [ "$top" -ge "$areaTop" ] &&
  [ $((left + width)) -le $((areaLeft + areaWidth)) ] && [ $((top + height)) -le $((areaTop + areaHeight)) ] ||
  fail "the window at $left,$top ${width}x$height is not inside the work area" \
    "$areaLeft,$areaTop ${areaWidth}x$areaHeight"

answer=$(d query-end-session end-session 0) || fail "the window went away when asked about the session's end"
[ "$answer" = 1 ] || fail "asked whether the session may end, the window answered $answer"
d rect >/dev/null || fail "the window went away when the session's end was cancelled"
cmp -s "$work/lumivane.ini" "$work/stored.ini" ||
  fail "the settings were written before the session ended: $(cat "$work/lumivane.ini")"

d end-session 1
program_ended "$programpid" || fail "the end of the session did not end the program"
programpid=
settings=$(tr -d '\r' <"$work/lumivane.ini")
grep -qx "Left=$left" <<<"$settings" && grep -qx "Top=$top" <<<"$settings" ||
  fail "the end of the session did not write the place the window showed ($left,$top): $settings"
echo "Stored at 5000,3000, the window opened at $left,$top inside the work area" \
  "$areaLeft,$areaTop ${areaWidth}x$areaHeight; it outlived a cancelled end of the session and wrote" \
  "its settings when the session ended: fine."
