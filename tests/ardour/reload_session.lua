-- Reloads the session in a new process: both plug-ins come back with their state chunks, which
-- hold the 99 host programs and the edit buffer.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

if Tervix.load_session() then
  Tervix.wait(500)
  for i, name in ipairs(Tervix.plugins) do
    local route = Session:route_by_name(Tervix.track_name(i))
    local proc = route:isnil() and nil or route:nth_plugin(0)
    if Tervix.check(proc ~= nil and not proc:isnil(), name .. ": back on its track") then
      local plug = proc:to_insert():plugin(0)
      Tervix.check(plug:name() == name, name .. ": is \"" .. plug:name() .. "\"")
      Tervix.check_parameters(plug, name)
      Tervix.check_programs(plug, name)
      -- The sound comes back with the edit buffer: the program parameters set before saving.
      for _, edit in ipairs(Tervix.edits) do
        if edit[1] < Tervix.viewed then
          local value = Tervix.param(proc, edit[1])
          Tervix.check(math.abs(value - edit[2]) < 0.001, name .. ": parameter " .. edit[1] .. " back at " .. value)
        end
      end
      local preset = plug:last_preset()
      Tervix.check(preset.valid and string.find(preset.uri, string.format(":%04d$", Tervix.picked)) ~= nil,
        name .. ": host program " .. Tervix.picked .. " still picked (" .. tostring(preset.uri) .. ")")
      Tervix.print_view(proc, name, "reloaded")
    end
  end
  -- Nothing touched since loading: the driver finds no change marking the session modified before this.
  print("UNTOUCHED")
  -- Saved again under another name, so the driver can compare the plug-ins' state chunks.
  Session:save_state("reloaded", false, false, false, false, false)
  close_session()
end
Tervix.finish()
