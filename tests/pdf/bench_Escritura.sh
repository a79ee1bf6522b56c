#!/usr/bin/env bash
# Benchmark, not a test: opening and saving PDF files with the library
# (pdfguardar) beside `qpdf --object-streams=disable --stream-data=preserve`,
# and appending one file to another beside `qpdf --empty --pages a b --`;
# median wall time and median peak memory of five runs each.
#
#   bench_Escritura.sh PDFGUARDAR
#
# Files: the five largest files of the corpus with a classic cross-reference
# table that both read, a generated file of about 100,000 objects and one of
# about 50 MiB of streams.
set -euo pipefail
bin="$1"; shift
corpus="${ZOVAN_SHARED_DIR:-$(cd "$(dirname "$0")/../../.." && pwd)/shared}/corpus/pdf-qpdf/qtest"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

files=()
while read -r f; do
  if "$bin" "$tmp/x.pdf" "$f" >/dev/null 2>&1 && qpdf --check "$f" >/dev/null 2>&1; then
    files+=("$f")
  fi
  [ ${#files[@]} -ge 5 ] && break
done < <(ls -S "$corpus"/*.pdf)

python3 - "$tmp/objetos-100k.pdf" "$tmp/flujos-50mib.pdf" <<'PY'
import io, os, random, sys

def escribir(ruta, objs):
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offs = {}
    for k in sorted(objs):
        offs[k] = out.tell()
        out.write(f"{k} 0 obj\n".encode() + objs[k] + b"\nendobj\n")
    x = out.tell()
    m = max(objs)
    out.write(f"xref\n0 {m + 1}\n0000000000 65535 f \n".encode())
    for k in range(1, m + 1):
        out.write(f"{offs[k]:010d} 00000 n \n".encode())
    out.write(f"trailer\n<< /Size {m + 1} /Root 1 0 R >>\nstartxref\n{x}\n%%EOF\n".encode())
    open(ruta, "wb").write(out.getvalue())

def paginas(n, flujo):
    objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
            2: ("<< /Type /Pages /Kids [" + " ".join(f"{3 + 2 * i} 0 R" for i in range(n))
                + f"] /Count {n} /MediaBox [0 0 612 792] >>").encode()}
    for i in range(n):
        p, c = 3 + 2 * i, 4 + 2 * i
        objs[p] = f"<< /Type /Page /Parent 2 0 R /Contents {c} 0 R /Resources << >> >>".encode()
        data = flujo(i)
        objs[c] = f"<< /Length {len(data)} >>\nstream\n".encode() + data + b"\nendstream"
    return objs

escribir(sys.argv[1], paginas(49999, lambda i: f"BT /F1 12 Tf 72 720 Td (Page {i}) Tj ET".encode()))
rnd = random.Random(7)
escribir(sys.argv[2], paginas(50, lambda i: b"% " + bytes(rnd.getrandbits(8) for _ in range(1 << 20)).replace(b"\n", b" ").replace(b"\r", b" ")))
PY
files+=("$tmp/objetos-100k.pdf" "$tmp/flujos-50mib.pdf")

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {  # command... -> "seconds KiB" medians of five runs
  local t=() m=()
  for _ in 1 2 3 4 5; do
    local inicio=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    local fin=$EPOCHREALTIME
    t+=("$(echo "$fin - $inicio" | bc -l)"); m+=("$(cat "$tmp/t")")
  done
  echo "$(printf '%s\n' "${t[@]}" | median) $(printf '%s\n' "${m[@]}" | median)"
}
row() {  # label size ours... -- qpdf...
  local label="$1" size="$2"; shift 2
  local ours=() qp=()
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done; shift
  qp=("$@")
  read -r os om < <(measure "${ours[@]}")
  read -r qs qm < <(measure "${qp[@]}")
  printf '%-46s %10s %10.3f %10.3f %10.1f %10.1f\n' "$label" "$size" "$os" "$qs" \
    "$(echo "$om / 1024" | bc -l)" "$(echo "$qm / 1024" | bc -l)"
}

printf '%-46s %10s %10s %10s %10s %10s\n' "open and save" bytes ours_s qpdf_s ours_MiB qpdf_MiB
for f in "${files[@]}"; do
  row "$(basename "$f")" "$(stat -c %s "$f")" "$bin" "$tmp/o.pdf" "$f" -- \
    qpdf --object-streams=disable --stream-data=preserve "$f" "$tmp/q.pdf"
done

printf '\n%-46s %10s %10s %10s %10s %10s\n' "append b to a" bytes ours_s qpdf_s ours_MiB qpdf_MiB
pares=("${files[0]}:${files[1]}" "$tmp/objetos-100k.pdf:${files[0]}" "$tmp/objetos-100k.pdf:$tmp/flujos-50mib.pdf")
for par in "${pares[@]}"; do
  a="${par%%:*}"; b="${par#*:}"
  row "$(basename "$a") + $(basename "$b")" "$(( $(stat -c %s "$a") + $(stat -c %s "$b") ))" \
    "$bin" "$tmp/o.pdf" "$a" "$b" -- qpdf --empty --pages "$a" "$b" -- "$tmp/q.pdf"
done
