# Sourced by the scripts that drive a Windows program's window under Wine
# from outside with lumivane-drive (its path in $drive).

# One lumivane-drive call against the window captioned $caption ("Lumivane",
# the main window, unless the script says otherwise).
d() { wine "$drive" "${caption:-Lumivane}" "$@" </dev/null | tr -d '\r'; }

# Waits up to ten seconds for process $1 to end; false while it still runs.
program_ended() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
