// The love house's frame around its dialogs: the item effect over each resident's panel in its
// turns, the title of the background track, the profile overlay's follow-ups, and the dialogs
// the pet's finds wait for before their result opens.
#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "data/PlayerMgr.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/ItemDialogSet.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/refine/RefineExDlg.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/RoomSeatTag.h"
#include "system/LocalClock.h"

namespace {

using Slot = CStateCohabitHouse::Slot;

// While one of these is open the pet's finds keep waiting.
constexpr Slot kStepHaulBlockers[] = {
    CStateCohabitHouse::WARDROBE,       CStateCohabitHouse::MUSIC_PLAYER, CStateCohabitHouse::PET,
    CStateCohabitHouse::RISK_RESULT,    CStateCohabitHouse::MAIL,         CStateCohabitHouse::TV,
    CStateCohabitHouse::ITEM_BAG,       CStateCohabitHouse::OVER_MAIL,    CStateCohabitHouse::OVER_PLAYER_INFO,
    CStateCohabitHouse::EXCHANGE_AWARD, CStateCohabitHouse::HOUSE_INFO,   CStateCohabitHouse::DECORATION,
    CStateCohabitHouse::BABY,           CStateCohabitHouse::INTER_MOTION, CStateCohabitHouse::OVER_REFINE,
    CStateCohabitHouse::OVER_REFINE_EX, CStateCohabitHouse::OVER_TREASURE, CStateCohabitHouse::OVER_RIGHTS,
    CStateCohabitHouse::OVER_LOVE_TREE, CStateCohabitHouse::OVER_RAINBOW};

// The menu's target is a player the player manager knows.
bool StepTargetKnown(const std::string& name) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players && !name.empty() && players->FindPlayer(name.c_str()) != nullptr;
}

}  // namespace

void CStateCohabitHouse::UpdatePackEffects() {
    const uint32_t now = plat::timeGetTime();
    for (int seat = 0; seat < SEATS; ++seat)
        if (CRoomSeatTag* panel = SeatPanel(seat)) panel->StepItemPackLate(now);
}

void CStateCohabitHouse::UpdateMusicBanner() {
    // The random background music starts unless it is off or already playing.
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    m_nowPlaying.Update(LocalTimeNow());
}

void CStateCohabitHouse::StepPlayerInfoOverlay() {
    const PlayerInfoOutcome info =
        DrivePlayerInfo(m_dialogs[OVER_PLAYER_INFO], dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit")));
    switch (info.next) {
    case PlayerInfoNext::Synthesis:
        if (!m_dialogs[OVER_REFINE_EX]) OpenDialog(OVER_REFINE_EX, new CRefineExDlg());
        break;
    // The certificate, bangle and VIP dialogs show the resident the menu was opened for.
    case PlayerInfoNext::Certificate:
        if (StepTargetKnown(m_popTargetName)) {
            DeleteDialog(CERTIFICATE);
            OpenDialog(CERTIFICATE, NewCertificateDialog(info.name, info.gender));
        }
        break;
    case PlayerInfoNext::Bangle:
        if (StepTargetKnown(m_popTargetName)) {
            DeleteDialog(BANGLE_SHOW);
            if (CDlgBase* dialog = NewTargetBangleShow()) OpenDialog(BANGLE_SHOW, dialog);
        }
        break;
    case PlayerInfoNext::Vip:
        if (StepTargetKnown(m_popTargetName)) {
            DeleteDialog(VIP);
            if (CDlgBase* dialog = NewTargetVipDialog()) OpenDialog(VIP, dialog);
        }
        break;
    case PlayerInfoNext::Mail: OpenMailTo(info.name); break;
    case PlayerInfoNext::LoveHouse:
        DeleteDialog(HOUSE_INFO);
        OpenDialog(HOUSE_INFO, new CCohabitHouseInfoDlg(info.name));
        break;
    default: break;
    }
}

bool CStateCohabitHouse::ExplorationWaits() const {
    for (Slot slot : kStepHaulBlockers)
        if (m_dialogs[slot]) return true;
    return false;
}
