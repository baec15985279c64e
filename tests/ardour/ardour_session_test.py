#!/usr/bin/env python3
"""Both plug-in editions in a real host: Debian's Ardour 7, headless through ardour7-lua.

1. Copies the built bundles into a sandbox HOME and runs Ardour's VST3 scanner on them (headless
   Ardour only reads the scanner's cache). The simulated instrument stands on the saved ports.
2. Creates a session with both editions on MIDI tracks, each track bounced with processing as the
   editor's "Bounce (with processing)" does (Ardour runs the plug-in's blocks on the thread that
   makes its host calls; this and the play and preset steps bounce before what they set):
   882 parameters and 99 programs listed;
   the host's view of parameters 0-623 checked against the edit buffer in the state chunk of a
   snapshot saved at the same moment, right after adding, after host programs, after bank select
   and program change from the track, after the instrument's program dump and after "Program No."
   automated; the host program a track's program change leaves; then a host program picked and
   three of its knobs turned (checked the same way), more parameters set, session saved
   (create_session.lua).
3. Marks two host programs inside the saved state chunks, so that a restored state can be told
   from a fresh one.
4. Reloads the session in a new process (reload_session.lua), which saves it again under another
   name; the programs in the chunks saved then must be the marked ones, the parameters set and the
   knobs turned before saving come back with the edit buffer, the picked host program stays picked,
   and, with --dirty-probe (tests/support/ArdourDirtyProbe.cpp preloaded), nothing marks the session
   modified between loading and the end of the checks.
5. Plays it and saves it as played (play_session.lua): the "Program No." lane, drawn in beats with
   its first program one tick before the change, must step from that program to the next with
   nothing between, and be saved with all its points. Then reopens it in a new process with the
   lane in Play, at its first program (reopen_session.lua): the lane comes back whole, and the
   instrument edition must hold one sound under that sound's own name, the lane's program from its
   banks or the sound it was saved with.
6. Saves a preset of each edition with Ardour's own preset store and loads it back after another
   program (preset_session.lua): it must load within the step's time limit, with the sound and the
   values it was saved with, shown picked and not modified.
7. In a new session of its own, each edition's track bounced first (knob_session.lua): a knob set
   before "Program No." with the plug-in deactivated gives way to the program, and the state saved
   before the plug-in runs again, and the state saved once it has run again, hold the program as
   its banks do, and the host's view then is that state; set with "Program No." in one
   call, it reaches the plug-in in the program's block and keeps its value over the program's, in
   the host's view and in the state saved after it, as on a track never bounced.
8. For each edition, in a new session of its own: a host program picked from Ardour's list and
   three of its knobs turned, the session saved (sound_session.lua) and reopened in a new process
   whose simulated instrument logs what it receives (sound_reopen.lua): with the window closed
   and nothing pressed, the instrument must end with every byte of the sound the plug-in shows,
   and again after a host program is picked from Ardour's list.
9. In a new session of its own, beside a load of busy processes (order_session.lua): the
   instrument edition on a track whose bank select alternates between two factory banks at 12
   places, with a lane of "A LPF Freq" stepping at the same places, played through five times. The
   simulated instrument appends what it receives to a log (TERVIX_SIMULATED_INSTRUMENT_LOG): at
   every place it must get the bank's program and then the knob, and end with the knob's value
   the plug-in saves and Ardour shows.

With --soak, steps 2-4 are the soak instead: ten parameters of each edition automated
(soak_session.lua), a loop range added, the transport looping for 30 s (soak_play.lua), the
programs marked, the session reloaded, played and saved again (soak_reload.lua); the automation
and the marked programs must come back, and no step may hang (each has a time limit).

Exit status 0 on success, 1 on failure, 77 (skipped) when Ardour is not installed.
"""

import argparse
import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

ARDOUR_LIB = "/usr/lib/ardour7"
SCANNER = os.path.join(ARDOUR_LIB, "ardour-vst3-scanner")
LUA = shutil.which("ardour7-lua")
PLUGINS = ["Prophet 12 Mdl Tervix", "Prophet 12 Mdl Tervix Control"]
HEADER = b"Divovor12TervixBank" + b"Version100"
PROGRAM_SIZE = 1024
NAME = slice(402, 418)
PROGRAMS = 99
BANK_CHUNK_SIZE = len(HEADER) + PROGRAMS * PROGRAM_SIZE + PROGRAM_SIZE + 1
# (program, byte, value): a name and a parameter byte in one program, a byte in the last one.
MARKS = [(7, 402 + i, c) for i, c in enumerate(b"TERVIX RESTORED ")] + [(7, 0, 42), (98, 1, 17)]

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "unit", "params", "data", "param_golden.tsv")
VIEWED = 624
SIMULATED_PORT = "Simulated Prophet 12 Module"
# The program number (host parameter 618) each checkpoint leaves; None: not judged. Ardour 7 hands
# a VST3 plug-in the track's bank select as MIDI, but its program change only as a selection of
# host program 0 through the plug-in's program parameter (it takes the number from the message's
# absent second data byte), so the number is lost: after "midi" bank 5 is selected and host
# program 0 loaded. Automating "Program No." selects any program ("number": bank 5, program 17).
PROGRAM_NUMBER = {"added": 0, "program4": 0, "program57": 0, "midi": 5 * 99, "dump": 2 * 99 + 0x21,
                  "number": 5 * 99 + 17, "turned": None, "reloaded": None, "played": 4 * 99 + 50,
                  "activated": 2 * 99 + 3}
# The program the played "Program No." lane selects where a reopened session stands, at its start.
LANE_PROGRAM = 2 * 99 + 3
# The lane's points as play_session.lua draws them, (position, program): a MIDI track's lanes are
# in beats ("b" and the position in ticks, 1920 a beat); the change on the third beat, with the
# first program held until one tick before it.
LANE_CHANGE = 2 * 1920
LANE_POINTS = [("b0", LANE_PROGRAM), ("b%d" % (LANE_CHANGE - 1), LANE_PROGRAM),
               ("b%d" % LANE_CHANGE, 4 * 99 + 50), ("b%d" % (4 * LANE_CHANGE), 4 * 99 + 50)]
# The plug-in's eight banks (792 programs, bank x 99 + program) as it saves them in its settings.
BANKS_FILE = os.path.join("TervixSettings", "Vi12_data.dat")
BANKS_BEGIN = b"Roruz12 Data>"
BANKS_SIZE = 2 * len(BANKS_BEGIN) + 8 * PROGRAMS * PROGRAM_SIZE
# The knob (host index) knob_session.lua sets with or before "Program No.", the value it sets, and
# the program it picks.
KNOB, KNOB_VALUE, KNOB_PROGRAM = 311, 0.75, 2 * 99 + 3
# The order step (order_session.lua, keep in step): the knob ("A LPF Freq": parameter id 85, NRPN
# 90, 0-164), the two banks a track alternates between, the places, the plays, and the knob's value
# before the first place (the lane's start, where each play begins) and at place k (1-based).
ORDER_ID, ORDER_NRPN, ORDER_MAXIMUM = 85, 90, 164
ORDER_BANKS = (4, 5)
ORDER_PLACES, ORDER_PLAYS = 12, 5
ORDER_START = 17


def order_knob_at(k):
    return 32 + 9 * (k - 1)


# The host program (the index byte of the state chunk) a checkpoint leaves, where it is judged.
PICKED = 23
# The host program sound_reopen.lua picks from Ardour's list (keep in step).
SOUND_PICKED = 61
HOST_PROGRAM = {"program4": 4, "program57": 57, "midi": 0, "turned": PICKED, "reloaded": PICKED,
                "sound-reopened": PICKED, "sound-picked": SOUND_PICKED}
# An edit-buffer dump as the instrument receives it: F0 01 2B 03, the packed record, F7.
EDIT_DUMP_HEAD = [0xF0, 0x01, 0x2B, 0x03]
EDIT_DUMP_SIZE = 1176

failures = []


def check(ok, what):
    print(("PASS " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def bundle_of(path):
    # The build hands over <bundle>/Contents/<architecture>.
    path = os.path.abspath(path)
    while path != "/" and not path.endswith(".vst3"):
        path = os.path.dirname(path)
    return path


def run(command, env, log, timeout=600):
    """Runs command; its output, with its error output after it (written apart, so that a library's
    message cannot land inside a line the driver reads), goes into log."""
    print("$ " + " ".join(command))
    try:
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired as expired:
        output = (expired.output or b"").decode("utf-8", "replace")
        errors = (expired.stderr or b"").decode("utf-8", "replace")
        with open(log, "w") as f:
            f.write(output + "\n--- error output ---\n" + errors)
        check(False, "%s ends within %d s" % (os.path.basename(command[-1]), timeout))
        return None, output
    output = result.stdout.decode("utf-8", "replace")
    with open(log, "w") as f:
        f.write(output + "\n--- error output ---\n" + result.stderr.decode("utf-8", "replace"))
    return result.returncode, output


def lua_step(script, env, log, timeout=600):
    code, output = run([LUA, script], env, log, timeout)
    if code is None:
        return False
    lines = [l for l in output.splitlines() if l.startswith(("PASS ", "FAIL ", "RESULT "))]
    print("\n".join(lines))
    check(code == 0, os.path.basename(script) + " exits normally (status %d)" % code)
    return check("RESULT PASS" in lines, os.path.basename(script) + " reports no failure")


def component_state(blob):
    """Offset and size of the component state ("Comp") inside a VST3 preset container."""
    if blob[:4] != b"VST3" or len(blob) < 48:
        return None
    (list_offset,) = struct.unpack_from("<q", blob, 40)
    if blob[list_offset:list_offset + 4] != b"List":
        return None
    (count,) = struct.unpack_from("<i", blob, list_offset + 4)
    for i in range(count):
        at = list_offset + 8 + i * 20
        chunk_id = blob[at:at + 4]
        offset, size = struct.unpack_from("<qq", blob, at + 4)
        if chunk_id == b"Comp":
            return offset, size
    return None


# Per plug-in: the preset its state in the session names, and whether Ardour shows it modified.
PRESET_RE = re.compile(r'<Processor [^>]*name="([^"]+)"[^>]*type="vst3"[^>]*>.*?'
                       r'last-preset-uri="([^"]*)"[^>]*parameter-changed-since-last-preset="([01])"', re.S)
CHUNK_RE = re.compile(r'(<Processor [^>]*name="([^"]+)"[^>]*type="vst3".*?<chunk>)([^<]*)(</chunk>)', re.S)


def chunks_in(session_file):
    """{plug-in name: (decoded container, span of its base64 text in the file)}"""
    with open(session_file) as f:
        text = f.read()
    found = {}
    for m in CHUNK_RE.finditer(text):
        found[m.group(2)] = (bytearray(base64.b64decode(m.group(3))), m.span(3))
    return text, found


def bank_chunk(name, blob):
    where = component_state(blob)
    if not check(where is not None, name + ": state is a VST3 container with a component state"):
        return None
    offset, size = where
    check(size >= BANK_CHUNK_SIZE, name + ": component state holds the %d-byte bank chunk (%d)" % (BANK_CHUNK_SIZE, size))
    check(bytes(blob[offset:offset + len(HEADER)]) == HEADER, name + ": bank chunk header")
    return offset


def programs_of(blob, offset):
    start = offset + len(HEADER)
    return bytes(blob[start:start + PROGRAMS * PROGRAM_SIZE])


def edit_of(blob, offset):
    """The sound being edited, stored after the programs."""
    start = offset + len(HEADER) + PROGRAMS * PROGRAM_SIZE
    return bytes(blob[start:start + PROGRAM_SIZE])


def host_program_of(blob, offset):
    """The host program, the bank chunk's last byte, after the sound being edited."""
    return blob[offset + BANK_CHUNK_SIZE - 1]


def host_table():
    """host index -> (parameter id, maximum) for host parameters 0-623."""
    table = {}
    with open(GOLDEN) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 8 and int(fields[6]) < VIEWED:
                table[int(fields[6])] = (int(fields[0]), int(fields[3]))
    return table


def views_in(log):
    """{(plug-in, checkpoint): [624 values]} from the VALUES lines of a step's output."""
    views = {}
    with open(log) as f:
        for line in f:
            if line.startswith("VALUES "):
                # Plug-in names hold spaces: "|" ends the name, the checkpoint and values follow.
                name_rest = line[len("VALUES "):].split("|", 1)
                name = name_rest[0]
                checkpoint, *values = name_rest[1].split()
                views[(name, checkpoint)] = [float(v) for v in values]
    return views


def check_views(log, snapshot_of):
    """Every host parameter 0-623 reads what the plug-in's edit buffer gives, within 1/1000."""
    table = host_table()
    if not check(len(table) == VIEWED, "reference table holds %d host parameters" % VIEWED):
        return
    views = views_in(log)
    check(len(views) > 0, "the host's views were printed")
    for (name, checkpoint), values in sorted(views.items()):
        what = "%s, %s" % (name, checkpoint)
        if not check(len(values) == VIEWED, what + ": %d values" % VIEWED):
            continue
        snapshot = snapshot_of(name, checkpoint)
        if snapshot is None or not os.path.exists(snapshot):
            check(False, what + ": snapshot saved")
            continue
        _, found = chunks_in(snapshot)
        if not check(name in found, what + ": state chunk in the snapshot"):
            continue
        blob, _ = found[name]
        offset = bank_chunk(name, blob)
        if offset is None:
            continue
        edit = edit_of(blob, offset)
        if checkpoint in HOST_PROGRAM:
            index = host_program_of(blob, offset)
            check(index == HOST_PROGRAM[checkpoint], what + ": host program %d (%d)" % (HOST_PROGRAM[checkpoint], index))
        wrong = []
        for index, (pid, maximum) in table.items():
            if pid < 1024:
                want = min(1.0, edit[pid] / float(maximum))
            elif pid == 1024:
                if PROGRAM_NUMBER.get(checkpoint) is None:
                    continue
                want = PROGRAM_NUMBER[checkpoint] / 791.0
            else:
                want = 0.0
            if abs(values[index] - want) > 0.001:
                wrong.append("%d: %.4f not %.4f" % (index, values[index], want))
        check(not wrong, what + ": the host shows the program (%d differ%s)" % (len(wrong), (": " + ", ".join(wrong[:6])) if wrong else ""))


def mark_programs(saved):
    """Marks programs in the saved state chunks of both plug-ins; {name: the 99 programs}."""
    text, found = chunks_in(saved)
    marked = {}
    # Replace from the end of the file so the earlier spans stay valid.
    for name in sorted(PLUGINS, key=lambda n: found.get(n, (None, (0, 0)))[1][0], reverse=True):
        if not check(name in found, name + ": state chunk saved in the session"):
            continue
        blob, span = found[name]
        offset = bank_chunk(name, blob)
        if offset is None:
            continue
        for program, index, value in MARKS:
            blob[offset + len(HEADER) + program * PROGRAM_SIZE + index] = value
        marked[name] = programs_of(blob, offset)
        text = text[:span[0]] + base64.b64encode(bytes(blob)).decode("ascii") + text[span[1]:]
    with open(saved, "w") as f:
        f.write(text)
    return marked


def check_programs_back(saved_again, marked):
    _, again = chunks_in(saved_again)
    for name in PLUGINS:
        if not check(name in again, name + ": state chunk saved after the reload"):
            continue
        blob, _ = again[name]
        offset = bank_chunk(name, blob)
        if offset is not None and name in marked:
            check(programs_of(blob, offset) == marked[name], name + ": the 99 programs came back as saved")


def tagged(log, tag):
    """(plug-in, rest) of each "TAG plug-in|rest" line of a step's log."""
    with open(log) as f:
        for line in f:
            if line.startswith(tag + " "):
                yield tuple(line[len(tag) + 1:].rstrip("\n").split("|", 1))


def automation_in(log):
    """{(plug-in, checkpoint): "index:points:state ..."} from the AUTOMATION lines of a step."""
    found = {}
    for name, rest in tagged(log, "AUTOMATION"):
        checkpoint, entries = rest.split(" ", 1)
        found[(name, checkpoint)] = entries
    return found


def turned_in(log):
    """{plug-in: {host index: value}} from the TURNED lines of the create step."""
    return {name: {int(i): float(v) for i, v in (e.split(":") for e in entries.split())}
            for name, entries in tagged(log, "TURNED")}


def check_knobs_back(create_log, reload_log):
    turned, views = turned_in(create_log), views_in(reload_log)
    for name in PLUGINS:
        knobs = turned.get(name, {})
        if not check(len(knobs) == 3, name + ": three knobs turned"):
            continue
        view = views.get((name, "reloaded"), [])
        back = {index: view[index] if index < len(view) else None for index in knobs}
        check(all(v is not None and abs(v - knobs[i]) < 0.001 for i, v in back.items()),
              name + ": the turned knobs came back (%s, turned to %s)" % (back, knobs))


def bank_program(home, number):
    """Program number (bank x 99 + program) of the plug-in's banks, as its settings hold them."""
    path = os.path.join(home, BANKS_FILE)
    data = b""
    if os.path.exists(path):
        with open(path, "rb") as f:
            data = f.read()
    if not check(len(data) == BANKS_SIZE and data.startswith(BANKS_BEGIN),
                 "the plug-in's banks are saved whole (%s, %d bytes)" % (path, len(data))):
        return None
    start = len(BANKS_BEGIN) + number * PROGRAM_SIZE
    return data[start:start + PROGRAM_SIZE]


def sound_of(program, table):
    """What tells sounds apart: the name, and the sound's parameters as the host reads them."""
    return bytes(program[NAME]), [min(1.0, program[pid] / float(maximum)) for pid, maximum in table.values() if pid < 1024]


def check_reopened(session, program):
    """Reopened with its "Program No." lane in Play, the instrument edition holds one sound under
    that sound's name: the lane's program (as the banks hold it), or the sound it was saved with.
    Ardour hands it the values it saved and the lane's program in its first block; taking the
    program's name and then the saved values, it named the saved sound after the lane's program."""
    name = PLUGINS[0]
    table = host_table()
    sounds = {}
    for what, snapshot in (("saved", "tervix.ardour"), ("reopened", "view-1-reopened.ardour")):
        path = os.path.join(session, snapshot)
        found = chunks_in(path)[1] if os.path.exists(path) else {}
        if not check(name in found, "%s: state chunk in %s" % (name, snapshot)):
            return
        blob = found[name][0]
        offset = bank_chunk(name, blob)
        if offset is None:
            return
        sounds[what] = sound_of(edit_of(blob, offset), table)
    lane, saved, held = sound_of(program, table), sounds["saved"], sounds["reopened"]
    if not check(lane[0] != saved[0] and lane[1] != saved[1],
                 "%s: program %d and the saved sound differ in name and sound (%r, %r)" % (name, LANE_PROGRAM, lane[0], saved[0])):
        return
    parameters = "program %d" % LANE_PROGRAM if held[1] == lane[1] else "the saved sound" if held[1] == saved[1] else "neither"
    check(held in (lane, saved), "%s: reopened with its lane in Play, the sound and its name agree (named %r, the "
          "parameters of %s; program %d is %r, the saved sound %r)" % (name, held[0], parameters, LANE_PROGRAM, lane[0], saved[0]))


def lane_in(session_file):
    """(position, program) of each point of the instrument edition's "Program No." lane (host
    parameter 618, normalised over 791) on its track, as the session file holds it; None if absent."""
    for route in ET.parse(session_file).getroot().iter("Route"):
        if route.get("name") != "Synth 1":
            continue
        for processor in route.findall("Processor"):
            if processor.get("type") != "vst3" or processor.get("name") != PLUGINS[0]:
                continue
            for lane in processor.iter("AutomationList"):
                if lane.get("automation-id") == "parameter-618":
                    words = (lane.findtext("events") or "").split()
                    return [(when, round(float(value) * 791)) for when, value in zip(words[0::2], words[1::2])]
    return None


def check_lane(session_file, what):
    """The lane keeps every point it was drawn with: one that lands on another's tick is lost."""
    lane = lane_in(session_file) if os.path.exists(session_file) else None
    check(lane == LANE_POINTS, "%s: %s holds the \"Program No.\" lane's %d points (%s, drawn %s)"
          % (PLUGINS[0], what, len(LANE_POINTS), lane, LANE_POINTS))


def check_unmodified(log, what, until, since=None):
    """Nothing marked the session modified in the step's output between the line since (its start
    when None) and the line until."""
    with open(log) as f:
        text = f.read()
    if not check("DIRTY-PROBE ready" in text, "the probe watches the session's modified mark"):
        return
    start = text.find("\n" + since + "\n") if since else 0
    end = text.find("\n" + until + "\n", max(start, 0))
    marks = text[max(start, 0):end].count("DIRTY session marked modified") if start >= 0 and end >= 0 else -1
    check(marks == 0, "%s is not marked modified (%d time(s)%s)" % (what, marks, ", see " + log if marks else ""))


def check_presets_unmodified(session):
    """A program picked from Ardour's preset box is shown as picked, not as modified ("* name")."""
    for i, name in enumerate(PLUGINS):
        for program in (4, 57):
            snapshot = os.path.join(session, "view-%d-program%d.ardour" % (i + 1, program))
            if not check(os.path.exists(snapshot), "%s: snapshot after program %d" % (name, program)):
                continue
            with open(snapshot) as f:
                presets = {m.group(1): m.group(2, 3) for m in PRESET_RE.finditer(f.read())}
            uri, modified = presets.get(name, ("", ""))
            check(uri.endswith(":%04d" % program) and modified == "0",
                  "%s: program %d picked from the preset box, not modified (%s, modified %s)" % (name, program, uri, modified))


def session_steps(here, work, session, env, probe):
    if not lua_step(os.path.join(here, "create_session.lua"), env, os.path.join(work, "create.log")):
        return
    index_of = {name: i + 1 for i, name in enumerate(PLUGINS)}
    check_views(os.path.join(work, "create.log"),
                lambda name, checkpoint: os.path.join(session, "view-%d-%s.ardour" % (index_of[name], checkpoint)))
    check_presets_unmodified(session)

    marked = mark_programs(os.path.join(session, "tervix.ardour"))
    if failures:
        return
    if probe and not check(os.path.exists(probe), "probe built (%s)" % probe):
        return
    reload_env = dict(env, LD_PRELOAD=probe) if probe else env
    if not lua_step(os.path.join(here, "reload_session.lua"), reload_env, os.path.join(work, "reload.log")):
        return
    check_views(os.path.join(work, "reload.log"), lambda name, checkpoint: os.path.join(session, "reloaded.ardour"))
    check_programs_back(os.path.join(session, "reloaded.ardour"), marked)
    check_knobs_back(os.path.join(work, "create.log"), os.path.join(work, "reload.log"))
    if probe:
        check_unmodified(os.path.join(work, "reload.log"), "the reopened session", "UNTOUCHED")
    if not lua_step(os.path.join(here, "play_session.lua"), reload_env, os.path.join(work, "play.log")):
        return
    check_views(os.path.join(work, "play.log"), lambda name, checkpoint: os.path.join(session, "view-1-played.ardour"))
    check_lane(os.path.join(session, "tervix.ardour"), "the session saved as played")
    if probe:
        check_unmodified(os.path.join(work, "play.log"), "the session played", "PLAYED", "PLAYING")
    # The banks the reopened plug-in reads.
    program = bank_program(env["HOME"], LANE_PROGRAM)
    reopened = os.path.join(work, "reopen.log")
    if not lua_step(os.path.join(here, "reopen_session.lua"), env, reopened, 180):
        return
    check_views(reopened, lambda name, checkpoint: os.path.join(session, "view-1-reopened.ardour"))
    check_lane(os.path.join(session, "view-1-reopened.ardour"), "the reopened session")
    if program is not None:
        check_reopened(session, program)
    preset_steps(here, work, session, env, env["HOME"])
    knob_steps(here, work, env)
    sound_steps(here, work, env)
    order_steps(here, work, env)


def preset_steps(here, work, session, env, home):
    """A preset saved with Ardour's own preset store loads back within the step's time limit
    (Ardour 7.3 waited for itself for ever), with the sound the preset file holds, which Ardour then
    shows, and is shown as the preset picked, not as modified."""
    log = os.path.join(work, "preset.log")
    if not lua_step(os.path.join(here, "preset_session.lua"), env, log, 180):
        return
    index_of = {name: i + 1 for i, name in enumerate(PLUGINS)}
    check_views(log, lambda name, checkpoint: os.path.join(session, "view-%d-%s.ardour" % (index_of[name], checkpoint)))
    for name in PLUGINS:
        i = index_of[name]
        found = [os.path.join(root, f) for root, _, files in os.walk(os.path.join(home, ".vst3", "presets"))
                 for f in files if f == "Tervix preset %d.vstpreset" % i and os.path.basename(root) == name]
        if not check(len(found) == 1, name + ": Ardour wrote the preset file (%s)" % found):
            continue
        with open(found[0], "rb") as f:
            preset = f.read()
        offset = bank_chunk(name, preset)
        snapshot = os.path.join(session, "view-%d-preset-loaded.ardour" % i)
        if offset is None or not check(os.path.exists(snapshot), name + ": snapshot after loading the preset"):
            continue
        with open(snapshot) as f:
            text = f.read()
        _, chunks = chunks_in(snapshot)
        blob = chunks.get(name, (None, None))[0]
        loaded = bank_chunk(name, blob) if blob is not None else None
        if loaded is not None:
            check(edit_of(blob, loaded) == edit_of(preset, offset), name + ": the sound is the preset's")
        presets = {m.group(1): m.group(2, 3) for m in PRESET_RE.finditer(text)}
        uri, modified = presets.get(name, ("", ""))
        check(uri.startswith("VST3-S:") and modified == "0",
              "%s: the loaded preset is shown picked, not modified (%s, modified %s)" % (name, uri, modified))


def knob_steps(here, work, env):
    """A knob set with "Program No." in one call: the state saved after it holds the knob's value.
    A knob set while the plug-in is deactivated, then "Program No.": before the plug-in runs
    again and once it has run again, its state holds the program as the banks hold it, the knob's
    value too, and the host's view then is that state."""
    session = os.path.join(work, "knob-session")
    if not lua_step(os.path.join(here, "knob_session.lua"), dict(env, TERVIX_ARDOUR_SESSION=session),
                    os.path.join(work, "knob.log"), 180):
        return
    index_of = {name: i + 1 for i, name in enumerate(PLUGINS)}
    program = bank_program(env["HOME"], KNOB_PROGRAM)
    if program is None:
        return
    table = host_table()
    pid, maximum = table[KNOB]
    for name in PLUGINS:
        snapshot = os.path.join(session, "view-%d-one-call.ardour" % index_of[name])
        blob = chunks_in(snapshot)[1].get(name, (None,))[0] if os.path.exists(snapshot) else None
        offset = bank_chunk(name, blob) if blob is not None else None
        if check(offset is not None, "%s: state saved after the knob set with the program (%s)" % (name, snapshot)):
            got = edit_of(blob, offset)[pid] / float(maximum)
            check(abs(got - KNOB_VALUE) <= 1.0 / maximum,
                  "%s: the saved knob %d keeps the value set with program %d (%.4f, set %.4f, the program's %.4f)"
                  % (name, KNOB, KNOB_PROGRAM, got, KNOB_VALUE, program[pid] / float(maximum)))
        for checkpoint, when in (("deactivated", "while deactivated"), ("activated", "once it runs again")):
            snapshot = os.path.join(session, "view-%d-%s.ardour" % (index_of[name], checkpoint))
            blob = chunks_in(snapshot)[1].get(name, (None,))[0] if os.path.exists(snapshot) else None
            offset = bank_chunk(name, blob) if blob is not None else None
            if not check(offset is not None, "%s: state saved %s (%s)" % (name, when, snapshot)):
                continue
            edit = edit_of(blob, offset)
            check(sound_of(edit, table) == sound_of(program, table),
                  "%s: a knob set while deactivated gives way to program %d picked after it, in the state saved %s "
                  "(knob %d at %.4f, the program's %.4f; named %r, the program %r)"
                  % (name, KNOB_PROGRAM, when, KNOB, edit[pid] / float(maximum), program[pid] / float(maximum),
                     bytes(edit[NAME]), bytes(program[NAME])))
    # Once it runs again, the host shows the state saved then.
    check_views(os.path.join(work, "knob.log"),
                lambda name, checkpoint: os.path.join(session, "view-%d-%s.ardour" % (index_of[name], checkpoint)))


def nrpn_to_byte():
    """NRPN number -> program record byte, for both layers, as the instrument takes its edits."""
    found = {}
    with open(GOLDEN) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 8 and int(fields[0]) < 2 * 512 and 0 <= int(fields[7]) < 2 * 512:
                found[int(fields[7])] = int(fields[0])
    return found


def unpack(packed):
    """The 1024-byte record of a packed dump: 8-byte packets, the first carrying bit 7 of the next seven."""
    record = bytearray(PROGRAM_SIZE)
    for index in range(PROGRAM_SIZE):
        group, k = divmod(index, 7)
        at = group * 8
        high = packed[at] if at < len(packed) else 0
        value = packed[at + 1 + k] if at + 1 + k < len(packed) else 0
        record[index] = (value + (128 if high & (1 << k) else 0)) & 0xFF
    return record


def instrument_sounds(path):
    """The edit buffer the simulated instrument holds at each "# <mark>" line of its log and at its
    end, as its dumps and parameter edits leave it: {mark ("" before the first): (record, why)};
    record None when it is not known (why says so), as after a program change, which loads the
    instrument's own program."""
    nrpn = nrpn_to_byte()
    held, why, section, sounds, registers = None, "no edit-buffer dump received", "", {}, {}
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                sounds[section] = (bytes(held) if held is not None else None, why)
                section = line[1:].strip()
                continue
            words = line.split()
            if len(words) < 2:
                continue
            data = [int(w, 16) for w in words[1:]]
            status = data[0]
            r = registers.setdefault(status & 0x0F, {"msb": 127, "lsb": 127, "data": 0})
            if data[:4] == EDIT_DUMP_HEAD and len(data) == EDIT_DUMP_SIZE:
                held, why = unpack(data[4:-1]), ""
            elif status & 0xF0 == 0xC0:
                held, why = None, "a program change after the last edit-buffer dump"
            elif status & 0xF0 == 0xB0 and len(data) == 3:
                cc, value = data[1], data[2]
                if cc == 99:
                    r["msb"] = value
                elif cc == 98:
                    r["lsb"] = value
                elif cc == 6:
                    r["data"] = value
                elif cc == 38 and held is not None and r["msb"] * 128 + r["lsb"] in nrpn:
                    held[nrpn[r["msb"] * 128 + r["lsb"]]] = (r["data"] * 128 + value) & 0xFF
    sounds[section] = (bytes(held) if held is not None else None, why)
    return sounds


def saved_sound(snapshot, name):
    """(the sound being edited, the 99 programs) of name's state chunk in a saved session file."""
    blob = chunks_in(snapshot)[1].get(name, (None,))[0] if os.path.exists(snapshot) else None
    offset = bank_chunk(name, blob) if blob is not None else None
    if not check(offset is not None, "%s: state chunk in %s" % (name, snapshot)):
        return None, None
    return edit_of(blob, offset), programs_of(blob, offset)


def sound_steps(here, work, env):
    """Per edition: a session saved with an edited sound, reopened with the window closed: the
    simulated instrument ends with every byte of the sound the plug-in shows, and again after a host
    program picked from Ardour's list."""
    for i, name in enumerate(PLUGINS, 1):
        session = os.path.join(work, "sound-session-%d" % i)
        log = os.path.join(work, "sound-instrument-%d.log" % i)
        step_env = dict(env, TERVIX_ARDOUR_SESSION=session, TERVIX_SOUND_EDITION=str(i))
        if not lua_step(os.path.join(here, "sound_session.lua"), step_env, os.path.join(work, "sound-create-%d.log" % i), 180):
            continue
        saved, programs = saved_sound(os.path.join(session, "tervix.ardour"), name)
        if saved is None:
            continue
        picked = programs[PICKED * PROGRAM_SIZE:(PICKED + 1) * PROGRAM_SIZE]
        check(saved != picked, "%s: the session is saved with an edited sound, not program %d as it is" % (name, PICKED))
        reopened = os.path.join(work, "sound-reopen-%d.log" % i)
        ran = lua_step(os.path.join(here, "sound_reopen.lua"), dict(step_env, TERVIX_SIMULATED_INSTRUMENT_LOG=log), reopened, 180)
        if not check(os.path.exists(log), "%s: the instrument's log was written (%s)" % (name, log)):
            continue
        sounds = instrument_sounds(log)
        for checkpoint, section in (("sound-reopened", ""), ("sound-picked", "picked")):
            shown, _ = saved_sound(os.path.join(session, "view-%d-%s.ardour" % (i, checkpoint)), name)
            if shown is None:
                continue
            if checkpoint == "sound-reopened":
                check(shown == saved, "%s: reopened, the plug-in shows the sound saved" % name)
            held, why = sounds.get(section, (None, "nothing logged"))
            wrong = [] if held is None else [b for b in range(PROGRAM_SIZE) if held[b] != shown[b]]
            check(held is not None and not wrong,
                  "%s, %s: the instrument holds every byte of the sound the plug-in shows (%s)"
                  % (name, checkpoint, why if held is None else "%d differ%s" % (len(wrong), "".join(
                      ", byte %d: %d not %d" % (b, held[b], shown[b]) for b in wrong[:6]))))
        if ran:
            check_views(reopened, lambda n, checkpoint, i=i: os.path.join(session, "view-%d-%s.ardour" % (i, checkpoint)))


class BusyLoad:
    """Busy processes, one a core, each ending itself after at most seconds; ended on leaving."""

    def __init__(self, seconds, niceness):
        self.seconds, self.niceness, self.processes = seconds, niceness, []

    def __enter__(self):
        spin = "import time\nend = time.monotonic() + %d\nwhile time.monotonic() < end:\n    pass\n" % self.seconds
        for _ in range(os.cpu_count() or 1):
            self.processes.append(subprocess.Popen([sys.executable, "-c", spin],
                                                   preexec_fn=lambda: os.nice(self.niceness)))
        return self

    def __exit__(self, *exc):
        for p in self.processes:
            p.kill()
        for p in self.processes:
            p.wait()
        return False


def instrument_log(path):
    """What the simulated instrument received, in order, cut at the "# play <n>" lines: {n: events}
    (0: before the first play). An event is (time in ms, "program", bank, program) or (time in ms,
    "knob", value) for the order step's knob; other messages are left out."""
    plays, play = {0: []}, 0
    registers = {}
    with open(path) as f:
        for line in f:
            if line.startswith("# play "):
                play = int(line.split()[2])
                plays[play] = []
                continue
            words = line.split()
            if len(words) < 3:
                continue
            when, data = float(words[0]), [int(w, 16) for w in words[1:]]
            status = data[0]
            r = registers.setdefault(status & 0x0F, {"msb": 127, "lsb": 127, "data": 0, "bank": 0})
            if status & 0xF0 == 0xC0 and len(data) == 2:
                plays[play].append((when, "program", r["bank"], data[1]))
            elif status & 0xF0 == 0xB0 and len(data) == 3:
                cc, value = data[1], data[2]
                if cc == 99:
                    r["msb"] = value
                elif cc == 98:
                    r["lsb"] = value
                elif cc == 6:
                    r["data"] = value
                elif cc == 32:
                    r["bank"] = value
                elif cc == 38 and r["msb"] * 128 + r["lsb"] == ORDER_NRPN:
                    plays[play].append((when, "knob", r["data"] * 128 + value))
    return plays


def describe(events, since):
    return ", ".join("%s %d at %+.1f ms" % ("knob" if e[1] == "knob" else "program change of bank",
                                           e[2], e[0] - since) for e in events)


def check_places(play, events):
    """Each place: its program change, then the knob's value, nothing of the knob's after it before
    the next place. A place starts with its program change or the first of its knob value, and ends
    where the next starts or the lane's start value comes back (the transport going back to the
    start after the play)."""
    programs = [i for i, e in enumerate(events) if e[1] == "program"]
    banks = [events[i][2] for i in programs]
    want = [ORDER_BANKS[k % 2] for k in range(ORDER_PLACES)]
    if not check(banks == want, "play %d: the instrument got a program change of the right bank at each of the %d "
                 "places (banks %s)" % (play, ORDER_PLACES, banks)):
        return 0, ORDER_PLACES
    starts = []
    for k in range(1, ORDER_PLACES + 1):
        knobs = [i for i, e in enumerate(events) if e[1] == "knob" and e[2] == order_knob_at(k)]
        starts.append(min([programs[k - 1]] + knobs))
    ends = starts[1:] + [len(events)]
    back = [i for i, e in enumerate(events) if e[1] == "knob" and e[2] == ORDER_START]
    bad = []
    for k in range(1, ORDER_PLACES + 1):
        end = min([ends[k - 1]] + [i for i in back if i > starts[k - 1]])
        span = events[starts[k - 1]:end]
        program = programs[k - 1]
        last = span[-1]
        if not (starts[k - 1] <= program < end and last[1] == "knob" and last[2] == order_knob_at(k)):
            bad.append("place %d (knob %d): %s" % (k, order_knob_at(k), describe(span, span[0][0])))
    check(not bad, "play %d: at every place the instrument got the knob after its program (%d of %d wrong%s)"
          % (play, len(bad), ORDER_PLACES, ("; " + "; ".join(bad)) if bad else ""))
    return ORDER_PLACES - len(bad), len(bad)


def order_steps(here, work, env):
    """Plays a track whose bank select alternates at the places a knob's lane steps, five times
    beside a load: at every place the instrument gets the knob after its program, and ends with the
    plug-in's and Ardour's values."""
    session = os.path.join(work, "order-session")
    log = os.path.join(work, "order-instrument.log")
    started = time.time()
    # The order went wrong on a busy machine: the load is the test's own, whatever else runs.
    # Niced, it slows the plug-in's threads without starving Ardour's engine.
    with BusyLoad(360, 5):
        ran = lua_step(os.path.join(here, "order_session.lua"),
                       dict(env, TERVIX_ARDOUR_SESSION=session, TERVIX_SIMULATED_INSTRUMENT_LOG=log),
                       os.path.join(work, "order.log"), 300)
    print("order step took %.0f s" % (time.time() - started))
    if not check(os.path.exists(log), "the instrument's log was written (%s)" % log):
        return
    plays = instrument_log(log)
    good = bad = 0
    for play in range(1, ORDER_PLAYS + 1):
        if check(play in plays, "play %d in the instrument's log" % play):
            g, b = check_places(play, plays[play])
            good, bad = good + g, bad + b
    print("ORDER %d of %d places right" % (good, good + bad))
    if not ran:
        return
    # What the instrument ended with: the last knob value, or the program of a change after it.
    events = [e for n in sorted(plays) for e in plays[n]]
    last = events[-1] if events else None
    if last is not None and last[1] == "program":
        program = bank_program(env["HOME"], last[2] * 99 + last[3])
        ended = program[ORDER_ID] if program is not None else None
        what = "program %d of bank %d's value" % (last[3], last[2])
    else:
        ended = last[2] if last is not None else None
        what = "the knob's last NRPN"
    ardour = [float(l.split()[1]) for l in open(os.path.join(work, "order.log")) if l.startswith("KNOB ")]
    ardour = round(ardour[0] * ORDER_MAXIMUM) if ardour else None
    snapshot = os.path.join(session, "view-1-ordered.ardour")
    blob = chunks_in(snapshot)[1].get(PLUGINS[0], (None,))[0] if os.path.exists(snapshot) else None
    offset = bank_chunk(PLUGINS[0], blob) if blob is not None else None
    saved = edit_of(blob, offset)[ORDER_ID] if offset is not None else None
    want = order_knob_at(ORDER_PLACES)
    check(ended == saved == ardour == want,
          "%s: the instrument ends with the knob the plug-in saved and Ardour shows, the lane's last value %d "
          "(instrument %s, from %s; plug-in %s; Ardour %s)" % (PLUGINS[0], want, ended, what, saved, ardour))


def add_loop_range(session_file, seconds):
    """Gives the saved session a loop range over its first seconds (Ardour's time unit: 1/282240000 s)."""
    with open(session_file) as f:
        text = f.read()
    location = ('<Location id="900001" name="Loop" start="a0" end="a%d" flags="IsAutoLoop,IsHidden" locked="0" '
                'timestamp="0" cue="0"/>' % (seconds * 282240000))
    if "<Locations/>" in text:
        text = text.replace("<Locations/>", "<Locations>" + location + "</Locations>", 1)
    else:
        text = text.replace("<Locations>", "<Locations>" + location, 1)
    with open(session_file, "w") as f:
        f.write(text)


def soak_steps(here, work, session, env):
    started = time.time()
    saved = os.path.join(session, "tervix.ardour")
    # Each step takes well under a minute beyond its playing time; longer is a hang.
    if not lua_step(os.path.join(here, "soak_session.lua"), env, os.path.join(work, "soak_create.log"), 120):
        return
    add_loop_range(saved, 4)
    played = os.path.join(work, "soak_play.log")
    if not lua_step(os.path.join(here, "soak_play.lua"), env, played, 150):
        return
    print("soak played and saved after %.0f s" % (time.time() - started))
    marked = mark_programs(saved)
    if failures:
        return
    reloaded = os.path.join(work, "soak_reload.log")
    if not lua_step(os.path.join(here, "soak_reload.lua"), env, reloaded, 120):
        return
    before, after = automation_in(played), automation_in(reloaded)
    for name in PLUGINS:
        entries = before.get((name, "played"), "")
        points = [e.split(":") for e in entries.split()]
        check(len(points) == 10 and all(int(n) > 1 for _, n, _ in points),
              name + ": ten automated parameters with their points (" + entries + ")")
        check(after.get((name, "reloaded")) == entries,
              name + ": the automation came back (" + str(after.get((name, "reloaded"))) + ")")
    check_programs_back(os.path.join(session, "reloaded.ardour"), marked)
    print("soak took %.0f s" % (time.time() - started))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--instrument", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--soak", action="store_true")
    parser.add_argument("--dirty-probe", help="library preloaded into the reload step to report the session marked modified")
    args = parser.parse_args()

    if LUA is None or not os.access(SCANNER, os.X_OK):
        print("ardour7-lua or the VST3 scanner is missing (install the ardour package)")
        return 77

    here = os.path.dirname(os.path.abspath(__file__))
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    vst3 = os.path.join(home, ".vst3")
    os.makedirs(vst3)
    session = os.path.join(work, "session")

    # Bundles older than the scanner's cache entries: one made in the same second is skipped.
    past = time.time() - 10
    bundles = []
    for source in (args.instrument, args.control):
        target = os.path.join(vst3, os.path.basename(bundle_of(source)))
        shutil.copytree(bundle_of(source), target)
        for root, dirs, files in os.walk(target):
            for entry in dirs + files:
                os.utime(os.path.join(root, entry), (past, past))
        os.utime(target, (past, past))
        bundles.append(target)

    # The simulated instrument on the saved input and output, so the instrument edition can be
    # asked for a program dump.
    settings = os.path.join(home, "TervixSettings")
    os.makedirs(settings)
    with open(os.path.join(settings, "zad12plports.dat"), "wb") as f:
        name = SIMULATED_PORT.encode("ascii")
        f.write(name + b"\x0f" + name + b"\x10NONE\x110\x12")

    # A default program, so that a plug-in just added holds a sound its host must show.
    library = os.path.join(home, "Library", "Prophet 12")
    os.makedirs(library)
    with open(os.path.join(library, "preset.prop12patch"), "wb") as f:
        f.write(b"Divovor12TervixSettingsVersion100" + bytes((i * 13 + 5) % 100 for i in range(PROGRAM_SIZE)))

    env = dict(os.environ, HOME=home, TERVIX_ARDOUR_SESSION=session, TERVIX_SIMULATED_INSTRUMENT="1",
               TERVIX_ARDOUR_COMMON=os.path.join(here, "session_common.lua"))
    scan_env = dict(env, LD_LIBRARY_PATH=ARDOUR_LIB + os.pathsep + env.get("LD_LIBRARY_PATH", ""))
    for i, bundle in enumerate(bundles):
        code, _ = run([SCANNER, "-f", bundle], scan_env, os.path.join(work, "scan%d.log" % i))
        check(code == 0, "scanner accepts " + os.path.basename(bundle))
    cache = os.path.join(home, ".cache", "ardour7", "vst")
    cached = [f for f in os.listdir(cache) if f.endswith(".v3i")] if os.path.isdir(cache) else []
    if not check(len(cached) == 2, "scanner cache holds both bundles"):
        return 1

    if args.soak:
        soak_steps(here, work, session, env)
    else:
        session_steps(here, work, session, env, args.dirty_probe and os.path.abspath(args.dirty_probe))

    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
