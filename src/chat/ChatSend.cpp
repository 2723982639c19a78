// What happens when the player sends a line from the chat panel, clicks its speaker or banner
// button or picks an emote: prefixes, expression codes, the flood guard, the word filter, the
// sent-line history, the room keywords and the message that fits the screen and the chat mode.
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/EditEngine.h"
#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatActor.h"
#include "chat/ChatContext.h"
#include "chat/ChatInputRules.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomKeywords.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomWire.h"
#include "dialog/global/LoudSpeakerDlg.h"
#include "platform/core/Rand.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/NameList.h"

using Ctl2D::CCtlElement;

namespace {

// The id tells the server what kind of line or action arrives. The same typed sentence goes out
// under different ids depending on the screen; SendChat makes that choice.
constexpr uint16_t TX_CHAT_COMMAND = 2012;
constexpr uint16_t TX_WHISPER = 2017;
constexpr uint16_t TX_SMALL_SPEAKER = 2045;
constexpr uint16_t TX_LARGE_SPEAKER = 2052;
constexpr uint16_t TX_BANNER_PRICE = 2153;
constexpr uint16_t TX_ROOM_CHAT = 3011;
constexpr uint16_t TX_ACTION = 3034;
constexpr uint16_t TX_MONKEY_EXPRESSION = 3038;
constexpr uint16_t TX_TRANSFORM = 3040;
constexpr uint16_t TX_CHARACTER_EXPRESSION = 3053;
constexpr uint16_t TX_FAMILY_CHAT = 7529;
constexpr uint16_t TX_FAMILY_ROOM_CHAT = 7583;
constexpr uint16_t TX_PET_ACTION = 11028;
constexpr uint16_t TX_HOUSE_CHAT = 13066;

// Compared with the whole typed text, so it does nothing inside a longer line. After flipping the
// switch the text still goes on as ordinary chat.
constexpr char kTxAutoPlayWord[] = "wobex";
// Put back into the edit box after a family line has gone out, so the next one can be typed
// straight behind it.
constexpr char kTxFamilyPrefix[] = "/家族 ";
constexpr char kTxFloodWarning[] = "请休息片刻，禁止刷屏！";
constexpr uint32_t kTxFamilyColour = 0xFF00FF00;
constexpr int32_t kTxPlainSpeakerStyle = 100069;
// Lowest petValueA at which a spoken line is also searched for a pet word; with a smaller value no
// pet message is sent.
constexpr int32_t kTxPetWithWords = 1000122;
constexpr uint32_t kTxActionPauseMs = 8000;
constexpr size_t kTxEditBuffer = 260;  // the edit line holds at most 259 bytes

// 0 when the chat rules are not running: every line may go.
int32_t TxFlood(const std::string& line, bool speaker) {
    // Callers read the result this way: 0 lets the line go, 2 refuses it with a warning on the
    // main list, and any other value refuses it without a word.
    CChatInputRules* rules = CChatInputRules::Instance();
    if (rules == nullptr) return 0;
    return speaker ? rules->CheckSpeakerFlood(line) : rules->CheckFlood(line);
}

// An empty result means there is no family to talk to. SendChat relies on that to print the notice
// instead of sending a line without a target.
std::string TxOwnFamilyTarget(const CPlayerInfo* own) {
    if (own == nullptr || own->familyByteB == 0) return std::string();
    return std::string(own->familyName);
}

bool TxIsShown(Ctl2D::CCtlBase* control) { return control != nullptr && control->IsVisible(); }

void TxSendLine(uint16_t id, const std::string& line) { SendToServer(plat::CMsg(id) << line, 0); }

}  // namespace

// Enter in an empty box ends typing. Clearing m_bEnterFocus makes the next Enter that reaches
// OnKeyDown merely set the flag again; otherwise that key press would put the focus straight back
// into the box.
void CChatSysMgr::OnEditEnter(CCtlElement*, uint32_t) {
    if (m_pEdit == nullptr) return;
    if (m_pEdit->GetText().empty()) {
        Ctl2D::CEditEngine::ActivateSink();
        m_bEnterFocus = false;
        return;
    }
    SendChat();
}

void CChatSysMgr::OnEditEnterRoom(CCtlElement*, uint32_t) {
    if (m_pEdit == nullptr) return;
    if (m_pEdit->GetText().empty()) {
        CRoomInfo* room = CRoomInfo::Instance();
        // Without a room the index is -1, OwnSeatInput gives null and the focus stays where it is.
        if (Ctl2D::CCtlEdit* seat = OwnSeatInput(room ? room->ownSeat : -1)) Ctl2D::SetFocusedEdit(seat);
        m_bEnterFocus = false;
        return;
    }
    SendChat();
}

void CChatSysMgr::OnEditEnterHouse(CCtlElement*, uint32_t) {
    if (m_pEdit == nullptr) return;
    if (m_pEdit->GetText().empty()) {
        CRoomMemberData* house = CRoomMemberData::Instance();
        // No later key makes the box the typing target in the house: it takes the typing at once.
        chatctx::FocusEdit(OwnSeatInput(house ? house->ownSeatIndex : -1));
        m_bEnterFocus = false;
        return;
    }
    SendChatHouse();
}

// Works on two copies of the text: raw stays as typed for the code matches and the history, while
// line goes through ParseTarget and the filter and is what gets sent. An early return before the
// sending part leaves the text in the box unless that branch clears it.
void CChatSysMgr::SendChat() {
    if (m_pEdit == nullptr) return;
    const std::string raw = m_pEdit->GetText();
    std::string line = raw;
    std::string target;
    uint8_t mode = CChatInputRules::ParseTarget(line, target);
    m_nSendMode = mode;
    if (line.empty()) return;
    const int state = chatctx::CurrentState();
    // Only the developer chart test listens to the switch; elsewhere the word is an ordinary line.
    if (raw == kTxAutoPlayWord && state == 31) m_bAutoPlay = !m_bAutoPlay;

    // Expression codes are handled before the flood check, the filter and the history, so they
    // neither count as chat nor come back with the Up key.
    const int32_t character = CChatInputRules::MatchCharacterCode(raw);
    if (character != CChatInputRules::kNoCode) {
        SendToServer(plat::CMsg(TX_CHARACTER_EXPRESSION) << static_cast<uint8_t>(character), 0);
        m_pEdit->SetTextNoCaret("");
        return;
    }
    const int32_t monkey = CChatInputRules::MatchMonkeyCode(raw);
    if (monkey != CChatInputRules::kNoCode) {
        // The code packs a group and a place in steps of six: 14 is sent as group 14 / 6 + 1 = 3
        // and place 14 % 6 = 2. In other states the box is cleared but nothing is sent.
        if (state == 6)
            SendToServer(plat::CMsg(TX_MONKEY_EXPRESSION) << static_cast<uint8_t>(monkey / 6 + 1)
                                                           << static_cast<uint8_t>(monkey % 6),
                         0);
        m_pEdit->SetTextNoCaret("");
        return;
    }
    // A refused line stays in the box and out of the history. The check runs before the filter, so
    // it judges the words as typed.
    if (!CheckFloodNotify(line)) return;
    line = m_filter.FilterChatLine(line);
    m_bFriendBroadcast = false;
    m_bHistoryReset = true;
    // The raw text is kept, with its prefix and without the filter's changes, so recalling it
    // repeats the original input. Setting m_bHistoryReset above makes the next Up start at this
    // newest entry.
    AppendHistory(raw);
    // Runs before the mode is settled, so a whisper or family line said in a room can set off an
    // action as well.
    if (state >= 6 && state <= 8) ApplyRoomKeywords(line);

    const CPlayerInfo* own = chatctx::OwnPlayer();
    // The visible mode button is the current mode. A shown family button turns everything but a
    // whisper into a family line and replaces a typed target with the player's own family. Panels
    // with a single list ignore the buttons.
    if (!m_bSingleList && mode != CChatInputRules::kModeWhisper && TxIsShown(m_pFamilyMode)) {
        mode = CChatInputRules::kModeFamily;
        target = TxOwnFamilyTarget(own);
    }
    if (mode == CChatInputRules::kModeChannel) {
        if (!m_bSingleList && TxIsShown(m_pFriendMode)) {
            m_bFriendBroadcast = true;
            SendFriendLine(line);
            return;
        }
        uint16_t id = TX_ROOM_CHAT;
        if (state == 16 || state == 4) id = TX_CHAT_COMMAND;
        else if (state == 24) id = TX_FAMILY_ROOM_CHAT;
        else if (state == 26) id = TX_HOUSE_CHAT;
        TxSendLine(id, line);
        m_pEdit->SetTextNoCaret("");
    } else if (mode == CChatInputRules::kModeWhisper) {
        // A whisper to oneself is dropped here, after it has already been counted by the flood
        // check and stored in the history.
        if (own && target == own->name) {
            m_pEdit->SetTextNoCaret("");
            return;
        }
        SendToServer(plat::CMsg(TX_WHISPER) << target << line << uint8_t{0}, 0);
        // The target goes back into the box: after a whisper to Lin it holds "[Lin] ", ready for
        // the next words.
        m_pEdit->SetText(("[" + target + "] ").c_str());
    } else if (!target.empty()) {
        SendToServer(plat::CMsg(TX_FAMILY_CHAT) << target << line, 0);
        m_pEdit->SetText(kTxFamilyPrefix);
    } else {
        // Reached only in family mode with an empty target. The typed text stays in the box, and
        // the family list is shown so that the notice can be seen there.
        for (Ctl2D::CCtlTextList* list : {m_pFamilyList, m_pMainList, m_pSecondList})
            AddLine(list, "你没有家族", kTxFamilyColour, nullptr, false);
        if (m_pFamilyList) m_pFamilyList->Show(true);
    }
}

// Sends the line as separate whispers, first to the player's own name and then to those names on
// the friend list that FindPlayer knows; the rest are skipped. The trailing 1 sets these apart
// from an ordinary whisper, which carries 0. The caller must have checked m_pEdit.
void CChatSysMgr::SendFriendLine(const std::string& line) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = chatctx::OwnPlayer();
    SendToServer(plat::CMsg(TX_WHISPER) << std::string(own ? own->name : "") << line << uint8_t{1}, 0);
    if (CNameList* friends = CNameList::Instance()) {
        for (const std::string& name : friends->m_names)
            if (players && players->FindPlayer(name.c_str()))
                SendToServer(plat::CMsg(TX_WHISPER) << name << line << uint8_t{1}, 0);
    }
    m_pEdit->SetTextNoCaret("");
}

// The house version of SendChat: no expression codes and no mode buttons, and only a channel line
// is sent.
void CChatSysMgr::SendChatHouse() {
    if (m_pEdit == nullptr) return;
    const std::string raw = m_pEdit->GetText();
    std::string line = raw;
    std::string target;
    const uint8_t mode = CChatInputRules::ParseTarget(line, target);
    m_nSendMode = mode;
    if (line.empty()) return;
    const int state = chatctx::CurrentState();
    if (raw == kTxAutoPlayWord && state == 31) m_bAutoPlay = !m_bAutoPlay;
    if (!CheckFloodNotify(line)) return;
    line = m_filter.FilterChatLine(line);
    // Up goes on from where the history walk stood.
    AppendHistory(raw);
    if (state == 26) ApplyHouseKeywords(line);
    if (mode != CChatInputRules::kModeChannel) return;
    TxSendLine(TX_HOUSE_CHAT, line);
    m_pEdit->SetTextNoCaret("");
}

// Repeated lines are stored again. As one entry is added per call, removing a single one is enough
// to stay within kHistoryLimit, and the oldest goes first.
void CChatSysMgr::AppendHistory(const std::string& line) {
    m_history.push_back(line);
    if (m_history.size() > kHistoryLimit) m_history.erase(m_history.begin());
}

// Handles three things in turn: the pet word, the action word and the transform word. The pet part
// needs only the own player, while the other two stop without a seated character.
void CChatSysMgr::ApplyRoomKeywords(const std::string& line) {
    const CPlayerInfo* own = chatctx::OwnPlayer();
    CRoomInfo* room = CRoomInfo::Instance();
    if (own == nullptr) return;
    if (own->currentPet && own->currentPet->petValueA >= kTxPetWithWords)
        SendToServer(plat::CMsg(TX_PET_ACTION) << static_cast<uint32_t>(own->currentPet->petId)
                                                << static_cast<uint8_t>(RoomKeywords::FindPetWord(line)),
                     1);
    // Without a seat there is no own character to act.
    const int32_t seat = room ? room->ownSeat : -1;
    IChatActor* actor = OwnActor(seat);
    if (actor == nullptr) return;
    const int32_t action = RoomKeywords::FindActionWord(line, own->gender == 1);
    // The pause counts from the actor's last action: with one at 20000, a word at 27000 is ignored
    // without notice and one at 28000 gets through, provided the actor is not busy.
    if (action != RoomKeywords::kNoWord && GameTimeNow() - actor->GetLastActionTime() >= kTxActionPauseMs &&
        !actor->IsBusy()) {
        if (RoomKeywords::HasActionItem(*own, action))
            SendToServer(plat::CMsg(TX_ACTION) << static_cast<uint8_t>(action), 0);
        else
            AddLine(m_pMainList, "不能连续动作，请休息片刻", kSystemColour, nullptr, false);
    }
    if (actor->IsBusy()) return;
    const int32_t code = RoomKeywords::FindTransformWord(line);
    if (code == RoomKeywords::kNoWord || !RoomKeywords::IsPlainOutfit(*own) ||
        !RoomKeywords::MeetsTransformRequirement(*own, code, RoomKeywords::Place::Room))
        return;
    // The seat test may use room unchecked: without a room the seat is -1, OwnActor returned null
    // and the function has already left.
    const RoomKeywords::TransformRequest request = RoomKeywords::PlanTransform(
        *own, code, RoomKeywords::Place::Room, seat,
        [room](int32_t s) { return room->seatPlayers[s] != nullptr; }, [] { return plat::rand(); });
    SendToServer(plat::CMsg(TX_TRANSFORM) << request.code << request.targets, 0);
}

void CChatSysMgr::ApplyHouseKeywords(const std::string& line) {
    const CPlayerInfo* own = chatctx::OwnPlayer();
    if (own == nullptr) return;
    const int32_t action = RoomKeywords::FindActionWord(line, own->gender == 1);
    // Unlike in the room, neither the pause nor the busy state is looked at, and no character is
    // needed for the action word.
    if (action != RoomKeywords::kNoWord) {
        if (RoomKeywords::HasActionItem(*own, action))
            SendToServer(plat::CMsg(TX_ACTION) << static_cast<uint8_t>(action), 0);
        else
            AddLine(m_pMainList, "不能连续动作，请休息片刻", kSystemColour, nullptr, false);
    }
    CRoomMemberData* house = CRoomMemberData::Instance();
    CRoomInfo* room = CRoomInfo::Instance();
    IChatActor* actor = OwnActor(house ? house->ownSeatIndex : -1);
    if (actor == nullptr || actor->IsBusy() || room == nullptr || room->ownSeat >= kSeats) return;
    const int32_t code = RoomKeywords::FindTransformWord(line);
    if (code == RoomKeywords::kNoWord || !RoomKeywords::IsPlainOutfit(*own) ||
        !RoomKeywords::MeetsTransformRequirement(*own, code, RoomKeywords::Place::House))
        return;
    // The two callbacks report no seat as taken and supply 0 in place of a random number, so
    // chance plays no part in the plan here.
    const RoomKeywords::TransformRequest request = RoomKeywords::PlanTransform(
        *own, code, RoomKeywords::Place::House, room->ownSeat, [](int32_t) { return false; }, [] { return 0; });
    SendToServer(plat::CMsg(TX_TRANSFORM) << request.code << request.targets, 0);
}

// Returns true only for result 0. Callers must stop on false without adding a warning, as the one
// for result 2 has been printed by then.
bool CChatSysMgr::CheckFloodNotify(const std::string& line) {
    const int32_t result = TxFlood(line, false);
    if (result == 2) ShowFloodWarning();
    return result == 0;
}

void CChatSysMgr::ShowFloodWarning() { AddLine(m_pMainList, kTxFloodWarning, kSystemColour, nullptr, false); }

void CChatSysMgr::OnSpeakerClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CPlayerInfo* own = chatctx::OwnPlayer();
    const int32_t equipped = own ? own->useSlots[3].itemId : CPlayerInfo::EMPTY_ID;
    // A missing player gives EMPTY_ID, which has to differ from both speaker ids: this first test
    // then ends the function, and the code below can use own unchecked.
    if ((equipped != chatctx::kSmallSpeaker && equipped != chatctx::kLargeSpeaker) ||
        (own->itemCount100000 < 1 && own->itemCounts2[0] < 1)) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 1, 0, false);
            ui->SetMessageBoxString(std::string("您没有装备喇叭道具\r\n") + "\r\n\r\n" +
                                    "请到商城道具店购买，并在道具包中装备喇叭");
        }
        return;
    }
    if (m_pEdit == nullptr) return;
    std::string line = m_pEdit->GetText();
    if (line.empty()) return;
    // The speaker has its own flood rule. A refused line stays in the box, while an accepted one
    // is cleared before the request goes out.
    const int32_t flood = TxFlood(line, true);
    if (flood == 2) ShowFloodWarning();
    if (flood != 0) return;
    line = m_filter.FilterChatLine(line);
    m_pEdit->SetTextNoCaret("");
    const int32_t style = own->useSlots[2].itemId == CPlayerInfo::EMPTY_ID ? kTxPlainSpeakerStyle : own->useSlots[2].itemId;
    m_nLastSpeakerStyle = static_cast<uint32_t>(style);
    SendSpendingRequest(plat::CMsg(equipped == chatctx::kLargeSpeaker ? TX_LARGE_SPEAKER : TX_SMALL_SPEAKER)
                            << style << line << int32_t{0},
                        0);
}

void CChatSysMgr::OnBannerClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OpenLoudSpeakerDialog();
    SendToServer(plat::CMsg(TX_BANNER_PRICE) << int32_t{1}, 0);
}

// The joined text is cut to fit the buffer: 257 bytes in the box plus a 4-byte command make 261,
// of which at most 259 remain.
void CChatSysMgr::AppendEmote(int32_t index) {
    if (m_pEdit == nullptr) return;
    std::string command;
    CChatInputRules::GetEmoteCommand(index, command);
    char joined[kTxEditBuffer];
    CopyTextCut(joined, sizeof joined, m_pEdit->GetText() + command);
    m_pEdit->SetText(joined);
    chatctx::FocusEdit(m_pEdit);
}

void CChatSysMgr::OnEmotePicked(int32_t index) { AppendEmote(index); }

void CChatSysMgr::OnEmotePickedRoom(int32_t index) {
    // The index ranges must be tested from the top down. 117 is sent as character expression 7; 63
    // becomes monkey group 13 / 10 + 1 = 2, place 3. Groups hold ten places here but six in typed
    // codes. Below 50 it is a text emote.
    if (index >= 100) {
        SendToServer(plat::CMsg(TX_CHARACTER_EXPRESSION) << static_cast<uint8_t>((index - 100) % 10), 0);
    } else if (index >= 50) {
        SendToServer(plat::CMsg(TX_MONKEY_EXPRESSION) << static_cast<uint8_t>((index - 50) / 10 + 1)
                                                       << static_cast<uint8_t>((index - 50) % 10),
                     0);
    } else if (m_pEdit && !m_pEdit->GetText().empty()) {
        AppendEmote(index);
    } else {
        // With an empty box the emote goes out at once, past the flood check, the filter and the
        // history. An index without a command sends nothing.
        std::string command;
        CChatInputRules::GetEmoteCommand(index, command);
        if (!command.empty()) TxSendLine(TX_ROOM_CHAT, command);
    }
}

// Has no expression ranges: the index is used as a text emote whatever its size, added to a
// started line or sent at once.
void CChatSysMgr::OnEmotePickedHouse(int32_t index) {
    if (m_pEdit && !m_pEdit->GetText().empty()) return AppendEmote(index);
    std::string command;
    CChatInputRules::GetEmoteCommand(index, command);
    if (!command.empty()) TxSendLine(TX_HOUSE_CHAT, command);
}

// SetPopMenu binds this handler while the speaker dialog is open, so the pick lands in the
// dialog's text and not in the chat box.
void CChatSysMgr::OnEmotePickedSpeaker(int32_t index) {
    if (m_pSpeakerDlg) m_pSpeakerDlg->InsertEmote(index);
}
