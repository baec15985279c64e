-- A session of its own for one edition (TERVIX_SOUND_EDITION: 1 or 2): the plug-in on a MIDI
-- track, a host program picked from Ardour's list and three of its knobs turned, then saved. The
-- sound saved is edited, unlike any program the plug-in holds.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

local i = tonumber((assert(os.getenv("TERVIX_SOUND_EDITION"), "TERVIX_SOUND_EDITION not set")))

ARDOUR.config():set_limit_n_automatables(4096)
AudioEngine:set_backend("None (Dummy)", "", "")
if Tervix.check(create_session(Tervix.session_dir, "tervix", 48000) ~= nil, "session created") then
  local name = Tervix.plugins[i]
  local proc = Tervix.add_plugin_track(i, name)
  if proc ~= nil then
    Tervix.cycles(3)
    Tervix.pick_and_turn(i, name, proc)
  end
  Session:save_state("", false, false, false, false, false)
  close_session()
end
Tervix.finish()
