#!/usr/bin/env bash
# Measures the whole scripted road (greeting, Random, company name, every
# blank, memo shown, Print, eXit) on a 31,000-byte template with 400 blanks,
# headless: wall time and peak memory from /usr/bin/time -v.
# Usage: tools/measure_memo.sh [path/to/zonkle]   (default: build/release/zonkle)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$here/build/release/zonkle}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import pathlib, sys
work = pathlib.Path(sys.argv[1])
words = ("the memo about the quarterly review of our office plant budget "
         "must be read by every manager before lunch on Friday").split()
parts, size, blanks, i = [], 0, 0, 0
while size < 31000:
    if blanks < 400 and i % 9 == 4:
        piece = "//noun number %d// " % blanks
        blanks += 1
    else:
        piece = words[i % len(words)] + ("\n\n" if i % 97 == 96 else " ")
    i += 1
    if size + len(piece) > 31000:
        piece = "x" * (31000 - size)
    parts.append(piece)
    size += len(piece)
text = "".join(parts)
assert len(text) == 31000 and text.count("//") == 800, (len(text), text.count("//"))
(work / "big.zk").write_text(text)
script = ["key Enter", "key r", "type Measured Memo Company", "key Enter"]
for n in range(400):
    script += ["type answer%d" % n, "key Enter"]
script += ["key p", "key Enter", "key Enter", "key x", "key Enter"]
(work / "script.txt").write_text("\n".join(script) + "\n")
PY

cd "$work"
ZONKLE_PRINTER="$work/out.prn" ZONKLE_TIME=1000 /usr/bin/time -v "$exe" --video=headless \
    --display=vga --input=script:script.txt 2>time.txt >/dev/null || {
    echo "run failed:"; cat time.txt; exit 1; }
echo "template: $(stat -c %s big.zk) bytes, 400 blanks; printout: $(stat -c %s out.prn) bytes," \
    "$(grep -o 'answer[0-9]*' out.prn | sort -u | wc -l) distinct answers in it"
grep -E 'Elapsed \(wall clock\)|Maximum resident set size|Exit status' time.txt | sed 's/^[[:space:]]*//'
