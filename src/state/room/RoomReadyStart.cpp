// Ready and start in the waiting room: the ready toggle, the master's start request with its
// checks, the drop item with its price check and two-pass confirmation, the drop panel, and the
// shortcut keys that press ready or start.
#include <cstdio>
#include <string>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "sound/SoundPlayer.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/room/MusicSelDlg.h"
#include "dialog/room/MusicSelQKDlg.h"
#include "dialog/room/MusicSelVRMDlg.h"
#include "dialog/room/RoomNameEditDlg.h"
#include "state/room/RoomStartRules.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

// Turns clicks and keys on the room's ready, start and drop controls into requests to the server.
// Ready and start both pass through PassDropConfirmation, which may open a box and end the click;
// the answer is stored in m_nDropConfirmPending and m_nDropConfirmAnswer, and StepDropConfirmation
// then presses the button again to use it up. The drop choice is held in m_nDropItem and
// m_nPayKind, copied to CRoomInfo by the arrow buttons and read back by ShowDropChoice.
// BindReadyStart needs the controls to exist, since a name it cannot find is left unbound.
constexpr uint16_t kReadyReq = 4008;
constexpr uint16_t kStartSpeedReq = 4130;
constexpr int32_t kDropEventTheme = 3;
constexpr uint32_t kKeyEnter = 28;
constexpr uint32_t kKeyF1 = 59;
constexpr uint32_t kKeyF4 = 62;

struct ReadyDropRow {
    const char* name;
    int32_t price[3];  // G, M, P
};

// The row is m_nDropItem, with row 0 for no drop, and the column is the pay kind. Pay kind 3, the
// gift pack, has no column, so code that indexes `price` has to keep it out.
constexpr ReadyDropRow kReadyDrops[] = {
    {"", {0, 0, 0}},
    {"鲜花", {20000, 150, 2}},
    {"普通寻宝袋", {20000, 150, 2}},
    {"高级寻宝袋", {150000, 1000, 12}},
};
const char* const kReadyGiftPack = "天使花束礼包";

const ReadyDropRow& ReadyDrop(int32_t item) { return kReadyDrops[item >= 0 && item <= 3 ? item : 0]; }

CPlayerInfo* ReadyOwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void ReadyInfoBox(const std::string& text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// A format may hold fewer than four %s, since surplus arguments are ignored, but not more. The
// text is cut at 511 bytes.
std::string ReadyFormat(const char* format, const std::string& a, const std::string& b = {},
                        const std::string& c = {}, const std::string& d = {}) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str(), d.c_str());
    return text;
}

bool ReadyOwnOnPlaySeat(const CRoomInfo& room) { return room.ownSeat < CRoomInfo::PLAY_SEATS; }

}  // namespace

void CStateRoom::BindReadyStart() {
    auto bind = [this](const char* name, void (CStateRoom::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
        if (Ctl2D::CCtlBase* control = Control(name))
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
    };
    bind("ready", &CStateRoom::OnReadyButtonClick);
    bind("cancel_ready", &CStateRoom::OnReadyButtonClick);
    bind("start", &CStateRoom::OnStartButtonClick);
    bind("changeroomname", &CStateRoom::OnChangeRoomNameButtonClick);
    bind("songselect", &CStateRoom::OnSongSelectButtonClick);
    // The two buttons of a pair share one handler, which tells them apart by comparing its source
    // with the named control.
    bind("AFinfoHide", &CStateRoom::OnDropInfoToggle);
    bind("AFinfoShow", &CStateRoom::OnDropInfoToggle);
    bind("AFitemLeft", &CStateRoom::OnDropItemButton);
    bind("AFitemRight", &CStateRoom::OnDropItemButton);
    bind("AFUseLeft", &CStateRoom::OnDropPayButton);
    bind("AFUseRight", &CStateRoom::OnDropPayButton);
    if (Ctl2D::CCtlBase* shortcut = Control("shortcut")) {
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnShortcutKeyDown));
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnShortcutKeyUp));
    }
}

// Drops need event theme 3. Modes 2 and 12 then qualify whatever the other settings are; modes 0
// and 11 only while key type, play option, room type and family flag are all 0, so mode 11 with
// play option 1 gives false.
bool CStateRoom::DropCapable(const CRoomInfo& room) const {
    const CUserSettings* settings = CUserSettings::Instance();
    if (!settings || settings->m_nEventTheme != kDropEventTheme) return false;
    const uint8_t mode = PlayMode(room);
    const bool plain = KeyType(room) == 0 && (mode == 0 || mode == 11) && PlayOption(room) == 0 &&
                       RoomType(room) == 0 && room.familyRoomFlag == 0;
    return plain || mode == 2 || mode == 12;
}

// False ends the operation: a refusal, an open confirmation box or a cancelled one.
bool CStateRoom::PassDropConfirmation(bool start) {
    // Runs twice for one confirmed press. The first call opens the box and returns false, which
    // ends the click; once the box is answered, StepDropConfirmation presses again and the second
    // call returns the stored answer.
    CRoomInfo* room = CRoomInfo::Instance();
    CPlayerInfo* own = ReadyOwnPlayer();
    if (!room || !DropCapable(*room)) return true;
    if (!start) {
        const CPlayerInfo* seated = ReadyOwnOnPlaySeat(*room) ? room->seatPlayers[room->ownSeat] : nullptr;
        if (seated && seated->readyFlag != 0) return true;  // cancelling needs no confirmation
    }
    // The answer is cleared as it is taken, so it serves one press and the next click asks again.
    if (m_nDropConfirmPending == 1) {
        const bool go = m_nDropConfirmAnswer == 1;
        m_nDropConfirmPending = 0;
        m_nDropConfirmAnswer = 0;
        return go;
    }
    if (m_nDropItem == 0) return true;
    const ReadyDropRow& drop = ReadyDrop(m_nDropItem);
    if (m_nPayKind >= 0 && m_nPayKind <= 2) {
        // Without a player record the balance counts as 0. Item 3 with pay kind 1 costs 1,000, so
        // 999 mCoins are refused; the gift pack skips this check, having no price.
        const int32_t balance = !own ? 0 : m_nPayKind == 0 ? own->gCoins : m_nPayKind == 1 ? own->mCoins : own->coinValue;
        if (balance < drop.price[m_nPayKind]) {
            ReadyInfoBox("没有足够的货币，支付所选物品！");
            return false;
        }
    }
    static const char* const kPriceFormats[] = {"%dG", "%dM", "%dP", "%dP"};
    const int kind = m_nPayKind >= 0 && m_nPayKind <= 3 ? m_nPayKind : 0;
    char price[32];
    // Pay kind 3 borrows column 2 only to keep the index inside the array; the flower's gift pack
    // sentence doesn't use the result.
    std::snprintf(price, sizeof price, kPriceFormats[kind], drop.price[kind < 3 ? kind : 2]);
    std::string text;
    // Items 2 and 3 are announced as charged when their note is hit, the flower only when the gift
    // succeeds, hence the separate sentences.
    if (m_nDropItem >= 2) {
        text = ReadyFormat("您选择在游戏里掉落%s，击中%s形状的NOTES后，会消耗%s,可以获得%s的哦，确定吗？", drop.name,
                           drop.name, price, drop.name);
    } else if (m_nPayKind == 3) {
        text = ReadyFormat("您选择在游戏里掉落鲜花，击中鲜花形状的NOTES后，可以赠送给异性，赠送成功会消耗一个%s的哦，确定吗？",
                           kReadyGiftPack);
    } else {
        text = ReadyFormat("您选择在游戏里掉落%s，击中%s形状的NOTES后，可以赠送给异性，赠送成功会消耗%s的哦，确定吗？",
                           drop.name, drop.name, price);
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return false;
    CNoticeDlg* box = ui->MessageBox(3, 0, 0, false);
    ui->SetMessageBoxString(text);
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_dropBoxGuard, [this](int button) { OnDropConfirmAnswer(button); }));
    return false;
}

// Only records the answer; the press follows from StepDropConfirmation. Every button but cancel
// counts as yes, and the answer is discarded if the room can no longer drop items.
void CStateRoom::OnDropConfirmAnswer(int button) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !DropCapable(*room)) return;
    m_nDropConfirmPending = 1;
    m_nDropConfirmAnswer = button == CNoticeDlg::ANSWER_CANCEL ? 0 : 1;
}

void CStateRoom::StepDropConfirmation() {
    if (m_nDropConfirmPending != 1) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    const bool master = room && room->ownSeat == room->masterSeat;
    const CPlayerInfo* seated = room && ReadyOwnOnPlaySeat(*room) ? room->seatPlayers[room->ownSeat] : nullptr;
    // An answer the click would not consume (the room changed meanwhile) is dropped: it would
    // otherwise press the button on every frame.
    if (!room || !DropCapable(*room) || (!master && seated && seated->readyFlag != 0)) {
        m_nDropConfirmPending = 0;
        m_nDropConfirmAnswer = 0;
        return;
    }
    // The repeated press reaches the pending branch of PassDropConfirmation, which clears the
    // answer. A cancelled box takes this way too: the call returns false there and no ready or
    // start request follows.
    if (master) OnStartButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    else OnReadyButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
}

// The same request serves ready and cancel_ready: it carries the speed, the drop item and the pay
// code, but not the state wanted.
void CStateRoom::OnReadyButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !PassDropConfirmation(false)) return;
    CMsg ready(kReadyReq);
    CMsgWriteU8(ready, room->speedIndex);
    CMsgWriteU8(ready, static_cast<uint8_t>(m_nDropItem));
    CMsgWriteU8(ready, RoomPayCode(m_nPayKind, true));
    SendToServer(ready, 1);
}

void CStateRoom::OnStartButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // The speed goes out before any check, so it is sent even when the confirmation or the start
    // rules end the click.
    CMsg speed(kStartSpeedReq);
    CMsgWriteU8(speed, room->speedIndex);
    SendToServer(speed, 1);
    if (!PassDropConfirmation(true)) return;
    const RoomStartSetup setup = RoomStartSetupOf(*room, m_bSystemRoom != 0, m_nDropItem, m_nPayKind);
    // PlanRoomStart decides whether the game may start and prepares the message. Both kinds of
    // refusal are handled before startData is changed or the start request is built.
    const RoomStartPlan plan =
        PlanRoomStart(setup, RoomStartSeatsOf(*room), RoomStartCandidates(setup.deviceKind, room->difficulty));
    if (plan.unknownModes) {
        // Modes come from the server's notices: a combination this client does not know is refused.
        LOG_ERROR("CStateRoom::OnStartButtonClick", "Wrong TeamMode: game kind " + std::to_string(setup.gameKind) +
                                                        ", room type " + std::to_string(setup.roomType) + ", play mode " +
                                                        std::to_string(setup.playMode));
        ReadyInfoBox("无法开局,请检查组队是否正确！");
        return;
    }
    if (!plan.refusal.empty()) {
        ReadyInfoBox(plan.refusal);
        return;
    }
    // A negative team mode means the plan sets none, and the value in startData stays.
    if (plan.teamMode >= 0) room->startData.teamMode = plan.teamMode;
    CMsg start(plan.id);
    if (!plan.body.empty()) start.WriteData(plan.body.data(), plan.body.size());
    SendToServer(start, 1);
}

void CStateRoom::OnDropInfoToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const bool open = source && source == Control("AFinfoShow");
    ShowControl("AFinfo", open);
    ShowControl("AFinfoHide", open);
    ShowControl("AFinfoShow", !open);
}

// Item 2 with pay kind 1 shows "150 M"; pay kind 3 shows the pack's name, as it has no price.
void CStateRoom::ShowDropPrice() {
    char text[64];
    if (m_nPayKind == 3) {
        std::snprintf(text, sizeof text, "%s", kReadyGiftPack);
    } else {
        static const char* const kFormats[] = {"%d G", "%d M", "%d P"};
        const int kind = m_nPayKind >= 0 && m_nPayKind <= 2 ? m_nPayKind : 0;
        std::snprintf(text, sizeof text, kFormats[kind], ReadyDrop(m_nDropItem).price[kind]);
    }
    SetText("AFitemNum", text);
}

void CStateRoom::OnDropItemButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const bool left = source && source == Control("AFitemLeft");
    // Wraps round the choices 0 to 3: left from 0 gives 3, right from 3 gives 0.
    m_nDropItem = left ? (m_nDropItem <= 0 ? 3 : m_nDropItem - 1) : (m_nDropItem >= 3 ? 0 : m_nDropItem + 1);
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->dropFlag = m_nDropItem != 0 ? 1 : 0;
        room->dropKind = static_cast<uint8_t>(m_nDropItem);
    }
    // The gift pack pays for item 1 only, so moving to another item falls back to pay kind 0.
    if (m_nPayKind == 3 && m_nDropItem != 1) m_nPayKind = 0;
    for (int i = 0; i < 4; ++i) ShowControl("AFitemPic_" + std::to_string(i), i == m_nDropItem);
    ShowDropPrice();
}

void CStateRoom::OnDropPayButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CRoomInfo* room = CRoomInfo::Instance();
    // Kind 3 joins the cycle only for item 1 with a pack left: the right button then runs 0, 1, 2,
    // 3, 0, otherwise 0, 1, 2, 0.
    const bool giftPack = room && room->startData.giftPackCount > 0 && m_nDropItem == 1;
    const int top = giftPack ? 3 : 2;
    const bool left = source && source == Control("AFUseLeft");
    m_nPayKind = left ? (m_nPayKind <= 0 ? top : m_nPayKind - 1) : (m_nPayKind >= top ? 0 : m_nPayKind + 1);
    if (room) room->dropPayKind = static_cast<uint8_t>(m_nPayKind);
    ShowDropPrice();
}

// Works the opposite way to the arrow buttons, taking the choice from CRoomInfo. Numbers above 3
// become 0, so a picture and a price row exist for the result.
void CStateRoom::ShowDropChoice() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    m_nDropItem = room->dropKind <= 3 ? room->dropKind : 0;
    for (int i = 0; i < 4; ++i) ShowControl("AFitemPic_" + std::to_string(i), i == m_nDropItem);
    // With no packs left the gift pack choice is dropped, in the room data as well.
    if (room->dropPayKind == 3 && room->startData.giftPackCount == 0) room->dropPayKind = 0;
    m_nPayKind = room->dropPayKind <= 3 ? room->dropPayKind : 0;
    ShowDropPrice();
}

void CStateRoom::ResetDropChoice() {
    ShowControl("AngleFlowerPanel", false);
    // Clearing the pending answer along with the choice keeps StepDropConfirmation from pressing a
    // button for a choice that is gone.
    m_nDropItem = m_nPayKind = m_nDropConfirmPending = m_nDropConfirmAnswer = 0;
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->dropFlag = 0;
        room->dropKind = 0;
        room->dropPayKind = 0;
    }
}

// While the chat box has the focus a key neither walks nor presses a button, but the chat manager
// still gets it. An open dialog screen stops all three.
void CStateRoom::OnShortcutKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    CChatSysMgr* chat = CChatSysMgr::Instance();
    Ctl2D::CCtlBase* edit = Control("ChatEdit");
    const bool typing = edit && Ctl2D::GetFocusElement() == edit;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!typing && room && ReadyOwnOnPlaySeat(*room) && key == kKeyEnter && room->keyboardMode == 0) {
        // Only a dance mat's Enter presses the button.
        if (room->ownSeat == room->masterSeat) OnStartButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
        else OnReadyButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    }
    if (!typing) OnWalkKeyDown(key);
    if (chat) chat->OnKeyDown(static_cast<int32_t>(key));
}

void CStateRoom::OnShortcutKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // Unlike presses, releases are passed on even while typing, so a walk key held when the chat
    // box took the focus is still let go.
    OnWalkKeyUp(key);
    // F1 acts on release, as start for the master and as the ready toggle for the other seated
    // players; the system room and spectators are left out.
    if (key == kKeyF1 && !m_bSystemRoom && ReadyOwnPlayer() && ReadyOwnOnPlaySeat(*room)) {
        if (room->ownSeat == room->masterSeat) OnStartButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
        else OnReadyButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    }
    if (key == kKeyF4) UseRoomItem();
}

void CStateRoom::OnChangeRoomNameButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The dialog disables the room's screen while it is open; the frame step drives and deletes it.
    OpenDialog(DLG_ROOM_NAME, new CRoomNameEditDlg());
    // A seated character stays seated while the dialog is open.
    if (m_dialogs[DLG_ROOM_NAME]) m_bFurnitureHold = 1;
}

void CStateRoom::OnSongSelectButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room || room->ownSeat != room->masterSeat) return;
    const char* refusal = nullptr;
    // Both refusals concern keyboardMode 0 only; with any other mode the dialog opens.
    if (GameKind(*room) == 2 && room->keyboardMode == 0) refusal = "跳舞毯无法选择灵键模式歌曲";
    else if (RoomType(*room) == 4 && room->keyboardMode == 0) refusal = "跳舞毯无法选择炫彩歌曲";
    // A refusal opens no dialog, so nothing would resume the music: it keeps playing.
    if (refusal) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString(refusal);
        }
        return;
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(true);
    // The game kind picks the dialog class, and all three classes go into the same slot,
    // DLG_MUSIC_SEL.
    switch (GameKind(*room)) {
    case 1: OpenDialog(DLG_MUSIC_SEL, new CMusicSelQKDlg()); break;
    case 2: OpenDialog(DLG_MUSIC_SEL, new CMusicSelVRMDlg()); break;
    default: OpenDialog(DLG_MUSIC_SEL, new CMusicSelDlg()); break;
    }
}
