-- Reopens the session of sound_session.lua in a new process, whose simulated instrument appends
-- what it receives to TERVIX_SIMULATED_INSTRUMENT_LOG: the sound the session was saved with must
-- reach the instrument on its own, with the plug-in's window closed. Then a host program is
-- picked from Ardour's list, which must reach it as well. Before the pick this script writes
-- "# picked" to the log; a checkpoint after each ("sound-reopened", "sound-picked") leaves the
-- snapshot and the host's view for the driver to compare with what the instrument got.
dofile(assert(os.getenv("TERVIX_ARDOUR_COMMON")))

local i = tonumber((assert(os.getenv("TERVIX_SOUND_EDITION"), "TERVIX_SOUND_EDITION not set")))
local log_path = assert(os.getenv("TERVIX_SIMULATED_INSTRUMENT_LOG"), "TERVIX_SIMULATED_INSTRUMENT_LOG not set")
-- Keep in step with SOUND_PICKED in ardour_session_test.py.
local picked = 61

local function mark(line)
  local f = assert(io.open(log_path, "a"))
  f:write(line .. "\n")
  f:close()
end

-- Edit-buffer dumps in the instrument's log since its last "#" line.
local function dumps()
  local count = 0
  local f = io.open(log_path, "r")
  if f == nil then return 0 end
  for line in f:lines() do
    if line:sub(1, 1) == "#" then
      count = 0
    elseif line:find("^%S+ f0 01 2b 03 ") then
      count = count + 1
    end
  end
  f:close()
  return count
end

if Tervix.load_session() then
  local name = Tervix.plugins[i]
  local proc = Session:route_by_name(Tervix.track_name(i)):nth_plugin(0)
  Tervix.check(Tervix.until_true(function() return dumps() > 0 end, 20000),
    name .. ": the reopened session's sound reached the instrument")
  Tervix.checkpoint(proc, name, i, "sound-reopened")
  mark("# picked")
  Tervix.load_program(proc:to_insert():plugin(0), picked)
  Tervix.check(Tervix.until_true(function() return dumps() > 0 end, 20000),
    name .. ": host program " .. picked .. " picked from Ardour's list reached the instrument")
  Tervix.checkpoint(proc, name, i, "sound-picked")
  close_session()
end
Tervix.finish()
