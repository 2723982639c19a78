// The song selection dialog's pickers of the room's play mode, formation, scene and spectator
// limit, and OK, which sends them with the song.
#include <cstdio>
#include <iterator>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/room/MusicSelDlg.h"
#include "platform/core/Rand.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"

namespace {

// The row order is the order of the play-mode list's items: item 0 is free mode and item k is
// index k - 1. The last row, index 12, lies past kPickerModeItems, so PlayModeOf finds it but the
// list does not offer it.
constexpr CMusicSelDlg::PlayModeRow kPickerModes[] = {
    {255, 11, 0, 0, "自由模式"},    {0, 0, 0, 0, "普通模式"},   {1, 1, 0, 0, "男女PK模式"},     {2, 2, 0, 0, "搭档模式"},
    {3, 0, 2, 0, "反键模式"},       {4, 0, 0, 1, "ShowTime"},   {5, 5, 0, 0, "激战模式"},       {6, 6, 0, 0, "宠舞模式"},
    {7, 0, 3, 0, "灿舞模式"},       {8, 0, 4, 0, "激鼓模式普通版"}, {9, 0, 5, 0, "六键模式"},   {10, 7, 0, 0, "家族徽章战"},
    {11, 8, 0, 0, "宝石对战模式"}, {12, 12, 0, 0, ""},
};
constexpr int kPickerModeItems = 13;  // the list's items: free mode, then indexes 0 to 11
constexpr const char* kPickerFormations[] = {"基本", "扇形", "环绕", "随机"};
constexpr float kPickerListRow = 21.3f;
constexpr int kPickerLookerMax = 10;

// Scene names by id; 27 and 31 are this program's own names.
constexpr const char* kPickerSceneNames[] = {
    "步行街", "新天地", "车库", "舞台", "海滩", "圣诞夜", "游乐场", "极地花园", "埃及古墓", "黑白舞会",
    "花车", "舞林大会", "足球场", "足球场", "海底", "魔法屋", "繁华街道", "都市地铁", "豪华邮轮", "舞斗竞技场",
    "地铁驿站", "激舞酒吧", "墓地", "教室", "雪景", "春天", "篮球场", "梦幻城堡", "北京之夜", "飞机场",
    "卡通公路", "音乐广场", "星空", "幽冥盛典", "圣诞狂欢", "欢乐圣诞", "迎新逗春", "宇宙空间"};

// Does nothing when the layout has no such control or when it is not a label.
void PickerText(const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(text);
}

const CPlayerInfo* PickerOwnPlayer() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// False while there is no own player. CreatePickers uses it to lock the play mode and the scene,
// and OnOkButton to send an additional mode request.
bool PickerWedding() {
    const CPlayerInfo* own = PickerOwnPlayer();
    return own && own->hallFlag != 0;
}

void PickerEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

// A control the layout lacks counts as hidden, so a missing list cannot keep the song entries
// disabled.
bool PickerHidden(const Ctl2D::CCtlBase* control) { return !control || !control->IsShown(); }

}  // namespace

CMusicSelDlg::PlayModeRow CMusicSelDlg::PlayModeOf(uint8_t index) {
    for (const PlayModeRow& row : kPickerModes)
        if (row.index == index) return row;
    // An unknown index is returned unchanged with zero mode bytes and an empty name, so callers
    // need no check.
    return PlayModeRow{index, 0, 0, 0, ""};
}

// A play mode other than 0 decides alone. With play mode 0 the key type decides, and the option
// counts only for key type 0: (0, 3, 1) still gives 7, while (0, 0, 1) gives 4. Key types 1 and 6
// have no index and give the fallback. The numbers must agree with kPickerModes, where play mode
// 7, for instance, is index 10.
uint8_t CMusicSelDlg::PlayModeIndexOf(uint8_t playMode, uint8_t keyType, uint8_t option, uint8_t fallback) {
    switch (playMode) {
    case 1: return 1;
    case 2: return 2;
    case 5: return 5;
    case 6: return 6;
    case 7: return 10;
    case 8: return 11;
    case 11: return FREE_MODE_INDEX;
    case 12: return 12;
    case 0:
        switch (keyType) {
        case 0:
            if (option == 0) return 0;
            if (option == 1) return 4;
            return fallback;
        case 2: return 3;
        case 3: return 7;
        case 4: return 8;
        case 5: return 9;
        default: return fallback;
        }
    default: return fallback;
    }
}

const char* CMusicSelDlg::SceneName(int32_t scene) {
    if (scene >= 0 && scene < static_cast<int32_t>(std::size(kPickerSceneNames))) return kPickerSceneNames[scene];
    return "";
}

// The mode byte the server reads the room by: 1 the "天舞模式" room, 2 hunting, 3 dazzle.
uint8_t CMusicSelDlg::ModeWireOf(const CRoomInfo& room) {
    switch (room.roomClass) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 0;
    }
}

int CMusicSelDlg::GetModeLabelIndex() const {
    if (m_byGameKind != 0) return -1;
    // 0xFE can mark "no match" because the real indexes are 0 to 12 and 255. Free mode therefore
    // comes back as 255, not as -1.
    const uint8_t index = PlayModeIndexOf(m_byPlayMode, m_byKeyType, m_byOption, 0xFE);
    return index == 0xFE ? -1 : index;
}

void CMusicSelDlg::SetLabelPicture(const std::string& name, const std::string& picture, int cell) {
    auto* label = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(name));
    // A missing control, a negative cell or a cell beyond the picture's frames leaves the present
    // picture in place.
    if (!label || !g_pUIPicMgr || cell < 0) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(picture, &frames);
    if (static_cast<size_t>(cell) < frames.size()) label->SetFrame(frames[static_cast<size_t>(cell)]);
}

// Cell 0 is free mode and the other modes sit at index + 1, the same numbering as the items of the
// play-mode list.
void CMusicSelDlg::ShowPlayModeLabel(int cell) { SetLabelPicture("lblTeamMode", "RoomDlg\\label_zem.an", cell); }

void CMusicSelDlg::ShowFormationLabel() {
    if (m_nFormationChoice >= 0 && m_nFormationChoice < 4) PickerText("lblFormation", kPickerFormations[m_nFormationChoice]);
}

// Binds the picker controls and brings them in line with the dialog's members. It reads the play
// mode, key type, room type, game kind, formation and scene as they stand, so these must be filled
// in before the call.
void CMusicSelDlg::CreatePickers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const bool wedding = PickerWedding();
    Ctl2D::CCtlBase* modeButton = BindClick("btnTeamMode", this, &CMusicSelDlg::OnPlayModeButton);
    Ctl2D::CCtlBase* formationButton = BindClick("btnFormation", this, &CMusicSelDlg::OnFormationButton);
    BindClick("btnLooker", this, &CMusicSelDlg::OnLookerButton);
    m_pTeamModePrev = BindClick("teammodepre", this, &CMusicSelDlg::OnPlayModeButton);
    m_pFormationPrev = BindClick("dancemodepre", this, &CMusicSelDlg::OnFormationButton);
    m_pScenePrev = BindClick("scenepre", this, &CMusicSelDlg::OnSceneButton);
    m_pSceneNext = BindClick("scenenext", this, &CMusicSelDlg::OnSceneButton);
    m_pLookerPrev = BindClick("lookernumpre", this, &CMusicSelDlg::OnLookerButton);
    m_pLookerNext = BindClick("lookernumnext", this, &CMusicSelDlg::OnLookerButton);

    // 1. The play-mode label.
    if (m_byKeyType == 3) {
        // The key type is tested before the room type, so this label wins in every kind of room.
        // Cell 8 is index 7 plus one.
        ShowPlayModeLabel(8);
    } else if (m_byRoomType == 1 && m_byGameKind == 0) {
        SetLabelPicture("lblTeamMode", "RoomDlg\\label_degree.an", 0);
        PickerEnable(modeButton, false);
    } else if (m_byRoomType == 2 || m_byRoomType == 4) {
        SetLabelPicture("lblTeamMode", m_byRoomType == 2 ? "RoomDlg\\label_monster.an" : "RoomDlg\\label_ravadiz.an", 0);
        PickerEnable(modeButton, false);
        PickerEnable(formationButton, false);
    } else if (m_byGameKind == 4) {
        ShowPlayModeLabel(3);
    } else {
        // Free mode's index 255 cannot go through the + 1 rule, so it is mapped to cell 0 by hand;
        // index 4 gives cell 5.
        ShowPlayModeLabel(m_byPlayModeIndex == FREE_MODE_INDEX ? 0 : m_byPlayModeIndex + 1);
    }
    // 2. The play-mode list opens upward.
    m_pTeamModeList = FindControl("TeamModeList");
    if (auto* list = dynamic_cast<Ctl2D::CCtlComboButton*>(m_pTeamModeList)) {
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnPlayModeListPick));
        const auto& items = list->GetButtons();
        for (size_t i = 0; i < items.size() && i < kPickerModeItems; ++i) items[i]->SetText(kPickerModes[i].name);
        // The layout's own position is kept before the list is moved.
        m_fTeamModeListY = list->m_fY;
        // The list is raised by all its rows but one: 13 items move it up by 12 * 21.3 = 255.6.
        list->m_fY -= static_cast<float>(items.empty() ? 0 : items.size() - 1) * kPickerListRow;
        list->Show(false);
    }
    if (wedding) PickerEnable(modeButton, false);
    if (m_pTeamModePrev) m_pTeamModePrev->Show(false);
    // 3. Formation.
    m_pFormationList = FindControl("FormationList");
    if (auto* list = dynamic_cast<Ctl2D::CCtlComboButton*>(m_pFormationList)) {
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnFormationListPick));
        list->SetButtonCount(4);
        const auto& items = list->GetButtons();
        for (size_t i = 0; i < items.size() && i < 4; ++i) items[i]->SetText(kPickerFormations[i]);
        list->Show(false);
    }
    // The random flag and the formation fold into one choice from 0 to 3. With the flag set the
    // choice is 3, whatever formation was drawn.
    m_nFormationChoice = m_byRandomFormation ? 3 : m_nFormation;
    if (m_byRoomType == 2 || m_byRoomType == 4) PickerText("lblFormation", "固定队形");
    else ShowFormationLabel();
    if (m_pFormationPrev) m_pFormationPrev->Show(false);
    // 4. Spectators: ten places less the closed ones.
    m_pLookerList = FindControl("LookerList");
    if (auto* list = dynamic_cast<Ctl2D::CCtlComboButton*>(m_pLookerList)) {
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnLookerListPick));
        list->SetButtonCount(kPickerLookerMax + 1);
        const auto& items = list->GetButtons();
        for (size_t i = 0; i < items.size(); ++i) items[i]->SetText(std::to_string(i));
        list->Show(false);
    }
    // Without a room the limit stays at ten. With one, three places in state 2 give 7.
    m_nSpectatorLimit = kPickerLookerMax;
    if (room)
        for (int seat = CRoomInfo::PLAY_SEATS; seat < CRoomInfo::SEAT_COUNT; ++seat)
            if (room->seatStates[seat] == 2) --m_nSpectatorLimit;
    PickerText("lookernum", std::to_string(m_nSpectatorLimit));
    for (Ctl2D::CCtlBase* arrow : {m_pLookerPrev, m_pLookerNext})
        if (arrow) arrow->Show(false);
    // 5.
    ShowControl("teammode8_hard", false);
    // 7. The special scenes the player holds.
    if (const CPartnerMgr* partner = CPartnerMgr::Instance()) {
        // The owned slots run opposite to the cursor positions below: slot 0 is the mono scene and
        // slot 1 the stage, while the cursor has the stage first.
        m_bHasMonoItem = partner->GetOwnedSpecial(0) == MONO_SCENE_ITEM;
        m_bHasStageItem = partner->GetOwnedSpecial(1) == STAGE_SCENE_ITEM;
    }
    m_nSpecialSceneItems = (m_bHasStageItem ? 1 : 0) + (m_bHasMonoItem ? 1 : 0);
    // 6. The scene.
    const CServerConfig* config = CServerConfig::Instance();
    const int n = config ? static_cast<int>(config->GetSceneList().size()) : 0;
    // Cursor positions for n configured scenes: 0 to n - 1 are those scenes, n is the stage, n + 1
    // the mono scene and n + 2 the random one. With 20 scenes these last three are 20, 21 and 22.
    // OnSceneButton relies on the same layout.
    if (m_byRandomScene) {
        m_nSceneCursor = n + 2;
    } else if (m_nScene == STAGE_SCENE) {
        m_nSceneCursor = n;
    } else if (m_nScene == MONO_SCENE) {
        m_nSceneCursor = n + 1;
    } else if (config) {
        const auto& scenes = config->GetSceneList();
        // The cursor stays as it was when the list lacks the scene; if the scene is listed twice,
        // the last match wins.
        for (int i = 0; i < n; ++i)
            if (static_cast<int32_t>(scenes[static_cast<size_t>(i)]) == m_nScene) m_nSceneCursor = i;
    }
    ShowScene();
    if (m_byRoomType == 2 || m_byRoomType == 4 || wedding) {
        PickerEnable(m_pScenePrev, false);
        PickerEnable(m_pSceneNext, false);
    }
}

void CMusicSelDlg::ShowScene() {
    std::string picture, name;
    // A random scene shows the random picture instead of the scene that was drawn. The hunting and
    // dazzle scenes are the exceptions and show themselves even with the flag set.
    if (m_byRandomScene) {
        if (m_nScene == HUNT_SCENE) picture = "scene_MonsterHunter.an", name = "狩猎场";
        else if (m_nScene == DAZZLE_SCENE) picture = "scene_RavAdiz.an", name = "宇宙空间";
        else picture = "randomscene.an", name = "随机场景";
    } else if (m_nScene == STAGE_SCENE) {
        picture = "scene_zantu.an", name = "舞台";
    } else if (m_nScene == MONO_SCENE) {
        picture = "scene_heibai.an", name = "黑白";
    } else if (m_nScene == HUNT_SCENE) {
        picture = "scene_MonsterHunter.an", name = "狩猎场";
    } else if (m_nScene == DAZZLE_SCENE) {
        picture = "scene_RavAdiz.an", name = "宇宙空间";
    } else {
        // Picture files are numbered from one and names from zero: scene 0 uses Scene1.an and the
        // first name. An id beyond the name table shows an empty name.
        picture = "Scene" + std::to_string(m_nScene + 1) + ".an";
        name = SceneName(m_nScene);
    }
    // This comes last because game kind 4 shows the wedding hall whatever scene is set.
    if (m_byGameKind == 4) picture = "scene_wendding.an", name = "婚礼礼堂";
    SelectPack("Datas\\UI.bin");
    SetLabelPicture("scenebigpic", "RoomDlg\\" + picture, 0);
    PickerText("scenename", name);
}

// Play mode.

void CMusicSelDlg::TogglePickerList(Ctl2D::CCtlBase* list) {
    if (!list) return;
    const bool open = !list->IsShown();
    list->Show(open);
    // The song entries are disabled while a picker list is open. Closing one list enables them
    // again only if the other two are hidden as well.
    if (open) DisableSongEntries();
    else ReEnableEntriesIfListsHidden(list);
}

void CMusicSelDlg::ReEnableEntriesIfListsHidden(const Ctl2D::CCtlBase* except) {
    // The list passed as `except` is the one being closed, so it is skipped whatever its state.
    // Any other list still on display keeps the entries disabled.
    for (const Ctl2D::CCtlBase* list : {m_pTeamModeList, m_pFormationList, m_pLookerList})
        if (list != except && !PickerHidden(list)) return;
    EnableSongEntries();
}

void CMusicSelDlg::OnPlayModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    if (source && source == static_cast<Ctl2D::CCtlElement*>(m_pTeamModePrev)) {
        // Steps down through 11 to 0 and round to 11 again. Free mode (255) and index 12 also go
        // to 11, so this arrow does not reach free mode and the label cell can always be index +
        // 1.
        m_byPlayModeIndex = m_byPlayModeIndex == 0 || m_byPlayModeIndex > 11 ? 11 : m_byPlayModeIndex - 1;
        ApplyPlayModeIndex();
        ShowPlayModeLabel(m_byPlayModeIndex + 1);
        return;
    }
    TogglePickerList(m_pTeamModeList);
}

void CMusicSelDlg::OnPlayModeListPick(Ctl2D::CCtlElement*, uint32_t item) {
    if (item >= kPickerModeItems) return;
    // Item 0 is free mode; item 5, for example, is index 4, ShowTime. The item number is also the
    // label cell, so it is passed on unshifted.
    m_byPlayModeIndex = item == 0 ? FREE_MODE_INDEX : static_cast<uint8_t>(item - 1);
    ApplyPlayModeIndex();
    ShowPlayModeLabel(static_cast<int>(item));
    if (m_pTeamModeList) m_pTeamModeList->Show(false);
    ReEnableEntriesIfListsHidden(m_pTeamModeList);
}

// Spreads the chosen index into the three mode bytes, then resets what depended on the old mode.
// Each branch ends in OnCategoryTab, called as if a tab had been clicked, so the tabs, the
// selection and the difficulty must be settled before that call.
void CMusicSelDlg::ApplyPlayModeIndex() {
    const PlayModeRow row = PlayModeOf(m_byPlayModeIndex);
    m_byPlayMode = row.playMode;
    m_byKeyType = row.keyType;
    m_byOption = row.option;
    ResetFamily();
    // The plain window is restored for every mode first; only the key type 3 branch swaps in the
    // MoveUp one. That is what undoes the swap when the player leaves MoveUp.
    ShowControl("winnormal", true);
    ShowControl("winmoveup", false);
    CRoomInfo* room = CRoomInfo::Instance();
    // Stores the player's place in the list in the room. The branches call it before they reset
    // the entry and the difficulty, so it is the old values that are kept.
    auto keep = [&](int32_t page, int32_t position) {
        if (!room) return;
        room->musicListPage = page;
        room->musicListCursor = position;
        room->musicListByte = static_cast<uint8_t>(m_nCategory);
        room->difficulty = m_byDifficulty;
    };
    auto enableTabs = [this](bool enable) {
        for (Ctl2D::CCtlBase* tab : m_pTabs) PickerEnable(tab, enable);
    };
    if (m_byPlayMode == 1 || m_byPlayMode == 7) {
        // These modes play random songs only.
        m_nSelectedEntry = 0;
        m_nPageStart = 0;
        enableTabs(false);
        // Tab 1 is the random category. It is enabled again after all the tabs were disabled,
        // which leaves it as the one tab that can be used.
        PickerEnable(m_pTabs[1], true);
        CheckTab(1);
        if (room) {
            room->musicListCursor = 0;
            room->musicListByte = CMusicSelList::CAT_RANDOM;
            room->musicListPage = 0;
            room->difficulty = m_byDifficulty;
        }
        OnCategoryTab(Ctl2D::CTL_CMD_CLICK, m_pTabs[1], 0);
    } else if (m_byKeyType == 3) {
        keep(0, m_nSelectedEntry);
        CheckTab(0);
        m_byDifficulty = 0;
        enableTabs(true);
        // The difficulty was just set to 0, so the first button of both difficulty groups is
        // checked to match it.
        for (int d = 0; d < 3; ++d)
            if (auto* b = dynamic_cast<Ctl2D::CCtl3StateButton*>(m_pDifficulty[d])) b->SetChecked(d == 0);
        ShowControl("winnormal", false);
        ShowControl("winmoveup", true);
        if (auto* b = dynamic_cast<Ctl2D::CCtl3StateButton*>(m_pMoveUp[0])) b->SetChecked(true);
        if (auto* b = dynamic_cast<Ctl2D::CCtl3StateButton*>(m_pMoveUp[1])) b->SetChecked(false);
        m_nSelectedEntry = 0;
        // The search results are category 8, which has no tab. The range check keeps the index
        // inside m_pTabs and falls back to the first tab.
        const int tab = m_nCategory >= 0 && m_nCategory < TABS ? m_nCategory : 0;
        OnCategoryTab(Ctl2D::CTL_CMD_CLICK, m_pTabs[tab], 0);
    } else if (m_byKeyType >= 4 && m_byKeyType <= 6) {
        keep(0, m_nSelectedEntry);
        m_nSelectedEntry = 0;
        m_byDifficulty = 0;
        enableTabs(true);
        const int tab = m_nCategory >= 0 && m_nCategory < TABS ? m_nCategory : 0;
        OnCategoryTab(Ctl2D::CTL_CMD_CLICK, m_pTabs[tab], 0);
    } else {
        // Here the place is a position in the whole list: page start 24 with entry 3 is stored as
        // cursor 27. The key type 3 to 6 branches store page 0 and the bare entry.
        keep(m_nPageStart, m_nPageStart + m_nSelectedEntry);
        m_byDifficulty = 0;
        enableTabs(true);
        // The remaining modes return to the all-songs tab instead of staying in the category on
        // display.
        OnCategoryTab(Ctl2D::CTL_CMD_CLICK, m_pTabs[0], 0);
    }
    ShowControl("teammode8_hard", m_byKeyType == 3 && m_byDifficulty != 0);
}

// Formation.

void CMusicSelDlg::OnFormationButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    if (source && source == static_cast<Ctl2D::CCtlElement*>(m_pFormationPrev)) {
        // Runs 3, 2, 1, 0 and round to 3, so the random choice follows the first formation.
        m_nFormationChoice = m_nFormationChoice <= 0 ? 3 : m_nFormationChoice - 1;
        ShowFormationLabel();
        ApplyFormationChoice();
        return;
    }
    TogglePickerList(m_pFormationList);
}

void CMusicSelDlg::OnFormationListPick(Ctl2D::CCtlElement*, uint32_t item) {
    if (item > 3) return;
    m_nFormationChoice = static_cast<int32_t>(item);
    ShowFormationLabel();
    ApplyFormationChoice();
    if (m_pFormationList) m_pFormationList->Show(false);
    ReEnableEntriesIfListsHidden(m_pFormationList);
}

void CMusicSelDlg::ApplyFormationChoice() {
    if (m_nFormationChoice == 3) {
        m_byRandomFormation = 1;
        // A random choice still fixes a formation from 0 to 2 at once, because SendFormation sends
        // it together with the flag. The label goes on showing the random choice.
        m_nFormation = plat::rand() % 3;
    } else {
        m_byRandomFormation = 0;
        m_nFormation = m_nFormationChoice;
    }
}

// Scene.

void CMusicSelDlg::OnSceneButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return;
    const std::vector<uint32_t>& scenes = config->GetSceneList();
    const int n = static_cast<int>(scenes.size());
    int cursor = m_nSceneCursor;
    const bool items = m_nSpecialSceneItems > 0;
    // Steps through the ring laid out in CreatePickers: the configured scenes, the stage, the mono
    // scene, then random. Special scenes the player does not hold are passed over.
    if (source && source == static_cast<Ctl2D::CCtlElement*>(m_pSceneNext)) {
        ++cursor;
        if (!items) {
            if (cursor == n) cursor = n + 2;
        } else {
            // The order of these two tests matters, since the first can move the cursor onto the
            // position the second checks. With n = 20 and only the mono item, 19 goes to 21; with
            // only the stage item, 20 goes to 22.
            if (cursor == n && !m_bHasStageItem) cursor = n + 1;
            if (cursor == n + 1 && !m_bHasMonoItem) cursor = n + 2;
        }
        if (cursor > n + 2) cursor = 0;
    } else if (source && source == static_cast<Ctl2D::CCtlElement*>(m_pScenePrev)) {
        if (cursor <= 0) {
            cursor = n + 2;
        } else if (!items) {
            --cursor;
            // Without special scenes the step back from random jumps over both of them: with n =
            // 20, 22 becomes 21 and then 19.
            if (cursor == n + 1) cursor = n - 1;
        } else {
            --cursor;
            // With only the stage item, 22 becomes 21 and then 20. With only the mono item, 21
            // becomes 20 and then 19.
            if ((cursor == n + 1 && !m_bHasMonoItem) || (cursor == n && !m_bHasStageItem)) --cursor;
            if (cursor == n && !m_bHasStageItem) --cursor;
        }
        // An empty scene list can bring the cursor to -1, which wraps to random.
        if (cursor < 0) cursor = n + 2;
    } else {
        return;
    }
    m_nSceneCursor = cursor;
    // Turns the position back into a scene id. The fixed positions clear the random flag, as
    // ShowScene would otherwise not show the chosen scene.
    if (cursor < n) {
        m_nScene = static_cast<int32_t>(scenes[static_cast<size_t>(cursor)]);
        m_byRandomScene = 0;
    } else if (cursor == n) {
        m_nScene = STAGE_SCENE;
        m_byRandomScene = 0;
    } else if (cursor == n + 1) {
        m_nScene = MONO_SCENE;
        m_byRandomScene = 0;
    } else {
        m_byRandomScene = 1;
        DrawRandomScene();
    }
    ShowScene();
}

void CMusicSelDlg::DrawRandomScene() {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return;
    const std::vector<uint32_t>& scenes = config->GetSceneList();
    const std::vector<uint32_t>& special = config->GetSpecialSceneList();
    const CRoomInfo* room = CRoomInfo::Instance();
    // Counts the play seats in state 1; each of them adds 2 to the weight below.
    int seated = 0;
    if (room)
        for (int seat = 0; seat < CRoomInfo::PLAY_SEATS; ++seat)
            if (room->seatStates[seat] == 1) ++seated;
    // The weight is the chance of a special scene. Play mode 2 with option 1 and three seats in
    // state 1 gives 5 + 0 + 5 + 6 = 16.
    const int weight = (m_byPlayMode == 1 || m_byPlayMode == 2 ? 5 : 0) + (m_byKeyType == 1 ? 5 : 0) +
                       (m_byOption == 1 ? 5 : m_byOption == 2 ? 10 : 0) + 2 * seated;
    // The draw is 0 to 99 and a draw equal to the weight still counts as special, so weight 16
    // takes 17 of the 100 values and weight 0 still takes one. An empty special list falls back to
    // the ordinary scenes.
    const int draw = plat::rand() % 100;
    // An empty list draws nothing: the scene stays as it was.
    if (draw > weight || special.empty()) {
        if (!scenes.empty()) m_nScene = static_cast<int32_t>(scenes[static_cast<size_t>(plat::rand()) % scenes.size()]);
        return;
    }
    m_nScene = static_cast<int32_t>(special[static_cast<size_t>(plat::rand()) % special.size()]);
    m_nSceneCursor = static_cast<int32_t>(scenes.size());
}

// Spectators.

void CMusicSelDlg::OnLookerButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    if (source && source == static_cast<Ctl2D::CCtlElement*>(m_pLookerNext)) {
        // The limit has eleven values, 0 to 10, and wraps at both ends: 10 goes to 0 here, and 0
        // goes to 10 with the other arrow.
        m_nSpectatorLimit = (m_nSpectatorLimit + 1) % (kPickerLookerMax + 1);
    } else if (source && source == static_cast<Ctl2D::CCtlElement*>(m_pLookerPrev)) {
        m_nSpectatorLimit = m_nSpectatorLimit <= 0 ? kPickerLookerMax : m_nSpectatorLimit - 1;
    } else {
        // Any source other than the two arrows opens or closes the list and leaves the number
        // alone.
        TogglePickerList(m_pLookerList);
        return;
    }
    PickerText("lookernum", std::to_string(m_nSpectatorLimit));
}

void CMusicSelDlg::OnLookerListPick(Ctl2D::CCtlElement*, uint32_t item) {
    if (item > kPickerLookerMax) return;
    // The items are labelled from 0 upwards, so the item number is the limit itself.
    m_nSpectatorLimit = static_cast<int32_t>(item);
    PickerText("lookernum", std::to_string(m_nSpectatorLimit));
    if (m_pLookerList) m_pLookerList->Show(false);
    ReEnableEntriesIfListsHidden(m_pLookerList);
}

// Confirmation.

void CMusicSelDlg::OnOkButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    room->modeCode = m_byPlayModeIndex;
    // This must come before the requests, because SendScene and ModeWireOf read the class: a kind
    // 1 room becomes class 1 and its mode request carries wire byte 1.
    if (room->roomKind == 1) {
        room->roomKind = 0;
        room->roomClass = 1;
    }
    // These modes are refused on a dance mat. The test stands ahead of the first request, so a
    // refused OK sends nothing and leaves the dialog open for another choice.
    if (room->keyboardMode == 0 && (m_byPlayMode == 5 || m_byKeyType == 3 || m_byKeyType == 4)) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString("该模式不支持跳舞毯");
        }
        return;
    }
    SendFormation();
    // The request is four bytes: the wire mode, then the play mode, key type and option the
    // pickers settled on.
    auto sendMode = [this](uint8_t wire) {
        CMsg mode(MSG_ROOM_MODE_REQ);
        CMsgWriteU8(mode, wire);
        CMsgWriteU8(mode, m_byPlayMode);
        CMsgWriteU8(mode, m_byKeyType);
        CMsgWriteU8(mode, m_byOption);
        SendToServer(mode, 1);
    };
    // A wedding sends its own mode request with wire byte 4 ahead of the scene; the ordinary mode
    // request below still follows.
    if (PickerWedding()) {
        room->roomKind = 4;
        sendMode(4);
    }
    SendScene(*room);
    sendMode(ModeWireOf(*room));
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        // The level range is put in the room before the random request is made. This branch sends
        // no song id of its own.
        room->levelBand = m_byRandomRange;
        room->RequestRandomSong(m_byPlayMode, m_byKeyType, m_byOption, m_byDifficulty);
    } else if (m_nCurrentSong >= 0) {
        CMsg song(MSG_ROOM_SONG_REQ);
        CMsgWriteU8(song, room->SongWireMode());
        // Ids travel with the offset that ReadFavourites takes off again: song 123 is sent as
        // 16777338.
        CMsgWriteU32(song, static_cast<uint32_t>(m_nCurrentSong) + CMusicSelList::SONG_ID_OFFSET);
        CMsgWriteU8(song, m_byDifficulty);
        CMsgWriteU32(song, 255);
        SendToServer(song, 1);
    }
    SendSpectatorLimit();
    Close();
}

void CMusicSelDlg::SendFormation() {
    CMsg formation(MSG_FORMATION_SET_REQ);
    // One number carries both values: the lowest bit is the random flag and the rest the
    // formation. Fixed formation 2 is sent as 4, and a random choice that drew formation 1 as 3.
    CMsgWriteU32(formation, static_cast<uint32_t>(m_byRandomFormation + m_nFormation * 2));
    SendToServer(formation, 1);
}

void CMusicSelDlg::SendScene(CRoomInfo& room) {
    // Classes 2 and 4 have a fixed scene, so it is only written into the room and the picked scene
    // is not sent.
    if (room.roomClass == 2) {
        room.sceneId = HUNT_SCENE;
    } else if (room.roomClass == 4) {
        room.sceneId = DAZZLE_SCENE;
    } else {
        CMsg scene(MSG_ROOM_SCENE_REQ);
        // For a random scene this is the one already drawn here, and the flag after it tells that
        // it was not picked by hand.
        CMsgWriteU32(scene, static_cast<uint32_t>(m_nScene));
        CMsgWriteU8(scene, m_byRandomScene);
        SendToServer(scene, 1);
    }
}

void CMusicSelDlg::SendSpectatorLimit() {
    CMsg limit(MSG_SPECTATOR_LIMIT_REQ);
    // Sent on each confirmation, whether or not the player changed the limit.
    CMsgWriteU32(limit, static_cast<uint32_t>(m_nSpectatorLimit));
    SendToServer(limit, 0);
}
