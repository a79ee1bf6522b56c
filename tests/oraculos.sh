#!/usr/bin/env bash
# Every independent oracle the tests use, and the shared public material they
# read, checked in one place. The tests ask for each through their own switch
# (tests/common/Oraculo.h); this makes a missing one visible at once, by name.
# With ZOVAN_ORACULOS_OBLIGATORIOS=1 (continuous integration) anything missing
# fails the run; otherwise it is reported and the test counts as skipped.
#   oraculos.sh SHARED_DIR
set -u
shared="${1:?shared folder}"
falta=()
for t in python3 openssl xmllint qpdf pdfinfo pdftotext pdftoppm zbarimg file desktop-file-validate xvfb-run Xvfb; do
  command -v "$t" >/dev/null 2>&1 || falta+=("$t")
done
if command -v python3 >/dev/null 2>&1; then
  python3 -c "import cryptography" 2>/dev/null || falta+=("python3 module cryptography")
fi
# The PDF checks take pypdf from the python3 on PATH or from the system's.
python3 -c "import pypdf" 2>/dev/null || /usr/bin/python3 -c "import pypdf" 2>/dev/null ||
  falta+=("python3 module pypdf")
for d in corpus/pdf-qpdf/qtest corpus/pdf-qpdf/fuzz-regressions data/lists; do
  [ -d "$shared/$d" ] || falta+=("the shared public material at $shared/$d")
done
if [ ${#falta[@]} -eq 0 ]; then
  echo "every oracle tool and the shared material are present"
  exit 0
fi
for f in "${falta[@]}"; do
  echo "oracle tool missing: $f"
done
if [ "${ZOVAN_ORACULOS_OBLIGATORIOS:-0}" != 0 ]; then
  exit 1
fi
exit 77
