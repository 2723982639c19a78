// The demo's judge script: our own judging and scoring rules, answering every script function
// the client knows. The demo server sends it in pieces (message 2103) during server selection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Msg.h"

// The script text; with `autoPlay` its "IsAutoPlay" answers true and the test-mode functions
// type every offered sequence by themselves.
std::string DemoJudgeScript(bool autoPlay = false);

// The text cut into 2103 messages of at most `pieceSize` bytes: the first carries the total, the
// last the last-piece flag.
std::vector<plat::CMsg> JudgeScriptPieceMsgs(std::string_view text, size_t pieceSize = 4096);
