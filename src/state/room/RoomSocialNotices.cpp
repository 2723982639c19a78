// The waiting room's own social notices: the mailbox list and the bag requests after the first
// one, poses, the chosen title, the seat state bytes, the own pet's action, record, status and
// evolution, the babies' values, the guardian, the intimacy flag and the rainbow task's data; and
// the room's steps around the shared social replies (promoters, the pet's outing news, the item bag
// update with the mail buttons and the own avatar dressed anew).
#include "state/room/RoomSocialNotices.h"

#include <algorithm>
#include <string>

#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/lobby/LobbyCommon.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "state/SharedReplies.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialHallReplies.h"
#include "state/social/SocialReplies.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/LocalClock.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "store/MonsterHuntMgr.h"

namespace {

// Applies the room's social messages to seat records, place actors and the mail controls.
// DispatchSocialMessage hands a fixed list of ids to the shared replies and switches on the rest.
// A typical handler reads its fields, checks the message, and then updates the record, the actor
// or both. Pet status and evolution go through the shared pet replies first and are then read a
// second time for the stage. The mailbox list and the bag update are linked: the first list
// requests the bag, and the bag update shows the new mail that the list noted in m_bNewMail.
constexpr uint16_t kSocialMailBoxAck = 6001;
constexpr uint16_t kSocialUseItemReq = 7000;
constexpr uint16_t kSocialItemBagReq = 7017;
constexpr uint16_t kSocialActionAck = 3035;
constexpr uint16_t kSocialActionNtf = 3036;
constexpr uint16_t kSocialTitleChooseAck = 4093;
constexpr uint16_t kSocialSeatStatesNtf = 4099;
constexpr uint16_t kSocialPetActionNtf = 11029;
constexpr uint16_t kSocialGuardianNtf = 56017;
constexpr uint16_t kSocialIntimacyFlagNtf = 58005;
constexpr uint16_t kSocialItemBagNtf = 7018;
constexpr uint16_t kSocialRoomSeat2Ntf = 3061;
constexpr uint16_t kSocialPetInfoNtf = 11011;
constexpr uint16_t kSocialPetStatusNtf = 11019;
constexpr uint16_t kSocialPetEvolveAck = 11025;
constexpr uint16_t kSocialBabyStateNtf = 11507;
// A baby shows at most this much stamina; below the tired mark it plays its tired motion.
constexpr uint8_t kSocialBabyStaminaCap = 100;
// The mark itself counts as tired: stamina 39 plays the motion, 40 does not.
constexpr uint8_t kSocialBabyTiredMark = 39;
// Answered by the shared social replies alone: promoters and students, the pet's outing news.
constexpr uint16_t kSocialSharedIds[] = {4504, 4506, 4507, 4514, 4517, 4528, 11013};
// The highest check byte with which a pet action is still played.
constexpr uint8_t kSocialMaxPetCheck = 5;
constexpr uint8_t kSocialFirstAngel = 12;
constexpr uint8_t kSocialLastAngel = 13;

void SocialWarn(const char* function, const std::string& text) { LOG_WARNING(function, text.c_str()); }

}  // namespace

// All seats are read into local bytes first, so a damaged message returns false with no record
// changed.
bool room_social::ApplySeatStates(plat::CMsg& msg, CRoomInfo& room) {
    uint8_t bytes[CRoomInfo::PLAY_SEATS][3] = {};
    for (auto& seat : bytes) msg >> seat[0] >> seat[1] >> seat[2];
    if (msg.IsBad()) return false;
    for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s) {
        CPlayerInfo* record = room.seatPlayers[s];
        // A first byte of 255 means there is nothing for this seat, and its other two bytes are
        // ignored.
        if (bytes[s][0] == 255 || !record) continue;
        record->itemFlags[SEAT_STATE_FLAG_A] = bytes[s][1];
        record->itemFlags[SEAT_STATE_FLAG_B] = bytes[s][2];
        // The third byte is kept twice, in the record's flag and in the current pet, and both must
        // stay equal.
        if (record->currentPet) record->currentPet->petByteA = bytes[s][2];
    }
    return true;
}

bool CStateRoom::DispatchSocialMessage(CMsg& msg) {
    for (uint16_t shared : kSocialSharedIds)
        if (msg.GetID() == shared) {
            MenuSocial().OnMessage(msg);
            return true;
        }
    switch (msg.GetID()) {
    case kSocialItemBagNtf: OnItemBagNtf(msg); return true;
    case kSocialMailBoxAck: OnMailBoxAck(msg); return true;
    case kSocialActionAck: OnActionMsg(msg, true); return true;
    case kSocialActionNtf: OnActionMsg(msg, false); return true;
    case kSocialTitleChooseAck: OnTitleChooseAck(msg); return true;
    case kSocialSeatStatesNtf:
        // With no room the message still counts as handled, but it is not read and nothing is
        // logged.
        if (CRoomInfo* room = CRoomInfo::Instance(); room && !room_social::ApplySeatStates(msg, *room))
            SocialWarn("CStateRoom::OnSeatStatesNtf", "damaged seat states dropped");
        return true;
    case kSocialPetActionNtf: OnPetActionNtf(msg); return true;
    case kSocialRoomSeat2Ntf: OnRoomSeat2Ntf(msg); return true;
    // The handler takes no message because it works from the record the player manager already
    // holds.
    case kSocialPetInfoNtf: OnOwnPetInfoNtf(); return true;
    case kSocialPetStatusNtf: OnPetStatusNtf(msg); return true;
    case kSocialPetEvolveAck: OnPetEvolveAck(msg); return true;
    case kSocialBabyStateNtf: OnBabyStateNtf(msg); return true;
    case MSG_RAINBOW_TASK_ACK: OnRainbowTaskAck(msg); return true;
    case kSocialGuardianNtf: OnGuardianNtf(msg); return true;
    case kSocialIntimacyFlagNtf: {
        uint8_t flag = 0;
        CMsgReadU8(msg, flag);
        if (CRoomInfo* room = CRoomInfo::Instance(); room && !msg.IsBad()) room->intimacyPlayFlag = flag;
        return true;
    }
    default: return false;
    }
}

void CStateRoom::OnMailBoxAck(CMsg& msg) {
    bool unread = false;
    if (!social::ReadMailBox(msg, unread)) return SocialWarn("CStateRoom::OnMailBoxAck", "damaged mailbox list dropped");
    // New mail is only ever noted here; a list without unread mail does not take the mark back.
    if (unread) m_bNewMail = 1;
    // Later lists stop here. A damaged list returned earlier with the flag still set, so the next
    // good one makes the requests.
    if (!m_bFirstMailBox) return;
    // The first list of the room asks for the bag once.
    CMsg use(kSocialUseItemReq);
    CMsgWriteU32(use, 0);
    SendToServer(use, 1);
    SendToServer(CMsg(kSocialItemBagReq), 1);
    m_bFirstMailBox = 0;
}

// Serves two layouts: the answer to the own request starts with a result code and means the own
// seat, while the notice starts with a place byte. The pose byte follows in both.
void CStateRoom::OnActionMsg(CMsg& msg, bool own) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    uint8_t place = room->ownSeat, pose = 0;
    if (own) {
        int32_t result = 0;
        CMsgReadU32(msg, result);
        // A refusal ends without a warning, and so does an answer too short to hold its result.
        if (msg.IsBad() || result != 0) return;
    } else {
        CMsgReadU8(msg, place);
    }
    CMsgReadU8(msg, pose);
    if (msg.IsBad()) return SocialWarn("CStateRoom::OnActionMsg", "damaged pose dropped");
    CAvatarActor* actor = GetPlaceActor(place);
    // The range test comes first, so a bad place byte from the notice never indexes the seat
    // records.
    if (place >= PLACES || !room->seatPlayers[place] || !actor) return;
    actor->PlayPose(pose, room->seatPlayers[place]->gender);
    // The own pose the server confirmed holds back the pose words for a while.
    if (own) actor->lastWordActionTime = GameTimeNow();
}

void CStateRoom::OnTitleChooseAck(CMsg& msg) {
    uint8_t result = 0, title = 0;
    CMsgReadU8(msg, result);
    // The title byte is read after this test, so a refusal need not carry one.
    if (msg.IsBad() || result != 0) return;
    CMsgReadU8(msg, title);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad()) return SocialWarn("CStateRoom::OnTitleChooseAck", "damaged title answer dropped");
    if (!room || room->ownSeat >= PLACES || !room->seatPlayers[room->ownSeat]) return;
    // Order matters: the record gets the title, the tag is redrawn, and the bold weight goes on
    // the redrawn tag last.
    room->seatPlayers[room->ownSeat]->wornTitle = title;
    RedrawPlaceTag(room->ownSeat);
    if (CRoomSeatTag* tag = GetSeatTag(room->ownSeat)) tag->BoldTitle();
}

void CStateRoom::OnPetActionNtf(CMsg& msg) {
    int32_t result = 0;
    uint8_t index = 0, check = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return;
    CMsgReadU8(msg, index);
    CMsgReadU8(msg, check);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return SocialWarn("CStateRoom::OnPetActionNtf", "damaged pet action dropped");
    // A check byte above 5, or no record on the own seat, drops the action without a warning.
    if (check > kSocialMaxPetCheck || room->ownSeat >= PLACES || !room->seatPlayers[room->ownSeat]) return;
    if (!PlayPetAction(room->ownSeat, index))
        SocialWarn("CStateRoom::OnPetActionNtf", "pet action " + std::to_string(index) + " not played");
}

void CStateRoom::OnGuardianNtf(CMsg& msg) {
    uint8_t place = 0, kind = 0;
    CMsgReadU8(msg, place);
    CMsgReadU8(msg, kind);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return SocialWarn("CStateRoom::OnGuardianNtf", "damaged guardian notice dropped");
    if (place >= PLACES)
        return SocialWarn("CStateRoom::OnGuardianNtf", "guardian for place " + std::to_string(place) + " ignored");
    CAvatarActor* actor = GetPlaceActor(place);
    // Without a record or an actor the kind is not stored either, so record and stage do not drift
    // apart here.
    if (!room->seatPlayers[place] || !actor) return;
    room->seatPlayers[place]->guardianKind = kind;
    actor->SetZodiacAngel();
    CAvatar* angel = actor->GetAngelAvatar();
    if (!angel || !g_pSceneMgr) return;
    // Kinds 12 and 13 hang the angel on the scene root; any other kind takes it off. The parent
    // tests make a repeated notice harmless: an angel already in the scene is not attached twice,
    // and one outside it is not removed again.
    if (kind >= kSocialFirstAngel && kind <= kSocialLastAngel) {
        if (!angel->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(angel);
    } else if (angel->m_pParent) {
        angel->m_pParent->RemoveChild(angel);
    }
}

void CStateRoom::OnItemBagNtf(CMsg& msg) {
    uint8_t mailCheck = 0;
    // ReadItemBag also fills mailCheck; while that is 0, the mail buttons below stay as they are.
    if (!MenuSocial().invites.ReadItemBag(msg, &mailCheck)) return;
    CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Done before the room test, so the speaker tip follows the new bag even without a room
    // object.
    if (own) m_pMenuSocialHost->SetSpeakerTip(social::SpeakerTip(*own));
    if (!room) return;
    // A room of type 3 refreshes its own panel and stops: no mail buttons, cheer panel or dressing
    // of the avatar.
    if (RoomType(*room) == 3) {
        RefreshRoomTypePanel();
        return;
    }
    // The mail buttons are left alone while the mail, item or exchange award dialog is open.
    if (!m_dialogs[DLG_MAIL] && !m_dialogs[DLG_ITEM] && !m_dialogs[DLG_EXCHANGE_AWARD] && mailCheck != 0) {
        const bool flash = m_bNewMail != 0;
        // The two buttons take turns: with new mail the flashing one is shown and enabled and the
        // plain one is not, otherwise the reverse.
        ShowControl("NotesButtonFlash", flash);
        EnableControl("NotesButtonFlash", flash);
        ShowControl("NotesButton", !flash);
        EnableControl("NotesButton", !flash);
        // The question about new mail also waits until the cabinet and cohabitation dialogs are
        // closed and no baby gift is due or shown.
        if (flash && !m_dialogs[DLG_HOUSE_CABINET] && !m_dialogs[DLG_COHABIT_INFO] && !room->babyGiftFlag &&
            !m_bBabyGiftShown)
            social::AskBox(social::kBoxYesNo, "尊敬的玩家，您的信箱中有新邮件，需要现在查看吗？", m_dropBoxGuard,
                           [this](int answer) { OnMailAnswer(answer); });
    }
    RefreshCheerPanel();
    if (RoomType(*room) == 2)
        if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) hunt->KeepOrDefaultBall();
    RefreshRoomTypePanel();
    RebuildOwnAvatar();
}

// Dresses the own avatar from its record without building the actor again, so a running pose or
// pair action can go on. A watcher's place is left alone, as is a record whose transformKind is
// neither 255 nor 254.
void CStateRoom::RebuildOwnAvatar() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || room->ownSeat >= SEATS || !room->seatPlayers[room->ownSeat]) return;
    const uint8_t place = room->ownSeat;
    CPlayerInfo& record = *room->seatPlayers[place];
    CAvatar* avatar = GetPlaceAvatar(place);
    CAvatarActor* actor = GetPlaceActor(place);
    if (!avatar || !actor || (record.transformKind != 255 && record.transformKind != 254)) return;
    // The old parts come off before the new ones go on, and the avatar pack is selected in between
    // because other handlers here select the pet pack.
    room_avatar::StripAvatar(*avatar);
    SelectPack("Datas\\Avatar.bin");
    DressAvatarFromPlayer(record, avatar, true, true, false);
    // Copied fresh from the record, which would bring the costume flag back during a pair action;
    // the next step takes it out again.
    room_avatar::CopyFlagsToActor(record, actor->rideFlags);
    // A running pair action keeps the costume off until it ends.
    if (actor->IsInPairAction() && actor->rideFlags[0]) {
        // The copy remembers that this place had its costume flag set, so it is not lost when the
        // flag is cleared.
        m_pairStateCopies[0][place] = 1;
        actor->rideFlags[0] = 0;
    }
    ShowPlaceHalo(place, false);
    // A posing actor is dressed but keeps its pose; the idle motion below would break it.
    if (actor->posing || !g_pMotionLib) return;
    int32_t index = 0;
    // The group comes from the actor's flags after the pair step, so a costume held back does not
    // choose the motion. Any gender other than 0 is passed as 1.
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(room_avatar::IdleGroupAfterUpdate(actor->rideFlags),
                                                     record.gender != 0 ? 1 : 0, &index),
                       0, 1, 0, 0, -1, -1);
}

namespace {

// Null when there is no player manager, so callers have one pointer to test.
CPlayerInfo* SocialOwnRecord() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

}  // namespace

void CStateRoom::OnOwnPetInfoNtf() {
    // The player manager has read the record; the own seat shows the pet anew.
    const CPlayerInfo* own = SocialOwnRecord();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (own && own->currentPet && room) ShowPlacePet(room->ownSeat, true);
}

void CStateRoom::OnPetStatusNtf(CMsg& msg) {
    // The shared pet replies update the pet record; the own actor shows the new counters.
    MenuSocial().pets.OnMessage(msg);
    // The shared replies have already read this message, so it is reset before the room reads the
    // same fields again.
    msg.Clear();
    uint8_t state = 0;
    uint32_t value = 0;
    uint16_t first = 0, second = 0, third = 0;
    // All five fields are read to detect a short message, but only the first two counters are used
    // below.
    msg >> state >> value >> first >> second >> third;
    if (msg.IsBad()) return SocialWarn("CStateRoom::OnPetStatusNtf", "damaged pet status dropped");
    const CRoomInfo* room = CRoomInfo::Instance();
    if (CAvatarActor* actor = room ? GetPlaceActor(room->ownSeat) : nullptr) {
        // The message carries fullness before mood: the second counter is the mood and the first
        // the fullness.
        actor->petMood = static_cast<int16_t>(second);
        actor->petFullness = static_cast<int16_t>(first);
        // Raised after the new counters are in place, so the expression is asked for with the new
        // values.
        actor->petExpressionRequest = 1;
    }
}

void CStateRoom::OnPetEvolveAck(CMsg& msg) {
    // The shared pet replies store the new form in the owned pet record.
    MenuSocial().pets.OnMessage(msg);
    msg.Clear();
    int32_t result = 0, petId = 0;
    uint8_t form = 0;
    msg >> result;
    // A failed evolution ends here; the pet id and form are read only after result 0.
    if (msg.IsBad() || result != 0) return;
    msg >> petId >> form;
    if (msg.IsBad()) return SocialWarn("CStateRoom::OnPetEvolveAck", "damaged pet evolution dropped");
    const CPlayerInfo* own = SocialOwnRecord();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!own || !room) return;
    // The first eight owned pets are searched, as the shared reply does.
    for (int i = 0; i < 8; ++i) {
        const CPetInfo* pet = own->pets[i];
        if (!pet || pet->petId != petId) continue;
        // Only the current pet stands on the stage, so an evolved pet that is merely owned needs
        // no redraw.
        if (pet != own->currentPet) return;
        // The pet pack must be selected before the pet is shown anew, as its parts are loaded from
        // there.
        SelectPack("Datas\\PetAvatar.bin");
        ShowPlacePet(room->ownSeat, true);
        return;
    }
}

void CStateRoom::OnBabyStateNtf(CMsg& msg) {
    uint16_t value = 0;
    uint8_t stamina = 0, mood = 0, tired = 0;
    msg >> value >> stamina >> mood >> tired;
    if (msg.IsBad()) return SocialWarn("CStateRoom::OnBabyStateNtf", "damaged baby state dropped");
    CPlayerInfo* own = SocialOwnRecord();
    if (!own || !own->petChild) return;
    // This notice follows the message's own tired byte and not the stamina mark, so it may appear
    // without the tired motion and the reverse.
    if (tired != 0) social::ShowBox(social::kBoxNotice, "您的宝宝已经很疲劳了，赶快回复他(她)的体力吧！");
    CPetChildInfo& baby = *own->petChild;
    baby.childShortA = value;
    // The record keeps the value as sent while the actor gets the capped one: stamina 120 is
    // stored as 120 and shown as 100.
    baby.childByteB = stamina;
    baby.childByteC = mood;
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = room ? GetPlaceActor(room->ownSeat) : nullptr;
    // Without an actor the record still has the new values; just the stage part is skipped.
    if (!actor) return;
    actor->babyValue = value;
    actor->babyStamina = std::min(stamina, kSocialBabyStaminaCap);
    actor->babyMood = mood;
    actor->babyExpressionRequest = 1;
    CAvatar* avatar = actor->GetBabyAvatar();
    // Above the mark the baby keeps its current motion; at or below it, a random motion of group 0
    // starts for this baby's id.
    if (stamina > kSocialBabyTiredMark || !avatar || !g_pMotionLib) return;
    avatar->PlayMotion(g_pMotionLib->GetRandomBabyMotion(0, static_cast<uint32_t>(baby.childId)), 1, 1, 0, 0, -1, -1);
}

// The counterpart for any place, chosen by the message's first byte. It changes the actor's values
// alone; the baby's record is not written, unlike in the own player's notice.
void CStateRoom::OnRoomSeat2Ntf(CMsg& msg) {
    uint8_t place = 0, stamina = 0, mood = 0;
    msg >> place >> stamina >> mood;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return SocialWarn("CStateRoom::OnRoomSeat2Ntf", "damaged baby values dropped");
    if (place >= PLACES)
        return SocialWarn("CStateRoom::OnRoomSeat2Ntf", "baby values for place " + std::to_string(place) + " ignored");
    CAvatarActor* actor = GetPlaceActor(place);
    if (!actor || !room->seatPlayers[place] || !room->seatPlayers[place]->petChild) return;
    actor->babyStamina = std::min(stamina, kSocialBabyStaminaCap);
    actor->babyMood = mood;
    actor->babyExpressionRequest = 1;
}

void CStateRoom::OnRainbowTaskAck(CMsg& msg) {
    // If the task is not stored, a dialog already open stays as it is. Otherwise it is closed and
    // opened again, so that it is built after the new data is in.
    if (!StoreRainbowTask(msg)) return;
    DeleteDialog(DLG_RAINBOW);
    OpenRoomDialog(DLG_RAINBOW);
}
