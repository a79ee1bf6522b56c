"""The oracle switch for the python tests (tests/common/Oraculo.h is the
C++ one, tests/oraculo.sh the shell one): a test asks for every oracle tool
it runs, so that a missing one is named, "oracle tool missing: TOOL", and
never read as a verdict on the program.

  requerir(*tools)  ends the test when one is missing: skipped (status 77),
                    or failed where oracles are mandatory
                    (ZOVAN_ORACULOS_OBLIGATORIOS=1)
  usar(tool)        for a check made on top of others: True when the tool
                    is there; otherwise the test ends failed where oracles
                    are mandatory, or is told the check is left out
"""

import os
import shutil
import sys

_avisados = set()


def obligatorios():
    return os.environ.get("ZOVAN_ORACULOS_OBLIGATORIOS", "0") not in ("", "0")


def faltan(*herramientas):
    return [h for h in herramientas if shutil.which(h) is None]


def requerir(*herramientas):
    falta = faltan(*herramientas)
    if falta:
        for h in falta:
            print("oracle tool missing: %s" % h, flush=True)
        sys.exit(1 if obligatorios() else 77)


def usar(herramienta):
    if not faltan(herramienta):
        return True
    if obligatorios():
        print("oracle tool missing: %s" % herramienta, flush=True)
        sys.exit(1)
    if herramienta not in _avisados:
        _avisados.add(herramienta)
        print("oracle tool missing: %s: check left out" % herramienta, flush=True)
    return False
