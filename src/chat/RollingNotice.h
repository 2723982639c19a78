// Call cards that the server broadcasts (a flower-vote card, 2125, and a wish card, 2134): each
// is shown in a call window that this notice makes and then drives through three timed phases:
// slide in, stay 15 s, fade out.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
class CMsg;
}

class CRollingNotice {
public:
    static constexpr uint16_t MSG_FLOWER_PK_NTF = 2125;
    static constexpr uint16_t MSG_WISH_NTF = 2134;
    static constexpr size_t kNameBytes = 19;
    static constexpr size_t kTextBytes = 259;
    static constexpr uint32_t kHoldMs = 15000;
    static constexpr uint32_t kStepMs = 5;
    // The message's colour in the call window.
    static constexpr uint32_t kTextColour = 0xFFFFFFFF;

    enum Phase : uint8_t { PHASE_IDLE = 0, PHASE_SLIDE = 1, PHASE_HOLD = 2, PHASE_FADE = 3, PHASE_DONE = 4 };

    CRollingNotice();
    ~CRollingNotice();
    CRollingNotice(const CRollingNotice&) = delete;
    CRollingNotice& operator=(const CRollingNotice&) = delete;
    static CRollingNotice* Instance();

    void InitFont();
    // 2125 and 2134; other ids are ignored.
    void OnMessage(plat::CMsg& msg);
    // Message kind 0 for 2125, 1 for 2134 (the richer card, with its effect).
    void OnCallCardNtf(plat::CMsg& msg, uint8_t messageKind);
    void Start();
    // Once per frame, after the frame's other updates and before the scene is drawn.
    void Update();
    // The call window draws the card.
    void Render() {}

    uint8_t GetPhase() const { return m_nPhase; }
    float GetSlideCounter() const { return m_fSlide; }
    int32_t GetFadeCounter() const { return m_nFade; }
    const std::string& GetNameLine() const { return m_strNameLine; }
    const std::string& GetText() const { return m_strText; }

private:
    float m_fSlide = 0.0f;
    uint8_t m_nPhase = PHASE_IDLE;
    uint32_t m_nHoldStamp = 0;
    int32_t m_nFade = 0;
    uint32_t m_hFont = 0;
    uint8_t m_nCardKind = 0;
    uint8_t m_nCardVariant = 0;
    std::string m_strNameLine;
    std::string m_strSecondName;
    std::string m_strText;
    uint32_t m_nSlideStamp = 0;
    uint32_t m_nFadeStamp = 0;
};
