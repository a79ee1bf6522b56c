#!/usr/bin/env bash
# Benchmark, not a test: opening PDF files with the library (pdfobjetos)
# beside `qpdf --check` on the same files; median wall time and median peak
# memory of five runs each.
#
#   bench_Lectura.sh PDFOBJETOS [file...]
#
# Without files: the five largest files of the corpus with a classic
# cross-reference table that both read, and a generated file of about
# 100,000 objects.
set -euo pipefail
bin="$1"; shift
corpus="${ZOVAN_SHARED_DIR:-$(cd "$(dirname "$0")/../../.." && pwd)/shared}/corpus/pdf-qpdf/qtest"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  while read -r f; do
    if "$bin" -q "$f" >/dev/null 2>&1 && qpdf --check "$f" >/dev/null 2>&1; then
      files+=("$f")
    fi
    [ ${#files[@]} -ge 5 ] && break
  done < <(ls -S "$corpus"/*.pdf)
  python3 - "$tmp/objetos-100k.pdf" <<'PY'
import io, sys
n = 100000
out = io.BytesIO()
out.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
objs = {}
npages = (n - 2) // 2
objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
objs[2] = ("<< /Type /Pages /Kids [" + " ".join(f"{3 + 2 * i} 0 R" for i in range(npages)) + f"] /Count {npages} >>").encode()
for i in range(npages):
    p, c = 3 + 2 * i, 4 + 2 * i
    objs[p] = f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {c} 0 R >>".encode()
    data = f"BT /F1 12 Tf 72 720 Td (Page {i}) Tj ET".encode()
    objs[c] = f"<< /Length {len(data)} >>\nstream\n".encode() + data + b"\nendstream"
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
open(sys.argv[1], "wb").write(out.getvalue())
PY
  files+=("$tmp/objetos-100k.pdf")
fi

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

printf '%-40s %10s %12s %12s %12s %12s %12s\n' file size ours_s qpdf_s ours_MiB qpdf_MiB objects
for f in "${files[@]}"; do
  read -r os om < <(measure "$bin" -q "$f")
  read -r qs qm < <(measure qpdf --check "$f")
  objs=$("$bin" -q "$f" | sed -n 's/.*: \([0-9]*\) objetos.*/\1/p')
  printf '%-40s %10s %12.3f %12.3f %12.1f %12.1f %12s\n' "$(basename "$f")" "$(stat -c %s "$f")" "$os" "$qs" \
    "$(echo "$om / 1024" | bc -l)" "$(echo "$qm / 1024" | bc -l)" "$objs"
done
