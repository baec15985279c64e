#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (corpus/<target>/) from the built-in data that a build
generated (<build>/generated/BuiltinData.cpp) and from the shapes of the tests' own files.

    tests/fuzz/make_corpus.py build/fuzz/generated/BuiltinData.cpp
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
RECORD = 1024
MARKER = 13
BANK = 99 * RECORD
PRESET_HEADER = b"Divovor12TervixSettingsVersion100"
BANK_HEADER = b"Divovor12TervixBankVersion100"


def arrays(source):
    text = pathlib.Path(source).read_text()
    found = {}
    for name, body in re.findall(r"const unsigned char (\w+)\[\] = \{(.*?)\};", text, re.S):
        found[name] = bytes(int(v) for v in body.replace("\n", "").split(",") if v.strip())
    return found


def pack(record):
    out = bytearray()
    for g in range(0, RECORD, 7):
        group = record[g:g + 7]
        out.append(sum(1 << k for k, v in enumerate(group) if v & 0x80))
        out.extend(v & 0x7F for v in group)
    return bytes(out)


def program_dump(record, bank, program, device=0x2B):
    return bytes([0xF0, 0x01, device, 0x02, bank, program]) + pack(record) + b"\xF7"


def edit_dump(record):
    return bytes([0xF0, 0x01, 0x2B, 0x03]) + pack(record) + b"\xF7"


def nrpn(number, value, channel=0):
    b = 0xB0 | channel
    return bytes([b, 99, number >> 7, b, 98, number & 0x7F, b, 6, value >> 7, b, 38, value & 0x7F])


def geometry(values):
    record = bytearray(100)
    for k, v in enumerate(values):
        record[2 * k:2 * k + 2] = v.to_bytes(2, "big")
    return bytes(record)


def main():
    data = arrays(sys.argv[1])
    factory = data["resource_BankFolder_p12data_p12"]
    basic = data["resource_BankFolder_basicprogram_p_p"]
    records = [factory[MARKER + k * RECORD:MARKER + (k + 1) * RECORD] for k in range(99)]

    seeds = {
        "midi_input": {
            # flags (1 controller edition, 2 bank receive, 4 pieces as messages), split seed, scope
            "program_dump": bytes([0, 1, 0]) + program_dump(records[0], 0, 5),
            "bank_receive": bytes([2, 2, 2]) + program_dump(records[1], 0, 0) + program_dump(records[2], 0, 1),
            "edit_dump_control": bytes([1, 3, 0]) + edit_dump(records[3]),
            "edit_dump_messages": bytes([4, 4, 0]) + edit_dump(records[4]),
            "nrpn_program_select": bytes([5, 5, 0]) + nrpn(5, 60) + nrpn(1024 + 3, 1) + bytes([0xB0, 32, 2, 0xC0, 17]),
            "globals_identity_notes": bytes([0, 6, 0]) + bytes([0xF0, 0x01, 0x2B, 0x0F]) + bytes(range(100))
            + b"\xF7" + bytes([0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x2B, 0xF7, 0x90, 60, 100, 62, 90, 0xF8, 0x80, 60, 0]),
            "initial_program": bytes([0, 7, 0]) + basic,
        },
        "state_chunk": {
            "saved": BANK_HEADER + b"".join(records) + records[7] + bytes([7]),
            "header_only": BANK_HEADER,
        },
        "program_chunk": {
            "saved": bytes([3]) + PRESET_HEADER + records[3],
            "short": bytes([0]) + PRESET_HEADER + records[0][:100],
        },
        "settings_file": {
            "new_block": bytes([255, 255, 255, 100] + [0] * 396),
            "channel_clock": bytes([255, 255, 255, 100, 0, 0, 5, 1] + [0] * 392),
            "delays": bytes([0] * 68) + (333).to_bytes(4, "big") + bytes(100) + b"".join(
                (10 * k).to_bytes(4, "big") for k in range(6)) + (401).to_bytes(4, "big") + (7).to_bytes(4, "big")
            + bytes(196),
            "short": bytes([255, 255, 255, 100, 0, 0, 3]),
        },
        "port_file": {
            "instrument": b"Prophet 12 Module\x0fProphet 12 Module\x10NONE\x110\x12",
            "none": b"NONE\x0fNONE\x10NONE\x110\x12",
            "sysex_size": "Prophet 12 Module\x0fÄußerer Port\x10NONE\x11 -256\x12".encode("utf-8"),
        },
        "program_file": {
            "program.syx": program_dump(records[10], 1, 10),
            "edit_buffer.p12p": edit_dump(records[11]),
            "initial_program.syx": basic,
            "record.p12p": b"\x00" * 3 + b"\xF0" + records[12][:1022] + b"\xF7",
        },
        "bank_file": {
            "three_programs.p12b": b"".join(program_dump(records[k], 0, k) for k in range(3)),
            "with_gap.p12b": program_dump(records[4], 2, 0) + b"garbage" + program_dump(records[5], 2, 1),
        },
        "library_file": {
            "three.p12l": b"Mopho  Libr >" + b"".join(records[20:23]) + b"< Mopho  Libr",
            "cut.p12l": b"Mopho  Libr >" + records[23] + records[24][:500],
        },
        # As the preset bank page saves them, and the files its tests reject.
        "preset_file": {
            "saved.fxp": PRESET_HEADER + records[30],
            "long.fxp": PRESET_HEADER + records[31] + b"\x77" * 300,
            "one_byte_short.fxp": PRESET_HEADER + records[32][:-1],
            "bank_header.fxp": (BANK_HEADER + records[33] + records[34])[:len(PRESET_HEADER) + RECORD],
            "saved.fxb": BANK_HEADER + b"".join(records) + records[34] + bytes([34]),
            "header_only.fxb": BANK_HEADER,
            "empty": b"",
        },
        "geometry_file": {
            "saved": geometry([40, 40, 1200, 730, 0, 0, 1200, 558, 0, 0, 1200, 172, 1000, 1000]),
            "zoomed": geometry([0, 0, 1600, 900, 0, 0, 1600, 700, 0, 0, 1600, 200, 1500, 1300]),
            "short": geometry([40, 40, 1200])[:6],
        },
    }
    for target, files in seeds.items():
        folder = HERE / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, content in files.items():
            (folder / name).write_bytes(content)


if __name__ == "__main__":
    main()
