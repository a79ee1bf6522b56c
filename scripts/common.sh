# Shared by scripts/run and scripts/test.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZOVAN_BUILD_DIR:-$top/build}"

# Configures the build folder (with the CMake options given, which stay in
# force until changed) and builds.
zovan_build() {
  "$top/scripts/setup"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja "$@"
  else
    cmake -S "$top" -B "$build" "$@" > /dev/null
  fi
  cmake --build "$build" --parallel "$(nproc)"
}
