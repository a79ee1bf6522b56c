#!/usr/bin/env python3
"""Local application codes from moments of local time, worked out with exact
fractions and explicit binary rounding.

  codigo_local.py "yyyy-mm-dd hh:mm:ss.zzz" ...

Prints one code per argument. The moment becomes a day count N: whole days
since 1899-12-30 plus the time of day as a fraction of 86 400 000 ms; the
fraction is rounded to a 64-bit significand and then to a double, the sum
likewise (as the program's date type does). B = trunc(N * 10^10) mod 10^10
and A = trunc(N * 20000) mod 20000, each product rounded to a 64-bit
significand first. The code is the decimal digits of B then A, with "1",
"12" or "123" appended when that text has 14, 13 or 12 characters.
"""
import datetime
import sys
from fractions import Fraction


def redondear(x, bits):
    """x rounded to `bits` significant binary digits, ties to even."""
    if x == 0:
        return Fraction(0)
    signo = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    # 2^e <= x < 2^(e+1)
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    escala = Fraction(2) ** (bits - 1 - e)
    y = x * escala
    entero = y.numerator // y.denominator
    resto = y - entero
    if resto > Fraction(1, 2) or (resto == Fraction(1, 2) and entero % 2 == 1):
        entero += 1
    return signo * Fraction(entero) / escala


def extendido_a_doble(x):
    return redondear(redondear(x, 64), 53)


def codigo(momento):
    base = datetime.datetime(1899, 12, 30)
    dias = (momento.date() - base.date()).days
    ms = ((momento.hour * 60 + momento.minute) * 60 + momento.second) * 1000 + momento.microsecond // 1000
    hora = extendido_a_doble(Fraction(ms, 86400000))
    n = extendido_a_doble(Fraction(dias) + hora)
    b = int(redondear(n * 10**10, 64)) % 10**10
    a = int(redondear(n * 20000, 64)) % 20000
    texto = str(b) + str(a)
    return texto + {14: "1", 13: "12", 12: "123"}.get(len(texto), "")


def main():
    for arg in sys.argv[1:]:
        print(codigo(datetime.datetime.strptime(arg, "%Y-%m-%d %H:%M:%S.%f")))


if __name__ == "__main__":
    main()
