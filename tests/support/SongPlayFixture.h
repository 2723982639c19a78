// The base of the play tests that run a song through the session: the song world on a session
// linked to a scripted server. The play goes first at the end, then the session, the world last.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScriptedPeer.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "modes/ScriptMgr.h"
#include "state/play/StateGameplay.h"
#include "system/InputActionMap.h"
#include "CallRef.h"

class SongPlayFixture : public ::testing::Test {
protected:
    explicit SongPlayFixture(std::vector<std::pair<std::string, std::string>> files = SongTestUiFiles())
        : ui(std::move(files)) {
        world = std::make_unique<SongTestWorld>(ui);
        room = world->room.get();
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~SongPlayFixture() override { ui.States().Release(); }

    CStateGameplay* Play() { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); }
    // Frames of `ms` until `done`; the link is given a moment every eighth frame.
    bool RunUntil(CallRef<bool()> done, int frames = 600, uint32_t ms = UiSession::kFrameMs) {
        return SongTestRunUntil(ui, done, frames, ms);
    }

    std::unique_ptr<SongTestWorld> world;
    CScriptMgr scripts;
    CInputActionMap actions;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CRoomInfo* room = nullptr;
};
