/*
 * Runs the flower contest panel, a single layout in which ShowPage leaves one of three pages
 * visible: the match list, sign-up, or flower giving. Button handlers send requests, and OnMessage
 * hands each answer to an Ack method that reads it into a temporary vector, copies it into the
 * member arrays only if the message was long enough, and then calls a Fill method to redraw. The
 * list answer has to come first, since the flower page works on an entry of m_matches. That entry
 * is held both as an index and as a match id, and the index is worked out again from the id after
 * each good list answer. An index equal to m_nMatches means that no match is selected.
 */
#include "dialog/global/EventInquiresDlg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EftAnimation.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Time.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;

namespace {

constexpr uint16_t MSG_SIGN_UP_REQ = 61000;
constexpr uint16_t MSG_SIGN_UP_ACK = 61001;
constexpr uint16_t MSG_LIST_REQ = 61002;
constexpr uint16_t MSG_LIST_ACK = 61003;
constexpr uint16_t MSG_FLOWER_REQ = 61004;
constexpr uint16_t MSG_FLOWER_ACK = 61005;
constexpr uint16_t MSG_BET_REQ = 61007;
constexpr uint16_t MSG_BET_ACK = 61008;
constexpr uint16_t MSG_SEARCH_REQ = 61009;
constexpr uint16_t MSG_SEARCH_ACK = 61010;
constexpr uint32_t kEvHighlight = 0xFFFF7E00;
// The server on which the hall allows only the dance place.
constexpr uint16_t kEvMailServer = 8;
constexpr uint32_t kEvPlain = 0xFFFFFCA5;
constexpr uint32_t kEvGrey = 0xFFC4C4C4;

// Builds the names of the layout's numbered controls: "Buy" and 3 give "Buy3".
std::string EvNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Minutes and seconds, so 125 gives "02:05". The casts keep each part within 0 to 255, so the text
// has at most seven characters and fits the buffer.
std::string EvClock(int32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d", static_cast<uint8_t>(seconds / 60), static_cast<uint8_t>(seconds % 60));
    return text;
}

void EvBox(const std::string& text) { OpenNoticeBox(1, text); }

// A count from the server, kept to the lists' size.
int EvCount(int32_t count, const char* where) {
    // Callers size a vector with the result and copy that many entries into arrays of kMaxEntries,
    // so nothing outside 0 to 128 may pass: 200 becomes 128 and -3 becomes 0.
    if (count < 0 || count > CEventInquiresDlg::kMaxEntries) {
        LOG_WARNING(where, "entry count " + std::to_string(count) + " kept to the list's size");
        return count < 0 ? 0 : CEventInquiresDlg::kMaxEntries;
    }
    return count;
}

// Finds a control's number by building each name from first to last, both included, and comparing.
// Gives -1 for a null source or a name outside the family, so callers must test the result before
// using it as a row.
int EvIndexOf(const CCtlElement* source, const char* prefix, int first, int last) {
    if (source == nullptr) return -1;
    const std::string name = source->GetName();
    for (int i = first; i <= last; ++i)
        if (name == EvNumbered(prefix, i)) return i;
    return -1;
}

// The match states' pictures in the list's cells.
const char* const kEvNotStart = "EventInquires\\NotStart.an";
const char* const kEvRunning = "EventInquires\\Running.an";
const char* const kEvWin = "EventInquires\\Win.an";
const char* const kEvFail = "EventInquires\\fail.an";

// Only the first frame of the picture is drawn in the cell. A picture without frames leaves the
// cell as it was.
void EvCellPicture(Ctl2D::CCtlListCtrl& list, int32_t row, int32_t column, const char* picture) {
    const std::vector<PicRecord> frames = FindUiPicFrames(picture, false);
    if (frames.empty()) return;
    const PicRecord& frame = frames.front();
    list.SetItemStyle(row, column, frame.handle, frame.left, frame.top, frame.right, frame.bottom, frame.rectSet != 0);
}

}  // namespace

CEventInquiresDlg::~CEventInquiresDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Lets go of the set that Create loaded under the same name. The destructor only closes the
// screen, so the pictures are released by this call and not by deleting the panel.
void CEventInquiresDlg::FinishAndUnload() {
    SetFinished();
    if (g_pUIPicMgr != nullptr) g_pUIPicMgr->UnloadPics(kPictureSet);
}

// The last page may be short: 10 entries from first 8 with 8 rows give 2. A first at or past the
// end gives 0, so callers' loops simply do not run.
int CEventInquiresDlg::RowsOnPage(int count, int first, int rows) {
    const int left = count - first;
    if (left <= 0) return 0;
    return left < rows ? left : rows;
}

// Controls are found by name, so the bindings and label texts can only follow CreateDialogScreen.
// Without a UI manager nothing is built and no request is sent.
void CEventInquiresDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    if (g_pUIPicMgr != nullptr) g_pUIPicMgr->LoadPics(kPictureSet, 0);
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    // "Cancel_2" finishes the dialog like the other two names, while "Cancel2" below only returns
    // to the match list. The two names are easily confused.
    for (const char* name : {"Cancel", "Close", "Cancel_2"}) BindClick<CDlgBase>(name, this, &CDlgBase::OnFinishClick);
    BindClick("Cancel2", this, &CEventInquiresDlg::OnBack);
    BindClick("Sign", this, &CEventInquiresDlg::OnSignPage);
    BindClick("SignUp", this, &CEventInquiresDlg::OnSignUp);
    BindClick("Refresh", this, &CEventInquiresDlg::OnRefreshClick);
    BindClick("Mail", this, &CEventInquiresDlg::OnMail);
    BindClick("DownBtn", this, &CEventInquiresDlg::OnDown);
    // A row of the drop list is chosen by pressing it: the list tells its choice listeners.
    if (auto* contestants = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Bet_list")))
        contestants->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CEventInquiresDlg::OnChooseContestant));
    BindClick("Ok", this, &CEventInquiresDlg::OnGiveFlowers);
    // The buttons start hidden because no match is known yet. FillMatchList shows a button again
    // only beside a match whose state is 0.
    for (int i = 0; i < kMatchRows; ++i) {
        BindClick(EvNumbered("Buy", i), this, &CEventInquiresDlg::OnGiveFlowersPage);
        HideControl(EvNumbered("Buy", i));
    }
    // The first four names page the match list and the last four the player's own gifts. OnPaging
    // tells them apart by these exact names, so a renamed control has to be changed there too.
    for (const char* name : {"LeftPageBtn", "LeftBtn", "RightBtn", "RightPageBtn", "LeftPage", "LeftButton",
                             "RightButton", "RightPage"})
        BindClick(name, this, &CEventInquiresDlg::OnPaging);
    // The mail button serves the hall's overview on the server that allows only the dance place
    // (the hall opens the mailbox for it).
    const CRoomInfo* room = CRoomInfo::Instance();
    const CStateMgr* states = CStateMgr::Instance();
    ShowControl("Mail", room && room->channelGroup == kEvMailServer && states && states->GetHallPage() == -1);
    HideControl("Bet_list");
    SetControlShadow("AllBetCash", 0xFF350523);
    SetControlShadow("BetTime", 0xFF649022);
    ShowPage("EventInquiresDlg");
    // Both lists are still empty, so page 1 is highlighted and 2 to 5 are grey until the answers
    // arrive.
    ShowPageButtons(m_matchPaging, "InquireNum");
    ShowPageButtons(m_ownPaging, "BuyNum");
    // Sent directly and not through OnRefresh, so no refresh stamp is set and the player's first
    // press of Refresh is not turned down as too fast.
    SendToServer(plat::CMsg(MSG_LIST_REQ), 0);
}

// The names are compared as text, not as pointers. A name other than these three would hide all
// the pages.
void CEventInquiresDlg::ShowPage(const char* page) {
    for (const char* name : {"SignDlg", "Gamble", "EventInquiresDlg"}) ShowControl(name, std::string(name) == page);
}

void CEventInquiresDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_SIGN_UP_ACK: OnSignUpAck(msg); break;
        case MSG_LIST_ACK: OnListAck(msg); break;
        case MSG_FLOWER_ACK: OnFlowerAck(msg); break;
        case MSG_BET_ACK: OnBetAck(msg); break;
        case MSG_SEARCH_ACK: OnSearchAck(msg); break;
        default: break;
    }
}

// Going back also asks for a new list, under the same time limit as the Refresh button, so
// returning soon after a refresh brings up the notice instead of a request.
void CEventInquiresDlg::OnBack(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShowPage("EventInquiresDlg");
    OnRefresh();
}

void CEventInquiresDlg::OnSignPage(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CRoomInfo* room = CRoomInfo::Instance();
    // Signing up is possible only in channel 1 of channel group 8. Without room information the
    // player is refused as well.
    if (room == nullptr || room->channelGroup != 8 || room->channelId != 1) {
        EvBox("请到PK星球报名");
        return;
    }
    ShowPage("SignDlg");
    // Written once, from the countdown of the last good list answer. Nothing in this class counts
    // it down while the page stays open.
    SetLabelText("BetTime", EvClock(m_nCountdown));
}

// The page changes back without waiting for the answer. The outcome comes later, as a notice from
// OnSignUpAck.
void CEventInquiresDlg::OnSignUp(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SendToServer(plat::CMsg(MSG_SIGN_UP_REQ), 0);
    ShowPage("EventInquiresDlg");
}

void CEventInquiresDlg::OnRefreshClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OnRefresh();
}

// Allows a request if kRefreshMs has passed since the stamp. A refused press clears the stamp, so
// the one after it goes through: with presses at 10000, 12000 and 12500 ms the first is sent, the
// second refused and the third sent.
void CEventInquiresDlg::OnRefresh() {
    const uint32_t now = plat::timeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps: a stamp of 0xFFFFFF00
    // and a time of 0x100 give 512 ms.
    if (m_dwRefreshStamp != 0 && now - m_dwRefreshStamp < kRefreshMs) {
        EvBox("您的点击速度太快，请休息一下");
        m_dwRefreshStamp = 0;
        return;
    }
    // Zero stands for "no stamp", so a clock reading of exactly 0 is stored as 1.
    m_dwRefreshStamp = now == 0 ? 1 : now;
    SendToServer(plat::CMsg(MSG_LIST_REQ), 0);
}

// Only raises the flag. The panel itself neither opens the mailbox nor closes here; the flag stays
// up until SetMailFlag lowers it.
void CEventInquiresDlg::OnMail(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) m_bMail = 1;
}

void CEventInquiresDlg::OnGiveFlowersPage(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int button = EvIndexOf(source, "Buy", 0, kMatchRows - 1);
    if (button >= 0) OpenGivePage(button);
}

// Takes a row relative to the shown page: with first 8, button 2 means match 10. OnFlowerAck
// passes the selected index less first, which is negative when the match lies on an earlier page.
// The sum still comes out right, as -5 + 8 gives match 3, so the range test is made on the match
// and not on the button.
void CEventInquiresDlg::OpenGivePage(int button) {
    const int match = m_matchPaging.first + button;
    if (match < 0 || match >= m_nMatches) return;
    m_nLastBuy = button;
    // OnGiveFlowers reads the contestant and the amount back from these two controls, so they are
    // emptied to keep a choice made for one match from being sent for another.
    SetLabelText("BetPlayerName", "");
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("BetPlayerCost"))) edit->SetText("");
    ShowPage("Gamble");
    m_nSelected = match;
    // The id outlives a change of the list. OnListAck uses it to find the match's new index.
    m_nSelectedId = m_matches[match].id;
    plat::CMsg bet(MSG_BET_REQ);
    bet << m_matches[match].id;
    SendToServer(bet, 0);
    CPlayerMgr* players = CPlayerMgr::Instance();
    // Two answers fill this page independently: the bet answer brings the gifts made to the match,
    // the search answer the player's own gifts. The search goes by the player's name, which is
    // empty without a player manager.
    plat::CMsg search(MSG_SEARCH_REQ);
    search << (players ? players->GetOwnName() : std::string());
    SendToServer(search, 0);
}

void CEventInquiresDlg::OnDown(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Ctl2D::CCtlBase* list = FindControl("Bet_list");
    if (list) ShowControl("Bet_list", !list->IsShown());
}

// Row 0 is red and any later row blue, the order in which FillGiftList inserts them. A list answer
// may have dropped the match meanwhile, hence the test against m_nMatches.
void CEventInquiresDlg::OnChooseContestant(CCtlElement*, int32_t row) {
    if (row < 0 || m_nSelected >= m_nMatches) return;
    const Match& match = m_matches[m_nSelected];
    SetLabelText("BetPlayerName", row == 0 ? match.red : match.blue);
    HideControl("Bet_list");
}

void CEventInquiresDlg::OnGiveFlowers(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("BetPlayerCost"));
    const int32_t flowers = edit ? std::atoi(edit->GetText().c_str()) : 0;
    auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("BetPlayerName"));
    const std::string contestant = name ? name->GetText() : std::string();
    // 250 leaves 50 and is refused, 300 passes. Only the step of 100 is checked here; too small an
    // amount comes back from the server as result 4.
    if (flowers % 100 != 0) {
        EvBox("鲜花非100 的倍数");
        return;
    }
    if (contestant.empty()) {
        EvBox("没有参赛选手");
        return;
    }
    // The page can still be open although the last list answer no longer held its match. No gift
    // is sent then.
    if (m_nSelected >= m_nMatches) return;
    plat::CMsg request(MSG_FLOWER_REQ);
    request << m_nSelectedId << contestant << flowers;
    // The flowers are the player's own (the server refuses too few), not bought: straight out,
    // but once until the answer.
    if (!m_flowerGift.SendDirect(FlowerGift{m_nSelectedId, m_nLastBuy}, request, 0))
        LOG_INFO("CEventInquiresDlg::OnGiveFlowers", "a flower gift is already out");
}

// The result starts at -1 and a damaged message is dropped without a notice. After a successful
// sign-up the list is asked for through OnRefresh, so its time limit applies here too. Codes not
// listed show nothing.
void CEventInquiresDlg::OnSignUpAck(plat::CMsg& msg) {
    int32_t r = -1;
    msg >> r;
    if (msg.IsBad()) return;
    switch (r) {
        case 0:
            EvBox("报名成功");
            OnRefresh();
            break;
        case 1: EvBox("比赛已经满员"); break;
        case 2: EvBox("已经报名"); break;
        case 7: EvBox("比赛已经开始无法献花"); break;
        case 9: EvBox("鲜花非100 的倍数"); break;
        default: break;
    }
}

void CEventInquiresDlg::OnListAck(plat::CMsg& msg) {
    int32_t countdown = 0, r = 0, count = 0;
    msg >> countdown;
    // A countdown of -1 ends the answer before its result code is read, and the panel keeps what
    // it shows.
    if (msg.IsBad() || countdown == -1) return;
    msg >> r;
    if (msg.IsBad()) return;
    if (r != 0) {
        m_nFlowerTotal = 0;
        EvBox("没有人比赛");
        return;
    }
    msg >> count;
    const int n = EvCount(count, "CEventInquiresDlg::OnListAck");
    // Entries are read aside first, and IsBad is asked once after the loop. A message that breaks
    // off midway therefore leaves the countdown, the matches and the selection untouched.
    std::vector<Match> read(static_cast<size_t>(n));
    for (Match& m : read)
        msg >> m.id >> m.red >> m.blue >> m.third >> m.start >> m.state >> m.redFlowers >> m.blueFlowers >> m.winner;
    if (msg.IsBad()) {
        LOG_WARNING("CEventInquiresDlg::OnListAck", "match list shorter than its count ignored");
        return;
    }
    m_nCountdown = countdown;
    m_nFlowerTotal = 0;
    m_nMatches = n;
    // The newest match comes first in the message and is shown first.
    for (int i = 0; i < n; ++i) {
        // The message's order is turned round: with n = 3, entry 0 goes to slot 2 and entry 2 to
        // slot 0.
        m_matches[n - 1 - i] = read[static_cast<size_t>(i)];
        m_nFlowerTotal += int64_t{read[static_cast<size_t>(i)].redFlowers} + read[static_cast<size_t>(i)].blueFlowers;
    }
    m_matchPaging.count = n;
    // A shorter list can leave the page start past its end: first 16 with 12 matches goes back to
    // 0. An empty list also resets it.
    if (m_matchPaging.first >= n) m_matchPaging.first = 0;
    // The flower page keeps its match; gone from the list, it takes no gift.
    m_nSelected = n;
    // If the id is not found the index stays at n, which the choice, the gift, the gift list and
    // OpenGivePage all turn away by comparing with m_nMatches.
    for (int i = 0; i < n; ++i)
        if (m_matches[i].id == m_nSelectedId) m_nSelected = i;
    FillMatchList();
}

void CEventInquiresDlg::FillMatchList() {
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("MatchSearchList"));
    if (list) list->DeleteAllItems();
    // All the buttons are hidden before the rows are filled, as a shorter page would otherwise
    // keep buttons from the page before. Button i belongs to shown row i, not to match i;
    // OpenGivePage adds the page start.
    for (int i = 0; i < kMatchRows; ++i) HideControl(EvNumbered("Buy", i));
    m_nShownRows = RowsOnPage(m_nMatches, m_matchPaging.first, kMatchRows);
    for (int i = 0; i < m_nShownRows; ++i) {
        const Match& m = m_matches[m_matchPaging.first + i];
        if (list == nullptr) break;
        const int32_t row = list->InsertItem(i, m.red.c_str());
        list->SetItemText(row, 2, m.blue.c_str());
        list->SetItemText(row, 3, m.third.c_str());
        list->SetItemText(row, 4, EvClock(m.start).c_str());
        // State 0 is the only one that offers the flower button. Any state other than 0 or 1
        // counts as over: without a winner it gets the fail picture, otherwise the winner's name
        // goes in column 5 and the win picture in column 6.
        if (m.state == 0) {
            EvCellPicture(*list, row, 5, kEvNotStart);
            ShowControl(EvNumbered("Buy", i), true);
        } else if (m.state == 1) {
            EvCellPicture(*list, row, 5, kEvRunning);
        } else if (m.winner.empty()) {
            EvCellPicture(*list, row, 5, kEvFail);
        } else {
            list->SetItemText(row, 5, m.winner.c_str());
            EvCellPicture(*list, row, 6, kEvWin);
        }
        const std::string flowers = std::to_string(m.redFlowers) + " / " + std::to_string(m.blueFlowers);
        list->SetItemText(row, 7, flowers.c_str());
        list->SetItemText(row, 8, std::to_string(static_cast<int64_t>(m.redFlowers) + m.blueFlowers).c_str());
    }
    // The fraction is cut off, not rounded: 1000 flowers give 8.5 and show as 8.
    SetLabelText("AllBetCash", std::to_string(static_cast<int64_t>(m_nFlowerTotal * 0.0085)));
    ShowPageButtons(m_matchPaging, "InquireNum");
}

void CEventInquiresDlg::OnFlowerAck(plat::CMsg& msg) {
    // The waiting gift is taken before the message is read, so a damaged answer also ends the wait
    // and does not block the next gift.
    const std::optional<FlowerGift> gift = m_flowerGift.TakeAnswer();
    if (!gift) {
        LOG_WARNING("CEventInquiresDlg::OnFlowerAck", "flower answer without a gift out dropped");
        return;
    }
    int32_t r = -1;
    msg >> r;
    if (msg.IsBad()) {
        LOG_WARNING("CEventInquiresDlg::OnFlowerAck", "damaged flower answer dropped");
        return;
    }
    const Ctl2D::CCtlBase* page = FindControl("Gamble");
    // The player may have left the page or opened another match since sending. Comparing the ids
    // keeps a late answer from replacing the page now on screen.
    const bool pageShown = page && page->IsShown() && m_nSelectedId == gift->match;
    switch (r) {
        case 0:
            EvBox("献花成功");
            // Sent directly, so the refresh limit cannot swallow the update that follows a gift.
            SendToServer(plat::CMsg(MSG_LIST_REQ), 0);
            // The page of the match given to, asked again while the player still looks at it.
            if (pageShown) OpenGivePage(m_nSelected - m_matchPaging.first);
            break;
        case 3: EvBox("没有参赛选手"); break;
        case 4: EvBox("鲜花少于最小值"); break;
        case 5: EvBox("玩家鲜花太少"); break;
        case 6: EvBox("比赛没有找到"); break;
        case 9: EvBox("鲜花非100 的倍数"); break;
        case 10: EvBox("赌博未开放"); break;
        case 12: EvBox("总鲜花数到达上限"); break;
        case 14: EvBox("参赛选手不能献花"); break;
        default: break;
    }
}

void CEventInquiresDlg::OnBetAck(plat::CMsg& msg) {
    int32_t r = -1, total = 0, count = 0;
    msg >> r;
    if (!msg.IsBad() && r == 0) {
        msg >> total >> count;
        const int n = EvCount(count, "CEventInquiresDlg::OnBetAck");
        // The same order as in OnListAck: everything is read aside, and the members change only
        // after IsBad has been asked.
        std::vector<Gift> read(static_cast<size_t>(n));
        for (Gift& g : read) {
            int32_t lead = 0;  // its meaning lies with the server; the match ids are kept
            msg >> lead >> g.contestant >> g.giver >> g.flowers;
        }
        if (msg.IsBad()) {
            LOG_WARNING("CEventInquiresDlg::OnBetAck", "gift list shorter than its count ignored");
        } else {
            // This field is shared with the match list. OnListAck sums it from the matches and
            // this answer replaces it, so FillMatchList shows whichever was written last.
            m_nFlowerTotal = total;
            m_nGifts = n;
            for (int i = 0; i < n; ++i) m_gifts[i] = read[static_cast<size_t>(i)];
        }
    }
    // Also runs after a refused or damaged answer, because the names and sums on the page come
    // from m_matches and not from this message.
    FillGiftList();
}

void CEventInquiresDlg::FillGiftList() {
    if (m_nSelected >= m_nMatches) return;
    const Match& m = m_matches[m_nSelected];
    SetLabelText("BetPlayerRed", m.red);
    SetLabelText("BetPlayerBlue", m.blue);
    // Red must be row 0 and blue row 1, since OnChooseContestant goes by the row number alone.
    if (auto* choose = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Bet_list"))) {
        choose->DeleteAllItems();
        choose->InsertItem(0, m.red.c_str());
        choose->InsertItem(1, m.blue.c_str());
    }
    SetLabelText("PrizeAllRed", std::to_string(m.redFlowers));
    SetLabelText("PrizeAllBlue", std::to_string(m.blueFlowers));
    SetLabelText("CurAllPrize", std::to_string(static_cast<int64_t>(m.redFlowers) + m.blueFlowers));
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("BetPlayerList"));
    if (list == nullptr) return;
    list->DeleteAllItems();
    // Each contestant's column fills downward on its own, and a row is added only when the column
    // has outgrown the list. Gifts to red, red and blue take two rows: red in rows 0 and 1, blue
    // in row 0.
    int next[2] = {0, 0};
    for (int i = 0; i < m_nGifts; ++i) {
        const Gift& g = m_gifts[i];
        // Gifts are matched to a side by the contestant's name. One that names neither contestant
        // is left out.
        const int column = g.contestant == m.red ? 0 : (g.contestant == m.blue ? 1 : -1);
        if (column < 0) continue;
        if (next[column] >= list->GetRowCount()) list->InsertItem(list->GetRowCount(), "");
        const std::string text = g.giver + "\t" + std::to_string(g.flowers) + "\t朵";
        list->SetItemText(next[column]++, column, text.c_str());
    }
}

void CEventInquiresDlg::OnSearchAck(plat::CMsg& msg) {
    int32_t r = -1, count = 0;
    msg >> r;
    if (!msg.IsBad() && r == 0) {
        msg >> count;
        const int n = EvCount(count, "CEventInquiresDlg::OnSearchAck");
        std::vector<OwnGift> read(static_cast<size_t>(n));
        // This is the order in the message, which differs from the order of the struct's fields.
        // The state is a single byte here, while a match's state takes four.
        for (OwnGift& g : read) msg >> g.match >> g.state >> g.winner >> g.contestant >> g.flowers;
        if (msg.IsBad()) {
            LOG_WARNING("CEventInquiresDlg::OnSearchAck", "own gift list shorter than its count ignored");
        } else {
            m_nOwn = n;
            for (int i = 0; i < n; ++i) m_own[i] = read[static_cast<size_t>(i)];
            m_ownPaging.count = n;
            if (m_ownPaging.first >= n) m_ownPaging.first = 0;
        }
    }
    FillOwnGifts();
}

void CEventInquiresDlg::FillOwnGifts() {
    // Every row is blanked first, so a last page with fewer than kGiftRows gifts shows no remains
    // of the page before.
    for (int i = 0; i < kGiftRows; ++i) {
        SetLabelText(EvNumbered("BetTimes", i), "");
        if (auto* status = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(EvNumbered("BetStatus", i))))
            status->SetStateAni("EventInquires\\empty.an", 0);
    }
    const int rows = RowsOnPage(m_nOwn, m_ownPaging.first, kGiftRows);
    for (int i = 0; i < rows; ++i) {
        const OwnGift& g = m_own[m_ownPaging.first + i];
        SetLabelText(EvNumbered("BetTimes", i), g.match + "\n" + g.contestant + "\n" + std::to_string(g.flowers) + "朵");
        // In state 2 the picture depends on whether the contestant given to is the winner. A state
        // above 2 sets none, and the row keeps the empty picture from the loop above.
        const char* picture = nullptr;
        if (g.state == 0) picture = "EventInquires\\BetNotBegin.an";
        else if (g.state == 1) picture = "EventInquires\\BetPlaying.an";
        else if (g.state == 2) picture = g.winner == g.contestant ? "EventInquires\\BetWin.an" : "EventInquires\\BetLose.an";
        if (picture == nullptr) continue;
        if (auto* status = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(EvNumbered("BetStatus", i))))
            status->SetStateAni(picture, 0);
    }
    ShowPageButtons(m_ownPaging, "BuyNum");
}

// The buttons show a block of five page numbers that moves in whole blocks. With first 48, 8 rows
// and 60 entries the page index is 6, the last 7 and the block starts at 5: the buttons read 6 to
// 10, 7 is highlighted, and 9 and 10 are grey.
void CEventInquiresDlg::ShowPageButtons(const Paging& paging, const char* prefix) {
    const int page = paging.first / paging.rows;
    // An empty list counts as one page, so page 1 is never grey.
    const int lastPage = paging.count > 0 ? (paging.count - 1) / paging.rows : 0;
    const int windowStart = page - page % kPageButtons;
    for (int k = 0; k < kPageButtons; ++k) {
        const int number = windowStart + k + 1;
        SetLabelText(EvNumbered(prefix, k), std::to_string(number));
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(EvNumbered(prefix, k)));
        if (label == nullptr) continue;
        const bool current = windowStart + k == page;
        // The current page's button also stands selected.
        if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(label)) box->SetChecked(current);
        if (number > lastPage + 1) label->SetColor(kEvGrey);
        else label->SetColor(current ? kEvHighlight : kEvPlain);
    }
}

void CEventInquiresDlg::OnPaging(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    const bool matches = name == "LeftPageBtn" || name == "LeftBtn" || name == "RightBtn" || name == "RightPageBtn";
    Paging& paging = matches ? m_matchPaging : m_ownPaging;
    const int page = paging.first / paging.rows;
    const int lastPage = paging.count > 0 ? (paging.count - 1) / paging.rows : 0;
    // Starts as the current page, so a press that cannot move, such as "LeftBtn" on the first
    // page, just draws the same page again.
    int target = page;
    if (name == "RightBtn" || name == "RightButton") {
        if (page < lastPage) target = page + 1;
    } else if (name == "LeftBtn" || name == "LeftButton") {
        if (page > 0) target = page - 1;
    } else if (name == "RightPageBtn" || name == "RightPage") {
        // The jump forward is made only if the full five pages exist: from page index 3 with last
        // index 6 it stays at 3.
        if (page + kPageButtons <= lastPage) target = page + kPageButtons;
    } else if (page > 0) {
        // Unlike the jump forward, the jump back stops at the start: from page index 3 it goes to
        // 0, from 7 to 2.
        target = page < kPageButtons ? 0 : page - kPageButtons;
    }
    paging.first = target * paging.rows;
    if (matches) FillMatchList();
    else FillOwnGifts();
}
