// The dance play's song world for the play tests: the song's files in the session's folder (also
// in the drum's, the lean room's and the Zantu keys' lists and folders), the server configuration
// with the judge script, and the room as the game start leaves it; the session makes the play for
// state 10.
// Helpers write files and read the session's clocks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomMonster.h"
#include "store/MonsterHuntMgr.h"
#include "platform/net/Msg.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "CallRef.h"

constexpr int32_t kSongTestNumber = 11;

void SongTestWrite(const std::string& relative, const std::string& bytes);
// The test song's routine "Datas/Dance/dance11.dps": `segments` segments of four units, one step each.
void SongTestWriteRoutine(int segments);
std::string SongTestBytes(const std::vector<uint8_t>& bytes);
std::string SongTestSlashes(std::string name);
// The play screens, the play's picture sets and the result layouts.
std::vector<std::pair<std::string, std::string>> SongTestUiFiles();
plat::CMsg SongTestMsg(uint16_t id, uint32_t value);
uint32_t SongTestGameNow();
uint32_t SongTestLocalNow();
// Frames of `ms` until `done`, the network polled now and then; false after `frames`.
bool SongTestRunUntil(UiSession& ui, CallRef<bool()> done, int frames = 2000,
                      uint32_t ms = UiSession::kFrameMs);
// The play's frame on the GL window as the game draws it: the state's pass over the cleared stage
// in the play's perspective, then the layout; read back, written as the golden picture and
// sampled in cells (empty when the frame cannot be made or read).
std::vector<std::string> SongTestGlFrame(UiSession& ui, uint32_t width, uint32_t height, uint32_t cell);
// One frame in the game's order: the back layer, the stage through the camera, the slot layer's
// name tags, the state's pass, then the screen with its dialogs; read back and sampled. `keep`
// receives the whole picture. A frame that cannot be drawn or read back fails the test.
std::vector<std::string> SongTestGlStageFrame(UiSession& ui, uint32_t width, uint32_t height, uint32_t cell,
                                              std::vector<uint32_t>* keep = nullptr);

// Releases the play (its dancers) before the avatar stage that holds their bodies goes.
struct SongTestReleaseFirst {
    UiSession& ui;
    ~SongTestReleaseFirst() { ui.States().Release(); }
};

// A hunt room (room type 2) with its monster: kind 3 of a one-kind table, `hp` hit points; the
// room is a plain room without a monster again afterwards.
class SongTestHunt final : public IMonsterFactory {
public:
    explicit SongTestHunt(CRoomInfo& room, int32_t hp = 800);
    ~SongTestHunt() override;
    SongTestHunt(const SongTestHunt&) = delete;
    SongTestHunt& operator=(const SongTestHunt&) = delete;
    IMonsterDefinition* GetDefinition(int32_t kind) override { return kind == KIND ? &m_info : nullptr; }
    static constexpr int32_t KIND = 3;

private:
    CRoomInfo& m_room;
    CMonsterInfo m_info{"猎物", 1000160, 1.0f, 1};
};

struct SongTestWorld {
    explicit SongTestWorld(UiSession& ui);
    ~SongTestWorld();
    SongTestWorld(const SongTestWorld&) = delete;
    SongTestWorld& operator=(const SongTestWorld&) = delete;

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CUIPicMgr> pictures;
};
