// The mall's buy-all dialog with the demo folder's layout and "shopdlg\" pictures, on four tried-on
// items (one in points, which gets no row) scrolled to the top, one row unticked, drawn on the GL
// back end, read back and held against a golden picture. Fails, never skips, when no GL context
// can be made.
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
#include "dialog/shop/ShopRowsDlg.h"
#include "platform/d3d9/D3D9.h"
#include "system/NameList.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kBuyAllGlW = 800, kBuyAllGlH = 600, kBuyAllGlCell = 10;

const char* const kBuyAllGolden[] = {
#include "ShopBuyAllGolden.inc"
};

class BuyAllGlMall : public IShopOwner {
public:
    // The default context takes nothing off: the totals expected below are sums of plain list
    // prices.
    ShopDlgContext ShopContext() const override { return {}; }
    void ClearUpgradeDiscount() override {}
};

std::vector<std::pair<std::string, std::string>> BuyAllGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = ShopDlgLayouts();
    // Finding the prefix at position 0 keeps just the names that start with it, so the other mall
    // pictures never reach the session.
    for (auto& file : ShopPictureFiles())
        if (file.first.rfind("shopdlg\\", 0) == 0) files.push_back(file);
    return files;
}

// Builds an item with one option per price and goods ids from ten times the record: record 10 with
// two prices gives 100 and 101. Currency 1 fills optionsM and any other value optionsG, so the
// points item (currency 4) has its price among the G options.
CItemInfo BuyAllGlItem(uint32_t record, uint8_t currency, const char* name, std::vector<int32_t> prices) {
    CItemInfo item;
    item.recordId = record;
    item.itemId = 3000 + record;
    item.category = 2;
    item.currency = currency;
    std::snprintf(item.name, sizeof item.name, "%s", name);
    for (size_t i = 0; i < prices.size(); ++i)
        (currency == 1 ? item.optionsM : item.optionsG)
            .push_back(PriceOption{.recordId = record * 10 + static_cast<uint32_t>(i), .price = prices[i], .category = 2,
                                   .currency = currency});
    return item;
}

class BuyAllDialogOnGl : public GlWindowTest<kBuyAllGlW, kBuyAllGlH> {};

TEST_F(BuyAllDialogOnGl, FourTriedItemsWithTheirTotalsMatchTheGolden) {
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
        UiSession ui(BuyAllGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("shopdlg\\", 0));
        // The dialog is given pointers to these items, so they are named locals declared before it
        // and outlive it.
        const CItemInfo hair = BuyAllGlItem(10, 0, "短发", {300, 200});
        const CItemInfo coat = BuyAllGlItem(11, 1, "星光外套", {600, 450});
        const CItemInfo cap = BuyAllGlItem(12, 4, "积分帽", {50});
        const CItemInfo shoes = BuyAllGlItem(13, 1, "皮鞋", {400});
        const CItemInfo wings = BuyAllGlItem(14, 0, "翅膀", {333});
        BuyAllGlMall mall;
        CShopBuyAllDlg dialog({&hair, &coat, &cap, &shoes, &wings}, &mall);
        dialog_controls::RunUntilOpened(dialog, ui);
        ASSERT_TRUE(dialog.IsOpened());
        // Rows count from 0 and skip the points item: hair, coat, shoes, wings. Unticking row 2
        // takes out the shoes' 400 M, which leaves 600 M for the coat and 300 + 333 = 633 G, with
        // the first option of each item counted.
        dialog_controls::Press("select2");
        EXPECT_EQ(dialog_controls::Text("M_Total"), "600");
        EXPECT_EQ(dialog_controls::Text("G_Total"), "633");
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kBuyAllGlW, kBuyAllGlH, kBuyAllGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        // An empty frame ends the test here, before the dump below could write an empty golden
        // over a good one.
        ASSERT_FALSE(drawn.empty());
    }
    // Written before the comparison, so a run that fails to match still leaves the new picture.
    // The folder must exist, since the stream does not create it.
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT"))
        std::ofstream(std::string(out) + "/ShopBuyAllGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kBuyAllGolden, std::size(kBuyAllGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
