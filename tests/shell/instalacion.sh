#!/usr/bin/env bash
# Installing the program folder twice keeps the user's data: applications,
# PDFs and a settings file the user changed; the program itself is replaced.
set -euo pipefail
build="$1"
source "$(dirname "$0")/../oraculo.sh"
# `file` tells whether what was installed is stripped.
requiere_oraculos file
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

cmake --install "$build" --prefix "$dest" > /dev/null
[ -x "$dest/zovan2019" ] || { echo "program not installed"; exit 1; }
[ -d "$dest/Sol·licituds" ] && [ -d "$dest/PDF" ] && [ -d "$dest/java/temporals" ] || { echo "working folders missing"; exit 1; }
# The stand-in agency server is a development tool: it stays in the build tree.
[ -x "$build/tools/agency_server/agency_server" ] || { echo "agency server not built"; exit 1; }
[ ! -e "$dest/agency_server" ] && [ ! -e "$build/app/agency_server" ] || { echo "agency server in the program folder"; exit 1; }

echo "dades" > "$dest/Sol·licituds/Empresa.dlv"
mkdir -p "$dest/Sol·licituds/Empresa"
echo "informe" > "$dest/Sol·licituds/Empresa/memoria.pdf"
echo "annex" > "$dest/PDF/Empresa.pdf"
echo "configuracio" > "$dest/conf.bd"
echo "vell" > "$dest/zovan2019"

cmake --install "$build" --prefix "$dest" > /dev/null
[ "$(cat "$dest/Sol·licituds/Empresa.dlv")" = "dades" ] || { echo "application lost"; exit 1; }
[ "$(cat "$dest/Sol·licituds/Empresa/memoria.pdf")" = "informe" ] || { echo "companion folder lost"; exit 1; }
[ "$(cat "$dest/PDF/Empresa.pdf")" = "annex" ] || { echo "PDF lost"; exit 1; }
[ "$(cat "$dest/conf.bd")" = "configuracio" ] || { echo "settings replaced"; exit 1; }
cmp -s "$dest/zovan2019" "$build/app/zovan2019" || { echo "program not replaced"; exit 1; }

# Installed stripped: the program, its message library and its tools lose
# their debugging information and keep working symbols.
limpio="$(mktemp -d)"
trap 'rm -rf "$dest" "$limpio"' EXIT
cmake --install "$build" --prefix "$limpio" --strip > /dev/null
for f in zovan2019 Errores_ca.so CheckConfig.exe runtime/bin/java; do
  [ -f "$limpio/$f" ] || { echo "$f not installed"; exit 1; }
  file -b "$limpio/$f" | grep -q ', stripped' || { echo "$f not stripped: $(file -b "$limpio/$f")"; exit 1; }
done
[ "$(stat -c %s "$limpio/zovan2019")" -lt "$(stat -c %s "$build/app/zovan2019")" ] || { echo "stripped program not smaller"; exit 1; }
nm -D "$limpio/Errores_ca.so" | grep -q ' T devuelvevalor_cat$' || { echo "message library lost its entry point"; exit 1; }
