/*
 * Gives both lobby screens their common behaviour as free functions that look controls up by name
 * at each call instead of keeping pointers to them. The layout must therefore be loaded first, and
 * a missing control or manager mostly turns a call into a no-op. The tab functions rest on one
 * index order, which the button and list name tables share. Dialogs live in raw pointer slots that
 * belong to the screen: the social host's hooks fill and replace them, and the drive functions
 * process them and act on what a closed profile asks for.
 */
#include "state/lobby/LobbyCommon.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/global/ItemDialogSet.h"
#include "dialog/global/MailDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "state/ScreenDialogs.h"
#include "platform/core/Time.h"
#include "store/SmallStores.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// The index is the tab number, and both tables must keep the same order: SelectTab relies on 1
// being the friends, and the loops over the tabs run to a literal 4.
constexpr const char* kLobbyTabButtons[] = {"AllUserButton", "FriendButton", "FamilyButton", "BlacklistButton"};
constexpr const char* kLobbyTabLists[] = {"AllUserList", "FriendList", "FamilyList", "BlackList"};

// Names in the player lists are compared as at most this many bytes.
constexpr size_t kLobbyNameBytes = 49;

// Empty while no own player exists, so a comparison with a real name then finds no match and that
// name counts as someone else's.
std::string LobbyOwnName() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players && players->ownPlayer ? std::string(players->ownPlayer->name) : std::string();
}

// Null when the layout lacks the button or the control has another type. The tab is not
// range-checked, so it must be 0 to 3.
Ctl2D::CCtl3StateButton* LobbyTabButton(int tab) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(kLobbyTabButtons[tab]));
}

}  // namespace

namespace lobby {

bool RestartEffect(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    if (!effect) return false;
    effect->Restart();
    return true;
}

void RestartClosing() {
    // The results are ignored on purpose: a layout that has only some of the transitions still
    // restarts those.
    for (const char* name : {"tranwin12", "tranwin22", "tranwin32", "tranwin42"}) RestartEffect(name);
}

void Shadow(const std::string& name, uint32_t colour, uint32_t mode) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) {
        control->SetShadowMode(mode);
        control->m_dwShadowColor = colour;
    }
}

void AddressWhisper(const std::string& name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit"));
    if (!edit) return;
    edit->SetText(("[" + name + "] ").c_str());
    Ctl2D::SetFocusedEdit(edit);
}

std::string WhisperFromPlayerRow(int32_t row) {
    const int tab = SelectedTab();
    // The tab is tested before it indexes the table, because SelectedTab returns -1 when no button
    // is checked.
    auto* list = tab < 0 ? nullptr : dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(kLobbyTabLists[tab]));
    std::string name;
    if (!list || !list->GetItemText(row, 0, name)) return std::string();
    // Only the first 49 bytes of each name count, so two names that differ after that are the same
    // player here. The own row addresses nobody, but its name is still returned.
    if (name.compare(0, kLobbyNameBytes, LobbyOwnName(), 0, kLobbyNameBytes) != 0) AddressWhisper(name);
    return name;
}

void WhisperFromChatLine(bool fromFriends) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(fromFriends ? "FriendChatList" : "AllChatList"));
    if (!list) return;
    const Ctl2D::ListRow* line = list->GetRow(list->GetCurSel());
    // A line without a sender name has nobody to whisper to.
    if (!line || line->name.empty() || line->name == LobbyOwnName()) return;
    AddressWhisper(line->name);
}

void Box(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    ui->MessageBox(kind, kind == 0 ? 1 : 0, 0, false);
    ui->SetMessageBoxString(text);
}

int SelectedTab() {
    for (int tab = 0; tab < 4; ++tab)
        if (Ctl2D::CCtl3StateButton* button = LobbyTabButton(tab); button && button->IsChecked()) return tab;
    return -1;
}

void SelectTab(Ctl2D::CCtlElement* source, const std::function<void()>& openNotice) {
    if (!source) return;
    const CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    // Queued notices divert the press before the loop below, so no list changes its visibility.
    if (source == FindControl("FriendButton") && notices && notices->GetCount() > 0) {
        if (openNotice) openNotice();
        Ctl2D::CCtlBase* friends = FindControl("FriendList");
        // The check mark is taken from the list's real visibility, read after the notice callback,
        // so the press cannot leave the friend button checked above a hidden list.
        if (Ctl2D::CCtl3StateButton* button = LobbyTabButton(1)) button->SetChecked(friends && friends->IsShown());
        return;
    }
    for (int tab = 0; tab < 4; ++tab) {
        Ctl2D::CCtl3StateButton* button = LobbyTabButton(tab);
        // A source that is none of the four buttons matches nothing, which unchecks every tab and
        // hides every list.
        const bool chosen = button && button == source;
        if (button) button->SetChecked(chosen);
        ShowControl(kLobbyTabLists[tab], chosen);
        EnableControl(kLobbyTabLists[tab], chosen);
    }
}

std::string PercentEncode(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The unsigned value matters: a negative char would be widened with its sign and print as
        // eight hex digits instead of two. As it is, a space becomes %20 and the bytes C3 A4
        // become %C3%A4.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (plain) {
            out += c;
            continue;
        }
        // Room for the percent sign, two digits and the terminator.
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        out += escaped;
    }
    return out;
}

// False means either an empty slot or a dialog still running. The closed test follows Process, so
// a dialog that closes during this call is deleted in the same call, after its own code has
// returned.
bool DriveDialog(CDlgBase*& dialog) {
    if (!dialog) return false;
    dialog->Process();
    if (!dialog->IsClosed()) return false;
    delete dialog;
    dialog = nullptr;
    return true;
}

void DrivePlayerInfoSlot(CDlgBase*& slot, ISocialHost* host, const char* screen) {
    // The outcome names at most one follow-up, which is passed to the host below.
    const PlayerInfoOutcome info = DrivePlayerInfo(slot, host ? host->ChatInput() : nullptr);
    switch (info.next) {
    case PlayerInfoNext::Mail:
        if (host) host->OpenMail(info.name);
        break;
    case PlayerInfoNext::Synthesis:
        // Logged when there is no host or when it returns false, which CLobbySocialHost does for a
        // hook that was not set. The same test guards the cases below.
        if (!host || !host->OpenSynthesis()) MissingDialog(screen, "synthesis dialog");
        break;
    case PlayerInfoNext::Certificate:
        if (!host || !host->OpenCertificate(info.name, info.gender)) MissingDialog(screen, "couple certificate dialog");
        break;
    case PlayerInfoNext::Bangle:
        if (!host || !host->OpenBangleShow()) MissingDialog(screen, "bangle display dialog");
        break;
    case PlayerInfoNext::Vip:
        if (!host || !host->OpenVip()) MissingDialog(screen, "VIP dialog");
        break;
    case PlayerInfoNext::LoveHouse:
        if (!host || !host->OpenLoveHouseInfo(info.name)) MissingDialog(screen, "love-house information dialog");
        break;
    case PlayerInfoNext::None:
    case PlayerInfoNext::Reopen: break;
    }
}

// Codes -1 to -4 and -6 have a text. Any other, -5 included, gives null, so the caller must test
// the result before building a string from it.
const char* JoinRefusalText(int32_t code) {
    switch (code) {
    case -1: return "该舞台不存在";
    case -2: return "该舞台已满";
    case -3: return "密码输入错误";
    case -4: return "该舞台正在游戏中";
    case -6: return "至少需要10级才可进入该房间，请继续加油吧";
    default: return nullptr;
    }
}

void Pics(const char* set, bool load) {
    if (!g_pUIPicMgr) return;
    if (load)
        g_pUIPicMgr->LoadPics(set, 0);
    else
        g_pUIPicMgr->UnloadPics(set);
}

void HideReadFriendNotices(bool noticeDialogOpen) {
    const CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    // A missing queue counts as an empty one.
    if (!noticeDialogOpen && (!notices || notices->GetCount() == 0)) HideControl("FriendNotice");
}

void OpenOwnPlayerInfo(ISocialHost* host) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (host && own) host->OpenPlayerInfo(own->name, own->gender);
}

void MissingDialog(const char* handler, const char* dialog) {
    LOG_ERROR(handler, std::string("there is no ") + dialog + " in this program yet");
}

void AttachChat(const char* panel) {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    if (!chat) return;
    // A control that is absent or of another type is handed on as null.
    auto list = [](const char* name) { return dynamic_cast<Ctl2D::CCtlTextList*>(FindControl(name)); };
    chat->AttachPanel(dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit")), list("AllChatList"), list("FriendChatList"),
                      list("FamilyChatList"), FindControl("chatmode"), FindControl("friendchatmode"),
                      FindControl("Familychatmode"), FindControl("expression"), FindControl("ChatSendButton"),
                      FindControl(panel));
}

bool AnswersSocially(bool contest, uint16_t id) {
    // The first set is answered by both lobbies, the second only by the plain one: 6501 gives true
    // for the lobby and false for the contest lobby, while 2001 gives true for both.
    auto oneOf = [id](std::initializer_list<uint16_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (oneOf({2001, 2011, 2026, 2027, 2028, 2032, 2034, 2036, 2047, 2060, 2062, 2064, 2074, 2076, 6001, 7001, 7018, 7550,
               11013, 11015}))
        return true;
    return !contest && oneOf({2058, 2087, 6501, 6505, 6507, 6511, 11019, 11025});
}

void RequestMailboxAgain(bool mailOpen, uint32_t& last, uint32_t gapMs) {
    if (mailOpen) return;
    const uint32_t now = plat::timeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps: last 0xFFFFFFF0 and now
    // 0x10 give 32. A gap of exactly gapMs is still too short.
    if (now - last <= gapMs) return;
    plat::CMsg mail(6000);
    CMsgWriteU8(mail, 0);
    SendToServer(mail, 1);
    // Moved only when a request went out, so refused calls do not push the next one back.
    last = now;
    if (CMailStore* mails = CMailStore::Instance()) mails->Clear();
}

}  // namespace lobby

// The hooks keep the raw array pointer, so the slots must outlive the host that holds them. The
// indexes are not checked against the count. Hooks not set here stay empty, and the host then uses
// its fallback or reports false.
CLobbySocialHost::Hooks CLobbySocialHost::SlotHooks(CDlgBase** slots, int count, int info, int item, int mail,
                                                    int ignored) {
    Hooks hooks;
    hooks.anyDialogOpen = [slots, count, ignored] {
        // With ignored at -1 no index matches, so every filled slot counts.
        for (int i = 0; i < count; ++i)
            if (slots[i] && i != ignored) return true;
        return false;
    };
    hooks.infoOpen = [slots, info] { return slots[info] != nullptr; };
    hooks.itemOpen = [slots, item] { return slots[item] != nullptr; };
    hooks.mailOpen = [slots, mail] { return slots[mail] != nullptr; };
    hooks.openPlayerInfo = [slots, count, info](const std::string& name, uint8_t gender) {
        // The callback deletes the dialog in the slot it is given and clears the pointer, so later
        // open tests see the slot empty and nothing is deleted twice.
        screen_dialogs::CloseLayerHolder(slots, count, info, [slots](int other) {
            delete slots[other];
            slots[other] = nullptr;
        });
        ::OpenPlayerInfo(slots[info], name, gender);
    };
    hooks.openMail = [slots, count, mail](const std::string& receiver) {
        screen_dialogs::CloseLayerHolder(slots, count, mail, [slots](int other) {
            delete slots[other];
            slots[other] = nullptr;
        });
        // A mail dialog already open is replaced, since the new one is addressed to another
        // receiver; deleting an empty slot does nothing.
        delete slots[mail];
        slots[mail] = NewMailDlg(receiver);
    };
    return hooks;
}

// Call this on the result of SlotHooks, which starts from fresh hooks. Each lambda holds its own
// copy of the opener and the slot numbers, so the caller's may go away, but whatever the opener
// refers to must live on. The opener receives the new dialog as a raw pointer. The love-house hook
// is left for the screen to set.
void CLobbySocialHost::AddFollowUps(Hooks& hooks, const std::function<void(int, CDlgBase*)>& open, FollowUpSlots slots) {
    hooks.openSynthesis = [open, slots] { open(slots.synthesis, new CRefineExDlg()); };
    hooks.openCertificate = [open, slots](const std::string& name, int32_t gender) {
        open(slots.certificate, NewCertificateDialog(name, gender));
    };
    hooks.openVip = [open, slots] { open(slots.vip, NewTargetVipDialog()); };
    hooks.openBangleShow = [open, slots] { open(slots.bangleShow, NewTargetBangleShow()); };
}

void CLobbySocialHost::SetSpeakerTip(const std::string& text) {
    if (auto* send = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("ChatSendButton"))) send->SetTipText(text);
}

void CPanelWheelWindows::Bind(std::initializer_list<const char*> names) {
    // Drops the pointers of an earlier binding, which may belong to a layout that is gone.
    m_windows.clear();
    for (const char* name : names)
        if (auto* window = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(name))) {
            // The delegate points to this object, so it must stay at its address for as long as
            // the windows can report presses.
            window->Listeners<Ctl2D::CTL_EVT_WHEELOWNER_PRESS>().PushBack(Ctl2D::MakeDelegate(this, &CPanelWheelWindows::OnPress));
            m_windows.push_back(window);
        }
}

void CPanelWheelWindows::OnPress(Ctl2D::CCtlElement* source) {
    // Every window is set on each press, so at most one keeps the wheel.
    for (Ctl2D::CCtlStatic* window : m_windows) window->EnableScrollBarWheel(static_cast<Ctl2D::CCtlElement*>(window) == source);
}
