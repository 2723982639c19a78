// The mall's generated on-sale, pack, pack gift, buy-all and shopping-bag dialogs
// ("ShopDlg\ShopOnsaleDlg.xml", "ShopDlg\ShopPackDlg.xml", "ShopDlg\ShopPackGiftDlg.xml",
// "ShopDlg\ShopBuyAllDlg.xml", "ShopDlg\ShoppingBagDlg.xml") with
// every control the dialogs look up, drawn with the pictures of the other purchase dialogs.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> ShopBatchDlgLayouts();
