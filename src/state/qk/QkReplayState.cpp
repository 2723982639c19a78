// The arrow-sequence replay's life: the file read on the data thread into a record, a mode object
// in replay mode and the sub-mode's screen, the stage with its camera lists, the motion tables;
// then the keys, the rank order, the queued moves and motion starts, and leaving.
#include "state/qk/StateReplayQK.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "GlobalRandom.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "modes/DomTable.h"
#include "modes/QkMode.h"
#include "modes/QkModeVariants.h"
#include "modes/QkStepSelection.h"
#include "platform/core/Rand.h"
#include "platform/d3d9/D3D9.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/MotionLib.h"
#include "scene/QKDancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "system/ByteFields.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LittleEndian.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/MotionResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Indexed by the sub-mode, 0 to 9. Entry 4 is empty, and SubModePictureFolder also gives an empty
// string past 9; BuildScreen then loads no sub-mode pictures and has no folder to unload in Leave.
const char* const kQkReplayFolders[10] = {
    "GamePlay_QK\\QK_Normal\\", "GamePlay_QK\\QK_Free\\",   "GamePlay_QK\\QK_Sync4\\", "GamePlay_QK\\QK_Sync8\\", "",
    "GamePlay_QK\\QK_Crazy4\\", "GamePlay_QK\\QK_Crazy8\\", "GamePlay_QK\\QK_PET\\",   "GamePlay_QK\\QK_PET_HARD\\",
    "GamePlay_QK\\QK_FAMILY\\"};

// Pet kinds and how their dance files are named: after the name ("x_160.mot") or before it
// ("pdance160_x.mot", one kind without the underscore: "pdance160tsxiong.mot", as the pack has
// it); the tigers keep one file for every tier.
enum class QkReplayPetForm : uint8_t { After, Before, BeforeJoined };
struct QkReplayPetKind {
    const char* name;
    QkReplayPetForm form;
};
constexpr QkReplayPetForm kQkPetAfter = QkReplayPetForm::After, kQkPetBefore = QkReplayPetForm::Before;
// The order is a shared index: PetKindDanceFiles returns its files in this order, with the two
// tigers after them, and BuildReplayMotionNames stores file k in companionMaps[k]. With 13 kinds
// and 2 tigers there are 15 maps, and kind 4 ("ddung") is always map 4.
const QkReplayPetKind kQkReplayPetKinds[] = {
    {"liumangtu", kQkPetAfter}, {"piyoz", kQkPetAfter},   {"noonoo", kQkPetAfter},  {"yangmeimei", kQkPetAfter},
    {"ddung", kQkPetBefore},    {"snowman", kQkPetBefore}, {"bianfu", kQkPetBefore}, {"tangfs", kQkPetBefore},
    {"hudie1", kQkPetBefore},   {"xxunlu", kQkPetBefore},  {"kkaola", kQkPetBefore}, {"xxiong", kQkPetBefore},
    {"tsxiong", QkReplayPetForm::BeforeJoined},
};
const char* const kQkReplayTigers[2] = {"pdance001_mtiger.mot", "pdance001_wtiger.mot"};

// A table string fills a fixed slot and may take it up without a terminator, so the length search
// stops at the slot's end instead of running into the next field.
std::string QkReplayRowText(const uint8_t* row, uint32_t offset) {
    const char* text = reinterpret_cast<const char*>(row + offset);
    return std::string(text, strnlen(text, CDomTable::STRING_SLOT));
}

void QkReplayLog(const char* where, const std::string& text) { LOG_WARNING(where, text.c_str()); }

}  // namespace

CStateReplay_QK::CStateReplay_QK() {
    m_replayScreen = true;
    m_waitWhere = "CStateReplay_QK::WaitLoading";
    m_judgeKinds.clear();
    m_judgeBars.clear();
    m_judgeSeats.clear();
    m_dancerCount = m_readyCount = 0;
    // The rank table starts as the seats in order. SortRanks only swaps entries, so each seat
    // stays in the table exactly once.
    for (int i = 0; i < SEATS; ++i) m_dancerRank[static_cast<size_t>(i)] = i;
}

CStateReplay_QK::~CStateReplay_QK() {
    // A std::thread that is still joinable when destroyed ends the program, so the loader is
    // waited for even when Leave was never called.
    if (m_dataThread.joinable()) m_dataThread.join();
}

std::string CStateReplay_QK::SubModePictureFolder(uint8_t subMode) { return subMode <= 9 ? kQkReplayFolders[subMode] : ""; }

void CStateReplay_QK::Initialize() {
    ShowLoadingPicture(0, 1, 4);
    // The scene is emptied before the data thread starts, because SetupScene attaches the new
    // stage to the scene manager's root from that thread.
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->StopFade();
    StartDataThread();
}

// The steps depend on each other: the header and game info give the sub-mode, which picks the mode
// object, the screen and the cameras, and the mode can start only once the step selection exists.
// A refused file leaves its reason in m_readFailure, while an exception leaves its text in
// m_loaderError; nothing derived from std::exception gets out of this function, where it would end
// the program if it left the thread.
void CStateReplay_QK::LoadPlayData() {
    try {
        m_record = std::make_unique<CReplayRecord>();
        const CUserSettings* settings = CUserSettings::Instance();
        const std::string name = settings ? settings->GetReplayFileName() : std::string();
        // A file the reader refuses ends the loading with its reason, so the player sees why.
        if (ReadReplayFile(name, ReplayRules::Qk, m_file) != ReplayReadResult::Read) {
            m_readFailure = m_file.failure.empty() ? "the replay cannot be read" : m_file.failure;
            return;
        }
        ApplyQkReplayHeader(m_file, *m_record);
        const ReplayGameInfo& info = m_file.gameInfo;
        m_subMode = info.PlayMode();
        m_songId = m_songIdOfFile = info.MusicId();
        m_recordingSeat = info.OwnSeat();
        const int32_t players = info.PlayerCount();
        if (players < 0 || players > SEATS) QkReplayLog("CStateReplay_QK::LoadReplay", "player count out of range: " + std::to_string(players));
        // A count outside the range is logged and then clamped, so loops over dancers stay inside
        // the seat arrays. A negative count becomes 0 and loading goes on.
        m_dancerCount = m_readyCount = static_cast<uint32_t>(std::clamp(players, 0, SEATS));
        if (m_subMode > 9) QkReplayLog("CStateReplay_QK::LoadReplay", "unknown arrow sub-mode " + std::to_string(m_subMode));
        // Sub-mode 9 and unknown ones play with the plain rules: the replay only shows the record.
        const uint8_t modeClass = m_subMode >= 9 ? 0 : m_subMode;
        // Only the mode's class falls back to 0: sub-mode 9 creates class 0, yet Start, the screen
        // and the motion dispatch still get 9. The raw pointer is owned by this state and deleted
        // in Leave.
        m_mode = CreateQkMode(modeClass).release();
        m_mode->m_replay = 1;
        RebuildQkRecord(m_file, *m_record);
        m_groups = m_file.qkGroups;
        m_singles = m_file.qkSingles;
        BuildScreen();
        SetupScene();
        LoadMotions();
        LoadSounds();
        // The random state must exist before the step selection, which takes a reference to it,
        // and the mode's Start is given its address as well.
        m_dealRand = std::make_unique<plat::CRandState>();
        m_stepSelection = new CQkStepSelection(GetDomTable(2), nullptr, m_subMode, 0, *m_dealRand);
        // The mode is dealt the steps already picked by m_stepSelection, by address, so the
        // selection is created first. A failed start is only logged and the mode object is kept.
        if (!m_mode->Start(m_subMode, info.U32(152), QkDealing{&m_stepSelection->GetSelectedSteps(), m_dealRand.get()}))
            QkReplayLog("CStateReplay_QK::LoadReplay", "the mode object has no board to show");
    } catch (const std::exception& e) {
        // Only the first 127 characters of the exception's text are kept.
        m_loaderError = std::string(e.what()).substr(0, 127);
    }
}

void CStateReplay_QK::BuildScreen() {
    const std::string folder = SubModePictureFolder(m_subMode);
    if (g_pUIPicMgr) {
        if (!folder.empty()) {
            g_pUIPicMgr->LoadPics(folder, 0);
            // Remembered so that Leave unloads the same folder; "PlayingExp" is unloaded there by
            // name instead.
            m_loadedFolders.push_back(folder);
        }
        g_pUIPicMgr->LoadPics("arrow\\", 0);
        g_pUIPicMgr->LoadPics("PlayingExp\\", 0);
    }
    if (m_subMode > 9) return;  // no layout: nothing to find
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // Control pointers from an earlier screen are dropped before the new layout is created, so no
    // lookup can return one of them.
    m_screen.Forget();
    SelectPack("Datas\\UI.bin");
    ui->CreateMainScreen(MainLayout(m_subMode).c_str());
    // Building the controls can change the current picture folder, which is shared by all of them.
    // It is saved here and put back on both the normal and the throwing path, together with the
    // selected pack.
    const std::string savedFolder = Ctl2D::GetCurrentPicFolder();
    try {
        FindMainControls();
        MakePlayerWindows();
        // The replay's gauge shows its line and its small bonus from the start.
        if (m_subMode == 5 || m_subMode == 6)
            for (const char* name : {"gaugeline_y", "bonus_small"}) m_screen.Show(name, true);
        // Effect can return null for a name the layout lacks, so each result is tested before the
        // listener is added.
        for (CUIEffect* effect : {m_screen.Effect("AlphaCrazyMoveMain"), m_screen.Effect("TransLargeMove"), m_screen.Effect("ScaleSmall1")})
            if (effect) effect->StartListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateReplay_QK::OnReplayEffectStarted));
    } catch (...) {
        Ctl2D::SetCurrentPicFolder(savedFolder);
        ResetPack();
        throw;
    }
    Ctl2D::SetCurrentPicFolder(savedFolder);
    ResetPack();
    // Set last, so a screen whose building threw is not marked as built.
    m_screen.built = true;
}

// Turns scene number s and player count p into camera lists. Up to three players mostly take the
// first list of a pair and four to six the second: scene 5 gives list 14 for two players and 15
// for five, and scene 20 gives 40 or 41. More than six players get list 0 whatever the scene.
std::vector<QkReplayCameraLoad> CStateReplay_QK::CameraLoads(uint8_t subMode, int32_t s, int32_t p) {
    if (p > 6) return {{0, false}};
    const bool few = p <= 3;
    const bool pet = subMode == 7 || subMode == 8;
    std::vector<int32_t> lists;
    bool lastRow = false;
    // The row for scenes 3 to 10 has an offset of 4 or 5 and the row for 14 to 31 one of 0 or 1,
    // so the lists run from 10 to 25 and from 28 to 63, with 26 and 27 left for scenes 12 and 13.
    if (s >= 3 && s <= 10) lists = {2 * s + (few ? 4 : 5)};
    else if (s == 12 || s == 13) lists = {few ? 26 : 27};
    else if (s >= 14 && s <= 31) lists = {2 * s + (few ? 0 : 1)};
    else if (s == 32) lists = few ? std::vector<int32_t>{64, 64, 68} : std::vector<int32_t>{65, 65, 69};
    else if (s == 33) lists = few ? std::vector<int32_t>{64, 68} : std::vector<int32_t>{65, 69};
    else if (s == 34) lists = {few ? 68 : 69};
    else if (s == 256) lists = {few ? 70 : 71};
    else if (s == 257) lists = {few ? 72 : 73};
    else {
        // Scenes without a row of their own, 11 among them, end here: one player gets list 6, two
        // or three get list 1, four to six get list 0. A count of zero or less also counts as few
        // and gets list 1.
        lists = {few ? (p == 1 ? 6 : 1) : 0};
        lastRow = true;
    }
    std::vector<QkReplayCameraLoad> loads;
    for (int32_t list : lists) loads.push_back({list, false});
    // Outside sub-modes 7 and 8 all lists are loaded as ordinary cameras, so the stage flag is
    // decided only for those two.
    if (!pet) return loads;
    bool stage = false;
    if (few) {
        // The ranges differ by player count. In sub-mode 7, scene 29 with two players gives list
        // 58 without the stage flag, but with five players list 59 with it.
        stage = s >= 3 && s <= 28;
        if (lastRow && p == 1) {
            stage = true;
            loads.back().list = 6;
        }
    } else {
        stage = (s >= 3 && s <= 30) || s == 256 || s == 257 || lastRow;
    }
    // Only the last load can carry the flag. Scenes 32 and 33, which have several lists, are in
    // neither range, so all their loads stay ordinary.
    loads.back().stage = stage;
    return loads;
}

void CStateReplay_QK::SetupScene() {
    const int32_t sceneId = m_file.gameInfo.SceneNumber();
    m_scene = new CScene(sceneId);
    if (g_pSceneMgr) {
        CSceneNode* root = m_scene->GetRootNode();
        // The root is attached only when it does not already hang under the scene manager's root,
        // so it is not added twice.
        if (root && root->m_pParent != g_pSceneMgr->GetRoot()) g_pSceneMgr->GetRoot()->AttachChild(root);
    }
    // The player count comes straight from the file here, not from the clamped m_dancerCount. The
    // choice is stored even when there is no camera manager to load it.
    m_cameraLoads = CameraLoads(m_subMode, sceneId, m_file.gameInfo.PlayerCount());
    if (!g_pCameraMgr) return;
    for (const QkReplayCameraLoad& load : m_cameraLoads) {
        if (load.stage) g_pCameraMgr->LoadStageCameras(load.list);
        else g_pCameraMgr->LoadCameras(load.list);
    }
}

std::vector<std::string> CStateReplay_QK::PetKindDanceFiles(int tier) {
    std::vector<std::string> files;
    const std::string t = std::to_string(tier);
    for (const QkReplayPetKind& kind : kQkReplayPetKinds)
        switch (kind.form) {
            case QkReplayPetForm::After: files.push_back(std::string(kind.name) + "_" + t + ".mot"); break;
            case QkReplayPetForm::Before: files.push_back("pdance" + t + "_" + kind.name + ".mot"); break;
            case QkReplayPetForm::BeforeJoined: files.push_back("pdance" + t + kind.name + ".mot"); break;
        }
    for (const char* tiger : kQkReplayTigers) files.push_back(tiger);
    return files;
}

// Gives each step id its motion file names, one map per use. The rotating index depends on the
// order of the rows, so moving rows in the table changes which list names the ids get. Without a
// table the maps are empty, but companionMaps still has its full size and can be indexed by pet
// kind.
QkReplayMotionNames CStateReplay_QK::BuildReplayMotionNames(const CDomTable* steps) {
    QkReplayMotionNames names;
    names.companionMaps.resize(std::size(kQkReplayPetKinds) + std::size(kQkReplayTigers));
    if (!steps) return names;
    const std::vector<std::string> pets160 = PetKindDanceFiles(160), pets80 = PetKindDanceFiles(80);
    int32_t index = 0;
    for (size_t r = 0; r < steps->GetRowCount(); ++r) {
        const uint8_t* row = steps->GetRow(r);
        // Missing or short rows are skipped before any field is read, and they do not advance the
        // rotating index.
        if (!row || steps->GetRowSize(r) < StepRow::SIZE) continue;
        const int32_t id = static_cast<int32_t>(LoadLe32(row + StepRow::ID));
        const bool fast = static_cast<int32_t>(LoadLe32(row + StepRow::LENGTH)) >= 6;
        const std::string motion = QkReplayRowText(row, StepRow::NAME2) + ".mot";
        names.second[id] = motion;
        std::string first = motion;
        // The male name differs only in its first letter: "w_001975.mot" becomes "m_001975.mot".
        // The appended ".mot" means there is always a first character to replace.
        first[0] = 'm';
        names.first[id] = first;
        // One counter serves both speeds. A fast row that finds it above 50 restarts at 21, and a
        // slow row that finds it above 20 restarts at 0: after index 50 the next fast row gets 21,
        // while a slow row there would get 0.
        if (fast && index > 50) index = 21;
        if (!fast && index > 20) index = 0;
        names.rotatingIndex.push_back(index);
        for (int n = 0; n < 4; ++n) {
            const std::vector<std::string>& list = steps->GetMotionNames(n + 1);
            // A motion list shorter than the index leaves this id out of the map, so a lookup must
            // allow for a missing entry.
            if (static_cast<size_t>(index) < list.size()) names.listMaps[static_cast<size_t>(n)][id] = list[static_cast<size_t>(index)];
            char game[32];
            std::snprintf(game, sizeof game, "%03d_1_Game_%d.mot", n + 1, fast ? 160 : 80);
            names.gameMaps[static_cast<size_t>(n)][id] = game;
        }
        char fifth[32];
        // The last digit runs through 1 to 3 by the step id: id 7 in a slow row gives 7 % 3 + 1 =
        // 2, so "000_Game_80_02.mot".
        std::snprintf(fifth, sizeof fifth, "000_Game_%d_0%d.mot", fast ? 160 : 80, id % 3 + 1);
        names.fifthGameMap[id] = fifth;
        const std::vector<std::string>& pets = fast ? pets160 : pets80;
        // Both pet lists come from PetKindDanceFiles and have as many entries as companionMaps,
        // which keeps k in range for either tier.
        for (size_t k = 0; k < pets.size(); ++k) names.companionMaps[k][id] = pets[k];
        ++index;
    }
    return names;
}

void CStateReplay_QK::LoadMotions() {
    SelectPack("Datas\\QKMotion.bin");
    // Without a resource manager a null is stored rather than skipped, so the positions in the
    // lists stay the same and Leave tests each entry before releasing it.
    auto load = [](const std::string& file) { return g_pResourceMgr ? g_pResourceMgr->GetMotion(file) : nullptr; };
    for (const char* file : {"m_001975.mot", "m_003131.mot", "m_003168.mot"}) m_fixedLists[0].push_back(load(file));
    for (const char* file : {"w_001975.mot", "w_003131.mot", "w_003168.mot"}) m_fixedLists[1].push_back(load(file));
    for (int n = 1; n <= 4; ++n) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%03d_2_game_101.mot", n);
        std::snprintf(b, sizeof b, "%03d_2_game_102.mot", n);
        // Each n adds six entries: the 101 motion, the 102 motion, 101 again, then the 320 motion
        // three times. Repeated files are requested once per entry, and Leave calls Release once
        // per entry, so the two must stay balanced.
        for (const char* file : {a, b, a}) m_otherLists.push_back(load(file));
        std::snprintf(a, sizeof a, "%03d_1_Game_320.mot", n);
        for (int i = 0; i < 3; ++i) m_otherLists.push_back(load(a));
    }
    for (int i = 0; i < 3; ++i) m_otherLists.push_back(load("000_Game_320_0.mot"));
    for (const std::string& file : PetKindDanceFiles(320))
        for (int i = 0; i < 3; ++i) m_otherLists.push_back(load(file));
    ResetPack();
    m_replayMotions = BuildReplayMotionNames(GetDomTable(2));
}

// Loading also lasts while the data thread runs or the play is still in phase 0, even if the base
// state has finished.
bool CStateReplay_QK::IsLoading() { return IState::IsLoading() || m_dataRunning || m_playPhase == 0; }

void CStateReplay_QK::Render() {
    // Until loading is over, the data thread may still be creating the scene and the mode, so
    // nothing below may touch them.
    if (WaitLoading() != 0) return;
    if (m_scene) m_scene->DrawController();
    if (plat::CD3DDevice* device = CurrentRenderDevice())
        for (CQKDancer* dancer : m_dancers)
            if (dancer) dancer->DrawHandTrails(device);
    if (m_mode) m_mode->Update();
}

void CStateReplay_QK::Leave() {
    // The join comes first because the loader writes the scene, the mode and the motion lists that
    // are freed below.
    if (m_dataThread.joinable()) m_dataThread.join();
    m_dataRunning = false;
    delete m_scene;
    m_scene = nullptr;
    if (g_pCameraMgr) {
        // OnReplayKey hands seat cameras to the manager, so it is reset and cleared before those
        // cameras are deleted.
        g_pCameraMgr->Reset();
        g_pCameraMgr->ClearCameras();
    }
    m_record.reset();
    for (CCamera*& camera : m_seatCameras) {
        delete camera;
        camera = nullptr;
    }
    m_ownDancerPtr = nullptr;
    for (size_t seat = 0; seat < SEATS; ++seat) {
        m_file.players[seat].reset();
        delete m_dancers[seat];
        m_dancers[seat] = nullptr;
    }
    ReleaseScreen();
    m_resultDlg.reset();
    // The mode goes before the step selection, since its Start was given the address of the
    // selection's steps.
    delete m_mode;
    m_mode = nullptr;
    delete m_stepSelection;
    m_stepSelection = nullptr;
    ReleaseMotions();
    if (g_pResourceMgr) {
        // Motions are released only after the dancers are deleted, because a dancer may still be
        // playing one from these lists.
        for (auto& list : m_fixedLists)
            for (CMotionResource* motion : list)
                if (motion) g_pResourceMgr->Release(motion);
        for (CMotionResource* motion : m_otherLists)
            if (motion) g_pResourceMgr->Release(motion);
    }
    m_fixedLists = {};
    m_otherLists.clear();
    if (g_pUIPicMgr) {
        for (const std::string& folder : m_loadedFolders) g_pUIPicMgr->UnloadPics(folder);
        g_pUIPicMgr->UnloadPics("PlayingExp\\");
    }
    m_loadedFolders.clear();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->StopMusic();
        sound->StopEffects(1);
        sound->FreeEffectFiles();
    }
    m_pending.clear();
}

void CStateReplay_QK::OnReplayKey(int key) {
    if (key != KEY_F2) return;
    // F2 steps through cameras 0 to 5 and then to -1, after which the next press gives 0 again. At
    // -1 auto switching is turned off and the current camera is left as it is. The index moves on
    // even without a camera manager.
    m_cameraIndex = m_cameraIndex >= 5 ? -1 : m_cameraIndex + 1;
    if (!g_pCameraMgr) return;
    g_pCameraMgr->SetAutoSwitch(m_cameraIndex >= 0);
    if (m_cameraIndex >= 0) g_pCameraMgr->ChangeCamera(m_seatCameras[static_cast<size_t>(m_cameraIndex)]);
}

void CStateReplay_QK::OnReplayExit() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(1000);
        ui->MessageBox(0, 0, 0, false);
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    // Only asks for the exit; the objects stay alive until Leave frees them.
    m_exitRequested = true;
}

// An insertion sort of seat numbers, best score first among the dancers present. Only a strictly
// higher score moves up, so ties keep their order: seats 0, 1, 2 with scores 10, 30, 30 become 1,
// 2, 0.
void CStateReplay_QK::SortRankTable(std::array<int32_t, SEATS>& ranks, const std::array<bool, SEATS>& present,
                                    const std::array<int32_t, SEATS>& scores) {
    // Checks the range as well as presence, and a score is read only when this holds for both
    // entries, so an odd value in the table never indexes the scores.
    auto has = [&](int32_t d) { return d >= 0 && d < SEATS && present[static_cast<size_t>(d)]; };
    auto score = [&](int32_t d) { return scores[static_cast<size_t>(d)]; };
    for (size_t i = 1; i < ranks.size(); ++i)
        for (size_t j = i; j > 0; --j) {
            const int32_t own = ranks[j], before = ranks[j - 1];
            const bool passes = (!has(own) && has(before)) || (has(own) && has(before) && score(own) > score(before));
            if (!passes) break;
            std::swap(ranks[j], ranks[j - 1]);
        }
}

void CStateReplay_QK::SortRanks() {
    std::array<bool, SEATS> present{};
    std::array<int32_t, SEATS> scores{};
    for (size_t i = 0; i < SEATS; ++i) {
        present[i] = m_dancers[i] != nullptr;
        scores[i] = m_dancers[i] ? m_dancers[i]->score : 0;
    }
    // The table is sorted from its previous order, not rebuilt, so dancers who draw level keep the
    // places they had.
    SortRankTable(m_dancerRank, present, scores);
}

// Runs each seat's queued move, then its idle motion and update, and last its name tag, which
// reads the screen position after the update. A move slot names its own dancer, which need not be
// the one in the same seat.
void CStateReplay_QK::UpdateDancerPlacement() {
    const uint32_t now = Now();
    for (size_t seat = 0; seat < SEATS; ++seat) {
        QkReplayMove& move = m_moves[seat];
        if (move.active && move.dancer >= 0 && move.dancer < SEATS)
            if (CQKDancer* dancer = m_dancers[static_cast<size_t>(move.dancer)]) {
                plat::D3DXVECTOR3& at = dancer->stageOffset;
                // The unsigned difference stays right when the clock wraps. From 1000 ms on the
                // dancer is put exactly on the target, which the easing below would only approach.
                if (now - move.start >= 1000) {
                    at = plat::D3DXVECTOR3(move.x, move.y, move.z);
                    if (m_subMode == 1 || m_subMode == 7) dancer->StartReturnTween();
                    move = QkReplayMove{};
                } else {
                    // Each call covers a tenth of the remaining way: from 0 towards 10 the offset
                    // goes 1, 1.9, 2.71. The pace therefore depends on how often this is called,
                    // while the end time does not.
                    at = plat::D3DXVECTOR3(0.1f * move.x + 0.9f * at.x, 0.1f * move.y + 0.9f * at.y, 0.1f * move.z + 0.9f * at.z);
                }
            }
        CQKDancer* dancer = m_dancers[seat];
        if (!dancer) continue;
        dancer->PlayIdle();
        if ((m_subMode == 7 || m_subMode == 8) && m_file.players[seat]) dancer->PlayPetIdle(*m_file.players[seat]);
        dancer->Update();
        if (Ctl2D::CCtlStatic* container = m_screen.containers[seat]) {
            float at[2] = {};
            dancer->GetNameTagScreenPos(at);
            container->m_fX = at[0];
            container->m_fY = at[1];
        }
    }
}

// The play's start rule without its clamp: a motion due more than a bar ago starts that far in.
bool CStateReplay_QK::ReplayStartOffset(int32_t beat, int32_t reference, float fraction, float barMs, int32_t startBeat,
                                        float startFraction, uint32_t& offset) {
    // The first two arguments change places here: this function takes the beat before the
    // reference, and the shared rule takes them the other way round.
    return ScheduledStartOffset(reference, beat, fraction, barMs, startBeat, startFraction, offset, false);
}

std::array<uint8_t, 3> CStateReplay_QK::TeamSeats(int side) const {
    std::array<uint8_t, 3> team{};
    // Three seat bytes per side: side 0 reads offsets 180 to 182 and side 1 reads 183 to 185. An
    // entry can be NONE or a seat without a dancer, so callers check it before use.
    for (size_t i = 0; i < 3; ++i) team[i] = m_file.gameInfo.U8(180 + static_cast<size_t>(side) * 3 + i);
    return team;
}

int CStateReplay_QK::TeamOfSeat(uint8_t seat) const {
    for (int side = 0; side < 2; ++side)
        for (uint8_t member : TeamSeats(side))
            if (member == seat) return side;
    return -1;
}

CQKDancer* CStateReplay_QK::SeatDancer(uint8_t seat) const { return seat < SEATS ? m_dancers[seat] : nullptr; }

// Like SeatDancer, but a seat marked as left gives null even while its dancer still exists.
CQKDancer* CStateReplay_QK::JudgedDancer(uint8_t seat) const { return seat < SEATS && !m_seatLeft[seat] ? m_dancers[seat] : nullptr; }

// 120 beats per minute stands in when there is no mode object to ask.
float CStateReplay_QK::Speed() const { return MotionSpeed(m_mode ? m_mode->GetBpm() : 120.0f); }

// Starts each queued motion once its time has come. Entries are marked, not erased, because
// PlayFamilyReaction looks through them to see whether a beat has fully started.
void CStateReplay_QK::DispatchMotionStarts() {
    if (!m_mode) return;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        QkReplayPendingMotion& entry = m_pending[i];
        uint32_t offset = 0;
        if (entry.started || !ReplayStartOffset(m_mode->GetHalfBar(), m_mode->GetBar(), m_mode->GetFraction(), m_mode->GetBarMs(),
                                                entry.beat, entry.fraction, offset))
            continue;
        // The copy keeps the values usable even if the queue changes during the calls below. The
        // mark is set before them, since PlayFamilyReaction would otherwise find this very entry
        // unstarted and wait.
        const QkReplayPendingMotion e = entry;
        entry.started = 1;
        if (m_subMode == 7 || m_subMode == 8) {
            StartDancerMotion(e.seat, e.motion, e.listFlag, offset, e.companion);
        } else if (m_subMode == 9 && e.listFlag == 0) {
            // In sub-mode 9 one entry moves the whole team of its seat. A seat found in neither
            // team is treated as side 1.
            const int side = TeamOfSeat(e.seat) == 0 ? 0 : 1;
            for (uint8_t member : TeamSeats(side))
                if (member != NONE && SeatDancer(member)) StartDancerMotion(member, e.motion, 0, offset, 0);
            PlayFamilyReaction();
        } else {
            StartDancerMotion(e.seat, e.motion, e.listFlag, offset, 0);
        }
    }
}

// The motion number has two meanings: with listFlag set it is a position in the second fixed list,
// otherwise a step id looked up in the names built at loading. Seats without a dancer or a player
// record are ignored.
void CStateReplay_QK::StartDancerMotion(uint8_t seat, int16_t motion, uint8_t listFlag, uint32_t startMs, uint8_t companion) {
    CQKDancer* dancer = SeatDancer(seat);
    const CPlayerInfo* player = seat < SEATS ? m_file.players[seat].get() : nullptr;
    if (!dancer || !player) return;
    const float speed = Speed();
    if (listFlag) {
        const std::vector<CMotionResource*>& list = m_fixedLists[1];
        if (motion < 0 || static_cast<size_t>(motion) >= list.size()) return;
        // In the pet sub-modes a fixed-list motion is played by the pet and the dancer together,
        // whatever the companion value.
        if (m_subMode == 7 || m_subMode == 8) dancer->PlayPetMotionFrom(*player, list[static_cast<size_t>(motion)], startMs, speed);
        dancer->PlayMotionFrom(list[static_cast<size_t>(motion)], startMs, speed);
        m_playedMotions.push_back("list:" + std::to_string(motion));
        return;
    }
    auto it = m_replayMotions.second.find(motion);
    if (it == m_replayMotions.second.end()) {
        QkReplayLog("CStateReplay_QK::StartDancerMotion", "no motion for step " + std::to_string(motion));
        return;
    }
    CMotionResource* resource = CachedMotion(it->second);
    m_playedMotions.push_back(it->second);
    // Companion 1 moves only the pet, 2 moves dancer and pet, and any other value moves only the
    // dancer.
    if (companion == 1 || companion == 2) {
        if (companion == 2) dancer->PlayMotionFrom(resource, startMs, speed);
        dancer->PlayPetMotionFrom(*player, resource, startMs, speed);
        return;
    }
    dancer->PlayMotionFrom(resource, startMs, speed);
}

// Looks for two judgements on the same bar and lets the rest of the losing team react. The three
// judge vectors are parallel, so the search stays within the shortest of them.
void CStateReplay_QK::PlayFamilyReaction() {
    const size_t n = std::min({m_judgeKinds.size(), m_judgeBars.size(), m_judgeSeats.size()});
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (i == j || m_judgeBars[i] != m_judgeBars[j]) continue;
            const int32_t beat = m_judgeBars[i];
            // While a motion of this beat has yet to start, the judgements are kept and a later
            // dispatch tries again.
            for (const QkReplayPendingMotion& entry : m_pending)
                if (entry.beat == beat && !entry.started) return;
            // As unsigned numbers, negative kinds become the largest values and so lose to any
            // other. Grades and seats are copied out before the vectors are cleared.
            const uint32_t gradeI = static_cast<uint32_t>(m_judgeKinds[i]), gradeJ = static_cast<uint32_t>(m_judgeKinds[j]);
            const uint8_t seatI = m_judgeSeats[i], seatJ = m_judgeSeats[j];
            m_judgeKinds.clear();
            m_judgeBars.clear();
            m_judgeSeats.clear();
            if (gradeI == gradeJ) return;
            // The lower grade number wins: 1 beats 3, and equal grades have already returned
            // without a reaction.
            const uint8_t winner = gradeI < gradeJ ? seatI : seatJ;
            const uint8_t loser = gradeI < gradeJ ? seatJ : seatI;
            const int winnerSide = TeamOfSeat(winner);
            if (winnerSide < 0) return;
            CMotionLib* motions = CMotionLib::Instance();
            for (uint8_t member : TeamSeats(1 - winnerSide)) {
                // The losing seat itself is left out and only its team mates react. A non-null
                // dancer also proves that member is a valid index for m_file.players below.
                CQKDancer* dancer = member == loser ? nullptr : SeatDancer(member);
                if (!dancer || !dancer->avatar || !motions) continue;
                const CPlayerInfo* player = m_file.players[member].get();
                const int group = player && player->angelFlag ? 45 : 21;
                if (CMotionResource* reaction = motions->GetRandomMotion(group, dancer->male, nullptr))
                    dancer->avatar->PlayMotion(reaction, 1, 1, 0, 0, -1, -1);
                // Counts each member who reaches this point, even when no motion was found for the
                // group.
                ++m_familyReactions;
            }
            return;
        }
}

// The recorded banners: the play's own animations, without the events the play records with them.
void CStateReplay_QK::ShowFreeStyleAnimation(uint8_t value) { OnFreeStyleStart(value); }

// The recorded value is not used, so every finish is shown the same way.
void CStateReplay_QK::ShowFinishAnimation(uint8_t) {
    OnFinishDoneEvent(nullptr);
    m_playedSounds.push_back(226);
}
