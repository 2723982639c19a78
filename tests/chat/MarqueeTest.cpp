// The bulletin line and the marquee fed by the server's 2016 through the router: which strip a
// line goes to, how long it runs, where the marquee's links lie, and what a click on one opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BroadcastKit.h"
#include "BroadcastMsgWriter.h"

namespace {

plat::CMsg BannerText(uint8_t kind, const std::string& text) { return AnnouncementLineMsg(kind, text); }

InputEvent LeftPress(uint32_t x, uint32_t y) { return InputEvent{INPUT_LBUTTON_DOWN, INPUT_FLAG_LBUTTON, x | y << 16, 0}; }

class MarqueeTest : public ::testing::Test {
protected:
    MarqueeTest() {
        kit.marquee.SetLinkOpener([this](std::string_view address) {
            opened.emplace_back(address);
            return true;
        });
    }
    int32_t Width(const std::string& text) const { return kit.marquee.Strip().Measure(text); }
    // The screen x where a link's hit area begins now.
    float LinkLeft(size_t link) const {
        return 800.0f - static_cast<float>(kit.marquee.Strip().GetScrollOffset()) +
               static_cast<float>(kit.marquee.LinkSpans()[link * 2]);
    }

    BroadcastKit kit;
    std::vector<std::string> opened;
};

TEST_F(MarqueeTest, KindZeroGoesToTheBulletinAndEveryOtherKindToTheMarquee) {
    kit.Receive(BannerText(0, "公告"));
    EXPECT_TRUE(kit.bulletin.Strip().IsShowing());
    EXPECT_EQ(kit.bulletin.Strip().GetText(), "公告");
    EXPECT_FALSE(kit.marquee.Strip().IsShowing());
    for (uint8_t kind : {1, 7, 255}) {
        kit.Receive(BannerText(kind, "跑马灯" + std::to_string(kind)));
        EXPECT_EQ(kit.marquee.Strip().GetText(), "跑马灯" + std::to_string(kind));
    }
    EXPECT_EQ(kit.bulletin.Strip().GetText(), "公告");

    // A text whose count runs past the message is dropped whole; an overlong one is cut at 1,023
    // bytes without splitting a character.
    plat::CMsg damaged(2016);
    damaged << uint8_t{0} << uint16_t{500} << uint32_t{0};
    kit.Receive(damaged);
    EXPECT_EQ(kit.bulletin.Strip().GetText(), "公告");
    std::string overlong = "a";
    for (int i = 0; i < 700; ++i) overlong += "长";
    kit.Receive(BannerText(0, overlong));
    EXPECT_EQ(kit.bulletin.Strip().GetText(), overlong.substr(0, 1023));
}

TEST_F(MarqueeTest, ALineRunsOnceAcrossTheScreenEvenWhenItIsVeryLong) {
    kit.Receive(BannerText(0, "一行公告"));
    const uint32_t width = kit.bulletin.Strip().GetTextWidth();
    kit.Frame((width + 800) * 20);
    EXPECT_TRUE(kit.bulletin.Strip().IsShowing());
    kit.Frame(20);
    EXPECT_FALSE(kit.bulletin.Strip().IsShowing());

    // Lines of 2,476 pixels or more wrapped a 16-bit clock and ran for ever.
    std::string line;
    while (Width(line) < 2600) line += "长";
    kit.Receive(BannerText(9, line));
    const uint32_t run = (kit.marquee.Strip().GetTextWidth() + 801) * 20;
    kit.Frame(run - 20);
    EXPECT_TRUE(kit.marquee.Strip().IsShowing());
    kit.Frame(20);
    EXPECT_FALSE(kit.marquee.Strip().IsShowing());
}

TEST_F(MarqueeTest, OnlyWebAddressesAmongSeveralWordsBecomeLinks) {
    kit.Receive(BannerText(1, "see http://a.example/x  and www.b.com then httpx.exe https://c.org"));
    // A "www." word is a web page too: it opens as one.
    ASSERT_EQ(kit.marquee.LinkAddresses(),
              (std::vector<std::string>{"http://a.example/x", "http://www.b.com", "https://c.org"}));
    const int32_t gap = Width("  ");
    const int32_t first = Width("see") + gap;
    const int32_t second = first + Width("http://a.example/x") + gap + Width("and") + gap;
    int32_t third = second;
    for (const char* word : {"www.b.com", "then", "httpx.exe"}) third += Width(word) + gap;
    EXPECT_EQ(kit.marquee.LinkSpans(),
              (std::vector<uint16_t>{uint16_t(first), uint16_t(Width("http://a.example/x")), uint16_t(second),
                                     uint16_t(Width("www.b.com")), uint16_t(third), uint16_t(Width("https://c.org"))}));
    // A text that is one word is never a link.
    kit.Receive(BannerText(1, "http://a.example/x"));
    EXPECT_TRUE(kit.marquee.LinkAddresses().empty());
}

TEST_F(MarqueeTest, LinkAddressesAreWellFormedWebAddressesOnly) {
    const struct {
        const char* word;
        bool link;
    } cases[] = {
        {"http://a.example", true},       {"https://shop.example.com/p?id=3#top", true},
        {"http://a.example:8080/x", true}, {"httpx.exe", false},
        {"file:///etc/passwd", false},    {"www.a.example", false},
        {"HTTP://a.example", false},      {"http://", false},
        {"http://.example", false},       {"http://a.example;reboot", false},
        {"http://a.example/\"x", false},  {"http://a.example:123456", false},
        {"http://名字.example", false},   {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CMarqueeNotice::IsLinkAddress(c.word), c.link) << c.word;

    // What a word of the line opens: only the lower-case prefixes count, and a "www." word is
    // checked as the web address it becomes.
    const struct {
        const char* word;
        const char* target;
    } targets[] = {
        {"https://c.org", "https://c.org"}, {"www.a.example/x", "http://www.a.example/x"},
        {"WWW.a.example", ""},              {"www", ""},
        {"www.a.example;rm", ""},           {"wwwx.a.example", ""},
    };
    for (const auto& t : targets) EXPECT_EQ(CMarqueeNotice::LinkTarget(t.word), t.target) << t.word;
}

TEST_F(MarqueeTest, HitAreasFollowTheScrollingLine) {
    kit.Receive(BannerText(1, "go http://a.example/x now"));
    kit.Frame(3000);
    const float left = LinkLeft(0);
    const float right = left + static_cast<float>(kit.marquee.LinkSpans()[1]);
    const struct {
        float x, y;
        int link;
    } cases[] = {
        {left, 38, 1},      {right - 1, 54, 1}, {right, 45, 0},
        {left - 1, 45, 0},  {left, 37, 0},      {left, 55, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kit.marquee.HitLink(c.x, c.y), c.link) << c.x << "," << c.y;
}

TEST_F(MarqueeTest, AClickOpensOnceAndLeavesTheDanceKeysAlone) {
    kit.Enter(10);
    kit.input.Bind(0x1F, 31);
    kit.input.Bind(0x20, 32);
    const auto bindings = kit.input.GetBindings();
    kit.Receive(BannerText(1, "go http://a.example/x now"));
    kit.Frame(3000);
    const uint32_t x = static_cast<uint32_t>(LinkLeft(0)) + 2;
    kit.input.OnInputEvent(LeftPress(x, 45));
    // The frame's start and the interface's pass both look.
    kit.marquee.CheckClick();
    kit.marquee.CheckClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example/x"}));
    EXPECT_TRUE(kit.input.GetEvents().empty());
    EXPECT_EQ(kit.input.GetBindings(), bindings);

    // A press that misses every link ends the look: a later press on a link is not taken.
    kit.input.OnInputEvent(LeftPress(5, 45));
    kit.input.OnInputEvent(LeftPress(x, 45));
    kit.marquee.CheckClick();
    EXPECT_EQ(opened.size(), 1u);
    kit.input.ClearEvents();

    // Words that are no web address are no links: a press on them opens nothing.
    kit.Receive(BannerText(1, "httpx.exe file:///etc/passwd"));
    EXPECT_TRUE(kit.marquee.LinkAddresses().empty());
    kit.Frame(3000);
    kit.input.OnInputEvent(LeftPress(x, 45));
    kit.marquee.CheckClick();
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
