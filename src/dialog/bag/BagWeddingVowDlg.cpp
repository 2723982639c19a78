// The bag's wedding vow: the vow of the player's gender, kept by the server for the ceremony.
#include <string>

#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "chat/WordFilter.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "platform/core/Gbk.h"
#include "system/RuntimeLog.h"

namespace {

struct VowSet {
    const char* window;
    const char* ok;
    const char* cancel;
    const char* edit;
};

VowSet VowControls() {
    if (bag_win::OwnIsMale()) return {"WinOathMale", "OathOkMale", "OathCancelMale", "oathEdtMale"};
    return {"WinOathFmale", "OathOkFmale", "OathCancelFmale", "oathEdtFmale"};
}

}  // namespace

void CWeddingVowWin::Bind() {
    for (const char* ok : {"OathOkMale", "OathOkFmale"}) BindClick(ok, this, &CWeddingVowWin::OnOk);
    for (const char* cancel : {"OathCancelMale", "OathCancelFmale"}) BindClick(cancel, this, &CWeddingVowWin::OnCancel);
}

void CWeddingVowWin::Show(bool show) {
    const VowSet set = VowControls();
    for (const char* control : {set.ok, set.cancel, set.edit}) EnableControl(control, show);
    ShowControl(set.window, show);
    m_open = show;
    // The vow is typed at once.
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(set.edit)); edit && show) edit->MakeEditFocused();
}

void CWeddingVowWin::Open(uint32_t) { Show(true); }

void CWeddingVowWin::OnOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code) || !m_open) return;
    // The guests hear the vow: it goes masked, and cut whole characters at a time.
    const CWordFilter filter;
    const std::string vow = plat::CutGbk(filter.FilterText(bag_win::EditText(VowControls().edit).c_str()), kVowBytes);
    SendToServer(plat::CMsg(MSG_WEDDING_VOW_REQ) << vow, 1);
    m_sent = true;
}

void CWeddingVowWin::OnCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    const VowSet set = VowControls();
    HideControl(set.window);
    bag_win::SetEditText(set.edit, "");
    m_open = false;
}

void CWeddingVowWin::OnMessage(plat::CMsg& msg) {
    // A vow sent is answered even when its window was cancelled meanwhile.
    if (msg.GetID() != MSG_WEDDING_VOW_ACK || !m_sent) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CWeddingVowWin::OnMessage", "damaged vow answer dropped");
        return;
    }
    const char* text = result == 0 ? "誓言书写成功" : result == 1 ? "誓言书写失败" : result == 2 ? "需要先使用婚礼仪式开启卡" : "使用道具卡失败";
    m_sent = false;
    OpenNoticeBox(1, text);
    if (result == 0) bag_win::AskForBag();
    Show(false);
}
