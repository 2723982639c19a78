/*
 * Supplies the texts of the play-time and level task notices and runs a result's play-time
 * countdown. Arm turns online minutes into quarter hours, lets ResultPlayTimeKind choose a notice
 * against the client-wide last announced count, and opens the message box. Update then rewrites
 * the box with the remaining seconds until the time is up. The task notice is a plain table lookup
 * by level, written straight into the dialog's labels.
 */
#include "dialog/result/ResultNotices.h"

#include <cstdio>
#include <string>

#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "platform/core/Time.h"

namespace {

// Indexed by notice kind, so the order must match the numbers ResultPlayTimeKind returns. The
// bound 5 in PlayTimeNoticeText is written by hand and has to follow a change in length.
const char* const kResultPlayTimeTexts[] = {
    "您已进入不健康游戏时间，为了您的健康，请您立即下线休息。如不下线，您的身体将受到损害，您的收益已降为零，直到您的累计下线时间满5小时后，才能恢复正常。",
    "您已经进入疲劳游戏时间，您的游戏收益将降为正常值的50％，为了您的健康，请尽快下线休息，做适当身体活动，合理安排学习生活",
    "您累计在线时间已满3小时，请您下线休息，做适当身体活动",
    "您累计在线时间已满2小时",
    "您累计在线时间已满1小时",
};

struct ResultTaskRow {
    uint32_t level;
    ResultTaskLines lines;
};

// Levels are matched exactly, so one between two rows, such as 4, has no task. The first text goes
// to its label without a null check; a null second text is allowed.
const ResultTaskRow kResultTaskRows[] = {
    {0, {"", ""}},
    {1, {"", ""}},
    {3, {"完成一首3级的歌曲，", "并且完成50combo以上既可升级。"}},
    {5, {"在组队模式下完成一首歌曲，", "并且完成50combo以上既可升级。"}},
    {7, {"顺利完成一次情侣模式，", "并且成功添加一位好友。"}},
    {9, {"小屋橱柜中拥有4件物品，即可过关。", nullptr}},
    {11, {"顺利完成一首5级的歌曲，", "并且完成100combo以上既可过关。"}},
    {13, {"顺利完成一次PK模式，", "并且获得胜利既可过关。"}},
    {15, {"顺利完成一局六键模式，", "并且命中率达到80％既可过关。"}},
    {17, {"顺利完成一首6级的歌曲，", "并且完成100Combo以上既可以过关。"}},
    {19, {"顺利完成一首7级的歌曲，", "并且notes的Miss数不超过20个。"}},
    {22, {"顺利完成一首3级的反箭模式，", "并且完成50combo以上既可以过关。"}},
    {24, {"顺利完成一首8级的歌曲，", "并且完成200Combo以上既可以过关。"}},
    {29, {"顺利完成一首5级歌曲，", "并且使用4倍速既可以完成任务。"}},
    {34, {"顺利完成一首6级歌曲，", "并且使用4倍速既可以完成任务。"}},
    {39, {"顺利完成一首7级歌曲，", "并且使用1倍速既可以完成任务。"}},
    {41, {"顺利完成一首6级歌曲，", "并且Notes的Miss数不超过3个。"}},
    {44, {"顺利完成一首7级歌曲，", "并且命中率达到98％既可以完成任务。"}},
    {49, {"顺利完成一首8级歌曲，", "其中Perfect率达到90％既可以完成任务。"}},
    {54, {"顺利完成一首9级歌曲，", "并且Perfect率达到90％既可以完成任务。"}},
    {59, {"顺利完成一首10级歌曲，", "并且完成400combo既可以完成任务。"}},
    {64, {"顺利完成一首11级歌曲，", "并且完成600combo既可以完成任务。"}},
    {69, {"顺利完成一首11级歌曲，", "并且使用5倍速既可以完成任务。"}},
    {74, {"顺利完成一首12级歌曲，", "并且使用5倍速既可以完成任务。"}},
    {79, {"顺利完成一首9级歌曲，使用6倍速，", "并且notes全连。"}},
    {84, {"顺利完成一首10级歌曲，使用6倍速，", "并且notes全连。"}},
    {89, {"顺利完成一首11级歌曲，使用6倍速，", "并且notes全连。"}},
    {94, {"顺利完成一首12级歌曲，使用6倍速，", "并且notes全连。"}},
    {98, {"顺利完成一首13级歌曲，使用6倍速，", "并且notes全连。"}},
};

}  // namespace

const char* PlayTimeNoticeText(int kind) { return kind >= 0 && kind < 5 ? kResultPlayTimeTexts[kind] : ""; }

// The order of the tests decides: 12 quarters after 11 give kind 2, 13 after 12 give none, and 14
// after 13 give kind 1 because 14/2 exceeds 13/2.
int ResultPlayTimeKind(int quarters, int last) {
    if (quarters >= 20) return 0;
    if (quarters <= last) return -1;
    if (quarters >= 14 && quarters / 2 > last / 2) return 1;
    if (quarters >= 12 && last != 12) return 2;
    // Kinds 3 and 4 need a new full hour: 8 after 7 is 2 > 1 and gives 3, while 6 after 5 is 1 > 1
    // and gives nothing.
    if (quarters / 4 > last / 4) return quarters >= 8 ? 3 : 4;
    return -1;
}

CResultPlayTimeNotice::~CResultPlayTimeNotice() {
    if (m_nArmed != 0) return;
    // The start time is handed over rather than the time left, so the countdown can go on from
    // where it stood.
    if (CStateMgr* states = CStateMgr::Instance()) states->ContinuePlayTimeNotice(m_nKind, m_nStart);
    else if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

bool CResultPlayTimeNotice::Arm(uint32_t onlineMinutes) {
    const int quarters = static_cast<int>(onlineMinutes / 15);
    const int kind = ResultPlayTimeKind(quarters, CStateMgr::s_lastPlayTimeStep);
    // Leaving here keeps the last announced count, so an unannounced quarter does not move it.
    if (kind < 0) return false;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->MessageBox(0, 1, 0, false);
    m_nStart = plat::timeGetTime();
    m_nKind = kind;
    // Must be set before Update, which returns at once unless the notice is armed.
    m_nArmed = 0;
    CStateMgr::s_lastPlayTimeStep = quarters;
    Update();
    return true;
}

void CResultPlayTimeNotice::Update() {
    if (m_nArmed != 0) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const uint32_t now = plat::timeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps.
    if (now - m_nStart > kShowMs) {
        m_nArmed = -1;
        if (ui) ui->CloseMessageBox();
        return;
    }
    char text[512];
    // The test above keeps the elapsed time at 60000 or less, so the unsigned sum cannot
    // underflow. 1 ms in, 59999 / 1000 + 1 shows 60; at exactly 60000 ms it shows 1.
    std::snprintf(text, sizeof text, "%s (%ds)", PlayTimeNoticeText(m_nKind),
                  static_cast<int>((m_nStart - now + kShowMs) / 1000 + 1));
    if (ui) ui->SetMessageBoxString(text);
}

bool ResultTaskTexts(uint32_t level, ResultTaskLines& lines) {
    for (const ResultTaskRow& row : kResultTaskRows)
        if (row.level == level) {
            lines = row.lines;
            return true;
        }
    return false;
}

void ShowResultTaskNotice(uint32_t level) {
    SetLabelText("Notice0", "注意：在任务没有完成之前进行的");
    SetLabelText("Notice1", "游戏将不再获得经验值。");
    ResultTaskLines lines{};
    if (!ResultTaskTexts(level, lines)) return;
    SetLabelText("Mission0", lines.first);
    if (lines.second) SetLabelText("Mission1", lines.second);
}
