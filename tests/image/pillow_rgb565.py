#!/usr/bin/python3
"""Writes a picture as Pillow decodes it, in RGB565, for the decoder comparison tests.

Output on stdout: u32 width, u32 height, width x height little-endian RGB565 pixels, top row
first, then one alpha byte per pixel. A GIF is cut to the box of its first image, which is what a
still decode returns.
Exit status 2 when Pillow cannot read the picture.
"""
import struct
import sys

from PIL import Image


def first_gif_image_box(data):
    """(left, top, width, height) of the first image descriptor of a GIF."""
    packed = data[10]
    pos = 13 + (3 << ((packed & 7) + 1) if packed & 0x80 else 0)
    while pos < len(data):
        block = data[pos]
        if block == 0x2C:
            return struct.unpack_from("<4H", data, pos + 1)
        if block == 0x21:
            pos += 2
            while pos < len(data) and data[pos]:
                pos += data[pos] + 1
            pos += 1
        elif block == 0x3B:
            break
        else:
            pos += 1
    return None


def main(path):
    try:
        image = Image.open(path)
        image.load()
    except Exception as error:  # Pillow refuses the picture
        print(error, file=sys.stderr)
        return 2
    alpha = image.convert("RGBA").getchannel("A")
    if image.mode.startswith("I"):
        # Pillow clips 16-bit grey samples to 255 on conversion; their level is the high byte.
        import numpy

        levels = numpy.asarray(image, dtype=numpy.uint32) >> 8
        image = Image.fromarray(levels.astype(numpy.uint8), "L")
    rgb = image.convert("RGB")
    if image.format == "GIF":
        with open(path, "rb") as f:
            box = first_gif_image_box(f.read())
        if box:
            left, top, width, height = box
            # Pillow pads the first frame to the screen; the descriptor's box is the image itself.
            canvas = Image.new("RGB", (left + width, top + height))
            canvas.paste(rgb, (0, 0))
            rgb = canvas.crop((left, top, left + width, top + height))
            alpha = Image.new("L", rgb.size, 255)
    out = bytearray(struct.pack("<II", rgb.width, rgb.height))
    for r, g, b in rgb.getdata():
        out += struct.pack("<H", ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3))
    out += alpha.tobytes()
    sys.stdout.buffer.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
