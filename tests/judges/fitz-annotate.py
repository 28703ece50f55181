"""Writes a one-page PDF (420 x 300 points) that PyMuPDF annotated as a desktop markup tool
would: a square, a circle, a line with an arrow at its end, a polyline, a polygon, ink, a
free text and a text note, plus a highlight, a kind the app has no markup for.

usage: python3 fitz-annotate.py OUT.pdf
"""
import os
import sys

import fitz

doc = fitz.open()
page = doc.new_page(width=420, height=300)
page.insert_text((20, 280), "Level 1 plan")

square = page.add_rect_annot(fitz.Rect(30, 30, 110, 90))
square.set_colors(stroke=(0, 0, 1))
square.set_border(width=2)
square.set_info(title="Sam Consultant", content="square")
square.update()

circle = page.add_circle_annot(fitz.Rect(130, 30, 210, 70))
circle.set_colors(stroke=(1, 0, 0), fill=(1, 1, 0))
circle.set_border(width=1)
circle.update()

line = page.add_line_annot((230, 40), (330, 80))
line.set_line_ends(fitz.PDF_ANNOT_LE_NONE, fitz.PDF_ANNOT_LE_OPEN_ARROW)
line.set_colors(stroke=(0, 0.5, 0))
line.set_border(width=1.5)
line.update()

polyline = page.add_polyline_annot([(30, 120), (60, 150), (90, 125)])
polyline.set_colors(stroke=(0.5, 0, 0.5))
polyline.update()

polygon = page.add_polygon_annot([(130, 120), (200, 130), (170, 170)])
polygon.set_colors(stroke=(0, 0, 0), fill=(0, 1, 1))
polygon.update()

ink = page.add_ink_annot([[(230, 120), (260, 160), (290, 130)]])
ink.set_colors(stroke=(1, 0.5, 0))
ink.update()

free = page.add_freetext_annot(fitz.Rect(30, 200, 180, 230), "Check riser", fontsize=12,
                               text_color=(1, 0, 0))
free.update()

note = page.add_text_annot((250, 210), "Ask the client")
note.set_colors(stroke=(1, 1, 0))
note.update()

page.add_highlight_annot(fitz.Rect(18, 268, 100, 284))

doc.save(sys.argv[1])
# This PyMuPDF's wrappers report leaks on standard output as the interpreter ends.
sys.stdout.flush()
os._exit(0)
