#!/usr/bin/env python3
"""Packs the program's PNG icons (packaging/icons) into packaging/windows/talvo.ico, the icon of
the Windows program and its installer. Each size is kept as PNG data, as Windows Vista and later
read it. Run again after icons/render.sh."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
sizes = [16, 32, 48, 64, 128, 256]
images = [(here.parent / "icons" / f"talvo-{s}.png").read_bytes() for s in sizes]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, data in zip(sizes, images):
    side = 0 if size == 256 else size  # 0 stands for 256
    entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
(here / "talvo.ico").write_bytes(header + entries + b"".join(images))
