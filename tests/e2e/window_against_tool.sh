#!/usr/bin/env bash
# Runs the Windows program's window under Wine against the Linux emulator
# tool on a pseudo-terminal mapped to a COM port, and drives it from outside
# with lumivane-drive, on lines of every kind it meets: 24, 192 and 0 slots a
# frame, frames of start code 0xCC only, a line that changes its length and a
# line that stops. Per line: the two parameter lines in the log, then the
# line's steps (a snapshot's log line; the monitor's channel labels and its
# line status as a screen reader reads them), then Quit writing the settings
# file beside the program. Needs a display (scripts/windows runs everything
# in a virtual X server).
#
#   window_against_tool.sh <emulator tool> <lumivane.exe> <lumivane-drive.exe> [COM name]
set -euo pipefail
tool=$1 program=$2 drive=$3 port=${4:-COM44}
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-window.XXXXXX")
channels=256 # labels past a frame's last slot are there to be seen blank
toolpid='' programpid='' line='' com_link=''
source "$(dirname "$0")/emulator_tool.sh"
trap end_program_and_tool EXIT
fail() {
  echo "window against tool, $line: $*"
  exit 1
}
source "$(dirname "$0")/drive_window.sh"

# A lumivane-dump text recording of still frames at 40 a second:
# still_frames <from s> <seconds> <start code, hex> <slots>; the slots count
# up from 0.
still_frames() {
  awk -v from="$1" -v seconds="$2" -v code="$3" -v slots="$4" 'BEGIN {
    values = ""
    for (n = 0; n < slots; n++) values = values sprintf(" %02X", n % 256)
    for (f = 0; f < seconds * 40; f++) printf "%.6f %s %d%s\n", from + f / 40, code, slots, values
  }'
}

# Within a frame the channels count up by one, wrapping at 256.
counts_up() { awk 'NR > 1 && $1 != (previous + 1) % 256 { bad = 1 } { previous = $1; n++ } END { exit bad || !n }'; }

# ---- snapshot ----------------------------------------------------------------

# snapshot <values> | snapshot <text>: the snapshot's line in the log holds
# that many values counting up after "DMX in: ", or is that text.
snapshot() {
  local want=$1 said='' deadline=$((SECONDS + 40)) again=$((SECONDS + 5))
  # A snapshot stops the monitor and empties the log when it ran. A click the
  # window takes inside a monitor tick's event-loop turn leaves the monitor
  # polling, and its auto-stop then empties the log with the line in it: the
  # window's own rule for a click nested in a tick. A later click, outside a
  # tick, takes the snapshot as a person clicking again would.
  d click "Read Snapshot" >/dev/null || fail "no Read Snapshot button"
  monitor_on=
  until said=$(d text Log | grep -m 1 -E '^(DMX in: |No DMX)'); do
    [ $SECONDS -lt $deadline ] || fail "no snapshot line in the log: $(d text Log)"
    if [ $SECONDS -ge $again ]; then
      d click "Read Snapshot" >/dev/null || fail "no Read Snapshot button"
      again=$((SECONDS + 5))
    fi
    sleep 0.3
  done
  if ! [[ $want =~ ^[0-9]+$ ]]; then
    [ "$said" = "$want" ] || fail "the snapshot says \"$said\", not \"$want\""
    return
  fi
  [[ $said == "DMX in: "* ]] || fail "the snapshot says \"$said\", not $want values"
  local bytes
  read -ra bytes <<<"$(sed 's/^DMX in: //; s/_//g' <<<"$said")"
  [ "${#bytes[@]}" -eq "$want" ] || fail "the snapshot line holds ${#bytes[@]} values, not $want: $said"
  [ "$want" -eq 0 ] || printf '%d\n' "${bytes[@]/#/0x}" | counts_up || fail "the snapshot's values do not count up: $said"
}

# ---- monitor -----------------------------------------------------------------

receive_requests() { grep -cx "$receive_request" "$tool_out" || true; }

# Shows the monitor once; until one of its ticks has ended, blank labels and
# no line status tell nothing.
monitor_on=
start_monitor() {
  [ -n "$monitor_on" ] && return
  local before deadline=$((SECONDS + 20))
  before=$(receive_requests)
  d click "Read Monitor" >/dev/null || fail "no Read Monitor button"
  until [ "$(receive_requests)" -ge $((before + 2)) ]; do
    [ $SECONDS -lt $deadline ] || fail "the monitor does not tick"
    sleep 0.2
  done
  monitor_on=1
}

# The monitor's shown labels, as a screen reader reads them, on $shown.
read_monitor() { shown=$(d read-labels "Channel monitor") || fail "no channel monitor"; }
status_of() { grep '^Line status: ' <<<"$1" || true; }
channels_of() { grep -v '^Line status: ' <<<"$1" || true; }
# Every channel label is there, "Channel N" in order; channels 1 to $2 show
# values (counting up unless $3 is "any"), the rest are blank.
labels_show() { # labels, values, [any]
  awk -F': ' -v values="$2" -v channels=$channels '
    $1 != "Channel " NR || ($2 != "") != (NR <= values) { bad = 1 }
    END { exit bad || NR != channels }' <<<"$(channels_of "$1")" || return 1
  [ "$2" -eq 0 ] || [ "${3:-}" = any ] || head -n "$2" <<<"$(channels_of "$1")" | sed 's/^.*: //' | counts_up
}
# What the labels show, in a few words, for a failure message: runs of
# channels with values or blank ("1-24: 0..23, 25-256: blank"), then the
# line status.
summary() {
  awk -F': ' '
    function close_run() { if (run) runs = runs (runs ? ", " : "") first "-" last ": " (blank ? "blank" : low ".." high) }
    /^Line status: / { status = $0; next }
    { b = ($2 == ""); sub(/^Channel /, "", $1) }
    !run || b != blank { close_run(); run = 1; first = $1; blank = b; low = $2 }
    { last = $1; high = $2 }
    END { close_run(); print runs "; " (status ? status : "no Line status") }' <<<"$1"
}
quiet_status() { grep -Eq '^Line status: No DMX for [0-9]+\.[0-9] s$' <<<"$(status_of "$1")"; }

# Reads the monitor until it is live (no line status; $2 as for labels_show)
# with $1 values, or quiet, for up to 30 s.
wait_for() { # live|quiet, values, [any]
  local deadline=$((SECONDS + 30))
  start_monitor
  while :; do
    read_monitor
    if [ "$1" = live ]; then
      [ -z "$(status_of "$shown")" ] && labels_show "$shown" "$2" "${3:-}" && return
    else
      quiet_status "$shown" && labels_show "$shown" "$2" && return
    fi
    [ $SECONDS -lt $deadline ] || fail "the monitor is not $1 with $2 values: $(summary "$shown")"
    sleep 0.3
  done
}

# live <values>: the tool's counting frames change faster than a screen
# reader reads 256 labels, so only which labels show a value is checked;
# still <values>: a still scene, whose values must count up too.
live() { wait_for live "$1" any; }
still() { wait_for live "$1"; }
# quiet <values>: "No DMX for N.N s", and the labels keep the last frame's
# values: two readings agree.
quiet() {
  wait_for quiet "$1"
  local first=$shown
  read_monitor
  [ "$(channels_of "$first")" = "$(channels_of "$shown")" ] || fail "the labels changed while no DMX came: $(summary "$first") / $(summary "$shown")"
}
# freeze <values>: the tool stops sending (SIGSTOP), as a desk switched off,
# which holds a frame still for reading: the monitor is quiet with that
# frame's values counting up; sending again, it is live.
freeze() {
  kill -STOP "$toolpid"
  quiet "$1"
  kill -CONT "$toolpid"
  live "$1"
}

# ---- the lines -----------------------------------------------------------------

# check_line <name> <steps> <tool options>...: the steps run in order, ";"
# between them, each a function above and its argument.
check_line() {
  line=$1
  local steps=$2 step started=$SECONDS
  shift 2
  rm -rf "${work:?}/line" && mkdir "$work/line"
  start_emulator_tool "$tool" "$work" "$@"
  map_com_port "$port"
  # A copy of its own, so its settings file (beside it) is this line's.
  cp "$program" "$work/line/lumivane.exe"
  printf '[Settings]\r\nMaxChannels=%d\r\n' $channels >"$work/line/lumivane.ini"
  LUMIVANE_DEVICES=$port wine "$work/line/lumivane.exe" >"$work/line/program.out" 2>&1 &
  programpid=$!
  monitor_on=
  d wait-text Log "Output on USBDMX Pro port: $port  Firmware: 1.44" 60 \
    wait-text Log "Break: 11  Mark: 12  Frame: 40" 10 >/dev/null || fail "no parameter lines in the log"
  IFS=';' read -ra steps <<<"$steps"
  for step in "${steps[@]}"; do
    step=${step# }
    ${step%% *} "${step#* }"
  done
  d click Quit >/dev/null
  program_ended "$programpid" || fail "Quit did not end the program"
  programpid=
  grep -q "^Top=" "$work/line/lumivane.ini" 2>/dev/null ||
    fail "Quit wrote no settings file: $(cat "$work/line/lumivane.ini" 2>&1)"
  stop_emulator_tool
  echo "$line: fine ($((SECONDS - started)) s)."
}

still_frames 0 1 CC 512 >"$work/start-code-cc.txt"
{
  still_frames 0 5 00 512
  still_frames 5 5 00 24
} >"$work/length-changes.txt"
still_frames 0 10 00 192 >"$work/stops.txt"

check_line "24 slots" "snapshot 24; live 24; freeze 24" --slots 24
check_line "192 slots" "snapshot 192; live 192; freeze 192" --slots 192
# Frames without a slot: DMX comes, with no level to show.
check_line "0 slots" "snapshot 0; live 0; freeze 0" --slots 0
check_line "start code 0xCC" "snapshot No DMX levels received (start code 0xCC).; quiet 0" \
  --replay "$work/start-code-cc.txt" --loop
# 512 slots for five seconds, then 24, again and again; the snapshot starts
# the replay and so meets the first 512-slot frame.
check_line "512 then 24 slots" "snapshot $channels; still $channels; still 24" \
  --replay "$work/length-changes.txt" --loop
# Ten seconds of frames, then none: a desk switched off.
check_line "a line that stops" "snapshot 192; still 192; quiet 192; snapshot No DMX received." \
  --replay "$work/stops.txt"
