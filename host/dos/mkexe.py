#!/usr/bin/env python3
"""Writes a DOS program: an MZ executable whose load image is the kernel's
resident part, the 32-bit image, and the kernel's start-up part, followed
by the trailer (the settings record a program keeps right after its load
image).

    mkexe.py --kernel KERNEL.BIN --image IMAGE.BIN --name NAME [--trailer FILE] --output NAME.EXE
"""
import argparse
import struct
import sys

PARAGRAPH = 16
PAGE = 512
HEADER_BYTES = 32
START_STACK = 1024  # the start-up part's stack, beyond the load image

# The kernel's header (kernel.asm): magic, the start-up part's offset, the
# end of the resident part in memory, the image's paragraph, the name.
KERNEL_HEADER = struct.Struct("<4sHHH8s")


def paragraphs(data):
    return data + b"\0" * (-len(data) % PARAGRAPH)


def build(kernel, image, name, trailer):
    magic, transient, resident_end, _, _ = KERNEL_HEADER.unpack_from(kernel)
    if magic != b"KRNL":
        raise ValueError("not a kernel")
    resident, start_up = kernel[:transient], paragraphs(kernel[transient:])
    image = paragraphs(image)
    # The resident part's uninitialised data lies over the image's copy,
    # never over the start-up part.
    image += b"\0" * max(0, resident_end - len(resident) - len(image))
    image += b"\0" * (-len(image) % PARAGRAPH)
    label = name.upper().encode("ascii")[:7]
    resident = bytearray(resident)
    KERNEL_HEADER.pack_into(resident, 0, magic, transient, resident_end, len(resident) // PARAGRAPH,
                            label + b"\0" * (8 - len(label)))
    load = bytes(resident) + image + start_up
    load_paragraphs = len(load) // PARAGRAPH
    start_segment = (len(resident) + len(image)) // PARAGRAPH
    length = HEADER_BYTES + len(load)
    header = struct.pack(
        "<2sHHHHHHHHHHHHH",
        b"MZ",
        length % PAGE,
        (length + PAGE - 1) // PAGE,
        0,                               # relocations
        HEADER_BYTES // PARAGRAPH,
        START_STACK // PARAGRAPH,        # least memory beyond the image
        0xFFFF,                          # most
        load_paragraphs,                 # SS
        START_STACK,                     # SP
        0,                               # checksum
        0,                               # IP
        start_segment,                   # CS
        HEADER_BYTES - 4,                # the (empty) relocation table
        0)
    header += b"\0" * (HEADER_BYTES - len(header))
    return header + load + trailer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kernel", required=True)
    parser.add_argument("--image", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--trailer")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    with open(args.kernel, "rb") as f:
        kernel = f.read()
    with open(args.image, "rb") as f:
        image = f.read()
    trailer = b""
    if args.trailer:
        with open(args.trailer, "rb") as f:
            trailer = f.read()
    try:
        program = build(kernel, image, args.name, trailer)
    except ValueError as error:
        sys.exit(f"mkexe: {args.kernel}: {error}")
    with open(args.output, "wb") as f:
        f.write(program)


if __name__ == "__main__":
    main()
