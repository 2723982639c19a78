// The player manager's task and feature messages. Each reads its whole message before it
// changes anything, so a short or damaged one changes nothing.
#include "data/TaskState.h"

#include <vector>

#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"

namespace {

constexpr uint16_t MSG_CERTIFICATE_REQ = 6518;
constexpr uint16_t MSG_CERTIFICATE_EDIT_REQ = 6520;

struct TaskEntry {
    int32_t taskId = 0;
    uint8_t state = 0;
};

// u8 count, then count x (task id i32, state u8).
bool ReadTaskEntries(plat::CMsg& msg, std::vector<TaskEntry>& entries) {
    constexpr size_t kEntrySize = 4 + 1;
    uint8_t count = 0;
    msg >> count;
    if (msg.IsBad() || count > msg.GetRemaining() / kEntrySize) return false;
    entries.resize(count);
    for (TaskEntry& e : entries) msg >> e.taskId >> e.state;
    return !msg.IsBad();
}

// i32 result; when 0, one value (then `success` is set). False when the message is damaged.
template <typename T>
bool ReadOnSuccess(plat::CMsg& msg, bool& success, T& value) {
    int32_t result = 0;
    msg >> result;
    success = result == 0;
    if (success) msg >> value;
    return !msg.IsBad();
}

// Guide tasks are the hundreds 5 to 7; a negative id names no table.
bool IsGuideTaskId(int32_t taskId) { return taskId >= 500 && taskId < 800; }

}  // namespace

TaskSlot* CTaskState::SlotOf(int32_t taskId) {
    if (taskId < 0 || taskId / 100 >= TASK_SLOTS) return nullptr;
    return &taskSlots[taskId / 100];
}

void CPlayerMgr::OnDailyTask(plat::CMsg& msg) {
    std::vector<TaskEntry> entries;
    if (!ReadTaskEntries(msg, entries)) return LogDamaged(msg);
    for (const TaskEntry& e : entries) {
        TaskSlot* slot = SlotOf(e.taskId);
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
    if (slot && slot->taskId == taskId) slot->doneState = 1;
}

void CPlayerMgr::OnGuideList(plat::CMsg& msg) {
    if (guideTasksLocked) return;
    int32_t ids[3] = {};
    for (int32_t& id : ids) msg >> id;
    if (msg.IsBad()) return LogDamaged(msg);
    guideTasks.clear();
    for (int32_t id : ids) {
        if (!IsGuideTaskId(id)) continue;
        const GuideTask* row = m_guideRows ? m_guideRows(id / 100, id % 100) : nullptr;
        if (!row) continue;
        GuideTask task = *row;
        task.listByte = taskListByte;
        guideTasks[id] = std::move(task);
    }
    guideTasksPending = 0;
}

void CPlayerMgr::OnTaskList(plat::CMsg& msg) {
    std::vector<TaskEntry> entries;
    if (!ReadTaskEntries(msg, entries)) return LogDamaged(msg);
    for (const TaskEntry& e : entries) {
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
    if (success) vipLevel = level;
}

void CPlayerMgr::OnGuardianSummon(plat::CMsg& msg) {
    uint8_t kind = 0;
    bool success = false;
    if (!ReadOnSuccess(msg, success, kind)) return LogDamaged(msg);
    if (success && ownPlayer) ownPlayer->guardianKind = kind;
}

void CPlayerMgr::RequestCertificate() {
    if (certificateName.empty() || (certificateKind != 0 && certificateKind != 1)) return;
    plat::CMsg msg(MSG_CERTIFICATE_REQ);
    msg << certificateName;
    Send(msg, 0);
}

void CPlayerMgr::SendCertificateEdit(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return;
    plat::CMsg msg(MSG_CERTIFICATE_EDIT_REQ);
    msg << first << second;
    Send(msg, 0);
}
