-- Plays the reopened session: the host moves the instrument edition's program from its track (a
-- bank select and a program change, as a region's patch change does) and through a played
-- "Program No." lane, whose state is set as the lane in Ardour's window sets it, after its track is
-- bounced with processing. Nothing the host
-- moves may mark the session modified (the driver reads the probe's lines between "PLAYING" and
-- "PLAYED"). Then the session is saved as played, the lane still in Play.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

if Tervix.load_session() then
  Tervix.wait(500)
  local name = Tervix.plugins[1]
  local proc = Session:route_by_name(Tervix.track_name(1)):nth_plugin(0)
  Tervix.bounce(1, name)
  local control = Tervix.program_lane(proc)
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
  local program = function() return math.floor(Tervix.param(proc, 618) * 791 + 0.5) end
  -- Stopped at the start, the lane hands over its first program.
  local first = Tervix.until_true(function() return program() == Tervix.lane_programs[1] end, 10000)
  Tervix.check(first, name .. ": the lane's first program " .. Tervix.lane_programs[1] .. " before playing (" .. program() .. ")")
  -- Every program the lane hands over while it plays, in order, until the transport has played
  -- past its change and a beat and a half on.
  local held = { program() }
  local past = Temporal.timepos_t.from_ticks(Tervix.lane_change + 3 * Temporal.ticks_per_beat / 2):samples()
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  Tervix.until_true(function()
    local n = program()
    if held[#held] ~= n then held[#held + 1] = n end
    return Session:transport_sample() >= past
  end, 20000, 1)
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  Tervix.check(Session:transport_sample() >= past, name .. ": played past the lane's change (" .. Session:transport_sample() .. " of " .. past .. " samples)")
  Tervix.check(first and #held == 2 and held[2] == Tervix.lane_programs[2],
    name .. ": the lane stepped from program " .. Tervix.lane_programs[1] .. " to " .. Tervix.lane_programs[2] .. " (held " .. table.concat(held, " ") .. ")")
  Tervix.wait(800)
  local number = program()
  Tervix.check(number == Tervix.lane_programs[2], name .. ": the played lane selected program " .. Tervix.lane_programs[2] .. " (" .. number .. ")")
  Tervix.checkpoint(proc, name, 1, "played")
  print("PLAYED")
  Session:save_state("", false, false, false, false, false)
  close_session()
end
Tervix.finish()
