-- A session of its own: each edition on a MIDI track, the track bounced with processing, then a
-- knob set with or before "Program No." must give way to the program (Tervix.knob_under_program).
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

ARDOUR.config():set_limit_n_automatables(4096)
AudioEngine:set_backend("None (Dummy)", "", "")
if Tervix.check(create_session(Tervix.session_dir, "tervix", 48000) ~= nil, "session created") then
  for i, name in ipairs(Tervix.plugins) do
    local proc = Tervix.add_plugin_track(i, name)
    if proc ~= nil then
      -- The plug-in running in the engine before the bounce, as a track a musician bounces is.
      Tervix.cycles(3)
      Tervix.bounce(i, name)
      Tervix.knob_under_program(i, name, proc)
    end
  end
  close_session()
end
Tervix.finish()
