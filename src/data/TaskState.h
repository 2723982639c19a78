// Values of one log-in that several screens share through the player manager: the daily task
// slots, the love-house guide tasks, the rainbow task state and prices, the VIP level, the
// certificate target and a few one-shot flags. The manager's task messages update them; the
// screens read and write the rest in place.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace plat {
class CMsg;
}

// One daily task category (task id / 100 = 0 to 4); the community hall fills id and text.
struct TaskSlot {
    int32_t taskId = 0;
    char taskText[260] = {};
    uint8_t accepted = 0;
    uint8_t doneState = 0;
};

// A row of the love-house guide task tables, and the guide task copied from it.
struct GuideTask {
    int32_t taskId = 0;
    uint8_t kind = 0;
    std::string text;
    int32_t values[3] = {};
    uint8_t listByte = 0;  // the star reward: takes `rankTaskState` when a task set copies it
    uint8_t state = 0;
};

// What the player manager uses of the star-agency data manager: the readers of its two answers
// and its requests.
class IAgencyData {
public:
    virtual ~IAgencyData() = default;
    // True when the star list was read whole and not refused (the wardrobe is asked for then).
    virtual bool ReadAgencyData(plat::CMsg& msg) = 0;
    virtual void RequestAgencyStars() = 0;
    virtual void ReadAgencyStars(plat::CMsg& msg) = 0;
    virtual void ClearPlayerData() = 0;
};

class CTaskState {
public:
    static constexpr int TASK_SLOTS = 5;
    // The rainbow task's default time limit, 30 minutes.
    static constexpr int32_t RAINBOW_TIME_LIMIT = 1800000;

    uint8_t fameAnnouncePending = 1;
    uint8_t playFlag = 0;
    uint8_t fameAnnounceEnabled = 0;
    uint32_t fameAnnounceTime = 0;

    uint8_t dailyTasksPending = 0;
    TaskSlot taskSlots[TASK_SLOTS];
    uint8_t guideTasksPending = 1;
    // The guide mode: set while the player follows the guide chain (tasks 1 to 3), during which
    // the love cottage's task sets are not taken.
    uint8_t guideTasksLocked = 0;
    // The love cottage's tasks by id: the guide task, or the task set of kinds 5 to 7.
    std::map<int32_t, GuideTask> guideTasks;

    uint32_t rainbowStartTime = 0;
    int32_t rainbowTimeLimit = RAINBOW_TIME_LIMIT;
    uint8_t rainbowColour = 0;
    uint8_t rainbowByteB = 0;
    uint8_t rainbowMission = 0;
    uint8_t rainbowByteD = 0;
    int32_t rainbowMode = 0;
    int32_t rainbowBase = 0;
    int32_t rainbowValue = 0;
    int32_t rainbowFastCost = 1500;
    int32_t rainbowKeepCost = 500;
    int32_t rainbowResetCost = 500;
    int32_t rainbowCostD = 500;
    uint8_t rainbowFlag = 1;
    int32_t rainbowTimers[4] = {};

    uint8_t firstHallVisit = 1;
    uint8_t resultFlags[2] = {};
    std::string certificateName;
    int32_t certificateKind = 0;
    int32_t vipLevel = 0;

    // The number of friends the friend list last announced; the screens' friend answers add and
    // take one.
    int32_t friendCount = 0;
    // timeGetTime of the last pet status request.
    uint32_t petStatusTime = 0;
    // The player the last profile dialog showed, for the dialogs opened after it (certificate,
    // bangle, VIP); the certificate flag asks the certificate dialog to show that player's.
    std::string targetName;
    int32_t targetGender = 1;
    uint8_t certificateFlag = 0;
    // The world boss as the hall and room answers leave it: two values, the time left split at
    // one hour into the wait beyond it and the boss time within it (seconds), and when it came.
    uint32_t bossValue1 = 0;
    uint32_t bossValue2 = 0;
    uint32_t bossWaitSeconds = 0;
    uint32_t bossSeconds = 0;
    uint32_t bossReceiptTime = 0;
    // While set, the community hall opens the boss notice (and clears it).
    uint8_t bossNoticeFlag = 0;
    // While set, the result screens show the boss logo.
    uint8_t bossLogoFlag = 0;
    // Set while a lobby screen (the hall's panel or the lobby) was built last, cleared when a play
    // starts: the waiting room announces entries by fame only while it is set.
    uint8_t entryAnnounceFlag = 1;
    // Cleared when a room is entered.
    uint8_t fameNoticeFlag = 0;

    // The rank tasks the hall's task answer (12101) leaves: one slot per category (-1 empty), the
    // task state (255 none yet; also the star kind the love cottage's task sets reward: 0 a
    // star, 1 a heart) and the refresh mark.
    TaskSlot rankTasks[TASK_SLOTS];
    uint8_t rankTaskState = 255;
    uint8_t rankTaskRefresh = 0;
    void ClearRankTasks() {
        for (TaskSlot& slot : rankTasks) slot = TaskSlot{-1, {}, 0, 0};
        rankTaskRefresh = 0;
        rankTaskState = 255;
    }

    // The daily task slot that a task id belongs to, or null when its hundred names none.
    TaskSlot* SlotOf(int32_t taskId);
};
