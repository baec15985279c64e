-- The soak, second step: the session with its loop range plays looping for 30 s, with the
-- simulated instrument on the plug-ins' ports; then it is saved.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

if Tervix.load_session() then
  local loop = Session:locations():auto_loop_location()
  if Tervix.check(loop ~= nil, "the session has its loop range") then
    local loop_end = loop:_end():samples()
    Session:request_play_loop(true, true)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    local positions = {}
    for second = 1, 30 do
      Tervix.wait(1000)
      positions[#positions + 1] = Session:transport_sample()
    end
    Tervix.check(Session:transport_rolling(), "the transport still rolls after 30 s")
    local wraps, inside = 0, true
    for k = 2, #positions do
      if positions[k] < positions[k - 1] then wraps = wraps + 1 end
      if positions[k] > loop_end then inside = false end
    end
    Tervix.check(wraps >= 5, "the transport looped " .. wraps .. " times (" .. table.concat(positions, " ") .. ")")
    Tervix.check(inside, "the transport stayed in the loop")
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    Tervix.wait(500)
  end

  for i, name in ipairs(Tervix.plugins) do
    local proc = Session:route_by_name(Tervix.track_name(i)):nth_plugin(0)
    Tervix.check_parameters(proc:to_insert():plugin(0), name)
    Tervix.print_automation(proc, name, "played")
  end
  Session:save_state("", false, false, false, false, false)
  close_session()
end
Tervix.finish()
