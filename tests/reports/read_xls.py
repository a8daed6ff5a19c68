#!/usr/bin/env python3
"""Dumps an .xls workbook as read by xlrd, one line per sheet and per cell:

    sheet<TAB>name<TAB>rows<TAB>columns
    cell<TAB>row<TAB>column<TAB>type<TAB>bold<TAB>value

type is xlrd's cell type (0 empty, 1 text, 2 number, 6 blank); bold is 1 when
the cell's font is bold. Text has backslash, tab, CR and LF escaped as \\\\, \\t,
\\r and \\n; numbers are printed with repr(). With "shape" as the third
argument only the sheet lines and each sheet's last row are written.

usage: read_xls.py WORKBOOK OUTPUT [cells|shape]
"""
import sys

import xlrd


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\r", "\\r").replace("\n", "\\n"))


def main():
    path, output = sys.argv[1], sys.argv[2]
    mode = sys.argv[3] if len(sys.argv) > 3 else "cells"
    book = xlrd.open_workbook(path, formatting_info=True)
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        for sheet in book.sheets():
            out.write("sheet\t%s\t%d\t%d\n" % (escape(sheet.name), sheet.nrows, sheet.ncols))
            rows = range(sheet.nrows) if mode == "cells" else range(max(0, sheet.nrows - 1), sheet.nrows)
            for r in rows:
                for c in range(sheet.ncols):
                    kind = sheet.cell_type(r, c)
                    value = sheet.cell_value(r, c)
                    font = book.font_list[book.xf_list[sheet.cell_xf_index(r, c)].font_index]
                    if kind == xlrd.XL_CELL_NUMBER:
                        value = repr(value)
                    elif kind == xlrd.XL_CELL_TEXT:
                        value = escape(value)
                    else:
                        value = ""
                    out.write("cell\t%d\t%d\t%d\t%d\t%s\n" % (r, c, kind, 1 if font.bold else 0, value))


if __name__ == "__main__":
    main()
