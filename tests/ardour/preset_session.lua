-- Presets of Ardour's own preset store (the "+" of its preset bar): each edition's sound turned
-- away from its program, saved as a preset, replaced by another program, then the preset loaded
-- back. Ardour 7.3 loads such a preset holding its process lock, and waits for that lock again if
-- the plug-in asks it to re-read its values meanwhile: the driver's time limit on this step is the
-- check that it does not. The driver compares what Ardour shows and the state it saves right after
-- the preset is saved and right after it is loaded back. Each track is bounced with processing
-- first.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

-- Knobs turned before saving: host index and a value every step count holds exactly.
local turned = { { 2, 1.0 }, { 40, 0.0 }, { 320, 1.0 } }

if Tervix.load_session() then
  Tervix.wait(500)
  for i, name in ipairs(Tervix.plugins) do
    local proc = Session:route_by_name(Tervix.track_name(i)):nth_plugin(0)
    local plug = proc:to_insert():plugin(0)
    -- The played session's "Program No." lane back on Manual: playing, it selects its own program
    -- over the preset's.
    local lane = proc:to_automatable():automation_control(
      Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 618), false)
    if not lane:isnil() then lane:set_automation_state(ARDOUR.AutoState.Off) end
    Tervix.bounce(i, name)
    for _, knob in ipairs(turned) do
      ARDOUR.LuaAPI.set_processor_param(proc, knob[1], knob[2])
    end
    Tervix.wait(500)
    local label = "Tervix preset " .. i
    local record = plug:save_preset(label)
    Tervix.check(record ~= nil and record.valid, name .. ": preset \"" .. label .. "\" saved (" .. tostring(record and record.uri) .. ")")
    Tervix.checkpoint(proc, name, i, "preset-saved")

    Tervix.load_program(plug, 40)
    Tervix.wait(700)
    local moved = 0
    for _, knob in ipairs(turned) do
      if math.abs(Tervix.param(proc, knob[1]) - knob[2]) > 0.01 then moved = moved + 1 end
    end
    Tervix.check(moved > 0, name .. ": another program replaced the sound (" .. moved .. " knobs moved)")

    print("LOADING " .. name)
    local preset = plug:preset_by_label(label)
    if Tervix.check(preset ~= nil and preset.valid, name .. ": preset \"" .. label .. "\" listed") then
      Tervix.check(plug:load_preset(preset), name .. ": preset \"" .. label .. "\" loaded")
    end
    print("LOADED " .. name)
    Tervix.checkpoint(proc, name, i, "preset-loaded")
    -- Within the knob's step (1/127 at the finest).
    for _, knob in ipairs(turned) do
      local value = Tervix.param(proc, knob[1])
      Tervix.check(math.abs(value - knob[2]) < 0.01, name .. ": parameter " .. knob[1] .. " back at " .. value .. " (turned to " .. knob[2] .. ")")
    end
  end
  close_session()
end
Tervix.finish()
