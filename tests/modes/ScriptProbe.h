// Lua for the script tests: "record" keeps its arguments as text in the global "args" and counts
// its calls in "calls".
#pragma once

inline constexpr const char* kScriptRecordLib = R"LUA(
function record(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
  args = table.concat(parts, ",")
  calls = (calls or 0) + 1
end
)LUA";
