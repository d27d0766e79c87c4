#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/. Run by ./run and ./test:
#   setup.sh              builds everything (the program, tests, benchmarks, tools)
#   setup.sh TARGET...    builds only those targets and what they need
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          libsqlite3-dev libbenchmark-dev fonts-noto-cjk xvfb xauth ccache
          poppler-utils qt6-translations-l10n xdotool openbox libxcb1-dev xclip)

# One query for all, as ./run asks on every start.
installed=$'\n'"$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)"$'\n'
missing=()
for p in "${PACKAGES[@]}"; do
  [[ $installed == *$'\n'"$p install ok installed"$'\n'* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Ninja, because its build of an unchanged tree does nothing: the Makefile
# generator runs every target's moc step on every build, some 60 of them for
# the program alone.
BUILD="$ROOT/build"
CACHE="$BUILD/CMakeCache.txt"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$CACHE" 2>/dev/null; }
if [ -f "$CACHE" ] && { [ "$(cached CMAKE_GENERATOR)" != Ninja ] ||
     [ "$(realpath -m "$(cached CMAKE_HOME_DIRECTORY)")" != "$(realpath "$ROOT")" ]; }; then
  # Another generator's (or another checkout's) build: start it afresh. bin/
  # stays, for the books made there; everything in it is built again.
  echo "build/ was configured by $(cached CMAKE_GENERATOR) for $(cached CMAKE_HOME_DIRECTORY):" \
       "configuring it afresh (build/bin is kept)"
  find "$BUILD" -mindepth 1 -maxdepth 1 ! -name bin -exec rm -rf {} +
fi
# Configured once; the build itself configures again when a CMakeLists.txt
# or a globbed folder changes.
if [ ! -f "$BUILD/build.ninja" ] || [ "$(cached CMAKE_BUILD_TYPE)" != Release ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$ROOT/build-configure.log" 2>&1 \
    || { cat "$ROOT/build-configure.log"; exit 1; }
fi

JOBS="$(nproc 2>/dev/null || echo 2)"
if [ $# -gt 0 ]; then
  cmake --build "$BUILD" -j "$JOBS" --target "$@"
else
  cmake --build "$BUILD" -j "$JOBS"
fi
