#!/usr/bin/env python3
"""Spanish tax identifiers: random samples with their expected verdicts.

  identificadores.py SEED COUNT

Prints COUNT lines "text TAB normalised TAB nif TAB cif TAB either", where
the verdicts are 1 (accepted) or 0, for the personal-number check, the
company-code check and the check that accepts either. The texts mix valid
identifiers (DNI, NIE with X/Y/Z, K/L/M numbers, company codes with a
control letter or digit), the same with separators and lower case, and
damaged ones (wrong control, wrong length, letters in the number, junk).
"""
import random
import re
import sys

CONTROL_LETTERS = "TRWAGMYFPDXBNJZSQVHLCKE"
NIE_PREFIX = {"X": "0", "Y": "1", "Z": "2"}
CIF_LETTER_FIRST = set("ABCDEFGHJKLMNPQRSUVW")
CIF_DIGIT_FIRST = set("ABCDEFGHJUV")
SEPARATORS = " ,-./:;\\_"
INT_MAX = 2**31 - 1


def normalise(text):
    return "".join(c for c in text.upper() if c not in SEPARATORS)


def whole_number(text):
    """The integer reader: optional sign and decimal digits, int range."""
    if not re.fullmatch(r"[+-]?[0-9]+", text):
        return None
    value = int(text, 10)
    if not -INT_MAX - 1 <= value <= INT_MAX:
        return None
    return value


def personal_ok(t):
    head = t[0]
    if head.isdigit() and head.isascii():
        number = t[:-1]
    elif head in NIE_PREFIX:
        number = NIE_PREFIX[head] + t[1:8]
    elif head in "KLM":
        number = t[1:-1]
    else:
        return False
    value = whole_number(number)
    if value is None or value < 0:
        return False
    return t[-1] == CONTROL_LETTERS[value % 23]


def company_sum(t):
    """Sum of the middle seven digits: odd places (3, 5, 7) as they are,
    even places (2, 4, 6, 8) doubled with the digits of the double added."""
    middle = t[1:8]
    if not all("0" <= c <= "9" for c in middle):
        return None
    total = 0
    for index, c in enumerate(middle):
        d = int(c)
        if index % 2 == 0:  # places 2, 4, 6, 8
            total += sum(divmod(d * 2, 10))
        else:
            total += d
    return total


def control_letter(total):
    return "JABCDEFGHI"[(10 - total % 10) % 10]


def control_digit(total):
    return str((10 - total % 10) % 10)


def is_letter(c):
    return "A" <= c <= "Z"


def company_ok(t):
    if len(t) != 9:
        return False
    total = company_sum(t)
    if total is None:
        return False
    if t[0] in CIF_LETTER_FIRST and is_letter(t[-1]):
        return t[-1] == control_letter(total)
    return t[0] in CIF_DIGIT_FIRST and "0" <= t[-1] <= "9" and t[-1] == control_digit(total)


def either_ok(t):
    if not t:
        return True
    if ("0" <= t[0] <= "9") or t[0] in "XYZKLM":
        return personal_ok(t)
    if not is_letter(t[0]) or len(t) != 9:
        return False
    total = company_sum(t)
    if total is None:
        return False
    if t[0] in CIF_LETTER_FIRST and is_letter(t[-1]):
        return t[-1] == control_letter(total)
    if t[0] in CIF_DIGIT_FIRST and "0" <= t[-1] <= "9":
        return t[-1] == control_digit(total)
    return True


def verdicts(text):
    if text == "":
        return "", True, True, True
    t = normalise(text)
    nif = t == "" or personal_ok(t)
    cif = t != "" and company_ok(t)
    return t, nif, cif, either_ok(t)


def digits(rng, n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def valid_dni(rng):
    n = digits(rng, 8)
    return n + CONTROL_LETTERS[int(n) % 23]


def valid_nie(rng):
    head = rng.choice("XYZ")
    n = digits(rng, 7)
    return head + n + CONTROL_LETTERS[int(NIE_PREFIX[head] + n) % 23]


def valid_klm(rng):
    n = digits(rng, rng.randint(1, 8))
    return rng.choice("KLM") + n + CONTROL_LETTERS[int(n) % 23]


def valid_company(rng):
    middle = digits(rng, 7)
    if rng.random() < 0.5:
        head = rng.choice(sorted(CIF_LETTER_FIRST))
        return head + middle + control_letter(company_sum(head + middle + "0"))
    head = rng.choice(sorted(CIF_DIGIT_FIRST))
    return head + middle + control_digit(company_sum(head + middle + "0"))


def decorate(rng, text):
    """Separators between characters and random lower case."""
    out = []
    for c in text:
        if rng.random() < 0.15:
            out.append(rng.choice(SEPARATORS))
        out.append(c.lower() if rng.random() < 0.3 else c)
    return "".join(out)


def damage(rng, text):
    kind = rng.randrange(6)
    pos = rng.randrange(len(text))
    if kind == 0:  # another character in one place
        return text[:pos] + rng.choice("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") + text[pos + 1:]
    if kind == 1:  # one character more
        return text[:pos] + rng.choice("0123456789ABCXZ") + text[pos:]
    if kind == 2:  # one character less
        return text[:pos] + text[pos + 1:]
    if kind == 3:  # two characters swapped
        chars = list(text)
        other = rng.randrange(len(text))
        chars[pos], chars[other] = chars[other], chars[pos]
        return "".join(chars)
    if kind == 4:  # another control character
        return text[:-1] + rng.choice("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")
    return "".join(rng.choice("0123456789ABKLMNPXYZ+-. ") for _ in range(rng.randint(1, 12)))


def sample(rng):
    maker = rng.choice([valid_dni, valid_nie, valid_klm, valid_company, valid_company])
    text = maker(rng)
    if rng.random() < 0.5:
        text = damage(rng, text)
    if rng.random() < 0.4:
        text = decorate(rng, text)
    return text


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        text = sample(rng)
        t, nif, cif, either = verdicts(text)
        lines.append("%s\t%s\t%d\t%d\t%d" % (text, t, nif, cif, either))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
