# Shared by scripts/run and scripts/test.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZOVAN_BUILD_DIR:-$top/build}"

zovan_build() {
  "$top/scripts/setup"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja "$@"
  fi
  cmake --build "$build" --parallel "$(nproc)"
}
