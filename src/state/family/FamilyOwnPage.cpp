// Page 2 of the family centre: the own family's information with the head's edit, dissolving or
// leaving, the member and applicant lists ten rows a page, and their right-button menus by which
// the head, vice heads and managers run the family.
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomWire.h"
#include "dialog/family/FamilyNickNameAmendDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "state/family/FamilyCenterControls.h"
#include "state/family/StateFamilyCenter.h"
#include "state/social/PlayerListCells.h"
#include "store/FamilyShopData.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kOwnMenuLayout = "FamilyCenter\\PopMenu.xml";
constexpr uint16_t kOwnEditReq = 7551, kOwnDetailReq = 7545, kOwnRoomReq = 7541, kOwnDisbandReq = 7506;
constexpr uint16_t kOwnKickReq = 7512, kOwnApproveReq = 7514, kOwnManagerReq = 7563, kOwnViceReq = 7565;
constexpr uint16_t kOwnTransferReq = 7569, kOwnUserInfoReq = 2000;
constexpr uint32_t kOwnPageShadow = 0xFFFAFFF2u;
// These are the numbers of item controls that OpenListMenu hides and may fill. The head's longest
// member menu has five texts and the longest applicant menu three, so a longer menu needs a higher
// count and matching controls in the layout, or its last texts are cut off.
constexpr int kOwnMemberItems = 5, kOwnApplicantItems = 3;

Ctl2D::CCtlReportList* OwnList(const char* name) { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(name)); }

// The pointer leads into the shared shop data, so changes through it are seen by the other users
// of that store. It is null when the store does not exist, and callers test for that.
CFamilyInfo* OwnFamily() {
    CFamilyShopData* store = CFamilyShopData::Instance();
    return store ? &store->m_ownFamily : nullptr;
}

std::string OwnEditText(const char* name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void OwnSetEdit(const char* name, const std::string& text) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText(text.c_str());
}

// A missing list or a row without text gives an empty string. The right-press handlers rely on
// this to ignore a press that hit no named row.
std::string OwnRowText(const char* list, int32_t row, int32_t column) {
    std::string text;
    if (Ctl2D::CCtlReportList* rows = OwnList(list)) rows->GetItemText(row, column, text);
    return text;
}

// The start is a row index and the label a page number counted from 1. With ten rows a page, start
// 10 of 21 rows shows page 2 of 3, since 20 / 10 + 1 is 3. An empty list still shows one page.
void OwnPageLabels(const char* current, const char* total, int start, size_t count) {
    SetLabelText(current, std::to_string(start / CStateFamilyCenter::LIST_ROWS + 1));
    SetLabelText(total, std::to_string(count == 0 ? 1 : (static_cast<int>(count) - 1) / CStateFamilyCenter::LIST_ROWS + 1));
}

// Page up from the first page goes to the last; page down past the last returns to the first.
int OwnPageStep(int start, size_t count, bool up) {
    // The result is the index of a page's first row. With 21 rows, up from 0 gives 20 / 10 * 10 =
    // 20, down from 10 gives 20, and down from 20 reaches 30 and wraps to 0. An empty list stays
    // at 0 in both directions.
    const int m = static_cast<int>(count);
    if (up) {
        if (start == 0) return m == 0 ? 0 : (m - 1) / CStateFamilyCenter::LIST_ROWS * CStateFamilyCenter::LIST_ROWS;
        return start - CStateFamilyCenter::LIST_ROWS;
    }
    start += CStateFamilyCenter::LIST_ROWS;
    return start >= m ? 0 : start;
}

void OwnLog(const std::string& what) { LOG_INFO("CStateFamilyCenter::OnMessage", what); }

void OwnDamaged(const CMsg& msg) {
    LOG_WARNING("CStateFamilyCenter::OnMessage", "damaged family message " + std::to_string(msg.GetID()) + " dropped");
}

std::string OwnFormat(const char* before, const std::string& name, const char* after) { return before + name + after; }

}  // namespace

// Chooses the menu from the two duties. The returned texts are more than labels: RunMenuItem
// compares the clicked text to pick the action, so a wording changed here must be changed there
// too. An unknown duty on either side gives an empty menu.
std::vector<const char*> FamilyMemberMenu(uint8_t ownDuty, uint8_t targetDuty) {
    const bool knownTarget = targetDuty <= kFamilyViceHead || targetDuty == kFamilyHead;
    if (!knownTarget) return {};
    switch (ownDuty) {
        case kFamilyMember:
        case kFamilyManager: return {"玩家信息"};
        case kFamilyViceHead:
            if (targetDuty == kFamilyMember) return {"玩家信息", "任命管理员"};
            if (targetDuty == kFamilyManager) return {"玩家信息", "罢免管理员"};
            return {"玩家信息"};
        case kFamilyHead:
            if (targetDuty == kFamilyMember) return {"玩家信息", "任命管理员", "开除成员"};
            if (targetDuty == kFamilyManager) return {"玩家信息", "修改头衔", "任命副族长", "罢免管理员", "开除成员"};
            if (targetDuty == kFamilyViceHead) return {"玩家信息", "修改头衔", "转让族长", "罢免副族长", "开除成员"};
            // The target is a head here, since the other known duties were handled above; the
            // head's own row offers only information and the title.
            return {"玩家信息", "修改头衔"};
        default: return {};
    }
}

// An ordinary member may only look at an applicant, while the three higher duties may also approve
// or refuse. As with the member menu, RunMenuItem recognises these texts.
std::vector<const char*> FamilyApplicantMenu(uint8_t ownDuty) {
    if (ownDuty == kFamilyMember) return {"玩家信息"};
    if (ownDuty == kFamilyManager || ownDuty == kFamilyViceHead || ownDuty == kFamilyHead)
        return {"玩家信息", "批准加入", "拒绝加入"};
    return {};
}

// Puts the page in its starting state with the information tab on top and connects its controls.
// The dissolve and leave buttons share one handler, as do the four paging buttons, and those
// handlers tell them apart by the source control.
void CStateFamilyCenter::BindOwnPage() {
    BindClick("familyinfo", this, &CStateFamilyCenter::OnOwnTab);
    BindClick("memberadmin", this, &CStateFamilyCenter::OnOwnTab);
    FcPress("familyinfo", true);
    FcPress("memberadmin", false);
    ShowControl("Family2.0", true);
    HideControl("Family2.1");
    OwnSetEdit("editfamilyinfo", "");
    OwnSetEdit("editslogan", "");
    FcPress("IsOpen", false);
    FcBind("SaveInfo", this, &CStateFamilyCenter::OnSaveInfo);
    FcBind("enterfrommyfamily", this, &CStateFamilyCenter::OnEnterOwnRoom);
    FcBind("dibandfamily", this, &CStateFamilyCenter::OnDisband);
    FcBind("exitfamily", this, &CStateFamilyCenter::OnDisband);
    for (const char* name : {"memberpageup", "memberpagedown", "applypageup", "applypagedown"})
        FcBind(name, this, &CStateFamilyCenter::OnListPaging);
    if (Ctl2D::CCtlReportList* members = OwnList("formalmember"))
        members->RightPressListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnMemberRightPress));
    if (Ctl2D::CCtlReportList* applicants = OwnList("applymember"))
        applicants->RightPressListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnApplicantRightPress));
    // Page 1 of 1 stands in the labels until the first draw calculates the real numbers.
    for (const char* name : {"memberlistcur", "memberlisttotal", "applylistcur", "applylisttotal"}) {
        SetLabelText(name, "1");
        SetControlShadow(name, kOwnPageShadow);
    }
}

// Sorts and redraws both lists although they belong to the other tab. The page starts are kept
// here, whereas ShowAdminTab sets them to 0. ShowOwnInfo comes last because it puts the family's
// texts into the edits that were reset above; without a family they stay reset.
void CStateFamilyCenter::ShowInfoTab() {
    FcPress("familyinfo", true);
    ShowControl("Family2.0", true);
    FcPress("memberadmin", false);
    HideControl("Family2.1");
    OwnSetEdit("editfamilyinfo", "");
    OwnSetEdit("editslogan", "");
    const CFamilyInfo* family = OwnFamily();
    FcPress("IsOpen", family && family->m_byOpen != 0);
    if (CFamilyInfo* own = OwnFamily()) {
        SortFamilyMembers(own->m_vecMembers);
        SortFamilyApplicants(own->m_vecApplicants);
    }
    DrawMembers();
    DrawApplicants();
    ShowOwnInfo();
}

void CStateFamilyCenter::ShowAdminTab() {
    FcPress("familyinfo", false);
    HideControl("Family2.0");
    FcPress("memberadmin", true);
    ShowControl("Family2.1", true);
    // Both starts go back to 0 before the draws, which read them to choose their rows and page
    // numbers.
    m_nMemberRowStart = 0;
    m_nApplicantRowStart = 0;
    if (CFamilyInfo* own = OwnFamily()) {
        SortFamilyMembers(own->m_vecMembers);
        SortFamilyApplicants(own->m_vecApplicants);
    }
    DrawMembers();
    DrawApplicants();
}

void CStateFamilyCenter::ShowOwnInfo() {
    const CFamilyInfo* family = OwnFamily();
    if (!family) return;
    SetLabelText("familyinfo0", family->m_szName);
    SetLabelText("familyinfo1", std::to_string(family->m_byLevel));
    SetLabelText("familyinfo2", std::to_string(family->m_wMemberCount) + "/" + std::to_string(family->m_wMemberLimit));
    SetLabelText("familyinfo3", std::to_string(family->m_dwHonour));
    SetLabelText("familyinfo4", family->RankText());
    SetLabelText("familyinfo5", std::to_string(family->m_dwPopularity));
    SetLabelText("familyinfo6", family->m_szLeader);
    SetLabelText("familyinfo7", std::to_string(family->m_dwExtra));
    FcPicture("familyinfo8", "check" + std::to_string(family->m_byLevel) + ".an");
    OwnSetEdit("editfamilyinfo", family->m_szIntroduction);
    OwnSetEdit("editslogan", family->m_szSlogan);
    // One of the two buttons is shown at a time: the head can dissolve the family and everyone
    // else can leave it.
    ShowControl("dibandfamily", OwnDuty() == kFamilyHead);
    ShowControl("exitfamily", OwnDuty() != kFamilyHead);
}

// Rebuilds the visible page from the stored rows, beginning at m_nMemberRowStart. It does not
// sort, so callers do that first if the rows have changed. Column 2 must hold the name, because
// OnMemberRightPress reads it back from there to learn which member was pressed.
void CStateFamilyCenter::DrawMembers() {
    Ctl2D::CCtlReportList* list = OwnList("formalmember");
    const CFamilyInfo* family = OwnFamily();
    if (!list || !family) return;
    list->DeleteAllItems();
    const std::vector<CFamilyMemberInfo>& rows = family->m_vecMembers;
    OwnPageLabels("memberlistcur", "memberlisttotal", m_nMemberRowStart, rows.size());
    // The second bound ends a short last page: with start 20 and 21 rows a single row is drawn.
    for (int i = m_nMemberRowStart; i < m_nMemberRowStart + LIST_ROWS && i < static_cast<int>(rows.size()); ++i) {
        const CFamilyMemberInfo& m = rows[static_cast<size_t>(i)];
        const int32_t row = list->AddItem("");
        social::SetCellPicture(*list, row, 0, "FamilyCenter\\", "sex" + std::to_string(m.m_byGender) + ".an");
        if (m.m_szTitle[0]) list->SetItemText(row, 1, m.m_szTitle);
        list->SetItemText(row, 2, m.m_szName, nullptr, FamilyLevelIsOrange(m.m_nLevel) ? kFamilyOrangeName : 0);
        list->SetItemText(row, 3, FamilyLevelText(m.m_nLevel).c_str());
        list->SetItemText(row, 4, std::to_string(m.m_nValue).c_str());
        social::SetCellPicture(*list, row, 5, "FamilyCenter\\", "duty" + std::to_string(m.m_byDuty) + ".an");
    }
}

// Works like DrawMembers with its own page start and fewer columns. The name sits in column 1
// here, and OnApplicantRightPress reads that column.
void CStateFamilyCenter::DrawApplicants() {
    Ctl2D::CCtlReportList* list = OwnList("applymember");
    const CFamilyInfo* family = OwnFamily();
    if (!list || !family) return;
    list->DeleteAllItems();
    const std::vector<CFamilyMemberInfo>& rows = family->m_vecApplicants;
    OwnPageLabels("applylistcur", "applylisttotal", m_nApplicantRowStart, rows.size());
    for (int i = m_nApplicantRowStart; i < m_nApplicantRowStart + LIST_ROWS && i < static_cast<int>(rows.size()); ++i) {
        const CFamilyMemberInfo& a = rows[static_cast<size_t>(i)];
        const int32_t row = list->AddItem("");
        social::SetCellPicture(*list, row, 0, "FamilyCenter\\", "sex" + std::to_string(a.m_byGender) + ".an");
        list->SetItemText(row, 1, a.m_szName, nullptr, FamilyLevelIsOrange(a.m_nLevel) ? kFamilyOrangeName : 0);
        list->SetItemText(row, 2, FamilyLevelText(a.m_nLevel).c_str());
    }
}

void CStateFamilyCenter::OnOwnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    FcIs(source, "memberadmin") ? ShowAdminTab() : ShowInfoTab();
}

void CStateFamilyCenter::OnSaveInfo(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Nothing is changed in the stored family at this point. Once answer 7552 reports success,
    // OnOwnAck asks the server for the family's details again.
    CMsg request(kOwnEditReq);
    CMsgWriteU8(request, FcPressed("IsOpen") ? 1 : 0);
    request << OwnEditText("editfamilyinfo") << OwnEditText("editslogan");
    SendToServer(request, 0);
}

void CStateFamilyCenter::OnEnterOwnRoom(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CPlayerInfo* own = Own();
    if (!own) return;
    CMsg request(kOwnRoomReq);
    CMsgWriteU32(request, static_cast<uint32_t>(own->familyId));
    SendToServer(request, 1);
    // The room's family id and name are stored right after the request goes out, without waiting
    // for its answer.
    if (CFamilyShopData* store = CFamilyShopData::Instance()) {
        store->m_dwRoomFamilyId = static_cast<uint32_t>(own->familyId);
        CopyTextCut(store->m_szRoomFamilyName, sizeof store->m_szRoomFamilyName, own->familyName);
    }
}

// Dissolving and leaving use the same request number, and one pending slot covers both. The bool
// sent along is true for dissolving, and OnOwnAck gets it back with the answer to choose the right
// message. A second click while a request is out is only logged.
void CStateFamilyCenter::OnDisband(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (m_disband.IsPending()) return OwnLog("a dissolving or leaving is already out");
    const bool head = OwnDuty() == kFamilyHead;
    if (FcIs(source, "dibandfamily")) {
        if (!head) return;
        Confirm("确定要解散该家族？", [this] { m_disband.Send(true, CMsg(kOwnDisbandReq), 1); });
    } else {
        if (!OwnIsFormal()) return;
        // The head's request goes through the guard: it dissolves the family.
        Confirm("确定要退出家族吗？", [this] {
            // The duty is read again when the player confirms, because it may have changed while
            // the question was open. A head goes through Send and its guard; any other duty uses
            // SendDirect.
            if (OwnDuty() == kFamilyHead)
                m_disband.Send(true, CMsg(kOwnDisbandReq), 1);
            else
                m_disband.SendDirect(false, CMsg(kOwnDisbandReq), 1);
        });
    }
}

// Each list has its own start, so paging one leaves the other alone. Any source that is not a
// member button counts as an applicant button, and only "applypageup" among those steps backwards.
void CStateFamilyCenter::OnListPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CFamilyInfo* family = OwnFamily();
    if (!family) return;
    if (FcIs(source, "memberpageup") || FcIs(source, "memberpagedown")) {
        m_nMemberRowStart = OwnPageStep(m_nMemberRowStart, family->m_vecMembers.size(), FcIs(source, "memberpageup"));
        DrawMembers();
    } else {
        m_nApplicantRowStart =
            OwnPageStep(m_nApplicantRowStart, family->m_vecApplicants.size(), FcIs(source, "applypageup"));
        DrawApplicants();
    }
}

// The menus of "FamilyCenter\PopMenu.xml" are new controls after every build: found each time.
void CStateFamilyCenter::OnMemberRightPress(Ctl2D::CCtlElement*, int32_t row) {
    const std::string target = OwnRowText("formalmember", row, 2);
    if (target.empty()) return;
    // The row gives only the name, so the duty is looked up in the stored family. A name not found
    // there is treated as an ordinary member, which gives the menu for that duty.
    const CFamilyInfo* family = OwnFamily();
    const CFamilyMemberInfo* member = family ? FindFamilyRow(family->m_vecMembers, target) : nullptr;
    OpenListMenu("Formal_Pop_Menu", "Formal_Pop", kOwnMemberItems, "Apply_Pop_Menu",
                 FamilyMemberMenu(OwnDuty(), member ? member->m_byDuty : uint8_t{kFamilyMember}));
    m_nMemberMenuRow = row;
    // The name is kept for OnListMenuItem because a redraw or sort while the menu is open can put
    // another member on the same row.
    m_memberMenuName = target;
}

void CStateFamilyCenter::OnApplicantRightPress(Ctl2D::CCtlElement*, int32_t row) {
    const std::string target = OwnRowText("applymember", row, 1);
    if (target.empty()) return;
    OpenListMenu("Apply_Pop_Menu", "Apply_Pop", kOwnApplicantItems, "Formal_Pop_Menu", FamilyApplicantMenu(OwnDuty()));
    m_nApplicantMenuRow = row;
    m_applicantMenuName = target;
}

// Builds both menus anew, shows the wanted one and hides the other. The item controls are all
// hidden first, then filled from number 0: a menu of three texts with the prefix "Formal_Pop" uses
// items 0 to 2, and 3 and 4 stay hidden. m_menuItems pairs each control name with its text so that
// a click can be turned back into an action.
void CStateFamilyCenter::OpenListMenu(const char* menuName, const char* itemPrefix, int itemCount,
                                      const char* otherMenu, const std::vector<const char*>& items) {
    // The UI pack has to be selected while the layout is created, and ResetPack ends that
    // selection straight afterwards.
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreatePopMenu(kOwnMenuLayout);
    ResetPack();
    for (int i = 0; i < itemCount; ++i) HideControl(FcName(itemPrefix, i));
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl(menuName))) menu->SetDefaultPosition();
    ShowControl(menuName, true);
    EnableControl(menuName, true);
    HideControl(otherMenu);
    m_menuItems.clear();
    for (size_t i = 0; i < items.size() && static_cast<int>(i) < itemCount; ++i) {
        const std::string control = FcName(itemPrefix, static_cast<int>(i));
        SetLabelText(control, items[i]);
        ShowControl(control, true);
        BindClick(control, this, &CStateFamilyCenter::OnListMenuItem);
        m_menuItems.emplace_back(control, items[i]);
    }
}

void CStateFamilyCenter::OnListMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    std::string item;
    std::string control;
    // Finds the clicked control by name in the pairs OpenListMenu stored. A source that is not
    // among them leaves the text empty, and the click is dropped.
    for (const auto& [name, text] : m_menuItems)
        if (FcIs(source, name)) {
            control = name;
            item = text;
        }
    if (item.empty()) return;
    HideControl("Formal_Pop_Menu");
    HideControl("Apply_Pop_Menu");
    // The prefix of the item tells which menu was open, and with it which of the two remembered
    // names the action is for.
    const bool member = control.rfind("Formal_Pop", 0) == 0;
    const std::string name = member ? m_memberMenuName : m_applicantMenuName;
    if (!name.empty()) RunMenuItem(item, name);
}

// Carries out the action named by the menu text. Looking at a player or editing a title opens a
// dialog, and the other actions ask for confirmation before they send. Duty changes and
// applications also join a queue on confirmation, because OnOwnAck needs to know what each answer
// was about. A text that matches no branch does nothing.
void CStateFamilyCenter::RunMenuItem(const std::string& item, const std::string& name) {
    // The change confirmed joins its answer's queue.
    auto pending = [name](std::deque<CFamilyMemberInfo>& asked, uint8_t duty, const char* title) {
        // Holds the state the member will have after the change, not the one before. The answers
        // to duty changes bring only a result code, so the name, duty and title must come from
        // this record.
        CFamilyMemberInfo change;
        change.SetName(name);
        change.m_byDuty = duty;
        change.SetTitle(title);
        asked.push_back(change);
    };
    auto duty = [this, name](uint16_t id, uint8_t appoint) {
        // Appointing and dismissing share one request number; the byte is 1 to appoint and 0 to
        // dismiss, followed by the name.
        m_msgSend = CMsg(id);
        CMsgWriteU8(m_msgSend, appoint);
        m_msgSend << name;
    };
    if (item == "玩家信息") {
        const CFamilyShopData* store = CFamilyShopData::Instance();
        const CFamilyMemberInfo* row = store ? store->FindMember(name.c_str()) : nullptr;
        // Gender 1 is passed on when the name has no stored member row, as can happen with an
        // applicant.
        ReplaceDialog(SLOT_INFO, new CPlayerInformationDlg(name, row ? row->m_byGender : 1));
    } else if (item == "修改头衔") {
        // The title's answer carries the new title but no name, so the member is remembered here
        // for it.
        m_pendingMember = CFamilyMemberInfo();
        m_pendingMember.SetName(name);
        ReplaceDialog(SLOT_TITLE, new CFamilyNickNameAmendDlg(name));
    } else if (item == "任命管理员") {
        duty(kOwnManagerReq, 1);
        Confirm(OwnFormat("确定要将", name, "任命为管理员吗？"), [this, pending] {
            pending(m_managerAsked, kFamilyManager, "管理员");
            SendToServer(m_msgSend, 0);
        });
    } else if (item == "罢免管理员") {
        duty(kOwnManagerReq, 0);
        Confirm(OwnFormat("确定要将", name, "降职为普通成员吗？"), [this, pending] {
            pending(m_managerAsked, kFamilyMember, "");
            SendToServer(m_msgSend, 0);
        });
    } else if (item == "任命副族长") {
        duty(kOwnViceReq, 1);
        Confirm(OwnFormat("确定要将", name, "任命为副族长吗？"), [this, pending] {
            pending(m_viceAsked, kFamilyViceHead, "副族长");
            SendToServer(m_msgSend, 0);
        });
    } else if (item == "罢免副族长") {
        duty(kOwnViceReq, 0);
        Confirm(OwnFormat("确定要将", name, "降职为管理员吗？"), [this, pending] {
            pending(m_viceAsked, kFamilyManager, "管理员");
            SendToServer(m_msgSend, 0);
        });
    } else if (item == "转让族长") {
        // Only one transfer may be out, as its answer does not name the new head and is matched to
        // the pending one.
        if (m_transfer.IsPending()) return OwnLog("a head transfer is already out");
        CMsg request(kOwnTransferReq);
        request << name;
        // The answer hands the head to the member confirmed here, whatever was asked since.
        Confirm(OwnFormat("确定要将家族长转让给", name, "吗？"),
                [this, request, name] { m_transfer.Send(name, request, 1); });
    } else if (item == "开除成员") {
        m_msgSend = CMsg(kOwnKickReq);
        m_msgSend << name;
        Confirm(OwnFormat("确定要开除", name, "吗?"), [this] { SendToServer(m_msgSend, 0); });
    } else if (item == "批准加入" || item == "拒绝加入") {
        const uint8_t approve = item == "批准加入" ? 1 : 0;
        m_msgSend = CMsg(kOwnApproveReq);
        CMsgWriteU16(m_msgSend, 1);
        CMsgWriteU8(m_msgSend, approve);
        m_msgSend << name;
        Confirm(approve ? "确定要通过该玩家的家族申请吗?" : "确定要拒绝该玩家的家族申请吗?", [this, name] {
            // The applicant's row is copied when the question is confirmed, so the level and
            // gender are still at hand if the list changes before the answer. If the row has
            // already gone, a record with just the name takes its place in the queue.
            const CFamilyInfo* family = OwnFamily();
            const CFamilyMemberInfo* row = family ? FindFamilyRow(family->m_vecApplicants, name) : nullptr;
            m_pendingApplicant = row ? *row : CFamilyMemberInfo();
            if (!row) m_pendingApplicant.SetName(name);
            m_approvalsAsked.push_back(m_pendingApplicant);
            SendToServer(m_msgSend, 1);
        });
    }
}

// Changes the stored row only; the caller sorts and redraws. A name that is no longer in the
// family is ignored.
void CStateFamilyCenter::ChangeMember(const std::string& name, uint8_t duty, const char* title) {
    CFamilyInfo* family = OwnFamily();
    CFamilyMemberInfo* row = family ? FindFamilyRow(family->m_vecMembers, name) : nullptr;
    if (!row) return;
    row->m_byDuty = duty;
    row->SetTitle(title);
}

// Handles the answers for this page in a fixed order. List messages are drawn and return at once.
// For the others the matching pending request or queued change is taken first, then the message is
// read in full, and only an undamaged one reaches the switch that changes the family and the
// screen.
void CStateFamilyCenter::OnOwnAck(CMsg& msg) {
    const uint16_t id = msg.GetID();
    CFamilyInfo* family = OwnFamily();
    CFamilyShopData* store = CFamilyShopData::Instance();
    if (id == 7548 || id == 7550) {
        if (!family || !store) return;
        // The list is drawn when the store says no more parts follow, so a list that comes in
        // several messages is sorted and shown once, from its first page.
        if (id == 7550 && store->m_byMembersMore == 0) {
            SortFamilyMembers(family->m_vecMembers);
            m_nMemberRowStart = 0;
            DrawMembers();
        }
        if (id == 7548 && store->m_byApplicantsMore == 0) {
            SortFamilyApplicants(family->m_vecApplicants);
            m_nApplicantRowStart = 0;
            DrawApplicants();
        }
        return;
    }
    // The answers to the head's requests end them, damaged or not: the buttons come back.
    const std::optional<bool> dissolved = id == 7507 ? m_disband.TakeAnswer() : std::nullopt;
    // The optional says whether a transfer was out at all, and its value is the new head's name.
    // For other message numbers the pending request is left untouched.
    const std::optional<std::string> heir = id == 7570 ? m_transfer.TakeAnswer() : std::nullopt;
    // So do the answers to the queued changes: each takes the oldest one asked.
    std::deque<CFamilyMemberInfo>* asked =
        id == 7564 ? &m_managerAsked : id == 7566 ? &m_viceAsked : id == 7515 ? &m_approvalsAsked : nullptr;
    std::optional<CFamilyMemberInfo> answered;
    // The entry is removed for refusals too, which keeps the queue in step with the answers. With
    // changes for A and B out, a refusal for A removes A, and the next answer then applies to B.
    // This relies on the answers coming back in the order of the requests.
    if (asked && !asked->empty()) {
        answered = asked->front();
        asked->pop_front();
    }
    // Each answer is read whole before anything changes.
    int32_t result = 0;
    msg >> result;
    std::string text;
    uint8_t flag = 0;
    // The text belongs only to a successful expel or title answer, and the flag below only to an
    // application answer with a result of 0 or more. Other results are read as a bare code.
    if ((id == 7513 || id == 7568) && result == 0) msg >> text;
    if (id == 7515 && result >= 0) msg >> flag;
    if (msg.IsBad()) return OwnDamaged(msg);
    // Sorts and draws again without touching m_nMemberRowStart, so the player stays on the page
    // being viewed.
    auto redrawMembers = [this, family] {
        if (!family) return;
        SortFamilyMembers(family->m_vecMembers);
        DrawMembers();
    };
    switch (id) {
        case 7552:
            if (result == 0) {
                FcBox("家族信息修改成功！");
                if (const CPlayerInfo* own = Own()) {
                    CMsg request(kOwnDetailReq);
                    request << std::string(own->familyName);
                    SendToServer(request, 0);
                }
            }
            if (result == -1) FcBox("对不起，您不是族长！");
            if (result == -2) FcBox("对不起，您的家族介绍过长！");
            return;
        case 7507: {
            // This tests whether a request was out, while the value inside the optional tells
            // dissolving from leaving further down.
            if (!dissolved) return OwnLog("answer 7507 without a dissolving or leaving out dropped");
            if (result == 0) {
                FcBox(*dissolved ? "解散家族成功！" : "退出家族成功");
                // The stored family is reset and the own user information requested again, then
                // the join buttons change and page 2 gives way to page 1. If page 2 has no exit
                // effect to restart, page 1 is entered directly.
                if (store) store->ResetOwnFamily();
                SendToServer(CMsg(kOwnUserInfoReq), 0);
                ShowJoinButtons(true, false, false);
                m_nPrevPage = m_nPage;
                m_nPage = 1;
                if (!RestartPageExit(2)) EnterPage(1);
            }
            if (result == -2) FcBox("没有家族解散卡,请去商城购买");
            if (result == -3) FcBox("数据库错误");
            if (result == -4) FcBox("家族中还有其他成员，无法解散！");
            return;
        }
        case 7513:
            if (result == 0) {
                FcBox("开除" + text + "成功");
                // The member the answer names goes: with two expels out, the question's name may
                // belong to the other one.
                if (family) {
                    auto& rows = family->m_vecMembers;
                    for (auto it = rows.begin(); it != rows.end(); ++it)
                        if (text == it->m_szName) {
                            rows.erase(it);
                            break;
                        }
                }
                redrawMembers();
            }
            if (result == -1) FcBox("对不起，您没有这项权限");
            if (result == -2) FcBox("对不起，未找到该成员");
            if (result == -3) FcBox("删除错误,无法删除");
            if (result == -5) FcBox("数据库错误");
            return;
        case 7515:
            // A result of 0 or more is the number of applications handled and goes into the box
            // text; negative results are error codes. With flag 1 and result 1 the box reports one
            // approved application.
            if (result >= 0) {
                FcBox((flag == 1 ? "通过了" : "拒绝了") + std::to_string(result) + "个人的加入申请");
                if (family && answered) {
                    // The member is added only if the name is not in the list yet, since a roster
                    // received in the meantime may already contain it. A new member starts with
                    // the ordinary duty and a value of 0, and takes the level and gender from the
                    // queued record.
                    if (flag == 1 && !FindFamilyRow(family->m_vecMembers, answered->m_szName)) {
                        CFamilyMemberInfo joined;
                        joined.SetName(answered->m_szName);
                        joined.m_nLevel = answered->m_nLevel;
                        joined.m_byGender = answered->m_byGender;
                        joined.m_nValue = 0;
                        joined.m_byDuty = kFamilyMember;
                        family->m_vecMembers.push_back(joined);
                    }
                    // The application is settled whether it was approved or refused, so its row
                    // leaves the applicant list in both cases.
                    auto& rows = family->m_vecApplicants;
                    for (auto it = rows.begin(); it != rows.end(); ++it)
                        if (std::string(it->m_szName) == answered->m_szName) {
                            rows.erase(it);
                            break;
                        }
                    SortFamilyApplicants(rows);
                    DrawApplicants();
                }
                redrawMembers();
            }
            if (result == -1) FcBox("对不起，您没有这项权限");
            if (result == -3) FcBox("对不起已经达到家族人口上限,请购买家族扩充卡");
            if (result == -5) FcBox("数据库错误");
            return;
        case 7564:
        case 7566:
            if (result == 0) {
                FcBox("操作成功！");
                // One branch serves appointing and dismissing for both duties, because the queued
                // record already holds the outcome. A dismissed vice head, for example, was queued
                // with the manager's duty and title.
                if (answered) ChangeMember(answered->m_szName, answered->m_byDuty, answered->m_szTitle);
                redrawMembers();
            }
            if (result == -1) FcBox("指令不对！");
            if (result == -2) FcBox("权限不对！");
            if (result == -3) FcBox("头衔长度不对！");
            return;
        case 7568:
            if (result == 0) {
                FcBox("头衔修改成功！");
                // The title is taken from the answer and the member's name from m_pendingMember,
                // which was set when the title dialog was opened.
                m_pendingMember.SetTitle(text);
                if (family)
                    if (CFamilyMemberInfo* row = FindFamilyRow(family->m_vecMembers, m_pendingMember.m_szName))
                        row->SetTitle(text);
                redrawMembers();
            }
            if (result == -1) FcBox("头衔长度不对！");
            if (result == -2) FcBox("对不起，您没有头衔修改权限！");
            return;
        case 7570: {
            if (!heir) return OwnLog("answer 7570 without a head transfer out dropped");
            if (result == 0) {
                FcBox("家族长转让成功");
                if (family) {
                    // The old head is found by duty and lowered before the new one is raised. In
                    // the other order there would be two heads for a moment, and this loop could
                    // stop at the new one and lower it again.
                    for (CFamilyMemberInfo& row : family->m_vecMembers)
                        if (row.m_byDuty == kFamilyHead) {
                            row.m_byDuty = kFamilyMember;
                            row.SetTitle("");
                            break;
                        }
                    ChangeMember(*heir, kFamilyHead, "家族长");
                }
                // The player is no longer the head, so the dissolve button gives way to the leave
                // button at once, and the own user information is requested again.
                HideControl("dibandfamily");
                ShowControl("exitfamily", true);
                SendToServer(CMsg(kOwnUserInfoReq), 0);
                redrawMembers();
            }
            if (result == -1) FcBox("数据库错误");
            if (result == -2) FcBox("对不起，您不具有转让家族长的权限！");
            if (result == -3) FcBox("目标不是副族长，无法转让！");
            return;
        }
        default: return;
    }
}
