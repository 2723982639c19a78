// The arrow-sequence play screen: the sub-mode's layout built on the loader thread, every piece
// the play drives looked up by name (a missing one is the load's error), the per-seat player
// windows, name tags and arrow markers made in code.
#include "state/qk/QkPlayScreen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/EftTransform.h"
#include "2DControl/UIEffect.h"
#include "2DControl/XMLInterfacePharse.h"
#include "EmotePanel.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"
#include "state/play/GameplayScreen.h"

using namespace Ctl2D;

namespace {

// The three tables of ten run in parallel and are indexed by sub-mode 0 to 9, so a new sub-mode
// needs an entry in each. Sub-modes 3 and 4 share one layout and logo. The functions that index
// them test for a sub-mode above 9 first.
const char* const kQkScreenFolders[10] = {"QK_Normal", "QK_Free",   "QK_Sync4", "QK_Sync8", "QK_Sync8",
                                          "QK_Crazy4", "QK_Crazy8", "QK_PET",   "QK_PET_HARD", "QK_FAMILY"};
const char* const kQkScreenMainFiles[10] = {
    "GamePlay_QK_Normal.xml", "GamePlay_QK_Free.xml",   "GamePlay_QK_Sync4.xml", "GamePlay_QK_Sync8.xml",
    "GamePlay_QK_Sync8.xml",  "GamePlay_QK_Crazy4.xml", "GamePlay_QK_Crazy8.xml", "GamePlay_QK_Pet.xml",
    "GamePlay_QK_PET_HARD.xml", "GamePlay_QK_Family.xml"};
const char* const kQkScreenLogos[10] = {"WinLogoNormal", "WinLogoFree",   "WinLogoSync4",     "WinLogoSync8",
                                        "WinLogoSync8",  "WinLogoCrazy4", "WinLogoCrazy8",    "WinLogoPetNormal",
                                        "WinLogoPetHard", "WinLogoQKFMWAR"};
const char* const kQkScreenKinds[5] = {"Perfect", "Great", "Cool", "Bad", "Miss"};
// How many star pictures each kind has, in the order of kQkScreenKinds. Bad and Miss stand at 0
// although they have one unnumbered star window; FindOwnJudgements looks that up in a branch of
// its own.
constexpr int kQkScreenStars[5] = {3, 2, 1, 0, 0};

// The format must hold exactly one %d. Results longer than 63 characters are cut.
std::string QkScreenName(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

CVogUIMgr* QkScreenUi() { return CVogUIMgr::Instance(); }

// The star suffix of the own pictures: Perfect and Great number their stars, Cool has one.
std::string QkStarSuffix(int kind, int star) { return kind <= 1 ? std::to_string(star) : ""; }

}  // namespace

// An unknown key gives null, and the helpers below that go through this lookup ignore it. That
// lets callers address pieces that only some sub-modes or layouts have, but it also means a
// mistyped key fails silently.
CCtlBase* QkPlayScreen::Control(const std::string& key) const {
    auto it = controls.find(key);
    return it == controls.end() ? nullptr : it->second;
}

CUIEffect* QkPlayScreen::Effect(const std::string& key) const {
    auto it = effects.find(key);
    return it == effects.end() ? nullptr : it->second;
}

// The way back from an effect to its key, through the second map that NeedEffect fills together
// with the first.
const std::string* QkPlayScreen::KeyOf(const CUIEffect* effect) const {
    auto it = effectKeys.find(effect);
    return it == effectKeys.end() ? nullptr : &it->second;
}

bool QkPlayScreen::IsShown(const std::string& key) const {
    const CCtlBase* control = Control(key);
    return control && control->IsShown();
}

void QkPlayScreen::Show(const std::string& key, bool show) const {
    if (CCtlBase* control = Control(key)) control->Show(show);
}

void QkPlayScreen::Restart(const std::string& key) const {
    CUIEffect* effect = Effect(key);
    if (!effect) return;
    // A move starts again from its start point.
    if (auto* move = dynamic_cast<CEftTransform*>(effect)) {
        move->Start();
        return;
    }
    effect->Restart();
}

void QkPlayScreen::Stop(const std::string& key) const {
    if (CUIEffect* effect = Effect(key)) effect->Stop();
}

// Falls back to Restart when the effect is of another type. A missing effect takes that path too,
// and Restart then returns at once.
void QkPlayScreen::StartRotation(const std::string& key) const {
    if (auto* spin = dynamic_cast<CEftCircumgyrate*>(Effect(key))) spin->Start();
    else Restart(key);
}

void QkPlayScreen::SetText(const std::string& key, const std::string& text) const {
    if (auto* label = dynamic_cast<CCtlLabel*>(Control(key))) label->SetText(text);
}

// A control of another type is left alone, because the cast then yields null just as it does for a
// missing one.
void QkPlayScreen::SetNumber(const std::string& key, int32_t value) const {
    if (auto* number = dynamic_cast<CCtlNumLabel*>(Control(key))) number->SetNumber(value);
}

// Only drops the pointers and deletes nothing. The containers made in code must be deleted before
// this, as ReleaseScreen does, since these arrays hold the pointers it deletes them through.
void QkPlayScreen::Forget() {
    controls.clear();
    effects.clear();
    effectKeys.clear();
    containers.fill(nullptr);
    nameTags.fill(nullptr);
    arrowMarkers.fill(nullptr);
    giftContainers.fill(nullptr);
    built = false;
}

// Sub-mode 5 gives "GamePlay_QK\QK_Crazy4\GamePlay_QK_Crazy4.xml"; anything above 9 gives an empty
// string.
std::string CStateGamePlay_QK::MainLayout(uint8_t subMode) {
    if (subMode > 9) return "";
    return std::string("GamePlay_QK\\") + kQkScreenFolders[subMode] + "\\" + kQkScreenMainFiles[subMode];
}

// The seat number is part of the file name: sub-mode 0 and seat 2 give
// "GamePlay_QK\QK_Normal\WinPlayer2.xml".
std::string CStateGamePlay_QK::PlayerLayout(uint8_t subMode, int seat) {
    if (subMode > 9) return "";
    return std::string("GamePlay_QK\\") + kQkScreenFolders[subMode] + "\\" + QkScreenName("WinPlayer%d.xml", seat);
}

std::string CStateGamePlay_QK::LogoWindow(uint8_t subMode) { return subMode > 9 ? "" : kQkScreenLogos[subMode]; }

// A control the layout must have, kept under `key`.
CCtlBase* CStateGamePlay_QK::NeedControl(const std::string& name, const std::string& key) {
    CCtlBase* control = QkScreenUi() ? QkScreenUi()->FindControl(name) : nullptr;
    if (!control) THROW_ERROR("CStateGamePlay_QK::Load2DInterface", "the play layout lacks \"%s\"", name.c_str());
    // Without a key of its own the control is kept under its layout name. Asking for the same name
    // again just rewrites the entry, as happens with "AudiLabel".
    m_screen.controls[key.empty() ? name : key] = control;
    return control;
}

// An effect the layout must have; with `bind` its finish calls OnControlEvent.
CUIEffect* CStateGamePlay_QK::NeedEffect(const std::string& name, bool bind, const std::string& key) {
    CUIEffect* effect = QkScreenUi() ? QkScreenUi()->FindAnimation(name) : nullptr;
    if (!effect) THROW_ERROR("CStateGamePlay_QK::Load2DInterface", "the play layout lacks the effect \"%s\"", name.c_str());
    const std::string& k = key.empty() ? name : key;
    m_screen.effects[k] = effect;
    // Both maps must be filled together, or KeyOf could not name an effect that Effect finds.
    m_screen.effectKeys[effect] = k;
    // Each call with `bind` adds another listener, so a bound effect should be asked for once per
    // load.
    if (bind) effect->FinishListeners().PushBack(MakeDelegate(this, &CStateGamePlay_QK::OnControlEvent));
    return effect;
}

// Builds the main layout first, because the lookups that follow search what it created, and then
// adds the player windows and gift pieces. Any required piece that is missing throws out of here.
// Without a UI manager it returns with nothing loaded.
void CStateGamePlay_QK::Load2DInterface() {
    if (m_subMode > 9)
        THROW_ERROR("CStateGamePlay_QK::Load2DInterface", "no play screen for arrow sub-mode %d", m_subMode);
    CVogUIMgr* ui = QkScreenUi();
    if (!ui) return;
    // Clears the old keys first, so that none of them can lead to a control of an earlier screen.
    m_screen.Forget();
    SelectPack("Datas\\UI.bin");
    ui->CreateMainScreen(MainLayout(m_subMode).c_str());
    // MakePlayerWindows switches the picture folder and does not switch it back, so the folder is
    // saved here and restored on both the normal and the throwing path.
    const std::string savedFolder = GetCurrentPicFolder();
    try {
        FindMainControls();
        MakePlayerWindows();
        MakeGiftPieces();
    } catch (...) {
        // A missing piece must not leave the pack selected or the folder changed for whatever
        // loads next; the error itself is passed on.
        SetCurrentPicFolder(savedFolder);
        ResetPack();
        throw;
    }
    SetCurrentPicFolder(savedFolder);
    ResetPack();
    // The preview selects its own packs: made once the screen's pack is let go.
    if (!m_replayScreen) SetUpPetPreview();
    // Set last, so a load that threw leaves it false.
    m_screen.built = true;
}

// Each piece has to be looked up before it is used by key, because SetText and Show skip keys that
// are not yet kept. Which pieces are required depends on the sub-mode and on whether this is a
// replay, so moving a lookup out of its branch can make a layout fail to load.
void CStateGamePlay_QK::FindMainControls() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_replayScreen) {
        NeedControl("AudiLabel")->Show(false);
        NeedControl("ReplayExit")->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(this, &CStateGamePlay_QK::OnReplayExitClick));
        NeedControl("ShortCutWin")->Listeners<CTL_EVT_KEYDOWN>().PushBack(MakeDelegate(this, &CStateGamePlay_QK::OnReplayKeyDown));
    } else {
        NeedControl("ReplayExit")->Show(false);
        NeedControl("ShortCutWin")->Listeners<CTL_EVT_KEYDOWN>().PushBack(MakeDelegate(this, &CStateGamePlay_QK::OnShortcutKeyDown));
    }
    // Song name and tempo: the arrow record's name column and its BPM, truncated.
    std::string songName;
    int bpm = 0;
    const CServerConfig* config = CServerConfig::Instance();
    // A replay brings its own song id; a live play takes the room's, or 0 without a room.
    const int32_t songId = m_replayScreen ? m_songId : room ? room->qkSongId : 0;
    // If the song is not found, the name stays empty and the tempo is shown as 0.
    if (const CArrowSongEntry* song = config ? CServerConfig::FindSong(static_cast<uint32_t>(songId), config->GetArrowLists().playable)
                                             : nullptr) {
        const char* text = reinterpret_cast<const char*>(&song->m_bytes[MusicRow::NAME]);
        // The name is a fixed column that need not end in a zero byte, so the search for its end
        // stops after 400 bytes.
        songName.assign(text, strnlen(text, 400));
        bpm = static_cast<int>(song->GetTempo());
    }
    NeedEffect("Start1", false);
    NeedEffect("Start2", false);
    NeedControl("WinStartMusic")->Show(false);
    for (const char* name : {"s_musicname", "s_musicbpm"}) {
        CCtlBase* label = NeedControl(name);
        label->m_dwShadowColor = 0xFF000000;
        label->SetShadowMode(2);
    }
    m_screen.SetText("s_musicname", songName);
    m_screen.SetText("s_musicbpm", std::to_string(bpm));
    for (const char* name : {"WinGameMain", "musicname", "musiclev", "musictime"}) NeedControl(name);
    m_screen.SetText("musicname", songName);
    m_screen.SetText("musiclev", std::to_string(bpm));
    for (const char* name : {"WinRank", "WinRank1", "MyCurRank", "PlayerCount", "MyCurRank1", "PlayerCount1"}) NeedControl(name);
    m_screen.Show("WinRank", false);
    m_screen.Show("WinRank1", false);
    NeedControl("Playersandlookers");
    for (int i = 0; i < SEATS; ++i) {
        NeedControl(QkScreenName("nick%d", i));
        NeedControl(QkScreenName("score%d", i));
    }
    for (int i = 0; i < LOOKERS; ++i) {
        CCtlBase* looker = NeedControl(QkScreenName("looker%d", i));
        looker->SetShadowMode(1);
        looker->m_dwShadowColor = 0xFF000000;
    }
    NeedControl("lookerTitle");
    // Has to follow the lookups of the looker labels and "lookerTitle", which it fills and shows
    // by key.
    UpdateSpectatorNames();
    FindChatControls();
    // Shown only to a watcher, whose own seat is SEATS or higher. In a replay it was already
    // hidden above.
    if (!m_replayScreen) NeedControl("AudiLabel")->Show(room && room->ownSeat >= SEATS);

    NeedControl("WinLogo")->Show(false);
    // A live play starts with its sub-mode's logo visible, while a replay keeps it hidden. Only
    // "ScaleLogoOut" of the three logo effects below reports its finish.
    NeedControl(LogoWindow(m_subMode))->Show(!m_replayScreen);
    NeedEffect("ScaleLogoIn", false);
    NeedEffect("ScaleLogoOut", true);
    NeedEffect("AlphaLogoOut", false);
    FindOwnJudgements();

    // The finish banner, drawn added onto the scene.
    NeedControl("WinEftFinish")->Show(false);
    const bool pet = m_subMode == 7 || m_subMode == 8;
    // The pet sub-modes split the finish banner into two labels, the others have one. The effects
    // looked up afterwards have the same names in both cases.
    const std::vector<std::string> finishLabels =
        pet ? std::vector<std::string>{"LabelFinishPet1", "LabelFinishPet2"} : std::vector<std::string>{"LabelFinish"};
    for (const std::string& name : finishLabels) {
        CCtlBase* label = NeedControl(name);
        label->Show(true);
        label->SetBlend(CCtlBase::kBlendSrcAlpha, 1);
    }
    FindBannerEffects("Finish");
    // Sub-modes 0 and 1 need the free-style banner in play and replay alike, sub-mode 9 only in a
    // live play. Elsewhere it is not looked up, so its absence is no error.
    if (m_subMode <= 1 || (m_subMode == 9 && !m_replayScreen)) {
        NeedControl("WinEftFreeStyle")->Show(false);
        for (const char* name : {"LabelFreeStyle1", "LabelFreeStyle2"}) {
            CCtlBase* label = NeedControl(name);
            label->Show(false);
            label->SetBlend(CCtlBase::kBlendSrcAlpha, 1);
        }
        FindBannerEffects("FreeStyle");
    }
    if (m_subMode == 9) {
        for (int team = 1; team <= 3; ++team)
            for (const char* format : {"PKscore1_team%d", "PKscore2_team%d"}) NeedControl(QkScreenName(format, team))->Show(false);
        if (!m_replayScreen) {
            NeedEffect("TransFamillywin1", false);
            NeedEffect("TransFamillywin2", false);
        }
        // Sub-mode 9 shows team scores instead: a replay looks up "myscore" just to hide it, and a
        // live play does not ask for it here. The other sub-modes take the branch below and let
        // the number roll.
        if (m_replayScreen) NeedControl("myscore")->Show(false);
    } else if (auto* score = dynamic_cast<CCtlNumLabel*>(NeedControl("myscore"))) {
        score->SetRolling(true);
    }
    if (pet) {
        // Rolling is set only if the control really is a number label, but the control itself must
        // exist. "petmark" is required in a replay only.
        if (auto* score = dynamic_cast<CCtlNumLabel*>(NeedControl("mypetscore"))) score->SetRolling(true);
        if (m_replayScreen) {
            m_screen.Show("mypetscore", true);
            NeedControl("petmark")->Show(true);
        }
    }
    if (m_subMode == 5 || m_subMode == 6) FindCrazyGauge();
    // Required only in a live play, which is also the only case where Load2DInterface sets up the
    // pet preview.
    if (!m_replayScreen) NeedControl("PetShow");
}

void CStateGamePlay_QK::FindChatControls() {
    for (const char* name : {"winchat", "ChatSendButton", "ChatEdit", "ChatList", "expression1", "chatmode",
                             "friendchatmode", "Familychatmode"})
        NeedControl(name);
    // A replay has no chat: its window and list stay hidden and the send button keeps its own tip.
    if (m_replayScreen) m_screen.Show("winchat", false);
    else if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->SetSpeakerTip(m_screen.Control("ChatSendButton"), false);
    // Used without a null test because the loop at the top has already thrown if "winchat" is
    // missing.
    m_screen.Control("winchat")->Listeners<Ctl2D::CTL_EVT_WHEELOWNER_PRESS>().PushBack(
        Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnChatWindowFocus));
    GameplayChatListLook(dynamic_cast<CCtlTextList*>(m_screen.Control("ChatList")), m_replayScreen);
    if (auto* list = dynamic_cast<CCtlTextList*>(m_screen.Control("ChatList")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnNameListSelect));
    for (const char* name : {"FriendChatList", "FamilyChatList"}) {
        // These two lists are optional, so they are looked up directly and not through
        // NeedControl, which would throw. Only those found get a key.
        CCtlBase* optional = QkScreenUi()->FindControl(name);
        if (!optional) continue;
        m_screen.controls[name] = optional;
        GameplayChatListLook(dynamic_cast<CCtlTextList*>(optional), true);
        // Of the two optional lists only the friend list reacts to a chosen name; it shares its
        // handler with "ChatList".
        if (std::string(name) == "FriendChatList")
            dynamic_cast<CCtlTextList*>(optional)->ChoiceListeners().PushBack(
                Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnNameListSelect));
    }
}

// The wheel scrolls the chat only while the chat window itself is the source. Another element or
// null switches it off. The cast makes both sides the same base type for the comparison.
void CStateGamePlay_QK::OnChatWindowFocus(Ctl2D::CCtlElement* source) {
    auto* window = dynamic_cast<Ctl2D::CCtlStatic*>(m_screen.Control("winchat"));
    if (window) window->EnableScrollBarWheel(source != nullptr && static_cast<Ctl2D::CCtlElement*>(window) == source);
}

// The event's arguments are not used: the panel is moved to the cursor before it is shown. Without
// a chat manager or a panel nothing happens.
void CStateGamePlay_QK::ShowEmotePanel(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    CEmotePanel* panel = chat ? chat->GetEmotePanel() : nullptr;
    if (!panel) return;
    panel->MoveToCursor();
    panel->Show(true);
    panel->ShowPage();
}

// Looks up the own player's pieces for the five kinds and hides the windows, stars and combo
// digits. The names are put together from the kind and the star suffix: Perfect has
// WinEftPerfectStar0 to 2, Great has 0 and 1, Cool has plain WinEftCoolStar. Bad and Miss skip the
// star loops, so their one star window and its two fades come from the branches for a count of 0.
void CStateGamePlay_QK::FindOwnJudgements() {
    for (int kind = 0; kind < 5; ++kind) {
        const std::string k = kQkScreenKinds[kind];
        NeedControl("WinEft" + k)->Show(false);
        for (int star = 0; star < kQkScreenStars[kind]; ++star) NeedControl("WinEft" + k + "Star" + QkStarSuffix(kind, star))->Show(false);
        if (kQkScreenStars[kind] == 0) NeedControl("WinEft" + k + "Star")->Show(false);
        for (const char* stem : {"Scale%sIn", "Scale%sOut", "Alpha%sOut"}) NeedEffect(QkScreenKindName(stem, k), true);
        for (int star = 0; star < kQkScreenStars[kind]; ++star) {
            const std::string s = QkStarSuffix(kind, star);
            // The fades in and out report their finish to OnControlEvent; the star's rotation and
            // scaling below do not.
            NeedEffect("Alpha" + k + "StarIn" + s, true);
            NeedEffect("Alpha" + k + "StarOut" + s, true);
            NeedEffect("Circ" + k + "Star" + s, false);
            NeedControl(k + "Star" + s)->Show(false);
            NeedEffect("Scale" + k + "Star" + s, false);
        }
        if (kQkScreenStars[kind] == 0) {
            NeedEffect("Alpha" + k + "StarIn", true);
            NeedEffect("Alpha" + k + "StarOut", true);
        }
        // The own combo window is a single one shared by all kinds, so one pass of the loop is
        // enough to look it up.
        if (kind == 0) {
            NeedControl("WinCombo")->Show(false);
            for (int d = 1; d <= 3; ++d) {
                CCtlBase* digit = NeedControl(QkScreenName("NumCombo%d", d));
                // Works by key, so it must come after NeedControl has stored the digit.
                m_screen.SetNumber(QkScreenName("NumCombo%d", d), 0);
                digit->Show(false);
            }
        }
    }
}

// The stem must contain %s: without it find returns npos and replace throws std::out_of_range.
// Only the first %s is replaced, so "Scale%sIn" with "Great" becomes "ScaleGreatIn".
std::string CStateGamePlay_QK::QkScreenKindName(const char* stem, const std::string& kind) {
    std::string name = stem;
    name.replace(name.find("%s"), 2, kind);
    return name;
}

// Looks up 14 effects per banner, all reporting their finish. For "Finish" they are ScaleFinishIn,
// TransFinish0 to TransFinish9, TransFinishOut, ScaleFinishOut and AlphaFinishOut.
void CStateGamePlay_QK::FindBannerEffects(const std::string& stem) {
    NeedEffect("Scale" + stem + "In", true);
    for (int i = 0; i < 10; ++i) NeedEffect("Trans" + stem + std::to_string(i), true);
    for (const char* tail : {"Trans%sOut", "Scale%sOut", "Alpha%sOut"}) NeedEffect(QkScreenKindName(tail, stem), true);
}

// Brings the gauge of sub-modes 5 and 6 to its starting state: the outer window is shown while the
// listed parts inside it are hidden.
void CStateGamePlay_QK::FindCrazyGauge() {
    NeedControl("WinEftCrazyMove")->Show(true);
    for (const char* name : {"WinCrazyIn", "WinMoveIn", "move", "crazy", "move1", "crazy1", "WinCrazyMoveMain",
                             "gauge_font_y2", "gauge_font_z2", "gauge_font_a2", "gauge_font_r2", "gauge_font_c2",
                             "gauge_font_crazy", "gauge_font_crazy_3", "gauge_bar_light", "bonus_large", "bouns_large_add"})
        NeedControl(name)->Show(false);
    NeedControl("gauge_font_level");
    // Of the three level pictures only the first, level 0, is visible at the start.
    for (int i = 0; i < 3; ++i) NeedControl(QkScreenName("gauge_font_level_%d", i))->Show(i == 0);
    for (int i = 0; i < 2; ++i) {
        NeedControl(QkScreenName("gauge_lightning_b%d", i))->Show(false);
        NeedControl(QkScreenName("gauge_lightning_y%d", i))->Show(false);
    }
    auto* gauge = dynamic_cast<CCtlProgressBar*>(NeedControl("gaugeline_y"));
    // The gauge is driven as a progress bar, so a control of another type fails the load just like
    // a missing one.
    if (!gauge) THROW_ERROR("CStateGamePlay_QK::Load2DInterface", "%s", "\"gaugeline_y\" is no progress bar");
    gauge->Show(false);
    // The bar of this program has no fill mode or refill flag of its own: it fills by its step.
    gauge->SetStep(0);
    CCtlBase* small = NeedControl("bonus_small");
    small->Show(false);
    if (auto* number = dynamic_cast<CCtlNumLabel*>(small)) number->SetRolling(true);
    for (const char* name : {"AlphaCrazyMoveMain", "ScaleCrazyIn", "ScaleMoveIn", "AlphaCrazyIn1", "AlphaMoveIn1",
                             "TransCrazyIn", "TransMoveIn", "TransLargeMove", "ScaleSmall1", "ScaleSmall2", "ScaleSmall3",
                             "ScaleSmall4", "ScaleSmall5", "ScaleSmall6", "TransSmall1", "TransSmall2"})
        NeedEffect(name, true);
    for (int i = 0; i < 10; ++i) NeedEffect(QkScreenName("TransCrazyMove%d", i), true);
    // These three also report their start, not only their finish. The result of Effect is used
    // without a test, so this must stay behind the loop that stores them.
    for (const char* name : {"AlphaCrazyMoveMain", "TransLargeMove", "ScaleSmall1"})
        m_screen.Effect(name)->StartListeners().PushBack(MakeDelegate(this, &CStateGamePlay_QK::OnCrazyAnimStart));
}

// The order matters: the containers come first because the seat layouts, name tags and arrow
// markers are attached to them, and the lookups come last because they search for pieces the seat
// layouts have just created. Needs a UI manager, which Load2DInterface has checked.
void CStateGamePlay_QK::MakePlayerWindows() {
    CVogUIMgr* ui = QkScreenUi();
    const plat::RECT box{-50, -50, 50, 0};
    for (int n = 0; n < SEATS; ++n) {
        auto* container = new CCtlStatic();
        const std::string empty = GetCurrentPicFolder() + "empty.an";
        // If Create fails and leaves the container without a parent, it is attached by hand, so it
        // still ends up under its slot window. The tags and markers below do the same.
        if (!container->Create(empty.c_str(), &box, ui->GetSlotWindow(n), -1) && !container->GetParent())
            ui->GetSlotWindow(n)->AddChild(container);
        container->Show(false);
        // Kept so that ReleaseScreen can delete it; this code owns the container.
        m_screen.containers[static_cast<size_t>(n)] = container;
        ui->CreateWindowFromXml(container, PlayerLayout(m_subMode, n).c_str());
    }
    for (int n = 0; n < SEATS; ++n) {
        auto* tag = new CCtlLabel();
        const std::string empty = GetCurrentPicFolder() + "empty.an";
        if (!tag->Create(empty.c_str(), &box, m_screen.containers[static_cast<size_t>(n)], -1) && !tag->GetParent())
            m_screen.containers[static_cast<size_t>(n)]->AddChild(tag);
        tag->SetFontHeight(14);
        tag->SetBold();
        tag->SetText("");
        tag->SetShadowMode(3);
        tag->m_dwShadowColor = 0xFF2B2B2B;
        m_screen.nameTags[static_cast<size_t>(n)] = tag;
    }
    // Switched only after the name tags are made, as their "empty.an" path is built from the
    // folder in use before. Load2DInterface puts the folder back.
    SwapPicFolder("Arrow\\");
    // A box of 20 by 20 that reaches above the container's own box, whose top is at -50.
    const plat::RECT arrowBox{-10, -65, 10, -45};
    for (int n = 0; n < SEATS; ++n) {
        auto* marker = new CCtlLabel();
        const std::string picture = GetCurrentPicFolder() + "arrow.an";
        if (!marker->Create(picture.c_str(), &arrowBox, m_screen.containers[static_cast<size_t>(n)], -1) && !marker->GetParent())
            m_screen.containers[static_cast<size_t>(n)]->AddChild(marker);
        marker->Show(false);
        marker->m_bStretch = 1;
        m_screen.arrowMarkers[static_cast<size_t>(n)] = marker;
    }
    for (int n = 0; n < SEATS; ++n) {
        // In the layouts the seat number ends the name, as in WinEftGreat3 for seat 3. The piece
        // is kept under its SeatKey, so later code asks for it by stem and seat.
        NeedControl(QkScreenName("WinPlayer%d", n), QkPlayScreen::SeatKey("WinPlayer", n));
        for (int kind = 0; kind < 5; ++kind) {
            const std::string k = kQkScreenKinds[kind];
            for (const std::string& window : {"WinEft" + k, "WinEft" + k + "Star"})
                NeedControl(window + std::to_string(n), QkPlayScreen::SeatKey(window, n))->Show(false);
            for (const char* stem : {"Scale%sIn", "Scale%sOut", "Alpha%sOut", "Alpha%sStarIn", "Alpha%sStarOut"}) {
                const std::string name = QkScreenKindName(stem, k);
                // All five effects of a kind report their finish. The seats have no numbered star
                // effects like those of the own display.
                NeedEffect(name + std::to_string(n), true, QkPlayScreen::SeatKey(name, n));
            }
        }
        NeedControl(QkScreenName("WinCombo%d", n), QkPlayScreen::SeatKey("WinCombo", n))->Show(false);
        for (int d = 1; d <= 3; ++d) {
            const std::string digit = QkScreenName("NumCombo%d", d);
            // The digit comes before the seat: digit 2 of seat 3 is "NumCombo23" in the layout.
            NeedControl(digit + std::to_string(n), QkPlayScreen::SeatKey(digit, n))->Show(false);
            m_screen.SetNumber(QkPlayScreen::SeatKey(digit, n), 0);
        }
    }
}

// Undoes Load2DInterface. The containers made in code are detached before they are deleted and
// their array entries set to null, which also makes a second call skip them.
void CStateGamePlay_QK::ReleaseScreen() {
    for (CCtlStatic*& container : m_screen.giftContainers) {
        if (!container) continue;
        container->Detach();
        delete container;
        container = nullptr;
    }
    for (CCtlStatic*& container : m_screen.containers) {
        if (!container) continue;
        container->Detach();
        delete container;
        container = nullptr;
    }
    // Drops the keys before the main screen closes, so that none is left pointing to a control of
    // the closed screen.
    m_screen.Forget();
    if (CVogUIMgr* ui = QkScreenUi()) ui->CloseMainScreen();
}

// Clears every label first, so that names of watchers who left do not stay. The rest are filled
// without gaps: watchers in slots SEATS + 1 and SEATS + 4 appear in looker0 and looker1. Once
// LOOKERS labels are used, further watchers are not listed, and the title is shown only if there
// is at least one name.
void CStateGamePlay_QK::UpdateSpectatorNames() {
    for (int i = 0; i < LOOKERS; ++i) m_screen.SetText(QkScreenName("looker%d", i), "");
    const CRoomInfo* room = CRoomInfo::Instance();
    int next = 0;
    if (room)
        for (int slot = SEATS; slot < CRoomInfo::SEAT_COUNT && next < LOOKERS; ++slot)
            if (const CPlayerInfo* watcher = room->seatPlayers[slot])
                m_screen.SetText(QkScreenName("looker%d", next++), std::string(watcher->name, strnlen(watcher->name, sizeof watcher->name)));
    m_screen.Show("lookerTitle", next > 0);
}

// Serves both the chat list and the friend list. The source and index are not used; both lists are
// handed over together with the edit field.
void CStateGamePlay_QK::OnNameListSelect(Ctl2D::CCtlElement*, int32_t) {
    GameplayWhisperToSelected(dynamic_cast<CCtlTextList*>(m_screen.Control("ChatList")),
                              dynamic_cast<CCtlTextList*>(m_screen.Control("FriendChatList")),
                              dynamic_cast<Ctl2D::CCtlEdit*>(m_screen.Control("ChatEdit")));
}
