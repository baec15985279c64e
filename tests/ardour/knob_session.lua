-- A session of its own: each edition on a MIDI track bounced with processing, then a knob set
-- before "Program No." with the plug-in deactivated and set with it in one call
-- (Tervix.knob_under_program); then each edition on a track never bounced, where the one-call case
-- must end as on the bounced one.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

ARDOUR.config():set_limit_n_automatables(4096)
AudioEngine:set_backend("None (Dummy)", "", "")
if Tervix.check(create_session(Tervix.session_dir, "tervix", 48000) ~= nil, "session created") then
  local bounced = {}
  for i, name in ipairs(Tervix.plugins) do
    local proc = Tervix.add_plugin_track(i, name)
    if proc ~= nil then
      -- The plug-in running in the engine before the bounce, as a track a musician bounces is.
      Tervix.cycles(3)
      Tervix.bounce(i, name)
      bounced[i] = Tervix.knob_under_program(i, name, proc)
    end
  end
  -- Added after the snapshots the driver reads, which hold one instance of each edition.
  for i, name in ipairs(Tervix.plugins) do
    local proc = Tervix.add_plugin_track(i, name, "Never bounced " .. i)
    if proc ~= nil then
      Tervix.cycles(3)
      local unbounced = Tervix.knob_with_program_unbounced(name, proc)
      Tervix.check(bounced[i] ~= nil and bounced[i] == unbounced, name .. ": the one-call case ends the same on the "
        .. "bounced track (" .. tostring(bounced[i]) .. ") as on one never bounced (" .. tostring(unbounced) .. ")")
    end
  end
  close_session()
end
Tervix.finish()
