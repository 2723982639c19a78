/*
 * Binds one chat manager to the chat controls of whichever screen is showing. The AttachPanel
 * variants collect their controls in a PanelArgs for Attach, which stores the pointers, binds the
 * handlers, builds the pop-up menu and refills the lists from the line stores. Those pointers hold
 * only until ReleasePanel, while the stores and the sent-line history carry over to the next
 * screen. The visible mode button doubles as the current mode, which the sending code reads. Enter
 * and the arrow keys come in through OnKeyDown, where two flags steer the typing focus between the
 * chat box and the player's seat input.
 */
#include "chat/ChatSysMgr.h"

#include <algorithm>
#include <cstring>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/Delegate.h"
#include "2DControl/EditEngine.h"
#include "EmotePanel.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatActor.h"
#include "chat/ChatContext.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomWire.h"
#include "dialog/global/LoudSpeakerDlg.h"
#include "system/FontMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlEdit;
using Ctl2D::CCtlElement;
using Ctl2D::CCtlTextList;

namespace {

// Set by the constructor, so the manager created last is the one Instance returns.
CChatSysMgr* g_pChatSysMgr = nullptr;

constexpr int32_t kChatKeyEnter = 28;
constexpr int32_t kChatKeyUp = 200;
constexpr int32_t kChatKeyDown = 208;
constexpr int kChatStateContestLobby = 4;
constexpr int kChatStateRoom = 6;
constexpr int kChatStateHall = 16;
constexpr int kChatStateArrowPlay = 13;
constexpr int kChatStateLoveHouse = 26;
constexpr int kChatStateChartTest = 31;
// Time without a new line after which Update hides the lists on the play screens.
constexpr uint32_t kChatPlayListsHideMs = 10000;

// For controls that swap places, such as the lists of the modes: the one switched off must also
// stop reacting to the pointer.
void ChatShowAndEnable(CCtlBase* control, bool on) {
    if (control == nullptr) return;
    control->Show(on);
    control->Enable(on);
}

// Leaves the enabled state as it is, so a control hidden this way works again as soon as it is
// shown.
void ShowControlIf(CCtlBase* control, bool on) {
    if (control) control->Show(on);
}

// States 10 to 12 share one layout, although their menu has to sit in different places; SetPopMenu
// moves it afterwards.
const char* ChatPopMenuLayout(int state) {
    switch (state) {
    case 3:
    case 16: return "StateCommunityHall\\LobbyPopMenu.xml";
    case 4: return "MatchLobby\\MatchLobbyPopMenu.xml";
    case 5: return "MatchLobbyStage\\MatchLobbyPopMenu.xml";
    case 6:
    case 7:
    case 8: return "Room\\RoomPopMenu.xml";
    case 10:
    case 11:
    case 12: return "GamePlay\\ChatSysMgr\\RoomPopMenu.xml";
    case 13: return "GamePlay_QK\\ChatSysMgr\\RoomPopMenu.xml";
    case 24: return "FamilyRoom\\FamilyRoomPopMenu.xml";
    case 26: return "My3dHouse\\CohabitHousePopMenu.xml";
    default: return nullptr;  // no pop-up menu: the panel works without one
    }
}

// A screen may hand the same controls over again (the love house after its photo booth): a
// handler already bound to the control is replaced, so one press runs it once.
template <class List, class T, class Method>
void BindChatOnce(List& listeners, T* self, Method method) {
    listeners.Remove(Ctl2D::MakeDelegate(self, method));
    listeners.PushBack(Ctl2D::MakeDelegate(self, method));
}

template <class T>
void BindChatClick(CCtlBase* control, T* self, void (T::*method)(uint32_t, CCtlElement*, uint32_t)) {
    // Screens pass null for buttons they do not have, and those are skipped.
    if (control) BindChatOnce(control->Listeners<Ctl2D::CTL_EVT_COMMAND>(), self, method);
}

}  // namespace

namespace chatctx {

// 0 stands for no state manager. It matches none of the states tested by the chat code, so the
// default branches apply.
int CurrentState() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}

bool IsRoomState(int state) { return state >= 6 && state <= 8; }
bool IsPlayState(int state) { return state >= 10 && state <= 13; }

// Null without a player manager, so callers test the result before using it.
CPlayerInfo* OwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

std::string OwnName() {
    const CPlayerInfo* own = OwnPlayer();
    return own ? std::string(own->name) : std::string();
}

// Sets the editing engine, the focused edit and the focused element together. OnKeyDown compares
// the first two before it lets Up and Down walk the history, so setting just one of them would
// leave those keys dead.
void FocusEdit(CCtlEdit* edit) {
    if (edit == nullptr) return;
    Ctl2D::CEditEngine::SetActive(edit->GetEngine());
    Ctl2D::SetFocusedEdit(edit);
    Ctl2D::SetFocusElement(edit);
}

}  // namespace chatctx

// --- line stores ---------------------------------------------------------------------------------

static_assert(ChatLineStore::kLimit > static_cast<size_t>(CChatSysMgr::kListRowLimit), "a refill must fill a list");

// The four vectors run in parallel: index i in each belongs to the same line. Adding and dropping
// must therefore touch all four, or texts would show under another sender's name or colour. At
// most one line is over the limit after a call, so one removal is enough.
void ChatLineStore::Append(const std::string& text, uint32_t colour, const std::string& name, bool flag) {
    texts.push_back(text);
    colours.push_back(colour);
    names.push_back(name);
    flags.push_back(flag);
    if (texts.size() <= kLimit) return;
    texts.erase(texts.begin());
    colours.erase(colours.begin());
    names.erase(names.begin());
    flags.erase(flags.begin());
}

void ChatLineStore::Clear() {
    texts.clear();
    colours.clear();
    names.clear();
    flags.clear();
}

// --- the manager ---------------------------------------------------------------------------------

struct CChatSysMgr::PanelArgs {
    // The defaults describe a panel without the control in question, so each AttachPanel variant
    // sets only what its screen has.
    EnterKind enter = EnterKind::Plain;
    CCtlEdit* edit = nullptr;
    CCtlTextList* secondList = nullptr;
    CCtlTextList* mainList = nullptr;
    CCtlTextList* friendList = nullptr;
    CCtlTextList* familyList = nullptr;
    CCtlBase* modes[3] = {};
    CCtlBase* expression = nullptr;
    CCtlBase* speaker = nullptr;
    CCtlBase* panel = nullptr;
    CCtlBase* banner = nullptr;
    const SeatInputs* male = nullptr;
    const SeatInputs* female = nullptr;
    const SeatActors* actors = nullptr;
    // Makes Attach raise m_bSeatFocus, so that the first Enter in a room goes to the seat input.
    bool seats = false;
    bool tooltip = true;
    // Leaves the speaker without a tip in the hall and the contest lobby.
    bool skipTipOnLobbies = false;
    // Tells SendChat to ignore the mode buttons.
    bool singleList = false;
};

CChatSysMgr::CChatSysMgr() { g_pChatSysMgr = this; }

CChatSysMgr::~CChatSysMgr() {
    // The dialog forgets this manager when it goes; the manager only drops its pointer.
    m_pSpeakerDlg = nullptr;
    // Another manager may have registered itself in the meantime; its pointer must stay.
    if (g_pChatSysMgr == this) g_pChatSysMgr = nullptr;
}

CChatSysMgr* CChatSysMgr::Instance() { return g_pChatSysMgr; }

// The switch can stay on after the chart test is left, so the state is asked as well and the flag
// has no effect on other screens.
bool CChatSysMgr::IsAutoPlay() const { return m_bAutoPlay && chatctx::CurrentState() == kChatStateChartTest; }

CChatSysMgr::PanelArgs CChatSysMgr::CommonPanel(CCtlEdit* edit, CCtlTextList* secondList, CCtlTextList* mainList,
                                                CCtlTextList* friendList, CCtlTextList* familyList,
                                                CCtlBase* channelMode, CCtlBase* friendMode, CCtlBase* familyMode,
                                                CCtlBase* expression, CCtlBase* speaker, CCtlBase* panel) {
    PanelArgs args;
    args.edit = edit;
    args.secondList = secondList;
    args.mainList = mainList;
    args.friendList = friendList;
    args.familyList = familyList;
    // The order is fixed: Attach unpacks 0 as channel, 1 as friends and 2 as family.
    args.modes[0] = channelMode;
    args.modes[1] = friendMode;
    args.modes[2] = familyMode;
    args.expression = expression;
    args.speaker = speaker;
    args.panel = panel;
    return args;
}

// The screens with seats: their input boxes and characters, and the Enter handler that goes with them.
void CChatSysMgr::AddSeats(PanelArgs& args, EnterKind enter, const SeatInputs* male, const SeatInputs* female,
                           const SeatActors* actors) {
    args.enter = enter;
    args.male = male;
    args.female = female;
    args.actors = actors;
    args.seats = true;
}

void CChatSysMgr::AttachPanel(CCtlEdit* edit, CCtlTextList* mainList, CCtlTextList* friendList,
                              CCtlTextList* familyList, CCtlBase* channelMode, CCtlBase* friendMode,
                              CCtlBase* familyMode, CCtlBase* expression, CCtlBase* speaker, CCtlBase* panel) {
    PanelArgs args = CommonPanel(edit, nullptr, mainList, friendList, familyList, channelMode, friendMode, familyMode,
                                 expression, speaker, panel);
    args.skipTipOnLobbies = true;
    Attach(args);
}

void CChatSysMgr::AttachPanelHall(CCtlEdit* edit, CCtlTextList* secondList, CCtlTextList* mainList,
                                  CCtlTextList* friendList, CCtlTextList* familyList, CCtlBase* channelMode,
                                  CCtlBase* friendMode, CCtlBase* familyMode, CCtlBase* expression, CCtlBase* speaker,
                                  CCtlBase* panel, CCtlBase* banner) {
    PanelArgs args = CommonPanel(edit, secondList, mainList, friendList, familyList, channelMode, friendMode,
                                 familyMode, expression, speaker, panel);
    args.banner = banner;
    args.skipTipOnLobbies = true;
    Attach(args);
}

void CChatSysMgr::AttachPanelRoom(CCtlEdit* edit, CCtlTextList* secondList, CCtlTextList* mainList,
                                  CCtlTextList* friendList, CCtlTextList* familyList, CCtlBase* channelMode,
                                  CCtlBase* friendMode, CCtlBase* familyMode, CCtlBase* expression, CCtlBase* speaker,
                                  CCtlBase* panel, const SeatInputs* maleInputs, const SeatInputs* femaleInputs,
                                  const SeatActors* actors, CCtlBase* banner) {
    PanelArgs args = CommonPanel(edit, secondList, mainList, friendList, familyList, channelMode, friendMode,
                                 familyMode, expression, speaker, panel);
    AddSeats(args, EnterKind::Room, maleInputs, femaleInputs, actors);
    args.banner = banner;
    Attach(args);
}

void CChatSysMgr::AttachPanelMatchRoom(CCtlEdit* edit, CCtlTextList* mainList, CCtlTextList* friendList,
                                       CCtlTextList* familyList, CCtlBase* channelMode, CCtlBase* friendMode,
                                       CCtlBase* familyMode, CCtlBase* expression, CCtlBase* speaker, CCtlBase* panel,
                                       const SeatInputs* maleInputs, const SeatInputs* femaleInputs,
                                       const SeatActors* actors, CCtlBase* banner) {
    // Same as a room, but without the second list.
    AttachPanelRoom(edit, nullptr, mainList, friendList, familyList, channelMode, friendMode, familyMode, expression,
                    speaker, panel, maleInputs, femaleInputs, actors, banner);
}

void CChatSysMgr::AttachPanelCohabit(CCtlEdit* edit, CCtlTextList* mainList, CCtlBase* expression,
                                     CCtlBase* speaker, CCtlBase* panel, const SeatInputs* maleInputs,
                                     const SeatInputs* femaleInputs, const SeatActors* actors, CCtlBase* banner) {
    // With no mode buttons and no friend or family lists, the house panel stays in channel mode.
    PanelArgs args = CommonPanel(edit, nullptr, mainList, nullptr, nullptr, nullptr, nullptr, nullptr, expression,
                                 speaker, panel);
    AddSeats(args, EnterKind::House, maleInputs, femaleInputs, actors);
    args.banner = banner;
    Attach(args);
}

void CChatSysMgr::AttachPanelPhotoSticker(CCtlEdit* edit, CCtlTextList* mainList, CCtlBase* expression,
                                          CCtlBase* speaker, CCtlBase* panel) {
    PanelArgs args = CommonPanel(edit, nullptr, mainList, nullptr, nullptr, nullptr, nullptr, nullptr, expression,
                                 speaker, panel);
    args.tooltip = false;
    args.singleList = true;
    Attach(args);
}

// Callable again with the same controls, since handlers are replaced instead of added. The
// pointers must be stored before the later steps: ShowModeButtons, SetPopMenu and RestoreLists
// work on the members, not on args.
void CChatSysMgr::Attach(const PanelArgs& args) {
    m_pEdit = args.edit;
    if (m_pEdit) {
        auto& enter = m_pEdit->OnEnterListeners();
        // The box may still carry the handler of another panel kind. All three are removed first,
        // because a leftover one would make a single Enter send the line twice.
        for (auto handler : {&CChatSysMgr::OnEditEnter, &CChatSysMgr::OnEditEnterRoom, &CChatSysMgr::OnEditEnterHouse})
            enter.Remove(Ctl2D::MakeDelegate(this, handler));
        if (args.enter == EnterKind::Room) enter.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEditEnterRoom));
        else if (args.enter == EnterKind::House) enter.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEditEnterHouse));
        else enter.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEditEnter));
    }
    m_pSecondList = args.secondList;
    m_pMainList = args.mainList;
    m_pFriendList = args.friendList;
    m_pFamilyList = args.familyList;
    // Chat lists draw emote commands as their pictures.
    for (CCtlTextList* list : {m_pSecondList, m_pMainList, m_pFriendList, m_pFamilyList})
        if (list) list->SetEmotes(true);
    m_pChannelMode = args.modes[0];
    m_pFriendMode = args.modes[1];
    m_pFamilyMode = args.modes[2];
    for (CCtlBase* mode : args.modes) BindChatClick(mode, this, &CChatSysMgr::OnChatModeClick);
    // Each new panel starts in channel mode.
    ShowModeButtons(true, false, false);
    m_pBanner = args.banner;
    BindChatClick(m_pBanner, this, &CChatSysMgr::OnBannerClick);
    m_pExpression = args.expression;
    BindChatClick(m_pExpression, this, &CChatSysMgr::OnExpressionClick);
    m_pSpeaker = args.speaker;
    BindChatClick(m_pSpeaker, this, &CChatSysMgr::OnSpeakerClick);
    if (args.tooltip) SetSpeakerTip(m_pSpeaker, args.skipTipOnLobbies);
    // The seat tables are copied, so the caller's need not outlive this call. A panel without
    // seats gets empty ones, which keeps pointers from an earlier room from being used.
    m_maleInputs = args.male ? *args.male : SeatInputs{};
    m_femaleInputs = args.female ? *args.female : SeatInputs{};
    m_actors = args.actors ? *args.actors : SeatActors{};
    m_pPanel = args.panel;
    if (m_pPanel)
        BindChatOnce(m_pPanel->Listeners<Ctl2D::CTL_EVT_WHEELOWNER_PRESS>(), this, &CChatSysMgr::OnPanelWindowEvent);
    SetPopMenu();
    if (CFontMgr* fonts = CFontMgr::Instance()) m_hRowFont = fonts->GetFont("SimSun", 0, 12, 14, false);
    m_bEnterFocus = true;
    m_bHistoryReset = false;
    m_nHistoryIndex = 0;
    // Until a new prefix is stored, typing "/r " just empties the box.
    m_strReplyPrefix.clear();
    if (args.seats) m_bSeatFocus = true;
    m_bSingleList = args.singleList;
    RestoreLists();
    // On this screen the plain panel takes the typing at once, without waiting for an Enter.
    if (chatctx::CurrentState() == kChatStateArrowPlay && args.enter == EnterKind::Plain && !args.singleList) chatctx::FocusEdit(m_pEdit);
}

// The count is written into the tip as fixed text, so it shows the stock at the time of the call
// and must be set again after a change.
void CChatSysMgr::SetSpeakerTip(CCtlBase* speaker, bool skipOnLobbies) {
    if (speaker == nullptr) return;
    const int state = chatctx::CurrentState();
    if (skipOnLobbies && (state == kChatStateHall || state == kChatStateContestLobby)) return;
    const CPlayerInfo* own = chatctx::OwnPlayer();
    // A missing player gives EMPTY_ID, which must match neither speaker id; only then do the two
    // branches below read own while it is set.
    const int32_t equipped = own ? own->useSlots[3].itemId : CPlayerInfo::EMPTY_ID;
    if (equipped == chatctx::kSmallSpeaker) speaker->SetTipTextF("剩余小喇叭个数: %d", own->itemCount100000);
    else if (equipped == chatctx::kLargeSpeaker) speaker->SetTipTextF("剩余大喇叭个数: %d", own->itemCounts2[0]);
    else speaker->SetTipText("没有喇叭");
}

// Replays the stored lines in their order of arrival into the lists just attached. Only states 6
// and 16 copy the channel lines to the second list too.
void CChatSysMgr::RestoreLists() {
    const bool second = chatctx::CurrentState() == kChatStateRoom || chatctx::CurrentState() == kChatStateHall;
    for (size_t i = 0; i < m_channelStore.Size(); ++i) {
        const ChatLineStore& s = m_channelStore;
        // Points into the store, so the channel store must not change while the line is being
        // added.
        const char* name = s.names[i].c_str();
        AddLine(m_pMainList, s.texts[i], s.colours[i], name, s.flags[i]);
        if (second) AddLine(m_pSecondList, s.texts[i], s.colours[i], name, s.flags[i]);
    }
    for (size_t i = 0; i < m_friendStore.Size(); ++i)
        AddLine(m_pFriendList, m_friendStore.texts[i], m_friendStore.colours[i], m_friendStore.names[i].c_str(),
                m_friendStore.flags[i]);
    for (size_t i = 0; i < m_familyStore.Size(); ++i)
        AddLine(m_pFamilyList, m_familyStore.texts[i], m_familyStore.colours[i], m_familyStore.names[i].c_str(),
                m_familyStore.flags[i]);
}

// Must run while the controls still exist, because the row names are reached through the lists.
// After it the members are null, and the handlers that test them do nothing until the next Attach.
void CChatSysMgr::ReleasePanel() {
    // The picker's buttons live in the pop-up menu, which belongs to this panel: they go together,
    // so no button can reach the deleted picker.
    if (m_pEmotePanel) {
        m_pEmotePanel.reset();
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreatePopMenu(nullptr);
    }
    // The rows hold bare pointers to blocks owned by m_rowNames. Once the list pointers are
    // cleared below, nothing here could find those blocks again, and they would stay until the
    // manager goes.
    for (CCtlTextList* list : {m_pMainList, m_pSecondList, m_pFriendList, m_pFamilyList}) FreeRowNames(list);
    m_pEdit = nullptr;
    m_pMainList = m_pSecondList = m_pFriendList = m_pFamilyList = nullptr;
    m_pChannelMode = m_pFriendMode = m_pFamilyMode = nullptr;
    m_pExpression = m_pSpeaker = m_pBanner = m_pPanel = nullptr;
    m_pModeMenu = m_pMenuCur = m_pMenuFriend = m_pMenuFamily = m_pMenuTalkback = nullptr;
    m_maleInputs = SeatInputs{};
    m_femaleInputs = SeatInputs{};
    m_actors = SeatActors{};
    // Deleting the dialog clears this manager's pointer and the UI manager's.
    delete m_pSpeakerDlg;
    m_pSpeakerDlg = nullptr;
}

void CChatSysMgr::Update() {
    if (m_pEdit) {
        const std::string text = m_pEdit->GetText();
        // The shortcut works as soon as its space is typed. The whole text is replaced, so
        // anything already behind "/r " is lost too.
        if (text.size() >= 3 && text.compare(0, 3, "/r ") == 0) m_pEdit->SetText(m_strReplyPrefix.c_str());
    }
    if (chatctx::IsPlayState(chatctx::CurrentState())) {
        CInstanceMgr* instances = CInstanceMgr::Instance();
        plat::ILocalTime* local = instances ? instances->GetLocalTime() : nullptr;
        // Only hidden: the next line shows them again, and they must still take the pointer then.
        if (local && local->IsElapsed(&m_nLastArrival, kChatPlayListsHideMs, 1))
            for (CCtlTextList* list : {m_pMainList, m_pFriendList, m_pFamilyList}) ShowControlIf(list, false);
    }
    if (m_pSpeakerDlg) m_pSpeakerDlg->Update();
}

// Gets Up and Down for the history and Enter for the focus; an open dialog screen keeps all keys
// from the chat. State 13 is left out of the history walk, so the arrows do nothing here.
void CChatSysMgr::OnKeyDown(int32_t key) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    const int state = chatctx::CurrentState();
    if ((key == kChatKeyUp || key == kChatKeyDown) && state != kChatStateArrowPlay) {
        // Both the focused edit and the active engine must be the chat box, or the arrows would
        // overwrite it while the player types elsewhere.
        if (m_pEdit == nullptr || Ctl2D::GetFocusedEdit() != m_pEdit ||
            Ctl2D::CEditEngine::GetActive() != m_pEdit->GetEngine())
            return;
        const int32_t count = static_cast<int32_t>(m_history.size());
        if (key == kChatKeyUp) {
            // After sending A, B and C, count is 3: the first Up goes to index 2 and shows C, the
            // next shows B at index 1, and further ones stop at A.
            if (m_bHistoryReset) {
                m_nHistoryIndex = count - 1;
                m_bHistoryReset = false;
            } else {
                m_nHistoryIndex = std::max(0, m_nHistoryIndex - 1);
            }
        } else {
            // Down right after sending has no newer line to show, so it clears the box. The flag
            // stays set, and the next Up still begins at the newest line.
            if (m_bHistoryReset) {
                m_pEdit->SetText("");
                m_nHistoryIndex = count;
                return;
            }
            // Down stops at the newest line and does not go on to an empty box.
            m_nHistoryIndex = std::min(m_nHistoryIndex + 1, count - 1);
        }
        // With an empty history, count - 1 is -1 and the clamps can give -1 or 0. Both fall
        // outside the list, so the box is emptied and nothing is read.
        const bool inside = m_nHistoryIndex >= 0 && m_nHistoryIndex < count;
        m_pEdit->SetText(inside ? m_history[static_cast<size_t>(m_nHistoryIndex)].c_str() : "");
        return;
    }
    if (key != kChatKeyEnter) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (chatctx::IsRoomState(state) && room && room->ownSeat < kSeats) {
        // The first Enter goes to the seat input and drops m_bSeatFocus, so later ones leave the
        // focus alone. Once a handler has cleared m_bEnterFocus, the next Enter only raises
        // m_bSeatFocus again, and the one after that focuses the seat input once more.
        if (m_bSeatFocus) {
            chatctx::FocusEdit(OwnSeatInput(room->ownSeat));
            m_bSeatFocus = false;
            m_bEnterFocus = true;
        }
        if (!m_bEnterFocus) m_bSeatFocus = true;
        return;
    }
    // A cleared flag skips the focus for one Enter only, as the next line sets it again. That lets
    // the player leave an empty box without being put back into it by the same flag.
    if (m_bEnterFocus) chatctx::FocusEdit(m_pEdit);
    m_bEnterFocus = true;
}

// Null for an index outside the seats, and possibly for one inside when the screen supplied no
// box; FocusEdit accepts both. Gender 0 and a missing player use the female table.
CCtlEdit* CChatSysMgr::OwnSeatInput(int32_t index) const {
    if (index < 0 || index >= kSeats) return nullptr;
    const CPlayerInfo* own = chatctx::OwnPlayer();
    return (own && own->gender != 0 ? m_maleInputs : m_femaleInputs)[static_cast<size_t>(index)];
}

// Gives null for -1, which callers pass when there is no room or house, so one null test covers
// both cases.
IChatActor* CChatSysMgr::OwnActor(int32_t index) const {
    return index >= 0 && index < kSeats ? m_actors[static_cast<size_t>(index)] : nullptr;
}

// Show just one at a time: SendChat takes the visible button as the mode, so this call changes
// where the next line goes as well as the look.
void CChatSysMgr::ShowModeButtons(bool channel, bool friends, bool family) {
    ShowControlIf(m_pChannelMode, channel);
    ShowControlIf(m_pFriendMode, friends);
    ShowControlIf(m_pFamilyMode, family);
}

void CChatSysMgr::ShowLists(bool main, bool friends, bool family) {
    ChatShowAndEnable(m_pMainList, main);
    ChatShowAndEnable(m_pFriendList, friends);
    ChatShowAndEnable(m_pFamilyList, family);
}

void CChatSysMgr::OnChatModeClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || source == nullptr) return;
    // The missing-control test keeps absent buttons from matching. Both sides are compared as
    // CCtlElement, the type in which the source arrives.
    auto is = [&](CCtlBase* control) { return control != nullptr && static_cast<CCtlElement*>(control) == source; };
    if (is(m_pChannelMode) || is(m_pFriendMode) || is(m_pFamilyMode)) {
        // Rebuilds the menu and fetches m_pModeMenu anew, then leaves it hidden. The order
        // matters: showing it first would be undone.
        SetPopMenu();
        ChatShowAndEnable(m_pModeMenu, true);
    } else if (is(m_pMenuCur)) {
        // The list and the mode button are switched together, so the player reads the channel the
        // next line will go to. The second list is not touched.
        ShowLists(true, false, false);
        ShowModeButtons(true, false, false);
    } else if (is(m_pMenuFriend)) {
        ShowLists(false, true, false);
        ShowModeButtons(false, true, false);
    } else if (is(m_pMenuFamily)) {
        ShowLists(false, false, true);
        ShowModeButtons(false, false, true);
    } else if (is(m_pMenuTalkback) && m_pEdit) {
        m_pEdit->SetText(m_strReplyPrefix.c_str());
        chatctx::FocusEdit(m_pEdit);
    }
}

void CChatSysMgr::OnExpressionClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The picker is made anew for the current state, so it reports to the handler that fits the
    // screen. Where the layout has no picker, m_pEmotePanel is null and the click does nothing.
    SetPopMenu();
    if (m_pEmotePanel) {
        m_pEmotePanel->MoveToCursor();
        m_pEmotePanel->Show(true);
        m_pEmotePanel->ShowPage();
    }
}

// Rebuilds the pop-up menu of the current state, the emote picker in it and the pointers to its
// entries. Since the old entries are replaced, the members must not be used across a call without
// reading them again.
void CChatSysMgr::SetPopMenu() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    const int state = chatctx::CurrentState();
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(ChatPopMenuLayout(state));

    // From here m_pEmotePanel is empty and stays so if the new layout has no "expression" window.
    // The old picker lives on in this local until the new one is bound.
    std::unique_ptr<CEmotePanel> replaced = std::move(m_pEmotePanel);
    if (auto* window = dynamic_cast<Ctl2D::CCtlPopMenu*>(ui->FindControl("expression"))) {
        m_pEmotePanel = std::make_unique<CEmotePanel>(window);
        auto& picks = m_pEmotePanel->EmoteListeners();
        // An open speaker dialog comes before the screen's own handler. The picker is also shown
        // straight away in this case, while otherwise it waits for a click on the expression
        // button.
        if (m_pSpeakerDlg) {
            picks.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEmotePickedSpeaker));
            m_pEmotePanel->MoveToCursor();
            m_pEmotePanel->Show(true);
            m_pEmotePanel->ShowPage();
        } else if (chatctx::IsRoomState(state)) {
            picks.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEmotePickedRoom));
        } else if (state == kChatStateLoveHouse) {
            picks.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEmotePickedHouse));
        } else {
            picks.PushBack(Ctl2D::MakeDelegate(this, &CChatSysMgr::OnEmotePicked));
        }
    }
    replaced.reset();

    m_pModeMenu = ui->FindControl("chatmodemenu");
    if (m_pModeMenu) {
        ChatShowAndEnable(m_pModeMenu, false);
        // The shifts below build on the position from the layout, so they count on CreatePopMenu
        // having made a fresh control; on a reused one they would add up. Without a room the
        // layout is 0 and the first two cases do not apply.
        if (state >= 10 && state <= 12) {
            CRoomInfo* room = CRoomInfo::Instance();
            const uint8_t layout = room ? room->roomStyle : 0;
            if (layout == 3) {
                m_pModeMenu->m_fX += 15.0f;
            } else if (layout == 4) {
                m_pModeMenu->m_fX = -52.0f;
                m_pModeMenu->m_fY = 31.0f;
            }
            const CUserSettings* settings = CUserSettings::Instance();
            const uint8_t view = settings ? settings->GetViewMode() : 0;
            const uint8_t pad = settings ? settings->GetNotesPadPos() : 0;
            // The menu moves up by 40 only in view 2 with room type 1 or 2, and by 435 in the
            // other cases. With layout 4, view 2, a pad position of 1 and room type 1, y goes from
            // 31 to -9.
            if (view == 1 || (view == 2 && pad != 0)) {
                const int32_t roomType = room ? room->roomKindCopy : 0;
                float up = 0.0f;
                if (roomType == 1 && view == 2) up = 40.0f;
                else if (roomType != 2) up = 435.0f;
                else up = view == 2 ? 40.0f : 435.0f;
                m_pModeMenu->m_fY -= up;
            }
        }
    }
    // Looked up even when the layout has no mode menu: entries not found are null, and both the
    // binding and the click test skip those.
    m_pMenuCur = ui->FindControl("chatmode_cur");
    m_pMenuFriend = ui->FindControl("chatmode_friend");
    m_pMenuFamily = ui->FindControl("chatmode_family");
    m_pMenuTalkback = ui->FindControl("chatmode_talkback");
    for (CCtlBase* entry : {m_pMenuCur, m_pMenuFriend, m_pMenuFamily, m_pMenuTalkback})
        BindChatClick(entry, this, &CChatSysMgr::OnChatModeClick);
}

// The first dialog stays until it is cleared; a second is ignored. It starts with the text already
// typed in the chat box. From then on ReleasePanel deletes it, so whoever opened it must not keep
// it beyond the panel.
void CChatSysMgr::SetLoudSpeakerDlg(CLoudSpeakerDlg* dialog) {
    if (m_pSpeakerDlg != nullptr || dialog == nullptr) return;
    m_pSpeakerDlg = dialog;
    dialog->SetContentText(m_pEdit ? m_pEdit->GetText() : std::string());
}

// To be called when the dialog goes by itself; otherwise ReleasePanel would delete it a second
// time.
void CChatSysMgr::ClearLoudSpeakerDlg() { m_pSpeakerDlg = nullptr; }

// Empties only the stores. Rows already on screen and the sent-line history stay, but the next
// Attach has nothing to refill.
void CChatSysMgr::ResetLists() {
    m_channelStore.Clear();
    m_friendStore.Clear();
    m_familyStore.Clear();
}

// --- sender names of the rows ---------------------------------------------------------------------

void* CChatSysMgr::MakeRowName(const std::string& name) {
    auto block = std::make_unique<char[]>(kNameBlock);
    // Names are at most 16 bytes; a longer one is cut on a character boundary.
    CopyTextCut(block.get(), kNameBlock, name);
    // Moving the owner leaves the characters where they are, so pointers held by other rows remain
    // valid as the container grows.
    m_rowNames.push_back(std::move(block));
    return m_rowNames.back().get();
}

void CChatSysMgr::FreeRowName(void* block) {
    if (block == nullptr) return;
    // Found by address, so a pointer that is not in m_rowNames, or was freed before, removes
    // nothing.
    std::erase_if(m_rowNames, [&](const std::unique_ptr<char[]>& owned) { return owned.get() == block; });
}

void CChatSysMgr::FreeRowNames(CCtlTextList* list) {
    if (list == nullptr) return;
    for (int32_t row = 0; row < list->GetRowCount(); ++row) {
        FreeRowName(list->GetItemData(row));
        // Clears the pointer so that the row does not keep the address of a freed block; a second
        // pass over the list then finds null.
        list->SetItemData(row, nullptr);
    }
}

// A press on the chat panel gives the mouse wheel to its scroll bars; a press on another window of
// the screen takes it back.
void CChatSysMgr::OnPanelWindowEvent(Ctl2D::CCtlElement* source) {
    // Only a CCtlStatic has the wheel switch; with another kind of panel, or none, the cast gives
    // null and the press is ignored.
    if (auto* panel = dynamic_cast<Ctl2D::CCtlStatic*>(m_pPanel))
        panel->EnableScrollBarWheel(static_cast<Ctl2D::CCtlElement*>(m_pPanel) == source);
}
