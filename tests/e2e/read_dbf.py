#!/usr/bin/python3
"""Prints a dBase table as a reader nobody here wrote (python3-dbfread) reads
it: one JSON line per present record, in the file's order, with the values
that are not empty (no text, no date, a number 0, a logical not set are left
out), dates as YYYY-MM-DD.

    /usr/bin/python3 read_dbf.py FILE.DBF

Exit status 0; 1 with the reader's complaint when the file cannot be read;
77 when dbfread is not installed.
"""
import datetime
import json
import sys

try:
    import dbfread
except ImportError:
    print("python3-dbfread is not installed", file=sys.stderr)
    sys.exit(77)


def shown(value):
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.isoformat()
    return value


try:
    for record in dbfread.DBF(sys.argv[1], encoding="cp1251", char_decode_errors="strict"):
        values = {name: shown(value) for name, value in record.items()
                  if value not in (None, "", 0) and value is not False}
        print(json.dumps(values, ensure_ascii=False))
except Exception as error:  # the reader's own words are the finding
    print(f"{sys.argv[1]}: {error}", file=sys.stderr)
    sys.exit(1)
