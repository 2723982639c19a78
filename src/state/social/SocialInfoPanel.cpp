/*
 * Refills the own player's labels and experience bar from the player manager's record when 2001
 * arrives; the host's form decides which labels are used and how values are written. Outside the
 * contest lobby it then requests the pet bag and may add a fame line to the chat. The time of the
 * last line is kept in the player manager, not in the panel, and the hall also needs the fresh
 * mark, which a refill clears at its end. Only the message id is passed in, so the record must be
 * up to date beforehand.
 */
#include "state/social/SocialInfoPanel.h"

#include <cstdio>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/LevelTables.h"
#include "data/PlayerMgr.h"
#include "state/social/PlayerListCells.h"
#include "state/social/SocialBox.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"

namespace {

constexpr uint16_t kPanelPetBagReq = 11014;

template <class T>
T* PanelFind(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? dynamic_cast<T*>(ui->FindControl(name)) : nullptr;
}

// A label that the layout lacks is skipped silently, which lets one refill serve screens with
// different labels.
void PanelText(const char* name, const std::string& text) {
    if (auto* label = PanelFind<Ctl2D::CCtlLabel>(name)) label->SetText(text);
}

void PanelNumber(const char* name, int32_t number, bool asText) {
    auto* label = PanelFind<Ctl2D::CCtlLabel>(name);
    if (label == nullptr) return;
    if (asText)
        label->SetText(social::Format("%d", number));
    else
        label->SetNumber(number);
}

// One fame tier: `from` is the lowest fame that reaches it, and `title` and `end` enclose the
// player's name and number. Rows must stand in rising order of `from`, because the search keeps
// the last row reached.
struct PanelFameRow {
    int32_t from;
    const char* title;
    const char* end;
    uint32_t colour;
    bool flag;
    bool allChat;
};

constexpr const char* kPanelHorn = "[知名度大喇叭]：";

const PanelFameRow kPanelHallFame[] = {
    {1296, "玩家", ")粉墨登场，目前正处于大厅中", 0xFFFFA500, false, false},
    {2952, "云梭红人", ")大驾光临，目前正处于大厅中", 0xFFFFFFFF, true, false},
    {5280, "大明星", ")华丽现身，鲜花掌声欢迎", 0xFFFF2525, false, false},
    {21312, "无人不知的", "）缤纷登场，鲜花掌声欢迎", 0xFF5DFF4C, false, false},
    {31707, "声名赫赫的", ")华丽登场", 0xFF5DFF4C, false, false},
    {46107, "天空一声巨响！", ")闪亮登场", 0xFFFFFFFF, true, true},
    {121968, "地球人都知道的", ")霸气登场", 0xFF5DFF4C, false, false},
    {233088, "脚踩七彩祥云！天皇巨星", ")高调登场", 0xFFFFFFFF, true, true},
    {460944, "紫气环绕，大红大紫的", ")高调登场", 0xFFFFFFFF, true, true},
};

// The lobby has fewer tiers than the hall, so the same fame can give another line: 35000 reaches
// the hall's 31707 row but stays on the 21312 row here.
const PanelFameRow kPanelLobbyFame[] = {
    {1296, "玩家", ")粉墨登场，目前正处于大厅中", 0xFFFFA500, false, false},
    {2952, "云梭红人", ")大驾光临，目前正处于大厅中", 0xFFFFFFFF, true, false},
    {5280, "大明星", ")华丽现身，鲜花掌声欢迎", 0xFFFF2525, false, false},
    {21312, "无人不知的", "）缤纷登场，鲜花掌声欢迎", 0xFF5DFF4C, false, false},
    {46107, "天空一声巨响！", ")闪亮登场", 0xFFFFFFFF, true, true},
};

template <size_t N>
const PanelFameRow* PanelFameRowOf(const PanelFameRow (&rows)[N], int32_t fame) {
    // Stays null when the fame is below the first row.
    const PanelFameRow* found = nullptr;
    for (const PanelFameRow& row : rows)
        if (fame >= row.from) found = &row;
    return found;
}

}  // namespace

namespace social {

// The span runs from the threshold of level - 1 to that of level. If those were 1000 and 3000, an
// experience of 1500 would give 500 * 100 / 2000 = 25. Fractions are cut off, so 99.9 shows as 99,
// and experience outside the span is held to 0 or 100.
int32_t LevelProgressPercent(uint16_t level, int32_t experience) {
    if (level == 0 || level >= TOP_PLAYER_LEVEL) return 0;  // also the unknown level 65535
    const int64_t start = ExperienceThreshold(level - 1);
    const int64_t next = ExperienceThreshold(level);
    if (next <= start) return 0;
    const double percent = static_cast<double>(experience - start) * 100.0 / static_cast<double>(next - start);
    if (percent <= 0) return 0;
    return percent >= 100 ? 100 : static_cast<int32_t>(percent);
}

// Forms other than Lobby use the hall table. In the hall, fame 3000 selects the 2952 row, and the
// text is its title, the name, "(知名度3000" and the row's end. Rows for the all-chat list get the
// horn prefix in front. An empty text tells the caller that there is nothing to announce.
FameLine FameAnnouncement(SocialForm form, const char* name, int32_t fame) {
    const PanelFameRow* row = form == SocialForm::Lobby ? PanelFameRowOf(kPanelLobbyFame, fame)
                                                        : PanelFameRowOf(kPanelHallFame, fame);
    FameLine line;
    if (row == nullptr) return line;
    line.text = std::string(row->allChat ? kPanelHorn : "") + row->title + name + "(知名度" + Format("%d", fame) + row->end;
    line.colour = row->colour;
    line.flag = row->flag;
    line.allChat = row->allChat;
    return line;
}

}  // namespace social

bool CSocialInfoPanel::OnMessage(uint16_t id) {
    if (id != 2001) return false;
    OnUserInfoAck();
    return true;
}

void CSocialInfoPanel::OnUserInfoAck() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own == nullptr) return;
    const SocialForm form = m_host.Form();
    if (CInputActionMap* actions = CInputActionMap::Instance()) actions->SetDeviceFilter(own->statusFlag == 1 ? 0 : 0x8000);

    PanelText("charname", own->name);
    // The lobby keeps the name's colour; the contest lobby also outlines it in white.
    if (auto* name = PanelFind<Ctl2D::CCtlLabel>("charname"); name && form != SocialForm::Lobby) {
        if (social::HasOrangeName(*own)) name->SetColor(social::kOrangeName);
        if (form == SocialForm::MatchLobby) {
            name->SetShadowMode(2);
            name->m_dwShadowColor = 0xFFFFFFFF;
        }
    }
    std::string level = social::Format("%d", own->level);
    // The unknown level has to be tested first, since 65535 is also above 196 and would otherwise
    // appear as S65340. From 196 on the label counts anew: 196 is S1 and 200 is S5. The lobby
    // shows the plain number in both cases.
    if (form != SocialForm::Lobby && own->level == social::kUnknownLevel) level = "???";
    else if (form != SocialForm::Lobby && own->level >= 196) level = social::Format("S%d", own->level - 195);
    PanelText("charlevel", level);
    PanelText("charscore", social::Format("%d", own->experience));
    const bool countersAsText = form == SocialForm::MatchLobby;
    PanelNumber("charM", own->mCoins, countersAsText);
    PanelNumber("charG", own->gCoins, countersAsText);
    PanelNumber("charP", own->coinValue, countersAsText);
    PanelNumber("charY", own->creditPoints > 99999 ? 99999 : own->creditPoints, false);
    PanelNumber("charrank", own->goldLeaves, false);

    float rate = own->WinRate();
    // The contest lobby replaces the record's rate with one worked out from three counters: 30
    // wins, 10 others and 20 losses give 3000 / 60 = 50.00%. The 64-bit sums keep large counters
    // from overflowing, and a player without games gets 0 instead of a division by zero.
    if (form == SocialForm::MatchLobby) {
        const int64_t solo = int64_t{own->winCount} + own->otherCount + own->lossCount;
        rate = solo == 0 ? 0.0f : static_cast<float>(int64_t{own->winCount} * 100) / static_cast<float>(solo);
    }
    PanelText("charwinrate", social::Format("%.2f%%", static_cast<double>(rate)));
    PanelText("charperformance", social::Format("%d胜 %d负", own->winCount, own->lossCount));
    own->UpdateLevel2();
    const std::string fameLine = "LV " + social::Format("%d", own->fameLevel) + " (" + social::Format("%d", own->famePoints) + ")";
    if (form == SocialForm::Hall) {
        PanelText("QKcharperformance", fameLine);
    } else {
        PanelText("QKcharperformance", social::Format("%d胜 %d负", own->winCount2, own->lossCount2));
        // Both lobbies show the fame level under the rank label.
        PanelText("charrank", fameLine);
        if (form == SocialForm::Lobby) {
            // The lobby's rank label shows the dance grade, the level the profile calls "duanwei".
            own->UpdateLevel3();
            PanelNumber("charduanwei", own->level3, false);
        }
    }

    auto* bar = PanelFind<Ctl2D::CCtlProgressBar>("exp_progress");
    const bool top = own->level == TOP_PLAYER_LEVEL;
    if (bar != nullptr) {
        bar->SetPos(top ? 0 : social::LevelProgressPercent(own->level, own->experience));
        if (Ctl2D::CCtlLabel* text = bar->GetLabel()) text->Show(false);
    }
    // The bar's own label is hidden, and its text, fetched after SetPos, is shown here instead.
    // Without a bar the label is emptied, except at the top level, which has a fixed text.
    PanelText("charexprate", top ? std::string("已到最高级") : (bar ? bar->GetText() : std::string()));

    if (form != SocialForm::MatchLobby) {
        SendToServer(plat::CMsg(kPanelPetBagReq), 1);
        Announce(*own);
    }
    // Cleared only after Announce has tested it, and whether or not a line went out, so one mark
    // serves a single refill. The early return for a missing own record leaves the mark standing.
    m_panelFresh = 0;
}

void CSocialInfoPanel::Announce(const CPlayerInfo& own) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CInstanceMgr* instance = CInstanceMgr::Instance();
    if (players == nullptr || instance == nullptr || instance->GetLocalTime() == nullptr) return;
    const uint32_t now = instance->GetLocalTime()->GetTime();
    // The gap must be exceeded: exactly 300000 ms still blocks, 300001 passes.
    if (now - players->fameAnnounceTime <= kAnnounceGapMs || !players->fameAnnounceEnabled) return;
    if (m_host.Form() == SocialForm::Hall && !m_panelFresh) return;
    const social::FameLine line = social::FameAnnouncement(m_host.Form(), own.name, own.famePoints);
    if (line.text.empty()) return;
    if (CChatSysMgr* chat = CChatSysMgr::Instance())
        chat->AddLine(m_host.ChatList(line.allChat), line.text, line.colour, own.name, line.flag);
    // Reached only when there was a line to announce, so a player below the first tier does not
    // start the gap.
    players->fameAnnounceTime = now;
}
