#!/usr/bin/env python3
"""`kestrin report` (the markup register) read back by Python's csv module, as a spreadsheet
reads a UTF-8 file.

    register-csv-round-trip.py KESTRIN DOC BLUEPRINT

Every markup of the annotation document DOC (read with Python's json module) must come back
as one row in register order (pages ascending; pins, texts, shapes, photos in list order), its
cells computed here again: text that a spreadsheet would run as a formula behind an
apostrophe, quotes, line breaks and emoji intact, numbers as plain numbers, real values at the
scale given and empty without one. The file must start with a UTF-8 byte-order mark and end
its rows in CRLF.
"""
import csv
import io
import json
import math
import subprocess
import sys

HEADER = ["page", "kind", "trade", "device_type", "label", "status", "note", "author", "x", "y",
          "x_real", "y_real", "length", "area", "unit", "photos"]
TRADES = {"Smoke Detector": "Fire Alarm System", "Power Socket": "Electrical"}
SCALE = 50.0


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def safe(text):
    return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r") else text


def register(tool, document, blueprint, scale):
    args = [tool, "report", document, "--blueprint", blueprint]
    if scale:
        args += ["--scale-ratio", str(scale)]
    run = subprocess.run(args, capture_output=True, check=False)
    if run.returncode != 0:
        fail(f"kestrin report exited {run.returncode}: {run.stderr.decode(errors='replace')}")
    if not run.stdout.startswith(b"\xef\xbb\xbf"):
        fail("no UTF-8 byte-order mark")
    text = run.stdout.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    written = io.StringIO(newline="")
    csv.writer(written, lineterminator="\r\n").writerows(rows)
    if written.getvalue() != text:
        fail("rows do not end in CRLF, or fields are quoted more than they need")
    return rows


def shape_measures(shape):
    """(anchor, length, area) in page units, as the painter draws the shape."""
    if shape["type"] in ("line", "arrow", "ruler"):
        return (shape["x"], shape["y"]), math.hypot(shape["x2"] - shape["x"],
                                                    shape["y2"] - shape["y"]), None
    if shape["type"] == "rect":
        w, h = abs(shape["x2"] - shape["x"]), abs(shape["y2"] - shape["y"])
        return (shape["x"], shape["y"]), 2 * (w + h), w * h
    if shape["type"] == "polygon":
        p = shape["points"]
        ring = p + p[:1]
        perimeter = sum(math.hypot(b["x"] - a["x"], b["y"] - a["y"]) for a, b in zip(ring, ring[1:]))
        area = abs(sum(a["x"] * b["y"] - b["x"] * a["y"] for a, b in zip(ring, ring[1:]))) / 2
        return (p[0]["x"], p[0]["y"]), perimeter, area
    fail(f"no measures for {shape['type']} here")


def expected_rows(pages, scale):
    out = []
    real = (lambda v: v / scale) if scale else (lambda v: None)
    for number, page in sorted(pages.items(), key=lambda item: int(item[0])):
        def row(kind, anchor, label="", trade="", device="", status="", note="", author=None,
                length=None, area=None, photos=None):
            out.append({"page": int(number), "kind": kind, "trade": trade, "device_type": device,
                        "label": safe(label), "status": status, "note": safe(note),
                        "author": f"User {author}" if author is not None else "",
                        "x": anchor[0], "y": anchor[1], "x_real": real(anchor[0]),
                        "y_real": real(anchor[1]),
                        "length": real(length) if length is not None else None,
                        "area": area / scale / scale if area is not None and scale else None,
                        "unit": "m" if scale else "", "photos": photos})
        for pin in page["pins"]:
            near = sum(1 for p in page["photos"]
                       if math.hypot(p["x"] - pin["x"], p["y"] - pin["y"]) < 40)
            row("pin", (pin["x"], pin["y"]), pin["type"],
                TRADES.get(pin["baseType"], "General / Site"), pin["baseType"],
                pin.get("status", ""), pin.get("note", ""), pin.get("user_id"), photos=near)
        for text in page["texts"]:
            row("text", (text["x"], text["y"]), text["text"], author=text.get("user_id"))
        for shape in page["shapes"]:
            anchor, length, area = shape_measures(shape)
            row(shape["type"], anchor, length=length, area=area)
        for photo in page["photos"]:
            row("photo", (photo["x"], photo["y"]), photo["caption"])
    return out


def check(rows, expected):
    if rows[0] != HEADER:
        fail(f"header {rows[0]}")
    if len(rows) - 1 != len(expected):
        fail(f"{len(rows) - 1} rows for {len(expected)} markups")
    for cells, want in zip(rows[1:], expected):
        got = dict(zip(HEADER, cells))
        for key in ("kind", "trade", "device_type", "label", "status", "note", "author", "unit"):
            if got[key] != want[key]:
                fail(f"{key} {got[key]!r}, expected {want[key]!r} in {cells!r}")
        if int(got["page"]) != want["page"]:
            fail(f"page in {cells!r}")
        for key in ("x", "y", "x_real", "y_real", "length", "area"):
            if want[key] is None:
                if got[key] != "":
                    fail(f"{key} should be empty in {cells!r}")
            elif got[key].startswith("'") or not math.isclose(float(got[key]), want[key],
                                                               rel_tol=1e-12, abs_tol=1e-12):
                fail(f"{key} {got[key]!r}, expected the number {want[key]} in {cells!r}")
        if (got["photos"] == "") != (want["photos"] is None) or (
                want["photos"] is not None and int(got["photos"]) != want["photos"]):
            fail(f"photos in {cells!r}")


def main():
    tool, document_path, blueprint = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(document_path, encoding="utf-8") as file:
        pages = json.load(file)["pages"]
    for scale in (SCALE, None):
        rows = register(tool, document_path, blueprint, scale)
        check(rows, expected_rows(pages, scale))
    labels = [cell for row in rows for cell in row]
    for needed in ("'=HYPERLINK", "'@SUM", "'\tTabbed", "'\rCarriage", "🔥", "\r\n", '"A"'):
        if not any(needed in cell for cell in labels):
            fail(f"the document has no cell with {needed!r}: the check proves less than it says")
    print(f"{len(rows) - 1} markups read back equal, with and without a scale")


if __name__ == "__main__":
    main()
