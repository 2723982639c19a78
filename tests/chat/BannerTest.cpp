// Broadcast banners from the server's 2055 through the router: the composed line, three scroll
// passes paced by the local clock, the end-of-banner request for the player's own banner, and
// what a damaged or unknown banner does.
#include <gtest/gtest.h>

#include <string>

#include "BroadcastKit.h"
#include "dialog/global/BannerPost.h"
#include "system/FontMgr.h"

namespace {

class BannerTest : public ::testing::Test {
protected:
    // The time one pass of the current line takes.
    uint32_t PassMs() const { return (kit.banners.GetTextWidth() + 337) * 20; }
    // A plain line of about `pixels` width in the banner's font.
    std::string LineOf(uint32_t pixels) const {
        std::string line;
        while (Measure(line + "a") <= pixels) line += "a";
        return line;
    }
    uint32_t Measure(const std::string& text) const {
        int32_t width = 0, height = 0;
        CFontMgr::Instance()->MeasureText(CFontMgr::Instance()->GetFont("SimSun", 0, 14, 400, false), text.c_str(),
                                          static_cast<int32_t>(text.size()), 0, &width, &height);
        return static_cast<uint32_t>(width);
    }

    BroadcastKit kit;
};

TEST_F(BannerTest, ALineRunsThreePassesAndTheOwnBannerAsksForTheNext) {
    // A 300-pixel line: 637 pixels to cover, one every 20 ms.
    const std::string line = LineOf(300);
    kit.banners.SetOwnBanner();
    kit.banners.SetText(line.c_str());
    ASSERT_TRUE(kit.banners.IsShowing());
    const uint32_t width = kit.banners.GetTextWidth();
    EXPECT_EQ(width, Measure(line));
    for (int pass = 0; pass < 3; ++pass) {
        kit.Frame(PassMs() - 20);
        EXPECT_EQ(kit.banners.GetPassCount(), pass) << "pass " << pass;
        EXPECT_EQ(kit.banners.GetScrollOffset(), width + 336);
        if (pass == 2) kit.peer.Expect(CBannerMgr::MSG_BANNER_NEXT_REQ);
        kit.Frame(20);
    }
    EXPECT_FALSE(kit.banners.IsShowing());
    EXPECT_FALSE(kit.banners.IsOwnBanner());
    EXPECT_EQ(kit.banners.GetPassCount(), 0);
    kit.Frames(3, 20000);  // nothing more once it has ended
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(BannerTest, AnotherClientsBannerEndsSilentlyAndALongLineStillEnds) {
    // With a 16-bit elapsed time the scroll wrapped before a line this long had passed.
    const std::string line = LineOf(3000);
    ASSERT_GE(Measure(line), 2941u);
    kit.banners.SetText(line.c_str());
    const uint32_t pass = PassMs();
    ASSERT_GT(pass, 65536u);
    kit.Frames(3, pass);
    EXPECT_FALSE(kit.banners.IsShowing());
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(BannerTest, ANewBannerReplacesTheOneShowingAndStartsAgain) {
    kit.Receive(BannerNtf(1, "Amy", "Bob", "我喜欢你"));
    EXPECT_EQ(kit.banners.GetText(), "玩家Amy对玩家Bob告白说：我喜欢你");
    kit.Frame(PassMs() + 20);
    kit.Frames(10, 100);
    ASSERT_EQ(kit.banners.GetPassCount(), 1);
    kit.Receive(BannerNtf(5, "Cat", "Dan", "快来"));
    EXPECT_EQ(kit.banners.GetText(), "玩家Cat召唤玩家Dan：快来");
    EXPECT_EQ(kit.banners.GetKindIndex(), 4);
    EXPECT_EQ(kit.banners.GetPassCount(), 0);
    kit.Frame();
    EXPECT_EQ(kit.banners.GetScrollOffset(), 1u);
}

TEST_F(BannerTest, EachKindComposesItsLine) {
    const struct {
        int32_t kind;
        const char* line;
    } cases[] = {
        {1, "玩家A对玩家B告白说：C"},   {2, "玩家A和玩家B喜结连理：C"}, {3, "玩家A对玩家B说：C"},
        {4, "玩家A对玩家B说：C"},       {5, "玩家A召唤玩家B：C"},      {6, "玩家A对玩家B告白说：C"},
        {8, "玩家A对玩家B告白说：C"},   {9, "玩家A对玩家B告白说：C"},
        {10, "玩家A赠送了BC，大家快来一起见证他们的情谊！"},
        {11, "玩家A赠送了BC，大家快来一起见证他们的情谊！"},
    };
    for (const auto& c : cases) {
        kit.Receive(BannerNtf(c.kind, "A", "B", "C"));
        EXPECT_EQ(kit.banners.GetText(), c.line) << "kind " << c.kind;
        EXPECT_EQ(kit.banners.GetKindIndex(), c.kind - 1);
    }
}

TEST_F(BannerTest, RefusedUnknownDamagedAndOverlongBanners) {
    kit.Receive(BannerNtf(2, "Amy", "Bob", "同心"));
    const std::string showing = kit.banners.GetText();
    // A refusal, a kind outside the table and a text whose count runs past the bytes change nothing.
    kit.Receive(plat::CMsg(2055) << int32_t{-1} << int32_t{1} << std::string("X") << std::string("Y")
                                 << std::string("Z"));
    for (int32_t kind : {0, 12, -3}) kit.Receive(BannerNtf(kind, "X", "Y", "Z"));
    plat::CMsg cut(2055);
    cut << int32_t{0} << int32_t{3} << std::string("X") << uint16_t{40} << std::string("短");
    kit.Receive(cut);
    EXPECT_EQ(kit.banners.GetText(), showing);
    EXPECT_EQ(kit.banners.GetKindIndex(), 1);

    // Names past 19 bytes and texts past 259 are cut, never through a double-byte character.
    std::string longName = "a";
    for (int i = 0; i < 10; ++i) longName += "名";
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "字";
    kit.Receive(BannerNtf(3, longName, "B", longText));
    std::string expected = "玩家a";
    for (int i = 0; i < 9; ++i) expected += "名";
    expected += "对玩家B说：";
    for (int i = 0; i < 129; ++i) expected += "字";
    EXPECT_EQ(kit.banners.GetText(), expected);
}

TEST_F(BannerTest, DanceAndReplayScreensRunTheBannerUnseen) {
    for (int state : {10, 13, 18, 19, 16}) {
        kit.Enter(state);
        kit.banners.SetText("看不见的横幅");
        kit.Frame(2000);  // the line has come into the strip
        const uint64_t before = kit.ui.Env().Draws();
        kit.ui.Mgr().Render();
        const uint64_t drawn = kit.ui.Env().Draws() - before;
        if (state == 16) EXPECT_GT(drawn, 0u);
        else EXPECT_EQ(drawn, 0u) << "state " << state;
        kit.Frames(3, PassMs());
        EXPECT_FALSE(kit.banners.IsShowing()) << "state " << state;
    }
}

TEST_F(BannerTest, APostedBannerMarksTheNextBannerAsTheClientsOwn) {
    CBannerPost post([](CBannerPost::Content& content) {
        content.item = 100887;
        content.addressee = "Amy";
        content.text = "新年快乐";
    }, nullptr);
    // A free queue posts at once, as the banner manager shows nothing.
    kit.peer.Expect(2054).U32(100887).Text("Amy").Text("新年快乐").U8(1);
    plat::CMsg free(2160);
    free << int32_t{1};
    ASSERT_TRUE(post.OnMessage(free));
    EXPECT_TRUE(kit.banners.IsOwnBanner());
    kit.Receive(BannerNtf(2, "Me", "Amy", "新年快乐"));
    kit.peer.Expect(CBannerMgr::MSG_BANNER_NEXT_REQ);
    kit.Frames(3, PassMs() + 20);
    EXPECT_FALSE(kit.banners.IsShowing());
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

}  // namespace
