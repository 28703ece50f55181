"""Prints the annotations PyMuPDF finds in a PDF, as one JSON object:
{"annotations": [{page, subtype, rect: [llx, lly, urx, ury] in user space, color: [r, g, b],
author, contents, name}], "ratios": {page: the /R of its last viewport's /Measure},
"viewports": {page: [{name, bbox: [llx, lly, urx, ury], ratio, units, conversion}] in the
order of its /VP}}, for the tests to compare with what was exported.

usage: python3 fitz-annotations.py FILE.pdf
"""
import json
import os
import re
import sys

import fitz


def measure_of(doc, measure):
    """The ratio, the distance unit and its conversion of a /Measure given by reference."""
    found = {"ratio": None, "units": None, "conversion": None}
    kind, ratio = doc.xref_get_key(measure, "R")
    if kind == "string":
        found["ratio"] = ratio
    kind, formats = doc.xref_get_key(measure, "X")
    if kind == "array":
        unit = re.search(r"/U\s*\(([^)]*)\)", formats)
        conversion = re.search(r"/C\s*([-+0-9.eE]+)", formats)
        found["units"] = unit.group(1) if unit else None
        found["conversion"] = float(conversion.group(1)) if conversion else None
    return found


def viewports_of(doc, page):
    """The page's viewports (each an object of its own), in their order."""
    kind, value = doc.xref_get_key(page.xref, "VP")
    if kind != "array":
        return []
    found = []
    for ref in re.findall(r"(\d+)\s+0\s+R", value):
        xref = int(ref)
        viewport = {"name": None, "bbox": None}
        kind, name = doc.xref_get_key(xref, "Name")
        if kind == "string":
            viewport["name"] = name
        kind, box = doc.xref_get_key(xref, "BBox")
        if kind == "array":
            viewport["bbox"] = [float(n) for n in box.strip("[]").split()]
        kind, measure = doc.xref_get_key(xref, "Measure")
        if kind == "xref":
            viewport.update(measure_of(doc, int(measure.split()[0])))
        found.append(viewport)
    return found


def main(out):
    doc = fitz.open(sys.argv[1])
    found = []
    ratios = {}
    viewports = {}
    keep = []  # this PyMuPDF loses its wrappers' types when annotations are freed early
    for page in doc:
        to_pdf = ~page.transformation_matrix
        for annot in page.annots():
            keep.append(annot)
            rect = annot.rect * to_pdf
            stroke = annot.colors.get("stroke")
            found.append({
                "page": page.number + 1,
                "subtype": annot.type[1],
                "rect": [rect.x0, rect.y0, rect.x1, rect.y1],
                "color": list(stroke) if stroke else None,
                "author": annot.info.get("title", ""),
                "contents": annot.info.get("content", ""),
                "name": annot.info.get("id", ""),
            })
        listed = viewports_of(doc, page)
        if listed:
            viewports[str(page.number + 1)] = listed
            if listed[-1]["ratio"] is not None:
                ratios[str(page.number + 1)] = listed[-1]["ratio"]
    out.write(json.dumps({"annotations": found, "ratios": ratios, "viewports": viewports}) + "\n")
    out.flush()


# This PyMuPDF's wrappers report leaks on standard output as they go: they are sent to
# standard error, so the JSON stays the only output.
sys.stdout.flush()
json_out = os.fdopen(os.dup(1), "w")
os.dup2(2, 1)
main(json_out)
os._exit(0)
