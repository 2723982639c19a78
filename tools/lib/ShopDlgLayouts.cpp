/*
 * Builds the XML of the buy and gift dialogs and the pictures they are drawn with. BuyLayout and
 * GiftLayout start from the same common controls, add what their variant needs and finish with the
 * friend panel and the drop-down lists; SdScreen wraps the result in the outer window.
 * ShopDlgLayouts gathers these and the batch dialogs into one list of path and content pairs.
 * ShopDlgPictureFiles writes the picture set that both groups name, so a picture renamed or
 * resized there affects both.
 */
#include "ShopDlgLayouts.h"

#include "ChatLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "ShopBatchLayouts.h"

namespace {

// Width and height also size the picture panel.an, and the batch dialogs repeat the same four
// numbers, so a change here has to be made there too.
constexpr int kSdX = 220, kSdY = 110, kSdW = 360, kSdH = 380;

std::string SdLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FF0B527B\" labeltext=\"" + text + "\"");
}

std::string SdButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string SdEdit(const std::string& name, int x, int y, int w, int h, int limit, const char* picture = "edit.an") {
    return LayoutElement("EditBox", name, x, y, w, h,
                         "limittext=\"" + std::to_string(limit) + "\" background=\"" + picture + "\" color=\"FF000000\"");
}

std::string SdWindow(const std::string& name, int x, int y, int w, int h, const std::string& body = "",
                     const char* picture = "sub.an") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"", body);
}

std::string SdCombo(const std::string& name, int x, int y, int entries) {
    return LayoutElement("ComboButton", name, x, y, 170, 20 * entries,
                         "combonum=\"" + std::to_string(entries) + "\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"");
}

// The friend panel beside the dialog, behind `map`.
std::string SdFriends(const std::string& map) {
    return SdWindow(map, kSdW - 150, 40, 140, 200, "", "friends.an") +
           SdWindow("Friend", kSdW - 146, 44, 132, 192,
                    LayoutElement("ReportList", "Friend_List", 2, 2, 128, 188, "height=\"18\"",
                                  "<Columns count=\"1\"><Column width=\"120\"/></Columns>\n"));
}

// What every purchase dialog shows: the item, its price, the balances, cancel and close.
std::string SdCommon(const std::string& okCaption) {
    // The gap between the price line (it ends at 84) and the balance (140) is left free for the
    // callers, which put the price button at 88 and a pet's function label at 114.
    return LayoutElement("AvtShow", "AvatarItem", 20, 40, 110, 130) + SdLabel("ItemName", 140, 40, 200) +
           SdLabel("PriceCaption", 140, 66, 40, "价格") + SdLabel("CurPrice", 180, 66, 160) +
           SdLabel("GCaption", 140, 140, 60, "余额") + SdLabel("G_count", 200, 140, 140) +
           SdLabel("M_count", 200, 160, 140) + SdButton("ok", 80, kSdH - 36, 80, okCaption) +
           SdButton("cancel", 200, kSdH - 36, 80, "取消") + SdButton("close", kSdW - 86, 6, 80, "关闭");
}

std::string SdScreen(const std::string& title, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           SdWindow("WinMainEffect", kSdX, kSdY, kSdW, kSdH, SdLabel("DlgTitle", 12, 8, 200, title) + body, "panel.an") +
           "</Screen>\n";
}

std::string BuyLayout(bool pet, bool goldLeaf) {
    std::string pay = SdWindow("Win_BG_PayWithoutRoll", 10, 190, kSdW - 20, 130) +
                      SdWindow("Win_BG_PayWithRoll", 10, 190, kSdW - 20, 130) +
                      SdButton("price", 140, 88, 70, "选择价格") + SdButton("payment", 20, 200, 70, "支付方式", "CheckBox") +
                      SdLabel("curpayment", 100, 202, 120) + SdButton("FriendList", 20, 230, 70, "好友") +
                      SdEdit("PlayerName", 100, 230, 150, 22, 16);
    // The djq window only goes into the plain item dialog. It takes y 260 to 316, where the pet
    // dialog has its naming window, so the two must not appear together.
    if (!pet && !goldLeaf)
        pay += SdWindow("djq", 20, 260, kSdW - 40, 56,
                        SdLabel("djqText", 6, 4, 200, "使用代金券") + SdButton("djq1", 6, 28, 70, "1张") +
                            SdButton("djq2", 84, 28, 70, "2张") + SdButton("cancle", 162, 28, 70, "取消"));
    std::string body = SdCommon("购买") + pay;
    if (pet)
        body += SdLabel("function", 140, 114, 200) + SdWindow("buypet", 10, kSdH - 70, 160, 30) +
                SdWindow("namepet", 10, 260, kSdW - 20, 70,
                         SdLabel("nameCaption", 6, 6, 120, "请给伙伴起名") + SdEdit("Petname", 6, 28, 180, 22, 16) +
                             SdButton("nameok", 196, 28, 60, "确定") + SdButton("namecansel", 262, 28, 60, "取消"));
    // The lists open over the rest.
    body += SdFriends("ShoppingMap") + SdCombo("price_list", 140, 110, 6) + SdCombo("payment_list", 100, 222, 3);
    // With both flags set this title would win while the pet controls stayed in; ShopDlgLayouts
    // sets at most one of them.
    return SdScreen(goldLeaf ? "金叶子购买" : pet ? "购买伙伴" : "购买商品", body);
}

// Items and pets differ only in the function label and the title. There are no payment controls
// here, so only the price needs a list.
std::string GiftLayout(bool pet) {
    std::string body = SdCommon("赠送") + SdButton("price", 140, 88, 70, "选择价格") +
                       SdLabel("ToCaption", 20, 190, 60, "赠送给") + SdEdit("PlayerName", 80, 190, 160, 22, 16) +
                       SdButton("FriendList", 250, 190, 60, "好友") + SdLabel("TitleCaption", 20, 218, 60, "标题") +
                       SdEdit("Title", 80, 218, 230, 22, 30) + SdLabel("ContentCaption", 20, 246, 60, "留言") +
                       SdEdit("Content", 80, 246, 230, 80, 400, "message.an");
    if (pet) body += SdLabel("function", 140, 114, 200);
    body += SdFriends("Map1") + SdCombo("price_list", 140, 110, 6);
    return SdScreen(pet ? "赠送伙伴" : "赠送商品", body);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ShopDlgLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = {{"ShopDlg\\ShopDlg.xml", BuyLayout(false, false)},
                                                                {"ShopDlg\\ShopPetDlg.xml", BuyLayout(true, false)},
                                                                {"ShopDlg\\JinBiNormalBuy.xml", BuyLayout(false, true)},
                                                                {"ShopDlg\\ShopGiftDlg.xml", GiftLayout(false)},
                                                                {"ShopDlg\\ShopPetGift.xml", GiftLayout(true)}};
    // The returned vector lives until the loop ends, so its strings can be moved out instead of
    // copied.
    for (auto& layout : ShopBatchDlgLayouts()) layouts.push_back(std::move(layout));
    return layouts;
}

std::vector<std::pair<std::string, std::string>> ShopDlgPictureFiles() {
    struct Look {
        const char* name;
        uint32_t argb, w, h;
    };
    // The colours are alpha, red, green, blue from the top byte down; sub has alpha 0 and shows
    // nothing. The int sizes may stand in braces for uint32_t because they are positive constants.
    static constexpr Look kLooks[] = {{"panel", 0xF0E6EEF6u, kSdW, kSdH},
                                      {"friends", 0xFFC8D8EAu, 140, 200},  {"sub", 0x00000000u, 8, 8},
                                      {"button", 0xFF3A78B8u, 80, 22},     {"edit", 0xFFF0F0F0u, 150, 22},
                                      {"message", 0xFFF0F0F0u, 230, 80}};
    const std::string set = "shopdlg\\";
    std::vector<std::string> names;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Look& look : kLooks) {
        // The frame number is the picture's place in `names`, so it has to be read before the name
        // is added: panel gets 0, friends 1, message 5.
        animations.push_back(PicSetAnimation{set + look.name + ".an", {PicSetFrame{static_cast<uint32_t>(names.size())}}});
        names.push_back(set + look.name + ".png");
        files.emplace_back(names.back(), EncodePng(SolidPixels(look.w, look.h, look.argb), look.w, look.h));
    }
    // The tables can only be written once both lists are complete.
    const PicSetTables tables = WritePicSet(names, animations);
    files.emplace_back(set + "pid.dat", tables.pid);
    files.emplace_back(set + "ani.dat", tables.ani);
    files.emplace_back(set + "ann.dat", tables.ann);
    return files;
}
