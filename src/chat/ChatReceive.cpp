// The chat manager's side of the server's chat messages: each becomes a coloured line of the
// attached lists (and of the line stores, for the next screen), speech bubbles over the seats,
// and the own loudspeaker counts.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

#include "2DControl/CtlTextList.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatActor.h"
#include "chat/ChatContext.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomWire.h"
#include "dialog/global/LoudSpeakerDlg.h"
#include "platform/core/Gbk.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlTextList;

namespace {

constexpr uint16_t RX_CHAT = 2013;
constexpr uint16_t RX_WHISPER_ACK = 2018;
constexpr uint16_t RX_WHISPER_NTF = 2019;
constexpr uint16_t RX_SMALL_SPEAKER = 2046;
constexpr uint16_t RX_TIPS = 2049;
constexpr uint16_t RX_LARGE_SPEAKER = 2053;
constexpr uint16_t RX_CHAT_STATE = 2151;
constexpr uint16_t RX_ROOM_CHAT = 3012;
constexpr uint16_t RX_FAMILY_CHAT = 7530;
constexpr uint16_t RX_FAMILY_ROOM_CHAT = 7584;
constexpr uint16_t RX_HOUSE_CHAT = 13067;
constexpr uint16_t RX_CONSTELLATION = 56005;
constexpr uint16_t RX_INTIMACY = 58001;

// The client's buffers: names of at most 19 bytes, texts of at most 99.
constexpr size_t kRxNameBuffer = 20;
constexpr size_t kRxTextBuffer = 100;
// From this grade on a sender's lines take the staff colour and keep their emote commands, see
// PrepareText.
constexpr int32_t kRxStaffGrade = 8;
constexpr uint32_t kRxWhite = 0xFFFFFFFF;
constexpr uint32_t kRxStaffColour = 0xFFF6F63C;
constexpr uint32_t kRxWhisperColour = 0xFF1EFFFF;
constexpr uint32_t kRxFriendEchoColour = 0xFFEBBED7;
constexpr uint32_t kRxFamilyColour = 0xFF00FF00;
constexpr int kRxStateFamilyRoom = 24;
constexpr int kRxStateLoveHouse = 26;

// A text field read whole, then cut on a character boundary to what the buffer holds.
std::string RxReadCut(plat::CMsg& msg, size_t buffer) {
    std::string text;
    // The field is consumed in full even when it is too long; otherwise the next read would start
    // in the middle of it.
    msg.ReadString(text);
    std::vector<char> cut(buffer);
    CopyTextCut(cut.data(), buffer, text);
    // Built up to the terminator: a 25-byte name comes out with 19 bytes, or 18 when the cut would
    // split a double-byte character.
    return std::string(cut.data());
}

std::string RxReadName(plat::CMsg& msg) { return RxReadCut(msg, kRxNameBuffer); }
std::string RxReadText(plat::CMsg& msg) { return RxReadCut(msg, kRxTextBuffer); }

// Handlers read a run of fields first and ask once afterwards, before they act on any value from
// it.
bool RxDamaged(const plat::CMsg& msg) {
    if (!msg.IsBad()) return false;
    LOG_WARNING("CChatSysMgr::OnMessage", "damaged chat message " + std::to_string(msg.GetID()) + " ignored");
    return true;
}

void RxLogUnknownKind(const plat::CMsg& msg, int kind) {
    LOG_WARNING("CChatSysMgr::OnMessage",
                "chat message " + std::to_string(msg.GetID()) + " of unknown kind " + std::to_string(kind) + " ignored");
}

uint32_t RxGradeColour(int32_t grade) { return grade >= kRxStaffGrade ? kRxStaffColour : kRxWhite; }

struct RxSpeakerStyle {
    int32_t item;
    uint32_t colour;
    bool flag;
};
// Colour and row flag by the item id the server sends with a speaker line; an id that is not
// listed gets kRxOtherSpeakerStyle.
constexpr RxSpeakerStyle kRxSpeakerStyles[] = {
    {100070, 0xFFFF2525, false},
    {100071, 0xFF6F58FF, false},
    {100072, 0xFF5DFF4C, false},
    {100891, 0xFFFFFFFF, true},
};
constexpr RxSpeakerStyle kRxOtherSpeakerStyle = {0, 0xFFFF8400, false};

const RxSpeakerStyle& RxStyleOf(int32_t item) {
    for (const RxSpeakerStyle& style : kRxSpeakerStyles)
        if (style.item == item) return style;
    return kRxOtherSpeakerStyle;
}

// The ways of collecting constellation spirits, by mode; 203 shows the collected count only.
const char* RxConstellationFormat(uint8_t mode) {
    static const char* const kModes[] = {
        "您在普通模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在反键模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在灿舞模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在击鼓模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在六键模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在男女PK模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在搭档模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在ShowTime模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在激战模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在宠舞模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在家族徽章战中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在宝石对战模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在天使等级认证收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在自由模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在炫彩模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在天舞模式中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
        "您在怪物狩猎中收集到了%d个星座精灵，本周您通过本模式还可以获得%d个，本周您一共还可以获得%d个。",
    };
    // Modes 0 to 16 index the table and 200 to 203 have their own texts. Any other mode gives
    // null, which the caller must check before formatting.
    if (mode < std::size(kModes)) return kModes[mode];
    switch (mode) {
    case 200:
        return "您在本频道内累计在线了10分钟，获得了%d个星座精灵，今天您通过本方式还可以获得%d个，本周您一共还可以获得%d个。";
    case 201: return "您在照料植物时收集到了%d个星座精灵，今天您通过本方式还可以获得%d个，本周您一共还可以获得%d个。";
    case 202: return "您完成了每日任务收集到了%d个星座精灵，今天您通过本方式还可以获得%d个，本周您一共还可以获得%d个。";
    // Takes one number where the others take three; snprintf ignores the surplus arguments, so the
    // caller can pass the same three for every mode.
    case 203: return "恭喜您，万能聚精卡已成功帮您聚集%d个星座精灵！";
    default: return nullptr;
    }
}

}  // namespace

// Sends each message to its handler by id. Without an edit box nothing is handled, and the speaker
// dialog gets nothing either.
void CChatSysMgr::OnMessage(plat::CMsg& msg) {
    if (m_pEdit == nullptr) return;
    switch (msg.GetID()) {
    case RX_CHAT:
    case RX_ROOM_CHAT:
    case RX_HOUSE_CHAT: OnChatAck(msg); break;
    case RX_WHISPER_ACK: OnWhisperAck(msg); break;
    case RX_WHISPER_NTF: OnWhisperNtf(msg); break;
    case RX_SMALL_SPEAKER: OnSpeakerNtf(msg, false); break;
    case RX_TIPS: OnTipsNtf(msg); break;
    case RX_LARGE_SPEAKER: OnSpeakerNtf(msg, true); break;
    case RX_FAMILY_CHAT: OnFamilyChatNtf(msg); break;
    case RX_FAMILY_ROOM_CHAT: OnFamilyRoomChatAck(msg); break;
    case RX_CONSTELLATION: OnConstellationSpiritNtf(msg); break;
    case RX_INTIMACY: OnIntimacyNtf(msg); break;
    case RX_CHAT_STATE: OnChatStateNtf(msg); break;
    default: break;
    }
    // The dialog sees every message that came this far, including ids the switch does not know.
    // The handler has already read from the message, hence the Clear before it is passed on.
    if (m_pSpeakerDlg) {
        msg.Clear();
        m_pSpeakerDlg->OnMessage(msg);
    }
}

// Notes the time of an incoming line and shows the list belonging to each visible mode button. It
// acts only in states 10 to 13; elsewhere the last arrival time stays as it was.
void CChatSysMgr::MarkArrival() {
    const int state = chatctx::CurrentState();
    if (state < 10 || state > 13) return;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (instances && instances->GetLocalTime()) m_nLastArrival = instances->GetLocalTime()->GetTime();
    auto shown = [](Ctl2D::CCtlBase* mode) { return mode != nullptr && mode->IsVisible(); };
    for (auto [mode, list] : {std::pair{m_pChannelMode, m_pMainList}, std::pair{m_pFriendMode, m_pFriendList},
                              std::pair{m_pFamilyMode, m_pFamilyList}}) {
        if (shown(mode) && list) list->Show(true);
    }
}

// A sender without a player record counts as not blacklisted.
bool CChatSysMgr::IsBlacklisted(const std::string& sender) const {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* record = players ? players->FindPlayer(sender.c_str()) : nullptr;
    return record != nullptr && record->isBlacklisted != 0;
}

// Makes a received text ready to show and returns false when the line should be dropped. Below the
// staff grade the emote commands are removed first, so a text made up of nothing but commands ends
// up empty and is refused. From the staff grade on the text is only filtered, and the result is
// true even for an empty text.
bool CChatSysMgr::PrepareText(std::string& text, int32_t grade) const {
    // Filtered as it is shown: a banned word with an emote command inside would come out whole
    // from the stripping.
    if (grade < kRxStaffGrade) {
        std::u16string wide = plat::GbkToUtf16(text);
        m_emoteCommands.StripCommands(wide);
        if (wide.empty()) return false;
        m_filter.FilterWide(wide);
        text = plat::Utf16ToGbk(wide);
        return true;
    }
    text = m_filter.FilterText(text.c_str());
    return true;
}

// Shows a line of channel, room or love house chat: bubbles over the seats, then the main and
// second lists, then the channel store. State 24 is left out here; its lines come through
// OnFamilyRoomChatAck.
void CChatSysMgr::OnChatAck(plat::CMsg& msg) {
    const int state = chatctx::CurrentState();
    if (state == kRxStateFamilyRoom) return;
    std::string sender = RxReadName(msg);
    int32_t grade = 0;
    msg >> grade;
    std::string text = RxReadText(msg);
    if (RxDamaged(msg) || IsBlacklisted(sender)) return;
    // Comes before PrepareText, so a line that is dropped for having no text left still counts as
    // an arrival.
    MarkArrival();
    if (!PrepareText(text, grade)) return;
    ShowSeatBubbles(sender, text);
    const std::string line = sender + ":" + text;
    AddLine(m_pMainList, line, RxGradeColour(grade), sender.c_str(), false);
    AddLine(m_pSecondList, line, RxGradeColour(grade), sender.c_str(), false);
    // Stored even when no list is attached, since AddLine skips null lists.
    m_channelStore.Append(line, RxGradeColour(grade), sender, false);
}

// Finds the sender among the seated players by name and lets the actor with the same index speak.
// Actors and seats must therefore stay in the same order. States 6 to 8 take the players from the
// room, the love house state takes them from its member data, and other states show no bubbles.
void CChatSysMgr::ShowSeatBubbles(const std::string& sender, const std::string& text) {
    const int state = chatctx::CurrentState();
    auto speak = [&](IChatActor* actor, const CPlayerInfo* player) {
        if (actor == nullptr || player == nullptr || sender != player->name) return;
        actor->ShowChatBubble(text);
        actor->PlayMotionByWord(text);
        const CPetInfo* pet = player->currentPet;
        // Pets with a value below 1000120 or from 1000137 to 1000142 react to words: 1000119 and
        // 1000140 do, 1000130 does not.
        if (pet && (pet->petValueA < 1000120 || (pet->petValueA >= 1000137 && pet->petValueA <= 1000142)))
            actor->PlayEmoteByName(text);
    };
    if (state >= 6 && state <= 8) {
        CRoomInfo* room = CRoomInfo::Instance();
        if (room == nullptr) return;
        for (int seat = 0; seat < kSeats; ++seat) speak(m_actors[static_cast<size_t>(seat)], room->seatPlayers[seat]);
    } else if (state == kRxStateLoveHouse && !m_bSingleList) {
        CRoomMemberData* house = CRoomMemberData::Instance();
        if (house == nullptr) return;
        for (int member = 0; member < CRoomMemberData::SEATS; ++member)
            speak(m_actors[static_cast<size_t>(member)], house->seats[member]);
    }
}

// The family room's counterpart of OnChatAck: main list and channel store only, with no bubbles,
// no second list and no arrival time.
void CChatSysMgr::OnFamilyRoomChatAck(plat::CMsg& msg) {
    std::string sender = RxReadName(msg);
    int32_t grade = 0;
    msg >> grade;
    std::string text = RxReadText(msg);
    if (RxDamaged(msg) || IsBlacklisted(sender) || !PrepareText(text, grade)) return;
    const std::string line = sender + ":" + text;
    AddLine(m_pMainList, line, RxGradeColour(grade), sender.c_str(), false);
    m_channelStore.Append(line, RxGradeColour(grade), sender, false);
}

// Shows a whisper from somebody else. One carrying the own name is ignored, because the sender's
// side is written by OnWhisperAck, and without an own record nothing is shown.
void CChatSysMgr::OnWhisperNtf(plat::CMsg& msg) {
    std::string sender = RxReadName(msg);
    std::string text = RxReadText(msg);
    if (RxDamaged(msg)) return;
    if (chatctx::OwnPlayer() == nullptr || sender == chatctx::OwnName()) return;
    MarkArrival();
    if (IsBlacklisted(sender)) return;
    // The same "[name] " form that CChatInputRules::ParseTarget takes off a line, so a reply typed
    // after it becomes a whisper to this sender. Set after the blacklist check, so a blacklisted
    // sender never becomes the reply target.
    m_strReplyPrefix = "[" + sender + "] ";
    text = m_filter.FilterText(text.c_str());
    const std::string line = sender + "对你说:" + text;
    // A single-list screen skips the friend list, but the friend store below still gets the line
    // for a later screen.
    if (!m_bSingleList) AddLine(m_pFriendList, line, kRxWhisperColour, sender.c_str(), false);
    AddLine(m_pMainList, line, kRxWhisperColour, sender.c_str(), false);
    m_channelStore.Append(line, kRxWhisperColour, sender, false);
    m_friendStore.Append(line, kRxWhisperColour, sender, false);
}

// The answer to a whisper the player sent, with three outcomes: an echo of a whisper to oneself, a
// notice that the target is not in the channel, or the sent line itself. All fields are read
// before the branches, since echo comes last in the message but decides first.
void CChatSysMgr::OnWhisperAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    std::string target = RxReadName(msg);
    std::string text = RxReadText(msg);
    uint8_t echo = 0;
    msg >> echo;
    if (RxDamaged(msg)) return;
    MarkArrival();
    if (echo != 0) {
        // An echo is shown only when it names the own player and succeeded; any other echo is
        // dropped without a notice.
        if (target != chatctx::OwnName() || result != 0) return;
        const std::string line = "你说:" + m_filter.FilterText(text.c_str());
        for (CCtlTextList* list : {m_pMainList, m_pSecondList, m_pFriendList})
            AddLine(list, line, kRxFriendEchoColour, target.c_str(), false);
        m_channelStore.Append(line, kRxFriendEchoColour, target, false);
        m_friendStore.Append(line, kRxFriendEchoColour, target, false);
        return;
    }
    if (result != 0) {
        const std::string line = target + "不在当前频道";
        // The notice has no sender, so its rows carry no name, and it goes into no store.
        AddLine(m_pMainList, line, kRxWhisperColour, nullptr, false);
        if (!m_bSingleList) AddLine(m_pFriendList, line, kRxWhisperColour, nullptr, false);
        return;
    }
    const std::string line = "你对" + target + "说:" + m_filter.FilterText(text.c_str());
    AddLine(m_pMainList, line, kRxWhisperColour, target.c_str(), false);
    AddLine(m_pSecondList, line, kRxWhisperColour, target.c_str(), false);
    if (!m_bSingleList) AddLine(m_pFriendList, line, kRxWhisperColour, target.c_str(), false);
    m_channelStore.Append(line, kRxWhisperColour, target, false);
    if (!m_bSingleList) m_friendStore.Append(line, kRxWhisperColour, target, false);
}

void CChatSysMgr::OnFamilyChatNtf(plat::CMsg& msg) {
    std::string family = RxReadName(msg);
    std::string sender = RxReadName(msg);
    int32_t grade = 0;
    msg >> grade;
    std::string text = RxReadText(msg);
    if (RxDamaged(msg)) return;
    const CPlayerInfo* own = chatctx::OwnPlayer();
    // Lines of another family are dropped. Without an own record there is nothing to compare with,
    // and the line is shown.
    if (own && family != own->familyName) return;
    if (IsBlacklisted(sender) || !PrepareText(text, grade)) return;
    const std::string line = "<家族>" + sender + ":" + text;
    // Lists that are not attached are null here, and AddLine passes over them.
    for (CCtlTextList* list : {m_pFamilyList, m_pMainList, m_pSecondList})
        AddLine(list, line, kRxFamilyColour, sender.c_str(), false);
    m_channelStore.Append(line, kRxFamilyColour, sender, false);
    m_familyStore.Append(line, kRxFamilyColour, sender, false);
}

// Shows a loudspeaker line, small or large, in the main list only; it goes into no store. The
// result is checked before the other fields are read, so a failed reply ends here.
void CChatSysMgr::OnSpeakerNtf(plat::CMsg& msg, bool large) {
    int32_t result = 0;
    msg >> result;
    if (RxDamaged(msg) || result != 0) return;
    std::string sender = RxReadName(msg);
    int32_t grade = 0;
    int32_t style = 0;
    msg >> grade >> style;
    std::string text = RxReadText(msg);
    uint8_t kind = 0;
    msg >> kind;
    if (RxDamaged(msg)) return;
    MarkArrival();
    // Done before PrepareText: the own speaker is counted as used even when nothing of its text is
    // left to show.
    if (sender == chatctx::OwnName()) LowerOwnSpeakerCount(large);
    if (!PrepareText(text, grade)) return;
    std::string line;
    // Large speakers share the switch with small ones by an offset of 10: kind 2 of a large
    // speaker is case 12, the family broadcast.
    switch (large ? kind + 10 : kind) {
    case 0: line = "[小喇叭]" + sender + ":" + text; break;
    case 1: line = "[知名度小喇叭]:" + text; break;
    case 10: line = "[大喇叭]" + sender + ":" + text; break;
    case 11: line = "[知名度大喇叭]：" + text; break;
    case 12: line = "[家族广播]" + text; break;
    case 13: line = "[许愿大喇叭]" + text; break;
    case 14: line = "[VIP大喇叭]" + text; break;
    default: return RxLogUnknownKind(msg, kind);
    }
    const RxSpeakerStyle& look = RxStyleOf(style);
    AddLine(m_pMainList, line, look.colour, sender.c_str(), look.flag);
}

// Takes one off the own player's count for this kind of speaker, clears the equipped slot when
// none is left and updates the tip of the speaker control. With 3 left and this kind equipped, the
// tip shows 2; with 1 left, the slot is emptied and the tip says there is none.
void CChatSysMgr::LowerOwnSpeakerCount(bool large) {
    CPlayerInfo* own = chatctx::OwnPlayer();
    if (own == nullptr) return;
    const int32_t kindItem = large ? chatctx::kLargeSpeaker : chatctx::kSmallSpeaker;
    // A reference into the player's record, so the decrement below changes the record itself.
    int32_t& count = large ? own->itemCounts2[0] : own->itemCount100000;
    // Remembered before the slot can be cleared, because the tip still has to change when the last
    // speaker is used up.
    const bool equipped = own->useSlots[3].itemId == kindItem;
    // The echo may come when the count is already gone: it stays at 0.
    if (count > 0) --count;
    // Only the speaker of this kind is taken off: the other kind stays equipped.
    if (count <= 0 && equipped) own->useSlots[3] = ItemUseSlot{};
    if (!equipped || m_pSpeaker == nullptr) return;
    if (count <= 0) m_pSpeaker->SetTipText("没有喇叭");
    else m_pSpeaker->SetTipTextF(large ? "剩余大喇叭个数: %d" : "剩余小喇叭个数: %d", count);
}

// Shows a tip or notice without a sender. The kind picks the look: 0 adds a prefix, 1 keeps the
// system colour, 2 and 3 have colours of their own, and 4 is white with the row flag. An unknown
// kind is logged and not shown.
void CChatSysMgr::OnTipsNtf(plat::CMsg& msg) {
    std::string text = RxReadText(msg);
    uint8_t kind = 0;
    msg >> kind;
    if (RxDamaged(msg)) return;
    std::string line = text;
    uint32_t colour = kSystemColour;
    bool flag = false;
    switch (kind) {
    case 0: line = "小贴士:" + text; break;
    case 1: break;
    case 2: colour = 0xFF6F58FF; break;
    case 3: colour = 0xFFFF2525; break;
    case 4:
        colour = kRxWhite;
        flag = true;
        break;
    default: return RxLogUnknownKind(msg, kind);
    }
    AddLine(m_pMainList, line, colour, nullptr, flag);
    m_channelStore.Append(line, colour, std::string(), flag);
}

// Reports collected constellation spirits in the main list. The message is checked twice: after
// the result, which ends a failed reply, and again after the numbers, before they are formatted.
void CChatSysMgr::OnConstellationSpiritNtf(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (RxDamaged(msg) || result != 0) return;
    uint8_t mode = 0;
    int32_t collected = 0, byThisWay = 0, thisWeek = 0;
    msg >> mode >> collected >> byThisWay >> thisWeek;
    if (RxDamaged(msg)) return;
    const char* format = RxConstellationFormat(mode);
    if (format == nullptr) return RxLogUnknownKind(msg, mode);
    char line[512];
    // The order of the arguments must match the placeholders of every text: collected now, still
    // possible by this way, still possible this week.
    std::snprintf(line, sizeof line, format, collected, byThisWay, thisWeek);
    AddLine(m_pMainList, line, kSystemColour, nullptr, false);
}

void CChatSysMgr::OnIntimacyNtf(plat::CMsg& msg) {
    std::string name = RxReadName(msg);
    int32_t value = 0;
    msg >> value;
    if (RxDamaged(msg)) return;
    // Only the remainder by 4 is shown: a value of 5 reads as 1 point, while 4 or 8 leaves 0 and
    // prints nothing.
    const int32_t shown = value % 4;
    if (shown == 0) return;
    char line[256];
    std::snprintf(line, sizeof line, "您与好友%s亲密度增加%d点", name.c_str(), shown);
    AddLine(m_pMainList, line, kSystemColour, nullptr, false);
}

void CChatSysMgr::OnChatStateNtf(plat::CMsg& msg) {
    int32_t value = 0;
    msg >> value;
    // Only the value 0 opens the loudspeaker dialog; anything else is ignored silently.
    if (RxDamaged(msg) || value != 0) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OpenLoudSpeakerDialog();
}

// The manager's own way to add a line, using its row font for both wrapping and drawing. Name
// blocks come from MakeRowName and go back through FreeRowName when their rows are trimmed, so the
// two must stay a pair.
void CChatSysMgr::AddLine(CCtlTextList* list, const std::string& text, uint32_t colour, const char* name, bool flag) {
    if (list == nullptr) return;
    std::function<void*()> rowData;
    // A null or empty name leaves the rows without data. The lambda keeps only the pointer, which
    // is enough because AppendChatRows calls it before this method returns.
    if (name != nullptr && name[0] != '\0') rowData = [this, name] { return MakeRowName(name); };
    AppendChatRows(*list, text, m_hRowFont, m_hRowFont, colour, flag, rowData);
    TrimChatRows(*list, [this](void* block) { FreeRowName(block); });
}
