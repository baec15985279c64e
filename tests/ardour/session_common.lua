-- Shared by the create and reload steps of the Ardour session test.
-- TERVIX_ARDOUR_SESSION: the session folder; the session is named "tervix".

Tervix = {}

Tervix.session_dir = assert(os.getenv("TERVIX_ARDOUR_SESSION"), "TERVIX_ARDOUR_SESSION not set")
Tervix.plugins = { "Prophet 12 Mdl Tervix", "Prophet 12 Mdl Tervix Control" }
Tervix.host_parameters = 882
Tervix.programs = 99
-- Parameter index and the normalised value the create step gives it: a layer A and a layer B
-- parameter, and two host parameters without a program byte behind them.
Tervix.edits = { { 0, 0.5 }, { 310, 0.25 }, { 625, 0.5 }, { 880, 0.75 } }

local failures = 0

function Tervix.check(ok, what)
  print((ok and "PASS " or "FAIL ") .. what)
  if not ok then failures = failures + 1 end
  return ok
end

function Tervix.finish()
  print(failures == 0 and "RESULT PASS" or ("RESULT FAIL " .. failures))
end

function Tervix.wait(ms)
  ARDOUR.LuaAPI.usleep(ms * 1000)
end

-- Asks done() every poll_ms (10 unless told) until it holds, for at most timeout_ms; whether it held.
function Tervix.until_true(done, timeout_ms, poll_ms)
  local limit = ARDOUR.LuaAPI.monotonic_time() + timeout_ms * 1000
  while not done() do
    if ARDOUR.LuaAPI.monotonic_time() > limit then return false end
    ARDOUR.LuaAPI.usleep((poll_ms or 10) * 1000)
  end
  return true
end

-- Waits until the engine has run n whole cycles (its processed sample count moves once a cycle);
-- whether it did.
function Tervix.cycles(n)
  local moves, last = 0, AudioEngine:processed_samples()
  return Tervix.until_true(function()
    local now = AudioEngine:processed_samples()
    if now ~= last then moves, last = moves + 1, now end
    return moves > n
  end, 5000, 1)
end

-- Opens the saved session on the dummy backend, every parameter automatable; true when it loaded.
function Tervix.load_session()
  ARDOUR.config():set_limit_n_automatables(4096)
  AudioEngine:set_backend("None (Dummy)", "", "")
  return Tervix.check(load_session(Tervix.session_dir, "tervix") ~= nil, "session loaded")
end

function Tervix.track_name(i) return "Synth " .. i end

-- Edition i on a new MIDI track of its own (named track_name, Tervix.track_name(i) unless told);
-- the plug-in's processor, or nil when it did not load.
function Tervix.add_plugin_track(i, name, track_name)
  local track = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1,
    track_name or Tervix.track_name(i), ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, name, ARDOUR.PluginType.VST3, "")
  if not Tervix.check(not proc:isnil(), name .. ": loads") then return nil end
  track:front():add_processor_by_index(proc, 0, nil, true)
  return proc
end

-- The track's first second bounced with processing, as the editor's "Bounce (with processing)":
-- Ardour runs the plug-in's blocks on this thread, the one that makes its host calls, and the host
-- calls after it are the host's own, not a block's values.
function Tervix.bounce(i, name)
  local track = Session:route_by_name(Tervix.track_name(i)):to_track()
  local length = Session:nominal_sample_rate()
  local region = track:bounce_range(0, length, ARDOUR.InterThreadInfo(), track:main_outs(), false, "")
  local made = region ~= nil and not region:isnil()
  Tervix.check(made and region:length():samples() == length, name .. ": its track bounced with processing ("
    .. (made and (region:length():samples() .. " samples of " .. region:data_type():to_string()) or "nothing") .. ")")
end

-- The plug-in's own parameters come first; the host adds "Bypass" after them.
function Tervix.check_parameters(plug, name)
  local n = plug:parameter_count()
  Tervix.check(n == Tervix.host_parameters + 1, name .. ": " .. Tervix.host_parameters .. " parameters and Bypass (got " .. n .. ")")
  local labels = { [0] = "^A ", [309] = "^A ", [310] = "^B ", [617] = "^B ", [624] = "^CC# 0$", [625] = "^MOD WHEEL$",
                   [631] = "^VOLUME$", [752] = "^AT# ", [880] = "^PITCHBEND$", [881] = "^CHANNELPRESS$", [882] = "^Bypass$" }
  for index, pattern in pairs(labels) do
    local label = plug:parameter_label(index)
    Tervix.check(string.find(label, pattern) ~= nil, name .. ": parameter " .. index .. " is \"" .. label .. "\"")
  end
end

-- Ardour lists the plug-in's programs as its factory presets.
function Tervix.check_programs(plug, name)
  local count = 0
  local first
  for i = 0, Tervix.programs do
    local preset = plug:preset_by_uri(string.format("VST3-P:%s:%04d", plug:unique_id(), i))
    if preset ~= nil and preset.valid then
      count = count + 1
      first = first or preset.label
    end
  end
  Tervix.check(count == Tervix.programs, name .. ": " .. Tervix.programs .. " programs (got " .. count .. ")")
  Tervix.check(first ~= nil and first ~= "", name .. ": programs are named (first \"" .. tostring(first) .. "\")")
end

function Tervix.param(proc, index)
  local value, ok = ARDOUR.LuaAPI.get_processor_param(proc, index, true)
  return value
end

-- The host's view of parameters 0-623, printed for the driver to compare with the edit buffer in
-- the state chunk of a snapshot saved at the same moment ("VALUES <plug-in>|<checkpoint> v0 ...").
Tervix.viewed = 624

function Tervix.print_view(proc, name, checkpoint)
  local values = {}
  for index = 0, Tervix.viewed - 1 do
    values[#values + 1] = string.format("%.6f", Tervix.param(proc, index))
  end
  print("VALUES " .. name .. "|" .. checkpoint .. " " .. table.concat(values, " "))
end

function Tervix.snapshot(i, checkpoint)
  Session:save_state("view-" .. i .. "-" .. checkpoint, false, false, false, false, false)
end

-- A checkpoint: the snapshot first, as saving a project reads the plug-in's state on the host's
-- thread, which brings the host's view up to date with the window closed (the instrument's changes
-- included); the view is printed once the audio thread has handed the values over.
function Tervix.checkpoint(proc, name, i, checkpoint)
  Tervix.wait(700)
  Tervix.snapshot(i, checkpoint)
  Tervix.wait(300)
  Tervix.print_view(proc, name, checkpoint)
end

-- MIDI bytes straight into the plug-in, as from its track.
function Tervix.send_midi(proc, bytes)
  local insert = proc:to_insert()
  local parser = ARDOUR.RawMidiParser()
  for _, b in ipairs(bytes) do
    if parser:process_byte(b) then
      insert:write_immediate_event(Evoral.EventType.MIDI_EVENT, parser:buffer_size(), parser:midi_buffer())
    end
  end
end

function Tervix.load_program(plug, k)
  local preset = plug:preset_by_uri(string.format("VST3-P:%s:%04d", plug:unique_id(), k))
  if Tervix.check(preset ~= nil and preset.valid, "program " .. k .. " listed") then
    plug:load_preset(preset)
  end
end

-- Checkpoints at which the host's view must show the plug-in's program: right after adding, after
-- host programs, after bank select and program change from the track, after the instrument's
-- program dump (asked for through the thru), after "Program No." set. The last three only for the
-- instrument edition.
function Tervix.check_view(i, name, proc)
  local plug = proc:to_insert():plugin(0)
  local instrument = (i == 1)
  local step = function(checkpoint) Tervix.checkpoint(proc, name, i, checkpoint) end
  step("added")
  for _, k in ipairs({ 4, 57 }) do
    Tervix.load_program(plug, k)
    step("program" .. k)
  end
  if instrument then
    Tervix.send_midi(proc, { 0xB0, 0x20, 0x05 })
    Tervix.wait(200)
    Tervix.send_midi(proc, { 0xC0, 0x11 })
    step("midi")
    Tervix.send_midi(proc, { 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x21, 0xF7 })
    Tervix.wait(800)
    step("dump")
    -- What a track automates to select a program: bank 5, program 17.
    ARDOUR.LuaAPI.set_processor_param(proc, 618, (5 * 99 + 17) / 791)
    step("number")
  end
end

-- The host program the create step picks last, and three knobs it then turns away from that
-- program: host index and two values its steps hold exactly, one in each half; each knob takes the
-- one in the half its program value is not in.
Tervix.picked = 23
Tervix.knobs = { { 4, 0.25, 0.75 }, { 28, 0.2, 0.8 }, { 311, 0.25, 0.75 } }

-- Picks the host program as Ardour's preset selector does and turns the knobs as a control surface
-- or the generic editor does; "TURNED <plug-in>|<index>:<value> ..." for the driver to find again.
function Tervix.pick_and_turn(i, name, proc)
  Tervix.load_program(proc:to_insert():plugin(0), Tervix.picked)
  Tervix.wait(700)
  local turned = {}
  for _, knob in ipairs(Tervix.knobs) do
    local value = Tervix.param(proc, knob[1]) < 0.5 and knob[3] or knob[2]
    ARDOUR.LuaAPI.set_processor_param(proc, knob[1], value)
    turned[#turned + 1] = knob[1] .. ":" .. value
  end
  print("TURNED " .. name .. "|" .. table.concat(turned, " "))
  Tervix.checkpoint(proc, name, i, "turned")
end

-- The soak's automation: ten parameters of each edition (both layers, the performance controls
-- and host controllers), each with a ramp of points over the four-second loop, played back.
Tervix.automated = { 0, 7, 42, 120, 310, 400, 618, 625, 631, 880 }

function Tervix.automate(proc, name, rate)
  for k, index in ipairs(Tervix.automated) do
    local al, cl, pd = ARDOUR.LuaAPI.plugin_automation(proc, index)
    if Tervix.check(not al:isnil(), name .. ": parameter " .. index .. " can be automated") then
      for step = 0, 16 do
        local when = Temporal.timepos_t(math.floor(step * rate / 4))
        local phase = ((step + k) % 5) / 4
        cl:add(when, pd.lower + phase * (pd.upper - pd.lower), false, true)
      end
      local control = proc:to_automatable():automation_control(
        Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
      control:set_automation_state(ARDOUR.AutoState.Play)
    end
  end
end

-- "AUTOMATION <plug-in>|<checkpoint> <index>:<points>:<state> ..." for the driver to compare.
function Tervix.print_automation(proc, name, checkpoint)
  local entries = {}
  for _, index in ipairs(Tervix.automated) do
    local al = ARDOUR.LuaAPI.plugin_automation(proc, index)
    local control = proc:to_automatable():automation_control(
      Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
    local points = al:isnil() and -1 or al:size()
    local state = control:isnil() and -1 or control:automation_state()
    entries[#entries + 1] = index .. ":" .. points .. ":" .. tostring(state)
  end
  print("AUTOMATION " .. name .. "|" .. checkpoint .. " " .. table.concat(entries, " "))
end

-- The programs (bank x 99 + program) a "Program No." lane selects: the first for its first two
-- beats (a second at the session's 120 bpm), the second after them.
Tervix.lane_programs = { 2 * 99 + 3, 4 * 99 + 50 }
-- Where the lane changes program, in ticks: a MIDI track's lanes are in beats.
Tervix.lane_change = 2 * Temporal.ticks_per_beat

-- Gives the plug-in's "Program No." (host parameter 618) a lane holding Tervix.lane_programs, drawn
-- as in Ardour's window (Draw mode), left to right: the first program at the start, the second
-- with Ctrl at the change, which also puts a point one tick before it holding the first, and the
-- second again at the end. Ardour puts each point on the nearest tick and keeps one a tick: one
-- within half a tick of the change lands on it, and one more than a tick before it leaves a slope
-- through the programs between. Its automation control.
function Tervix.program_lane(proc)
  local al, cl, pd = ARDOUR.LuaAPI.plugin_automation(proc, 618)
  local at = function(k) return pd.lower + Tervix.lane_programs[k] / 791 * (pd.upper - pd.lower) end
  for _, point in ipairs({ { 0, 1, false }, { Tervix.lane_change, 2, true }, { 4 * Tervix.lane_change, 2, false } }) do
    cl:editor_add(Temporal.timepos_t.from_ticks(point[1]), at(point[2]), point[3])
  end
  return proc:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 618), false)
end

-- A knob the host sets, then "Program No." (bank x 99 + program). Set in one call, both reach the
-- plug-in in one block, where a value set with the program stays over the program's: the knob keeps
-- the value set. Deactivated, set a moment apart with no block between, the program's value
-- replaces the knob's. The second program, picked between the checks, holds another value of the
-- knob.
Tervix.knob_program = { knob = 311, value = 0.75, programs = { 2 * 99 + 3, 4 * 99 + 50 } }

-- Picks program k, which holds the knob at another value than the sound before it; the knob's
-- value once the host's view shows it, nil if it does not.
local function pick_program(proc, k)
  local knob = Tervix.knob_program.knob
  local before = Tervix.param(proc, knob)
  ARDOUR.LuaAPI.set_processor_param(proc, 618, k / 791)
  if Tervix.until_true(function() return math.abs(Tervix.param(proc, knob) - before) > 0.001 end, 5000) then
    return Tervix.param(proc, knob)
  end
end

-- Picks the second program and then the first, checking each holds its own value of the knob, not
-- the one the cases set; the first's value, nil if they do not.
local function learn_programs(name, proc)
  local knob, value, programs = Tervix.knob_program.knob, Tervix.knob_program.value, Tervix.knob_program.programs
  local other = pick_program(proc, programs[2])
  local held = other and pick_program(proc, programs[1])
  if Tervix.check(held ~= nil and math.abs(held - value) > 0.01, name .. ": programs " .. programs[1] .. " and "
    .. programs[2] .. " hold knob " .. knob .. " at " .. tostring(held) .. " and " .. tostring(other) .. ", not " .. value) then
    return held
  end
end

-- The knob and the first program set in one call, the second program picked before it (its value
-- shown) so that the first is a change: Ardour drops a value equal to the one it holds, and nothing
-- would load. The knob as the host shows it once the engine has run the block they came in and
-- more after it; nil if the second program did not show.
local function knob_with_program(proc)
  local knob, value, programs = Tervix.knob_program.knob, Tervix.knob_program.value, Tervix.knob_program.programs
  if pick_program(proc, programs[2]) == nil or math.abs(Tervix.param(proc, 618) - programs[2] / 791) > 0.0001 then
    return nil
  end
  ARDOUR.LuaAPI.set_processor_param(proc, knob, value)
  ARDOUR.LuaAPI.set_processor_param(proc, 618, programs[1] / 791)
  Tervix.cycles(3)
  return Tervix.param(proc, knob)
end

-- On a track never bounced: the knob after the one-call case, which must keep the value set.
function Tervix.knob_with_program_unbounced(name, proc)
  local knob, value, program = Tervix.knob_program.knob, Tervix.knob_program.value, Tervix.knob_program.programs[1]
  local held = learn_programs(name, proc)
  local got = held and knob_with_program(proc)
  Tervix.check(got ~= nil and math.abs(got - value) < 0.001, name .. ", never bounced: knob " .. knob .. " set to "
    .. value .. " with program " .. program .. " in one call keeps its value over the program's (" .. tostring(got)
    .. ", the program's " .. tostring(held) .. ")")
  return got
end

-- On the track bounced: the deactivated case, then the one-call case, which must end as on a track
-- never bounced (the driver compares the returned knob). The snapshots "view-<i>-deactivated", saved
-- in the first case before the plug-in runs again, "view-<i>-activated", saved once it has run
-- again, and "view-<i>-one-call", saved after the second case, are for the driver to compare with
-- the program in its banks, with the host's view and with the knob.
function Tervix.knob_under_program(i, name, proc)
  local knob, value, programs = Tervix.knob_program.knob, Tervix.knob_program.value, Tervix.knob_program.programs
  local program = programs[1]
  local held = learn_programs(name, proc)
  if held == nil then return nil end
  pick_program(proc, programs[2])
  proc:deactivate()
  ARDOUR.LuaAPI.set_processor_param(proc, knob, value)
  -- Engine cycles the plug-in takes no part in.
  Tervix.cycles(2)
  ARDOUR.LuaAPI.set_processor_param(proc, 618, program / 791)
  Tervix.snapshot(i, "deactivated")
  proc:activate()
  -- Ardour hands the plug-in what it held for it, the knob and the program again, in the first
  -- block after activation; the engine has run it after two cycles. The state saved then takes
  -- what that block handed over and shows the plug-in's values to the host, which has them once
  -- the plug-in has run again: from there the host's view is the state's, whatever runs later.
  -- The driver compares the view with that state, and the state with the program.
  Tervix.cycles(2)
  Tervix.snapshot(i, "activated")
  Tervix.cycles(2)
  Tervix.print_view(proc, name, "activated")
  local got = Tervix.param(proc, knob)
  Tervix.check(proc:active() and math.abs(got - held) < 0.001, name .. ": knob " .. knob .. " set while deactivated, program "
    .. program .. " picked after it: the program's value once it runs again (" .. got .. ", the program's " .. held .. ")")

  local bounced = knob_with_program(proc)
  Tervix.check(bounced ~= nil and math.abs(bounced - value) < 0.001, name .. ": knob " .. knob .. " set to " .. value
    .. " with program " .. program .. " in one call keeps its value over the program's (" .. tostring(bounced)
    .. ", the program's " .. held .. ")")
  Tervix.snapshot(i, "one-call")
  Tervix.cycles(2)
  Tervix.check(Tervix.param(proc, knob) == bounced and math.abs(Tervix.param(proc, 618) - program / 791) < 0.0001,
    name .. ": the host's view keeps knob " .. knob .. " and program " .. program .. " after saving ("
    .. Tervix.param(proc, knob) .. ", program " .. Tervix.param(proc, 618) * 791 .. ")")
  return bounced
end
