#!/usr/bin/env bash
# The settings file holds the proxy password: the program folder of the
# build, a fresh install and a reinstall over a settings file the user has
# (kept as it is) all leave conf.bd readable and writable by its owner only,
# whatever the umask.
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
umask 022

modo() { stat -c %a "$1"; }

[ "$(modo "$build/app/conf.bd")" = 600 ] || { echo "build/app/conf.bd is $(modo "$build/app/conf.bd")"; exit 1; }

cmake --install "$build" --prefix "$dest" > /dev/null
[ "$(modo "$dest/conf.bd")" = 600 ] || { echo "installed conf.bd is $(modo "$dest/conf.bd")"; exit 1; }
cmp -s "$dest/conf.bd" "$build/app/conf.bd" || { echo "installed conf.bd differs"; exit 1; }

echo "configuracio" > "$dest/conf.bd"
chmod 644 "$dest/conf.bd"
cmake --install "$build" --prefix "$dest" > /dev/null
[ "$(cat "$dest/conf.bd")" = "configuracio" ] || { echo "settings replaced"; exit 1; }
[ "$(modo "$dest/conf.bd")" = 600 ] || { echo "kept conf.bd is $(modo "$dest/conf.bd")"; exit 1; }
echo ok
