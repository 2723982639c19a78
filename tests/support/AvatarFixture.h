// A world for avatar tests and benchmarks: a game folder with the generated avatar, motion and
// pet packs, a render system, the resource, texture and scene managers, and a hand-driven clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "CtlTestUtil.h"
#include "SceneFixture.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

class CAvatar;
class CRoomInfo;
class CPlayerInfo;

class AvatarWorld {
public:
    // `extra` entries join the generated packs; `gl` draws in an offscreen window.
    explicit AvatarWorld(const std::vector<FixtureEntry>& extra = {}, bool gl = false, uint32_t width = 800,
                         uint32_t height = 600);
    ~AvatarWorld();
    AvatarWorld(const AvatarWorld&) = delete;
    AvatarWorld& operator=(const AvatarWorld&) = delete;

    // One frame of `ms`: the clock moves and the scene updates.
    void Frame(uint32_t ms);
    void Step(uint32_t ms) { m_clock.Step(ms); }

    TestRenderSys& Render() { return m_render; }
    CResourceMgr& Resources() { return m_resources; }
    CSceneMgr& Scene() { return m_scene; }
    const ArchiveFixture& Folder() const { return m_folder; }

private:
    ArchiveFixture m_folder;
    TestRenderSys m_render;
    CResourceMgr m_resources;
    CSceneMgr m_scene;
    UiClock m_clock{1000};
};

// The demo dress catalogues (dress, pet, baby, angel and star tables and the head ornaments) in
// the client's global tables for the scope's life; they are emptied again at its end.
class DemoDressScope {
public:
    DemoDressScope();
    ~DemoDressScope();
    DemoDressScope(const DemoDressScope&) = delete;
    DemoDressScope& operator=(const DemoDressScope&) = delete;
};

// An avatar on the gender's demo skeleton wearing the six demo parts (the avatar pack is
// selected for the calling thread); null when the skeleton cannot be loaded.
CAvatar* MakeDemoAvatar(bool male);
// The wings follower on its own skeleton with its looping flap.
CAvatar* MakeDemoWings();

// `count` players wearing nothing on the room's first seats, named `prefix` and their seat.
void SeatPlainPlayers(CRoomInfo& room, CPlayerInfo* players, int count, char prefix);
