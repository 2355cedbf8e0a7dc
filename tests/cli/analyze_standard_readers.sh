#!/bin/sh
# kelmo-analyze's CSV and JSON read back with Python's standard csv and json modules: the same
# combinations with the same fields, numbers that parse, and the table's rows in table order.
# Usage: analyze_standard_readers.sh KELMO_ANALYZE SERIES.izl
set -eu
analyze=$1
series=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$analyze" "$series" --by speed --format csv >"$tmp/list.csv"
"$analyze" "$series" --by speed --format json >"$tmp/list.json"
"$analyze" "$series" --fix BR_B=8,M=5 --observe BR_MUT,V_POP --format csv >"$tmp/table.csv"
python3 - "$tmp" <<'PY'
import csv, json, math, sys
tmp = sys.argv[1]
fields = ["V_POP", "BR_B", "M", "BR_MUT", "runs", "ANA1", "ANA2", "ANA3", "hit_low", "hit_high"]
with open(f"{tmp}/list.csv", newline="") as f:
    reader = csv.DictReader(f)
    assert reader.fieldnames == fields, reader.fieldnames
    rows = list(reader)
with open(f"{tmp}/list.json") as f:
    doc = json.load(f)
assert doc["evaluation"] == "speed"
combos = doc["combinations"]
assert len(rows) == len(combos) == 8, (len(rows), len(combos))
for row, combo in zip(rows, combos):
    assert list(combo) == fields
    for name in fields:
        assert math.isclose(float(row[name]), float(combo[name])), (name, row, combo)
    assert 0 <= float(row["hit_low"]) <= float(row["ANA1"]) <= float(row["hit_high"]) <= 1, row
speeds = [int(r["ANA2"]) for r in rows]
assert speeds == [12, 18, 25, 33, 40, 60, -1, -1], speeds
with open(f"{tmp}/table.csv", newline="") as f:
    table = list(csv.DictReader(f))
keys = [int(r["BR_MUT"]) * 100 + int(r["V_POP"]) for r in table]
assert keys == sorted(keys) and len(keys) == 4, keys
PY
