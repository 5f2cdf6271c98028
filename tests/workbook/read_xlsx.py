#!/usr/bin/env python3
"""Prints what a workbook holds, one line per column, row and cell, as an
independent reader (openpyxl) sees it. Only what differs from a new sheet is
printed:

  columns A:B width=10 format=0 align=right
  row 1 bold
  A1 text "id" bold bottom=medium
  A2 number 12.5 format=0.00 align=right
  A5 formula "=SUM(A2:A4)" bold
  selection A1

Widths are in characters, as the application shows them (the file stores
them with the cell padding of 5 pixels at 7 pixels per character); the
standard width, 8.43, is not printed.
"""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def number(n):
    if isinstance(n, float) and n.is_integer():
        n = int(n)
    return repr(n)


def style(obj):
    words = []
    if obj.number_format and obj.number_format != "General":
        words.append("format=" + obj.number_format)
    if obj.font is not None and obj.font.b:
        words.append("bold")
    if obj.alignment is not None:
        if obj.alignment.horizontal:
            words.append("align=" + obj.alignment.horizontal)
        if obj.alignment.wrap_text:
            words.append("wrap")
    if obj.border is not None:
        for side in ("left", "top", "bottom", "right"):
            line = getattr(obj.border, side)
            if line is not None and line.style:
                words.append(side + "=" + line.style)
    return words


def content(cell):
    value = cell.value
    if cell.data_type == "f":
        return ["formula", json.dumps(value)]
    if isinstance(value, bool):
        return ["logical", "TRUE" if value else "FALSE"]
    if isinstance(value, datetime.datetime):
        text = value.date().isoformat() if value.time() == datetime.time() else value.isoformat(" ")
        return ["date", text]
    if isinstance(value, (int, float)):
        return ["number", number(value)]
    if isinstance(value, str):
        return ["text", json.dumps(value)]
    return ["blank"]


def main(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        if len(book.worksheets) > 1 or sheet.title != "Sheet1":
            print("sheet", json.dumps(sheet.title))
        for key, dim in sorted(sheet.column_dimensions.items(), key=lambda item: item[1].min or 0):
            words = []
            if dim.width is not None:
                chars = round(dim.width - 5 / 7, 2) if dim.width else 0
                if chars != 8.43:
                    words.append("width=" + number(chars))
            if dim.hidden:
                words.append("hidden")
            if dim.style_id:
                words += style(dim)
            if words:
                span = get_column_letter(dim.min)
                if dim.max != dim.min:
                    span += ":" + get_column_letter(dim.max)
                print("columns" if dim.max != dim.min else "column", span, *words)
        for index in sorted(sheet.row_dimensions):
            dim = sheet.row_dimensions[index]
            words = style(dim) if dim.s else []
            if words:
                print("row", index, *words)
        # Stored cells only, in row order: iterating the sheet's whole extent
        # would make every empty position of a tall sheet.
        for (row, column), cell in sorted(sheet._cells.items()):
            words = content(cell) + style(cell)
            if words != ["blank"]:
                print(cell.coordinate, *words)
        selection = sheet.sheet_view.selection
        if selection and selection[0].sqref and str(selection[0].sqref) != "A1":
            print("selection", selection[0].sqref)


if __name__ == "__main__":
    main(sys.argv[1])
