#!/usr/bin/env python3
"""Writes the seed corpora (from the content and the tests) and the regression inputs (one file
per fault found so far, by fuzzing or by hand) under fuzz/. Run again after content changes."""
import glob, os, shutil, struct, subprocess, zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FUZZ = os.path.join(ROOT, "fuzz")


def put(kind, group, name, data):
    d = os.path.join(FUZZ, kind, group)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def copy(group, pattern, limit=None, max_bytes=200_000):
    files = sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True))
    files = [f for f in files if os.path.getsize(f) <= max_bytes][:limit]
    for f in files:
        rel = os.path.relpath(f, ROOT).replace("/", "_")
        put("corpus", group, rel, open(f, "rb").read())


def png(w, h, rgba=True):
    raw = b"".join(b"\0" + b"\x80\x40\x20\xff" * w for _ in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def png_header_only(w, h):
    d = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + d +
            struct.pack(">I", zlib.crc32(b"IHDR" + d) & 0xFFFFFFFF))


def jpeg_header_only(w, h):
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, h, w, 3) + b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
    return b"\xff\xd8\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0" + sof + b"\xff\xd9"


def gif(w, h, body):
    return b"GIF89a" + struct.pack("<HH", w, h) + b"\xf0\0\0" + b"\0\0\0\xff\xff\xff" * 1 + body


JPEG_WRITER = r"""
#include <SDL.h>
#include <SDL_image.h>
int main(int, char** argv) {
  int sizes[][2] = {{8, 6}, {17, 3}};
  for (int i = 0; i < 2; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sizes[i][0], sizes[i][1], 32, SDL_PIXELFORMAT_RGBA32);
    for (int p = 0; p < s->w * s->h; ++p) ((Uint32*)s->pixels)[p] = 0xFF000000u | (p * 2654435761u >> 8);
    char name[512];
    SDL_snprintf(name, sizeof name, "%s/seed%d.jpg", argv[1], i);
    if (IMG_SaveJPG(s, name, i ? 30 : 90) != 0) return 1;
    SDL_FreeSurface(s);
  }
  return 0;
}
"""


def jpeg_seeds(folder):
    # JPEG seeds written by SDL_image's own encoder (no image tools needed on the machine).
    os.makedirs(folder, exist_ok=True)
    src, exe = "/tmp/escape-jpeg-seed.cpp", "/tmp/escape-jpeg-seed"
    open(src, "w").write(JPEG_WRITER)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2", "SDL2_image"], capture_output=True, text=True).stdout.split()
    subprocess.run(["c++", src, "-o", exe] + flags, check=True)
    subprocess.run([exe, folder], check=True)


def main():
    for d in ("corpus",):
        shutil.rmtree(os.path.join(FUZZ, d), ignore_errors=True)

    # ---- seeds ------------------------------------------------------------------------------
    copy("json_tree", "content/Resources/**/*.json")
    copy("json_tree", "content/Scenes/*.json")
    copy("json_tree", "content/config/*.json")
    copy("records", "content/Resources/XmlData/*.xml")
    copy("records", "tests/game/persistence/fixtures/*.xml")
    for p in glob.glob(os.path.join(ROOT, "tests/**/*.xml"), recursive=True):
        if os.path.getsize(p) < 100_000:
            put("corpus", "records", os.path.relpath(p, ROOT).replace("/", "_"), open(p, "rb").read())
    put("corpus", "records", "player.xml",
        '<?xml version="1.0" encoding="utf-8"?>\n<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
        'xsi:type="PlayerDataPersister" previousScene="Scene1" currentScene="Scene2" burnManorCounter="3" hasPlayedIntro="true">'
        '<notes><note>1</note></notes><diaries><diary>0</diary></diaries><inventories>'
        '<inventory collectibleName="Key_Brass" spriteName="Key_Brass"/></inventories>'
        '<openedScenes><openedScene>Scene1</openedScene></openedScenes></AbstractDataPersister>\n')
    put("corpus", "records", "settings.xml",
        '<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="SettingsData" '
        'fxVolume="0.25" bgVolume="1E-05" language="it"/>')
    put("corpus", "records", "hints.xml",
        '<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="HintsPersister">'
        '<hints><hint hintId="HintPuzzleLamp" hasSolved="true"/></hints></AbstractDataPersister>')
    copy("text_table", "content/Resources/localized_texts_*.txt")
    copy("input_script", "content/*.script")
    copy("input_script", "tests/**/*.script")
    put("corpus", "feed", "feed.json",
        '{"banners":[{"img":"https://cdn.example.org/b/banner.png?raw=1","url":"https://example.org/game"}],'
        '"popups":[{"img":"https://cdn.example.org/p/popup.jpg","url":"https://example.org/p"},{"img":"x.png"}]}')
    put("corpus", "feed", "empty.json", "{}")
    put("corpus", "image", "small.png", png(3, 2))
    put("corpus", "image", "one.png", png(1, 1))
    jpeg_seeds(os.path.join(FUZZ, "corpus", "image"))
    copy("sprite_sheet", "content/Resources/**/*.sheet.json")
    put("corpus", "sprite_sheet", "small.sheet.json",
        '{"frames":[{"name":"a","rect":[0,0,16,16],"pivot":[0.5,0]},{"name":"b","rect":[16,0,32.5,16]}]}')
    copy("sound", "content/Resources/Sounds/FX/*.wav", limit=3, max_bytes=64_000)
    for p in sorted(glob.glob(os.path.join(ROOT, "content/Resources/Sounds/**/*.ogg"), recursive=True))[:2]:
        b = open(p, "rb").read()
        put("corpus", "sound", os.path.basename(p) + ".head", b[:4096] + b[-4096:])

    # ---- regressions: each input once crashed, hung or ran away with memory -----------------
    r = lambda group, name, data: put("regressions", group, name, data)
    r("json_tree", "number_1e400.json", '{"name":"A","rect":{"pos":[1e400,0]}}')
    r("json_tree", "crosspromo_config_1e400.json", '{"m_jsonUrlAndroid":"https://example.org/f.json","m_loadJsonInterval":1e400}')
    r("json_tree", "children_1500_deep.json", '{"name":"a","children":[' * 1500 + "{}" + "]}" * 1500)
    r("json_tree", "scene_100000_deep.json", '{"name":"S","objects":[' + '{"children":[' * 100000 + "]}" * 100000 + "]}")
    r("json_tree", "arrays_100000_deep.json", "[" * 100000)
    r("json_tree", "float_field_1e39.json",
      '{"name":"A","rect":{"rotation":1e39,"scale":-1e300,"size":[3.5e38,1]},"components":[{"type":"Image","fillAmount":1e39}]}')
    r("json_tree", "int_field_1e23.json", '{"name":"A","components":[{"type":"Text","fontSize":1e23}]}')
    r("json_tree", "animator_int_1e23.json",
      '{"parameters":{"p":{"type":"Int","default":1e30}},"clips":{"c":{"length":1,"events":[{"time":0,"function":"F","int":1e23}]}},'
      '"states":[{"name":"s","clip":"c","speed":1e39}]}')
    r("json_tree", "bad_utf8.json", b'{"name":"\xff\xfe"}')
    r("feed", "number_1e400.json", '{"banners":[{"img":"a.png","url":"https://x"}],"n":1e400}')
    r("feed", "deep.json", '{"banners":' + "[" * 50000 + "]" * 50000 + "}")
    r("feed", "query_slash.json", '{"banners":[{"img":"https://h/ok.png?a=/../../x","url":"https://h"}]}')
    r("input_script", "frames_1e23.script", "frames 1e23\n")
    r("input_script", "wait_1e30.script", "wait 1e30\n")
    r("input_script", "drag_1e30.script", "drag 0 0 10 10 1e30\n")
    r("input_script", "tap_far.script", "tap 3e38 -3e38\n")
    # Formats the old many-format loader took; refused now by their first bytes.
    r("image", "gif_108_lzw.gif", gif(16, 16, b"\x2c\0\0\0\0\x10\0\x10\0\x80" + b"\0" * 6 + b"\x0b" +
                                        b"\xff" * 40 + b"\x21\xf9\x04\x01\0\0\0\0" + b"\x2c\0\0\0\0\xff\xff\xff\xff\0\x08\x0f" + b"\x01" * 8)[:108])
    r("image", "gif_65535x65535.gif", (gif(65535, 65535, b"\x2c\0\0\0\0\xff\xff\xff\xff\0\x02\x02\x44\x01\0\x3b"))[:35])
    r("image", "svg_6gb.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="40000" height="40000"><rect width="9"/></svg>')
    r("image", "svg_no_size.svg", '<svg xmlns="http://www.w3.org/2000/svg"><circle r="4"/></svg>')
    r("image", "xcf_39.xcf", (b"gimp xcf v011\0" + struct.pack(">III", 60000, 60000, 0) + b"\0" * 20)[:39])
    r("image", "tga_any_bytes.tga", b"\0\0\x02" + b"\0" * 9 + struct.pack("<HH", 30000, 30000) + b"\x20\x08" + b"\x7f" * 16)
    r("image", "bmp_huge.bmp", b"BM" + struct.pack("<IHHI", 0, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 60000, 60000, 1, 32, 0, 0, 0, 0, 0, 0))
    r("image", "png_65535x65535.png", png_header_only(65535, 65535) + b"\0\0\0\0IEND\xaeB`\x82")
    r("image", "jpeg_65535x65535.jpg", jpeg_header_only(65535, 65535))
    r("image", "png_zero_side.png", png_header_only(0, 7))
    r("image", "png_truncated.png", png(40, 40)[:60])
    r("sprite_sheet", "rects_out_of_range.sheet.json",
      '{"frames":[{"name":"a","rect":[1e39,0,1,1]},{"name":"b","rect":["x",0,1,1]},{"name":"c","rect":[0,0,-5,1e30]},'
      '{"name":"d","rect":[250,0,16,16]},{"name":"e","rect":[0,0,1,1],"pivot":[1e400,"y"]}]}')
    r("sprite_sheet", "pivot_1e400.sheet.json", '{"frames":[{"name":"e","rect":[0,0,1,1],"pivot":[1e400,0]}]}')
    r("sound", "wav_rate_4g.wav", b"RIFF\0\0\0\0WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 0xFFFFFFFF, 0xFFFFFFFF, 4, 16) +
      b"data" + struct.pack("<I", 0xFFFFFFF0) + b"\0" * 8)
    r("sound", "ogg_rate_4g.ogg", b"OggS\0\x02" + b"\0" * 8 + b"\x01\0\0\0" + b"\0" * 8 + b"\x01\x1e" +
      b"\x01vorbis\0\0\0\0\x02" + struct.pack("<I", 0xFFFFFFFF) + b"\0" * 15)
    r("records", "deep_elements.xml", '<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
      'xsi:type="PlayerDataPersister">' + "<a>" * 100000 + "</a>" * 100000 + "</AbstractDataPersister>")
    r("records", "player_unknown_scene.xml", '<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
      'xsi:type="PlayerDataPersister" previousScene="Nowhere" currentScene="Attic"/>')
    r("records", "containers_5000_deep.xml", '<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
      'xsi:type="SceneDataPersister"><SceneName>S</SceneName><Pickables>' +
      '<Pickable uniqueName="a" prefabName="PickableContainer" containerType="PICKABLE"><Children>' +
      '<Child uniqueName="b" prefabName="PickableContainer" containerType="PICKABLE"><Children>' * 2500 +
      "</Children></Child>" * 2500 + "</Children></Pickable></Pickables></AbstractDataPersister>")
    r("text_table", "unterminated.txt", '{"a":"b",\n"c":"')
    r("text_table", "no_value_quote.txt", '{"a":')


if __name__ == "__main__":
    main()
