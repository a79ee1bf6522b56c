#!/usr/bin/env python3
"""Number texts in the program's fixed format, from python's decimal module.

  numeros.py SEED COUNT

Prints COUNT lines of two kinds (fields separated by TAB):

  W  value  two-decimals  general  hundredths
        value: python's repr of a double. two-decimals: the value taken to
        15 significant digits and written with "." between thousands, ","
        and two decimals, halfway going away from zero, never "-0,00".
        general: 15 significant digits, "," decimals, no trailing zeros,
        an exponent ("1E15", "1,5E-5") outside 1E-4 .. 1E15.
        hundredths: the repr of the value rounded to hundredths, halfway
        (in its shortest decimal form) going to the even hundredth.
  R  text  value|ERR
        reading a number text: "." marks dropped, "," decimals, blanks
        around, sign, exponent; an empty text is 0; out of range is ERR.
"""
import decimal
import random
import re
import sys

D = decimal.Decimal
CONTEXT = decimal.Context(prec=400, rounding=decimal.ROUND_HALF_EVEN)

NUMBER = re.compile(r" *([+-]?)([0-9]*)(?:(,)([0-9]*))?(?:[eE]([+-]?[0-9]+))? *")


def fifteen_digits(value):
    return D("%.14e" % value)


def two_decimals(value):
    q = fifteen_digits(value).quantize(D("0.01"), rounding=decimal.ROUND_HALF_UP, context=CONTEXT)
    negative = q < 0
    whole, frac = format(abs(q), "f").split(".")
    groups = "{:,}".format(int(whole)).replace(",", ".")
    text = groups + "," + frac
    if negative and q != 0:
        text = "-" + text
    return text


def general(value):
    text = "%.15g" % value
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = mantissa + "E" + str(int(exponent))
    if text in ("-0", "0"):
        return "0"
    return text.replace(".", ",")


def hundredths(value):
    q = D(repr(value)).quantize(D("0.01"), rounding=decimal.ROUND_HALF_EVEN, context=CONTEXT)
    r = float(q)
    return repr(r + 0.0)


def read(text):
    if text == "":
        return 0.0
    m = NUMBER.fullmatch(text.replace(".", ""))
    if not m:
        return None
    sign, whole, comma, frac, exponent = m.groups()
    frac = frac or ""
    if not whole and not frac and not comma:
        return None
    literal = sign + (whole or "0") + "." + (frac or "0") + "e" + (exponent or "0")
    value = float(literal)
    if value in (float("inf"), float("-inf")):
        return None
    if value == 0 and (whole + frac).strip("0"):
        return None  # too small to be told from zero
    return value


def random_value(rng):
    kind = rng.randrange(7)
    if kind == 0:  # an amount as typed, with up to four decimals
        places = rng.randrange(5)
        return rng.randrange(-10**9, 10**12) / 10**places
    if kind == 1:  # exactly a half of a hundredth, as typed
        return (rng.randrange(-10**6, 10**8) * 10 + 5) / 1000
    if kind == 2:  # any magnitude
        return rng.uniform(-1, 1) * 10 ** rng.randint(-12, 22)
    if kind == 3:  # sums of percentages
        return sum(rng.randrange(1, 10000) / 100 for _ in range(rng.randint(1, 6)))
    if kind == 4:
        return rng.choice([0.0, -0.0, 0.005, -0.005, 0.015, 0.125, 1.005, 2.675, 1e15, 999999999999999.0,
                           1e-4, 1e-5, 0.00012345, 123456789012345678.0, -1e-9, 99.995, 1e21])
    if kind == 5:  # small integers
        return float(rng.randrange(-100000, 100000))
    return rng.randrange(1, 10**15) / 10 ** rng.randint(0, 17)


def random_text(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return rng.choice(["", ",", "-", "+", "-,", "abc", "1,2,3", "inf", "nan", "-inf", "1e", "1e+",
                           "e5", ",e5", "1e400", "-1e400", "1e-400", "0e-400", "1e-310", "1 2", "--1",
                           "1,5 ", " -3 ", "1.234,56", "1234.56", "12,5e2", ".", "..", "1,", "+,5",
                           "0x10", "1_000", "١٢", "1e99999999999999999999", "0e99999999999"])
    sign = rng.choice(["", "", "-", "+"])
    whole = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 13)))
    if whole and rng.random() < 0.5:  # thousands marks, not always where they belong
        chars = list(whole)
        for _ in range(rng.randint(1, 3)):
            chars.insert(rng.randint(0, len(chars)), ".")
        whole = "".join(chars)
    text = sign + whole
    if rng.random() < 0.6:
        text += "," + "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 6)))
    if rng.random() < 0.15:
        text += rng.choice("eE") + rng.choice(["", "+", "-"]) + str(rng.randint(0, 330))
    if rng.random() < 0.15:
        text = " " * rng.randint(1, 2) + text + " " * rng.randint(0, 2)
    if rng.random() < 0.08:
        pos = rng.randint(0, len(text))
        text = text[:pos] + rng.choice(",e-+x ") + text[pos:]
    return text


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = []
    for i in range(count):
        if i % 2 == 0:
            v = random_value(rng)
            out.append("W\t%r\t%s\t%s\t%s" % (v, two_decimals(v), general(v), hundredths(v)))
        else:
            text = random_text(rng)
            value = read(text)
            out.append("R\t%s\t%s" % (text, "ERR" if value is None else repr(value)))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
