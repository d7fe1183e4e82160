#!/usr/bin/python3
"""Writes the workbook fixtures of the linked-data tests.

XLSX and ODS are zip packages of hand-written XML (python3 only); XLS needs
python3-xlwt. The generated files are committed beside this script, so the
tests never run it: run it again after changing it.
"""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The deck every format carries: the same cells, so that the same script
# linked to any of them gives the same labels.
DECK = [
    ["Name", "Cost", "Text"],
    ["Orc", 2, "Fire, ice"],
    [";Goblin", 1, "Skipped"],
    ["Elf", 3.5, "Bow"],
    ["Dwarf", 10, "Axe"],
]


def esc(s):
    return (str(s).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def col(i):
    s = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        s = chr(65 + r) + s
    return s


def write_csv():
    with open(os.path.join(HERE, "deck.csv"), "w", newline="") as f:
        for row in DECK:
            cells = []
            for v in row:
                t = str(v)
                cells.append('"%s"' % t if "," in t else t)
            f.write(",".join(cells) + "\r\n")


XLSX_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
%s
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""

# Fonts: 0 Calibri 11 black; 1 bold; 2 red (theme-free rgb); 3 italic.
# Fills: 0 none, 1 gray125, 2 solid yellow.
# Xfs: 0 default; 1 bold; 2 date (numFmt 14); 3 yellow background; 4 percent (10); 5 custom "0.00"; 6 italic.
STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>
<fonts count="4">
<font><sz val="11"/><color theme="1"/><name val="Calibri"/></font>
<font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/></font>
<font><sz val="11"/><color rgb="FFFF0000"/><name val="Calibri"/></font>
<font><i/><sz val="14"/><color rgb="FF0000FF"/><name val="Liberation Serif"/></font>
</fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="1"><border/></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="7">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="0" fillId="2" borderId="0" xfId="0"/>
<xf numFmtId="10" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="3" fillId="0" borderId="0" xfId="0"/>
</cellXfs>
</styleSheet>"""

THEME = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office"><a:themeElements>
<a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>
<a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="44546A"/></a:dk2>
<a:lt2><a:srgbClr val="E7E6E6"/></a:lt2><a:accent1><a:srgbClr val="4472C4"/></a:accent1>
<a:accent2><a:srgbClr val="ED7D31"/></a:accent2><a:accent3><a:srgbClr val="A5A5A5"/></a:accent3>
<a:accent4><a:srgbClr val="FFC000"/></a:accent4><a:accent5><a:srgbClr val="5B9BD5"/></a:accent5>
<a:accent6><a:srgbClr val="70AD47"/></a:accent6><a:hlink><a:srgbClr val="0563C1"/></a:hlink>
<a:folHlink><a:srgbClr val="954F72"/></a:folHlink></a:clrScheme></a:themeElements></a:theme>"""


class Xlsx:
    def __init__(self):
        self.strings = []  # (xml of the si body)
        self.sheets = []   # (name, rows of cell xml)

    def s(self, text):
        self.strings.append('<t xml:space="preserve">%s</t>' % esc(text))
        return len(self.strings) - 1

    def rich(self, body):
        self.strings.append(body)
        return len(self.strings) - 1

    def save(self, name):
        path = os.path.join(HERE, name)
        overrides = "\n".join(
            '<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/vnd.openxmlformats-'
            'officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1) for i in range(len(self.sheets)))
        wb = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
              '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
              'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>']
        rels = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
                '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
        for i, (sheet, _) in enumerate(self.sheets):
            wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (esc(sheet), i + 1, i + 1))
            rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                        'relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1))
        n = len(self.sheets)
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                    'relationships/styles" Target="styles.xml"/>' % (n + 1))
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                    'relationships/sharedStrings" Target="sharedStrings.xml"/>' % (n + 2))
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                    'relationships/theme" Target="theme/theme1.xml"/>' % (n + 3))
        wb.append("</sheets></workbook>")
        rels.append("</Relationships>")
        sst = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
               '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
               % (len(self.strings), len(self.strings))]
        sst += ["<si>%s</si>" % b for b in self.strings]
        sst.append("</sst>")
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("[Content_Types].xml", XLSX_TYPES % overrides)
            z.writestr("_rels/.rels", ROOT_RELS)
            z.writestr("xl/workbook.xml", "".join(wb))
            z.writestr("xl/_rels/workbook.xml.rels", "".join(rels))
            z.writestr("xl/styles.xml", STYLES)
            z.writestr("xl/theme/theme1.xml", THEME)
            z.writestr("xl/sharedStrings.xml", "".join(sst))
            for i, (_, rows) in enumerate(self.sheets):
                body = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
                        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
                for r, cells in rows:
                    body.append('<row r="%d">%s</row>' % (r, "".join(cells)))
                body.append("</sheetData></worksheet>")
                z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), "".join(body))


def xcell(book, ref, v, style=0):
    s = ' s="%d"' % style if style else ""
    if isinstance(v, bool):
        return '<c r="%s"%s t="b"><v>%d</v></c>' % (ref, s, 1 if v else 0)
    if isinstance(v, (int, float)):
        return '<c r="%s"%s><v>%s</v></c>' % (ref, s, repr(v))
    return '<c r="%s"%s t="s"><v>%d</v></c>' % (ref, s, book.s(v))


def write_deck_xlsx():
    book = Xlsx()
    rows = []
    for r, row in enumerate(DECK):
        rows.append((r + 1, [xcell(book, "%s%d" % (col(c), r + 1), v) for c, v in enumerate(row)]))
    book.sheets.append(("Cards", rows))
    book.save("deck.xlsx")


def write_rich_xlsx():
    book = Xlsx()
    bold_fire = book.rich('<r><rPr><b/><sz val="11"/><color theme="1"/><rFont val="Calibri"/></rPr><t>Fire</t></r>'
                          '<r><rPr><sz val="11"/><color theme="1"/><rFont val="Calibri"/></rPr>'
                          '<t xml:space="preserve"> &amp; </t></r>'
                          '<r><rPr><sz val="11"/><color rgb="FFFF0000"/><rFont val="Calibri"/></rPr><t>Ice</t></r>')
    phonetic = book.rich('<t>Kanji</t><rPh sb="0" eb="1"><t>reading</t></rPh>')
    header = ["Name", "Number", "Flag", "Day", "Accent", "Lines", "Comma", "Share", "Fixed", "Styled", "Escaped"]
    rows = [(1, [xcell(book, "%s1" % col(c), v) for c, v in enumerate(header)])]
    r2 = [
        '<c r="A2" t="s"><v>%d</v></c>' % bold_fire,
        '<c r="B2"><v>2.5</v></c>',
        '<c r="C2" t="b"><v>1</v></c>',
        '<c r="D2" s="2"><v>45292</v></c>',
        xcell(book, "E2", u"caf\u00e9"),
        xcell(book, "F2", "one\ntwo"),
        xcell(book, "G2", "a,b"),
        '<c r="H2" s="4"><v>0.25</v></c>',
        '<c r="I2" s="5"><v>3</v></c>',
        xcell(book, "J2", "Big", 6),
        '<c r="K2" t="inlineStr"><is><t>tab_x0009_here</t></is></c>',
    ]
    rows.append((2, r2))
    r3 = [xcell(book, "A3", "Plain", 1), '<c r="B3"><v>1E-5</v></c>', '<c r="C3" t="b"><v>0</v></c>',
          '<c r="E3" t="s"><v>%d</v></c>' % phonetic, xcell(book, "G3", "x", 3)]
    rows.append((3, r3))
    book.sheets.append(("Data", rows))
    book.sheets.append(("Second", [(1, [xcell(book, "A1", "Only")]), (2, [xcell(book, "A2", "here")])]))
    book.save("rich.xlsx")


ODS_MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
</manifest:manifest>"""

ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
          'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
          'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2"')

ODS_STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles %s>
<office:font-face-decls><style:font-face style:name="Liberation Sans" svg:font-family="&apos;Liberation Sans&apos;"/></office:font-face-decls>
<office:styles>
<style:default-style style:family="table-cell"><style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt"/></style:default-style>
<style:style style:name="Default" style:family="table-cell"/>
</office:styles></office:document-styles>""" % ODS_NS


def ods_cell(v, style=None, repeat=None):
    attrs = ""
    if style:
        attrs += ' table:style-name="%s"' % style
    if repeat:
        attrs += ' table:number-columns-repeated="%d"' % repeat
    if v is None:
        return "<table:table-cell%s/>" % attrs
    if isinstance(v, bool):
        return ('<table:table-cell%s office:value-type="boolean" office:boolean-value="%s"><text:p>%s</text:p>'
                "</table:table-cell>" % (attrs, "true" if v else "false", "TRUE" if v else "FALSE"))
    if isinstance(v, (int, float)):
        return ('<table:table-cell%s office:value-type="float" office:value="%s"><text:p>%s</text:p>'
                "</table:table-cell>" % (attrs, repr(v), repr(v)))
    paras = "".join("<text:p>%s</text:p>" % esc(p) for p in str(v).split("\n"))
    return '<table:table-cell%s office:value-type="string">%s</table:table-cell>' % (attrs, paras)


def write_ods(name, tables, automatic=""):
    body = []
    for tname, rows in tables:
        body.append('<table:table table:name="%s"><table:table-column table:number-columns-repeated="1024"/>'
                    % esc(tname))
        for cells in rows:
            body.append("<table:table-row>%s</table:table-row>" % "".join(cells))
        # The trailing empty rows and cells office programs write.
        body.append('<table:table-row table:number-rows-repeated="1048570"><table:table-cell '
                    'table:number-columns-repeated="1024"/></table:table-row>')
        body.append("</table:table>")
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content %s>'
               "<office:automatic-styles>%s</office:automatic-styles>"
               "<office:body><office:spreadsheet>%s</office:spreadsheet></office:body></office:document-content>"
               % (ODS_NS, automatic, "".join(body)))
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml", ODS_MANIFEST)
        z.writestr("styles.xml", ODS_STYLES)
        z.writestr("content.xml", content)


def write_deck_ods():
    rows = [[ods_cell(v) for v in row] + [ods_cell(None, repeat=1021)] for row in DECK]
    write_ods("deck.ods", [("Cards", rows)])


def write_rich_ods():
    automatic = ('<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">'
                 '<style:table-cell-properties fo:background-color="#ffff00"/>'
                 '<style:text-properties fo:font-weight="bold"/></style:style>'
                 '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/>'
                 "</style:style>"
                 '<style:style style:name="T2" style:family="text"><style:text-properties fo:color="#ff0000"/>'
                 "</style:style>")
    fire = ('<table:table-cell office:value-type="string"><text:p><text:span text:style-name="T1">Fire</text:span>'
            ' &amp; <text:span text:style-name="T2">Ice</text:span></text:p></table:table-cell>')
    spaced = ('<table:table-cell office:value-type="string"><text:p>a<text:s text:c="3"/>b</text:p>'
              "<office:annotation><text:p>note</text:p></office:annotation></table:table-cell>")
    rows = [
        [ods_cell(v) for v in ["Name", "Number", "Flag", "Spaced", "Money"]],
        [fire, ods_cell(2.5), ods_cell(True), spaced,
         '<table:table-cell office:value-type="float" office:value="3"><text:p>3.00</text:p></table:table-cell>'],
        [ods_cell("Plain", "ce1"), ods_cell(None, repeat=3), ods_cell("end")],
    ]
    write_ods("rich.ods", [("Data", rows), ("Second", [[ods_cell("Only")]])], automatic)


def write_xls():
    try:
        import xlwt
    except ImportError:
        print("python3-xlwt missing: deck.xls not written")
        return
    book = xlwt.Workbook()
    sheet = book.add_sheet("Cards")
    for r, row in enumerate(DECK):
        for c, v in enumerate(row):
            sheet.write(r, c, v)
    other = book.add_sheet("Other")
    other.write(0, 0, "Only")
    book.save(os.path.join(HERE, "deck.xls"))


if __name__ == "__main__":
    write_csv()
    write_deck_xlsx()
    write_rich_xlsx()
    write_deck_ods()
    write_rich_ods()
    write_xls()
