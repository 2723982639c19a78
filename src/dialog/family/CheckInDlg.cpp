/*
 * Shows which family members have checked in today, lets the player check in, and plays the seal
 * animation. The member list arrives in parts collected in m_all; the last part splits it into
 * checked and unchecked rows, which the two tabs show page by page. A successful check-in starts
 * the first half of the seal, asks for the family details and requests the list again. Update must
 * be called repeatedly, since it starts the second half once a pause has passed. Popularity is
 * kept in the shared family store, not in the dialog.
 */
#include "dialog/family/CheckInDlg.h"

#include <algorithm>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/UIEffect.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "platform/timer/Timer.h"
#include "sound/SoundPlayer.h"
#include "state/family/FamilyCenterControls.h"
#include "state/social/PlayerListCells.h"
#include "store/FamilyShopData.h"
#include "system/ByteFields.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kCiLabelColour = 0xFF6146C5u;
constexpr size_t kCiTimeBytes = 15;
constexpr size_t kCiNameBytes = 16;

const CPlayerInfo* CiOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

Ctl2D::CCtlScrollBar* CiScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("scoll_inCheckInDlg")); }

// "YYYY-MM-DD  hh:mm" from the time text; shorter texts give what they hold.
std::string CiTimeText(const std::string& t, bool withTime) {
    if (t.size() < 8) return t;
    // "20240305143000" becomes "2024-03-05", and with the time "2024-03-05  14:30"; the seconds
    // are dropped. A text of 8 to 11 characters gives the date alone.
    std::string out = t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
    if (withTime && t.size() >= 12) out += "  " + t.substr(8, 2) + ":" + t.substr(10, 2);
    return out;
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
std::string CiTwoDigits(size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void CiDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CCheckInDlg::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " dropped");
}

}  // namespace

// In 64 bits: the 32-bit sum of the original wraps for years past 2067.
int64_t FamilyCheckInStamp(const std::string& time, bool withTime) {
    // 0 stands for no usable time: a text that is too short, a non-digit among the first 14
    // characters, or an all-zero date.
    if (time.size() < 14) return 0;
    int64_t v[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int f = 0; f < 6; ++f) {
        for (int i = 0; i < widths[f]; ++i, ++at) {
            const char c = time[at];
            if (c < '0' || c > '9') return 0;
            v[f] = v[f] * 10 + (c - '0');
        }
    }
    if (v[0] == 0 && v[1] == 0 && v[2] == 0) return 0;
    // Months count as 31 days each, so stamps are for comparing, not for measuring time across
    // months. Order holds at month ends: 31 January 2024 is day 8990 and 1 February is day 8991.
    // For "20240305143000" the month number is 12 * 24 + 3 = 291, the day 291 * 31 + 5 = 9026 and
    // the stamp 779846400; the time adds 52200.
    int64_t stamp = ((12 * (v[0] - 2000) + v[1]) * 31 + v[2]) * 86400;
    if (withTime) stamp += v[3] * 3600 + v[4] * 60 + v[5];
    return stamp;
}

CCheckInDlg::~CCheckInDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

uint32_t CCheckInDlg::Now() const {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    // Without a clock the time stays 0, so no pause seems to pass in Update.
    return clock ? clock->GetTime() : 0;
}

void CCheckInDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    ShowControl("WinCheckIn", true);
    FcBind("BnLeaveCheckInDlg", this, &CCheckInDlg::OnClose);
    FcBind("BnCloseCheckInDlg", this, &CCheckInDlg::OnClose);
    FcBind("BnSignIn", this, &CCheckInDlg::OnSignIn);
    FcBind("CBSignedIn", this, &CCheckInDlg::OnTab);
    FcBind("CBToSignIn", this, &CCheckInDlg::OnTab);
    FcPress("CBSignedIn", true);
    FcPress("CBToSignIn", false);
    for (const char* name : {"LabelCurDate", "LabelPoplarity", "LabelScale"})
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetColor(kCiLabelColour);
    HideControl("allSigned");
    SetLabelText("NumLabelScale", "0");
    if (auto* digits = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("NumLabelScale"))) digits->SetNumber(0);
    DisableControl("FamMemberList");
    for (const char* seal : {"LabelSeal4CheckIn", "LabelEffect_CI", "LabelMarkingOfSeal", "LabelSeals"}) HideControl(seal);
    // The flag keeps a second Create on the same dialog from adding the listeners again, which
    // would run OnEffectEnd twice for one animation.
    if (!m_bEffectsBound) {
        m_bEffectsBound = true;
        for (const char* name : {"TransFormSealMovingCome", "TransFormSealMovingGo"})
            if (CUIEffect* effect = ui->FindAnimation(name))
                effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CCheckInDlg::OnEffectEnd));
    }
    if (Ctl2D::CCtlScrollBar* scroll = CiScroll()) {
        // Nothing can scroll before the list arrives; FillList sets the real range, counted in
        // pages.
        scroll->SetRange(0, 0);
        scroll->SetPageSize(kPageRows);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CCheckInDlg::OnScroll));
    }
    RequestList();
}

void CCheckInDlg::RequestList() {
    const CPlayerInfo* own = CiOwn();
    CMsg request(MSG_LIST_REQ);
    CMsgWriteU32(request, static_cast<uint32_t>(own ? own->familyId : 0));
    SendToServer(request, 1);
    OpenNoticeBox(0, "请稍候……");
    // The waiting notice and the cleared reply flag belong together: the last list part closes the
    // one and sets the other again. OnSignIn does the same, with OnCheckInAck as its end.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CCheckInDlg::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) Close();
}

void CCheckInDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_LIST_ACK: OnListAck(msg); break;
        case MSG_CHECK_IN_ACK: OnCheckInAck(msg); break;
        case MSG_DETAIL_ACK: OnDetailAck(msg); break;
        default: break;
    }
}

// A part is read whole before anything is kept.
void CCheckInDlg::OnListAck(plat::CMsg& msg) {
    int32_t first = 0;
    msg >> first;
    std::string today;
    uint32_t todayValue = 0;
    int32_t count = first;
    // The first number has two meanings. 255 marks an opening part, where today's text, a value
    // and then the row count follow; otherwise the number is itself the row count of a continuing
    // part.
    const bool opening = first == 255;
    if (opening) {
        if (!CMsgReadText(msg, today, kCiTimeBytes)) return CiDamaged(msg);
        msg >> todayValue >> count;
    }
    uint8_t more = 0;
    msg >> more;
    // Name, level and time: at least 8 bytes a row.
    if (msg.IsBad() || count < 0 || uint64_t(count) * 8 > msg.GetRemaining()) return CiDamaged(msg);
    // An opening part replaces the members held, so they do not count towards the limit; a
    // continuing part is added to them.
    const size_t kept = opening ? 0 : m_all.size();
    if (kept + static_cast<size_t>(count) > kMaxMembers) return CiDamaged(msg);
    std::vector<Row> rows(static_cast<size_t>(count));
    for (Row& row : rows) {
        std::string name, time;
        uint32_t level = 0;
        if (!CMsgReadText(msg, name, kCiNameBytes)) return CiDamaged(msg);
        msg >> level;
        if (!CMsgReadText(msg, time, kCiTimeBytes)) return CiDamaged(msg);
        row.member.SetName(name);
        row.member.m_nLevel = static_cast<int32_t>(level);
        row.time = time;
    }
    if (msg.IsBad()) return CiDamaged(msg);
    // From here on nothing can fail, so the date and the members change together or not at all.
    if (opening) {
        m_strToday = today;
        m_llToday = FamilyCheckInStamp(today, false);
        m_dwTodayValue = todayValue;
        m_all.clear();
    }
    for (Row& row : rows) m_all.push_back(std::move(row));
    // While more parts follow, the rows are only collected. The lists, the labels and the waiting
    // notice change with the last part.
    if (more) return;
    Split();
    SelectTab(1);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->SetReplyFlag(true);
    }
}

// Rebuilds both lists from m_all, which stays whole because UpdateLabels takes the total from it.
void CCheckInDlg::Split() {
    m_checked.clear();
    m_unchecked.clear();
    const CPlayerInfo* own = CiOwn();
    for (const Row& row : m_all) {
        // m_llToday is the start of the day, so a check-in at exactly midnight counts as today's.
        // With today at 779846400, one at 23:59:59 the day before has stamp 779846399 and goes to
        // the unchecked list. A missing time has stamp 0 and goes there too.
        if (FamilyCheckInStamp(row.time, true) < m_llToday) {
            m_unchecked.push_back(row);
            continue;
        }
        m_checked.push_back(row);
        // The own row among the checked ones means the player is done for today: the button goes
        // and the finished seal mark is shown.
        if (own && std::string(own->name) == row.member.m_szName) {
            HideControl("BnSignIn");
            ShowControl("LabelMarkingOfSeal", true);
        }
    }
}

void CCheckInDlg::SelectTab(int tab) {
    // Set before the bar moves, because a position change can reach FillList through OnScroll, and
    // FillList picks its rows by m_nTab.
    m_nTab = tab;
    if (Ctl2D::CCtlScrollBar* scroll = CiScroll()) scroll->SetPos(0);
    FillList();
    UpdateLabels();
}

void CCheckInDlg::FillList() {
    FcPress("CBSignedIn", m_nTab == 1);
    FcPress("CBToSignIn", m_nTab != 1);
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("FamMemberList"));
    const std::vector<Row>& rows = m_nTab == 1 ? m_checked : m_unchecked;
    Ctl2D::CCtlScrollBar* scroll = CiScroll();
    // The page count is rounded up and the last page counted from 0. With 10 rows a page, 21 rows
    // would give (21 + 9) / 10 - 1 = 2. An empty list gives -1, which max raises to 0.
    const int lastPage = std::max(0, (static_cast<int>(rows.size()) + kPageRows - 1) / kPageRows - 1);
    // The bar may still stand on a page that a shorter list no longer has, so its position is
    // clamped before rows are indexed with it.
    int page = scroll ? std::clamp(scroll->GetPos(), 0, lastPage) : 0;
    if (list) {
        list->DeleteAllItems();
        for (int i = page * kPageRows; i < (page + 1) * kPageRows && i < static_cast<int>(rows.size()); ++i) {
            const Row& row = rows[static_cast<size_t>(i)];
            const int32_t level = row.member.m_nLevel;
            const int32_t r = list->AddItem("");
            // Numbers run on through the pages, since i indexes the whole list and not the page.
            list->SetItemText(r, 0, std::to_string(i + 1).c_str());
            social::SetCellPicture(*list, r, 1, "CheckInDlg\\", "empty.an");
            // Levels 191 to 195 have a picture of their own in place of the text; for other levels
            // the empty picture stays under it. 0xFFFF is passed on as -1.
            if (level >= 191 && level <= 195)
                social::SetCellPicture(*list, r, 1, "levelEmblem\\", "level_pic" + std::to_string(level) + ".an");
            else
                list->SetItemText(r, 1, FamilyLevelText(level == 0xFFFF ? -1 : level).c_str());
            list->SetItemText(r, 2, row.member.m_szName, nullptr, FamilyLevelIsOrange(level) ? kFamilyOrangeName : 0);
            list->SetItemText(r, 3, CiTimeText(row.time, true).c_str());
        }
    }
    if (scroll) {
        // The range goes first, so that the page set next already lies inside it.
        scroll->SetRange(0, lastPage);
        scroll->SetPos(page);
    }
}

void CCheckInDlg::UpdateLabels() {
    const size_t s = m_checked.size(), t = m_all.size();
    SetLabelText("LabelScale", CiTwoDigits(s) + "/" + CiTwoDigits(t));
    // No members, no share.
    const int percent = t == 0 ? -1 : static_cast<int>(s * 100 / t);
    const std::string shown = percent < 0 ? std::string() : std::to_string(percent);
    SetLabelText("NumLabelScale", shown);
    if (auto* digits = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("NumLabelScale"))) {
        digits->SetNumber(percent < 0 ? 0 : percent);
        digits->SetHideZero(percent < 0);
    }
    // "allSigned" takes the place of the number and its percent sign; with no members neither is
    // shown.
    const bool all = percent == 100;
    ShowControl("NumLabelScale", !all && percent >= 0);
    ShowControl("percentSn", !all && percent >= 0);
    ShowControl("allSigned", all);
    SetLabelText("LabelCurDate", CiTimeText(m_strToday, false));
    const CFamilyShopData* family = CFamilyShopData::Instance();
    SetLabelText("LabelPoplarity", std::to_string(family ? family->m_ownFamily.m_dwPopularity : 0));
}

void CCheckInDlg::OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Any source other than "CBSignedIn" selects the unchecked list.
    SelectTab(FcIs(source, "CBSignedIn") ? 1 : 0);
}

void CCheckInDlg::OnScroll(Ctl2D::CCtlElement*, int32_t) {
    // The position passed in is not needed, as FillList reads it back from the bar.
    FillList();
    UpdateLabels();
}

void CCheckInDlg::OnSignIn(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    SendToServer(CMsg(MSG_CHECK_IN_REQ), 1);
    OpenNoticeBox(0, "请稍候……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CCheckInDlg::OnCheckInAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    std::string today;
    // Today's text follows only a result of 0, so it is not looked for after a refusal.
    if (msg.IsBad() || (result == 0 && !CMsgReadText(msg, today, kCiTimeBytes))) return CiDamaged(msg);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        ui->CloseMessageBox();
        ui->SetReplyFlag(true);
    }
    switch (result) {
        // Only success leaves the switch by break; the other results return, so the seal and the
        // requests below belong to a check-in that the server accepted.
        case 0: break;
        case -1: OpenNoticeBox(1, "数据库错误"); return;
        case -2: OpenNoticeBox(1, "你不是该家族成员"); return;
        case -3: OpenNoticeBox(1, "你已经签过到！"); return;
        case -4: OpenNoticeBox(1, "对不起，您刚加入家族，当天内不能签到"); return;
        case -5: OpenNoticeBox(1, "在线10分钟以上才可签到，请稍后再来吧~"); return;
        default: return;
    }
    // Takes the date from the answer, which matters when the dialog has stayed open past midnight.
    m_strToday = today;
    m_llToday = FamilyCheckInStamp(today, false);
    ShowControl("LabelSeal4CheckIn", true);
    for (const char* name : {"TransFormSealMovingCome", "ScaleSealCome", "AlphaBlendCome"}) FcRestart(name);
    // Arms Update, which waits from this moment before it sends the seal away.
    m_bSealPending = 1;
    m_dwSealTime = Now();
    HideControl("BnSignIn");
    const CPlayerInfo* own = CiOwn();
    CMsg detail(MSG_DETAIL_REQ);
    detail << std::string(own ? own->familyName : "");
    SendToServer(detail, 1);
    // Asking for the list again moves the player to the checked tab through Split, with no local
    // change to the lists. It also puts the waiting notice back up.
    RequestList();
}

void CCheckInDlg::OnEffectEnd(CUIEffect* effect) {
    if (!effect) return;
    // The seal has landed: the moving picture gives way to the still ones, with the sound at the
    // same moment. The later "Go" effect only hides the moving picture again.
    if (effect->GetName() == "TransFormSealMovingCome") {
        HideControl("LabelSeal4CheckIn");
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kSealSound);
        ShowControl("LabelMarkingOfSeal", true);
        ShowControl("LabelSeals", true);
    } else if (effect->GetName() == "TransFormSealMovingGo") {
        HideControl("LabelSeal4CheckIn");
    }
}

// The seal's second half, after its first half has had time to land.
void CCheckInDlg::Update() {
    if (!m_bSealPending || Now() - m_dwSealTime <= kSealPauseMs) return;
    // Cleared first, so the second half starts once for each check-in, however often Update is
    // called.
    m_bSealPending = 0;
    HideControl("LabelSeals");
    ShowControl("LabelSeal4CheckIn", true);
    FcRestart("ScaleSealLeave");
    FcRestart("TransFormSealMovingGo");
    ShowControl("LabelEffect_CI", true);
}

// The own family's details after a check-in: the popularity shown is the new one.
void CCheckInDlg::OnDetailAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    // Read into a local record, so a damaged message leaves the stored family as it was.
    CFamilyInfo read;
    if (!ReadFamilyDetail(msg, read)) return CiDamaged(msg);
    const CPlayerInfo* own = CiOwn();
    CFamilyShopData* family = CFamilyShopData::Instance();
    // An answer about a family other than the player's own must not overwrite m_ownFamily.
    if (!own || !family || read.m_dwFamilyId != static_cast<uint32_t>(own->familyId)) return;
    // Copied field by field, not as a whole record, so fields outside this list, such as the
    // notice in m_szAffiche, keep their stored value.
    CFamilyInfo& mine = family->m_ownFamily;
    mine.m_dwFamilyId = read.m_dwFamilyId;
    mine.SetName(read.m_szName);
    mine.SetLeader(read.m_szLeader);
    mine.SetIntroduction(read.m_szIntroduction);
    mine.m_wEmblem = read.m_wEmblem;
    mine.m_dwHonour = read.m_dwHonour;
    mine.m_dwPopularity = read.m_dwPopularity;
    mine.m_byLevel = read.m_byLevel;
    mine.m_wMemberLimit = read.m_wMemberLimit;
    mine.m_wMemberCount = read.m_wMemberCount;
    mine.m_dwExtra = read.m_dwExtra;
    mine.m_byRank = read.m_byRank;
    mine.m_byOpen = read.m_byOpen;
    // The popularity label reads the store, so it is refreshed only after the copy.
    UpdateLabels();
}
