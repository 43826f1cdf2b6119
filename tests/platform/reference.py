"""Independent readings for the platform tests, from Python's standard library.

table PATH... -> per file {"texts": {key: text}, "duplicates": [key, ...]}, read with the csv module
escape PATH -> the strings of the JSON list in PATH, each quote_plus'ed with "+" -> "%20"
"""
import csv
import json
import sys
import urllib.parse


def table(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    texts, duplicates = {}, []
    for row in rows[1:]:
        if not row or not row[0]:
            continue
        text = next((cell for cell in row[1:] if cell), None)
        if text is None:
            continue
        if row[0] in texts:
            duplicates.append(row[0])
            continue
        texts[row[0]] = text
    return {"texts": texts, "duplicates": duplicates}


def escape(path):
    with open(path, encoding="utf-8") as f:
        inputs = json.load(f)
    return [urllib.parse.quote_plus(s).replace("+", "%20") for s in inputs]


if __name__ == "__main__":
    command, paths = sys.argv[1], sys.argv[2:]
    result = [table(p) for p in paths] if command == "table" else escape(paths[0])
    sys.stdout.write(json.dumps(result, ensure_ascii=False))
