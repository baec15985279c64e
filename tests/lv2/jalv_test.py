#!/usr/bin/env python3
"""The instrument edition's LV2 bundle in jalv (console), on a JACK server of its own (dummy driver).

1. jalv lists the plug-in's 882 parameters under their symbols and its 99 presets.
2. A preset picked (host program 4): the simulated instrument gets the program as an edit-buffer
   dump. (jalv 1.6's console sets control ports by symbol, not parameters: none is set.)
3. A state loaded with -l (the plug-in's state chunk, as a host saves it, with an edited sound): the
   instrument ends holding that sound, byte for byte.

Each wait ends as soon as what it waits for is there, within a generous limit.
Exit status 0 on success, 1 on failure, 77 (skipped) when jalv or jackd is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ardour"))
import ardour_session_test as common  # noqa: E402
from ardour_session_test import check  # noqa: E402

URI = "https://harlowmere.example/plugins/tervix"
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
LIMIT_S = 60
# The byte the loaded state edits: that of host index 4 ("A Fine 1").
SET_INDEX = 4


def juce_base64(data):
    chars, acc, bits = [], 0, 0
    for b in data:
        acc |= b << bits
        bits += 8
        while bits >= 6:
            chars.append(JUCE_BASE64[acc & 63])
            acc >>= 6
            bits -= 6
    if bits:
        chars.append(JUCE_BASE64[acc & 63])
    return "%d.%s" % (len(data), "".join(chars))


def until(done, limit=LIMIT_S):
    end = time.monotonic() + limit
    while not done():
        if time.monotonic() > end:
            return False
        time.sleep(0.05)
    return True


class Jalv:
    """jalv in console mode; its output collected as it comes."""

    def __init__(self, args, env, log):
        self.out = []
        self.log = open(log, "w")
        # Line by line: jalv writes to a pipe in blocks otherwise.
        self.process = subprocess.Popen(["stdbuf", "-oL", "jalv"] + args + [URI], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in iter(self.process.stdout.readline, b""):
            text = line.decode("utf-8", "replace")
            self.out.append(text)
            self.log.write(text)
            self.log.flush()

    def text(self):
        return "".join(self.out)

    def send(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()

    def close(self):
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            self.process.wait(LIMIT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.reader.join(LIMIT_S)
        self.log.close()
        # The bundle under test is a debug build: JUCE prints its assertions.
        check("JUCE Assertion failure" not in self.text(), "jalv ran and closed the plug-in without a JUCE assertion")


def held_sound(log, mark):
    sounds = common.instrument_sounds(log) if os.path.exists(log) else {}
    return sounds.get(mark, (None, "nothing logged"))


def mark(log, name):
    with open(log, "a") as f:
        f.write("# %s\n" % name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True, help="the instrument edition's .lv2 bundle")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not (shutil.which("jalv") and shutil.which("jackd") and shutil.which("jack_wait")):
        print("jalv or jackd is missing (jalv, jackd2)")
        return 77
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    lv2 = os.path.join(home, ".lv2")
    os.makedirs(lv2)
    shutil.copytree(os.path.abspath(args.bundle), os.path.join(lv2, os.path.basename(os.path.abspath(args.bundle))))
    os.makedirs(os.path.join(home, "TervixSettings"))
    with open(os.path.join(home, "TervixSettings", "zad12plports.dat"), "wb") as f:
        port = common.SIMULATED_PORT.encode("ascii")
        f.write(port + b"\x0f" + port + b"\x10NONE\x110\x12")
    log = os.path.join(work, "instrument.log")
    server = "tervix-jalv-%d" % os.getpid()
    env = dict(os.environ, HOME=home, LV2_PATH=lv2, JACK_DEFAULT_SERVER=server, JACK_NO_AUDIO_RESERVATION="1",
               TERVIX_SIMULATED_INSTRUMENT="1", TERVIX_SIMULATED_INSTRUMENT_LOG=log)
    jackd = subprocess.Popen(["jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256"], env=env,
                             stdout=open(os.path.join(work, "jackd.log"), "w"), stderr=subprocess.STDOUT)
    try:
        if not check(subprocess.run(["jack_wait", "-w", "-t", str(LIMIT_S)], env=env, stdout=subprocess.DEVNULL).returncode == 0,
                     "the JACK server runs"):
            return 1
        steps(work, env, log)
    finally:
        jackd.terminate()
        jackd.wait(LIMIT_S)
    print("%d failure(s)" % len(common.failures))
    return 1 if common.failures else 0


def steps(work, env, log):
    table = common.host_table()
    pid, maximum = table[SET_INDEX]
    jalv = Jalv([], env, os.path.join(work, "jalv-1.log"))
    try:
        jalv.send("controls")
        check(until(lambda: "tervix_p881 = " in jalv.text()), "jalv lists the parameters")
        symbols = {l.split(" = ")[0] for l in jalv.text().splitlines() if l.lstrip("> ").startswith("tervix_p")}
        symbols = {s.lstrip("> ") for s in symbols}
        check(symbols == {"tervix_p%d" % i for i in range(882)}, "the 882 parameters, each under its own symbol (%d)" % len(symbols))
        jalv.send("presets")
        check(until(lambda: jalv.text().count(URI + ":preset") >= 99), "jalv lists the 99 presets")
        mark(log, "preset")
        jalv.send("preset %s:preset5" % URI)
        check(until(lambda: held_sound(log, "preset")[0] is not None), "preset 5: the instrument gets a sound")
        program, _ = held_sound(log, "preset")
        # jalv 1.6 sets only control ports by symbol, not parameters: none is set here.
        wanted = bytearray(program) if program is not None else None
    finally:
        jalv.close()
    if wanted is None:
        return

    # A state as a host saves it: the 99 programs, an edited sound, the host program, its number.
    sound = bytearray(wanted)
    sound[pid] = maximum // 2
    chunk = common.HEADER + bytes(wanted) * common.PROGRAMS + bytes(sound) + bytes([7, 0, 7])
    state = tempfile.mkdtemp(prefix="state-", dir=work)
    with open(os.path.join(state, "manifest.ttl"), "w") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
                "<state.ttl> a pset:Preset ;\n\tlv2:appliesTo <%s> ;\n\trdfs:seeAlso <state.ttl> .\n" % URI)
    with open(os.path.join(state, "state.ttl"), "w") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <%s> ;\n\tstate:state [\n\t\t<%s:StateString> \"%s\"\n\t] .\n"
                % (URI, URI, juce_base64(chunk)))
    mark(log, "state")
    jalv = Jalv(["-l", state], env, os.path.join(work, "jalv-2.log"))
    try:
        check(until(lambda: held_sound(log, "state")[0] == bytes(sound)),
              "a state loaded with -l: the instrument holds its sound byte for byte (%s)" % held_sound(log, "state")[1])
    finally:
        jalv.close()


if __name__ == "__main__":
    sys.exit(main())
