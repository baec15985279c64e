-- A session of its own: the instrument edition on a MIDI track whose region's bank select
-- alternates between two factory banks at Order.places places, and a lane of "A LPF Freq" stepping
-- at the same places (a point one tick before each with the old value, one at it with the new).
-- The track is played through Order.plays times while the simulated instrument appends what it
-- receives to TERVIX_SIMULATED_INSTRUMENT_LOG; this script writes "# play <n>" there before each
-- play. Then Ardour's value of the knob is printed ("KNOB <value>") and the snapshot
-- "view-1-ordered" saved, for the driver to compare with what the instrument ended with.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

local log_path = assert(os.getenv("TERVIX_SIMULATED_INSTRUMENT_LOG"), "TERVIX_SIMULATED_INSTRUMENT_LOG not set")

-- Keep in step with ORDER_* in ardour_session_test.py.
local Order = {
  knob = 66,                -- host index of "A LPF Freq"
  nrpn = 90,                -- its NRPN number
  maximum = 164,
  banks = { 4, 5 },         -- two factory banks, the first at the first place
  places = 12,
  first = Temporal.ticks_per_beat,                -- the first place, in ticks
  spacing = 3 * Temporal.ticks_per_beat / 2,      -- 0.75 s at the session's 120 bpm
  plays = 5,
}
-- The knob before the first place, and at each place: all different, so that the driver can tell
-- the places apart by the value, and none a program's.
Order.start = 17
local function knob_at(k) return 32 + 9 * (k - 1) end

local function place_tick(k) return Order.first + (k - 1) * Order.spacing end

local function mark(line)
  local f = assert(io.open(log_path, "a"))
  f:write(line .. "\n")
  f:close()
end

-- What the instrument's log holds after its last "# play" line (all of it before any): the
-- program changes and the values the knob's NRPN set, in order.
local function received()
  local programs, knob = 0, {}
  local registers = {}
  local f = io.open(log_path, "r")
  if f == nil then return programs, knob end
  for line in f:lines() do
    if line:sub(1, 1) == "#" then
      programs, knob = 0, {}
    else
      local bytes = {}
      for hex in line:gmatch(" (%x%x)") do bytes[#bytes + 1] = tonumber(hex, 16) end
      local status = bytes[1] or 0
      local r = registers[status & 0x0F] or { 127, 127, 0 }
      registers[status & 0x0F] = r
      if status & 0xF0 == 0xC0 then
        programs = programs + 1
      elseif status & 0xF0 == 0xB0 and #bytes == 3 then
        local cc, v = bytes[2], bytes[3]
        if cc == 99 then r[1] = v elseif cc == 98 then r[2] = v elseif cc == 6 then r[3] = v
        elseif cc == 38 and r[1] * 128 + r[2] == Order.nrpn then knob[#knob + 1] = r[3] * 128 + v end
      end
    end
  end
  f:close()
  return programs, knob
end

-- Waits until the instrument's log, since the last "# play" line, holds at least programs
-- program changes and a knob value of value among them; whether it did.
local function instrument_has(programs, value)
  return Tervix.until_true(function()
    local got, knob = received()
    if got < programs then return false end
    for _, v in ipairs(knob) do
      if v == value then return true end
    end
    return false
  end, 20000)
end

-- A MIDI region over the places holding the bank selects (controller 32, channel 1), made empty by
-- bouncing the track before anything is on it, then put on the track's playlist.
local function bank_region(track, length)
  local region = track:bounce_range(0, length, ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(), false, "")
  if not Tervix.check(not region:isnil() and not region:to_midiregion():isnil(), "an empty MIDI region made") then
    return nil
  end
  local model = region:to_midiregion():model()
  local control = model:automation_control(Evoral.Parameter(ARDOUR.AutomationType.MidiCCAutomation, 0, 32), true)
  local list = control:alist()
  for k = 1, Order.places do
    list:add(Temporal.timepos_t.from_ticks(place_tick(k)), Order.banks[(k - 1) % 2 + 1], false, false)
  end
  Tervix.check(list:size() == Order.places and list:interpolation() == Evoral.InterpolationStyle.Discrete,
    "the region's bank select holds " .. Order.places .. " steps (" .. list:size() .. ", interpolation "
    .. tostring(list:interpolation()) .. ")")
  track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
  return region
end

-- The knob's lane: its start value, then at each place a point one tick before holding the old
-- value and one at the place holding the new; in Play.
local function knob_lane(proc)
  local al, cl, pd = ARDOUR.LuaAPI.plugin_automation(proc, Order.knob)
  local at = function(v) return pd.lower + v / Order.maximum * (pd.upper - pd.lower) end
  cl:add(Temporal.timepos_t.from_ticks(0), at(Order.start), false, false)
  local old = Order.start
  for k = 1, Order.places do
    cl:add(Temporal.timepos_t.from_ticks(place_tick(k) - 1), at(old), false, false)
    cl:add(Temporal.timepos_t.from_ticks(place_tick(k)), at(knob_at(k)), false, false)
    old = knob_at(k)
  end
  local control = proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, Order.knob), false)
  control:set_automation_state(ARDOUR.AutoState.Play)
  Tervix.check(al:size() == 2 * Order.places + 1 and control:automation_state() == ARDOUR.AutoState.Play,
    "the knob's lane holds " .. (2 * Order.places + 1) .. " points (" .. al:size() .. ") and plays")
end

ARDOUR.config():set_limit_n_automatables(4096)
AudioEngine:set_backend("None (Dummy)", "", "")
if Tervix.check(create_session(Tervix.session_dir, "tervix", 48000) ~= nil, "session created") then
  local name = Tervix.plugins[1]
  local rate = Session:nominal_sample_rate()
  local last = place_tick(Order.places)
  local past = Temporal.timepos_t.from_ticks(last + Order.spacing):samples()
  local track = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1,
    Tervix.track_name(1), ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
  local region = bank_region(track, past + rate)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, name, ARDOUR.PluginType.VST3, "")
  if region ~= nil and Tervix.check(not proc:isnil(), name .. ": loads") then
    track:add_processor_by_index(proc, 0, nil, true)
    Tervix.check(proc:to_insert():plugin(0):parameter_label(Order.knob) == "A LPF Freq",
      name .. ": parameter " .. Order.knob .. " is \"" .. proc:to_insert():plugin(0):parameter_label(Order.knob) .. "\"")
    knob_lane(proc)
    -- The plug-in on the other bank than the first place's, so that every place changes it.
    local before = received()
    Tervix.send_midi(proc, { 0xB0, 0x20, Order.banks[2] })
    Tervix.check(instrument_has(before + 1, Order.start), name .. ": the instrument got bank " .. Order.banks[2]
      .. " and the knob's start value before playing")
    for play = 1, Order.plays do
      Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
      Tervix.until_true(function() return not Session:transport_rolling() and Session:transport_sample() == 0 end, 10000)
      mark("# play " .. play)
      Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
      Tervix.until_true(function() return Session:transport_sample() >= past end, 60000)
      Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
      Tervix.until_true(function() return not Session:transport_rolling() end, 10000)
      -- Everything of the last place has reached the instrument before the next play.
      Tervix.check(instrument_has(Order.places, knob_at(Order.places)), name .. ": play " .. play .. " reached past the last place ("
        .. Session:transport_sample() .. " of " .. past .. " samples), its " .. Order.places
        .. " program changes and the last knob value at the instrument")
    end
    local value = Tervix.param(proc, Order.knob)
    print(string.format("KNOB %.6f", value))
    Tervix.snapshot(1, "ordered")
  end
  close_session()
end
Tervix.finish()
