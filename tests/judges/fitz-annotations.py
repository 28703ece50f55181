"""Prints the annotations PyMuPDF finds in a PDF, as one JSON object:
{"annotations": [{page, subtype, rect: [llx, lly, urx, ury] in user space, color: [r, g, b],
author, contents, name}], "ratios": {page: the /R of its viewport's /Measure}}, for the tests
to compare with what was exported.

usage: python3 fitz-annotations.py FILE.pdf
"""
import json
import os
import re
import sys

import fitz


def viewport_ratio(doc, page):
    """The ratio text of the page's last viewport's measure, or None."""
    kind, value = doc.xref_get_key(page.xref, "VP")
    if kind != "array":
        return None
    ratios = re.findall(r"/R\s*\(([^)]*)\)", value)
    for ref in re.findall(r"/Measure\s+(\d+)\s+0\s+R", value):
        kind, ratio = doc.xref_get_key(int(ref), "R")
        if kind == "string":
            ratios.append(ratio)
    return ratios[-1] if ratios else None


def main(out):
    doc = fitz.open(sys.argv[1])
    found = []
    ratios = {}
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
        ratio = viewport_ratio(doc, page)
        if ratio is not None:
            ratios[str(page.number + 1)] = ratio
    out.write(json.dumps({"annotations": found, "ratios": ratios}) + "\n")
    out.flush()


# This PyMuPDF's wrappers report leaks on standard output as they go: they are sent to
# standard error, so the JSON stays the only output.
sys.stdout.flush()
json_out = os.fdopen(os.dup(1), "w")
os.dup2(2, 1)
main(json_out)
os._exit(0)
