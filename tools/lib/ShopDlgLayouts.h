// The mall's generated purchase dialogs "ShopDlg\ShopDlg.xml", "ShopDlg\ShopPetDlg.xml",
// "ShopDlg\JinBiNormalBuy.xml" (buy) and "ShopDlg\ShopGiftDlg.xml", "ShopDlg\ShopPetGift.xml"
// (gift), with every control the dialogs look up. Used by the demo game folder and the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> ShopDlgLayouts();
// Their picture set "shopdlg\": each picture at the size of the controls that show it (a window
// shows its picture at the picture's own size).
std::vector<std::pair<std::string, std::string>> ShopDlgPictureFiles();
