// The love house's player menu: a resident clicked in the scene gets the menu of
// "My3dHouse\PopMenu.xml", whose entries follow who the resident is (the own resident: the
// profile, the baby, the pair motion and the certificate); the social replies the house answers
// with the shared handlers (friends and blacklist, room invitations, the room join, relations, the
// pet's finds); and the notices about the residents themselves (status, pose, emote, title,
// guardian, the own pet's action and the own baby's state).
#include <algorithm>
#include <cstring>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlPopMenu.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/BabyInfoDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/core/Gbk.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/house/HouseSocial.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/InterMotionDlg.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/RoomSeatTag.h"
#include "platform/core/Time.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialReplies.h"
#include "system/InputMgrDInput.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

namespace {

constexpr const char* kCpmLayout = "My3dHouse\\PopMenu.xml";
constexpr int32_t kCpmRowHeight = 27;
constexpr size_t kCpmChatNameBytes = 49;
constexpr int32_t kCpmCertificateCode = 11;

// In layout and stacking order.
const char* const kCpmButtonNames[CStateCohabitHouse::POP_BUTTONS] = {
    "PopBtn_Info",         "Pop_BabyInfo",        "PopBtn_PrivateChat", "PopBtn_AddFriend", "PopBtn_DelFriend",
    "PopBtn_SendMail",     "PopBtn_AddBlacklist", "PopBtn_DelBlacklist", "PopBtn_InterMotion", "PopBtn_Certificate"};

constexpr uint8_t kCpmFirstAngel = 12, kCpmLastAngel = 13;
// An emote id of 100 in the answer is played as emote 0.
constexpr uint8_t kCpmNoEmote = 100;
constexpr uint8_t kCpmBabyEnergyCap = 100;
constexpr uint32_t kCpmFirstActingPet = 1000120;

void CpmDropped(const CMsg& msg, const char* why) {
    LOG_WARNING("CStateCohabitHouse", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

// The own seat (0 or 1), or -1 when the player has none in this house.
int CpmOwnSeat() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // An index at or past SEATS, as NO_SEAT is, becomes -1, so callers test only for a negative
    // seat.
    return house && house->ownSeatIndex < CStateCohabitHouse::SEATS ? house->ownSeatIndex : -1;
}

// Takes the -1 of CpmOwnSeat() and gives null for it, which lets the title handler skip a seat
// check of its own.
CPlayerInfo* CpmSeatRecord(int seat) {
    CRoomMemberData* house = CRoomMemberData::Instance();
    return house && seat >= 0 && seat < CStateCohabitHouse::SEATS ? house->seats[seat] : nullptr;
}

const CPlayerInfo* CpmOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Looks through the player manager by name and not by seat. Null means the name is not known
// there.
const CPlayerInfo* CpmFind(const std::string& name) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->FindPlayer(name.c_str()) : nullptr;
}

// A button missing from the layout is null in m_popButtons, so every show and hide goes through
// this check.
void CpmShow(Ctl2D::CCtlBase* control, bool shown) {
    if (control) control->Show(shown);
}

}  // namespace

// Turns the queued clicks into at most one menu. Two residents standing in line may both be hit,
// so NearestQueued chooses by position.z, and seats whose actor is gone are passed over. The queue
// is emptied even when no menu opens, so an old click is not answered later.
void CStateCohabitHouse::UpdatePopMenu() {
    if (m_clickedSeats.empty()) return;
    const int seat = room_menu::NearestQueued(m_clickedSeats, [this](int s, float& z) {
        const CAvatarActor* actor = Actor(s);
        if (!actor) return false;
        z = actor->position.z;
        return true;
    });
    if (const CAvatarActor* actor = Actor(seat)) BuildPlayerMenu(actor->name);
    m_clickedSeats.clear();
}

void CStateCohabitHouse::StepHouseMenus() {
    UpdatePopMenu();
    // Uses m_social directly and not Social(), so stepping does not create the reply handlers
    // before something needs them.
    if (m_social) m_social->Replies().Step();
}

// Loads the menu, hides most of its entries, shows those that fit the target, places the menu at
// the mouse and finally closes the gaps between rows. The order matters, since the later steps
// work on which buttons are shown.
void CStateCohabitHouse::BuildPlayerMenu(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CPlayerInfo* target = CpmFind(name);
    // Kept because the buttons act later, when only this name tells OnPopAction whom the menu is
    // about.
    m_popTargetName = name;
    // Without the target's record the entries have nothing to go by: no menu.
    if (!ui || !target) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kCpmLayout);
    ResetPack();
    m_pPopMenu = ui->FindControl("Pop_SPMenu");
    // Pointers from the previous menu are dropped first, so no old button can match a click on the
    // new one.
    m_popButtons.fill(nullptr);
    float right = 0, bottom = 0;
    for (int i = 0; i < POP_BUTTONS; ++i) {
        Ctl2D::CCtlBase* button = ui->FindControl(kCpmButtonNames[i]);
        m_popButtons[static_cast<size_t>(i)] = button;
        if (!button) continue;
        button->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateCohabitHouse::OnPopButton));
        // The largest left and top positions over all buttons, hidden ones included, taken while
        // they still have their layout places.
        right = std::max(right, button->m_fX);
        bottom = std::max(bottom, button->m_fY);
        // The profile and mail entries stay visible as laid out; the others start hidden and are
        // shown again below where they apply.
        if (i != POP_INFO && i != POP_SEND_MAIL) button->Show(false);
    }
    if (CPlayerMgr* players = CPlayerMgr::Instance()) {
        players->targetName = target->name;
        players->targetGender = target->gender;
    }
    int32_t x = 0, y = 0;
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->GetMousePos(x, y);
    CpmShow(m_popButtons[POP_CERTIFICATE], true);
    // One button of each add and delete pair is shown, by the target's present state.
    CpmShow(m_popButtons[target->isBlacklisted ? POP_DEL_BLACKLIST : POP_ADD_BLACKLIST], true);
    CpmShow(m_popButtons[target->isFriend ? POP_DEL_FRIEND : POP_ADD_FRIEND], true);
    CpmShow(m_popButtons[POP_INTER_MOTION], true);
    const CPlayerInfo* own = CpmOwn();
    // The name decides whether this is the own resident. Without an own record, the target counts
    // as somebody else.
    if (!own || name != own->name) {
        CpmShow(m_popButtons[POP_PRIVATE_CHAT], true);
        CpmShow(m_popButtons[POP_BABY_INFO], false);
    } else {
        CpmShow(m_popButtons[POP_INFO], true);
        CpmShow(m_popButtons[POP_BABY_INFO], true);
        // Takes back entries shown above that make no sense towards oneself. Profile, baby, pair
        // motion and certificate remain.
        for (PopButton hidden : {POP_PRIVATE_CHAT, POP_ADD_FRIEND, POP_DEL_FRIEND, POP_SEND_MAIL, POP_ADD_BLACKLIST,
                                 POP_DEL_BLACKLIST})
            CpmShow(m_popButtons[hidden], false);
    }
    auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(m_pPopMenu);
    if (!menu) return;
    // Comes before the rows are closed up, because the bounds passed here were measured from the
    // layout positions.
    room_menu::ShowPlayerMenuAt(*menu, m_popButtons[POP_DEL_BLACKLIST], right, bottom, x, y);
    // Hidden buttons keep their place but take no row.
    int32_t row = 0;
    // For the own resident the four shown buttons land at 0, 27, 54 and 81 pixels, where the
    // layout had left gaps between them.
    for (Ctl2D::CCtlBase* button : m_popButtons)
        if (button && button->IsShown()) button->m_fY = static_cast<float>(kCpmRowHeight * row++);
}

// Finds the entry by comparing the sender with the stored button pointers. Both sides are compared
// as CCtlElement, the type the event delivers. Events other than a click are ignored.
void CStateCohabitHouse::OnPopButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    for (int i = 0; i < POP_BUTTONS; ++i)
        if (m_popButtons[static_cast<size_t>(i)] && static_cast<Ctl2D::CCtlElement*>(m_popButtons[static_cast<size_t>(i)]) == source)
            return OnPopAction(static_cast<PopButton>(i));
}

// Works from the stored name and looks the target up again where it needs the record, since that
// may have gone since the menu opened.
void CStateCohabitHouse::OnPopAction(PopButton which) {
    const CPlayerInfo* own = CpmOwn();
    switch (which) {
    case POP_INFO: {
        const CPlayerInfo* target = CpmFind(m_popTargetName);
        // A target no longer known is opened with gender 1.
        OpenPlayerInfo(m_popTargetName, target ? target->gender : 1);
        return;
    }
    case POP_BABY_INFO:
        // The slot is emptied before the new dialog goes in, here and in the other cases that open
        // one, so a second click replaces the dialog.
        DeleteDialog(BABY);
        OpenDialog(BABY, new CBabyInfoDlg());
        return;
    case POP_PRIVATE_CHAT: {
        // The cut name is what goes into the chat line as "[name] ", and it is also what is
        // compared with the own name. The edit is then focused so typing continues after the
        // prefix.
        const std::string name = plat::CutGbk(m_popTargetName, kCpmChatNameBytes);
        if (own && name == own->name) return;
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"))) {
            edit->SetText(("[" + name + "] ").c_str());
            edit->MakeEditFocused();
        }
        return;
    }
    case POP_ADD_FRIEND: return room_menu::SendNamed(room_menu::MSG_FRIEND_ADD_REQ, m_popTargetName);
    case POP_DEL_FRIEND: return room_menu::SendNamed(room_menu::MSG_FRIEND_DEL_REQ, m_popTargetName);
    case POP_SEND_MAIL: return OpenMailTo(m_popTargetName);
    case POP_ADD_BLACKLIST: return Social().Replies().friends.ConfirmAddBlacklist(m_popTargetName);
    case POP_DEL_BLACKLIST: return Social().Replies().friends.ConfirmDelBlacklist(m_popTargetName);
    case POP_INTER_MOTION: return OpenInterMotion();
    case POP_CERTIFICATE:
        if (CPlayerMgr* players = CPlayerMgr::Instance()) {
            // The dialog's constructor takes no arguments, so the name, the gender (-1 if the
            // target is unknown) and the result code are put in place before it is made.
            const CPlayerInfo* target = CpmFind(m_popTargetName);
            players->certificateName = m_popTargetName;
            players->certificateKind = target ? target->gender : -1;
        }
        if (CDlgResult* result = CDlgResult::Instance()) result->m_nResult = kCpmCertificateCode;
        DeleteDialog(CERTIFICATE);
        OpenDialog(CERTIFICATE, new CCertificateDlg());
        return;
    default: return;
    }
}

void CStateCohabitHouse::OpenPlayerInfo(const std::string& name, int32_t gender) {
    DeleteDialog(OVER_PLAYER_INFO);
    OpenDialog(OVER_PLAYER_INFO, new CPlayerInformationDlg(name, gender));
}

void CStateCohabitHouse::OpenMailTo(const std::string& receiver) {
    DeleteDialog(OVER_MAIL);
    auto* mail = new CMailDlg();
    // The receiver is filled in before the dialog is opened.
    mail->SetReceiver(receiver.c_str());
    OpenDialog(OVER_MAIL, mail);
}

// A snapshot of which residents are posing. OpenInterMotion takes it right before it hands the
// array to the new dialog.
void CStateCohabitHouse::StoreResidentBusyFlags() {
    for (int seat = 0; seat < SEATS; ++seat)
        if (const CAvatarActor* actor = m_pActor[seat]) m_residentBusy[seat] = actor->posing;
}

// Does nothing while any of the five listed dialogs is open. An invitation dialog already open is
// closed and made anew with the present residents.
void CStateCohabitHouse::OpenInterMotion() {
    for (Slot blocker : {PET, ITEM_BAG, OVER_PLAYER_INFO, EXCHANGE_AWARD, BABY})
        if (m_dialogs[blocker]) return;
    DeleteDialog(INTER_MOTION);
    StoreResidentBusyFlags();
    auto* dialog = new CInterMotionDlg(m_residentBusy, SEATS, m_popTargetName);
    const CPlayerInfo* own = CpmOwn();
    const CAvatarActor* first = m_pActor[0];
    const CAvatarActor* second = m_pActor[1];
    if (first && second) {
        const CRoomMemberData* house = CRoomMemberData::Instance();
        const CPlayerInfo* firstRecord = house ? house->seats[0] : nullptr;
        const CPlayerInfo* secondRecord = house ? house->seats[1] : nullptr;
        const uint8_t firstGender = firstRecord ? firstRecord->gender : 0;
        const uint8_t secondGender = secondRecord ? secondRecord->gender : 0;
        // The partner can be preset only with both residents in the house. If the own name is the
        // one on seat 0, the partner is seat 1 with that record's gender; otherwise the player is
        // taken to be on seat 1 and the partner is seat 0. A missing record counts as gender 0.
        if (own && std::strcmp(own->name, first->name) == 0)
            dialog->SetPresetPartner(first->name, second->name, secondGender, 1);
        else
            dialog->SetPresetPartner(second->name, first->name, firstGender, 0);
    }
    dialog->SetLoveHouseMode(true);
    // The callback holds a weak reference to m_alive beside `this`, so a call that comes after the
    // state has released it is dropped and does not touch a dead object.
    dialog->SetInviteSent([alive = std::weak_ptr<int>(m_alive), this](uint8_t place) {
        if (!alive.expired()) OnOwnInviteSent(place);
    });
    OpenDialog(INTER_MOTION, dialog);
}

// --- social replies ------------------------------------------------------------------------

CHouseSocial& CStateCohabitHouse::Social() {
    // Made on first use and then kept, so all replies and menu entries share one set of handlers.
    // The hooks capture `this` and are held by m_social, a member of the same state.
    if (!m_social) {
        CHouseSocialHost::Hooks hooks;
        hooks.anyDialogOpen = [this] { return ExplorationWaits(); };
        hooks.openPlayerInfo = [this](const std::string& name, uint8_t gender) { OpenPlayerInfo(name, gender); };
        hooks.openMail = [this](const std::string& receiver) { OpenMailTo(receiver); };
        hooks.openHaulResult = [this](int32_t count, const uint32_t (&items)[5]) {
            DeleteDialog(RISK_RESULT);
            // The array has five items, so the count is limited to 5 and a larger one cannot lead
            // past its end. Values below -1 become -1.
            OpenDialog(RISK_RESULT, new CRiskResultDlg(std::clamp(count, -1, 5), items));
        };
        // Despite the hook's name this only updates the pet's level in the own record; the
        // resident is not built again.
        hooks.rebuildAvatar = [this] { RefreshOwnPet(); };
        m_social = std::make_unique<CHouseSocial>(false, std::move(hooks));
    }
    return *m_social;
}

void CStateCohabitHouse::OnSocialReply(CMsg& msg) { Social().OnMessage(msg); }

void CStateCohabitHouse::OnIntoRoomAck(CMsg& msg) {
    // The callback only sets the next state and the leaving flags; the change of state does not
    // happen inside the message handler.
    house_social::OnIntoRoomAck(msg, [this] {
        m_nNextState = house_social::kRoomState;
        m_bLeaving = 1;
        m_bSwitchBackground = 1;
    });
}

// --- resident notices ----------------------------------------------------------------------

void CStateCohabitHouse::OnMemberStatusNtf(CMsg& msg) {
    std::string name;
    uint32_t status[3] = {};
    msg >> name >> status[0] >> status[1] >> status[2];
    if (msg.IsBad()) return CpmDropped(msg, "short");
    // The notice names a player and no seat, so the seat is found by the actor's name. The first
    // match is updated, and a name that fits nobody is ignored.
    for (int seat = 0; seat < SEATS; ++seat) {
        const CAvatarActor* actor = m_pActor[seat];
        CPlayerInfo* record = CpmSeatRecord(seat);
        if (!actor || !record || name != actor->name) continue;
        record->levelMask = static_cast<int32_t>(status[0]);
        record->seatValueB = static_cast<int32_t>(status[1]);
        record->seatValueC = static_cast<int32_t>(status[2]);
        ShowLevel(record, seat);
        return;
    }
}

// Shared by the pose and emote answers. The id is read only after a result of 0, so a refusal that
// carries nothing more is not taken for a short message.
void CStateCohabitHouse::OnOwnActionAck(CMsg& msg, bool emote) {
    const int seat = CpmOwnSeat();
    if (seat < 0) return;
    int32_t result = 0;
    uint8_t id = 0;
    msg >> result;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    if (result != 0) return;
    msg >> id;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    if (emote && id == kCpmNoEmote) id = 0;
    CAvatarActor* actor = m_pActor[seat];
    const CPlayerInfo* record = CpmSeatRecord(seat);
    if (!actor || !record) return;
    if (emote) actor->PlayEmote(id, record->gender);
    else actor->PlayPose(id, record->gender);
    // Stamped for poses and emotes alike, after the motion has been started.
    actor->lastWordActionTime = GameTimeNow();
}

void CStateCohabitHouse::OnActionAck(CMsg& msg) { OnOwnActionAck(msg, false); }

void CStateCohabitHouse::OnTransformAck(CMsg& msg) { OnOwnActionAck(msg, true); }

void CStateCohabitHouse::OnTitleChooseAck(CMsg& msg) {
    const int seat = CpmOwnSeat();
    CPlayerInfo* record = CpmSeatRecord(seat);
    if (!record) return;
    uint8_t result = 0, title = 0;
    msg >> result;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    // A refused choice keeps the old title, and the title byte is not read at all.
    if (result != 0) return;
    msg >> title;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    record->wornTitle = title;
    // The panel draws the title from the record, with its table's colours, unless icons show.
    ShowOrnaments(record, seat);
}

void CStateCohabitHouse::OnGuardianNtf(CMsg& msg) {
    uint8_t seat = 0, kind = 0;
    msg >> seat >> kind;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    // This check has to come before m_pActor is indexed with the seat byte.
    if (seat >= SEATS) return CpmDropped(msg, "seat outside the house");
    CPlayerInfo* record = CpmSeatRecord(seat);
    CAvatarActor* actor = m_pActor[seat];
    if (!record || !actor) return;
    // Stored before SetZodiacAngel, which is given no kind of its own.
    record->guardianKind = kind;
    actor->SetZodiacAngel();
    CAvatar* angel = actor->GetAngelAvatar();
    if (!angel || !g_pSceneMgr) return;
    // Only kinds 12 and 13 have the angel standing in the scene. For others it is taken out of its
    // parent but not deleted. The parent tests make a repeated notice harmless: 12 followed by 13
    // attaches it once, and a following 5 removes it.
    if (kind >= kCpmFirstAngel && kind <= kCpmLastAngel) {
        if (!angel->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(angel);
    } else if (angel->m_pParent) {
        angel->m_pParent->RemoveChild(angel);
    }
}

void CStateCohabitHouse::OnPetActionNtf(CMsg& msg) {
    const int seat = CpmOwnSeat();
    if (seat < 0) return;
    int32_t result = 0;
    uint8_t index = 0;
    msg >> result;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    if (result != 0) return;
    msg >> index;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    const CPlayerInfo* own = CpmOwn();
    // Without a current pet the kind is 0, which lies below the first acting pet, so no word is
    // looked up and nothing is played.
    const uint32_t kind = own && own->currentPet ? static_cast<uint32_t>(own->currentPet->petValueA) : 0;
    const char* word = kind >= kCpmFirstActingPet ? room_menu::PetActionWord(kind, index) : nullptr;
    CAvatarActor* actor = m_pActor[seat];
    // The word is played through the resident's actor, not by a call on the pet itself.
    if (word && actor) actor->PlayEmoteByName(word);
}

// Updates the baby in the own record first and then copies the values to the actor, if the own
// resident stands in the house. The record is therefore right even when there is no actor to show
// it.
void CStateCohabitHouse::OnBabyStateNtf(CMsg& msg) {
    uint16_t experience = 0;
    uint8_t energy = 0, charm = 0, tired = 0;
    msg >> experience >> energy >> charm >> tired;
    if (msg.IsBad()) return CpmDropped(msg, "short");
    const CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own || !own->petChild) return;
    if (tired != 0) social::ShowBox(social::kBoxNotice, "您的宝宝已经很疲劳了，赶快回复他(她)的体力吧！");
    CPetChildInfo& baby = *own->petChild;
    baby.childShortA = experience;
    baby.childByteB = energy;
    baby.childByteC = charm;
    const int seat = CpmOwnSeat();
    CAvatarActor* actor = seat >= 0 ? m_pActor[seat] : nullptr;
    if (!actor) return;
    actor->babyValue = experience;
    // Only the actor's copy is capped: an energy of 120 stays 120 in the record and becomes 100
    // here.
    actor->babyStamina = std::min(energy, kCpmBabyEnergyCap);
    actor->babyMood = charm;
    // Set last, when the actor already holds the new values.
    actor->babyExpressionRequest = 1;
}

// --- the own pet ---------------------------------------------------------------------------

void CStateCohabitHouse::OnUserInfoAck(CMsg&) {
    // The player manager has stored the record: the own resident shows its pet again.
    ShowResidentPet(CpmOwnSeat(), true);
}

// Asks for a current pet first, because ShowResidentPet removes the shown pet before anything else
// and would leave the resident without one.
void CStateCohabitHouse::OnPetBagAck(CMsg&) {
    const CPlayerInfo* own = CpmOwn();
    if (own && own->currentPet) ShowResidentPet(CpmOwnSeat(), true);
}

void CStateCohabitHouse::RefreshOwnPet() {
    // The evolved stage is stored in the pet record; the resident's pet model keeps its look
    // until the resident is built again.
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr) own->UpdateLevel2();
}
