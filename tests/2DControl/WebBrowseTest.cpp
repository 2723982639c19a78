#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTipWindow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlWebBrowse.h"
#include "2DControl/WebCtrl.h"
#include "platform/web/WebWindow.h"
#include "system/HwBufferMgrD3D.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// A window at (100, 50) holding a 200 x 100 web control at (10, 20): (110, 70) on the screen. The
// desktop browser is replaced by a list of the addresses it was asked to open.
class WebControl : public ::testing::Test {
protected:
    WebControl() {
        plat::SetWebLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        plat::SetGameWindowScreenRect({0, 0, 800, 600});
        plat::RECT rect{100, 50, 400, 300};
        m_root.Create(nullptr, &rect, nullptr, -1);
    }
    ~WebControl() override {
        plat::SetWebLauncher({});
        plat::SetGameWindowScreenRect({0, 0, 800, 600});
    }
    CCtlWebBrowse* Make(const std::string& address) {
        auto* web = new CCtlWebBrowse();
        plat::RECT rect{10, 20, 210, 120};
        if (web->Create(address, &rect, &m_root)) return web;
        web->Detach();
        delete web;
        return nullptr;
    }
    static void ExpectAt(const plat::CWebWindow* window, int32_t left, int32_t top) {
        const plat::RECT rect = window->GetRect();
        EXPECT_EQ(rect.left, left);
        EXPECT_EQ(rect.top, top);
        EXPECT_EQ(rect.right - rect.left, 200);
        EXPECT_EQ(rect.bottom - rect.top, 100);
    }

    Render2DEnv m_env;
    FakeCtlHost m_host;
    CCtlStatic m_root;
    std::vector<std::string> launched;
};

TEST_F(WebControl, OnlyWebAddressesAreOpenedAndEverythingElseIsRefused) {
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "FILE:C:\\boot.ini", "ftp://host/",
                             "http://a b", "https://x\n--new-window", "http://"};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        EXPECT_EQ(Make(address), nullptr);
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(Make("http://" + std::string(plat::kMaxWebAddress, 'a')), nullptr);

    CCtlWebBrowse* web = Make("HTTPS://example.com/rank?id=1");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(launched, (std::vector<std::string>{"HTTPS://example.com/rank?id=1"}));
    EXPECT_EQ(CCtlWebBrowse::GetLastBrowserWindow(), web->GetBrowserWindow());
    ExpectAt(web->GetBrowserWindow(), 110, 70);

    // A later page through the same window follows the same rule.
    EXPECT_FALSE(web->GetBrowserWindow()->Navigate("javascript:void(0)"));
    EXPECT_EQ(launched.size(), 1u);

    // An empty address makes a blank window and opens nothing.
    ASSERT_NE(Make(""), nullptr);
    EXPECT_EQ(launched.size(), 1u);
}

// The host notes what the browser window reports.
class NotingHost : public CWebCtrl {
public:
    std::vector<std::string> events;

protected:
    void PageLoaded(const std::string& url) override { events.push_back("url:" + url); }
    void DocumentComplete() override { events.push_back("complete:" + GetLocationURL()); }
};

TEST_F(WebControl, TheHostHearsThePageThenItsCompletion) {
    auto* host = new NotingHost();
    plat::CWebWindow* window = plat::CWebWindow::Create({0, 0, 10, 10}, "http://a.example/", {}, host);
    ASSERT_NE(window, nullptr);
    host->SetWindow(window);
    EXPECT_TRUE(window->Navigate("http://b.example/"));
    EXPECT_EQ(host->events, (std::vector<std::string>{"url:http://a.example/", "complete:http://a.example/",
                                                       "url:http://b.example/", "complete:http://b.example/"}));
    EXPECT_EQ(launched, (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
    CWebCtrlWindow::Close(window);
    EXPECT_EQ(window, nullptr);
}

TEST_F(WebControl, TheBrowserWindowFollowsTheGameWindowAndHidesBehindModalScreens) {
    CCtlWebBrowse* web = Make("http://example.com/");
    ASSERT_NE(web, nullptr);
    plat::CWebWindow* window = web->GetBrowserWindow();
    web->UpdateElement();
    ExpectAt(window, 110, 70);
    EXPECT_TRUE(window->IsVisible());

    // The game window moved: the browser moves with it at the next frame.
    plat::SetGameWindowScreenRect({300, 200, 1100, 800});
    web->UpdateElement();
    ExpectAt(window, 410, 270);

    // The control moved but the game window did not: it stays until asked to re-place.
    web->m_fX = 30.0f;
    web->UpdateElement();
    ExpectAt(window, 410, 270);
    web->RequestReposition();
    web->UpdateElement();
    ExpectAt(window, 430, 270);

    // A modal screen hides it; closing that shows it again where it was.
    m_host.modalOpen = true;
    web->UpdateElement();
    EXPECT_FALSE(window->IsVisible());
    m_host.modalOpen = false;
    web->UpdateElement();
    EXPECT_TRUE(window->IsVisible());
    ExpectAt(window, 430, 270);

    // So do hiding and disabling the control.
    web->Show(false);
    EXPECT_FALSE(window->IsVisible());
    web->UpdateElement();
    EXPECT_FALSE(window->IsVisible());
    web->Show(true);
    m_root.Enable(false);
    web->UpdateElement();
    EXPECT_FALSE(window->IsVisible());
    m_root.Enable(true);
    web->UpdateElement();
    EXPECT_TRUE(window->IsVisible());

    // Destroying the control closes its window and forgets it program-wide.
    web->Detach();
    delete web;
    EXPECT_EQ(CCtlWebBrowse::GetLastBrowserWindow(), nullptr);
}

// The colours of the last `count` filled rectangles, oldest first.
std::vector<uint32_t> LastFillColours(Render2DEnv& env, uint32_t count) {
    const uint32_t cursor = env.SharedCursor(VF_XYZ_DIFFUSE);
    std::vector<uint32_t> colours;
    if (cursor < 4 * count) return colours;
    const std::vector<float> v = env.SharedVertices(VF_XYZ_DIFFUSE, cursor - 4 * count, 4 * count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t colour = 0;
        std::memcpy(&colour, &v[i * 16 + 3], sizeof colour);
        colours.push_back(colour);
    }
    return colours;
}

// A notice placed on the placeholder is drawn after it, so it stays readable; with the browser
// window hidden no placeholder is drawn at all.
TEST_F(WebControl, ChildrenOfThePlaceholderAreDrawnOverIt) {
    CCtlWebBrowse* web = Make("");
    ASSERT_NE(web, nullptr);
    auto* notice = new CCtlLabel();
    const plat::RECT line{0, 40, 200, 60};
    ASSERT_TRUE(notice->Create(nullptr, &line, web, -1));
    constexpr uint32_t kNoticeBack = 0xFFC02020;
    notice->SetBackColor(kNoticeBack);

    const uint64_t before = m_env.Draws();
    m_root.Render();
    EXPECT_EQ(m_env.Draws(), before + 2);
    EXPECT_EQ(LastFillColours(m_env, 2), (std::vector<uint32_t>{CCtlWebBrowse::kPlaceholderColour, kNoticeBack}));

    web->GetBrowserWindow()->Show(false);
    const uint64_t hidden = m_env.Draws();
    m_root.Render();
    EXPECT_EQ(m_env.Draws(), hidden + 1);
    EXPECT_EQ(LastFillColours(m_env, 1), std::vector<uint32_t>{kNoticeBack});
}

TEST(TipWindow, DetailedTipsHaveTwelveHiddenLabelsInFixedPlaces) {
    Render2DEnv env;
    CCtlTipWindow plain;
    ASSERT_NE(plain.GetTextLabel(), nullptr);
    EXPECT_EQ(plain.GetTextLabel()->m_rcDisplay.right, 59);
    EXPECT_EQ(plain.GetTextLabel()->GetColor(), 0xff000000u);
    EXPECT_EQ(plain.GetDetail(0), nullptr);

    CCtlTipWindow tip{CCtlTipWindow::Detailed{}};
    for (size_t i = 0; i < CCtlTipWindow::kDetailCount; ++i) EXPECT_FALSE(tip.GetDetail(i)->IsVisible());
    EXPECT_FLOAT_EQ(tip.GetDetail(11)->m_fX, 100.0f);
    EXPECT_FLOAT_EQ(tip.GetDetail(11)->m_fY, 94.0f);
    EXPECT_EQ(tip.GetDetail(11)->m_rcDisplay.right, 30);
    EXPECT_EQ(tip.GetDetail(3)->GetColor(), 0xff55ffedu);
    EXPECT_EQ(tip.GetDetail(3)->m_dwShadowColor, 0xff030019u);
    EXPECT_EQ(tip.GetDetail(12), nullptr);
    tip.AddFade();
}

}  // namespace
