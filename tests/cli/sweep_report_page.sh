#!/bin/sh
# kelmo-analyze --report read back with Python's standard parsers: the page parses as HTML with
# every element closed, every picture parses as XML, the leaderboard's numbers are the output
# file's #ANA lines in the order of --format csv, the download is that CSV, and the page refers to
# no other file or address.
# Usage: sweep_report_page.sh KELMO_ANALYZE KELMO_RUN SERIES.izl EXPERIMENT.ul
set -eu
analyze=$1
run=$2
series=$3
experiment=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$series" "$tmp/small.izl"
# A sweep of 36 combinations over all four parameters, more than the leaderboard shows at first.
"$run" --seed 7 --quiet -u "$experiment" -i "$tmp/sweep.izl"
for name in small sweep; do
  "$analyze" "$tmp/$name.izl" --report "$tmp/$name.html" -u "$experiment"
  "$analyze" "$tmp/$name.izl" --format csv >"$tmp/$name.csv"
done
"$analyze" "$tmp/sweep.izl" --report "$tmp/speed.html" --by speed
"$analyze" "$tmp/sweep.izl" --format csv --by speed >"$tmp/speed.csv"
python3 - "$tmp" <<'PY'
import base64, csv, io, re, sys
import xml.etree.ElementTree as ET
from html.parser import HTMLParser

tmp = sys.argv[1]
VOID = {"meta", "br", "hr", "img", "input", "link", "source", "wbr", "col", "area", "base"}
SVG_EMPTY_OK = True  # inside SVG, <x/> closes itself


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.refs, self.rows, self.in_rank, self.row, self.cell = [], [], [], 0, None, None
        self.bad_tags, self.csv_href = [], None

    def handle_starttag(self, tag, attrs):
        self.handle_attrs(tag, attrs)
        if tag not in VOID:
            self.stack.append(tag)
        if tag == "table" and ("class", "rang") in attrs:
            self.in_rank = len(self.stack)
        if self.in_rank and tag == "tr":
            self.row = []
        if self.in_rank and tag == "td":
            self.cell = ""

    def handle_startendtag(self, tag, attrs):
        self.handle_attrs(tag, attrs)

    def handle_attrs(self, tag, attrs):
        if tag in ("script", "link", "iframe", "object", "embed", "img", "base", "audio", "video"):
            self.bad_tags.append(tag)
        for name, value in attrs:
            if name.startswith("xmlns"):
                continue
            if name in ("href", "src", "xlink:href", "action", "formaction", "poster", "srcset",
                        "background", "cite", "data", "ping", "manifest"):
                self.refs.append(value or "")
            if name == "download":
                self.csv_href = dict(attrs)["href"]
            if value and "url(" in value:
                self.refs += re.findall(r"url\(([^)]*)\)", value)

    def handle_endtag(self, tag):
        assert self.stack and self.stack[-1] == tag, (tag, self.stack[-5:])
        self.stack.pop()
        if self.in_rank and tag == "td":
            self.row.append(self.cell.strip())
            self.cell = None
        if self.in_rank and tag == "tr" and self.row:
            self.rows.append(self.row)
            self.row = None
        if self.in_rank and tag == "table" and len(self.stack) < self.in_rank:
            self.in_rank = 0

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def ana_lines(path):
    """(V_POP, BR_B, M, BR_MUT) -> (runs, ANA1, ANA2, ANA3) as the file writes them."""
    combos, params, ana = {}, None, {}
    for line in open(path, encoding="cp1250").read().splitlines():
        m = re.match(r"#PAR V_POP=(\d+), BR_B=(\d+), M=(\d+), BR_MUT=(\d+), VRSTA=\d+/(\d+)", line)
        if m:
            params, runs = tuple(m.groups()[:4]), m.group(5)
        elif line.startswith("#ANA"):
            ana[line[4]] = line[6:]
            if line[4] == "3":
                combos[params] = (runs, ana["1"], ana["2"], ana["3"])
                ana = {}
    return combos


for name, izl, csv_name in (("small", "small", "small"), ("sweep", "sweep", "sweep"),
                            ("speed", "sweep", "speed")):
    text = open(f"{tmp}/{name}.html", encoding="utf-8").read()  # strict UTF-8
    page = Page()
    page.feed(text)
    page.close()
    assert not page.stack, page.stack
    assert not page.bad_tags, page.bad_tags

    # No other file, no address: fragments and the embedded CSV only.
    for ref in page.refs:
        ref = ref.strip("'\"")
        assert ref.startswith("#") or ref.startswith("data:"), ref
    without_ns = re.sub(r'xmlns(:\w+)?="[^"]*"', "", text)
    for scheme in ("http:", "https:", "file:", "ftp:", "@import"):
        assert scheme not in without_ns, scheme

    # Every picture is XML.
    svgs = re.findall(r"<svg[\s>].*?</svg>", text, re.S)
    assert len(svgs) > 10, len(svgs)
    for svg in svgs:
        ET.fromstring(svg)
    ids = re.findall(r'\sid=["\']([^"\']+)', text)
    assert len(ids) == len(set(ids)), "ids repeat"

    # The leaderboard: every combination once, in the order of --format csv, with the numbers of
    # the file's #ANA lines.
    combos = ana_lines(f"{tmp}/{izl}.izl")
    rows = list(csv.DictReader(open(f"{tmp}/{csv_name}.csv")))
    assert len(page.rows) == len(rows) == len(combos), (len(page.rows), len(rows), len(combos))
    for rank, (cells, row) in enumerate(zip(page.rows, rows), 1):
        assert cells[0] == f"{rank}.", cells
        key = tuple(cells[1:5])
        assert key == (row["V_POP"], row["BR_B"], row["M"], row["BR_MUT"]), (key, row)
        assert (cells[5], cells[6], cells[8], cells[9]) == combos[key], (cells, combos[key])

    # The download is the CSV of --format csv.
    prefix = "data:text/csv;charset=utf-8;base64,"
    assert page.csv_href.startswith(prefix)
    assert base64.b64decode(page.csv_href[len(prefix):]).decode() == open(f"{tmp}/{csv_name}.csv").read()

    # Beyond twenty rows the leaderboard folds.
    assert ("<details>\n<summary>Ostale kombinacije" in text) == (len(rows) > 20)
print("report pages check out")
PY
