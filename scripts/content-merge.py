#!/usr/bin/env python3
"""Merges a fragment of authored content into the shared content files.

Several people add rooms at once, and the twelve text tables and the art manifest are shared by
all of them. A fragment names only what it adds or changes; this script applies it in one locked
read-modify-write, so two authors never overwrite each other's additions.

Fragment (JSON, every key optional):
  { "texts":   { "text_id": { "en": "...", "fr": "...", ... } },
    "sprites": [ { "name": "Key_Iron", ... } ],          # into the sheet "Sheets/Items"
    "images":  [ { "path": "BG/BG_Shed", ... } ],
    "sheets":  [ { "path": "Sheets/Other", "sprites": [...] } ],
    "sounds":  [ { "path": "Sounds/FX/creak", "tones": [...] } ] }

Entries with a name or path that already exists replace it in place; new ones are appended.
Usage: scripts/content-merge.py FRAGMENT.json [--content DIR]
"""
import argparse
import fcntl
import json
import os
import sys

LANGS = ["en", "fr", "de", "es", "it", "pt", "nl", "sv", "da", "ru", "jp", "ch"]


def write_atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def upsert(items, new_items, key):
    index = {item.get(key): i for i, item in enumerate(items)}
    for item in new_items:
        if item.get(key) in index:
            items[index[item[key]]] = item
        else:
            index[item.get(key)] = len(items)
            items.append(item)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("fragment")
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    args = ap.parse_args()
    with open(args.fragment, encoding="utf-8") as f:
        frag = json.load(f)
    res = os.path.join(args.content, "Resources")
    lock_path = os.path.join(args.content, ".merge.lock")
    with open(lock_path, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        texts = frag.get("texts", {})
        if texts:
            for lang in LANGS:
                path = os.path.join(res, f"localized_texts_{lang}.txt")
                with open(path, encoding="utf-8") as f:
                    table = json.load(f)
                changed = False
                for tid, per_lang in texts.items():
                    if lang in per_lang:
                        table[tid] = per_lang[lang]
                        changed = True
                if changed:
                    write_atomic(path, json.dumps(table, indent=2, ensure_ascii=False) + "\n")
        if any(k in frag for k in ("sprites", "images", "sheets", "sounds")):
            path = os.path.join(args.content, "art", "manifest.json")
            with open(path, encoding="utf-8") as f:
                manifest = json.load(f)
            for k in ("images", "sheets", "sounds"):
                upsert(manifest.setdefault(k, []), frag.get(k, []), "path")
            if frag.get("sprites"):
                sheet = next(s for s in manifest["sheets"] if s["path"] == "Sheets/Items")
                upsert(sheet["sprites"], frag["sprites"], "name")
            write_atomic(path, json.dumps(manifest, indent=1, ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
