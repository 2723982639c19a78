// The dance-data loader thread of the play: the song's routine and its motions are read while
// the main thread keeps the loading picture up.
#include <exception>
#include <string>

#include "DanceRoutine.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

// One wait function serves the whole process: SetLoaderWait replaces it and WaitLoading reads it.
// It stays empty until set, and WaitLoading tests for that.
CStateGameplay::LoaderWait& GameplayLoaderWait() {
    static CStateGameplay::LoaderWait wait;
    return wait;
}

}  // namespace

const CSongEntry* GameplayFindSong(const PlayModes& modes, const CRoomInfo& room) {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return nullptr;
    auto find = [&](SongMode mode, int32_t number) -> const CSongEntry* {
        return CServerConfig::FindSongByNumber(static_cast<uint32_t>(number), config->GetLists(mode).playable);
    };
    // The key type is decided first, so types 3 to 5 win over room type 4, and room type 4 wins
    // over key type 6. Key type 6 without songListFlag 1 yields null and does not fall back to the
    // dance list.
    switch (modes.keyType) {
        case 3: return find(SONG_MODE_MOVEUP, room.songId);
        case 4: return find(SONG_MODE_DRUM, room.songId);
        case 5: return find(SONG_MODE_SIXKEY, room.roomKind == 2 ? room.monsterSongId : room.songId);
        default: break;
    }
    if (modes.roomType == 4) return find(SONG_MODE_RAVADIZ, room.ravAdizSongId);
    if (modes.keyType == 6) return room.songListFlag == 1 ? find(SONG_MODE_ZANTU, GameplayZantuSongNumber(room)) : nullptr;
    return find(SONG_MODE_DANCE, room.songId);
}

int32_t GameplayZantuSongNumber(const CRoomInfo& room) { return room.roomKind == 2 ? room.monsterSongId : room.songId; }

void CStateGameplay::SetLoaderWait(LoaderWait wait) { GameplayLoaderWait() = std::move(wait); }

bool CStateGameplay::IsSafeSongFile(const std::string& name) { return name.size() >= 4 && IsPlainPackName(name); }

// The event is set last, after RunLoader has stored its routine or error text, so whoever sees it
// set finds the result complete.
void GameplayLoaderThread(CStateGameplay* state) {
    state->RunLoader();
    state->m_danceLoaderDone.Set();
}

// The event must be reset before the thread starts, or WaitLoading would take an old signal for
// this run. The previous thread must already be joined, because assigning over a joinable
// std::thread ends the program.
void CStateGameplay::StartDanceLoader() {
    m_strDanceLoaderError.clear();
    m_danceLoaderDone.Reset();
    m_bDanceLoaderRunning = true;
    m_danceLoader = std::thread(GameplayLoaderThread, this);
}

void CStateGameplay::RunLoader() {
    const int mode = m_modes.playMode;
    // These modes load no routine and leave no error; the event is still set, so WaitLoading ends
    // as after a successful load.
    if (mode > 12 || mode == 3 || mode == 4 || mode == 10 || mode == 1 || mode == 7) return;
    try {
        const CRoomInfo* room = CRoomInfo::Instance();
        if (!room) THROW_ERROR("CStateGameplay::LoadDance", "%s", "no room to play");
        if (mode == 8)
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->LoadRoomEffectFiles();
        const CSongEntry* song = GameplayFindSong(m_modes, *room);
        if (!song) THROW_ERROR("CStateGameplay::LoadDance", "song %d is in no song list", room->songId);
        const std::string file = song->GetRoutineFile();
        if (!IsSafeSongFile(file))
            THROW_ERROR("CStateGameplay::LoadDance", "bad dance routine name \"%s\"", file.c_str());
        SelectPack(m_modes.keyType == 6 ? "Datas\\Dance\\zantudance.bin" : "Datas\\Dance.bin");
        auto* routine = new CDanceRoutine();
        // An empty routine has no segment to time the song by.
        if (!routine->Load(file) || routine->GetSegmentCount() == 0) {
            // The catch below only keeps the text, so the routine is freed and the pack reset
            // before throwing.
            delete routine;
            ResetPack();
            THROW_ERROR("CStateGameplay::LoadDance", "dance routine \"%s\" cannot be read", file.c_str());
        }
        // Stored before the motions are resolved, so the routine has an owner even if resolving
        // throws.
        m_pRoutine = routine;
        SelectPack("Datas\\Motion.bin");
        if (CMotionLib* motions = CMotionLib::Instance())
            routine->ResolveMotions([motions](const std::string& name) { return motions->AddRoutineMotion(name); });
        ResetPack();
    } catch (const std::exception& e) {
        m_strDanceLoaderError = std::string(e.what()).substr(0, 127);
    }
}

// Returns 1 while loading and 0 once it is over, also after a failure, which shows itself through
// the phase and next state set by ShowLoadError.
int CStateGameplay::WaitLoading() {
    if (!m_bDanceLoaderRunning) return 0;
    const LoaderWait& wait = GameplayLoaderWait();
    const bool ended = wait ? wait(m_danceLoaderDone, LOADER_POLL_MS) : m_danceLoaderDone.IsSet();
    if (!ended) {
        // This call still returns 1 if the loader ends during the wait; the next call joins it.
        if (!wait) m_danceLoaderDone.Wait(LOADER_POLL_MS);
        return 1;
    }
    // The error text belongs to the loader thread until this join, so it is read only afterwards.
    m_danceLoader.join();
    m_bDanceLoaderRunning = false;
    if (!m_strDanceLoaderError.empty()) ShowLoadError(m_strDanceLoaderError);
    return 0;
}

// A play that cannot load goes back to the room with the reason on screen; the client runs on.
void CStateGameplay::ShowLoadError(const std::string& text) {
    LOG_ERROR("CStateGameplay::WaitLoading", text);
    m_bLoadErrorShown = 1;
    m_nPhase = 7;
    m_nNextState = ROOM_STATE;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(text);
    }
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(ROOM_STATE);
}
