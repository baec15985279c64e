#!/usr/bin/env python3
"""Both LV2 bundles as LV2's own tools read them, and the build step that describes them.

1. lv2_validate on copies of each bundle's .ttl files in a folder whose path holds no space
   (lv2_validate splits its arguments on spaces): no error.
2. lv2ls and lv2info find each plug-in in a search path holding both bundles, with no error or
   warning, its 99 presets and, for the instrument edition, MIDI in and out.
3. Each description: 882 parameters, each under its own address and its own name; the presets
   each select one of the 99 host programs.
4. The description written again by the build's helper into a copy of the bundle, with a home
   of its own given: the home stays empty, and the files come out as the build wrote them.

Exit status 0 on success, 1 on failure, 77 (skipped) when the LV2 tools are not installed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ardour"))
from ardour_session_test import check, failures  # noqa: E402

EDITIONS = [("instrument", "https://harlowmere.example/plugins/tervix"),
            ("control", "https://harlowmere.example/plugins/tervix-control")]
PARAMETERS = 882
PROGRAMS = 99

def run(command, env=None):
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def ttl_files(bundle):
    return sorted(f for f in os.listdir(bundle) if f.endswith(".ttl"))


def check_validate(name, bundle, scratch):
    folder = os.path.join(scratch, "validate-" + name)
    os.makedirs(folder)
    files = []
    for f in ttl_files(bundle):
        shutil.copy(os.path.join(bundle, f), folder)
        files.append(os.path.join(folder, f))
    check(" " not in folder and len(files) == 3, "%s: %d .ttl files copied to %s" % (name, len(files), folder))
    code, out, err = run(["lv2_validate"] + files)
    found = re.search(r"Found (\d+) errors", out + err)
    check(code == 0 and found is not None and found.group(1) == "0",
          "%s: lv2_validate finds no error (status %d, %s)" % (name, code, found.group(0) if found else (out + err)[-400:]))


def check_lv2info(name, uri, path):
    env = dict(os.environ, LV2_PATH=path)
    code, out, err = run(["lv2ls"], env)
    check(code == 0 and uri in out.split(), "%s: lv2ls lists %s" % (name, uri))
    code, out, err = run(["lv2info", uri], env)
    complaints = [l for l in (out + err).splitlines() if re.search(r"error|warning", l, re.I)]
    check(code == 0 and not complaints, "%s: lv2info reads it without complaint (status %d%s)"
          % (name, code, ": " + "; ".join(complaints[:3]) if complaints else ""))
    presets = out.split("Presets:", 1)[1].split("\n\tPort ", 1)[0] if "Presets:" in out else ""
    labels = [l.strip() for l in presets.splitlines()[1:] if l.strip()]
    check(len(labels) == PROGRAMS, "%s: lv2info lists %d presets (%d)" % (name, PROGRAMS, len(labels)))
    atoms = [p for p in out.split("\n\tPort ")[1:] if "atom#AtomPort" in p]
    check(len(atoms) == 2, "%s: an atom port in and one out (%d)" % (name, len(atoms)))


def check_description(name, uri, bundle):
    with open(os.path.join(bundle, "dsp.ttl")) as f:
        dsp = f.read()
    with open(os.path.join(bundle, "manifest.ttl")) as f:
        manifest = f.read()
    params = re.findall(r'^plug:(\S+)\n\ta lv2:Parameter ;\n\trdfs:label "([^"]*)"', dsp, re.M)
    addresses = [p[0] for p in params]
    names = [p[1] for p in params]
    check(len(params) == PARAMETERS, "%s: %d parameters described (%d)" % (name, PARAMETERS, len(params)))
    check(addresses == ["p%d" % i for i in range(len(addresses))], "%s: each parameter's address is p and its index" % name)
    repeated = sorted({n for n in names if names.count(n) > 1})
    check(not repeated and all(names), "%s: every parameter has a name of its own (repeated: %s)" % (name, repeated[:5]))
    for index, pattern in ((0, "^A "), (310, "^B "), (618, "^Program No\\.$"), (624, "^CC# 0$"), (880, "^PITCHBEND$")):
        if index < len(names):
            check(re.search(pattern, names[index]) is not None, "%s: parameter %d is \"%s\"" % (name, index, names[index]))
    ports = dsp.split("\t] , [\n")
    midi = {kind: any("lv2:%s , atom:AtomPort" % kind in p and "midi:MidiEvent" in p for p in ports)
            for kind in ("InputPort", "OutputPort")}
    check(midi["InputPort"] and midi["OutputPort"], "%s: takes MIDI in and gives MIDI out (%s)" % (name, midi))
    programs = re.findall(r'<%s:preset(\d+)>\n\ta pset:Preset ;\n\tlv2:appliesTo <%s> ;\n\trdfs:label "[^"]+" ;\n'
                          r'\tstate:state \[ <%s:Program> "(\d+)"\^\^xsd:int ; \] \.' % (re.escape(uri), re.escape(uri), re.escape(uri)),
                          manifest)
    check([(int(p), int(k)) for p, k in programs] == [(k + 1, k) for k in range(PROGRAMS)],
          "%s: preset k selects host program k - 1, for the 99 programs (%d)" % (name, len(programs)))


def check_written_without_home(name, bundle, helper, scratch):
    copy = os.path.join(scratch, "rewrite-" + name, os.path.basename(bundle))
    shutil.copytree(bundle, copy)
    for f in ttl_files(copy):
        os.remove(os.path.join(copy, f))
    home = os.path.join(scratch, "home-" + name)
    os.makedirs(home)
    library = [f for f in os.listdir(copy) if f.endswith(".so")][0]
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), TMPDIR=scratch)
    code, out, err = run([helper, os.path.join(copy, library)], env)
    check(code == 0, "%s: the build's helper describes the bundle (status %d %s)" % (name, code, err[-300:]))
    left = [os.path.join(root, f) for root, dirs, files in os.walk(home) for f in dirs + files]
    check(not left, "%s: describing it wrote nothing into the home (%s)" % (name, left[:5]))
    scraps = [f for f in os.listdir(scratch) if f.startswith("tervix-lv2-ttl-")]
    check(not scraps, "%s: the helper's own home is gone (%s)" % (name, scraps))
    for f in ttl_files(bundle):
        with open(os.path.join(bundle, f)) as a, open(os.path.join(copy, f)) as b:
            check(a.read() == b.read(), "%s: %s written again is the same" % (name, f))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--instrument", required=True, help="the instrument edition's .lv2 bundle")
    parser.add_argument("--control", required=True, help="the controller edition's .lv2 bundle")
    parser.add_argument("--helper", required=True, help="the build's .ttl writer")
    args = parser.parse_args()
    if not all(shutil.which(t) for t in ("lv2_validate", "sord_validate", "lv2info", "lv2ls")):
        print("lv2_validate, sord_validate, lv2info or lv2ls is missing (lv2-dev, sordi, lilv-utils)")
        return 77
    bundles = {"instrument": os.path.abspath(args.instrument), "control": os.path.abspath(args.control)}
    scratch = tempfile.mkdtemp(prefix="tervix-lv2-test-")
    try:
        path = os.path.join(scratch, "lv2")
        os.makedirs(path)
        for bundle in bundles.values():
            shutil.copytree(bundle, os.path.join(path, os.path.basename(bundle)))
        for name, uri in EDITIONS:
            check_validate(name, bundles[name], scratch)
            check_lv2info(name, uri, path)
            check_description(name, uri, bundles[name])
            check_written_without_home(name, bundles[name], os.path.abspath(args.helper), scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
