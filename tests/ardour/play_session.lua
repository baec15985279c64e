-- Plays the reopened session: the host moves the instrument edition's program from its track (a
-- bank select and a program change, as a region's patch change does) and through a played
-- "Program No." lane, whose state is set as the lane in Ardour's window sets it. Nothing the host
-- moves may mark the session modified (the driver reads the probe's lines between "PLAYING" and
-- "PLAYED"). Then the session is saved as played, the lane still in Play.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

if Tervix.load_session() then
  Tervix.wait(500)
  local name = Tervix.plugins[1]
  local proc = Session:route_by_name(Tervix.track_name(1)):nth_plugin(0)
  local control = Tervix.program_lane(proc, Session:nominal_sample_rate())
  -- The window's lane sets the state on the control (Automatable::set_parameter_automation_state).
  for _, state in ipairs({ "Write", "Touch", "Play" }) do
    control:set_automation_state(ARDOUR.AutoState[state])
    Tervix.check(control:automation_state() == ARDOUR.AutoState[state],
      name .. ": the \"Program No.\" lane takes " .. state .. " (" .. tostring(control:automation_state()) .. ")")
  end
  -- Saved, so that the session is unmodified before the host moves anything.
  Session:save_state("", false, false, false, false, false)
  print("PLAYING")
  Tervix.send_midi(proc, { 0xB0, 0x20, 0x03 })
  Tervix.wait(200)
  Tervix.send_midi(proc, { 0xC0, 0x05 })
  Tervix.wait(800)
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  Tervix.wait(2500)
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  Tervix.wait(800)
  local number = math.floor(Tervix.param(proc, 618) * 791 + 0.5)
  Tervix.check(number == Tervix.lane_programs[2], name .. ": the played lane selected program " .. Tervix.lane_programs[2] .. " (" .. number .. ")")
  Tervix.checkpoint(proc, name, 1, "played")
  print("PLAYED")
  Session:save_state("", false, false, false, false, false)
  close_session()
end
Tervix.finish()
