// The player manager's task and feature messages. Each reads its whole message before it
// changes anything, so a short or damaged one changes nothing.
#include "data/TaskState.h"

#include <vector>

#include "data/LoveHouseTasks.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"

namespace {

constexpr uint16_t MSG_CERTIFICATE_REQ = 6518;
constexpr uint16_t MSG_CERTIFICATE_EDIT_REQ = 6520;

// One pair as sent, held here until the whole list has been read.
struct TaskEntry {
    int32_t taskId = 0;
    uint8_t state = 0;
};

// Every row rewards 100 experience and 75 G coins, no item; a task starts offered (255).
GuideTask LoveHouseRow(int32_t id, const char* text) {
    GuideTask row;
    row.taskId = id;
    // The hundreds of the id: 604 gives 6, and the guide ids 1 to 3 give 0.
    row.kind = static_cast<uint8_t>(id / 100);
    row.text = text;
    row.values[0] = 100;
    row.values[1] = 75;
    row.values[2] = -1;
    row.listByte = 255;  // no star until the task set gives one
    row.state = 255;
    return row;
}

// A guide task (kind 0): experience only.
GuideTask GuideRow(int32_t id, const char* text, int32_t exp) {
    // Takes kind, starting state and the missing item from the common row, then replaces the two
    // rewards.
    GuideTask row = LoveHouseRow(id, text);
    row.values[0] = exp;
    row.values[1] = -1;
    return row;
}

// The tables are built on the first call and never changed, so pointers to their rows stay valid
// while the program runs. A row's place must match the last two digits of its id, because
// FindLoveHouseTask looks up by position: a row put in the middle would shift those after it.
const std::vector<GuideTask>& LoveHouseSection(int32_t hundred) {
    static const std::vector<GuideTask> kPlant = {
        LoveHouseRow(501, "在爱的小屋中种植一盆苹果树"),
        LoveHouseRow(502, "在爱的小屋中种植一盆爱心树"),
        LoveHouseRow(503, "在爱的小屋中种植一盆喇叭花树"),
        LoveHouseRow(504, "在爱的小屋中种植一盆神秘果树"),
        LoveHouseRow(505, "明天的0点前，使自己的所有植物在成长总值提高250点"),
        LoveHouseRow(506, "明天的0点前，使自己的所有植物在成长总值提高400点")};
    static const std::vector<GuideTask> kWins = {
        LoveHouseRow(601, "前往彩虹岛等待房间，并获得1次任意模式游戏胜利"),
        LoveHouseRow(602, "前往天使国度等待房间，并获得1次任意模式游戏胜利"),
        LoveHouseRow(603, "前往月光之城等待房间，并获得1次任意模式游戏胜利"),
        LoveHouseRow(604, "前往星光之苑等待房间，并获得1次任意模式游戏胜利")};
    static const std::vector<GuideTask> kWatering = {
        LoveHouseRow(701, "前往任意彩虹岛小区爱的小屋房间，为他人的植物浇水1次"),
        LoveHouseRow(702, "前往任意天使国度小区爱的小屋房间，为他人的植物浇水1次"),
        LoveHouseRow(703, "前往任意月光之城小区爱的小屋房间，为他人的植物浇水1次"),
        LoveHouseRow(704, "前往任意星光之苑小区爱的小屋房间，为他人的植物浇水1次"),
        LoveHouseRow(705, "前往任意小区爱的小屋房间，为他人的植物浇水1次"),
        LoveHouseRow(706, "前往所有四个小区爱的小屋房间，为他人的植物浇水1次")};
    static const std::vector<GuideTask> kNone;
    switch (hundred) {
    case 5: return kPlant;
    case 6: return kWins;
    case 7: return kWatering;
    default: return kNone;
    }
}

// u8 count, then count x (task id i32, state u8).
bool ReadTaskEntries(plat::CMsg& msg, std::vector<TaskEntry>& entries) {
    constexpr size_t kEntrySize = 4 + 1;
    uint8_t count = 0;
    msg >> count;
    // Checked before the resize: 9 bytes left hold one entry (9 / 5 = 1), so a count of 2 is
    // refused.
    if (msg.IsBad() || count > msg.GetRemaining() / kEntrySize) return false;
    entries.resize(count);
    for (TaskEntry& e : entries) msg >> e.taskId >> e.state;
    return !msg.IsBad();
}

// i32 result; when 0, one value (then `success` is set). False when the message is damaged.
template <typename T>
bool ReadOnSuccess(plat::CMsg& msg, bool& success, T& value) {
    // On a short message `success` may end up true, so callers must look at the return value
    // first.
    int32_t result = 0;
    msg >> result;
    success = result == 0;
    if (success) msg >> value;
    return !msg.IsBad();
}

// Guide tasks are the hundreds 5 to 7; a negative id names no table.
bool IsGuideTaskId(int32_t taskId) { return taskId >= 500 && taskId < 800; }

}  // namespace

// Rows count from 1: hundred 6, row 4 gives task 604. Row 5 there is null, and so is any row of an
// unknown hundred, whose section is empty.
const GuideTask* FindLoveHouseTask(int32_t hundred, int32_t row) {
    const std::vector<GuideTask>& section = LoveHouseSection(hundred);
    if (row < 1 || static_cast<size_t>(row) > section.size()) return nullptr;
    return &section[static_cast<size_t>(row - 1)];
}

// Positions count from 0, so task 1 is at position 0.
const GuideTask* CohabitTaskTable::Guide(int position) {
    static const GuideTask kGuide[GUIDE_TASKS] = {GuideRow(1, "在爱的小屋中种植一盆小桃树", 100),
                                                  GuideRow(2, "在爱的小屋中用浇水的方法培育1次任意植物", 150),
                                                  GuideRow(3, "在爱的小屋中收获任意植物", 200)};
    return position >= 0 && position < GUIDE_TASKS ? &kGuide[position] : nullptr;
}

// Splits the id into section and row: 702 becomes section 7, row 2. Ids in range without a row,
// such as 500 or 750, give null, and so do the guide tasks 1 to 3.
const GuideTask* CohabitTaskTable::Find(int32_t id) {
    return IsGuideTaskId(id) ? FindLoveHouseTask(id / 100, id % 100) : nullptr;
}

TaskSlot* CTaskState::SlotOf(int32_t taskId) {
    // The sign needs its own test because division rounds toward zero: -5 / 100 is 0 and would
    // pick the first slot. Task 499 belongs to slot 4, while 500 has none.
    if (taskId < 0 || taskId / 100 >= TASK_SLOTS) return nullptr;
    return &taskSlots[taskId / 100];
}

void CPlayerMgr::OnDailyTask(plat::CMsg& msg) {
    std::vector<TaskEntry> entries;
    if (!ReadTaskEntries(msg, entries)) return LogDamaged(msg);
    for (const TaskEntry& e : entries) {
        TaskSlot* slot = SlotOf(e.taskId);
        // The hundred only finds the slot; the full id must match too. An entry for 203 is passed
        // over while slot 2 holds 201, so one task's state never lands on another.
        if (!slot || slot->taskId != e.taskId) continue;
        slot->accepted = 1;
        slot->doneState = e.state;
    }
}

void CPlayerMgr::OnDailyTaskValue(plat::CMsg& msg) {
    int32_t taskId = 0;
    msg >> taskId;
    if (msg.IsBad()) return LogDamaged(msg);
    TaskSlot* slot = SlotOf(taskId);
    // Marks the task done but leaves `accepted` as it is.
    if (slot && slot->taskId == taskId) slot->doneState = 1;
}

// Replaces the task map with the three tasks named. The set is first searched for a guide task,
// and only when it has none are its love-house tasks copied from the tables.
void CPlayerMgr::OnGuideList(plat::CMsg& msg) {
    if (guideTasksLocked) return;
    int32_t ids[3] = {};
    for (int32_t& id : ids) msg >> id;
    // Comes before the clear, so a damaged set leaves the old tasks in place.
    if (msg.IsBad()) return LogDamaged(msg);
    guideTasks.clear();
    // A set naming a guide task (1 to 3) starts the guide chain there: the guide mode holds back
    // further sets until the chain is done.
    for (int32_t id : ids) {
        // The test for 1 or more also keeps `id - 1` from overflowing on the lowest integer.
        const GuideTask* guide = id >= 1 ? CohabitTaskTable::Guide(id - 1) : nullptr;
        if (!guide) continue;
        guideTasks[id] = *guide;
        guideTasksLocked = 1;
        guideTasksPending = 0;
        // The first guide task found ends the search and becomes the only task: a set of 601, 2
        // and 1 stores just task 2.
        return;
    }
    for (int32_t id : ids) {
        if (!IsGuideTaskId(id)) continue;
        // Without a row source the ids are skipped and the map stays empty, yet the pending flag
        // below is still cleared.
        const GuideTask* row = m_guideRows ? m_guideRows(id / 100, id % 100) : nullptr;
        if (!row) continue;
        GuideTask task = *row;
        // Takes the rank state as it stands now, so `rankTaskState` must be up to date before the
        // set arrives.
        task.listByte = rankTaskState;
        guideTasks[id] = std::move(task);
    }
    guideTasksPending = 0;
}

void CPlayerMgr::OnTaskList(plat::CMsg& msg) {
    std::vector<TaskEntry> entries;
    if (!ReadTaskEntries(msg, entries)) return LogDamaged(msg);
    for (const TaskEntry& e : entries) {
        // Looks up without inserting, so an id outside the current set adds no empty task. States
        // that arrive before their set are dropped for the same reason.
        auto it = guideTasks.find(e.taskId);
        if (it != guideTasks.end()) it->second.state = e.state;
    }
}

void CPlayerMgr::OnHouseFlag(plat::CMsg& msg) {
    int32_t taskId = 0;
    msg >> taskId;
    if (msg.IsBad()) return LogDamaged(msg);
    auto it = guideTasks.find(taskId);
    if (it != guideTasks.end()) it->second.state = 1;
}

void CPlayerMgr::OnVipLevel(plat::CMsg& msg) {
    int32_t level = 0;
    bool success = false;
    if (!ReadOnSuccess(msg, success, level)) return LogDamaged(msg);
    // A refusal keeps the level known so far.
    if (success) vipLevel = level;
}

void CPlayerMgr::OnGuardianSummon(plat::CMsg& msg) {
    uint8_t kind = 0;
    bool success = false;
    if (!ReadOnSuccess(msg, success, kind)) return LogDamaged(msg);
    // Without an own player the answer is read and dropped.
    if (success && ownPlayer) ownPlayer->guardianKind = kind;
}

void CPlayerMgr::RequestCertificate() {
    // The kind only decides whether to ask; the request carries the name alone.
    if (certificateName.empty() || (certificateKind != 0 && certificateKind != 1)) return;
    plat::CMsg msg(MSG_CERTIFICATE_REQ);
    msg << certificateName;
    Send(msg, 0);
}

void CPlayerMgr::SendCertificateEdit(const std::string& first, const std::string& second) {
    // Both texts are required; with either one empty nothing is sent.
    if (first.empty() || second.empty()) return;
    plat::CMsg msg(MSG_CERTIFICATE_EDIT_REQ);
    msg << first << second;
    Send(msg, 0);
}
