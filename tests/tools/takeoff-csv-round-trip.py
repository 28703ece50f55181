#!/usr/bin/env python3
"""`kestrin takeoff` read back by Python's csv module as a spreadsheet reads a UTF-8 file.

    takeoff-csv-round-trip.py KESTRIN DOC

Every pin of the annotation document DOC (read with Python's json module) must come back as
one row, its caption, page, position and author equal to the document's: captions with
quotes, commas, line breaks and emoji included, its measure fields empty. The measured shapes
follow (trade "Shapes"), their lengths and areas numbers. The file must start with a UTF-8
byte-order mark and end its rows in CRLF.
"""
import csv
import io
import json
import subprocess
import sys


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def main():
    tool, document_path = sys.argv[1], sys.argv[2]
    run = subprocess.run([tool, "takeoff", document_path], capture_output=True, check=False)
    if run.returncode != 0:
        fail(f"kestrin takeoff exited {run.returncode}: {run.stderr.decode(errors='replace')}")
    data = run.stdout
    if not data.startswith(b"\xef\xbb\xbf"):
        fail("no UTF-8 byte-order mark")
    text = data.decode("utf-8-sig")

    reader = csv.reader(io.StringIO(text, newline=""), strict=True)
    rows = list(reader)
    header = ["page", "trade", "device_type", "label", "x", "y", "author_id", "colour", "length",
              "length_unit", "area", "area_unit"]
    if rows[0] != header:
        fail(f"header {rows[0]}")
    pin_rows = [row for row in rows[1:] if row[1] != "Shapes"]
    shape_rows = [row for row in rows[1:] if row[1] == "Shapes"]
    if rows[1:] != pin_rows + shape_rows:
        fail("shape rows before pin rows")

    with open(document_path, encoding="utf-8") as file:
        pages = json.load(file)["pages"]
    pins = [(int(number), pin)
            for number, page in sorted(pages.items(), key=lambda item: int(item[0]))
            for pin in page["pins"]]
    if len(pin_rows) != len(pins):
        fail(f"{len(pin_rows)} rows for {len(pins)} pins")
    if not any(any(c in pin["type"] for c in "\",\r\n") for _, pin in pins):
        fail("the document has no caption that needs quoting")

    for row, (page, pin) in zip(pin_rows, pins):
        expected = [str(page), row[1], row[2], pin["type"], row[4], row[5],
                    str(pin["user_id"]) if "user_id" in pin else "", "", "", "", "", ""]
        if row != expected or float(row[4]) != pin["x"] or float(row[5]) != pin["y"]:
            fail(f"row {row!r} for pin {pin!r}")
    if not shape_rows:
        fail("the document's measured shapes are missing")
    for row in shape_rows:
        if len(row) != len(header) or (row[8] and not float(row[8]) >= 0) or \
                (row[10] and not float(row[10]) >= 0):
            fail(f"shape row {row!r}")

    # Outside quoted fields, every row ends in CRLF: the records rejoined so are the text.
    written = io.StringIO(newline="")
    csv.writer(written, lineterminator="\r\n").writerows(rows)
    if written.getvalue() != text:
        fail("rows do not end in CRLF, or fields are quoted more than they need")
    print(f"{len(pins)} pins read back equal, {len(shape_rows)} shape rows")


if __name__ == "__main__":
    main()
