#!/usr/bin/env bash
# Runs the Windows program's window under Wine against the Linux emulator
# tool on a pseudo-terminal mapped to a COM port, and drives it from outside
# with lumivane-drive: the two parameter lines in the log, a snapshot's
# "DMX in: " line with the emulator's channels counting up, the monitor's
# channel labels counting up as a screen reader reads them, the line status
# a screen reader finds once the tool stops sending and loses once it sends
# again, then Quit writing the settings file beside the program. Needs a display
# (scripts/windows runs everything in a virtual X server).
#
#   window_against_tool.sh <emulator tool> <lumivane.exe> <lumivane-drive.exe> [COM name]
set -euo pipefail
tool=$1 program=$2 drive=$3 port=${4:-COM44}
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-window.XXXXXX")
link= toolpid= programpid=
cleanup() {
  [ -n "$programpid" ] && kill "$programpid" 2>/dev/null || true
  [ -n "$toolpid" ] && kill -CONT "$toolpid" 2>/dev/null && kill "$toolpid" 2>/dev/null || true
  [ -n "$link" ] && rm -f "$link"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window against tool: $*"; exit 1; }

source "$(dirname "$0")/emulator_tool.sh"
start_emulator_tool "$tool" "$work"
link="${WINEPREFIX:-$HOME/.wine}/dosdevices/${port,,}"
ln -sfn "$pty" "$link"

# A copy of its own, so its settings file (beside it) is this run's; it
# starts with 24 channels.
cp "$program" "$work/lumivane.exe"
printf '[Settings]\r\nMaxChannels=24\r\n' >"$work/lumivane.ini"
LUMIVANE_DEVICES=$port wine "$work/lumivane.exe" >"$work/program.out" 2>&1 &
programpid=$!

d() { wine "$drive" Lumivane "$@" </dev/null | tr -d '\r'; }
d wait-text Log "Output on USBDMX Pro port: $port  Firmware: 1.44" 60 \
  wait-text Log "Break: 11  Mark: 12  Frame: 40" 10 ||
  fail "no parameter lines in the log"
d click "Read Snapshot" wait-text Log "DMX in: " 20 || fail "no snapshot line"
line=$(d text Log | grep "^DMX in: ") || fail "no DMX in line"
# Within a frame the emulator's channels count up by one, wrapping at 256.
counts_up() { awk 'NR > 1 && $1 != (previous + 1) % 256 { bad = 1 } { previous = $1; n++ } END { exit bad || !n }'; }
read -ra bytes <<<"$(sed 's/^DMX in: //; s/_//g' <<<"$line")"
values=${#bytes[@]}
[ "$values" -eq 24 ] || fail "the snapshot line holds $values values: $line"
printf '%d\n' "${bytes[@]/#/0x}" | counts_up || fail "the snapshot's channels do not count up: $line"

d click "Read Monitor" >/dev/null || fail "no Read Monitor button"
d labels "Channel monitor" 20 >/dev/null || fail "the monitor's labels hold no values"
# The monitor's shown labels, as a screen reader reads them, once the line
# status is there (quiet) or gone (live): up to 10 s.
read_labels() { # quiet|live
  local shown
  for _ in $(seq 20); do
    shown=$(d labels "Channel monitor" 5) || true
    if grep -q '^Line status: ' <<<"$shown"; then [ "$1" = quiet ] && break; else [ "$1" = live ] && break; fi
    sleep 0.5
  done
  echo "$shown"
}
channels_of() { grep -v '^Line status: ' <<<"$1" || true; }
# The tool stops sending, as a desk switched off: the labels keep the last
# frame they showed, so two readings agree and hold one whole frame (a
# reading takes two calls per label, longer than the monitor's period), and
# the line status says how long no DMX has come.
kill -STOP "$toolpid"
quiet=$(read_labels quiet)
again=$(read_labels quiet)
kill -CONT "$toolpid"
status=$(grep '^Line status: ' <<<"$quiet") || fail "no line status while no DMX came: $quiet"
grep -Eq '^Line status: No DMX for [0-9]+\.[0-9] s$' <<<"$status" || fail "the line status reads: $status"
labels=$(channels_of "$quiet")
[ "$labels" = "$(channels_of "$again")" ] || fail "the labels changed while no DMX came: $quiet / $again"
[ "$(wc -l <<<"$labels")" -eq "$values" ] || fail "$(wc -l <<<"$labels") labels for $values channels: $labels"
[ "$(head -n 1 <<<"$labels" | cut -d: -f1)" = "Channel 1" ] &&
  [ "$(tail -n 1 <<<"$labels" | cut -d: -f1)" = "Channel $values" ] || fail "the labels are not named by channel: $labels"
sed 's/^.*: //' <<<"$labels" | counts_up || fail "the monitor's labels do not count up: $labels"
# Sending again, the line is live: no line status for a screen reader.
live=$(read_labels live)
! grep -q '^Line status: ' <<<"$live" || fail "the line status stayed after DMX came again: $live"
d click Quit
for _ in $(seq 100); do
  kill -0 "$programpid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$programpid" 2>/dev/null && fail "Quit did not end the program"
programpid=
grep -q "^Top=" "$work/lumivane.ini" 2>/dev/null ||
  fail "Quit wrote no settings file: $(cat "$work/lumivane.ini" 2>&1)"
echo "Parameter lines, a snapshot, the monitor of $values channels counting up, its line status, the settings file: fine."
