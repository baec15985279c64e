-- The LV2 editions in a new session: every parameter found by its name, a few set by name, a host
-- preset loaded, the instrument edition's track sending a bank select, a program change and a note,
-- snapshots saved for the driver to read the plug-ins' states. TERVIX_LV2_STEP: "create" or "reopen"
-- (the saved session opened again and saved under another name).
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

local uris = { "https://harlowmere.example/plugins/tervix", "https://harlowmere.example/plugins/tervix-control" }
-- Parameters set by name in the create step, and the normalised value each gets.
local by_name = { { "A Pitch 1", 0.5 }, { "B Pitch 1", 0.25 }, { "A Fine 1", 1.0 } }
local property = 8 -- ARDOUR.AutomationType.PluginPropertyAutomation

-- {label: control} of the plug-in's parameters, and how many controls were met.
local function controls_by_label(proc, uri)
  local found, count, misnamed = {}, 0, 0
  for p in proc:to_automatable():all_automatable_params():iter() do
    if p:type() == property then
      local ac = proc:to_automatable():automation_control(p, false)
      count = count + 1
      if found[ac:desc().label] ~= nil then misnamed = misnamed + 1 end
      found[ac:desc().label] = ac
    end
  end
  return found, count, misnamed
end

local function add_edition(i)
  local name = Tervix.plugins[i]
  local track = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1,
    Tervix.track_name(i), ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, uris[i], ARDOUR.PluginType.LV2, "")
  if not Tervix.check(not proc:isnil(), name .. ": loads as LV2") then return nil end
  track:front():add_processor_by_index(proc, 0, nil, true)
  return proc
end

local step = os.getenv("TERVIX_LV2_STEP")
if step == "create" then
  ARDOUR.config():set_limit_n_automatables(4096)
  AudioEngine:set_backend("None (Dummy)", "", "")
  Tervix.check(create_session(Tervix.session_dir, "tervix", 48000) ~= nil, "session created")
  for i, name in ipairs(Tervix.plugins) do
    local proc = add_edition(i)
    if proc ~= nil then
      local plug = proc:to_insert():plugin(0)
      local found, count, repeated = controls_by_label(proc, uris[i])
      local labels = 0
      for _ in pairs(found) do labels = labels + 1 end
      Tervix.check(count == Tervix.host_parameters and labels == count and repeated == 0,
        name .. ": " .. count .. " parameters, " .. labels .. " names")
      -- Each name leads to the parameter of its own address.
      local lines = {}
      for label, ac in pairs(found) do lines[#lines + 1] = label .. "=" .. ac:name() end
      print("NAMES " .. name .. "|" .. table.concat(lines, "\t"))
      -- A preset: host program 4 (preset5).
      local preset = plug:preset_by_uri(uris[i] .. ":preset5")
      if Tervix.check(preset ~= nil and preset.valid, name .. ": preset 5 listed (" .. tostring(preset and preset.label) .. ")") then
        plug:load_preset(preset)
      end
      Tervix.cycles(4)
      Tervix.snapshot(i, "preset")
      for _, set in ipairs(by_name) do
        local ac = found[set[1]]
        if Tervix.check(ac ~= nil, name .. ": \"" .. set[1] .. "\" found by its name") then
          ac:set_value(set[2], PBD.GroupControlDisposition.NoGroup)
        end
      end
      Tervix.cycles(4)
      Tervix.wait(300)
      Tervix.snapshot(i, "named")
    end
  end
  -- The instrument edition's track: bank 5, program 17, then a note.
  local proc = Session:route_by_name(Tervix.track_name(1)):nth_plugin(0)
  print("MIDI-BEGIN")
  io.stdout:flush()
  for _, bytes in ipairs({ { 0xB0, 0x20, 0x05 }, { 0xC0, 0x11 }, { 0x90, 0x3C, 0x64 }, { 0x80, 0x3C, 0x00 } }) do
    Tervix.send_midi(proc, bytes)
    Tervix.cycles(2)
  end
  Tervix.wait(1500)
  Session:save_state("", false, false, false, false, false)
  close_session()
elseif step == "reopen" then
  if Tervix.load_session() then
    Tervix.cycles(4)
    Session:save_state("reopened", false, false, false, false, false)
    close_session()
  end
end
Tervix.finish()
