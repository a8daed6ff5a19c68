#!/usr/bin/env python3
"""Reads .xlsx workbooks back with openpyxl.

    read_xlsx.py dump WORKBOOK OUTPUT
        one line per sheet and per cell:
            sheet<TAB>name<TAB>rows<TAB>columns
            cell<TAB>row<TAB>column<TAB>type<TAB>bold<TAB>format<TAB>value
        type is openpyxl's data type (n number, s text); rows and columns
        count from 0. Text has backslash, tab, CR and LF escaped.
    read_xlsx.py same FIRST SECOND
        exits 0 when both hold the same parts with the same bytes, the
        document properties (their time stamps) aside; else names the parts
        that differ.
"""
import sys
import zipfile


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\r", "\\r").replace("\n", "\\n"))


def dump(path, output):
    import openpyxl  # only here: comparing needs nothing beyond the standard library

    book = openpyxl.load_workbook(path)
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        for sheet in book.worksheets:
            out.write("sheet\t%s\t%d\t%d\n" % (escape(sheet.title), sheet.max_row, sheet.max_column))
            for row in sheet.iter_rows():
                for cell in row:
                    if cell.value is None:
                        continue
                    value = cell.value if isinstance(cell.value, str) else repr(cell.value)
                    out.write("cell\t%d\t%d\t%s\t%d\t%s\t%s\n" % (
                        cell.row - 1, cell.column - 1, cell.data_type, 1 if cell.font.b else 0,
                        escape(cell.number_format), escape(value)))


def same(first, second):
    with zipfile.ZipFile(first) as a, zipfile.ZipFile(second) as b:
        names = [n for n in a.namelist() if n != "docProps/core.xml"]
        other = [n for n in b.namelist() if n != "docProps/core.xml"]
        if names != other:
            print("parts differ: %s / %s" % (names, other))
            return 1
        differing = [n for n in names if a.read(n) != b.read(n)]
        if differing:
            print("differing parts: %s" % differing)
            return 1
    return 0


def main():
    if sys.argv[1] == "dump":
        dump(sys.argv[2], sys.argv[3])
        return 0
    return same(sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    sys.exit(main())
