# Test peers nobody in this project wrote, from the npm registry, installed
# into a build folder (never into the source tree); sourced by scripts/test.
# The tests find them through LUMIVANE_PEERS (tests/net.cmake sets it).
LUMIVANE_NPM_PEERS=(sacn@4.6.2)

# Installs the peers into <build dir>/peers unless they are there already.
lumivane_install_peers() {
  local dir=$1/peers
  if [ -f "$dir/node_modules/sacn/package.json" ]; then
    return 0
  fi
  command -v npm >/dev/null || { echo "npm is needed for the network tests' peers" >&2; return 1; }
  mkdir -p "$dir"
  npm install --prefix "$dir" --no-audit --no-fund --silent "${LUMIVANE_NPM_PEERS[@]}"
}
