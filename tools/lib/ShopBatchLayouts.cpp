/*
 * Builds the XML text of five purchase dialogs by joining strings. Small helpers turn a name and a
 * position into LayoutElement calls, larger ones (payment row, friend panel, closing buttons, row
 * slots) join those, and one function per dialog puts the pieces in order and hands them to
 * SbScreen, which adds the title and the outer window. Positions count from that window. No state
 * is shared; what matters is the order of the pieces, since later ones lie over earlier ones, so
 * drop-down lists come after the buttons they belong to.
 */
#include "ShopBatchLayouts.h"

#include "ChatLayouts.h"

namespace {

// The same panel as the mall's other purchase dialogs, so the same pictures serve.
constexpr int kSbX = 220, kSbY = 110, kSbW = 360, kSbH = 380;

// `text` goes into the attribute as it stands, so a caption must not hold a double quote, an
// ampersand or an angle bracket. The same goes for the captions of buttons.
std::string SbLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FF0B527B\" labeltext=\"" + text + "\"");
}

std::string SbButton(const std::string& name, int x, int y, int w, const std::string& caption, const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A window given no picture of its own gets sub.an, which the dialog picture set makes fully
// transparent, so it only groups its `body`.
std::string SbWindow(const std::string& name, int x, int y, int w, int h, const std::string& body = "",
                     const char* picture = "sub.an") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"", body);
}

// The height follows from the row interval: 6 entries at 20 pixels make a list 120 high. Change
// `interval` and the factor 20 together.
std::string SbCombo(const std::string& name, int x, int y, int entries, int w = 170) {
    return LayoutElement("ComboButton", name, x, y, w, 20 * entries,
                         "combonum=\"" + std::to_string(entries) + "\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"");
}

std::string SbEdit(const std::string& name, int x, int y, int w) {
    return LayoutElement("EditBox", name, x, y, w, 22, "limittext=\"16\" background=\"edit.an\" color=\"FF000000\"");
}

// The panel and the list window are siblings, not nested: `map` is an empty window with the
// picture, and "Friend" lies over it 4 pixels in on each side (132 x 192 on 140 x 200). The
// panel's name is not the same in all dialogs, so the caller passes it.
std::string SbFriends(const std::string& map) {
    return SbWindow(map, kSbW - 150, 40, 140, 200, "", "friends.an") +
           SbWindow("Friend", kSbW - 146, 44, 132, 192,
                    LayoutElement("ReportList", "Friend_List", 2, 2, 128, 188, "height=\"18\"",
                                  "<Columns count=\"1\"><Column width=\"120\"/></Columns>\n"));
}

// The player or a friend pays; `nameBox` is the payer's name box.
std::string SbPayment(int y, const std::string& nameBox) {
    // Both backgrounds cover the same rectangle, starting 6 pixels above the row. The payment_list
    // is not made here: the caller adds it last, normally at y + 22, the lower edge of the payment
    // button, as with 200 and 222 in the on-sale dialog. Moving a row means moving its list too.
    return SbWindow("Win_BG_PayWithoutRoll", 10, y - 6, kSbW - 20, 60) + SbWindow("Win_BG_PayWithRoll", 10, y - 6, kSbW - 20, 60) +
           SbButton("payment", 20, y, 70, "支付方式", "CheckBox") + SbLabel("curpayment", 100, y + 2, 120) +
           SbButton("FriendList", 20, y + 28, 70, "好友") + SbEdit(nameBox, 100, y + 28, 150);
}

std::string SbClosers(const std::string& okCaption) {
    return SbButton("ok", 80, kSbH - 36, 80, okCaption) + SbButton("cancel", 200, kSbH - 36, 80, "取消") +
           SbButton("close", kSbW - 86, 6, 80, "关闭");
}

std::string SbScreen(const std::string& title, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           SbWindow("WinMainEffect", kSbX, kSbY, kSbW, kSbH, SbLabel("DlgTitle", 12, 8, 200, title) + body, "panel.an") +
           "</Screen>\n";
}

std::string OnsaleLayout() {
    const std::string body = LayoutElement("AvtShow", "AvatarItem", 20, 40, 110, 130) + SbLabel("ItemName", 140, 40, 200) +
                             SbLabel("NormalCaption", 140, 66, 40, "原价") + SbLabel("NormalPrice", 180, 66, 160) +
                             SbLabel("PriceCaption", 140, 88, 40, "现价") + SbLabel("CurPrice", 180, 88, 160) +
                             SbButton("price", 140, 112, 70, "选择价格") + SbLabel("GCaption", 140, 146, 60, "余额") +
                             SbLabel("G_count", 200, 146, 140) + SbLabel("M_count", 200, 166, 140) +
                             SbPayment(200, "PlayerName") + SbClosers("购买") + SbFriends("ShoppingMap") +
                             SbCombo("price_list", 140, 134, 6) + SbCombo("payment_list", 100, 222, 2);
    return SbScreen("特价商品", body);
}

// The six contents on their viewers, each with its count below.
std::string PackContents() {
    std::string body;
    for (int i = 1; i <= 6; ++i) {
        // Six viewers 52 wide at a step of 56 run from x = 12 to 344, inside the 360 wide window.
        // These names count from 1, while the row slots count from 0.
        const int x = 12 + (i - 1) * 56;
        body += LayoutElement("AvtShow", "AvatarItem" + std::to_string(i), x, 36, 52, 70) +
                SbLabel("num_" + std::to_string(i), x + 4, 108, 48);
    }
    return body;
}

std::string PackGiftLayout() {
    const std::string body =
        PackContents() + SbLabel("ItemName", 20, 132, 200) + SbLabel("PriceCaption", 20, 154, 40, "价格") +
        SbLabel("CurPrice", 60, 154, 160) + SbButton("price", 240, 152, 70, "选择价格") +
        SbLabel("GCaption", 20, 178, 40, "余额") + SbLabel("G_count", 60, 178, 120) + SbLabel("M_count", 180, 178, 120) +
        SbLabel("ToCaption", 20, 206, 60, "赠送给") + SbEdit("PlayerName", 80, 204, 150) +
        SbButton("FriendList", 240, 204, 70, "好友") + SbLabel("TitleCaption", 20, 234, 60, "标题") +
        SbEdit("Title", 80, 232, 230) + SbLabel("ContentCaption", 20, 262, 60, "留言") +
        LayoutElement("EditBox", "Content", 80, 260, 230, 60,
                      "limittext=\"400\" background=\"edit.an\" color=\"FF000000\"") +
        SbClosers("赠送") + SbFriends("ShopPackDlgMap") + SbCombo("price_list", 140, 174, 6);
    return SbScreen("赠送套装", body);
}

std::string PackLayout() {
    std::string body = PackContents();
    body += SbLabel("ItemName", 20, 132, 200) + SbLabel("PriceCaption", 20, 154, 40, "价格") + SbLabel("CurPrice", 60, 154, 160) +
            SbButton("price", 240, 152, 70, "选择价格") + SbLabel("GCaption", 20, 178, 40, "余额") +
            SbLabel("G_count", 60, 178, 120) + SbLabel("M_count", 180, 178, 120) + SbPayment(214, "PaiderName") +
            SbClosers("购买") + SbFriends("Friend_List_Map") + SbCombo("price_list", 140, 174, 6) +
            SbCombo("payment_list", 100, 236, 2);
    return SbScreen("购买套装", body);
}

// Three row slots over a scroll bar; the bag's slots carry a viewer each.
std::string RowSlots(bool viewers) {
    // Slots and price lists are gathered apart and joined at the end, so that a list opened from
    // an upper row lies over the rows below it instead of under them.
    std::string body;
    std::string lists;
    const int left = viewers ? 44 : 8;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // Rows start at 36, 94 and 152; each is 54 high, so the last ends at 206, level with the
        // scroll bar (36 + 170).
        const int y = 36 + i * 58;
        std::string slot;
        if (viewers) slot += LayoutElement("AvtShow", "ItemShow" + n, 4, 2, 36, 50);
        // The tick sits at the row's end: the buttons draw their picture at its own width.
        slot += SbLabel("ItemName" + n, left, 6, 130) + SbLabel("CurPrice" + n, left, 28, 130) +
                SbButton("price" + n, 176, 16, 70, "选择价格") + SbButton("select" + n, 250, 16, 70, "选购", "CheckBox");
        body += SbWindow("WinItem" + n, 10, y, 330, 54, slot);
        // The list belongs to the dialog, not to the slot window, so its position counts from the
        // dialog: row 0 has its list at y = 86.
        lists += SbCombo("price_list" + n, 170, y + 50, 6);
    }
    body += LayoutElement("ScrollBarV", "ItemScroll", 342, 36, 12, 170, "minrange=\"0\" maxrange=\"0\"", "");
    body += SbLabel("GTotalCaption", 20, 214, 60, "G币合计") + SbLabel("G_Total", 84, 214, 70) +
            SbLabel("MTotalCaption", 170, 214, 60, "M币合计") + SbLabel("M_Total", 234, 214, 70) +
            SbLabel("LeftCaption", 20, 236, 60, "余额") + SbLabel("G_count", 84, 236, 70) + SbLabel("M_count", 234, 236, 70);
    return body + lists;
}

std::string BuyAllLayout() {
    const std::string body = RowSlots(false) + SbPayment(270, "PlayerName") + SbClosers("购买") + SbFriends("ShoppingMap") +
                             SbCombo("payment_list", 100, 292, 2);
    return SbScreen("全身购买", body);
}

std::string BagLayout() {
    // The payment row starts at 400, below the 380 high window. The discounted sums share the x
    // positions 84 and 234 with the totals from RowSlots, so both read as columns.
    const std::string body = RowSlots(true) + SbLabel("DiscountCaption", 20, 258, 60, "折后") + SbLabel("G_discount", 84, 258, 70) +
                             SbLabel("M_discount", 234, 258, 70) + SbLabel("bulletin", 20, 290, 320, "购物车") +
                             // The bag pays by the player only: these stay hidden.
                             SbPayment(400, "PlayerName") + SbClosers("结算") + SbFriends("ShoppingMap") +
                             SbCombo("payment_list", 100, 420, 2);
    return SbScreen("购物车", body);
}

}  // namespace

// Each pair is a file path and its XML. ShopDlgLayouts appends these to its own list, and
// ShopDlgPictureFiles makes the pictures they name.
std::vector<std::pair<std::string, std::string>> ShopBatchDlgLayouts() {
    return {{"ShopDlg\\ShopOnsaleDlg.xml", OnsaleLayout()},
            {"ShopDlg\\ShopPackDlg.xml", PackLayout()},
            {"ShopDlg\\ShopPackGiftDlg.xml", PackGiftLayout()},
            {"ShopDlg\\ShopBuyAllDlg.xml", BuyAllLayout()},
            {"ShopDlg\\ShoppingBagDlg.xml", BagLayout()}};
}
