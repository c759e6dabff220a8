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
    "sounds":  [ { "path": "Sounds/FX/creak", "seconds": 1, "layers": [...] } ] }  # into art/sounds.json

Entries with a name or path that already exists replace it in place; new ones are appended.
It prints one line per text, sprite, picture or sound it added or replaced, and which languages a
text still lacks. A fragment with nothing to merge is refused (exit code 1).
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
    """Replaces or appends; returns (added, replaced) names."""
    index = {item.get(key): i for i, item in enumerate(items)}
    added, replaced = [], []
    for item in new_items:
        if item.get(key) in index:
            if items[index[item[key]]] != item:
                replaced.append(item.get(key))
            items[index[item[key]]] = item
        else:
            index[item.get(key)] = len(items)
            items.append(item)
            added.append(item.get(key))
    return added, replaced


def report(kind, added, replaced, where):
    for name in added:
        print(f"added {kind} '{name}' to {where}")
    for name in replaced:
        print(f"replaced {kind} '{name}' in {where}")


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
        told = {tid: {"added": [], "replaced": [], "present": set()} for tid in texts}
        if texts:
            for lang in LANGS:
                path = os.path.join(res, f"localized_texts_{lang}.txt")
                with open(path, encoding="utf-8") as f:
                    table = json.load(f)
                changed = False
                for tid, per_lang in texts.items():
                    if lang in per_lang:
                        if tid not in table:
                            told[tid]["added"].append(lang)
                        elif table[tid] != per_lang[lang]:
                            told[tid]["replaced"].append(lang)
                        table[tid] = per_lang[lang]
                        changed = True
                    if tid in table:
                        told[tid]["present"].add(lang)
                if changed:
                    write_atomic(path, json.dumps(table, indent=2, ensure_ascii=False) + "\n")
        for tid, per_lang in texts.items():
            t = told[tid]
            if t["added"]:
                print(f"added text '{tid}' in {', '.join(t['added'])}")
            if t["replaced"]:
                print(f"replaced text '{tid}' in {', '.join(t['replaced'])}")
            if not t["added"] and not t["replaced"]:
                print(f"text '{tid}' was already there as given")
            missing = [lang for lang in LANGS if lang not in t["present"]]
            if "en" in missing:
                print(f"warning: text '{tid}' has no English text (English is every language's fall-back)")
            elif missing:
                print(f"note: text '{tid}' has no {', '.join(missing)} yet (English is shown there)")
        if any(k in frag for k in ("sprites", "images", "sheets")):
            path = os.path.join(args.content, "art", "manifest.json")
            with open(path, encoding="utf-8") as f:
                manifest = json.load(f)
            for k in ("images", "sheets"):
                report(k[:-1], *upsert(manifest.setdefault(k, []), frag.get(k, []), "path"), "art/manifest.json")
            if frag.get("sprites"):
                sheet = next(s for s in manifest["sheets"] if s["path"] == "Sheets/Items")
                report("sprite", *upsert(sheet["sprites"], frag["sprites"], "name"), "Sheets/Items")
            write_atomic(path, json.dumps(manifest, indent=1, ensure_ascii=False) + "\n")
        if "sounds" in frag:
            # Sound effects have their own source file, next to the art manifest.
            path = os.path.join(args.content, "art", "sounds.json")
            sounds = {}
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    sounds = json.load(f)
            report("sound", *upsert(sounds.setdefault("effects", []), frag["sounds"], "path"), "art/sounds.json")
            write_atomic(path, json.dumps(sounds, indent=1, ensure_ascii=False) + "\n")
        if any(k in frag for k in ("sprites", "images", "sheets", "sounds")):
            print("run `make art` to draw the new pictures and sounds")
        if not texts and not any(k in frag for k in ("sprites", "images", "sheets", "sounds")):
            print(f"{args.fragment}: nothing to merge (no texts, sprites, images, sheets or sounds)")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
