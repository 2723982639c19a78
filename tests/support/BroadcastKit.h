// The server's announcements on a screen of the UI test kit, linked to a scripted server: the
// bulletin line, the marquee, the banners and the call cards as the system root makes them, a
// user settings object, and the input action map the marquee reads its clicks from.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/BannerMgr.h"
#include "chat/BulletinBoard.h"
#include "chat/RollingNotice.h"
#include "system/InputActionMap.h"
#include "system/UserSettings.h"

class BroadcastKit {
public:
    static constexpr uint16_t kMarker = 60000;

    explicit BroadcastKit(const std::vector<std::pair<std::string, std::string>>& layouts = {},
                          void* glWindow = nullptr);
    ~BroadcastKit();

    // Runs the state (the link is up, so any id is granted).
    void Enter(int state);
    // The peer sends the message; returns once the router has passed it on.
    void Receive(const plat::CMsg& msg);
    // One frame of the session, then the game manager's step for the call cards.
    void Frame(uint32_t ms = UiSession::kFrameMs);
    void Frames(int count, uint32_t ms = UiSession::kFrameMs);
    // The client sends a marker; the peer expects it after the messages it was told to expect.
    void ExpectNothingMore();
    testing::AssertionResult Done() { return peer.WaitDone(); }

    // Declared in the order the session needs them made and gone.
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    CUserSettings settings;
    CInputActionMap input;
    CBulletinBoard bulletin;
    CMarqueeNotice marquee;
    CBannerMgr banners;
    CRollingNotice notice;
};

// 2055 with result 0.
plat::CMsg BannerNtf(int32_t kind, const std::string& first, const std::string& second, const std::string& text);
// 2125 or 2134 with result 0.
plat::CMsg CallCardNtf(uint16_t id, const std::string& first, const std::string& second, uint8_t kind,
                       uint8_t variant, const std::string& text);
