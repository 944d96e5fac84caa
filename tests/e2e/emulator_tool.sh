# Sourced by the end-to-end scripts: starts the emulator tool ($1) with its
# requests echoed into $2/tool.out, and any further options, and waits for
# the terminal it serves. Sets toolpid and pty; exits 1 when the tool gives
# no terminal.
start_emulator_tool() {
  local tool=$1 work=$2
  shift 2
  "$tool" --echo-requests "$@" >"$work/tool.out" 2>"$work/tool.err" &
  toolpid=$!
  for _ in $(seq 100); do
    [ -s "$work/tool.out" ] && break
    sleep 0.1
  done
  pty=$(head -n 1 "$work/tool.out")
  [ -e "$pty" ] || { echo "the emulator tool gave no terminal"; cat "$work/tool.err"; exit 1; }
}

# Starts the emulator tool ($1) as above in a fresh folder ($work) and maps
# its terminal to the COM port $2 of the Wine prefix. The tool (while toolpid
# is set), the mapping and the folder go when the script exits.
serve_emulator_tool_on_com_port() {
  local tool=$1
  work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-com.XXXXXX")
  com_link="${WINEPREFIX:-$HOME/.wine}/dosdevices/${2,,}"
  toolpid=
  trap 'stop_emulator_tool_on_com_port' EXIT
  start_emulator_tool "$tool" "$work"
  ln -sfn "$pty" "$com_link"
}

stop_emulator_tool_on_com_port() {
  [ -n "$toolpid" ] && kill "$toolpid" 2>/dev/null || true
  rm -f "$com_link"
  rm -rf "$work"
}
