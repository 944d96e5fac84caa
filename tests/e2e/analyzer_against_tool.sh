#!/usr/bin/env bash
# Runs Lumivane Analyzer's window under Wine against the Linux emulator tool
# on a pseudo-terminal mapped to a COM port, named on the command line alone
# (-d COMn), and reads it from outside with lumivane-drive as a screen reader
# reads it (the painted controls' accessible parts). The tool replays a
# 24-slot line in which one channel jumps and comes back, with start code
# 0xCC frames between the levels, then stops for six seconds and resumes:
# the cells show the frame's values and the flicker, the line status "No
# DMX" in the gap and "DMX back" after it, the labels the window paints
# itself (the selected channel's line, the recording's) are read as a
# screen reader reads them; R resets the flicker finder, F
# shows the values in hexadecimal; "Record…" records the line to a text file
# chosen in the save dialog; closing the window switches the interface back
# to output only. Needs a display (scripts/windows runs everything in a
# virtual X server).
#
#   analyzer_against_tool.sh <emulator tool> <lumivane-analyzer.exe> <lumivane-drive.exe> [COM name]
set -euo pipefail
tool=$1 program=$2 drive=$3 port=${4:-COM46}
caption="Lumivane Analyzer"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-analyzer.XXXXXX")
toolpid='' programpid='' com_link=''
source "$(dirname "$0")/emulator_tool.sh"
trap end_program_and_tool EXIT
fail() {
  echo "analyzer against tool: $*"
  exit 1
}
source "$(dirname "$0")/drive_window.sh"

slots=24 flicker=5 # channel 5 jumps to 200 for a quarter second
gap=6              # seconds without a frame after the first two

# A lumivane-dump text recording: two seconds of 24 still levels at 40
# frames a second (channel N holds (7N - 4) mod 256) with the jump, and a
# frame of start code 0xCC after every tenth; six seconds of nothing; a
# minute of the still levels, which the recording takes.
awk -v slots=$slots -v flicker=$flicker -v gap=$gap 'function frame(time, code, count, levels) {
    printf "%.6f %s %d%s\n", time, code, count, levels
  }
  function still(jump,   n, levels) {
    for (n = 1; n <= slots; n++) levels = levels sprintf(" %02X", n == flicker && jump ? 200 : (7 * n - 4) % 256)
    return levels
  }
  BEGIN {
    for (f = 0; f < 80; f++) {
      frame(f / 40, "00", slots, still(f >= 20 && f < 30))
      if (f % 10 == 5) frame(f / 40 + 0.01, "CC", 3, " FF FF FF")
    }
    for (f = 0; f < 2400; f++) frame(2 + gap + f / 40, "00", slots, still(0))
  }' >"$work/flicker.txt"

# The cells as lumivane-drive prints them, in the format asked for (%d or
# %02X), channel $2 flagged "changed and back" (0: none), 25 to 512 empty.
expected_cells() { # format, flagged channel
  awk -v format="$1" -v flagged="$2" -v slots=$slots 'BEGIN {
    for (n = 1; n <= 512; n++)
      printf "Channel %d\t%s\t%s\n", n, n <= slots ? sprintf(format, (7 * n - 4) % 256) : "",
        n == flagged ? "changed and back" : "unchanged"
  }'
}
# cells_are <what> <drive output> <format> <flagged channel>
cells_are() {
  local shown
  shown=$(grep '^Channel ' <<<"$2" || true)
  [ "$shown" = "$(expected_cells "$3" "$4")" ] && return
  fail "$1: the cells differ from the line's (< shown, > expected):" \
    "$(diff <(echo "$shown") <(expected_cells "$3" "$4") | head -n 12)"
}
# The value of the status line so titled in lumivane-drive's output.
status_value() { awk -F'\t' -v title="$1" '$1 == title { print $2; exit }' <<<"$2"; }

# A copy of its own, so its settings file (beside it) is this run's.
cp "$program" "$work/lumivane-analyzer.exe"
start_emulator_tool "$tool" "$work" --replay "$work/flicker.txt"
map_com_port "$port"
env -u LUMIVANE_DEVICES wine "$work/lumivane-analyzer.exe" -d "$port" >"$work/program.out" 2>&1 &
programpid=$!

# The flicker, while the first two seconds play.
d wait-part Channels "Channel $flicker" "changed and back" 60 >/dev/null ||
  fail "channel $flicker is not flagged; the line status: $(d parts "Line status")"

# status_until <what> <condition>: reads the line status until the
# condition (a command given the status) holds, for up to 30 s; on $status.
status_until() {
  local deadline=$((SECONDS + 30))
  until status=$(d parts "Line status") && $2 "$status"; do
    [ $SECONDS -lt $deadline ] || fail "no $1 in the line status: $status"
    sleep 0.2
  done
}
# A loaded machine may hold frames back for more than a second now and then,
# which the status rightly shows; the gap is the one after the first two
# seconds' frames, all counted, and as long as the recording's.
in_the_gap() {
  [[ $(status_value Line "$1") == "No DMX for "* ]] && [ "$(status_value "Start codes" "$1")" = "00: 80, CC: 8" ]
}
# The milliseconds of the longest gap in the status.
longest_gap_ms() { status_value "Longest gap" "$1" | awk '{ printf "%d", $1 }'; }

# In the gap: the frames of levels and of start code 0xCC counted. Frames
# again: "DMX back after" the gap, as long as it was.
status_until "\"No DMX for\" with 80 frames of levels and 8 of start code CC" in_the_gap
# "DMX back after" shows for a few seconds: watched from one drive process.
d wait-part "Line status" Line "DMX back after" 30 >/dev/null ||
  fail "no \"DMX back after\" when frames came again: $(d parts "Line status")"
status=$(d parts "Line status")
[ "$(longest_gap_ms "$status")" -ge $((gap * 1000 - 500)) ] ||
  fail "a gap of $gap s, the longest shown is \"$(status_value "Longest gap" "$status")\""
# The frame's values, and the flicker (the levels after the gap are those
# before the jump).
cells_are "after the gap" "$(d parts Channels)" %d $flicker

# form_label_until <what> <pattern>: reads the labels the window paints
# itself, as a screen reader reads them, until one matches, for up to 30 s.
form_label_until() {
  local deadline=$((SECONDS + 30)) labels
  until labels=$(d read-labels "$caption") && grep -q -- "$2" <<<"$labels"; do
    [ $SECONDS -lt $deadline ] || fail "no $1 among the window's labels: $labels"
    sleep 0.2
  done
}
# The selected channel's line: channel 1, its value.
form_label_until "selected channel's line" "^Selected channel: Channel 1: 3 ("

# Recording: "Record…" opens the save dialog, and its click returns only when
# the dialog has closed, so it runs beside the drive that fills the dialog
# with a text file in this run's folder. Two seconds of frames, then "Stop
# recording" (there only while recording), which returns when the file is
# written out: every line is a still frame of the replay, its time counted
# from the first.
recorded=$work/recorded.txt
d click "Record…" >/dev/null &
clicker=$!
d save-as "Record the line" "$(winepath -w "$recorded" | tr -d '\r')" 30 ||
  fail "could not fill the save dialog of \"Record…\""
wait $clicker || fail "no \"Record…\" button"
form_label_until "recording line" "^Recording: Recording to .*recorded\.txt: "
sleep 2
d click "Stop recording" >/dev/null || fail "no \"Stop recording\" button after the save dialog"
still_frame=$(tail -n 1 "$work/flicker.txt" | cut -d' ' -f2-)
[ -s "$recorded" ] || fail "no recording in $recorded"
unlike=$(awk -v still="$still_frame" '{ time = $1; $1 = "" }
  substr($0, 2) != still || (NR == 1 && time != "0.000000") { print "line " NR ": " time $0; bad = 1; exit }
  END { if (!bad && NR < 20) print "only " NR " frames in two seconds" }' "$recorded")
[ -z "$unlike" ] || fail "the recording differs from the replay's still frames ($still_frame): $unlike"

# R resets the flicker finder; F shows the values in hexadecimal.
cells_are "after R" "$(d key Channels r parts Channels)" %d 0
cells_are "after F" "$(d key Channels F parts Channels)" %02X 0
[ "$(d text Format)" = Hexadecimal ] || fail "F left the format at \"$(d text Format)\""

# Leaving: the window closes, the program ends, the interface goes back to
# output only.
d close >/dev/null
program_ended "$programpid" || fail "closing the window did not end the program"
programpid=
took_only "receive, then output only" "$receive_request"$'\n'"$output_only_request" ||
  fail "the interface was not switched back to output only"
echo "Analyzer against the tool on $port: the cells, the flicker, No DMX and DMX back, the start codes," \
  "the selected channel's and the recording's lines, a recording through the save dialog, R and F, and output" \
  "only at the end: fine."
