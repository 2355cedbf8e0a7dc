#!/bin/sh
# A real browser draws the sweep report: headless Chromium takes a screenshot of a small report,
# and the heatmaps must be on it: the picture is not blank, and the colours of the scale at 0 %,
# 50 % and 100 % fill areas the size of cells (the legends alone hold only slivers of them).
# Exit 77 (skipped) where Chromium is not installed.
# Usage: sweep_report_browser.sh KELMO_ANALYZE SERIES.izl
set -eu
analyze=$1
series=$2
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "chromium is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$analyze" "$series" --report "$tmp/report.html"
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --hide-scrollbars \
  --user-data-dir="$tmp/profile" --window-size=1000,3200 --screenshot="$tmp/report.png" \
  "file://$tmp/report.html" >"$tmp/browser.log" 2>&1 || {
  cat "$tmp/browser.log"
  exit 1
}
python3 - "$tmp/report.png" <<'PY'
import struct, sys, zlib


def pixels(path):
    """The RGB pixels of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw, stride, prev, at = zlib.decompress(idat), width * bpp, bytearray(width * bpp), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for x in range(bpp, stride):
                line[x] = (line[x] + line[x - bpp]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for x in range(stride):
                left = line[x - bpp] if x >= bpp else 0
                line[x] = (line[x] + ((left + prev[x]) >> 1)) & 255
        elif kind == 4:
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b, c = prev[x], prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        for x in range(0, stride, bpp):
            yield line[x], line[x + 1], line[x + 2]


counts = {}
for rgb in pixels(sys.argv[1]):
    counts[rgb] = counts.get(rgb, 0) + 1
total = sum(counts.values())
white = counts.get((255, 255, 255), 0)
assert total - white > total // 20, f"blank: {white} of {total} pixels white"
assert len(counts) > 50, f"only {len(counts)} colours"


def near(colour, tolerance=3):
    return sum(n for rgb, n in counts.items()
               if all(abs(a - b) <= tolerance for a, b in zip(rgb, colour)))


# The scale's colours (viridis) at 0 %, 50 % and 100 %: the hit shares of the series' cells.
for name, colour in (("0 %", (0x44, 0x01, 0x54)), ("50 %", (0x21, 0x91, 0x8c)),
                     ("100 %", (0xfd, 0xe7, 0x25))):
    area = near(colour)
    assert area >= 2000, f"the colour of {name} covers only {area} pixels"
    print(f"{name}: {area} pixels")
print(f"{len(counts)} colours, {total - white} of {total} pixels drawn")
PY
