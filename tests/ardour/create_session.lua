-- Creates the session: both editions on MIDI tracks, each track bounced with processing, then
-- parameters set, session saved.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

ARDOUR.config():set_limit_n_automatables(4096)   -- above 882, before the session exists
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(Tervix.session_dir, "tervix", 48000)
if Tervix.check(s ~= nil, "session created") then
  for i, name in ipairs(Tervix.plugins) do
    local proc = Tervix.add_plugin_track(i, name)
    if proc ~= nil then
      local plug = proc:to_insert():plugin(0)
      Tervix.bounce(i, name)
      Tervix.check_view(i, name, proc)
      Tervix.check_parameters(plug, name)
      Tervix.check_programs(plug, name)
      Tervix.pick_and_turn(i, name, proc)
      for _, edit in ipairs(Tervix.edits) do
        ARDOUR.LuaAPI.set_processor_param(proc, edit[1], edit[2])
      end
    end
  end
  -- Let the running engine hand the changes to the plug-ins before the state is taken.
  Tervix.wait(500)
  for i, name in ipairs(Tervix.plugins) do
    local proc = Session:route_by_name(Tervix.track_name(i)):nth_plugin(0)
    for _, edit in ipairs(Tervix.edits) do
      local value = Tervix.param(proc, edit[1])
      Tervix.check(math.abs(value - edit[2]) < 0.02, name .. ": parameter " .. edit[1] .. " set to " .. value)
    end
  end
  Session:save_state("", false, false, false, false, false)
  close_session()
end
Tervix.finish()
