/*
 * Pairs each request with the reply whose id is one higher and keeps the lock list disabled until
 * the last awaited id is struck off. Create fills the handler map before the layout is built;
 * after that SendRequest records the awaited id and OnMessage runs the handler, then settles the
 * wait.
 */
#include "MsgMapDlg.h"

#include <algorithm>

#include "2DControl/CtlBase.h"
#include "2DControl/XMLInterfacePharse.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "system/InstanceMgr.h"

CMsgMapDlg::~CMsgMapDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CMsgMapDlg::Create() {
    RegisterHandlers();
    CreateLayout();
}

void CMsgMapDlg::AwaitReply(uint16_t id) {
    m_awaited.push_back(id);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        for (const std::string& name : m_lockList) {
            Ctl2D::CCtlBase* control = ui->FindControl(name);
            if (control && control->IsShown()) control->Enable(false);
        }
    }
}

// The wait is recorded before the send: request 1000 waits for 1001 with its controls already
// disabled.
bool CMsgMapDlg::SendRequest(const plat::CMsg& msg, int flag, const void* third) {
    AwaitReply(static_cast<uint16_t>(msg.GetID() + 1));
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::INetHandler* net = instances ? instances->GetNetHandler() : nullptr;
    return net != nullptr && net->Send(msg, flag, third);
}

// An id without a handler returns before the awaited list is touched, so each reply that is waited
// for needs a mapping.
void CMsgMapDlg::OnMessage(plat::CMsg& msg) {
    auto it = m_handlers.find(msg.GetID());
    if (it == m_handlers.end()) return;
    // A copy: the handler may map further ids while it runs.
    Handler handler = it->second;
    handler(msg);
    const uint16_t id = msg.GetID();
    // After a removal the entry that moved into the gap is passed over, as the replies were
    // always counted.
    for (size_t i = 0; i < m_awaited.size(); ++i) {
        if (m_awaited[i] != id) continue;
        // With 1001 awaited three times, one reply strikes off the first and third entries, and
        // the next reply removes the last and unlocks.
        m_awaited.erase(m_awaited.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_awaited.empty()) {
            EnableLockList(true);
            return;
        }
    }
}

void CMsgMapDlg::EnableLockList(bool enable) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    for (const std::string& name : m_lockList) {
        if (Ctl2D::CCtlBase* control = ui->FindControl(name)) control->Enable(enable);
    }
}

// A read past the end yields 0, the success code, so the value alone cannot decide.
bool ReadResultOk(plat::CMsg& msg) {
    int32_t result = -1;
    CMsgReadU32(msg, result);
    // A message too short for the code is no success.
    return result == 0 && !msg.IsBad();
}

std::string SwapPicFolder(const std::string& folder) {
    std::string previous = Ctl2D::GetCurrentPicFolder();
    Ctl2D::SetCurrentPicFolder(folder);
    return previous;
}
