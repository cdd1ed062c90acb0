#!/usr/bin/python3
"""Builds the web front end's embedded files: the images (drawn from the
shape lists of images.txt), the style sheet, the scripts (Prototype taken from
the system's copy) and the page templates, into one blob and a C++ index.

Usage: make_assets.py SOURCE_DIR PROTOTYPE_JS OUT_BLOB OUT_INDEX_CPP
"""
import os
import re
import struct
import sys
import zlib


# ------------------------------------------------------------------ drawing

def parse_colour(text):
    text = text.lstrip('#')
    if len(text) == 6:
        text += 'ff'
    return tuple(int(text[i:i + 2], 16) for i in range(0, 8, 2))


def inside(shape, x, y):
    kind = shape[0]
    a = shape[1]
    if kind == 'fill':
        return True
    if kind == 'rect':
        rx, ry, rw, rh = a
        return rx <= x < rx + rw and ry <= y < ry + rh
    if kind == 'disc':
        cx, cy, r = a
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == 'ring':
        cx, cy, r, w = a
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return r - w <= d <= r
    if kind == 'tri':
        (x1, y1, x2, y2, x3, y3) = a
        def side(ax, ay, bx, by):
            return (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d1 = side(x1, y1, x2, y2)
        d2 = side(x2, y2, x3, y3)
        d3 = side(x3, y3, x1, y1)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    if kind == 'line':
        x1, y1, x2, y2, w = a
        dx, dy = x2 - x1, y2 - y1
        length2 = dx * dx + dy * dy
        t = 0 if length2 == 0 else max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / length2))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2.0) ** 2
    raise ValueError('unknown shape ' + kind)


def blend(under, over):
    oa = over[3] / 255.0
    ua = under[3] / 255.0
    out_a = oa + ua * (1 - oa)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = tuple((over[i] * oa + under[i] * ua * (1 - oa)) / out_a for i in range(3))
    return tuple(int(round(c)) for c in rgb) + (int(round(out_a * 255)),)


def render(width, height, shapes, samples):
    pixels = []
    offsets = [((i + 0.5) / samples, (j + 0.5) / samples) for i in range(samples) for j in range(samples)]
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for ox, oy in offsets:
                colour = (0, 0, 0, 0)
                for shape in shapes:
                    if inside(shape, x + ox, y + oy):
                        colour = blend(colour, shape[2])
                a = colour[3]
                for i in range(3):
                    acc[i] += colour[i] * a
                acc[3] += a
            n = len(offsets)
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(acc[3] / n)),))
        pixels.append(row)
    return pixels


def png(width, height, pixels):
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def lzw(indices, min_size):
    clear = 1 << min_size
    end = clear + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    size = min_size + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xff)
            bits >>= 8
            nbits -= 8
    emit(clear)
    prefix = ()
    for index in indices:
        candidate = prefix + (index,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            size = min_size + 1
        prefix = (index,)
    if prefix:
        emit(table[prefix])
    emit(end)
    if nbits:
        out.append(bits & 0xff)
    return bytes(out)


def gif(width, height, pixels):
    palette = [(0, 0, 0)]  # entry 0: transparent
    lookup = {}
    indices = []
    for row in pixels:
        for p in row:
            if p[3] < 128:
                indices.append(0)
                continue
            key = p[:3]
            if key not in lookup:
                lookup[key] = len(palette)
                palette.append(key)
            indices.append(lookup[key])
    if len(palette) > 256:
        raise ValueError('too many colours for a GIF')
    bits = 1
    while (1 << bits) < len(palette):
        bits += 1
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    min_size = max(2, bits)
    data = lzw(indices, min_size)
    blocks = b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0x80 | (bits - 1), 0, 0) +
            b''.join(bytes(c) for c in palette) +
            b'\x21\xf9\x04\x01\x00\x00\x00\x00' +
            b'\x2c' + struct.pack('<HHHHB', 0, 0, width, height, 0) +
            bytes([min_size]) + blocks + b'\x00\x3b')


def read_images(path):
    images = []
    current = None
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            words = line.strip().split()
            if not words or words[0].startswith('//'):
                continue
            if words[0] == 'image':
                current = {'uri': words[1], 'width': int(words[2]), 'height': int(words[3]), 'shapes': []}
                images.append(current)
                continue
            kind = words[0]
            numbers = [float(w) for w in words[1:-1]]
            current['shapes'].append((kind, numbers, parse_colour(words[-1])))
    return images


# ------------------------------------------------------------------ output

TYPES = {'.png': 'image/png', '.gif': 'image/gif', '.css': 'text/css', '.js': 'text/javascript',
         '.html': 'text/html'}


# A line "<!--#include NAME-->" of a template stands for templates/NAME.part:
# the lines every page shares (the head's first lines, the page footer) are
# written once.
INCLUDE_LINE = re.compile(rb'^<!--#include ([a-z_]+)-->\n', re.M)


def with_parts(template_dir, text):
    def part(match):
        with open(os.path.join(template_dir, match.group(1).decode() + '.part'), 'rb') as f:
            return f.read()
    return INCLUDE_LINE.sub(part, text)


def main():
    source, prototype, out_blob, out_index = sys.argv[1:5]
    files = []
    for image in read_images(os.path.join(source, 'assets', 'images.txt')):
        w, h = image['width'], image['height']
        if image['uri'].endswith('.gif'):
            data = gif(w, h, render(w, h, image['shapes'], 1))
        else:
            data = png(w, h, render(w, h, image['shapes'], 3))
        files.append((image['uri'], data))
    with open(os.path.join(source, 'assets', 'style.css'), 'rb') as f:
        files.append(('/css/style.css', f.read()))
    with open(os.path.join(source, 'assets', 'gui.js'), 'rb') as f:
        files.append(('/js/gui.js', f.read()))
    with open(prototype, 'rb') as f:
        files.append(('/js/prototype.js', f.read()))
    template_dir = os.path.join(source, 'templates')
    for name in sorted(os.listdir(template_dir)):
        if name.endswith('.html') or name.endswith('.js'):
            with open(os.path.join(template_dir, name), 'rb') as f:
                files.append(('templates/' + name.rsplit('.', 1)[0] + ('.js' if name.endswith('.js') else ''),
                              with_parts(template_dir, f.read())))

    blob = bytearray()
    entries = []
    for name, data in files:
        entries.append((name, TYPES.get(os.path.splitext(name)[1], 'text/html'), len(blob), len(data)))
        blob += data
    with open(out_blob + '.tmp', 'wb') as f:
        f.write(blob)
    os.replace(out_blob + '.tmp', out_blob)

    lines = ['// Made by web/frontend/assets/make_assets.py: the index of the embedded files.',
             '#include "web/frontend/assets.h"', '',
             'extern "C" const char web_assets_blob[];', '',
             'namespace web {', '',
             'const EmbeddedFile embeddedFiles[] = {']
    for name, kind, offset, length in entries:
        lines.append('    {"%s", "%s", web_assets_blob + %d, %d},' % (name, kind, offset, length))
    lines += ['};', '', 'const std::size_t embeddedFileCount = %d;' % len(entries), '', '}  // namespace web', '']
    text = '\n'.join(lines)
    with open(out_index + '.tmp', 'w') as f:
        f.write(text)
    os.replace(out_index + '.tmp', out_index)


if __name__ == '__main__':
    main()
