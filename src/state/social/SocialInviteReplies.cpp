/*
 * Handles a stage invitation and an item bag update for the social screens. An invitation is
 * parsed, filtered and turned into a question box; its answer comes later through a callback, so
 * the room waits in a member until then. A bag update is parsed whole before the own player's
 * record is cleared and refilled, and only afterwards are the speaker tip, avatar, own mark and
 * notices brought up to date from that record. The host's form decides which markers are read and
 * how a prize is told. Prizes and the new-mail mark stay in members until a notice can be shown.
 */
#include "state/social/SocialInviteReplies.h"

#include <vector>

#include "2DControl/CtlBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/partner/PartnerGrades.h"
#include "platform/core/Gbk.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialPlayerLists.h"
#include "store/MonsterHuntMgr.h"
#include "store/SmallStores.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kInviteEnterRoomReq = 3002;
constexpr int32_t kInviteEmpty = CPlayerInfo::EMPTY_ID;

void InviteDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CSocialInviteReplies", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// The counter an item adds to; null for items without one.
int32_t* InviteCounter(CPlayerInfo& own, uint32_t itemId, SocialForm form) {
    // The contest lobby counts the loudspeakers and its five play items only.
    if (form == SocialForm::MatchLobby && (itemId == 100965 || itemId == 100966 || itemId == 100970 ||
                                           itemId == 202102 || itemId == 202103))
        return nullptr;
    // Ids outside this list give null without reaching ItemCounter, so the caller tests the result
    // instead of knowing which items are counted.
    switch (itemId) {
    case 100000: case 100140: case 100070: case 100072: case 100071: case 100891: case 100889:
    case 100965: case 100966: case 100970: case 202102: case 202103: return own.ItemCounter(itemId);
    default: return nullptr;
    }
}

// Shows one of the two mail buttons and hides the other: the flashing one for true, the plain one
// for false. Each is looked up separately, so a screen that has just one of them still gets that
// one set.
void InviteSetButtons(bool flash) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // The hidden one of the two is also disabled (the lobbies load the flashing one disabled).
    if (Ctl2D::CCtlBase* control = ui->FindControl("NotesButtonFlash")) {
        control->Show(flash);
        control->Enable(flash);
    }
    if (Ctl2D::CCtlBase* control = ui->FindControl("NotesButton")) {
        control->Show(!flash);
        control->Enable(!flash);
    }
}

}  // namespace

namespace social {

// useSlots[3] is the place WornKindSlot gives for kind 4, so the tip is right only after
// ReadItemBag has refilled the record. With 100140 worn and itemCounts2[0] at 5 the tip shows 5;
// an empty slot or another item gets the fallback text.
std::string SpeakerTip(const CPlayerInfo& own) {
    switch (own.useSlots[3].itemId) {
    case 100000: return Format("剩余小喇叭个数: %d", own.itemCount100000);
    case 100140: return Format("剩余大喇叭个数: %d", own.itemCounts2[0]);
    default: return "没有喇叭";
    }
}

// Returns a pointer into the record, and ReadItemBag both clears and fills the slots through it,
// so it must not outlive the record. A kind with no place, such as 0 or the 65535 of clothes,
// passes every test and ends at the null.
int32_t* WornKindSlot(CPlayerInfo& own, int kind) {
    // The position in this table is the index in useSlots, and it doesn't simply follow the kind:
    // kind 7 is at index 6, kind 9 at index 7 and kind 8 at index 10.
    static const int kUseKinds[14] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 8, 12, 13, 14};
    for (int i = 0; i < 14; ++i)
        if (kUseKinds[i] == kind) return &own.useSlots[i].itemId;
    if (kind == 15 || kind == 16) return &own.spareSlots[kind - 15].itemId;
    if (kind == 17) return &own.useSlots3[1].itemId;
    if (kind == 20) return &own.useSlots3[0].itemId;
    if (kind == 18 || kind == 19) return &own.useSlots2[kind - 18].itemId;
    // These share the array with kinds 18 and 19 and come after them, hence the 22: kind 24 lands
    // on index 2, kind 28 on index 6.
    if (kind >= 24 && kind <= 28) return &own.useSlots2[kind - 22].itemId;
    if (kind >= 29 && kind <= 31) return &own.kindItems29[kind - 29];
    if (kind == 32) return &own.roomStatA;
    if (kind >= 33 && kind <= 36) return &own.kindItems33[kind - 33];
    if (kind == 37 || kind == 38) return &own.kindItems37[kind - 37];
    // The table closes the gaps in the numbering: kind 42 is index 3, kind 44 index 4 and kind 71
    // index 6.
    static const int kLooseKinds[7] = {39, 40, 41, 42, 44, 45, 71};
    for (int i = 0; i < 7; ++i)
        if (kLooseKinds[i] == kind) return &own.kindItems39[i];
    // Here too the order matters: kind 66 is index 8, then come kind 55 at index 9 and kind 73 at
    // index 10.
    static const int kKeptKinds[11] = {52, 53, 54, 61, 62, 63, 64, 65, 66, 55, 73};
    for (int i = 0; i < 11; ++i)
        if (kKeptKinds[i] == kind) return &own.keptSlots[i].itemId;
    if (kind == 56 || kind == 57) return &own.kindItems56[kind - 56];
    if (kind == 58) return &own.statCountA;
    if (kind == 59) return &own.roomStatB;
    if (kind == 60) return &own.statCountB;
    if (kind >= 67 && kind <= 70) return &own.kindItems67[kind - 67];
    if (kind == 72) return &own.roomIntA;
    return nullptr;  // 21-23, 43 and 46-51 are not kept from the bag
}

int32_t EmptyKindValue(int kind) { return kind == 58 || kind == 60 ? 0 : kInviteEmpty; }

}  // namespace social

bool CSocialInviteReplies::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 2058: OnInviteNtf(msg); return true;
    case 7018: OnItemBagNtf(msg); return true;
    default: return false;
    }
}

void CSocialInviteReplies::OnInviteNtf(plat::CMsg& msg) {
    std::string inviter;
    uint8_t room = 0, byte = 0;
    msg >> inviter >> room >> byte;
    if (msg.IsBad()) return InviteDamaged(msg);
    // Cut to the length a record's name can hold before the lookup; a longer name could not equal
    // any stored one, and the blacklist test would miss it.
    inviter = plat::CutGbk(inviter, sizeof(PlayerRecordFields::name) - 1);
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* player = players ? players->FindPlayer(inviter.c_str()) : nullptr;
    // 255 is kNoRoom, the mark for no waiting invitation, so it can't be accepted as a room. An
    // inviter without a record is not blocked; only a known, blacklisted one is.
    if ((player && player->isBlacklisted) || room == kNoRoom || !m_host.TakesInvitations()) return;
    m_room = room;
    m_inviteByte = byte;
    // The box is answered later, so the handler returns at once and the callback finds the room in
    // m_room.
    social::AskBox(social::kBoxOkCancel, "玩家" + inviter + "邀请你进入舞台" + social::Format("%d", room) + "游戏，是否同意？",
                   m_alive, [this](int answer) { OnInviteAnswer(answer); });
}

void CSocialInviteReplies::OnInviteAnswer(int answer) {
    if (answer != social::kAnswerOk || m_room == kNoRoom) return;
    plat::CMsg join(kInviteEnterRoomReq);
    // The last field is written as a uint8_t on purpose: a bare 1 would be an int and could take
    // more bytes in the message.
    join << m_room << std::string() << uint8_t{1};
    SendToServer(join, 1);
    // Forgetting the room makes a further answer harmless, because the check at the top then
    // returns before sending a second request.
    m_room = kNoRoom;
    m_inviteByte = 0;
}

// ReadItemBag must come first, since the tip, the avatar and the own mark are all drawn from the
// record it refills. A damaged message ends here with the screen unchanged.
void CSocialInviteReplies::OnItemBagNtf(plat::CMsg& msg) {
    if (!ReadItemBag(msg, nullptr)) return;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own == nullptr) return;
    m_host.SetSpeakerTip(social::SpeakerTip(*own));
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The contest lobby also leaves the box of an open mail dialog alone.
    const bool keepBox = m_host.ItemDialogOpen() || (m_host.Form() == SocialForm::MatchLobby && m_host.MailDialogOpen());
    // Done before ShowNotices, so this call can't close a box that ShowNotices opens.
    if (ui && !keepBox) ui->CloseMessageBox();
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (m_host.Form() != SocialForm::MatchLobby && instances && instances->GetNormalTimer())
        instances->GetNormalTimer()->Refresh();
    m_host.RebuildAvatar();
    m_lists.DrawOwnMark(*own);
    ShowNotices();
}

bool social::ReadItemBagRecords(plat::CMsg& msg, uint32_t& value, uint8_t& check, std::vector<ItemBagRecord>& records) {
    uint32_t count = 0;
    msg >> value >> check >> count;
    // Record: u16, u32, u16, u8, text, u8, text, u16, u8: at least 17 bytes.
    if (msg.IsBad() || count > msg.GetRemaining() / 17) return false;
    // The count was checked against the bytes left, so a false count can't force a huge
    // allocation: with 40 bytes left, at most two records pass.
    records.assign(count, ItemBagRecord{});
    for (ItemBagRecord& r : records) {
        std::string text;
        uint8_t byte = 0;
        uint16_t word = 0;
        msg >> r.slot >> r.itemId >> r.count >> byte >> text >> byte >> text >> word >> r.worn;
    }
    // A long text can still exhaust the message midway; the records are then partly filled and
    // must be dropped by the caller.
    return !msg.IsBad();
}

// Parses everything into a local vector before touching the record, so a damaged message leaves
// the old items in place. A missing manager or own player still returns true, because the message
// itself was sound.
bool CSocialInviteReplies::ReadItemBag(plat::CMsg& msg, uint8_t* mailCheck) {
    uint32_t bagValue = 0;
    uint8_t check = 0;
    std::vector<social::ItemBagRecord> entries;
    if (!social::ReadItemBagRecords(msg, bagValue, check, entries)) {
        InviteDamaged(msg);
        return false;
    }
    if (mailCheck) *mailCheck = check;
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (players == nullptr) return true;
    players->itemUpdateValue = bagValue;
    CPlayerInfo* own = players->GetOwnPlayer();
    if (own == nullptr) return true;

    // The bag lists what is there now, not what was taken off, so every slot has to be emptied
    // before the worn items are written back.
    for (int kind = 1; kind <= 73; ++kind)
        if (int32_t* slot = social::WornKindSlot(*own, kind)) *slot = social::EmptyKindValue(kind);
    own->itemCount100000 = 0;
    for (int32_t& counter : own->itemCounts2) counter = 0;
    own->itemCounts[0] = 0;
    for (int32_t& counter : own->useCounts) counter = 0;
    own->avatarExtraItem = kInviteEmpty;
    const SocialForm form = m_host.Form();
    // The hall reads every marker; the lobby neither the monster hunt's nor 100977/100978; the
    // contest lobby the monster hunt's and the counters only, and keeps what it does not read.
    const bool hall = form == SocialForm::Hall, match = form == SocialForm::MatchLobby;
    if (!match) {
        own->wornExtraItem = kInviteEmpty;
        own->item100985State = 0;
        own->item100985 = 0;
    }
    // A null pointer here also means that this form doesn't read those markers, so the tests below
    // cover both cases.
    CMonsterHuntMgr* hunt = form == SocialForm::Lobby ? nullptr : CMonsterHuntMgr::Instance();
    CPartnerMgr* partners = match ? nullptr : CPartnerMgr::Instance();
    if (hunt != nullptr) hunt->ClearOwnedMarkers();
    if (partners != nullptr) {
        partners->ClearOwnedMarkers();
        partner_grades::Clear();
    }
    for (const social::ItemBagRecord& e : entries) {
        const int32_t id = static_cast<int32_t>(e.itemId);
        // Clothes carry slot 65535, for which this is null, so a worn garment is never written to
        // a kind slot.
        int32_t* slot = social::WornKindSlot(*own, e.slot);
        if (e.worn == 1 && slot != nullptr) *slot = id;
        // Adds instead of assigning, so an item spread over several records is summed: counts of 3
        // and 5 add 8.
        if (int32_t* counter = InviteCounter(*own, e.itemId, form)) *counter += e.count;
        if (hunt != nullptr) {
            if (e.slot >= 49 && e.slot <= 51) hunt->MarkHuntItem(id);
            if (e.worn == 1 && id >= 101028 && id <= 101030) hunt->SetWornHuntItem(id);
            if (id >= 101032 && id <= 101034) hunt->MarkBall(id);
        }
        if (e.slot == 48 && e.worn == 1) own->avatarExtraItem = id;  // a worn item like the others
        if (match) continue;
        // Called before the condition below and its result kept, because the && there would skip
        // the call whenever an earlier part is false.
        const bool grade = partner_grades::Mark(id);
        if (e.slot == 48) {
            if (partners != nullptr && !partners->MarkOwned(id) && !grade)
                LOG_WARNING("CSocialInviteReplies", "kind-48 item " + std::to_string(e.itemId) + " has no marker");
        }
        if (e.worn == 1 && slot == nullptr && e.slot != 48 && (id == 100965 || id == 100966)) own->wornExtraItem = id;
        if (hall && partners != nullptr) partners->MarkOwnedSpecial(id);
        if (id == 100985) {
            own->item100985State = e.worn;
            own->item100985 = e.worn == 1 ? id : 0;
        }
        if (id == 100876) own->itemCount100876 = e.count;
    }
    // Waits until the loop has settled the worn slots, so that it works on the final state.
    own->FillDefaultParts();
    return true;
}

void CSocialInviteReplies::OnMailDialogClosed() {
    newMail = false;
    // The walk ends at the first unread mail, as one is enough; without a store or without unread
    // mail the mark stays false and the plain button returns.
    if (const CMailStore* mails = CMailStore::Instance()) {
        CMailStore::Position at;
        for (const CMailHeader* mail = mails->GetFirst(at); mail && !newMail; mail = mails->GetNext(at))
            newMail = mail->read == 0;
    }
    InviteSetButtons(newMail);
}

// One waiting notice at a time: the level prize, then the online-time prize, then new mail.
void CSocialInviteReplies::ShowNotices() {
    if (m_host.NoticesWait()) return;
    // Each call tells one prize and clears it. With levelPrize 10 and onlinePrize 60, the first
    // call reports level 10 and the next one 60 minutes.
    if (levelPrize >= 0 || onlinePrize >= 0) {
        InviteSetButtons(true);
        // Decided once, because the chosen prize is set to -1 below while the same choice is still
        // needed.
        const bool level = levelPrize >= 0;
        const std::string text =
            social::Format(level ? "恭喜您，您的等级达到%d级，我们已将您的奖品通过短信发送给您，请注意查收！"
                                 : "恭喜您，您的在线时长超过%d分钟，我们已将您的奖品通过短信发送给您，请注意查收！",
                           level ? levelPrize : onlinePrize);
        (level ? levelPrize : onlinePrize) = -1;
        // In the lobbies Yes opens the mailbox, where the prize waits; the hall's box only tells.
        if (m_host.Form() == SocialForm::Hall) return social::ShowBox(social::kBoxYesNo, text);
        social::AskBox(social::kBoxYesNo, text, m_alive, [this](int answer) {
            if (answer == social::kAnswerYes) m_host.OpenMail(std::string());
        });
        return;
    }
    const int sub = m_host.SubScreen();
    // newMail isn't cleared here, so later calls ask again until OnMailDialogClosed finds nothing
    // unread. On the three sub-screens left out, the plain button is shown even with new mail.
    if (newMail && sub != 2 && sub != 9 && sub != 10) {
        InviteSetButtons(true);
        // With the mailbox already open there is nothing to ask; the button alone flashes.
        if (!m_host.MailDialogOpen())
            social::AskBox(social::kBoxYesNo, "尊敬的玩家，您的信箱中有新邮件，需要现在查看吗？", m_alive, [this](int answer) {
                if (answer == social::kAnswerYes) m_host.OpenMail(std::string());
            });
        return;
    }
    InviteSetButtons(false);
}
