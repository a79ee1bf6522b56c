#!/usr/bin/env bash
# Installing the program folder twice keeps the user's data: applications,
# PDFs and a settings file the user changed; the program itself is replaced.
set -euo pipefail
build="$1"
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
