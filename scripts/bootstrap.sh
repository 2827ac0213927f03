#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine; does nothing when it is all present.
#   scripts/bootstrap.sh [debian | npm]    (both when neither is named)
# make installs the two apart: the C++ builds need only the Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-both}

debian_packages=(
  cmake ninja-build g++ make pkg-config
  clang-format            # the C++ format check
  libgtest-dev            # core and host unit tests
  libbenchmark-dev        # the native micro-benchmark of a command's call
  nlohmann-json3-dev      # JSON at the core's boundary
  libssl-dev              # PBKDF2, HMAC-SHA-1 and random bytes for native tests
  emscripten              # the core compiled to WebAssembly
  libwebkit2gtk-4.1-dev   # the desktop host
  xdg-utils               # the host opens print pages with the default browser
  chromium                # browser tests
  xvfb xauth              # the host smoke test
  xdotool                 # a scanner's keys sent to the host's window as X key events
  libx11-dev libxext-dev libxtst-dev  # the bench's poller of the X screen's pixels
  webkit2gtk-driver       # WebKitWebDriver, which drives a sale inside the host
  sqlite3                 # inspecting saved images in tests
  fonts-noto-core         # the Unicode font the PDF invoice embeds
  poppler-utils           # reading the PDF invoice's text positions in tests
  zbar-tools              # decoding a printed label's barcode in tests
  python3                 # reading exported CSV files back as a spreadsheet would, in tests
  unicode-data            # the case mapping of codes, generated from its tables at build time
)

if [ "$part" != npm ]; then
  missing=()
  for pkg in "${debian_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    echo "bootstrap: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

# npm packages, exactly as locked; skipped while node_modules matches the lock file.
stamp=node_modules/.package-lock.json
if [ "$part" != debian ] && { [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; }; then
  npm ci --no-audit --no-fund
fi
