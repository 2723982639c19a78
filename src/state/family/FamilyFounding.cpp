// Page 0 of the family centre: asking whether a family may be founded, the form with its ten emblems
// scrolled over numbers 0 to 49, the name check and the founding request (it uses up a founding
// card, so it goes through the security password guard).
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlScrollBar.h"
#include "MsgHelpers.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "state/family/FamilyCenterControls.h"
#include "state/family/StateFamilyCenter.h"
#include "store/FamilyShopData.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kFoundCheckReq = 7500, kFoundNameReq = 7525, kFoundCreateReq = 7502;
constexpr uint16_t kFoundRosterReq = 7549, kFoundUserInfoReq = 2000;

// A missing control gives the same empty text as a blank field, so the checks for required fields
// stop both.
std::string FoundEditText(const char* name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void FoundClearEdit(const char* name) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText("");
}

std::string FoundFilter(const std::string& text) { return CWordFilter().FilterText(text.c_str()); }

Ctl2D::CCtlScrollBar* FoundScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("familycreat_scoll")); }

}  // namespace

void CStateFamilyCenter::BindFoundingPage() {
    FcBind("CreatFamily", this, &CStateFamilyCenter::OnCreateFamily);
    HideControl("Family0.1");
    FcBind("checkname", this, &CStateFamilyCenter::OnCheckName);
    FcBind("submitcreate", this, &CStateFamilyCenter::OnSubmitCreate);
    FcBind("cancelcreate", this, &CStateFamilyCenter::OnCancelCreate);
    for (int i = 0; i < EMBLEMS; ++i) BindClick(FcName("emblemcheck", i), this, &CStateFamilyCenter::OnEmblemCheck);
    // The position is set before the listener is added, so the first row of pictures comes from
    // the direct ShowEmblems call below, which also covers a layout without the scroll bar.
    if (Ctl2D::CCtlScrollBar* scroll = FoundScroll()) {
        scroll->SetRange(0, EMBLEM_SCROLL_MAX);
        scroll->SetLineStep(5);
        scroll->SetPos(0);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnEmblemScroll));
    }
    ShowEmblems(0);
}

// The check boxes stand for places in the visible row, not for fixed emblems. The number is the
// scroll position plus the place: position 20 with box 3 pressed gives 23. The result is -1 when
// no box is pressed, which OnSubmitCreate must catch before it writes the number as unsigned.
int CStateFamilyCenter::ChosenEmblem() const {
    const Ctl2D::CCtlScrollBar* scroll = FoundScroll();
    const int first = scroll ? scroll->GetPos() : 0;
    for (int i = 0; i < EMBLEMS; ++i)
        if (FcPressed(FcName("emblemcheck", i))) return first + i;
    return -1;
}

void CStateFamilyCenter::ShowEmblems(int first) {
    for (int i = 0; i < EMBLEMS; ++i)
        FcPicture(FcName("emblem", i), "Emblem\\big" + std::to_string(first + i) + ".an");
}

void CStateFamilyCenter::OnEmblemScroll(Ctl2D::CCtlElement*, int32_t position) {
    // The position is kept in range because ShowEmblems builds picture names from it without a
    // check of its own.
    if (position < 0) position = 0;
    if (position > EMBLEM_SCROLL_MAX) position = EMBLEM_SCROLL_MAX;
    ShowEmblems(position);
}

void CStateFamilyCenter::OnEmblemCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Makes the boxes act as a radio group: the one that was clicked is pressed and the others are
    // released, so ChosenEmblem finds a single answer.
    for (int i = 0; i < EMBLEMS; ++i) FcPress(FcName("emblemcheck", i), FcIs(source, FcName("emblemcheck", i)));
}

void CStateFamilyCenter::OnCreateFamily(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SendToServer(CMsg(kFoundCheckReq), 1);
}

// "%" is refused anywhere in a family name: the name goes into box texts and other players' screens.
void CStateFamilyCenter::OnCheckName(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const std::string name = FoundEditText("EditFamilyName");
    if (name.empty()) return FcBox("请输入家族名称");
    const std::string filtered = FoundFilter(name);
    if (filtered.find('%') != std::string::npos) return FcBox("名称包含非法字符，请重新输入");
    CMsg request(kFoundNameReq);
    request << filtered;
    SendToServer(request, 1);
}

void CStateFamilyCenter::OnSubmitCreate(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // One founding may be out at a time, since OnFoundingAck matches the answer to the pending
    // request and not to a name.
    if (m_founding.IsPending()) {
        LOG_INFO("CStateFamilyCenter::OnSubmitCreate", "a founding is already out");
        return;
    }
    const int emblem = ChosenEmblem();
    if (emblem < 0) return FcBox("请选择家族徽章");
    const std::string name = FoundEditText("EditFamilyName");
    std::string slogan = FoundEditText("EditAffiche");
    std::string intro = FoundEditText("EditIntro");
    if (name.empty()) return FcBox("请输入家族名称");
    if (slogan.empty()) return FcBox("请输入家族口号");
    if (intro.empty()) return FcBox("请输入家族简介");
    // The name is refused if the filter would change it, while the slogan and introduction are
    // sent in their filtered form. The name in the question is therefore the one the player typed.
    if (FoundFilter(name) != name || name.find('%') != std::string::npos)
        return FcBox("名称包含非法字符，请重新输入");
    slogan = FoundFilter(slogan);
    intro = FoundFilter(intro);
    m_msgSend = CMsg(kFoundCreateReq);
    m_msgSend << name << slogan << intro;
    CMsgWriteU16(m_msgSend, static_cast<uint32_t>(emblem));
    // The OK sends the form it asked about, once.
    Confirm("确定要建立“" + name + "”家族吗？",
            [this, request = m_msgSend, name] { m_founding.Send(name, request, 1); });
}

void CStateFamilyCenter::OnCancelCreate(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    m_nPrevPage = m_nPage;
    m_nPage = 1;
    // When the exit effect of page 0 starts, the new page is not entered here; without that effect
    // it is entered at once. m_nPage is already 1 in both cases.
    if (!RestartPageExit(0)) EnterPage(1);
}

void CStateFamilyCenter::OnFoundingAck(CMsg& msg) {
    // The founding's answer ends it, damaged or not: the form's button comes back.
    const bool founding = msg.GetID() == 7503 && m_founding.TakeAnswer().has_value();
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CStateFamilyCenter::OnMessage", "damaged family message " + std::to_string(msg.GetID()) + " dropped");
        return;
    }
    // Answers the question sent by OnCreateFamily. The form is shown only on result 0; the
    // negative codes each explain a refusal and leave it as it is.
    if (msg.GetID() == 7501) {
        switch (result) {
            case 0:
                ShowControl("Family0.1", true);
                for (const char* edit : {"EditFamilyName", "EditAffiche", "EditIntro"}) FoundClearEdit(edit);
                break;
            case -1: FcBox("您的等级尚未达到要求"); break;
            case -2: FcBox("尚未开放家族功能"); break;
            case -3: FcBox("已加入其他家族"); break;
            case -4: FcBox("申请家族请准备家族创建卡,在商城中可以购买获得"); break;
            case -5: FcBox("已申请加入其他家族"); break;
            default: break;
        }
        return;
    }
    if (msg.GetID() == 7526) {
        if (result == 0) FcBox("此家族名称可以使用");
        if (result == -1) FcBox("家族名称不合法或已被使用");
        return;
    }
    // The other two answers have returned by now, so what is left must match a pending founding.
    // Without this test a stray answer could run the success steps below.
    if (!founding) {
        LOG_WARNING("CStateFamilyCenter::OnMessage", "family founding answer without a founding out dropped");
        return;
    }
    switch (result) {
        case 0: break;
        case -1: return FcBox("家族信息错误");
        case -2: return FcBox("家族名称已经存在,请重新申请");
        case -5: return FcBox("数据库错误");
        default: return;
    }
    // Only result 0 gets this far, as the other cases return. The own user information and the
    // member roster are asked for again, because the founding changes both.
    FcBox("家族创建成功！");
    SendToServer(CMsg(kFoundUserInfoReq), 0);
    if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_ownFamily.m_vecMembers.clear();
    CMsg roster(kFoundRosterReq);
    const CPlayerInfo* own = Own();
    // The roster is requested by family id, and 0 is sent when there is no own record.
    CMsgWriteU32(roster, own ? static_cast<uint32_t>(own->familyId) : 0u);
    SendToServer(roster, 0);
    ShowJoinButtons(false, false, true);
    ShowControl("dibandfamily", true);
    HideControl("exitfamily");
    // The previous page is stored before m_nPage changes; in the other order both would hold 1.
    m_nPrevPage = m_nPage;
    m_nPage = 1;
    if (!RestartPageExit(0)) EnterPage(1);
}
