// The dance replay: screen, reading and building. The running half is StateReplayPlayback.cpp.
#include "state/replay/StateReplay.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "BackgroundMgr.h"
#include "DanceRoutine.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "MsgMapDlg.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteContainer.h"
#include "note/NoteMgr.h"
#include "platform/net/Msg.h"
#include "platform/video/AviRecorder.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Prepare loads these sets and Leave unloads the same list, so a set added here is covered at both
// ends.
constexpr const char* kReplayPictureSets[] = {"replay\\", "arrow\\", "Hearts\\", "PhotoFrameDlg\\"};

// Attaches only a node that has no parent yet, so linking the same node twice does nothing; a null
// node or an absent scene manager is skipped.
void ReplayLink(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

// A tag control inside `parent`; a picture set that is missing still leaves it there to be moved.
template <class T>
T* ReplayTagControl(const std::string& picture, const plat::RECT& box, Ctl2D::CCtlBase* parent) {
    // The result is never null, and MakeNameTags relies on that. The GetParent check keeps a
    // control that Create had already attached before failing from being added to the parent a
    // second time.
    auto* control = new T();
    if (!control->Create(picture.c_str(), &box, parent, -1) && parent && !control->GetParent()) parent->AddChild(control);
    return control;
}

}  // namespace

// The recorder starts here, ahead of Initialize, because Initialize looks at m_pRecorder to choose
// between the video label and the Exit button.
CStateReplay::CStateReplay() : m_pRecord(std::make_unique<CReplayRecord>()) {
    if (CUserSettings* settings = CUserSettings::Instance())
        if (settings->GetRecordVideo()) StartVideo();
}

// Leave empties or nulls the pointers it deletes, so after a normal Leave the plain deletes here
// find nothing. FinishVideo is called here and not in Leave.
CStateReplay::~CStateReplay() {
    FinishVideo();
    ClosePhotoFrame();
    for (int pair = 0; pair < 3; ++pair) DeletePairHearts(pair);
    for (CDancer*& dancer : m_dancers) {
        delete dancer;
        dancer = nullptr;
    }
    delete m_pScene;
    for (CDanceRoutine* routine : m_segmentRoutines) delete routine;
    delete m_pSongRoutine;
    for (CDanceRoutine* routine : m_companionRoutines) delete routine;
    ReleaseHunt();
    delete m_pNoteMgr;
    delete m_pLookAtCamera;
    delete m_pPhotoCamera;
    delete m_pLoverCamera;
    for (CCamera* camera : m_fixedCameras) delete camera;
}

void CStateReplay::Prepare() {
    if (g_pUIPicMgr)
        for (const char* set : kReplayPictureSets) g_pUIPicMgr->LoadPics(set, 0);
}

// Order matters: the screen and its tags come first, then the file, then the stage built from it.
// When the file cannot be read, Fail has already asked for another state and the rest is skipped,
// which leaves the cameras below null.
void CStateReplay::Initialize() {
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        ui->CloseMessageBox();
        ui->StopFade();
        ui->CloseMainScreen();
        // SelectPack changes where the following loads read from, so each selection in this class
        // is closed with ResetPack once its files are in.
        SelectPack("Datas\\UI.bin");
        ui->CreateMainScreen("replay\\replay.xml");
        ui->CreateRecordOverlayScreen("replay\\recordavi.xml");
        ResetPack();
    }
    m_pExit = ui ? ui->FindControl("Exit") : nullptr;
    m_pVideoLabel = ui ? ui->FindControl("label_avi") : nullptr;
    if (m_pExit) m_pExit->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateReplay::OnExitClick));
    if (Ctl2D::CCtlBase* keys = ui ? ui->FindControl("ShortCutWin") : nullptr)
        keys->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateReplay::OnShortcutKeyDown));
    // The label and the Exit button exclude each other: while a recorder exists only the label
    // shows, otherwise only Exit.
    if (m_pVideoLabel) m_pVideoLabel->Show(m_pRecorder != nullptr);
    if (m_pExit) m_pExit->Show(m_pRecorder == nullptr);
    // The tags must exist before the replay is built, since CreateDancers fills them through
    // ShowNameTag, which skips a seat without a tag.
    MakeNameTags();

    CUserSettings* settings = CUserSettings::Instance();
    m_fileName = settings ? settings->GetReplayFileName() : std::string();
    if (!ReadReplayFile(m_fileName)) return;
    if (CRoomInfo* room = CRoomInfo::Instance()) room->gameMode = m_data.gameInfo.PlayMode();
    // Play kind 2 also needs the check records from the server, so its build waits until OnMessage
    // has received them. Until then m_nReplaySub stays REPLAY_BUILDING.
    if (m_data.gameInfo.PlayKind() != 2) BuildReplay();

    m_pLookAtCamera = new CCamera();
    m_pLookAtCamera->InitLookAt(plat::D3DXVECTOR3(-2, 67, -161), plat::D3DXVECTOR3(-2, 38, 21));
    SelectPack("Datas\\Camera.bin");
    for (auto [slot, path] : {std::pair{&m_pPhotoCamera, "Couple\\TakePhoto.cv"}, std::pair{&m_pLoverCamera, "Couple\\lovertest.cv"}}) {
        // Each camera has its own try block: a file that cannot be loaded leaves only its own
        // pointer null, and the other camera is still attempted. Users of either pointer must
        // expect null.
        try {
            *slot = new CCamera(path);
        } catch (const std::exception& e) {
            LOG_WARNING("CStateReplay::Initialize", e.what());
        }
    }
    ResetPack();
}

bool CStateReplay::ReadReplayFile(const std::string& name) {
    // The leading :: picks the free function; without it the name would resolve to this member.
    const ReplayReadResult result = ::ReadReplayFile(name, ReplayRules::Dance, m_data);
    if (result != ReplayReadResult::Read) {
        // An empty stage tells the player nothing: say why and go back.
        Fail("录像文件无法读取: " + name);
        return false;
    }
    // OnMessage ignores the music data unless this is set, so an answer can never build a stage
    // from a file that was not read.
    m_bRead = true;
    RebuildDanceRecord(m_data, *m_pRecord);
    if (m_data.requestMusicData) {
        if (CInstanceMgr* instances = CInstanceMgr::Instance())
            if (plat::INetHandler* net = instances->GetNetHandler()) net->Send(MakeReplayMusicDataReq(m_data), 0);
        // The stamp is taken whether or not there was a net handler to send the request.
        m_dwRequestStamp = Now();
    }
    return true;
}

// Reports the reason in the log and in a message box, then requests the way back. It returns
// normally and the state change is only requested, so a caller that must stop has to return by
// itself.
void CStateReplay::Fail(const std::string& why) {
    LOG_ERROR("CStateReplay", why);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(why);
    }
    m_bExiting = true;
    GoBack();
}

void CStateReplay::GoBack() {
    CStateMgr* states = CStateMgr::Instance();
    if (!states) return;
    int previous = states->GetPrevStateId();
    // Going back to this same state would start the replay again, so that case and a missing
    // previous state both fall to 16. For example, a previous id of 18 or 0 becomes 16, while 5 is
    // kept.
    if (previous <= 0 || previous == STATE_ID) previous = 16;
    if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(previous);
    states->RequestState(previous);
}

// Finds the song in the playable list of the replay's play kind. An entry matching both the number
// and the kind byte wins; failing that, the number alone decides. A negative id or an absent
// configuration gives null, which ReplaySongRoutine passes on as no routine.
const CSongEntry* CStateReplay::SongOf(int32_t musicId) const {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config || musicId < 0) return nullptr;
    const SongList& list = config->GetLists(m_data.gameInfo.PlayKind() == 2 ? SONG_MODE_ZANTU : SONG_MODE_DANCE).playable;
    const auto number = static_cast<uint32_t>(musicId);
    if (const CSongEntry* song = CServerConfig::FindSongByNumberAndKind(number, list, m_data.gameInfo.U8(41)))
        return song;
    return CServerConfig::FindSongByNumber(number, list);
}

namespace {

enum class ReplayMotionSet { Dance, Pet, Baby };

// A routine file of `pack` with its motions from the set's motion pack; null (logged) when it
// cannot be read or has no segment.
CDanceRoutine* ReplayLoadRoutine(const char* pack, const std::string& file, ReplayMotionSet set) {
    // An empty or rejected name gives null without a log line and before a pack is selected.
    if (file.empty() || !CStateGameplay::IsSafeSongFile(file)) return nullptr;
    SelectPack(pack);
    // The unique_ptr frees the routine on the failure return; on success release() hands it to the
    // caller, who must delete it.
    auto routine = std::make_unique<CDanceRoutine>();
    const bool loaded = routine->Load(file) && routine->GetSegmentCount() > 0;
    ResetPack();
    if (!loaded) {
        LOG_WARNING("CStateReplay::BuildReplay", "dance routine " + file + " cannot be read");
        return nullptr;
    }
    // Each set resolves its motion names through its own library call. Without a motion library
    // the routine is still returned, with its motions unresolved.
    if (CMotionLib* motions = CMotionLib::Instance()) {
        if (set == ReplayMotionSet::Pet)
            routine->ResolvePetMotions([motions](const std::string& name) { return motions->AddPetRoutineMotion(name); });
        else if (set == ReplayMotionSet::Baby)
            routine->ResolveBabyMotions([motions](const std::string& name) { return motions->AddBabyRoutineMotion(name); });
        else
            routine->ResolveMotions([motions](const std::string& name) { return motions->AddRoutineMotion(name); });
    }
    // Reset again so the caller does not inherit a pack that the motion lookups may have selected.
    ResetPack();
    return routine.release();
}

CDanceRoutine* ReplaySongRoutine(const char* pack, const CSongEntry* song) {
    return song ? ReplayLoadRoutine(pack, song->GetRoutineFile(), ReplayMotionSet::Dance) : nullptr;
}

}  // namespace

void CStateReplay::LoadRoutines() {
    const ReplayGameInfo& info = m_data.gameInfo;
    const uint8_t mode = info.PlayMode();
    if (mode == 1 || mode == 3 || mode == 7) {
        for (int s = 0; s < REPLAY_SEGMENTS; ++s) {
            const int32_t id = info.SegmentMusicId(s);
            // A null is pushed for a segment without a song, so the index in the vector stays the
            // segment number. Ids 12, -1, 30 give a routine, null and a routine, and the third
            // song is still found at index 2.
            m_segmentRoutines.push_back(id == -1 ? nullptr : ReplaySongRoutine("Datas\\Dance.bin", SongOf(id)));
        }
    } else {
        m_pSongRoutine = ReplaySongRoutine(info.PlayKind() == 2 ? "Datas\\Dance\\zantudance.bin" : "Datas\\Dance.bin",
                                           SongOf(info.MusicId()));
    }
    LoadCompanionRoutines();
}

// Fills the seats' companions in play mode 6 and, separately from the mode, the monster's routine
// in a hunting room. A seat with both a pet and a child gets the pet's routine only.
void CStateReplay::LoadCompanionRoutines() {
    const ReplayGameInfo& info = m_data.gameInfo;
    if (info.PlayMode() == 6) {
        for (size_t seat = 0; seat < REPLAY_SEATS; ++seat) {
            const CPlayerInfo* player = m_data.players[seat].get();
            if (!player) continue;
            if (const CPetInfo* pet = player->currentPet) {
                const ReplayCompanionRoutine r = ReplayPetRoutine(pet->petValueA, pet->petByteB, m_data.petModeByte);
                // With this flag set, CompanionRoutine answers with the song's routine instead of
                // the seat's own entry.
                m_companionDancesSong[seat] = r.songRoutine;
                m_companionRoutines[seat] = ReplayLoadRoutine("Datas\\PetDance.bin", r.file, ReplayMotionSet::Pet);
            } else if (player->petChild) {
                m_companionRoutines[seat] = ReplayLoadRoutine(
                    "Datas\\Baby\\BabyDance.bin", BabyDanceFile(player->petChild->childId), ReplayMotionSet::Baby);
            }
        }
    }
    if (HuntRoom() && m_data.gamePet.petValueA != -1)
        m_hunt.routine = ReplayLoadRoutine("Datas\\PetDance.bin", MonsterDanceFile(m_data.gamePet.petValueA),
                                           ReplayMotionSet::Pet);
}

// The pointer is borrowed. Several seats may get the same m_pSongRoutine, which is deleted once
// through its own member, so a caller must not delete the result.
const CDanceRoutine* CStateReplay::CompanionRoutine(int seat) const {
    if (seat < 0 || seat >= REPLAY_SEATS) return nullptr;
    return m_companionDancesSong[static_cast<size_t>(seat)] ? m_pSongRoutine : m_companionRoutines[static_cast<size_t>(seat)];
}

// Builds the stage in dependency order: routines first, because the lead-in reads one; trail
// pictures before the dancers, because InitTrails indexes them; the scene before the figures that
// stand in it. Initialize calls it directly, or OnMessage does for play kind 2.
void CStateReplay::BuildReplay() {
    const ReplayGameInfo& info = m_data.gameInfo;
    const uint8_t mode = info.PlayMode();
    const bool version1 = m_data.version == 1;
    m_nSegmentRoutines = ReplaySegmentRoutines(mode, info.PlayerCount());
    LoadRoutines();

    // The position in this table is the picture number that InitTrails gets from TrailOf, 0 to 6,
    // so reordering the names would change which trail an item shows.
    static const char* const kLocus[7] = {"locus\\locus.png",   "locus\\locus1.png", "locus\\locus2.png",
                                          "locus\\locus3.png",  "locus\\locus_h.png", "locus\\locus_b.png",
                                          "locus\\locus_z.png"};
    if (g_pTextureMgr) {
        SelectPack("Datas\\3DEft.bin");
        for (const char* name : kLocus) m_trailPictures.push_back(g_pTextureMgr->Load(name, 1, true, false));
        ResetPack();
    }
    delete m_pScene;
    m_pScene = new CScene(info.SceneNumber());
    if (m_pScene) ReplayLink(m_pScene->GetRootNode());
    CreateDancers();
    if (CRoomInfo* room = CRoomInfo::Instance()) room->sceneId = info.SceneNumber();

    // Lead-in: the first routine's first segment value in step units.
    m_nStepUnit = info.StepUnit();
    CDanceRoutine* first = RoutineFor(0);
    // For example, a first segment value of 4 with a step unit of 500 gives a lead-in of 2000.
    // Without a first routine it is 0.
    m_dwLeadIn = first ? first->GetSegmentValue(0) * static_cast<uint32_t>(m_nStepUnit) : 0;

    if (g_pCameraMgr) {
        // The lists of an earlier scene are dropped before the plan's lists are added, and the
        // current camera is played only when the plan asks for it.
        g_pCameraMgr->ClearCameras();
        const ReplayCameraPlan plan = ReplayCameraLists(info.SceneNumber(), info.PlayerCount(), mode, info.TeamMode(), version1);
        for (int32_t list : plan.lists) g_pCameraMgr->LoadCameras(list);
        if (plan.playCurrent) g_pCameraMgr->PlayCurrentCamera();
    }
    // The loop runs over the member array, so ReplayF2Cameras must supply at least as many entries
    // as m_fixedCameras holds.
    for (size_t i = 0; i < m_fixedCameras.size(); ++i) {
        const ReplayFixedCamera& c = ReplayF2Cameras()[i];
        m_fixedCameras[i] = new CCamera();
        m_fixedCameras[i]->InitLookAt(plat::D3DXVECTOR3(c.eye[0], c.eye[1], c.eye[2]),
                                      plat::D3DXVECTOR3(c.at[0], c.at[1], c.at[2]));
    }
    // In the other modes the pair keeps its initial -1, -1, which matches no seat.
    if (mode == 1 || mode == 7) m_duel = ReplayDuelPair(info.PlayerCount(), 0);
    m_pRecord->SetTimeOffset(info.TimeOffset());
    m_pRecord->SetFromFile(1);
    if (info.PlayKind() == 2) LoadZantuChart();
    m_bTrails = true;
    // Leaving REPLAY_BUILDING is what makes OnMessage drop a second music data answer, so the
    // stage is not built twice.
    m_nReplaySub = REPLAY_WAITING;
}

// The Zantu song's chart, checked by the first of the two records 2070 brought into the room.
void CStateReplay::LoadZantuChart() {
    delete m_pNoteMgr;
    m_pNoteMgr = new CNoteMgr();
    m_bChartReady = false;
    const CSongEntry* song = SongOf(m_data.gameInfo.MusicId());
    const CRoomInfo* room = CRoomInfo::Instance();
    const std::vector<uint8_t>* record = room ? &room->startData.noteInfo[0] : nullptr;
    std::string why;
    // The checks run in order, and the size test must precede FromBytes, which is given only a
    // bare pointer and cannot tell how many bytes stand behind it.
    if (!song || !CStateGameplay::IsSafeSongFile(song->GetChartFile())) {
        why = "no chart for the replay's song";
    } else if (!record || record->size() != NOTE_INFO_BYTES) {
        why = "no check record for the replay's chart";
    } else {
        m_chartInfo = NoteInfo::FromBytes(record->data());
        m_bChartReady = m_pNoteMgr->Note()->LoadNote("Music\\Zantu\\" + song->GetChartFile(), &m_chartInfo);
        if (!m_bChartReady) why = "the replay's chart cannot be loaded: " + m_pNoteMgr->Note()->LastError();
    }
    // A replay whose chart never loads would wait for ever: say so and go back.
    if (!m_bChartReady) Fail("录像的谱面无法读取");
    if (!why.empty()) LOG_ERROR("CStateReplay::BuildReplay", why);
}

// The hand trails of the player's trail item, on the dancer's current figure.
void CStateReplay::InitTrails(CDancer& dancer, const CPlayerInfo& player) {
    // Bone pointers from an earlier figure are cleared first, and FindBones runs at the end even
    // when the player has no trail.
    std::fill(std::begin(dancer.handBones), std::end(dancer.handBones), nullptr);
    int picture = 0;
    uint8_t trail = 0;
    // The cast also rejects negative numbers: -1 becomes the largest size_t and fails the
    // comparison, so a single test covers both ends of the range.
    if (CStateGameplay::TrailOf(player.trailItem, picture, trail) && static_cast<size_t>(picture) < m_trailPictures.size())
        dancer.InitHandTrails(m_trailPictures[static_cast<size_t>(picture)], trail);
    dancer.FindBones();
}

// Makes a dancer for each seat that has a player. Empty seats and seats whose avatar fails stay
// null in m_dancers, so the index is always the seat number and users must test for null.
void CStateReplay::CreateDancers() {
    const ReplayGameInfo& info = m_data.gameInfo;
    const uint8_t mode = info.PlayMode();
    CMotionLib* motions = CMotionLib::Instance();
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        const CPlayerInfo* player = m_data.players[static_cast<size_t>(seat)].get();
        if (!player) continue;
        CAvatar* companion = mode == 6 ? MakeCompanion(*player) : nullptr;
        SelectPack("Datas\\Avatar.bin");
        // ApplyPlayLook works on a copy, so the record read from the file keeps the player's own
        // look.
        auto look = std::make_unique<PlayerRecordFields>(*player);
        CStateGameplay::ApplyPlayLook(*look);
        CAvatar* avatar = CreateAvatarFromPlayer(*look, true, true, false);
        ResetPack();
        if (!avatar) {
            // No dancer has taken the companion yet, so it has to be freed here. The seat is then
            // left without a dancer or a visible tag.
            delete companion;
            continue;
        }
        // Profile bytes 16 and 17 are the file's special flags; the record's second special byte
        // is not in the file, so its idle group 48 and second flag never apply to a replay.
        const uint8_t angel = player->tailBytesA[0], third = player->tailBytesA[1];
        constexpr uint8_t kSecondSpecial = 0;
        if (motions) {
            // Any nonzero first byte picks group 45, but flying below needs exactly 1: a value of
            // 2 gives the idle of group 45 without flying.
            const int group = angel ? 45 : kSecondSpecial ? 48 : 21;
            if (CMotionResource* idle = motions->GetRandomMotion(group, player->gender, nullptr))
                avatar->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
        }
        auto* dancer = new CDancer(player->gender, avatar, companion);
        dancer->flying = angel == 1;
        dancer->altPose = angel != 1 && kSecondSpecial == 1;
        dancer->heightFlag = third == 1;
        if (const CPetInfo* pet = player->currentPet) {
            dancer->petId = pet->petValueA;
            dancer->petLevel = pet->petByteB;
        }
        if (player->petChild) dancer->babyId = player->petChild->childId;
        // The name field may fill all 16 bytes without a terminator, so strnlen bounds the length
        // instead of relying on a closing zero.
        dancer->SetName(player->name, strnlen(player->name, 16));
        dancer->life = dancer->lifeMax = 1000;
        dancer->gaugeMax = 400;
        dancer->team = player->team;
        InitTrails(*dancer, *player);
        plat::D3DXVECTOR3 start(info.StartPosition(seat, 0), info.StartPosition(seat, 1), info.StartPosition(seat, 2));
        // A hunting room replaces the file's start position with the seat's fixed place and sets
        // the facing too. This must come before the position is stored in stageOffset and restPos.
        if (HuntRoom()) {
            const ReplayHuntPlace place = ReplayHuntSeatPlace(seat);
            start = plat::D3DXVECTOR3(place.x, place.y, place.z);
            dancer->SetFacing(place.facing);
        }
        dancer->stageOffset = dancer->restPos = start;
        if (mode == 1 || mode == 7) dancer->facingYaw = static_cast<float>(ReplayDuelFacing(info.PlayerCount(), seat));
        ReplayLink(dancer->avatar);
        ReplayLink(companion);
        dancer->ShowFloorDisc();
        m_dancers[static_cast<size_t>(seat)] = dancer;
        ShowNameTag(seat, *player);
    }
    if (HuntRoom()) MakeHuntMonster();
    CreatePairHearts();
}

// Takes the replay down and nulls what it deleted, so the accessors and the destructor find
// nothing stale. Routines are deleted before their motions are released, because they refer to
// them.
void CStateReplay::Leave() {
    ReleaseNameTags();
    ClosePhotoFrame();
    for (int pair = 0; pair < 3; ++pair) DeletePairHearts(pair);
    for (CDancer*& dancer : m_dancers) {
        delete dancer;
        dancer = nullptr;
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    EndSound();
    for (CDanceRoutine* routine : m_segmentRoutines) delete routine;
    m_segmentRoutines.clear();
    delete m_pSongRoutine;
    m_pSongRoutine = nullptr;
    for (CDanceRoutine*& routine : m_companionRoutines) {
        delete routine;
        routine = nullptr;
    }
    ReleaseHunt();
    delete m_pNoteMgr;
    m_pNoteMgr = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    // The routines' motions go with them: replays watched one after another would pile them up.
    if (CMotionLib* motions = CMotionLib::Instance()) motions->ReleaseCustomMotions();
    // The manager is emptied before this state's own cameras are deleted, so it is not left with a
    // pointer to one of them.
    if (g_pCameraMgr) {
        g_pCameraMgr->Reset();
        g_pCameraMgr->ClearCameras();
    }
    for (CCamera*& camera : m_fixedCameras) {
        delete camera;
        camera = nullptr;
    }
    for (CCamera** camera : {&m_pLookAtCamera, &m_pPhotoCamera, &m_pLoverCamera}) {
        delete *camera;
        *camera = nullptr;
    }
    if (g_pUIPicMgr)
        for (const char* set : kReplayPictureSets) g_pUIPicMgr->UnloadPics(set);
}

void CStateReplay::MakeNameTags() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    const std::string empty = Ctl2D::GetCurrentPicFolder() + "empty.an";
    for (size_t k = 0; k < m_tagStatics.size(); ++k) {
        // Static k goes into slot window k; all start hidden, and ShowNameTag later reveals those
        // of occupied seats. The box is 100 wide and 50 high, centred on x 0 with its lower edge
        // at y 0.
        Ctl2D::CCtlBase* tag = ReplayTagControl<Ctl2D::CCtlStatic>(empty, {-50, -50, 50, 0}, ui->GetSlotWindow(static_cast<int>(k)));
        tag->Show(false);
        m_tagStatics[k] = tag;
    }
    for (size_t seat = 0; seat < REPLAY_SEATS; ++seat) {
        // The label and the arrow are children of the seat's tag, so moving the tag moves them as
        // well.
        auto* label = ReplayTagControl<Ctl2D::CCtlLabel>(empty, {-50, -50, 50, 0}, m_tagStatics[seat]);
        label->SetText("");
        label->SetColor(0xFF2B2B2Bu);
        m_tagLabels[seat] = label;
    }
    // The arrow's path is built from the current picture folder, so the folder is swapped around
    // this part and the old one, returned here, is put back at the end.
    const std::string folder = SwapPicFolder("arrow\\");
    const std::string arrow = Ctl2D::GetCurrentPicFolder() + "arrow.an";
    for (size_t seat = 0; seat < REPLAY_SEATS; ++seat) {
        auto* marker = ReplayTagControl<Ctl2D::CCtlLabel>(arrow, {-10, -65, 10, -45}, m_tagStatics[seat]);
        marker->Show(false);
        m_tagArrows[seat] = marker;
    }
    SwapPicFolder(folder);
}

void CStateReplay::ShowNameTag(int seat, const CPlayerInfo& player) {
    // A negative seat turns into a very large size_t, so the one comparison below rejects both
    // ends.
    const size_t s = static_cast<size_t>(seat);
    if (s >= REPLAY_SEATS || !m_tagStatics[s]) return;
    m_tagStatics[s]->Show(true);
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(m_tagLabels[s])) {
        label->SetText(std::string(player.name, strnlen(player.name, 16)));
        // The mask keeps the colour index within 0 to 7; a team byte of 9, for instance, uses
        // colour 1.
        label->SetColor(ReplayTeamColour(player.team & 7));
    }
    if (m_tagArrows[s]) m_tagArrows[s]->Show(seat == m_data.gameInfo.OwnSeat());
}

// Copies each dancer's screen position to its tag. Seats without a dancer are skipped and their
// tags stay where they were made.
void CStateReplay::StepNameTags() {
    for (size_t seat = 0; seat < REPLAY_SEATS; ++seat) {
        CDancer* dancer = m_dancers[seat];
        if (!dancer || !m_tagStatics[seat]) continue;
        float at[2] = {0, 0};
        dancer->GetNameTagScreenPos(at);
        m_tagStatics[seat]->m_fX = at[0];
        m_tagStatics[seat]->m_fY = at[1];
    }
}

// The slot windows outlive the replay: its tags (with their labels and arrows) go with it.
void CStateReplay::ReleaseNameTags() {
    for (Ctl2D::CCtlBase*& tag : m_tagStatics) {
        if (!tag) continue;
        // Detaching first keeps the surviving slot window from holding a pointer to a deleted
        // child.
        tag->Detach();
        delete tag;
        tag = nullptr;
    }
    // These only drop pointers: the labels and arrows were children of the tags and must not be
    // deleted again.
    m_tagLabels.fill(nullptr);
    m_tagArrows.fill(nullptr);
}

void CStateReplay::OnMessage(CMsg& msg) {
    // The answer counts only while the replay is still waiting to be built and its file has been
    // read; at other times it is dropped.
    if (msg.GetID() != MSG_MUSIC_DATA_ACK || m_nReplaySub != REPLAY_BUILDING || !m_bRead) return;
    // Starting at -1 means a result that could not be read does not pass for success.
    int32_t result = -1;
    uint8_t count = 0;
    msg >> result >> count;
    if (msg.IsBad() || result != 0) return;
    // Both records are read into locals first, so a message that ends early leaves the room's data
    // untouched and the replay still in REPLAY_BUILDING.
    std::array<std::vector<uint8_t>, 2> infos;
    for (std::vector<uint8_t>& info : infos) {
        info.resize(NOTE_INFO_BYTES);
        if (!msg.ReadData(info.data(), info.size())) return;
    }
    // The room keeps the songs' check records for the chart the replay plays.
    if (CRoomInfo* room = CRoomInfo::Instance())
        for (size_t k = 0; k < infos.size(); ++k) room->startData.noteInfo[k] = infos[k];
    // This has to follow the copy into the room, because LoadZantuChart takes its check record
    // from there.
    BuildReplay();
}

void CStateReplay::Render() {
    // BuildReplay sets this near its end, so nothing is drawn before the dancers exist.
    if (!m_bTrails) return;
    plat::CD3DDevice* device = CurrentRenderDevice();
    const uint8_t mode = m_data.gameInfo.PlayMode();
    if (mode == 6 || !device) return;
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        CDancer* dancer = m_dancers[static_cast<size_t>(seat)];
        if (!dancer) continue;
        // In the duel modes only the two seats now dancing show trails: with m_duel at 2 and 5,
        // the other seats are passed over.
        if ((mode == 1 || mode == 7) && seat != m_duel[0] && seat != m_duel[1]) continue;
        dancer->DrawHandTrails(device);
    }
}
