// The waiting room drives the dialogs it owns once a frame in a fixed order and deletes each one
// that has finished; some finished dialogs lead straight into the next (their choice code, the
// mail left unread). The mailbox is asked for again every five minutes.
#include <memory>
#include <string>

#include "2DControl/CtlEdit.h"

#include "DlgBase.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/ActiveDegree.h"
#include "dialog/angel/AngelDlgs.h"
#include "dialog/angel/WishListDlgs.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "dialog/global/BabyInfoDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/ItemDialogSet.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "dialog/invite/InviteDlg.h"
#include "dialog/room/ChibangDlg.h"
#include "dialog/room/MoveUpHelpDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/pieces/PiecesDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/rights/RightsGameDlg.h"
#include "dialog/room/CheerbandDlg.h"
#include "sound/SoundPlayer.h"
#include "state/room/StateRoom.h"
#include "store/SmallStores.h"

namespace {

// Five minutes in milliseconds. StepDialogs compares with a strict "greater than", so a request
// goes out once more than 300000 ms have passed since the last stamp.
constexpr uint32_t kDriverMailRequestMs = 300000;

struct DriverDialogEntry {
    const char* className;
    CStateRoom::DialogMaker maker;
};

// The dialogs this program has; the ones still missing are installed by the work that builds them.
CStateRoom::DialogMaker DriverBuiltMaker(CStateRoom::Dialog slot) {
    // Each case hands back a maker and builds nothing yet: the dialog is constructed when
    // OpenRoomDialog calls the maker. The casts give the plain cases one common return type,
    // CDlgBase*. A slot without a case falls to the default and yields null, which OpenRoomDialog
    // reports as a missing dialog.
    switch (slot) {
    case CStateRoom::DLG_TREASURE_HOUSE: return [] { return static_cast<CDlgBase*>(new CTreasureHouseDlg()); };
    case CStateRoom::DLG_EVENT_INQUIRES: return [] { return static_cast<CDlgBase*>(new CEventInquiresDlg()); };
    case CStateRoom::DLG_CARNIE: return [] { return static_cast<CDlgBase*>(new CCarnieDlg()); };
    case CStateRoom::DLG_CHEERBAND: return [] { return static_cast<CDlgBase*>(new CCheerbandDlg()); };
    case CStateRoom::DLG_INVITE: return [] { return static_cast<CDlgBase*>(new CInviteDlg()); };
    case CStateRoom::DLG_MOVE_UP_HELP: return [] { return static_cast<CDlgBase*>(new CMoveUpHelpDlg()); };
    case CStateRoom::DLG_CHIBANG: return [] { return static_cast<CDlgBase*>(new CChibangDlg()); };
    case CStateRoom::DLG_MAIL: return [] { return static_cast<CDlgBase*>(new CMailDlg()); };
    case CStateRoom::DLG_ITEM: return [] { return static_cast<CDlgBase*>(new CItemDlg()); };
    case CStateRoom::DLG_PET_INFO: return [] { return static_cast<CDlgBase*>(new CPetInfoDlg()); };
    case CStateRoom::DLG_BABY_INFO: return [] { return static_cast<CDlgBase*>(new CBabyInfoDlg()); };
    case CStateRoom::DLG_CERTIFICATE: return [] { return static_cast<CDlgBase*>(new CCertificateDlg()); };
    case CStateRoom::DLG_OPTION: return [] { return static_cast<CDlgBase*>(new COptionDlg()); };
    case CStateRoom::DLG_RAINBOW: return [] { return static_cast<CDlgBase*>(new CRainbowDlg()); };
    case CStateRoom::DLG_EXCHANGE_AWARD: return [] { return static_cast<CDlgBase*>(new CExchangeAwardDlg()); };
    case CStateRoom::DLG_REFINE: return [] { return static_cast<CDlgBase*>(new CRefineDlg()); };
    case CStateRoom::DLG_REFINE_EX: return [] { return static_cast<CDlgBase*>(new CRefineExDlg()); };
    case CStateRoom::DLG_LOVE_TREE: return [] { return static_cast<CDlgBase*>(new CLoveTreeDlg()); };
    case CStateRoom::DLG_PIECES: return [] { return static_cast<CDlgBase*>(new CPiecesDlg()); };
    case CStateRoom::DLG_RIGHTS_GAME: return [] { return static_cast<CDlgBase*>(new CRightsGameDlg()); };
    case CStateRoom::DLG_ANGEL_GIFT: return [] { return static_cast<CDlgBase*>(new CAngelGiftDlg()); };
    case CStateRoom::DLG_WISH: return [] { return static_cast<CDlgBase*>(new CWishDlg()); };
    case CStateRoom::DLG_ANGEL: return [] { return static_cast<CDlgBase*>(new CAngelDlg()); };
    case CStateRoom::DLG_WISH_LIST: return [] { return static_cast<CDlgBase*>(new CWishListDlg()); };
    case CStateRoom::DLG_WISH_GIFT_LIST: return [] { return static_cast<CDlgBase*>(new CWishGiftListDlg()); };
    case CStateRoom::DLG_BANGLE_SYSTEM: return [] { return static_cast<CDlgBase*>(new CBangleSystemDlg()); };
    case CStateRoom::DLG_COHABIT_TASK: return [] { return static_cast<CDlgBase*>(new CCohabitTaskDlg()); };
    case CStateRoom::DLG_HOUSE_CABINET: return [] { return static_cast<CDlgBase*>(new CHouseCabinetDlg()); };
    // The split of the outfit the wardrobe handed over; none without one.
    case CStateRoom::DLG_AVT_DEPART: return [] { return CAvtDepartDlg::TakeHandedOver(); };
    // Only for a player the player manager knows; otherwise nothing opens.
    case CStateRoom::DLG_BANGLE_SHOW: return [] { return NewTargetBangleShow(); };
    case CStateRoom::DLG_VIP: return [] { return NewTargetVipDialog(); };
    // The player menu names its target in the player manager before it opens the profile.
    case CStateRoom::DLG_PLAYER_INFO:
        // The target is read when the maker runs, not when the table is filled, so the name and
        // gender in the player manager must be set before the slot is opened. An unknown target
        // yields null instead of a dialog.
        return [] {
            const CPlayerMgr* players = CPlayerMgr::Instance();
            return TargetPlayerKnown() ? static_cast<CDlgBase*>(new CPlayerInformationDlg(players->targetName, players->targetGender))
                                       : nullptr;
        };
    // The room's love house is the room master's.
    case CStateRoom::DLG_COHABIT_INFO:
        // The master's seat is checked against SEAT_COUNT before it indexes the seats. No room, a
        // seat number out of range or an empty master seat all end in null.
        return [] {
            const CRoomInfo* room = CRoomInfo::Instance();
            const CPlayerInfo* master = room && room->masterSeat < CRoomInfo::SEAT_COUNT ? room->seatPlayers[room->masterSeat] : nullptr;
            return master ? static_cast<CDlgBase*>(new CCohabitHouseInfoDlg(master->name)) : nullptr;
        };
    default: return nullptr;
    }
}

// Returns a reference into one table shared by the whole program, so SetDialogMaker can assign
// through it and the change outlives a single room object. The slot is used as an index unchecked
// here and must lie between 0 and DLG_COUNT - 1.
CStateRoom::DialogMaker& DriverMaker(CStateRoom::Dialog slot) {
    static CStateRoom::DialogMaker makers[CStateRoom::DLG_COUNT] = {};
    static bool filled = false;
    // The defaults are filled in on the first call, whichever slot it asks for. An override
    // installed by that same call is therefore written after the defaults and is not lost to a
    // later fill.
    if (!filled) {
        filled = true;
        for (int s = 0; s < CStateRoom::DLG_COUNT; ++s)
            makers[s] = DriverBuiltMaker(static_cast<CStateRoom::Dialog>(s));
    }
    return makers[slot];
}

const char* DriverClassName(CStateRoom::Dialog slot) {
    // The names are matched to slots by position alone, so the list must keep the order of the
    // Dialog enumeration. A slot added in the middle of the enumeration needs its name at the same
    // place here, or the later slots are reported under wrong names.
    static const char* const kNames[CStateRoom::DLG_COUNT] = {
        "CMusicSelDlg", "CRoomNameEditDlg", "CPlayerInformationDlg", "CMailDlg", "CRefineDlg", "CRefineExDlg",
        "CTreasureHouseDlg", "CRightsGameDlg", "CLoveTreeDlg", "CRainbowDlg", "CCertificateDlg",
        "CBangleSystemShowDlg", "CVipSystemDlg", "CPetInfoDlg", "CRiskResultDlg", "CBabyInfoDlg", "COptionDlg",
        "CItemDlg", "CInviteDlg", "CCheerbandDlg", "CMoveUpHelpDlg", "CExchangeAwardDlg", "CHouseCabinetDlg",
        "CAvtDepartDlg", "CCohabitHouseInfoDlg", "CCohabitTaskDlg", "CInterMotionDlg", "CEventInquiresDlg",
        "CPlantDlg", "CPlantDoDlg", "CGetPlantDlg", "CMyCheckoutDlg", "COtherCheckoutDlg", "CLingQuDlg",
        "CPlantGameDlg", "CWormGameDlg", "CCarnieDlg", "CAngelGiftDlg", "CWishDlg", "CAngelDlg", "CWishListDlg",
        "CWishGiftListDlg", "CPiecesDlg", "CTheBossDlg", "CChibangDlg", "CBangleSystemDlg"};
    return kNames[slot];
}

// Drives a dialog; true once it has finished (the caller follows up and deletes it).
bool DriverFinished(CDlgBase* dialog) {
    // An empty slot counts as not finished, so callers can pass a slot without testing it. The
    // closed state is asked after Process, which lets a dialog that closes during this frame's
    // processing be followed up in the same frame.
    if (!dialog) return false;
    dialog->Process();
    return dialog->IsClosed();
}

// Hands out the shared result code by reference, because StepAngelDialogs both reads the choice of
// a finished dialog and writes the code the next one starts with. Without a result object the
// static stands in; it stays 0, since the writes there happen only after a nonzero code was
// matched.
int32_t& DriverCode() {
    static int32_t none = 0;
    CDlgResult* result = CDlgResult::Instance();
    return result ? result->m_nResult : none;
}

}  // namespace

void CStateRoom::SetDialogMaker(Dialog slot, DialogMaker maker) {
    // A null maker restores the built-in one instead of emptying the slot. A slot out of range is
    // ignored, which keeps DriverMaker's index valid.
    if (slot >= 0 && slot < DLG_COUNT) DriverMaker(slot) = maker ? maker : DriverBuiltMaker(slot);
}

// Opens a slot through its maker. Without a maker the class name is passed on to OpenMissingDialog
// and the answer is false; otherwise the answer is OpenDialog's.
bool CStateRoom::OpenRoomDialog(Dialog slot) {
    const DialogMaker maker = DriverMaker(slot);
    if (!maker) {
        OpenMissingDialog(slot, DriverClassName(slot));
        return false;
    }
    // The maker itself may return null, for instance when the target player is unknown or no split
    // outfit was handed over, and that null is passed on to OpenDialog.
    return OpenDialog(slot, maker());
}

void CStateRoom::FollowWith(Dialog finished, Dialog next) {
    // Several callers have already deleted the finished dialog before they come here, so this call
    // can meet an empty slot.
    DeleteDialog(finished);
    // A follow-up replaces what the slot holds.
    DeleteDialog(next);
    OpenRoomDialog(next);
}

// Drives the slots in the order given, for dialogs that need nothing more than deletion when they
// finish. The order of the list is the order of processing within the frame.
void CStateRoom::DrivePlain(std::initializer_list<Dialog> slots, bool refresh) {
    for (Dialog slot : slots) {
        if (DriverFinished(m_dialogs[slot])) DeleteDialog(slot);
        // The slot is read again after the possible deletion, so the refresh is for a dialog that
        // stays open. With two such dialogs open it runs twice in the frame.
        if (refresh && m_dialogs[slot]) RefreshAfterDialog();
    }
}

// Despite its name this runs in each frame a refreshing dialog is still open, so that the room
// behind it follows what the dialog changes.
void CStateRoom::RefreshAfterDialog() {
    RefreshSeatPanel();
    RebuildCompanionTags();
}

// Walks the store with a cursor and stops at the first unread mail. A missing store counts as
// nothing unread.
bool CStateRoom::AnyMailUnread() {
    const CMailStore* mails = CMailStore::Instance();
    if (!mails) return false;
    CMailStore::Position at;
    for (const CMailHeader* mail = mails->GetFirst(at); mail; mail = mails->GetNext(at))
        if (!mail->read) return true;
    return false;
}

// The activity panel's five requests, at most one a frame; the panel that asked is finished (the
// state manager drives and deletes it).
void CStateRoom::StepActivityRequests() {
    CStateMgr* states = CStateMgr::Instance();
    // The cast gives null when there is no overlay or when it is a dialog of another class, and
    // then there is nothing to serve.
    auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr;
    if (!panel) return;
    static constexpr struct {
        CActiveDegreeDlg::Request request;
        Dialog slot;
        bool fresh;  // an open one is replaced; otherwise it stays as the room's button leaves it
    } kActivity[] = {{CActiveDegreeDlg::REQ_ITEM_BAG, DLG_ITEM, false},
                     {CActiveDegreeDlg::REQ_PARTNER, DLG_PET_INFO, false},
                     {CActiveDegreeDlg::REQ_ALCHEMY, DLG_REFINE_EX, true},
                     {CActiveDegreeDlg::REQ_LOCKER, DLG_HOUSE_CABINET, false},
                     {CActiveDegreeDlg::REQ_ACTIVITY, DLG_EVENT_INQUIRES, true}};
    // The table order is the priority: the first raised flag is served and the loop ends. If the
    // item bag and the locker are both asked for, the bag is opened and the locker's flag is left
    // as it was.
    for (const auto& a : kActivity) {
        uint8_t& flag = panel->RequestFlag(a.request);
        if (!flag) continue;
        // The flag is a reference into the panel, so clearing it here keeps the same request from
        // being served again next frame.
        flag = 0;
        // A fresh entry is deleted first, so the test below finds the slot empty and builds a new
        // dialog. For the other entries an open dialog is kept, and the panel is finished all the
        // same.
        if (a.fresh) DeleteDialog(a.slot);
        if (!m_dialogs[a.slot]) OpenRoomDialog(a.slot);
        panel->SetFinished();
        return;
    }
}

// One frame's pass over the room's dialogs, in an order that decides when a follow-up first runs.
// A dialog opened into a slot further down is driven in this same call, as when refining leads
// into DLG_REFINE_EX. One opened into a slot already passed waits for the next call, as with the
// follow-ups of the player profile.
void CStateRoom::StepDialogs() {
    // A display switch in the options gives the portraits' surfaces back to be taken again; the
    // flag is taken before the driver may close the dialog.
    if (auto* options = dynamic_cast<COptionDlg*>(m_dialogs[DLG_OPTION]); options && options->TakeDisplayChanged())
        m_portraits.Reacquire();
    DrivePlain({DLG_EVENT_INQUIRES}, false);
    StepActivityRequests();
    if (DriverFinished(m_dialogs[DLG_MUSIC_SEL])) {
        // The pause on the background music is lifted when the music selection closes, before the
        // dialog is deleted.
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(false);
        DeleteDialog(DLG_MUSIC_SEL);
    }
    if (m_dialogs[DLG_MUSIC_SEL]) RefreshAfterDialog();
    DrivePlain({DLG_ROOM_NAME}, true);
    // Closing this dialog leads to DLG_REFINE_EX without looking at a result code. One that is
    // already open is kept, not replaced.
    if (DriverFinished(m_dialogs[DLG_REFINE])) {
        DeleteDialog(DLG_REFINE);
        if (!m_dialogs[DLG_REFINE_EX]) OpenRoomDialog(DLG_REFINE_EX);
    }
    DrivePlain({DLG_REFINE_EX, DLG_TREASURE_HOUSE, DLG_RIGHTS_GAME, DLG_LOVE_TREE, DLG_RAINBOW, DLG_CERTIFICATE,
                DLG_BANGLE_SHOW, DLG_VIP},
               false);
    // The mail dialog is driven in every room so that it can close.
    if (DriverFinished(m_dialogs[DLG_MAIL])) {
        // The unread state is worked out anew from the store when the mail dialog closes. This has
        // to come before the request below, which empties the store: counted afterwards, no mail
        // would be found and the flashing button would go out. The two buttons exclude each other,
        // so one is shown and enabled while the other is hidden and disabled.
        m_bMailUnread = AnyMailUnread() ? 1 : 0;
        ShowControl("NotesButtonFlash", m_bMailUnread != 0);
        EnableControl("NotesButtonFlash", m_bMailUnread != 0);
        ShowControl("NotesButton", m_bMailUnread == 0);
        EnableControl("NotesButton", m_bMailUnread == 0);
        DeleteDialog(DLG_MAIL);
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    // An open mail dialog holds the request back, except in rooms of type 3, where it goes out
    // regardless.
    if ((!m_dialogs[DLG_MAIL] || (room && RoomType(*room) == 3)) && LocalNow() - m_nMailStamp > kDriverMailRequestMs) {
        CMsg mail(MSG_MAIL_BOX_REQ);
        CMsgWriteU8(mail, 0);
        SendToServer(mail, 1);
        // The stamp is renewed at sending, not at the answer, so a request without an answer is
        // not repeated before the next interval. The store is emptied now so that older mails do
        // not stand beside those of the answer; the unread flag and the buttons keep their state.
        m_nMailStamp = LocalNow();
        if (CMailStore* mails = CMailStore::Instance()) mails->Clear();
    }
    if (DriverFinished(m_dialogs[DLG_HOUSE_CABINET])) {
        // The split is taken out of the closed wardrobe while that dialog still exists, so this
        // must come before its deletion.
        std::unique_ptr<CAvtDepartDlg> split(CAvtDepartDlg::FromClosedWardrobe(m_dialogs[DLG_HOUSE_CABINET]));
        // Noted before the hand-over, because moving the pointer away leaves nothing to test
        // afterwards.
        m_bCabinetSplit = split ? 1 : 0;
        if (split) CAvtDepartDlg::HandOver(std::move(split));
        if (m_bCabinetSplit) {
            m_bCabinetSplit = 0;
            // FollowWith runs the DLG_AVT_DEPART maker, which fetches the split through
            // TakeHandedOver. The hand-over above must therefore be done first, or the maker would
            // find nothing to show.
            FollowWith(DLG_HOUSE_CABINET, DLG_AVT_DEPART);
        }
        DeleteDialog(DLG_HOUSE_CABINET);
    }
    // Closing the split dialog brings the wardrobe back. The pair alternates until the wardrobe
    // closes without a split.
    if (DriverFinished(m_dialogs[DLG_AVT_DEPART])) FollowWith(DLG_AVT_DEPART, DLG_HOUSE_CABINET);
    DrivePlain({DLG_GET_PLANT, DLG_WORM_GAME, DLG_PLANT_GAME, DLG_PLANT, DLG_PLANT_DO, DLG_LING_QU,
                DLG_OTHER_CHECKOUT, DLG_MY_CHECKOUT, DLG_COHABIT_INFO, DLG_COHABIT_TASK, DLG_BABY_INFO},
               false);
    DrivePlain({DLG_PET_INFO, DLG_RISK_RESULT, DLG_OPTION, DLG_ITEM, DLG_INVITE, DLG_CHEERBAND}, true);
    // The profile has its own driver because closing it can lead to several dialogs. The outcome
    // carries the follow-up wanted and the name and gender of the player it concerns.
    const PlayerInfoOutcome info = DrivePlayerInfo(m_dialogs[DLG_PLAYER_INFO], dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit")));
    static constexpr struct {
        PlayerInfoNext next;
        Dialog slot;
    } kInfoFollow[] = {{PlayerInfoNext::Synthesis, DLG_REFINE_EX}, {PlayerInfoNext::Certificate, DLG_CERTIFICATE},
                       {PlayerInfoNext::Bangle, DLG_BANGLE_SHOW},   {PlayerInfoNext::Vip, DLG_VIP},
                       {PlayerInfoNext::Mail, DLG_MAIL},            {PlayerInfoNext::LoveHouse, DLG_COHABIT_INFO}};
    // The certificate dialog's maker takes no arguments, so the player is left in the player
    // manager before the loop below opens the slot.
    if (info.next == PlayerInfoNext::Certificate)
        if (CPlayerMgr* players = CPlayerMgr::Instance()) {
            players->certificateName = info.name;
            players->certificateKind = info.gender;
        }
    // Each follow-up appears once in the table, so at most one entry matches and the continues
    // simply end its handling.
    for (const auto& f : kInfoFollow)
        if (info.next == f.next) {
            // Mail goes through OpenMailTo because the slot's maker has no way to receive the
            // addressee's name.
            if (f.slot == DLG_MAIL) {
                OpenMailTo(info.name);
                continue;
            }
            // The profile names whose love house to show.
            if (f.slot == DLG_COHABIT_INFO) {
                DeleteDialog(f.slot);
                // The maker table is bypassed here: the maker of this slot would show the house of
                // the room master, not that of the player in the profile.
                OpenDialog(f.slot, new CCohabitHouseInfoDlg(info.name));
                continue;
            }
            DeleteDialog(f.slot);
            OpenRoomDialog(f.slot);
        }
    if (m_dialogs[DLG_PLAYER_INFO]) RefreshAfterDialog();
    DrivePlain({DLG_MOVE_UP_HELP}, false);
    // This dialog needs the companion tags rebuilt while it is open, but not the seat panel that
    // RefreshAfterDialog would also renew.
    if (m_dialogs[DLG_MOVE_UP_HELP]) RebuildCompanionTags();
    DrivePlain({DLG_EXCHANGE_AWARD, DLG_INTER_MOTION}, false);
}

void CStateRoom::StepAngelDialogs() {
    // The shared code also carries the way back. If the wish dialog closes with 4, the code
    // becomes 1 and the wish list opens; a list closing with 1 returns to the wish dialog. If the
    // angel dialog closes with 4, the code becomes 2, the list returns to the angel dialog and
    // leaves 1, and the angel dialog closing with 1 returns to the wish dialog.
    int32_t& code = DriverCode();
    // The carnival's star agency entry leaves the room for the agency, as the hall does.
    if (auto* carnie = dynamic_cast<CCarnieDlg*>(m_dialogs[DLG_CARNIE]); carnie && carnie->WantsStarAgency()) {
        // Cleared before acting, so that one press is answered once and not again in the next
        // frame.
        carnie->ClearStarAgency();
        // A ready guest is told why he stays; the leave target is only changed for a leave asked.
        const CRoomInfo* room = CRoomInfo::Instance();
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->ownPlayer : nullptr;
        // The room master is exempt from the ready check. Without a room object the player cannot
        // be recognised as master, and a raised ready flag then keeps him here.
        if (own && own->readyFlag && !(room && m_byMasterSeat == room->ownSeat)) {
            OpenNoticeBox(1, "准备状态下无法进入经纪公司，请先取消准备！");
        } else {
            OnLeaveRoomButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
            // Set after the click handler has run. OnLeaveRoomAck reads this target when the
            // server grants the leave and then puts HALL_STATE back.
            m_nLeaveTarget = STAR_AGENCY_STATE;
        }
    }
    if (DriverFinished(m_dialogs[DLG_CARNIE])) {
        DeleteDialog(DLG_CARNIE);
        static constexpr struct {
            int32_t code;
            Dialog next;
        } kCarnie[] = {{6, DLG_REFINE_EX},  {7, DLG_PIECES},      {8, DLG_TREASURE_HOUSE}, {9, DLG_RIGHTS_GAME},
                       {10, DLG_RAINBOW},   {11, DLG_CERTIFICATE}, {12, DLG_BANGLE_SHOW},  {13, DLG_LOVE_TREE},
                       {14, DLG_VIP}};
        // Code 1 leads to the gift dialog on a first visit and to the wish dialog otherwise. The
        // visit flag is cleared as it is used, so the next time goes straight to the wish dialog.
        if (code == 1) {
            CDlgResult* result = CDlgResult::Instance();
            const bool gift = result && result->m_byFirstVisit != 0;
            if (gift) result->m_byFirstVisit = 0;
            FollowWith(DLG_CARNIE, gift ? DLG_ANGEL_GIFT : DLG_WISH);
        }
        // Codes 6 to 14 map to one dialog each; code 7, for example, opens DLG_PIECES, which is
        // then driven at the end of this same call. A code not listed opens nothing.
        for (const auto& f : kCarnie)
            if (code == f.code) FollowWith(DLG_CARNIE, f.next);
    }
    if (DriverFinished(m_dialogs[DLG_ANGEL_GIFT])) FollowWith(DLG_ANGEL_GIFT, DLG_WISH);
    if (DriverFinished(m_dialogs[DLG_WISH])) {
        DeleteDialog(DLG_WISH);
        // The new code is written before the next dialog opens, so that dialog does not start with
        // the choice that led to it. Other codes end the chain here.
        switch (code) {
        case 3: code = 0; FollowWith(DLG_WISH, DLG_ANGEL_GIFT); break;
        case 2: code = 1; FollowWith(DLG_WISH, DLG_ANGEL); break;
        case 4: code = 1; FollowWith(DLG_WISH, DLG_WISH_LIST); break;
        case 5: code = 1; FollowWith(DLG_WISH, DLG_WISH_GIFT_LIST); break;
        default: break;
        }
    }
    if (DriverFinished(m_dialogs[DLG_ANGEL])) {
        DeleteDialog(DLG_ANGEL);
        // Code 1 goes back to the wish dialog. For the two lists the code is set to 2, not 1,
        // which marks the angel dialog as the place to return to.
        switch (code) {
        case 1: code = 0; FollowWith(DLG_ANGEL, DLG_WISH); break;
        case 4: code = 2; FollowWith(DLG_ANGEL, DLG_WISH_LIST); break;
        case 5: code = 2; FollowWith(DLG_ANGEL, DLG_WISH_GIFT_LIST); break;
        default: break;
        }
    }
    for (Dialog list : {DLG_WISH_LIST, DLG_WISH_GIFT_LIST}) {
        if (!DriverFinished(m_dialogs[list])) continue;
        DeleteDialog(list);
        // 1 and 2 name the opener, as set when the list was opened. Going back to the angel dialog
        // leaves 1 behind, so that closing it in turn leads on to the wish dialog; going back to
        // the wish dialog leaves 0.
        if (code == 1) {
            code = 0;
            FollowWith(list, DLG_WISH);
        } else if (code == 2) {
            code = 1;
            FollowWith(list, DLG_ANGEL);
        }
    }
    DrivePlain({DLG_PIECES, DLG_THE_BOSS}, false);
}
