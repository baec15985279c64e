-- Reloads the soaked session in a new process: both plug-ins and their automation come back;
-- the session plays a little and is saved again under another name.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

if Tervix.load_session() then
  for i, name in ipairs(Tervix.plugins) do
    local route = Session:route_by_name(Tervix.track_name(i))
    local proc = route:isnil() and nil or route:nth_plugin(0)
    if Tervix.check(proc ~= nil and not proc:isnil(), name .. ": back on its track") then
      Tervix.print_automation(proc, name, "reloaded")
    end
  end
  Session:request_play_loop(true, true)
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  Tervix.wait(3000)
  Tervix.check(Session:transport_rolling(), "the reloaded session plays")
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  Tervix.wait(500)
  Session:save_state("reloaded", false, false, false, false, false)
  close_session()
end
Tervix.finish()
