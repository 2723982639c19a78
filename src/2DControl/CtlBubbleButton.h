// One speech bubble of a chat-bubble stack: a button whose picture is the frame of one of eleven
// bubble sizes, with a multi-line emote label for the text. The newest bubble rests at its home
// and rises slowly, older bubbles follow the one below them, and the player can drag a bubble.
#pragma once

#include <cstdint>
#include <string>

#include "2DControl/CtlButton.h"

namespace Ctl2D {

class CCtlBubbleButton : public CCtlButton {
public:
    static constexpr int32_t kSizes = 11;
    static constexpr uint32_t kMotionStepMs = 50;
    static constexpr uint32_t kRiseTestMs = 800;
    static constexpr float kRiseDistance = -10.0f;

    CCtlBubbleButton() = default;
    ~CCtlBubbleButton() override = default;

    // The stack feeds its input through HandleDrag; the element takes none of its own.
    bool HandleInput(const InputEvent&) override { return false; }
    void UpdateElement() override;
    // Bubbles make no command sound.
    void OnCommand(uint32_t, CCtlElement*, uint32_t) override {}

    bool HandleDrag(const InputEvent& input);
    // Pictures and hit mask of the bubble, and its text label in the text rectangle of its size
    // (set the size and the folder first).
    bool Create(const char* normal, const char* hover, const char* pushed, const char* focus, const plat::RECT* rect,
                const char* mask, CCtlBase* parent);

    // The text label's operations.
    void ShowBubbleWaitingPicture();
    void SetBubbleText(const std::string& text);
    void SetBubbleNumber(int32_t number);
    void SetBubbleTextColor(uint32_t colour);
    bool IsBubbleTextEmpty() const;
    void SetBubbleAlign(uint32_t align, uint32_t valign);
    void SetBubbleSingleLine(bool single);
    CCtlLabel* GetTextLabel() const { return m_pText; }

    // The text rectangle inside the picture of a size, and the lines it holds (height / 16).
    static plat::RECT TextRect(int32_t size);
    static int32_t TextLines(int32_t size);
    // How far a follower keeps above the bubble it follows.
    float FollowOffset() const;

    void SetSize(int32_t size) { m_nSize = size; }
    int32_t GetSize() const { return m_nSize; }
    void SetPicFolder(const std::string& folder) { m_strFolder = folder; }
    void SetOlder(CCtlBubbleButton* older) { m_pOlder = older; }
    CCtlBubbleButton* GetOlder() const { return m_pOlder; }
    void SetLeader(CCtlBubbleButton* leader) { m_pLeader = leader; }
    CCtlBubbleButton* GetLeader() const { return m_pLeader; }
    void SetPosition(uint8_t position) { m_nPosition = position; }
    uint8_t GetPosition() const { return m_nPosition; }
    void SetHome(float x, float y) {
        m_fHomeX = x;
        m_fHomeY = y;
    }
    float GetHomeX() const { return m_fHomeX; }
    float GetHomeY() const { return m_fHomeY; }
    void ClearMotionFlags() {
        m_bSettled = 0;
        m_bRising = 0;
    }
    bool IsSettled() const { return m_bSettled != 0; }
    bool IsRising() const { return m_bRising != 0; }

private:
    void MotionStep();

    CCtlBubbleButton* m_pOlder = nullptr;
    CCtlBubbleButton* m_pLeader = nullptr;
    uint8_t m_nPosition = 0;
    float m_fGrabX = 0.0f, m_fGrabY = 0.0f;
    float m_fHomeX = 0.0f, m_fHomeY = 0.0f;
    float m_fRise = 0.0f;
    uint32_t m_nMotionTick = 0;
    CCtlLabel* m_pText = nullptr;  // a child: it goes with the bubble
    int32_t m_nSize = 0;
    std::string m_strFolder;
    uint32_t m_nRiseTick = 0;
    uint8_t m_bSettled = 0;
    uint8_t m_bRising = 0;
};

}  // namespace Ctl2D
