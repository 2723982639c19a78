/*
 * Takes a typed team name through two separate paths. The check path filters the name, tests it
 * and asks the service about it; the create path stores the name, asks the player and sends a paid
 * request. Both answers come back through OnMessage, and a successful creation closes the dialog.
 */
#include "dialog/partner/PartnerDlg.h"

#include <cstdio>

#include "2DControl/CtlEdit.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/PartnerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/partner/PartnerBoxes.h"
#include "system/PackTable.h"

namespace {

constexpr const char* kPartnerEmptyName = "队伍名称不能为空！";
constexpr const char* kPartnerIllegalName = "您所输入的队伍名称不合法，请重新输入！";

// One filter serves every check for the life of the program.
const CWordFilter& PartnerNameFilter() {
    static const CWordFilter filter;
    return filter;
}

}  // namespace

CPartnerDlg::~CPartnerDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

bool CPartnerDlg::IsLegalTeamName(const std::string& filtered) {
    // One of these characters anywhere makes the name illegal, whether the player typed it or the
    // filter's masking put it there, so pass filtered text.
    return filtered.find_first_of("*$#@%|~^") == std::string::npos;
}

void CPartnerDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    if (g_pUIPicMgr)
        for (size_t i = 0; i < m_levelFrames.size(); ++i) {
            char path[64];
            // The five frames are level_pic191 to level_pic195: i = 0 loads 191 and i = 4 loads
            // 195.
            std::snprintf(path, sizeof path, "Partner\\PartnerInfoDlg\\level_pic%zu.an", 191 + i);
            g_pUIPicMgr->GetPic(path, &m_levelFrames[i]);
        }
    BindClick("check_name", this, &CPartnerDlg::OnBtnCheckName);
    BindClick("create_group", this, &CPartnerDlg::OnBtnCreate);
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
}

std::string CPartnerDlg::TypedName() const {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("group_name"));
    return edit ? edit->GetText() : std::string();
}

void CPartnerDlg::OnBtnCheckName(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const std::string typed = TypedName();
    if (typed.empty()) return partner_boxes::Notice(kPartnerEmptyName);
    const std::string filtered = PartnerNameFilter().FilterText(typed.c_str());
    if (!IsLegalTeamName(filtered)) return partner_boxes::Notice(kPartnerIllegalName);
    if (CPartnerMgr* partners = CPartnerMgr::Instance()) partners->SendCheckTeamName(filtered);
}

void CPartnerDlg::OnBtnCreate(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The name is stored at the click, so editing the field while the question is open does not
    // change which team is created.
    m_name = TypedName();
    if (m_name.empty()) return partner_boxes::Notice(kPartnerEmptyName);
    // The server refuses an illegal name itself (result -1); the question only confirms.
    char text[160];
    // A very long name is cut in the question only; the request is built from the whole m_name.
    std::snprintf(text, sizeof text, "队伍名称：%s\n\n确定要创建吗？", m_name.c_str());
    partner_boxes::Ask(text, m_alive, [this] { OnCreateConfirm(1); });
}

void CPartnerDlg::OnCreateConfirm(int answer) {
    if (answer != 1) return;
    m_create.Send(m_name, CPartnerMgr::CreateTeamRequest(m_name), 1);
}

void CPartnerDlg::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id != MSG_NAME_CHECK_ACK && id != MSG_CREATE_ACK) return;
    // An answer to a creation none of ours was out for changes nothing.
    if (id == MSG_CREATE_ACK && !m_create.TakeAnswer()) return;
    // A pending creation has already been taken off above, so even an answer too short to hold a
    // result ends the wait.
    int32_t result = 0;
    if (!partner_boxes::ReadResult(msg, result)) return;
    if (id == MSG_NAME_CHECK_ACK)
        OnCheckNameAck(result);
    else
        OnCreateAck(result);
}

void CPartnerDlg::OnCheckNameAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    partner_boxes::Notice("您所输入的队伍名称可以使用！");
}

void CPartnerDlg::OnCreateAck(int32_t result) {
    // A refusal leaves the dialog open, so the player can try another name.
    if (result != 0) return partner_boxes::ServiceNotice();
    partner_boxes::Notice("搭档队伍创建成功！");
    Close();
}
