/*
 * Holds the demo's judging and scoring rules as Lua text and cuts such a text into messages.
 * DemoJudgeScript copies the rules and fills in the autoplay switch; JudgeScriptPieceMsgs returns
 * the pieces in sending order without looking at the content. The script keeps state between
 * calls: updatePanjung stores the arrow grade that perfect, great, cool, bad and miss then read,
 * and SetTestMode0 sets the flag that lets SetTestMode1 press the finish.
 */
#include "DemoJudgeScript.h"

#include <algorithm>

#include "MsgHelpers.h"

namespace {

constexpr uint16_t kJudgeScriptNtfId = 2103;

// Grades: the arrow mode's 0 perfect, 1 great, 2 cool, 3 bad, 4 miss; the lane modes' note
// engine counts 4 as its best grade and 0 as a miss.
constexpr const char* kDemoJudgeRules = R"LUA(
-- lumen demo judge rules
local AUTO_PLAY = %AUTO%

function IsAutoPlay() return AUTO_PLAY end

-- Arrow mode: the bar fraction of the press decides the grade; the press belongs to the nearer
-- bar boundary.
m_currPanjung = 4
local windows = { 0.04, 0.08, 0.13, 0.20 }

function initPanjung() m_currPanjung = 4 end

function updatePanjung(fraction)
  local d = math.min(fraction, 1 - fraction)
  m_currPanjung = 4
  for grade = 1, #windows do
    if d <= windows[grade] then m_currPanjung = grade - 1 break end
  end
end

function perfect() return m_currPanjung == 0 end
function great() return m_currPanjung == 1 end
function cool() return m_currPanjung == 2 end
function bad() return m_currPanjung == 3 end
function miss() return m_currPanjung == 4 end
function setmiss() m_currPanjung = 4 return m_currPanjung end
function isInvalidIndex(index) return index < 0 end

-- Sequences: counts first, then the 22 keys of each record.
local function keysEqual(count, ...)
  local keys = { ... }
  for i = 1, count do
    if keys[i] ~= keys[22 + i] then return false end
  end
  return true
end

function CompareAll(targetCount, inputCount, ...)
  return targetCount == inputCount and targetCount > 0 and keysEqual(targetCount, ...)
end

function CompareHead(inputCount, ...)
  return inputCount > 0 and inputCount <= 22 and keysEqual(inputCount, ...)
end

function getMatchedIndex(a, b, c, d, ...)
  local keys = { ... }
  for i = 1, 22 do
    if keys[i] ~= keys[22 + i] then return i - 1 end
  end
  return 22
end

function isFinishSuccess(grade, keysLeft) return grade <= 1 and keysLeft == 0 end
function isFinishSkill(level) return level >= 9 end
function CreateSkillTree(level) return level > 0 end

-- Scores
local points = { [0] = 1000, 800, 500, 200, 0 }
local function gradePoints(grade) return points[grade] or 0 end

function calcScore(grade, combo, level)
  return gradePoints(grade) * (1 + math.min(combo, 100) / 100) + level * 10
end
function calcScoreFree(grade, combo, level, bonus) return calcScore(grade, combo, level) + bonus * 50 end
function calcScoreBase(grade, combo, level, keys) return gradePoints(grade) + keys * 20 + level end
function calcScoreCrazy(grade, combo, level, keys, gauge)
  return calcScoreBase(grade, combo, level, keys) * (1 + gauge / 10)
end
function calcScoreRev(score) return -score end
function calcScore8Key(score) return score * 1.5 end

m_plusMoney = 0
function calcplusMoney(...)
  local sum = 0
  for _, v in ipairs({ ... }) do sum = sum + v end
  m_plusMoney = math.floor(sum / 100)
end

-- Lane modes: the distance in chart ticks (192 to a bar); a lucky press lifts a fair grade to
-- the best one and uses the luck up.
local function laneGrade(distance, widths)
  for i = 1, #widths do
    if distance <= widths[i] then return #widths + 1 - i end
  end
  return 0
end

function ChoseJudgeResult(distance, luck, lane, bonusA, bonusB, autoPictures, inputMode)
  local widths = inputMode == 0 and { 6, 15, 20, 25 } or { 5, 10, 16, 20 }
  local grade = laneGrade(distance, widths)
  if autoPictures then grade = 4 end
  if luck and grade >= 2 and grade < 4 then return 4, false end
  return grade, luck
end

function ChoseDrumJudgeResult(distance, luck, loose)
  local widths = loose and { 7, 15, 21, 25 } or { 5, 13, 19, 23 }
  local grade = laneGrade(distance, widths)
  if luck and grade >= 2 and grade < 4 then return 4, false end
  return grade, luck
end

function ChoseMoveupJudgeResult(distance, lane)
  return laneGrade(distance, { 1, 5, 10, 16, 20 })
end

-- Test mode: type the target sequence key by key, then Space after the next bar boundary.
local typed, ready = 0, false

function SetTestMode0(time, fraction, barMs, finish, id, inputCount, targetCount, ...)
  local keys = { ... }
  if inputCount < targetCount then
    InputTestMode0(time, keys[inputCount + 1])
    typed = inputCount + 1
    ready = typed == targetCount
    return true
  end
  ready = targetCount > 0
  return false
end

function SetTestMode1(fraction, previous, step, bar, halfBar, a, b, typedNow)
  if ready and fraction < previous then
    InputTestMode1()
    ready = false
  end
end

function SetTestMode2(a, b, c, d) end
)LUA";

}  // namespace

// Arrow presses are graded by their distance to the nearer bar boundary: a fraction of 0.95 is
// 0.05 away, past 0.04 but within 0.08, which gives grade 1, great. The combo bonus stops growing
// at 100, where it doubles the points: grade 0 with combo 50 at level 3 scores 1000 * 1.5 + 30 =
// 1530. In the lane modes a distance of 12 with inputMode 0 falls in the second width and gives 4
// + 1 - 2 = 3, which a lucky press turns into 4.
std::string DemoJudgeScript(bool autoPlay) {
    std::string text = kDemoJudgeRules;
    const std::string marker = "%AUTO%";
    // The marker must stay in the rules: without it find returns npos and replace throws. Only the
    // first occurrence is filled in, as a bare Lua boolean.
    text.replace(text.find(marker), marker.size(), autoPlay ? "true" : "false");
    return text;
}

std::vector<plat::CMsg> JudgeScriptPieceMsgs(std::string_view text, size_t pieceSize) {
    std::vector<plat::CMsg> pieces;
    // A piece size of 0 would never move the position forward, and the loop would not end.
    pieceSize = std::max<size_t>(pieceSize, 1);
    size_t from = 0;
    // The body runs before the test, so an empty text still gives one message, flagged last with
    // total 0. At the default size, 10000 bytes go out as 4096, 4096 and 1808.
    do {
        const size_t size = std::min(pieceSize, text.size() - from);
        const bool last = from + size == text.size();
        plat::CMsg msg(kJudgeScriptNtfId);
        CMsgWriteU32(msg, last ? 1u : 0u);
        // Only the first piece has this field, so a reader must know which piece it holds to find
        // the size and the bytes.
        if (from == 0) CMsgWriteU32(msg, static_cast<uint32_t>(text.size()));
        CMsgWriteU32(msg, static_cast<uint32_t>(size));
        msg.WriteData(text.data() + from, size);
        pieces.push_back(std::move(msg));
        from += size;
    } while (from < text.size());
    return pieces;
}
