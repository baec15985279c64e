#!/usr/bin/env python3
"""Both LV2 editions in Debian's Ardour 7, headless through ardour7-lua (lv2_session.lua).

1. Copies the LV2 bundles into a sandbox HOME (~/.lv2); the simulated instrument stands on the
   saved ports and logs what it receives.
2. Creates a session with both editions on MIDI tracks: 882 parameters, each found under its own
   name and leading to its own address; host preset 5 (host program 4) loaded, and the state saved
   then holds that program as the edit buffer and the host program; three parameters set by name
   reach the plug-in's edit buffer; the instrument edition's track sends a bank select, a program
   change and a note, which the instrument gets in that order.
3. Reopens the session in a new process and saves it again: each plug-in's state comes back byte
   for byte.

Exit status 0 on success, 1 on failure, 77 (skipped) when Ardour is not installed.
"""

import argparse
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ardour_session_test as common  # noqa: E402
from ardour_session_test import check  # noqa: E402

URIS = ["https://harlowmere.example/plugins/tervix", "https://harlowmere.example/plugins/tervix-control"]
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
# The parameters lv2_session.lua sets by name: (name, host index, normalised value).
BY_NAME = [("A Pitch 1", 0, 0.5), ("B Pitch 1", 310, 0.25), ("A Fine 1", 4, 1.0)]
PRESET_PROGRAM = 4


def juce_base64(text):
    """JUCE's MemoryBlock::toBase64Encoding: "<size>.<6 bits a character, lowest first>"."""
    size, chars = text.split(".", 1)
    out, acc, bits = bytearray(), 0, 0
    for c in chars:
        acc |= JUCE_BASE64.index(c) << bits
        bits += 6
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    return bytes(out[:int(size)])


def lv2_states(session_dir, snapshot):
    """{plug-in name: its state chunk} of the LV2 plug-ins in a snapshot of the session."""
    with open(os.path.join(session_dir, snapshot + ".ardour")) as f:
        text = f.read()
    states = {}
    for m in re.finditer(r'<Processor [^>]*name="([^"]+)"[^>]*type="lv2"[^>]*>', text):
        tag = m.group(0)
        ident = re.search(r' id="(\d+)"', tag)
        # The processor's <lv2> node names its state folder under plugins/<id>/.
        after = text[m.end():text.find("</Processor>", m.end())]
        folder = re.search(r'<lv2 [^>]*state-dir="([^"]+)"', after)
        if ident is None or folder is None:
            continue
        path = os.path.join(session_dir, "plugins", ident.group(1), folder.group(1), "state.ttl")
        if os.path.exists(path):
            with open(path) as f:
                found = re.search(r':StateString> "([^"]+)"', f.read())
            if found:
                states[m.group(1)] = juce_base64(found.group(1))
    return states


def edit_and_program(state):
    offset = 0
    return common.edit_of(state, offset), common.host_program_of(state, offset), common.programs_of(state, offset)


def host_table():
    return common.host_table()


def check_state(name, state, what):
    if not check(state is not None and len(state) == common.BANK_CHUNK_SIZE + 2 and state.startswith(common.HEADER),
                 "%s, %s: the state is the plug-in's %d-byte chunk" % (name, what, common.BANK_CHUNK_SIZE + 2)):
        return None
    return edit_and_program(state)


def check_names(log):
    for name, rest in common.tagged(log, "NAMES"):
        pairs = dict(entry.split("=", 1) for entry in rest.split("\t"))
        uri = URIS[common.PLUGINS.index(name)]
        addresses = {label: control[len("property-"):] for label, control in pairs.items()}
        check(len(addresses) == 882 and sorted(addresses.values()) == sorted("%s:p%d" % (uri, i) for i in range(882)),
              "%s: the 882 names lead to the 882 addresses" % name)
        for label, index, _ in BY_NAME:
            check(addresses.get(label) == "%s:p%d" % (uri, index), "%s: \"%s\" is parameter %d" % (name, label, index))


def check_midi_order(log_path):
    with open(log_path) as f:
        lines = [l.split()[1:] for l in f if l.strip() and not l.startswith("#")]
    wanted = [["B0", "20", "05"], ["C0", "11"], ["90", "3C", "64"], ["80", "3C", "00"]]
    positions = []
    for message in wanted:
        start = positions[-1] + 1 if positions else 0
        found = next((k for k in range(start, len(lines)) if [w.upper() for w in lines[k]] == message), None)
        positions.append(found if found is not None else len(lines))
    check(all(p < len(lines) for p in positions),
          "instrument: the track's bank select, program change, note on and off reach it in order (at %s of %d)"
          % (positions, len(lines)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--instrument", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if common.LUA is None:
        print("ardour7-lua is missing (install the ardour package)")
        return 77

    here = os.path.dirname(os.path.abspath(__file__))
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    lv2 = os.path.join(home, ".lv2")
    os.makedirs(lv2)
    for bundle in (args.instrument, args.control):
        shutil.copytree(os.path.abspath(bundle), os.path.join(lv2, os.path.basename(os.path.abspath(bundle))))
    settings = os.path.join(home, "TervixSettings")
    os.makedirs(settings)
    with open(os.path.join(settings, "zad12plports.dat"), "wb") as f:
        port = common.SIMULATED_PORT.encode("ascii")
        f.write(port + b"\x0f" + port + b"\x10NONE\x110\x12")
    session = os.path.join(work, "session")
    instrument_log = os.path.join(work, "instrument.log")
    env = dict(os.environ, HOME=home, LV2_PATH=lv2, TERVIX_ARDOUR_SESSION=session, TERVIX_SIMULATED_INSTRUMENT="1",
               TERVIX_SIMULATED_INSTRUMENT_LOG=instrument_log, TERVIX_ARDOUR_COMMON=os.path.join(here, "session_common.lua"))

    script = os.path.join(here, "lv2_session.lua")
    create_log = os.path.join(work, "create.log")
    if common.lua_step(script, dict(env, TERVIX_LV2_STEP="create"), create_log):
        check_names(create_log)
        table = host_table()
        for i, name in enumerate(common.PLUGINS):
            preset = lv2_states(session, "view-%d-preset" % (i + 1)).get(name)
            got = check_state(name, preset, "after preset 5")
            if got is not None:
                edit, program, programs = got
                check(program == PRESET_PROGRAM and edit == programs[PRESET_PROGRAM * common.PROGRAM_SIZE:(PRESET_PROGRAM + 1) * common.PROGRAM_SIZE],
                      "%s: preset 5 loaded host program %d as the sound (host program %d)" % (name, PRESET_PROGRAM, program))
            named = check_state(name, lv2_states(session, "view-%d-named" % (i + 1)).get(name), "after the names set")
            if named is not None:
                for label, index, value in BY_NAME:
                    pid, maximum = table[index]
                    check(abs(named[0][pid] - value * maximum) <= 0.5,
                          "%s: \"%s\" set by name to %.2f holds %d of %d" % (name, label, value, named[0][pid], maximum))
        check_midi_order(instrument_log)
        if common.lua_step(script, dict(env, TERVIX_LV2_STEP="reopen"), os.path.join(work, "reopen.log")):
            saved, again = lv2_states(session, "tervix"), lv2_states(session, "reopened")
            for name in common.PLUGINS:
                check(name in saved and saved.get(name) == again.get(name),
                      "%s: the state comes back byte for byte (%d and %d bytes)"
                      % (name, len(saved.get(name, b"")), len(again.get(name, b""))))

    print("%d failure(s)" % len(common.failures))
    return 1 if common.failures else 0


if __name__ == "__main__":
    sys.exit(main())
