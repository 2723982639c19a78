// The demo server's answers to the profile's promoter windows and monster codex: the own player is
// a promoter with two students and study points to exchange; the codex holds the hunt's 23
// monsters, a few of them discovered and two ready to be tamed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoProfileMore {
public:
    static constexpr uint32_t kStudyPoints = 2600;
    // The codex answer's values by monster number (-1 unknown, 0 discovered, above 0 the taming).
    static std::vector<int16_t> CodexValues();

    // True when the request is one of these pages' (`out` the answers, `problem` why none came).
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

private:
    std::vector<std::string> m_students{"小蝶", "阿杰"};
    uint32_t m_studyPoints = kStudyPoints;
    std::vector<int16_t> m_codex = CodexValues();
};
