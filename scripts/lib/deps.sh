# Debian packages Lumivane needs to build, test and run; sourced by scripts/*.
LUMIVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  # scripts/test compiles through a ccache of its own run.
  ccache
  qt6-base-dev libserialport-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  # The analyzer's end-to-end test reads its window over AT-SPI on a
  # virtual X display with a private session bus.
  xvfb dbus at-spi2-core gir1.2-atspi-2.0 python3-gi
  # The network tests' peers: the npm package sacn runs on Node.js.
  nodejs
  # A decoder nobody here wrote reads the network unit's packets from a pcap
  # file (its question about capture rights is answered by the
  # non-interactive install below; reading a file needs none).
  tshark
)

# The Windows cross build and its test run (scripts/windows).
LUMIVANE_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix wine wine64 icoutils nsis unzip xvfb xauth
)

# Installs what is missing: with apt-get when root, otherwise prints the line.
lumivane_install_deps() {
  local missing=()
  for p in "${LUMIVANE_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" ||
      { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; }
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}
