// The notices both result screens share with the rest of the client: the play-time notice (its
// texts are the state manager's too) and the level task notice.
#pragma once

#include <cstdint>

// The text of play-time notice kind 0 to 4; empty for any other kind.
const char* PlayTimeNoticeText(int kind);

// Which play-time notice a result arms for `quarters` quarter hours online when `last` quarters
// were announced last; -1 for none. From 20 quarters on every result brings kind 0.
int ResultPlayTimeKind(int quarters, int last);

// A result's play-time notice: armed from the local row, it shows the message box with a
// 60-second countdown and closes it at the end. The client-wide last announced quarter count
// (CStateMgr::s_lastPlayTimeStep) moves with it.
class CResultPlayTimeNotice {
public:
    static constexpr uint32_t kShowMs = 60000;

    CResultPlayTimeNotice() = default;
    // A notice still running when its result screen goes is run to its end by the state manager.
    ~CResultPlayTimeNotice();
    CResultPlayTimeNotice(const CResultPlayTimeNotice&) = delete;
    CResultPlayTimeNotice& operator=(const CResultPlayTimeNotice&) = delete;

    // True when a notice was armed.
    bool Arm(uint32_t onlineMinutes);
    // Once a frame while the dialog lives.
    void Update();
    bool IsArmed() const { return m_nArmed == 0; }
    int32_t GetKind() const { return m_nKind; }

private:
    int32_t m_nArmed = -1;
    uint32_t m_nStart = 0;
    int32_t m_nKind = -1;
};

// The two task lines of a level; false for a level without a task, which leaves the labels as
// they are. `second` is null where the level changes only the first line.
struct ResultTaskLines {
    const char* first;
    const char* second;
};
bool ResultTaskTexts(uint32_t level, ResultTaskLines& lines);
// Fills Notice0, Notice1, Mission0 and Mission1 of the dialog on screen for the level.
void ShowResultTaskNotice(uint32_t level);
