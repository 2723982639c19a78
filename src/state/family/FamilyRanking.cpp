// Page 1 of the family centre: the two rankings in pages of eight rows under a window of seven page
// labels, the search, a family's details (kept for the family received last), applying and
// withdrawing, and the visit to a family room.
#include <cstdio>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomWire.h"
#include "state/family/FamilyCenterControls.h"
#include "state/family/StateFamilyCenter.h"
#include "store/FamilyShopData.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kRankSearchReq = 7527, kRankDetailReq = 7545, kRankRoomReq = 7541;
constexpr uint16_t kRankJoinReq = 7510, kRankCancelReq = 7531, kRankUserInfoReq = 2000;
constexpr uint32_t kRankLabelColour = 0xFFFFFCA5u;
constexpr uint32_t kRankLabelShadow = 0xFF5E242Au;
constexpr uint32_t kRankLabelHighlight = 0xFFFF7E00u;
constexpr uint32_t kRankLabelGrey = 0xFFC4C4C4u;
constexpr uint32_t kRankTopShadow = 0xFF865ADBu;

// Gives null when the control is missing or of another type, so callers test the result before
// using it.
Ctl2D::CCtlReportList* RankList() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("RankList")); }

// Text and colour need a label control and are skipped without one, while the pressed state is set
// by name either way. The current page is marked by both colour and pressed state, so the two are
// changed together here.
void RankLabelLook(int i, int number, uint32_t colour, bool pressed) {
    const std::string name = FcName("RankNum", i);
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetText(std::to_string(number));
        label->SetColor(colour);
    }
    FcPress(name, pressed);
}

void RankDamaged(const CMsg& msg) {
    LOG_WARNING("CStateFamilyCenter::OnMessage", "damaged family message " + std::to_string(msg.GetID()) + " dropped");
}

}  // namespace

// Binds the handlers and sets the starting look: the popularity tab pressed, labels 1 to 7 with
// the first one highlighted, the search box and the details blank. It draws no rows; that is left
// to DrawRankList.
void CStateFamilyCenter::BindRankingPage() {
    for (const char* name : {"renqiFamily", "Leader", "highest"}) SetControlShadow(name, kRankTopShadow);
    if (Ctl2D::CCtlReportList* list = RankList()) {
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnRankRowPress));
        list->DoublePressListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnRankRowDouble));
    }
    BindClick("renqi", this, &CStateFamilyCenter::OnRankTab);
    BindClick("rongyu", this, &CStateFamilyCenter::OnRankTab);
    FcPress("renqi", true);
    FcPress("rongyu", false);
    for (int i = 0; i < RANK_LABELS; ++i) {
        BindClick(FcName("RankNum", i), this, &CStateFamilyCenter::OnRankLabel);
        SetControlShadow(FcName("RankNum", i), kRankLabelShadow);
    }
    ShowRankLabels(0, 0, false);
    for (const char* name : {"PageupToHome", "Pageup", "Pagedown", "PagedownToEnd"})
        FcBind(name, this, &CStateFamilyCenter::OnRankPaging);
    FcBind("ApplyJoin", this, &CStateFamilyCenter::OnApplyJoin);
    FcBind("CancelApplyJoin", this, &CStateFamilyCenter::OnCancelApply);
    FcBind("seemyfamily", this, &CStateFamilyCenter::OnSeeMyFamily);
    FcBind("Search", this, &CStateFamilyCenter::OnSearch);
    FcBind("EnterFamilyRoom", this, &CStateFamilyCenter::OnEnterFamilyRoom);
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SearchFamily"))) {
        edit->SetText("");
        edit->OnEnterListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnSearchEnter));
    }
    for (const char* name : {"MyFamily", "JoinFamily", "CancelJoinFamily", "RankBg2"}) HideControl(name);
    SetLabelText("Info1", "");
    for (const char* picture : {"Info2", "Info5", "Info7"}) FcPicture(picture, "empty.an");
}

// Never returns null: without a store, or while search results are still arriving, callers get an
// empty list and can dereference it freely. Search mode takes precedence over the chosen ranking.
// The pointer leads into the store's own vectors, so use it at once and don't keep it across
// messages.
const std::vector<CFamilyInfo>* CStateFamilyCenter::ShownFamilies() const {
    static const std::vector<CFamilyInfo> kNone;
    const CFamilyShopData* family = CFamilyShopData::Instance();
    if (!family) return &kNone;
    if (m_bSearchMode) return family->m_bySearchMore ? &kNone : &family->m_searchResult;
    return m_nRankKind == 0 ? &family->m_popularRank : &family->m_honourRank;
}

// Zero-based index of the last page. With eight rows a page, 16 families give (16 - 1) / 8 = 1 and
// 17 give 2. An empty list gives 0, the same as a single page, so this can't be used to tell
// whether there are rows.
int CStateFamilyCenter::LastRankPage() const {
    const int n = static_cast<int>(ShownFamilies()->size());
    return n > 0 ? (n - 1) / RANK_ROWS : 0;
}

void CStateFamilyCenter::DrawRankList() {
    Ctl2D::CCtlReportList* list = RankList();
    if (!list) return;
    list->DeleteAllItems();
    const std::vector<CFamilyInfo>& families = *ShownFamilies();
    // Stops at the page or at the list's end, whichever comes first: with a start of 16 and 20
    // families it draws indexes 16 to 19, ranked 17 to 20.
    for (int k = m_nRankRowStart; k < m_nRankRowStart + RANK_ROWS && k < static_cast<int>(families.size()); ++k) {
        const CFamilyInfo& f = families[static_cast<size_t>(k)];
        const int32_t row = list->AddItem(std::to_string(k + 1).c_str());
        // Column 1 doubles as the row's key: RowFamily reads this name back to find the family
        // behind a pressed row.
        list->SetItemText(row, 1, f.m_szName);
        // The figure follows the ranking kind in search mode too, where the kind doesn't change
        // which families are listed.
        list->SetItemText(row, 2, std::to_string(m_nRankKind == 0 ? f.m_dwPopularity : f.m_dwHonour).c_str());
        list->SetItemText(row, 3, f.m_szSlogan);
    }
}

// windowStart is the zero-based page of the first label, so a window of 7 shows 8 to 14. The
// handlers recover it as current page minus m_nRankLabel, so m_nRankRowStart / RANK_ROWS must
// equal windowStart + highlighted once a handler is done. This method stores the label alone;
// moving m_nRankRowStart is the caller's job.
void CStateFamilyCenter::ShowRankLabels(int windowStart, int highlighted, bool greyPast) {
    const int last = LastRankPage();
    for (int i = 0; i < RANK_LABELS; ++i) {
        const int number = windowStart + i + 1;
        uint32_t colour = kRankLabelColour;
        // last is zero-based and the numbers on the labels start at 1: with 20 families last is 2,
        // so numbers above 3 turn grey. The highlight is applied afterwards and wins over grey.
        if (greyPast && number > last + 1) colour = kRankLabelGrey;
        if (i == highlighted) colour = kRankLabelHighlight;
        RankLabelLook(i, number, colour, i == highlighted);
    }
    m_nRankLabel = highlighted;
}

// Row start and label go back to zero together, because the window is derived from both. Call it
// after changing the list's source, since it draws whatever ShownFamilies returns at that moment.
void CStateFamilyCenter::ResetRankPage() {
    m_nRankRowStart = 0;
    ShowRankLabels(0, 0, false);
    DrawRankList();
}

void CStateFamilyCenter::OnRankTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SelectRankKind(FcIs(source, "rongyu") ? 1 : 0);
}

// Shared by the tabs and by Search. It leaves m_bSearchMode alone, so a tab pressed during a
// search keeps the found families and switches the figure in column 2.
void CStateFamilyCenter::SelectRankKind(int kind) {
    m_nRankKind = kind;
    FcPress("renqi", kind == 0);
    FcPress("rongyu", kind == 1);
    ShowControl("RankBg1", kind == 0);
    ShowControl("RankBg2", kind == 1);
    ResetRankPage();
}

void CStateFamilyCenter::OnRankLabel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Stays -1 when the source is none of the page labels, and the click is then ignored.
    int j = -1;
    for (int i = 0; i < RANK_LABELS; ++i)
        if (FcIs(source, FcName("RankNum", i))) j = i;
    if (j < 0) return;
    // p is the current page and s its label, so p - s is the window's first page and p - s + j the
    // page being asked for. Both are copied first because ShowRankLabels overwrites m_nRankLabel.
    const int p = m_nRankRowStart / RANK_ROWS, s = m_nRankLabel;
    const int n = static_cast<int>(ShownFamilies()->size());
    // Tests whether the first row of the wanted page exists. From page 0, label index 2 needs row
    // 8 * 2 + 1 = 17, so 16 families refuse the click and 17 allow it.
    if (RANK_ROWS * (p + j - s) + 1 > n) {
        // A label without rows keeps the current one highlighted.
        FcPress(FcName("RankNum", j), false);
        // Pressing the current label comes last on purpose: when the clicked label is the current
        // one, as can happen with an empty list, it still ends up pressed.
        FcPress(FcName("RankNum", s), true);
        return;
    }
    // Moves by the distance between the labels. On page 9 with label index 2, a click on index 5
    // takes the start from 72 to 96, which is page 12; the window stays at 7 and that label reads
    // 13.
    m_nRankRowStart += RANK_ROWS * (j - s);
    ShowRankLabels(p - s, j, p - s > 0);
    DrawRankList();
}

// All four buttons share this handler. The window moves in steps of seven pages from 0, so window
// is a multiple of seven. Each branch either returns with nothing changed or updates the labels
// and the row start by the same number of pages before the common redraw.
void CStateFamilyCenter::OnRankPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int p = m_nRankRowStart / RANK_ROWS, s = m_nRankLabel, window = p - s;
    const int last = LastRankPage();
    if (FcIs(source, "Pageup")) {
        if (p == 0) return;
        // Inside the window the highlight just moves left. At its first label the previous window
        // opens on its last label: page 7 with label 0 becomes window 0 with label 6, which is
        // page 6.
        if (s > 0)
            ShowRankLabels(window, s - 1, window > 0);
        else
            ShowRankLabels(window - RANK_LABELS, RANK_LABELS - 1, window - RANK_LABELS > 0);
        m_nRankRowStart -= RANK_ROWS;
    } else if (FcIs(source, "Pagedown")) {
        if (p >= last) return;
        // Past the last label the next window opens on its first one: page 6 with label 6 becomes
        // window 7 with label 0, which is page 7.
        if (s < RANK_LABELS - 1)
            ShowRankLabels(window, s + 1, window > 0);
        else
            ShowRankLabels(window + RANK_LABELS, 0, true);
        m_nRankRowStart += RANK_ROWS;
    } else if (FcIs(source, "PageupToHome")) {
        if (p == 0) return;
        // Jumps back by a whole window, not straight to the start: page 16 in window 14 goes to
        // page 9 in window 7 with the same label. From the first window it goes to page 0.
        if (window < RANK_LABELS) {
            ShowRankLabels(0, 0, false);
            m_nRankRowStart = 0;
        } else {
            ShowRankLabels(window - RANK_LABELS, s, window - RANK_LABELS > 0);
            m_nRankRowStart -= RANK_ROWS * RANK_LABELS;
        }
    } else if (FcIs(source, "PagedownToEnd")) {
        // Moves seven pages forward under the same label, so the page seven further on must exist.
        // With last at 8, page 1 can jump to page 8 but page 2 stays where it is.
        if (last < p + RANK_LABELS) return;
        ShowRankLabels(window + RANK_LABELS, s, true);
        m_nRankRowStart += RANK_ROWS * RANK_LABELS;
    } else {
        return;
    }
    DrawRankList();
}

void CStateFamilyCenter::OnSearch(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) Search();
}

void CStateFamilyCenter::OnSearchEnter(Ctl2D::CCtlElement*, uint32_t) { Search(); }

// Starts a search, or ends one when the box is empty. Search mode is not switched on here but in
// OnSearchAck, so a first search shows the popularity ranking until results are in, while a
// repeated one shows an empty list.
void CStateFamilyCenter::Search() {
    m_nRankRowStart = 0;
    ShowRankLabels(0, 0, false);
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SearchFamily"));
    char text[SEARCH_BYTES + 1] = {};
    CopyTextCut(text, sizeof text, edit ? edit->GetText() : std::string());
    if (text[0] == '\0') {
        m_bSearchMode = 0;
    } else {
        if (CFamilyShopData* family = CFamilyShopData::Instance()) {
            // Old results are dropped and the pending mark is set before the request goes out, so
            // OnSearchAck can't take the previous results for the new answer.
            family->m_searchResult.clear();
            family->m_bySearchMore = 1;
        }
        CMsg request(kRankSearchReq);
        request << std::string(text);
        SendToServer(request, 1);
    }
    // Goes back to the popularity ranking's first page and redraws, for both an ended and a newly
    // sent search.
    SelectRankKind(0);
}

// Works from the results in the store and reads nothing from the message. While m_bySearchMore is
// set it waits. An empty result switches search mode off before the redraw, so the ranking appears
// behind the notice instead of an empty list.
void CStateFamilyCenter::OnSearchAck(CMsg&) {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    if (!family || family->m_bySearchMore) return;
    m_bSearchMode = family->m_searchResult.empty() ? 0 : 1;
    ResetRankPage();
    if (!m_bSearchMode) FcBox("未找到匹配的家族");
}

// Finds the family by the name in column 1, because a list row counts within the page and not
// within the ranking. Null means the row has no text to read or its family is no longer in the
// shown list. The pointer leads into the store's vector.
const CFamilyInfo* CStateFamilyCenter::RowFamily(int32_t row) const {
    Ctl2D::CCtlReportList* list = RankList();
    std::string name;
    if (!list || !list->GetItemText(row, 1, name)) return nullptr;
    for (const CFamilyInfo& family : *ShownFamilies())
        if (name == family.m_szName) return &family;
    return nullptr;
}

void CStateFamilyCenter::OnRankRowPress(Ctl2D::CCtlElement*, int32_t row) {
    const CFamilyInfo* family = RowFamily(row);
    if (!family) return;
    // Pressing the family whose details came last shows the kept copy and sends nothing. The ids
    // are compared, not the names.
    if (!m_vecDetail.empty() && m_vecDetail.front().m_dwFamilyId == family->m_dwFamilyId)
        return ShowDetail(m_vecDetail.front());
    CMsg request(kRankDetailReq);
    request << std::string(family->m_szName);
    SendToServer(request, 1);
}

void CStateFamilyCenter::OnRankRowDouble(Ctl2D::CCtlElement*, int32_t row) {
    if (const CFamilyInfo* family = RowFamily(row)) VisitFamily(*family);
}

// Info1 is more than display: OnApplyJoin and OnEnterFamilyRoom read the name back from it to know
// which family is selected.
void CStateFamilyCenter::ShowDetail(const CFamilyInfo& family) {
    SetLabelText("Info1", family.m_szName);
    FcPicture("Info2", "Level\\levelsmall_" + std::to_string(family.m_byLevel) + ".an");
    SetLabelText("Info3", family.m_szLeader);
    SetLabelText("Info4", std::to_string(family.m_wMemberCount) + "/" + std::to_string(family.m_wMemberLimit));
    FcPicture("Info5", "familylevel" + std::to_string(family.m_byLevel) + ".an");
    const CPlayerInfo* own = Own();
    const bool mine = own && OwnHasFamily() && family.m_dwFamilyId == static_cast<uint32_t>(own->familyId);
    // The introduction of a closed family is shown to its own members alone; others get the notice
    // text.
    SetLabelText("Info6", family.m_byOpen || mine ? family.m_szIntroduction : "未开放");
    FcPicture("Info7", "Emblem\\big" + std::to_string(family.m_wEmblem) + ".an");
}

// A closed family is refused here without asking the server, unless it is the player's own, which
// is recognised by name.
void CStateFamilyCenter::VisitFamily(const CFamilyInfo& family) {
    const CPlayerInfo* own = Own();
    const bool mine = own && OwnHasFamily() && std::string(own->familyName) == family.m_szName;
    if (family.m_byOpen == 0 && !mine) return FcBox("对不起，该家族未开放!");
    CMsg request(kRankRoomReq);
    CMsgWriteU32(request, family.m_dwFamilyId);
    SendToServer(request, 1);
    if (CFamilyShopData* store = CFamilyShopData::Instance()) {
        // The target is noted along with the request because OnRoomEnterAck reads just a result
        // code from the answer, not which family it concerns.
        store->m_dwRoomFamilyId = family.m_dwFamilyId;
        CopyTextCut(store->m_szRoomFamilyName, sizeof store->m_szRoomFamilyName, family.m_szName);
    }
}

void CStateFamilyCenter::OnEnterFamilyRoom(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Info1"));
    const std::string name = label ? label->GetText() : std::string();
    if (name.empty()) return;
    // The name has to match the kept details, which supply the id and the open flag that
    // VisitFamily needs. Without a match nothing is sent.
    for (const CFamilyInfo& family : m_vecDetail)
        if (name == family.m_szName) return VisitFamily(family);
}

void CStateFamilyCenter::ShowJoinButtons(bool apply, bool cancel, bool seeMine) {
    ShowControl("ApplyJoin", apply);
    ShowControl("CancelApplyJoin", cancel);
    ShowControl("seemyfamily", seeMine);
}

void CStateFamilyCenter::OnApplyJoin(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Info1"));
    const std::string name = label ? label->GetText() : std::string();
    if (name.empty()) return;
    // The request is built before the question, and the callback sends whatever m_msgSend holds
    // when the player agrees. Nothing else may refill m_msgSend while the question is open.
    m_msgSend = CMsg(kRankJoinReq);
    m_msgSend << name;
    Confirm("确定要加入" + name + "吗?", [this] {
        SendToServer(m_msgSend, 1);
        ShowJoinButtons(false, true, false);
    });
}

void CStateFamilyCenter::OnCancelApply(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    Confirm("确定要取消加入家族申请吗？", [this] {
        SendToServer(CMsg(kRankCancelReq), 0);
        ShowJoinButtons(true, false, false);
    });
}

// Asks for the details by name even if they are already kept, and OnDetailAck then refreshes the
// own family's record and labels.
void CStateFamilyCenter::OnSeeMyFamily(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CPlayerInfo* own = Own();
    if (!own) return;
    CMsg request(kRankDetailReq);
    request << std::string(own->familyName);
    SendToServer(request, 0);
}

void CStateFamilyCenter::OnTopAck() {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    if (!family) return;
    SetLabelText("renqiFamily", family->m_szTopName);
    SetLabelText("Leader", family->m_szTopHead);
    // Without a top family the score stays blank instead of showing a number.
    SetLabelText("highest", family->m_szTopName[0] ? std::to_string(family->m_wTopScore) : std::string());
}

void CStateFamilyCenter::OnDetailAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RankDamaged(msg);
    if (result != 0) return FcBox("对不起，查找不到该家族！");
    // Read into a local first, so a damaged message leaves the details kept so far untouched.
    CFamilyInfo read;
    if (!ReadFamilyDetail(msg, read)) return RankDamaged(msg);
    m_vecDetail.clear();
    m_vecDetail.push_back(read);
    const CPlayerInfo* own = Own();
    CFamilyShopData* store = CFamilyShopData::Instance();
    // For a full member's own family the stored record takes the new details first, and the panel
    // and the labels are then filled from that record. Other families are shown straight from the
    // message.
    if (store && own && OwnIsFormal() && read.m_dwFamilyId == static_cast<uint32_t>(own->familyId)) {
        CFamilyInfo& mine = store->m_ownFamily;
        mine.TakeDetails(read);
        ShowOwnInfo();
        ShowDetail(mine);
        SetLabelText("ShapeFamilyname", mine.m_szName);
        SetLabelText("ShapeFamilyPop", std::to_string(mine.m_dwPopularity));
        return;
    }
    ShowDetail(read);
}

void CStateFamilyCenter::OnRoomEnterAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RankDamaged(msg);
    switch (result) {
        case 0: LeaveFor(ROOM_STATE, -1); break;
        case -5: FcBox("对不起，该家族未开放!"); break;
        case -3: FcBox("没有这样的家族!"); break;
        case -2: FcBox("已在某个会所当中"); break;
        case -1: FcBox("数据库错误"); break;
        default: break;
    }
}

void CStateFamilyCenter::OnJoinAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RankDamaged(msg);
    switch (result) {
        case 0:
            FcBox("您的申请已经提交给家族族长,请耐心等待回复");
            // Sent without a payload after an accepted application. OnApplyCancelAck does the same
            // for results 0, 1 and 2.
            SendToServer(CMsg(kRankUserInfoReq), 0);
            ShowJoinButtons(false, true, false);
            break;
        case 1: FcBox("您已经有一个家族"); break;
        case 2: FcBox("您所申请加入的家族不存在"); break;
        case -5: FcBox("数据库错误"); break;
        default: break;
    }
}

void CStateFamilyCenter::OnApplyCancelAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RankDamaged(msg);
    switch (result) {
        case 0:
            FcBox("您已经成功取消申请，现在可以提交其他申请");
            SendToServer(CMsg(kRankUserInfoReq), 0);
            ShowJoinButtons(true, false, false);
            SetLabelText("ShapeFamilyname", "");
            SetLabelText("ShapeFamilyPop", "");
            break;
        case 1:
            FcBox("您已经是家族正式成员，不能取消申请");
            SendToServer(CMsg(kRankUserInfoReq), 0);
            break;
        case 2:
            FcBox("您的申请已被拒绝");
            SendToServer(CMsg(kRankUserInfoReq), 0);
            break;
        case -100: FcBox("数据库错误"); break;
        default: break;
    }
    // Any answer that could be read, failures included, ends by entering page 1 afresh. EnterPage
    // is called directly just when RestartPageExit returns false.
    m_nPrevPage = m_nPage;
    m_nPage = 1;
    if (!RestartPageExit(0)) EnterPage(1);
}
