"""Reads an exported workbook back with openpyxl and prints what a test checks: sheet
names, column widths, every cell of the sheet with its Python type, number formats."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
formats = []
for row in sheet.iter_rows():
    cells = []
    for cell in row:
        value = cell.value
        # An empty text cell and a missing cell both read as None here; the type of the
        # stored cell tells them apart.
        if value is None and cell.data_type == "s":
            value = ""
        cells.append([value, type(value).__name__])
        formats.append(cell.number_format)
    rows.append(cells)
# Neighbouring columns of one width may be stored as one range of columns.
widths = [None] * sheet.max_column
for dimension in sheet.column_dimensions.values():
    for column in range(dimension.min, dimension.max + 1):
        if column <= sheet.max_column:
            widths[column - 1] = dimension.width
print(json.dumps({"sheets": book.sheetnames, "rows": rows, "widths": widths, "formats": formats}, ensure_ascii=False))
