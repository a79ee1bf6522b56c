# The oracle switch for the shell tests (sourced; tests/common/Oraculo.h is
# the C++ one, tests/oraculo.py the python one): a test asks for every
# oracle tool it runs, so that a missing one is named, "oracle tool
# missing: TOOL", and never read as a verdict on the program.
#   requiere_oraculos TOOL...  ends the test when one is missing: skipped
#                              (status 77), or failed where oracles are
#                              mandatory (ZOVAN_ORACULOS_OBLIGATORIOS=1)
#   usar_oraculo TOOL          for a check made on top of others: true when
#                              the tool is there; otherwise the test ends
#                              failed where oracles are mandatory, or is
#                              told the check is left out

requiere_oraculos() {
  local falta=0 t
  for t in "$@"; do
    if ! command -v "$t" > /dev/null 2>&1; then
      echo "oracle tool missing: $t"
      falta=1
    fi
  done
  if [ "$falta" = 1 ]; then
    if [ "${ZOVAN_ORACULOS_OBLIGATORIOS:-0}" != 0 ]; then exit 1; fi
    exit 77
  fi
}

usar_oraculo() {
  command -v "$1" > /dev/null 2>&1 && return 0
  if [ "${ZOVAN_ORACULOS_OBLIGATORIOS:-0}" != 0 ]; then
    echo "oracle tool missing: $1"
    exit 1
  fi
  echo "oracle tool missing: $1: check left out"
  return 1
}
