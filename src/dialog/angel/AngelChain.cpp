/*
 * Runs a chain of dialogs one at a time: Start opens the first, Drive processes the open one each
 * frame, and once it has closed, FollowUp turns its step and the code in CDlgResult into the next
 * step. The chain owns the open dialog through m_pDialog, and Open deletes the old one before it
 * creates another.
 */
#include "dialog/angel/AngelChain.h"

#include "DlgBase.h"
#include "DlgResult.h"
#include "dialog/angel/AngelDlgs.h"
#include "dialog/angel/WishListDlgs.h"

CAngelChain::~CAngelChain() { Clear(); }

void CAngelChain::Clear() {
    delete m_pDialog;
    m_pDialog = nullptr;
    m_step = STEP_NONE;
}

void CAngelChain::Open(Step step) {
    Clear();
    m_step = step;
    switch (step) {
    case STEP_GIFT: m_pDialog = new CAngelGiftDlg(); break;
    case STEP_WISH: m_pDialog = new CWishDlg(); break;
    case STEP_ANGEL: m_pDialog = new CAngelDlg(); break;
    case STEP_WISH_LIST: m_pDialog = new CWishListDlg(); break;
    case STEP_WISH_GIFT_LIST: m_pDialog = new CWishGiftListDlg(); break;
    case STEP_NONE: m_step = STEP_NONE; break;
    }
}

void CAngelChain::Start() {
    CDlgResult* result = CDlgResult::Instance();
    if (result && result->m_byFirstVisit) {
        result->m_byFirstVisit = 0;
        Open(STEP_GIFT);
        return;
    }
    // A code left from earlier would otherwise steer the well's plain close into another dialog; 0
    // ends the chain.
    if (result) result->m_nResult = 0;
    Open(STEP_WISH);
}

// The well left with 2 opens the angel with 1 stored; closed plainly, the angel still holds 1 and
// leads back to the well with 0, whose plain close ends the chain.
CAngelChain::Follow CAngelChain::FollowUp(Step closed, int32_t code) {
    switch (closed) {
    case STEP_GIFT: return {STEP_WISH, -1};
    case STEP_WISH:
        if (code == 2) return {STEP_ANGEL, 1};
        if (code == 3) return {STEP_GIFT, 0};
        if (code == 4) return {STEP_WISH_LIST, 1};
        if (code == 5) return {STEP_WISH_GIFT_LIST, 1};
        break;
    case STEP_ANGEL:
        if (code == 1) return {STEP_WISH, 0};
        if (code == 4) return {STEP_WISH_LIST, 2};
        if (code == 5) return {STEP_WISH_GIFT_LIST, 2};
        break;
    case STEP_WISH_LIST:
    case STEP_WISH_GIFT_LIST:
        if (code == 1) return {STEP_WISH, 0};
        if (code == 2) return {STEP_ANGEL, 1};
        break;
    case STEP_NONE: break;
    }
    return {STEP_NONE, -1};
}

bool CAngelChain::Drive() {
    if (!m_pDialog) return false;
    m_pDialog->Process();
    if (!m_pDialog->IsClosed()) return false;
    CDlgResult* result = CDlgResult::Instance();
    const Follow follow = FollowUp(m_step, result ? result->m_nResult : 0);
    if (result && follow.code >= 0) result->m_nResult = follow.code;
    Open(follow.next);
    return follow.next == STEP_NONE;
}

void CAngelChain::Offer(plat::CMsg& msg) {
    if (!m_pDialog) return;
    msg.Clear();
    m_pDialog->OnMessage(msg);
}
