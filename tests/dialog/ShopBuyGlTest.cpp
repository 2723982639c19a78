// The mall's buy dialog with the demo folder's layout and "shopdlg\" pictures, on an M-coin coat
// with two prices and an upgrade discount, drawn on the GL back end, read back and held against a
// golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DialogControls.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "ShopDlgLayouts.h"
#include "ShopLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/shop/ShopDlg.h"
#include "platform/d3d9/D3D9.h"
#include "system/NameList.h"
#include "system/UIPicMngr.h"

namespace {

// Sets up one purchase in a local scope, checks the two price texts first and only then captures
// the frame, so wrong arithmetic shows up apart from a drawing difference. The mall stub supplies
// the discount, the file list supplies layouts and pictures to the session, and the captured
// strings outlive the session to be compared at the end.
constexpr uint32_t kBuyGlW = 800, kBuyGlH = 600, kBuyGlCell = 10;

// The included file is pasted in as the array's initializers, so a dump that replaces it must stay
// a valid list of string literals.
const char* const kBuyGolden[] = {
#include "ShopBuyGolden.inc"
};

class BuyGlMall : public IShopOwner {
public:
    // Each call builds a new context, so the discount is the same however often the dialog asks,
    // and clearing it has no effect.
    ShopDlgContext ShopContext() const override {
        ShopDlgContext context;
        context.upgradeDiscount = 80;
        context.voucherCount = 1;
        return context;
    }
    void ClearUpgradeDiscount() override {}
};

std::vector<std::pair<std::string, std::string>> BuyGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = ShopDlgLayouts();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    for (auto& file : ShopPictureFiles())
        if (file.first.rfind("shopdlg\\", 0) == 0) files.push_back(file);
    return files;
}

class BuyDialogOnGl : public GlWindowTest<kBuyGlW, kBuyGlH> {};

TEST_F(BuyDialogOnGl, AnUpgradedCoatWithItsBalanceAfterMatchesTheGolden) {
    // Declared outside the block because the comparison runs after the dialog, pictures and
    // session are destroyed.
    std::vector<std::string> drawn;
    {
        CPlayerMgr players;
        CNameList names;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.level = 20;
        own.gCoins = 5000;
        own.mCoins = 1000;
        players.AddPlayer(own, true, true);
        names.m_names = {"阿甲"};
        UiSession ui(BuyGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("shopdlg\\", 0));
        CItemInfo coat;
        coat.recordId = 6000;
        coat.itemId = 3100;
        coat.category = 2;
        coat.currency = 1;
        std::snprintf(coat.name, sizeof coat.name, "%s", "星光外套");
        coat.optionsM = {PriceOption{.recordId = 7000, .days = 30, .price = 250, .category = 2, .currency = 1},
                         PriceOption{.recordId = 7001, .price = 900, .category = 2, .currency = 1}};
        BuyGlMall mall;
        CShopDlg dialog(0, &coat, &mall, 0, 0, 0);
        dialog_controls::RunUntilOpened(dialog, ui);
        ASSERT_TRUE(dialog.IsOpened());
        // The first option costs 250 and the discount leaves 80 percent: 250 * 80 / 100 = 200. The
        // balance below is 1000 - 200 = 800.
        EXPECT_EQ(dialog_controls::Text("CurPrice"), "30天  200M");
        EXPECT_EQ(dialog_controls::Text("M_count"), "800 M");
        // Thirty frames of 20 ms put the capture 600 ms after the dialog has opened.
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kBuyGlW, kBuyGlH, kBuyGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    // Written before the comparison, so a mismatch still leaves a new dump. The directory must
    // already exist: the stream does not create it, and a failed open goes unreported.
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/ShopBuyGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kBuyGolden, std::size(kBuyGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
