#!/usr/bin/env bash
# The desktop menu entry: a valid desktop file (desktop-file-validate) whose
# command, read back as a menu reads it, starts the installed program from
# its folder, even when the folder's name has blanks and characters the
# entry must escape; the icon beside it; a second run replaces both.
set -euo pipefail
fuente="$1"
source "$(dirname "$0")/../oraculo.sh"
# The entry is read back by python3, as a menu reads it.
requiere_oraculos python3
trabajo="$(mktemp -d)"
trap 'rm -rf "$trabajo"' EXIT
export XDG_DATA_HOME="$trabajo/datos"

instalar() {
  local carpeta="$1"
  mkdir -p "$carpeta"
  printf '#!/bin/sh\npwd > "%s/arrencat"\n' "$trabajo" > "$carpeta/zovan2019"
  chmod +x "$carpeta/zovan2019"
  "$fuente/scripts/desktop-entry" "$carpeta" > /dev/null
}

# Starts the entry's command as a menu does: the string value unescaped,
# then the quoted command line split into arguments.
arrencar() {
  python3 - "$1" <<'PY'
import subprocess, sys
valores = {}
for linea in open(sys.argv[1], encoding="utf-8"):
    if "=" in linea and not linea.startswith("["):
        clave, valor = linea.rstrip("\n").split("=", 1)
        valores[clave] = valor
def cadena(v):
    r, i = "", 0
    while i < len(v):
        if v[i] == "\\" and i + 1 < len(v):
            r += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(v[i + 1], v[i + 1]); i += 2
        else:
            r += v[i]; i += 1
    return r
ordre = cadena(valores["Exec"])
args, actual, dentro, i, hay = [], "", False, 0, False
while i < len(ordre):
    c = ordre[i]
    if dentro:
        if c == "\\" and i + 1 < len(ordre) and ordre[i + 1] in '"`$\\':
            actual += ordre[i + 1]; i += 2; continue
        if c == '"':
            dentro = False
        else:
            actual += c
    elif c == '"':
        dentro, hay = True, True
    elif c == " ":
        if actual or hay:
            args.append(actual)
        actual, hay = "", False
    else:
        actual += c
    i += 1
if actual or hay:
    args.append(actual)
args = [a.replace("%%", "%") for a in args]
subprocess.run(args, cwd=cadena(valores["Path"]), check=True)
PY
}

entrada="$XDG_DATA_HOME/applications/zovan2019.desktop"
primera="$trabajo/Programa de l'empresa/zovan \"2019\" \$HOME \`x\` 100% \\ ·"
instalar "$primera"
[ -f "$entrada" ] || { echo "no menu entry"; exit 1; }
if usar_oraculo desktop-file-validate; then
  desktop-file-validate "$entrada" || { echo "invalid menu entry"; exit 1; }
fi
grep -qx 'Icon=zovan2019' "$entrada" || { echo "no icon named"; exit 1; }
[ -s "$XDG_DATA_HOME/icons/hicolor/scalable/apps/zovan2019.svg" ] || { echo "icon missing"; exit 1; }
arrencar "$entrada"
[ "$(cat "$trabajo/arrencat")" = "$primera" ] || { echo "started in $(cat "$trabajo/arrencat")"; exit 1; }

# Reinstalled elsewhere: the one entry now starts the new copy.
segona="$trabajo/altra carpeta"
instalar "$segona"
[ "$(ls "$XDG_DATA_HOME/applications"/*.desktop | wc -l)" = 1 ] || { echo "more than one entry"; exit 1; }
arrencar "$entrada"
[ "$(cat "$trabajo/arrencat")" = "$segona" ] || { echo "the entry still starts the old copy"; exit 1; }
