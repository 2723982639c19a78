/*
 * Passes the requests of the shared social code on to the hall, mostly in a single call. Questions
 * about places, tabs and open dialogs are answered from the hall's current state, and dialogs open
 * through the hall or its item dialog set. The host keeps nothing but the reference to the hall,
 * so the hall must outlive it.
 */
#include "state/hall/HallSocialHost.h"

#include "2DControl/CtlElement.h"
#include "ControlLookup.h"
#include "StateMgr.h"
#include "state/hall/StateCommunityHall.h"

int CHallSocialHost::SubScreen() const { return m_hall.GetPlace(); }

void CHallSocialHost::OpenBossDialog() { m_hall.OpenBossNotice(); }

bool CHallSocialHost::AnyDialogOpen() const { return m_hall.AnyHallDialogOpen(); }

// The activity panel the dance place opens is the state manager's, not the hall's.
bool CHallSocialHost::NoticesWait() const {
    // Wider than AnyDialogOpen: with only the state manager's overlay open, that one returns false
    // and this one true.
    const CStateMgr* states = CStateMgr::Instance();
    return m_hall.AnyHallDialogOpen() || (states && states->GetOverlayDialog());
}

void CHallSocialHost::SetSpeakerTip(const std::string& text) {
    // A layout without the send button, or with another kind of control under that name, simply
    // gets no tip.
    if (auto* send = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("ChatSendButton"))) send->SetTipText(text);
}

bool CHallSocialHost::InfoDialogOpen() const { return m_hall.GetPlayerInfoDialog() != nullptr; }

void CHallSocialHost::OpenHaulResult(int32_t count, const uint32_t (&items)[5]) { m_hall.OpenHaulResult(count, items); }

int CHallSocialHost::SelectedListTab() const { return m_hall.GetListTab(); }

void CHallSocialHost::OpenPlayerInfo(const std::string& name, uint8_t gender) { m_hall.OpenPlayerInfo(name, gender); }
bool CHallSocialHost::ItemDialogOpen() const { return m_hall.ItemDialogs().IsOpen(CItemDialogSet::ITEM_BAG); }

bool CHallSocialHost::MailDialogOpen() const { return m_hall.ItemDialogs().IsOpen(CItemDialogSet::MAIL); }

void CHallSocialHost::OpenMail(const std::string& receiver) { m_hall.ItemDialogs().OpenMail(receiver); }

// The true result says that the hall took the request, not that a dialog opened; the other bool
// openers here answer the same way.
bool CHallSocialHost::OpenCertificate(const std::string& name, int32_t gender) {
    m_hall.ItemDialogs().OpenCertificate(name, gender);
    return true;
}

bool CHallSocialHost::OpenVip() {
    m_hall.ItemDialogs().OpenVip();
    return true;
}

bool CHallSocialHost::OpenBangleShow() {
    m_hall.ItemDialogs().OpenBangleShow();
    return true;
}

// Goes through the hall itself and not the item dialog set, by the same call the activity panel's
// alchemy request uses.
bool CHallSocialHost::OpenSynthesis() {
    m_hall.OpenSynthesisDialog();
    return true;
}

bool CHallSocialHost::OpenLoveHouseInfo(const std::string& name) {
    m_hall.ItemDialogs().OpenLoveHouseInfo(name);
    return true;
}

void CHallSocialHost::OpenBabyInfo() { m_hall.ItemDialogs().OpenBabyInfo(); }

void CHallSocialHost::ShowFamilyShopBubble() { ShowControl("BnBubble", true); }

void CHallSocialHost::RebuildAvatar() { m_hall.DressPanelAvatar(); }

void CHallSocialHost::LeaveForLoveHouse(bool asked) { m_hall.EnterLoveHouse(asked); }

// No to moving in: at home the place closes and the camera flies back.
void CHallSocialHost::OnMoveInRefused() { m_hall.LeaveHomePlace(); }
