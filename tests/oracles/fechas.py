#!/usr/bin/env python3
"""Date texts with their expected readings, from python's datetime.

  fechas.py SEED COUNT TODAY

TODAY is the fixed current date, "yyyy-mm-dd". Prints COUNT lines of one of
these kinds (fields separated by TAB):

  F  text  dd/mm/yyyy|ERR  code1900  code2000
        reading a date text, and the codes of the two date checks ("-" for
        none): "2008" unreadable, "2007" before 01/01/1900 (01/01/2000)
  D  end  start  years
        the length of a period in years, as the program writes it
  M  day  month-name  year  language  1|0
        whether day, month name and year form an existing date

A date text is up to three numbers separated by "/" or "-": day, month and
year, blanks before each number and separator, an optional "/" after the
last number and trailing blanks. Two numbers take the current year. A year
of one or two digits falls in the hundred years that start 50 years before
the current year; three or four digits are taken as they stand.
"""
import datetime
import random
import re
import sys

PATTERN = re.compile(r" *([0-9]+) */ *([0-9]+)(?: */ *([0-9]+))?(?: */)? *")

MONTHS = {
    "es": ["ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO",
           "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"],
    "cat": [m + " " for m in ["Gener", "Febrer", "Mar\u00e7", "Abril", "Maig", "Juny", "Juliol",
                              "Agost", "Setembre", "Octubre", "Novembre", "Desembre"]],
}


def read(text, today):
    m = PATTERN.fullmatch(text.replace("-", "/"))
    if not m:
        return None
    day, month, year = m.group(1), m.group(2), m.group(3)
    if year is None:
        y = today.year
    elif len(year) <= 2:
        first = today.year - 50  # the window is [first, first + 99]
        y = first + (int(year) - first) % 100
    else:
        y = int(year)
    try:
        return datetime.date(y, int(month), int(day))
    except (ValueError, OverflowError):
        return None


def text_of(d):
    return "%02d/%02d/%04d" % (d.day, d.month, d.year)


def check(text, today, limit):
    if text == "":
        return "-"
    d = read(text, today)
    if d is None:
        return "2008"
    return "2007" if d < limit else "-"


def general(value):
    text = "%.15g" % value
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = mantissa + "E" + str(int(exponent))
    if text == "-0":
        text = "0"
    return text.replace(".", ",")


def years_between(end_text, start_text, today):
    if not end_text or not start_text:
        return "-1"
    e, s = read(end_text, today), read(start_text, today)
    limit = datetime.date(1900, 1, 1)
    if e is None or s is None or e < limit or s < limit:
        return "-1"
    # Whole years, then the months left over after them, moved by half a
    # month of days either way (the months are not carried into the years).
    whole = e.year - s.year - (1 if e.month < s.month else 0)
    left = (e.year - s.year) * 12 + (e.month - s.month) - whole * 12
    days = e.day - s.day
    if days >= 15:
        left += 1
    elif days <= -16:
        left -= 1
    value = whole + left * 0.08333333333
    return general(round(value * 100) / 100)


def number_text(rng, value, width):
    if width and rng.random() < 0.3:
        return "%0*d" % (width, value)
    return str(value)


def random_year(rng, today):
    kind = rng.randrange(6)
    if kind == 0:
        return number_text(rng, rng.randrange(100), 2)          # windowed
    if kind == 1:
        return str(rng.randrange(10))                            # one digit
    if kind == 2:
        return number_text(rng, rng.randrange(1, 1000), 3)       # taken literally
    if kind == 3:
        return str(rng.choice([1600, 1700, 1800, 1899, 1900, 1999, 2000, 2004, 2019,
                               2020, 2100, 2400, 9999, 10000, 0]))
    return str(rng.randrange(1850, 2100))


def random_date_text(rng, today):
    day = rng.choice([rng.randint(1, 28), 29, 30, 31, 0, 32, rng.randint(1, 31)])
    month = rng.choice([rng.randint(1, 12), 2, 2, 0, 13, rng.randint(1, 12)])
    parts = [number_text(rng, day, 2), number_text(rng, month, 2)]
    if rng.random() < 0.85:
        parts.append(random_year(rng, today))
    seps = [rng.choice(["/", "/", "-", " /", " - "]) for _ in parts[1:]]
    text = (" " if rng.random() < 0.1 else "") + parts[0]
    for sep, part in zip(seps, parts[1:]):
        text += sep + (" " if rng.random() < 0.1 else "") + part
    tail = rng.random()
    if tail < 0.08:
        text += "/"
    elif tail < 0.16:
        text += " "
    elif tail < 0.22:
        text += rng.choice(["x", "//", "/1", ".", "0"])
    return text


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    today = datetime.date.fromisoformat(sys.argv[3])
    rng = random.Random(seed)
    out = []
    for i in range(count):
        kind = i % 4
        if kind < 2:
            text = random_date_text(rng, today) if rng.random() < 0.97 else ""
            d = read(text, today) if text else None
            reading = text_of(d) if d else "ERR"
            out.append("F\t%s\t%s\t%s\t%s" % (text, reading,
                                              check(text, today, datetime.date(1900, 1, 1)),
                                              check(text, today, datetime.date(2000, 1, 1))))
        elif kind == 2:
            start = datetime.date(rng.randrange(1890, 2030), rng.randint(1, 12), rng.randint(1, 28))
            start += datetime.timedelta(days=rng.randint(0, 3))
            end = start + datetime.timedelta(days=rng.randint(-800, 4000))
            end_text, start_text = text_of(end), text_of(start)
            if rng.random() < 0.05:
                end_text = ""
            out.append("D\t%s\t%s\t%s" % (end_text, start_text, years_between(end_text, start_text, today)))
        else:
            language = rng.choice(["es", "cat"])
            month = rng.randint(1, 12)
            day = rng.choice([rng.randint(1, 31), 28, 29, 30, 31])
            year = str(rng.choice([1900, 2000, 2019, 2020, 2023, 2024, 2100, rng.randrange(1901, 2099)]))
            name = MONTHS[language][month - 1]
            try:
                datetime.date(int(year), month, day)
                ok = 1
            except ValueError:
                ok = 0
            out.append("M\t%d\t%s\t%s\t%s\t%d" % (day, name, year, language, ok))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
