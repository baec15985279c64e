-- The soak, first step: both editions on MIDI tracks, ten parameters of each automated over the
-- first four seconds; the session is saved (the driver then adds the loop range, which a script
-- cannot make).
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

ARDOUR.config():set_limit_n_automatables(4096)
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(Tervix.session_dir, "tervix", 48000)
if Tervix.check(s ~= nil, "session created") then
  local rate = Session:nominal_sample_rate()
  print("RATE " .. rate)
  for i, name in ipairs(Tervix.plugins) do
    local proc = Tervix.add_plugin_track(i, name)
    if proc ~= nil then
      Tervix.automate(proc, name, rate)
    end
  end

  Session:save_state("", false, false, false, false, false)
  close_session()
end
Tervix.finish()
