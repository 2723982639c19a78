/*
 * Generates the item bag dialog as one XML text and returns it with its path. The main window's
 * controls are first collected as a list of BagPlace records, fixed ones from a table and numbered
 * ones from a loop, and are then turned into elements one after another. Since earlier elements
 * lie over later ones, the order of the list is also the stacking order. The title and item-use
 * windows go in front of the main window for the same reason.
 */
#include "ItemBagLayout.h"

#include <vector>

#include "ChatLayouts.h"
#include "ItemUseWindowLayouts.h"

namespace {

// The outer window on the screen; the main window has the same size and sits at its 0, 0, so
// places in the list are relative to both.
constexpr int kBagX = 100, kBagY = 40, kBagW = 600, kBagH = 500;

// The name and the extra attributes are strings of their own because many are put together at run
// time, while the kind is always a literal.
struct BagPlace {
    const char* kind;
    std::string name;
    int x, y, w, h;
    std::string extra;
};

std::string BagCaption(const char* caption) {
    return std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"";
}

std::string BagLabelExtra(const char* text = "") { return std::string("color=\"FFFFFFFF\" labeltext=\"") + text + "\""; }

// The controls of the main window, relative to it; the later ones lie under the earlier.
std::vector<BagPlace> BagMainPlaces() {
    // Where two controls share a place, the mark comes before its button so that it stays visible,
    // as with "CharBackEquipped" and "ButtonCharBack". The text added behind BagCaption starts
    // with a space because the caption ends directly on its closing quote.
    std::vector<BagPlace> places = {
        {"Label", "NickName", 20, 10, 200, 18, BagLabelExtra()},
        {"Button", "Close", 510, 8, 80, 22, BagCaption("关闭")},
        {"Label", "CaptionG", 20, 34, 30, 18, BagLabelExtra("G币")},
        {"Label", "Money_G", 50, 34, 80, 18, BagLabelExtra()},
        {"Label", "CaptionM", 140, 34, 30, 18, BagLabelExtra("M币")},
        {"Label", "Money_M", 170, 34, 80, 18, BagLabelExtra()},
        {"Label", "CaptionP", 260, 34, 30, 18, BagLabelExtra("积分")},
        {"Label", "Money_P", 290, 34, 80, 18, BagLabelExtra()},
        {"Label", "CaptionJ", 380, 34, 40, 18, BagLabelExtra("金叶子")},
        {"Label", "Money_J", 420, 34, 80, 18, BagLabelExtra()},
        {"Button", "ItemEquippedPageUp", 20, 156, 80, 22, BagCaption("<")},
        {"Label", "ItemEquippedCurrentPage", 106, 158, 20, 18, BagLabelExtra()},
        {"Label", "ItemEquippedSlash", 126, 158, 10, 18, BagLabelExtra("/")},
        {"Label", "ItemEquippedTotalPage", 138, 158, 20, 18, BagLabelExtra()},
        {"Button", "ItemEquippedPageDown", 164, 156, 80, 22, BagCaption(">")},
        {"Button", "SelMCard", 256, 156, 80, 22, BagCaption("动作卡")},
        {"Button", "SelPCard", 340, 156, 80, 22, BagCaption("形象卡")},
        {"Button", "CloseCard", 424, 156, 80, 22, BagCaption("返回")},
        {"Window", "MotionCard", 510, 160, 12, 12, "background=\"mark.an\""},
        {"Window", "PreCard", 526, 160, 12, 12, "background=\"mark.an\""},
        {"Window", "CharBackEquipped", 460, 190, 40, 22, "background=\"mark.an\""},
        {"Button", "ButtonCharBack", 460, 190, 40, 22, BagCaption("")},
        {"Window", "ListBackEquipped", 510, 190, 40, 22, "background=\"mark.an\""},
        {"Button", "ButtonListBack", 510, 190, 40, 22, BagCaption("")},
        {"CheckBox", "effectplayer", 20, 190, 80, 22, BagCaption("全部") + " value=\"0\""},
        {"CheckBox", "funcprop", 104, 190, 80, 22, BagCaption("功能") + " value=\"21000\""},
        {"CheckBox", "pill", 188, 190, 80, 22, BagCaption("药丸") + " value=\"22000\""},
        {"CheckBox", "garnish", 272, 190, 80, 22, BagCaption("装饰") + " value=\"24000\""},
        {"CheckBox", "actioncard", 356, 190, 80, 22, BagCaption("动作") + " value=\"25000\""},
        {"Button", "ItemPageUp", 20, 400, 80, 22, BagCaption("<")},
        {"Label", "ItemCurrentPage", 106, 402, 20, 18, BagLabelExtra()},
        {"Label", "ItemSlash", 126, 402, 10, 18, BagLabelExtra("/")},
        {"Label", "ItemTotalPage", 138, 402, 20, 18, BagLabelExtra()},
        {"Button", "ItemPageDown", 164, 400, 80, 22, BagCaption(">")},
        {"Button", "BuyItemSlot", 256, 400, 80, 22, BagCaption("扩充")},
        {"Button", "DeleteItem", 340, 400, 80, 22, BagCaption("删除")},
        {"AvtShow", "ItemSel", 330, 220, 110, 110, ""},
        {"Label", "ItemName", 450, 222, 140, 18, BagLabelExtra()},
        {"Label", "ItemAmount", 450, 244, 140, 18, BagLabelExtra()},
        {"Label", "LimitLevel", 450, 266, 140, 18, BagLabelExtra()},
        {"Label", "LimitTime", 450, 288, 140, 36, BagLabelExtra()},
        {"Window", "MoneyGPic", 450, 330, 16, 16, "background=\"mark.an\""},
        {"Window", "MoneyMPic", 470, 330, 16, 16, "background=\"mark.an\""},
        {"Label", "ItemDesc", 330, 350, 260, 40, BagLabelExtra()},
    };
    // Each pass adds one equipped slot and one bag cell, both numbered from 1. The slots form a
    // single row at a step of 70; the last starts at 20 + 7 * 70 = 510 and ends at 574, within the
    // window's 600.
    for (int c = 0; c < 8; ++c) {
        const std::string n = std::to_string(c + 1);
        const int x = 20 + c * 70;
        places.push_back({"Label", "ItemEquippedCate" + n, x, 62, 66, 16, BagLabelExtra()});
        places.push_back({"AvtShow", "ItemEquipped" + n, x, 80, 64, 64, ""});
        places.push_back({"Button", "ItemEquippedButton" + n, x, 80, 64, 64, "bgnormal=\"slot.an\""});
        // The bag cells form two rows of four. For c = 5 gx is 20 + 1 * 72 = 92 and gy is 224 + 1
        // * 84 = 308. The grid ends at 300 across and 372 down, clear of the item preview at 330
        // and the page buttons at 400.
        const int gx = 20 + (c % 4) * 72, gy = 224 + (c / 4) * 84;
        // Mark, preview, button: the button is last so that it lies beneath what it shows.
        places.push_back({"Window", "EquipFlagBack" + n, gx, gy, 14, 14, "background=\"mark.an\""});
        places.push_back({"AvtShow", "CabinetItem" + n, gx, gy, 64, 64, ""});
        places.push_back({"CheckBox", "CabinetButton" + n, gx, gy, 64, 64, "bgnormal=\"slot.an\""});
    }
    return places;
}

std::string BagElement(const BagPlace& p) { return LayoutElement(p.kind, p.name, p.x, p.y, p.w, p.h, p.extra, ""); }

std::string BagTitleWindow() {
    // The list's single column is 240 wide in a list of 260, which leaves 20 pixels beside it, and
    // the ScrollBar element follows the columns.
    const std::string body =
        LayoutElement("Label", "TitleCaption", 10, 8, 200, 18, BagLabelExtra("选择称号")) +
        LayoutElement("ReportList", "ChooseChenghaolist", 10, 30, 260, 180, "height=\"18\"",
                      "<Columns count=\"1\"><Column width=\"240\"/></Columns>\n<ScrollBar/>\n") +
        LayoutElement("Button", "ChooseChenghao", 40, 220, 80, 22, BagCaption("确定")) +
        LayoutElement("Button", "CloseChenghao", 160, 220, 80, 22, BagCaption("关闭"));
    return LayoutElement("Window", "WinChooseChenghao", 160, 120, 280, 250,
                         "background=\"panel.an\" needscrollwhell=\"true\"", body);
}

}  // namespace

std::pair<std::string, std::string> ItemBagLayout() {
    // Elements are appended in list order, which carries the stacking over into the text
    // unchanged.
    std::string main;
    for (const BagPlace& place : BagMainPlaces()) main += BagElement(place);
    // The title window lies over the main window, which it disables while it is open.
    const std::string body =
        BagTitleWindow() + ItemUseWindowLayouts() + LayoutElement("Window", "WinItemMain", 0, 0, kBagW, kBagH, "", main);
    return {"ItemDlg\\ItemDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", kBagX, kBagY, kBagW, kBagH, "background=\"panel.an\"", body) +
                "</Screen>\n"};
}
