// The rules every chat input applies to a typed line: flood limits, the whisper and family
// prefixes, the expression codes and the emote commands inside a text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chat/EmoteMatch.h"

class CChatInputRules {
public:
    static constexpr int32_t kNoCode = 255;
    static constexpr uint8_t kModeChannel = 0;
    static constexpr uint8_t kModeWhisper = 1;
    static constexpr uint8_t kModeFamily = 2;

    CChatInputRules();
    ~CChatInputRules();
    CChatInputRules(const CChatInputRules&) = delete;
    CChatInputRules& operator=(const CChatInputRules&) = delete;

    static CChatInputRules* Instance();

    // 0 accept, 1 too soon after the last line, 2 the same line again too soon.
    int32_t CheckFlood(const std::string& line);
    int32_t CheckSpeakerFlood(const std::string& line);

    // Takes a leading "/家族 " or "[name] " off the line: 2 family (target the own player's
    // family, empty without an own record or a family),
    // 1 whisper (target the name), 0 channel (line unchanged, target empty).
    static uint8_t ParseTarget(std::string& line, std::string& target);

    // Index of a 5-byte expression code, or kNoCode.
    static int32_t MatchMonkeyCode(const std::string& line);
    static int32_t MatchCharacterCode(const std::string& line);
    // Callers stay inside 0..23 and 0..5.
    static const std::string& GetMonkeyCode(int32_t index);
    static const std::string& GetCharacterCode(int32_t index);

    static uint32_t GetEmoteCount();
    // Empty outside 0..71.
    static void GetEmoteCommand(int32_t index, std::string& command);
    // Every emote command in the text (ASCII letters of any case), sorted by first byte; a
    // command inside a longer one matches too, after it when its row comes later.
    static void FindEmotes(const std::string& text, std::vector<EmoteMatch>& matches);

private:
    struct FloodState {
        std::string line;
        uint32_t time = 0;
    };
    static int32_t CheckFlood(FloodState& state, const std::string& line, uint32_t anyLineMs, uint32_t sameLineMs);

    FloodState m_chat;
    FloodState m_speaker;
};
