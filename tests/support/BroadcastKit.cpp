/*
 * Drives the server's announcements through a UI session connected to a scripted peer. The
 * constructor loads the announcers' fonts, then connects and starts the session; a test then
 * enters a state, receives messages and runs frames. Receive works by a marker sent behind the
 * message, and ExpectNothingMore by one sent the other way. The free functions at the end build
 * the messages a test feeds in.
 */
#include "BroadcastKit.h"

#include <algorithm>

#include "BroadcastMsgWriter.h"
#include "MsgHelpers.h"

namespace {

constexpr uint16_t kBroadcastSeenMarker = 60001;

}  // namespace

// EXPECT is used because gtest's ASSERT macros return from the function, which a constructor does
// not allow; after a failure construction goes on.
BroadcastKit::BroadcastKit(const std::vector<std::pair<std::string, std::string>>& layouts, void* glWindow)
    : ui(layouts, glWindow) {
    bulletin.InitFont();
    marquee.InitFont();
    banners.InitFont();
    notice.InitFont();
    EXPECT_TRUE(ui.Connect(peer));
    EXPECT_TRUE(ui.StartState());
}

// The body runs before any member is destroyed, so the states drop the dialog pointer while the
// session and the notice still exist.
BroadcastKit::~BroadcastKit() { ui.States().SetCallCardDialog(nullptr); }

void BroadcastKit::Enter(int state) { ASSERT_TRUE(ui.RunUntilState(state)); }

void BroadcastKit::Receive(const plat::CMsg& msg) {
    RecordingState* state = ui.State();
    ASSERT_NE(state, nullptr);
    // Earlier calls leave their markers in the state's list, so the count is compared, not mere
    // presence: a second call starts at 1 and waits for 2.
    const auto seen = [&] {
        return std::count(state->messages.begin(), state->messages.end(), kBroadcastSeenMarker);
    };
    const auto before = seen();
    peer.Send(msg);
    // Messages arrive in the order sent, so once the marker is recorded the message before it has
    // been handled too.
    peer.Send(plat::CMsg(kBroadcastSeenMarker));
    ASSERT_TRUE(ui.PumpUntil([&] { return seen() > before; })) << "message " << msg.GetID() << " never came";
}

void BroadcastKit::Frame(uint32_t ms) {
    ui.Frame(ms);
    notice.Update();
}

void BroadcastKit::Frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) Frame(ms);
}

void BroadcastKit::ExpectNothingMore() {
    peer.Expect(kMarker);
    SendToServer(plat::CMsg(kMarker), 0);
}

plat::CMsg BannerNtf(int32_t kind, const std::string& first, const std::string& second, const std::string& text) {
    return BannerQueueMsg(kind, first, second, text);
}

plat::CMsg CallCardNtf(uint16_t id, const std::string& first, const std::string& second, uint8_t kind,
                       uint8_t variant, const std::string& text) {
    return CallCardMsg(id, first, second, kind, variant, text);
}
