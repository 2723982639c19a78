// The waiting room's prop items: the held item's panel, its use on F4 (cheer bands on a chosen
// player, the letter banner on oneself, the party costume on everybody), the answers and room
// notices of a use and of an avatar action, and the transformation player with the party
// costume's 30-second timeline (its three sounds while the music is silenced).
#include "state/room/RoomPropItems.h"

#include <string>

#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Time.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Carries a prop item from the key press to what the room sees. UseRoomItem sends a request, or
// first opens a box or a dialog; the server's answers and notices come in through
// DispatchPropMessage, and their handlers start the effects, with PlayItemTransform changing the
// outfits of the seats in a bit mask (seat s is bit s). The held item and its count live in the
// own CPlayerInfo, from which RefreshCheerPanel redraws the panel. StepPropItems has to be called
// repeatedly, because it ends the letter banner and moves m_partyTimeline on until the music has
// its volume back.
constexpr uint16_t kPropUseReq = 3044;
constexpr uint16_t kPropUseAck = 3045;
constexpr uint16_t kPropUseNtf = 3046;
constexpr uint16_t kPropTransformAck = 3041;
constexpr uint16_t kPropTransformNtf = 3042;
constexpr int32_t kPropLetter = 100956;
constexpr int32_t kPropParty = 101198;
constexpr uint8_t kPropPartyKind = 15;
constexpr uint8_t kPropMirrorKind = 19;
constexpr uint8_t kPropCostumeKind = 20;
// The transformKind of a player without a mirror form; PlayItemTransform compares against it to
// decide whether an outfit must be restored before the party costume goes on.
constexpr uint8_t kPropNoForm = 255;
constexpr uint32_t kPropLetterMs = 6000;
constexpr uint32_t kPropMirrorColour = 0xFFFFFF00;
constexpr const char* kPropBusy = "房间内正在播放其他道具动作，请稍后重试~";

// The cheer items and the picture pair each shows.
struct PropPicture {
    int32_t item;
    int pair;
};
// Pair p stands for two controls, Cheerband(2p) while the item can be used and Cheerband(2p+1)
// while it can't: item 100930 has pair 2 and shows Cheerband4 or Cheerband5. Pair 5 ends at
// Cheerband11, so a further pair needs the hiding loop in RefreshCheerPanel extended beyond 12.
constexpr PropPicture kPropPictures[] = {{100928, 0}, {100929, 1}, {100930, 2}, {101150, 3}, {101151, 4}, {101198, 5}};

// Part 8 items that the party costume takes off.
constexpr int32_t kPropPartyBareItems[] = {17379, 17380, 17537, 17538, 17697, 17698, 21141, 21142, 21743, 21744,
                                           23268, 23269, 23314, 23315, 25247, 25248, 25249, 25250, 25347, 25348,
                                           26843, 26844, 27030, 27031, 27683, 27684, 910100, 910101};

int PropPicturePair(int32_t item) {
    for (const PropPicture& p : kPropPictures)
        if (p.item == item) return p.pair;
    return -1;
}

// The party costume has a picture pair for the panel but dresses whole seats instead of cheering
// one player, so it is kept out here.
bool PropIsCheerItem(int32_t item) { return item != kPropParty && PropPicturePair(item) >= 0; }

CPlayerInfo* PropOwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void PropBox(int kind, const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(kind, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// The mask of the occupied player seats.
uint32_t PropSeatMask(const CRoomInfo& room) {
    uint32_t mask = 0;
    for (int s = 0; s < CStateRoom::SEATS; ++s)
        if (room.seatPlayers[s]) mask |= 1u << s;
    return mask;
}

// The line a magic mirror writes: `user` turned `count` players back, `last` the last of them.
std::string PropMirrorLine(const CRoomInfo& room, const std::string& user, bool self, int count, int last) {
    // The count decides first: two or more players get the line about everybody, even with the
    // user among them. The last line needs `last` to be an occupied seat, and PlayMaskedActions
    // reports no other.
    if (count >= 2) return user + "使用梦幻魔镜……把大家变回了原形~";
    if (self) return user + "使用梦幻魔镜……把自己变回了原形~";
    return user + "使用梦幻魔镜……把" + room.seatPlayers[last]->name + "变回了原形~";
}

// The stance of a mirror form: the dancing forms 1, 2 and 4 take group 17, the others (0, 3, the
// turned-back forms with the top bit, and the numbers no preset has) the plain group 0.
int PropMirrorGroup(uint8_t form) { return form == 1 || form == 2 || form == 4 ? 17 : 0; }

// A random motion of the group for the player's gender, looped.
void PropPlayMotion(CAvatar* avatar, const CPlayerInfo& record, int group) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, record.gender != 0 ? 1 : 0, &index), 1, 1, 0, 0, -1, -1);
}

}  // namespace

// A restart must not take the new volume, because PlayItemTransform has already turned the music
// down. With a volume of 80, the first masked player's call keeps 80; the second passes 0, which
// is ignored since the stage is 1, and only the start time moves.
void CRoomPartyTimeline::Start(uint32_t now, int32_t volume) {
    if (m_stage == 0) m_keptVolume = volume;
    m_stage = 1;
    m_start = now;
}

// Returns an empty step until the current stage's mark is reached. Started at 5,000, it gives
// sound 336 at 6,000, 337 at 8,000, 338 at 11,800 and the volume at 35,000. Each call passes at
// most one mark, so a long gap between calls delays sounds instead of dropping them.
CRoomPartyTimeline::Step CRoomPartyTimeline::Advance(uint32_t now) {
    // The sounds at 1,000, 3,000 and 6,800 ms, one per step; the music back at the end.
    static constexpr uint32_t kMarks[] = {1000, 3000, 6800, LENGTH_MS};
    static constexpr int32_t kSounds[] = {336, 337, 338, -1};
    Step step;
    // Stage 0 has to be ruled out first, as m_stage - 1 indexes both tables. The unsigned
    // difference stays right when the millisecond clock wraps past zero.
    if (m_stage == 0 || now - m_start < kMarks[m_stage - 1]) return step;
    step.sound = kSounds[m_stage - 1];
    if (m_stage == 4) {
        // A kept volume of 0 becomes -1, nothing to put back, since the music was silent before
        // the costume.
        step.volume = m_keptVolume != 0 ? m_keptVolume : -1;
        m_stage = 0;
    } else {
        ++m_stage;
    }
    return step;
}

// True means the message was one of these four, even if its handler then dropped it as damaged.
bool CStateRoom::DispatchPropMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case kPropUseAck: OnUseItemOnPlayerAck(msg); return true;
    case kPropUseNtf: OnUseItemOnPlayerNtf(msg); return true;
    case kPropTransformAck: OnTransformAck(msg); return true;
    case kPropTransformNtf: OnTransformNtf(msg); return true;
    default: return false;
    }
}

// Hides every picture first and then shows at most one, so a change of item, seat or ready state
// leaves no old picture behind.
void CStateRoom::RefreshCheerPanel() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !m_bScreenBuilt) return;
    for (int i = 0; i < 12; ++i) ShowControl(RoomNumbered("Cheerband%d", i), false);
    ShowControl("colorletter1", false);
    ShowControl("colorletter2", false);
    const CPlayerInfo* own = PropOwnPlayer();
    if (!own || own->propItemId == CPlayerInfo::EMPTY_ID) {
        SetText("CheerbandAmount", "");
        return;
    }
    SetText("CheerbandAmount", std::to_string(own->propItemCount));
    const uint8_t seat = room->ownSeat;
    // The master may use the item at any time, another seated player only while not ready: a ready
    // player in seat 2 with the master in seat 0 gets false.
    const bool usable = (seat < SEATS && own->readyFlag == 0) || seat == room->masterSeat;
    if (own->propItemId == kPropLetter) {
        ShowControl(usable ? "colorletter1" : "colorletter2", true);
        return;
    }
    // An item without pictures shows its count only.
    const int pair = PropPicturePair(own->propItemId);
    if (pair >= 0) {
        ShowControl(RoomNumbered("Cheerband%d", 2 * pair), usable);
        ShowControl(RoomNumbered("Cheerband%d", 2 * pair + 1), !usable);
    }
    // UseRoomItem reads this flag on F4 before it opens the target dialog.
    m_bCheerUsable = usable ? 1 : 0;
}

void CStateRoom::UseRoomItem() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (CDlgBase* dialog : m_dialogs)
        if (dialog) return;
    if (const CStateMgr* states = CStateMgr::Instance(); states && states->GetOverlayDialog()) return;
    // Numbers from SEATS upwards are spectator places, except NO_PLACE, which gets past this
    // refusal.
    if (room->ownSeat >= SEATS && room->ownSeat != NO_PLACE) {
        PropBox(1, "对不起，旁观玩家无法使用该道具~");
        return;
    }
    const CPlayerInfo* own = PropOwnPlayer();
    if (!own || own->propItemId == CPlayerInfo::EMPTY_ID) return;
    if (own->propItemId == kPropLetter) {
        CMsg req(kPropUseReq);
        req << own->name;
        CMsgWriteU32(req, static_cast<uint32_t>(kPropLetter));
        SendToServer(req, 1);
    } else if (own->propItemId == kPropParty) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        CNoticeDlg* box = ui ? ui->MessageBox(6, 0, 0, false) : nullptr;
        if (ui) ui->SetMessageBoxString("您确定要对所有玩家使用该道具么？");
        // Nothing is sent yet: OnUseAllConfirm does that once the box is answered. The guard is
        // the one the drop item's confirmation box uses too.
        if (box) box->AddResultCallback(MakeGuardedAnswer(m_dropBoxGuard, [this](int answer) { OnUseAllConfirm(answer); }));
    } else if (m_bCheerUsable) {
        OpenRoomDialog(DLG_CHEERBAND);
    }
}

void CStateRoom::OnUseAllConfirm(int answer) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* own = PropOwnPlayer();
    // Time has passed since the box opened, so the room and the player are looked up again. The
    // mask is also taken now and covers the players seated at the moment of the answer.
    if (answer != CNoticeDlg::ANSWER_YES || !room || !own) return;
    CMsg req(kPropUseReq);
    req << own->name;
    CMsgWriteU32(req, static_cast<uint32_t>(kPropParty));
    CMsgWriteU32(req, PropSeatMask(*room));
    SendToServer(req, 1);
}

// The result decides how much is read: name, item and remaining count are taken only on 0. Codes
// -1 to -4 end silently, -5 shows the busy box, and other failures just redraw the panel.
void CStateRoom::OnUseItemOnPlayerAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || (result <= -1 && result >= -4)) return;
    if (result == -5) {
        PropBox(1, kPropBusy);
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    CPlayerInfo* own = PropOwnPlayer();
    if (result != 0 || !room || !own) {
        RefreshCheerPanel();
        return;
    }
    std::string target;
    uint32_t item = 0, remaining = 0;
    msg >> target;
    CMsgReadU32(msg, item);
    CMsgReadU32(msg, remaining);
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnUseItemOnPlayerAck", "damaged item use answer dropped");
        return;
    }
    own->propItemCount = static_cast<int32_t>(remaining);
    const int32_t id = static_cast<int32_t>(item);
    if (id == kPropParty) {
        // The answer carries no mask, so it is built from the seats occupied now; the notice
        // handler takes its mask from the message.
        const uint32_t mask = PropSeatMask(*room);
        PlayItemTransform(kPropPartyKind, mask, nullptr);
        for (int s = 0; s < SEATS; ++s)
            if (room->seatPlayers[s] && GetPlaceActor(s)) GetPlaceActor(s)->StartItemUseEffect(item, 0);
    } else {
        if (remaining == 0) own->propItemId = CPlayerInfo::EMPTY_ID;
        if (id == kPropLetter) {
            StartLetterEffect();
        } else if (PropIsCheerItem(id)) {
            const int seat = room->PlaySeatOfName(target);
            if (seat >= 0 && GetPlaceActor(seat)) GetPlaceActor(seat)->StartItemUseEffect(item, 0);
        }
    }
    RefreshCheerPanel();
}

void CStateRoom::OnUseItemOnPlayerNtf(CMsg& msg) {
    std::string target;
    uint32_t item = 0, mask = 0;
    msg >> target;
    CMsgReadU32(msg, item);
    // Only the party costume's notice has a mask behind the item. Reading one for another item
    // could run past the end and get a good notice dropped as damaged.
    if (static_cast<int32_t>(item) == kPropParty) CMsgReadU32(msg, mask);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) {
        LOG_WARNING("CStateRoom::OnUseItemOnPlayerNtf", "damaged item use notice dropped");
        return;
    }
    if (static_cast<int32_t>(item) == kPropParty) {
        for (int s = 0; s < SEATS; ++s) {
            if (!room->seatPlayers[s] || !(mask & (1u << s))) continue;
            PlayItemTransform(kPropPartyKind, mask, nullptr);
            if (CAvatarActor* actor = GetPlaceActor(s)) actor->StartItemUseEffect(item, 0);
        }
    } else if (static_cast<int32_t>(item) == kPropLetter) {
        StartLetterEffect();
    } else {
        const int seat = room->PlaySeatOfName(target);
        if (seat >= 0 && GetPlaceActor(seat)) GetPlaceActor(seat)->StartItemUseEffect(item, 0);
    }
}

void CStateRoom::StartLetterEffect() {
    ShowControl("winletter", true);
    ShowControl("LetterEft", true);
    RestartEffect("LetterEft");
    m_nLetterStart = LocalNow();
    m_bLetterShown = 1;
}

void CStateRoom::StepPropItems() {
    const uint32_t now = LocalNow();
    // A letter started at 10,000 is hidden by the first step at or after 16,000; another letter in
    // between overwrites the start and gets its full six seconds.
    if (m_bLetterShown && now - m_nLetterStart >= kPropLetterMs) {
        ShowControl("winletter", false);
        m_bLetterShown = 0;
    }
    const CRoomPartyTimeline::Step step = m_partyTimeline.Advance(now);
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (sound && step.sound >= 0) sound->PlayEffect(step.sound);
    if (sound && step.volume > 0) sound->SetBgmVolume(step.volume);
}

// Puts the costume item for the player's gender on part 6 after emptying part 0. `place` must be
// below SEATS, since it indexes seatPlayers directly.
void CStateRoom::DressPartyCostume(uint8_t place, int32_t maleItem, int32_t femaleItem) {
    CRoomInfo* room = CRoomInfo::Instance();
    CAvatar* avatar = GetPlaceAvatar(place);
    if (!room || !room->seatPlayers[place] || !avatar) return;
    const CPlayerInfo& record = *room->seatPlayers[place];
    const uint8_t male = record.gender != 0 ? 1 : 0;
    SelectPack("Datas\\avatar.bin");
    avatar->SetPartByItem(0, 0, false);
    const int32_t item = male ? maleItem : femaleItem;
    avatar->SetPartByItem(6, item, true);
    avatar->SetSkinTone(record.skinTone, male);
    // A costume drawn per skin tone wears the texture of the player's tone; the face stops
    // changing while the costume covers it.
    const ItemRecord& dress = GetDressTable()[item];
    if (dress.hasVariants && record.skinTone < ItemRecord::VARIANTS)
        avatar->SetPartTexture(6, dress.variantTextures[record.skinTone]);
    avatar->m_bBlinkOn = false;
}


// `forms` is read for the mirror only, one byte per seat; null there turns every masked player
// back.
void CStateRoom::PlayItemTransform(uint8_t kind, uint32_t mask, const uint8_t* forms) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // Stored before the kind is checked, so a plain avatar action replaces the mask as well.
    m_nTransformMask = mask;
    if (kind != kPropPartyKind && kind != kPropMirrorKind && kind != kPropCostumeKind) return;
    for (uint8_t s = 0; s < SEATS; ++s) {
        CPlayerInfo* record = room->seatPlayers[s];
        if (!record || !(mask & (1u << s))) continue;
        CAvatar* avatar = GetPlaceAvatar(s);
        const uint8_t male = record->gender != 0 ? 1 : 0;
        if (kind == kPropCostumeKind) {
            DressPartyCostume(s, 20118, 20117);
            StartTransformation();
        } else if (kind == kPropMirrorKind) {
            // Any form byte is stored: 255 turns the player back (no preset has that number, so
            // the outfit stays until the restore dresses the record's own).
            const uint8_t form = forms ? forms[s] : kPropNoForm;
            record->transformKind = form;
            if (avatar) {
                avatar->SetPresetOutfit(form, male);
                avatar->SetBodyHeight(1.0f, 1.0f);
            }
            StartTransformation();
            PropPlayMotion(avatar, *record, PropMirrorGroup(form));
        } else {
            // A mirror form comes off first: the record's own outfit again.
            if (record->transformKind != kPropNoForm && avatar) {
                SelectPack("Datas\\avatar.bin");
                // The restore has to come before the costume, which RemoveAllParts would take off
                // again.
                avatar->RemoveAllParts();
                DressAvatarFromPlayer(*record, avatar, true, false, true);
                record->transformKind = kPropNoForm;
                PropPlayMotion(avatar, *record, room_avatar::RestoreIdleGroup(*record));
            }
            // Runs after the restore, which dresses the player's own outfit again and could bring
            // the part 8 item back.
            if (avatar)
                for (int32_t bare : kPropPartyBareItems)
                    if (record->wornItems[8] == bare) avatar->SetPartByItem(8, 0, false);
            DressPartyCostume(s, 13704, 13710);
            StartTransformation();
            CSoundPlayer* sound = CSoundPlayer::Instance();
            // The volume is read before it is set to 0; the other way round 0 would be kept, and
            // the music would stay silent after the timeline. This runs once for each masked
            // player, which Start allows for.
            m_partyTimeline.Start(LocalNow(), sound ? sound->GetBgmVolume() : 0);
            if (sound) sound->SetBgmVolume(0);
            // A player shown at half size wears the costume at full size.
            if (record->halfSize && avatar) {
                avatar->SetScale(plat::D3DXVECTOR3(1.0f, 1.0f, 1.0f));
                if (CAnimPlayer* anim = avatar->GetAnimPlayer()) anim->m_fSpeed = 0.03f;
            }
        }
    }
}

// The actions of the masked seats; returns how many played. An action the server confirmed to
// this player marks the actor's action time, which holds back the pose words for a while.
int CStateRoom::PlayMaskedActions(uint8_t kind, uint32_t mask, bool confirmed, int& last) {
    // A masked, occupied seat counts even without an actor to play the action. A mask of 5 with
    // seats 0 and 2 occupied returns 2 and sets `last` to 2; with both empty the result is 0 and
    // `last` stays -1.
    const CRoomInfo* room = CRoomInfo::Instance();
    int count = 0;
    last = -1;
    for (int s = 0; s < SEATS && room; ++s) {
        const CPlayerInfo* record = room->seatPlayers[s];
        if (!record || !(mask & (1u << s))) continue;
        if (CAvatarActor* actor = GetPlaceActor(s)) {
            actor->PlayEmote(kind, record->gender != 0 ? 1 : 0);
            if (confirmed) actor->lastWordActionTime = GameTimeNow();
        }
        ++count;
        last = s;
    }
    return count;
}

// The user turned themselves back only if one player was counted and that seat is the user's. With
// nobody counted no line is written, so PropMirrorLine isn't handed a seat of -1.
void CStateRoom::WriteMirrorLine(const std::string& user, int userSeat, int count, int last) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || count == 0 || last < 0) return;
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList"));
    AddChatLine(list, PropMirrorLine(*room, user, count == 1 && last == userSeat, count, last), kPropMirrorColour, nullptr,
                false);
}

// On result 0 the kind, the mask and one form byte per seat must follow for every kind, though
// only the mirror uses the forms; a shorter message is dropped.
void CStateRoom::OnTransformAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    if (result == -5) PropBox(1, kPropBusy);
    if (result != 0) return;
    uint8_t kind = 0;
    uint32_t mask = 0;
    uint8_t forms[SEATS] = {};
    CMsgReadU8(msg, kind);
    CMsgReadU32(msg, mask);
    msg.ReadData(forms, sizeof(forms));
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) {
        LOG_WARNING("CStateRoom::OnTransformAck", "damaged action answer dropped");
        return;
    }
    if (kind == kPropMirrorKind) {
        PlayItemTransform(kind, mask, forms);
        int last = -1;
        const int count = PlayMaskedActions(kind, mask, true, last);
        const CPlayerInfo* own = PropOwnPlayer();
        if (own) WriteMirrorLine(own->name, room->ownSeat, count, last);
        return;
    }
    // Kinds 100 and 33 are played as actions 0 and 13. Both calls below get the changed number.
    if (kind == 100) kind = 0;
    if (kind == 33) kind = 13;
    const uint8_t own = room->ownSeat;
    // The range test comes first because it protects the array index and the shift from a
    // spectator's place. Unlike the mirror, these kinds animate the own actor only.
    if (own < SEATS && room->seatPlayers[own] && GetPlaceActor(own) && (mask & (1u << own))) {
        PlayItemTransform(kind, mask, nullptr);
        CAvatarActor* actor = GetPlaceActor(own);
        actor->PlayEmote(kind, room->seatPlayers[own]->gender != 0 ? 1 : 0);
        actor->lastWordActionTime = GameTimeNow();
    }
}

void CStateRoom::OnTransformNtf(CMsg& msg) {
    uint8_t unused = 0, kind = 0, user = 0;
    uint32_t mask = 0;
    uint8_t forms[SEATS] = {};
    // This byte isn't used but must be read, or every later field would be taken one byte early.
    CMsgReadU8(msg, unused);
    CMsgReadU8(msg, kind);
    CMsgReadU32(msg, mask);
    CMsgReadU8(msg, user);
    msg.ReadData(forms, sizeof(forms));
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) {
        LOG_WARNING("CStateRoom::OnTransformNtf", "damaged action notice dropped");
        return;
    }
    // `user` indexes seatPlayers further down, so a number past the last place is turned away
    // here, before any outfit changes.
    if (user >= PLACES) {
        LOG_WARNING("CStateRoom::OnTransformNtf", ("action notice for place " + std::to_string(user) + " ignored").c_str());
        return;
    }
    if (kind == 100) kind = 0;
    PlayItemTransform(kind, mask, forms);
    int last = -1;
    const int count = PlayMaskedActions(kind, mask, false, last);
    if (kind == kPropMirrorKind && room->seatPlayers[user]) WriteMirrorLine(room->seatPlayers[user]->name, user, count, last);
}
