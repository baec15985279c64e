-- Reopens the session saved as played, its "Program No." lane still in Play. The reopened session
-- stands at its start, where the lane holds its first program, not the one the sound was saved
-- with: Ardour hands the instrument edition the values it saved and the lane's program in its first
-- block. The engine runs a while with the transport stopped, then a snapshot is saved for the
-- driver to tell which sound the plug-in holds, and under which name.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

if Tervix.load_session() then
  local name = Tervix.plugins[1]
  local proc = Session:route_by_name(Tervix.track_name(1)):nth_plugin(0)
  local control = proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 618), false)
  Tervix.check(not control:isnil() and control:automation_state() == ARDOUR.AutoState.Play,
    name .. ": the \"Program No.\" lane is back in Play")
  Tervix.check(Session:transport_sample() == 0, "the reopened session stands at its start (" .. Session:transport_sample() .. ")")
  Tervix.wait(1000)
  Tervix.checkpoint(proc, name, 1, "reopened")
  close_session()
end
Tervix.finish()
