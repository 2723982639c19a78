/*
 * Builds the XML text of the couple dialog, the close-friend dialog and their pop-up menus.
 * PairScreen makes both dialogs, with its flag adding, dropping or renaming controls, and
 * PairMenus makes the menus. Nesting works from the inside out: the children are joined into a
 * string first, which then becomes the body of the enclosing LayoutElement. PairDialogLayouts
 * pairs each text with its path.
 */
#include "PairDialogLayouts.h"

#include "ChatLayouts.h"

namespace {

// The text goes into a quoted attribute as it is, so it must not contain a double quote or XML
// markup; the same holds for PairButton's caption.
std::string PairLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string PairButton(const std::string& name, int x, int y, const std::string& caption, int w = 70) {
    return LayoutElement("Button", name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A drop-down picker: `count` sub-buttons stacked below (x, y).
std::string PairPicker(const std::string& name, int x, int y, int count) {
    return LayoutElement("ComboButton", name, x, y, 140, 20,
                         "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"" + std::to_string(count) +
                             "\" interval=\"12\"");
}

// The pages share one rectangle and differ in the number of their name, "merry0" and up, so they
// lie on top of one another.
std::string PairPage(int page, const std::string& body) {
    return LayoutElement("Window", "merry" + std::to_string(page), 10, 40, 460, 300, "background=\"panel.an\"", body);
}

// The couple's dialog gets pages merry0 to merry6, the close friend's merry0 to merry7 and the
// extra window merryHonour. Page 0 holds the buttons, and by its caption button k belongs to page
// k + 1. A page added in the middle therefore shifts both the buttons and the page numbers behind
// it.
std::string PairScreen(bool closeFriend) {
    const int buttons = closeFriend ? 7 : 6;
    static const char* const kCaptions[] = {"说明", "规则", "须知", "申请", "解除", "信息", "换戒"};
    std::string main;
    for (int k = 0; k < buttons; ++k) {
        // The couple has no information page, so its sixth button takes the ring caption that is
        // seventh for the close friend.
        const char* caption = !closeFriend && k == 5 ? "换戒" : kCaptions[k];
        // Four buttons to a row: button5 has column 1 and row 1, which puts it at x = 120, y = 80.
        main += PairButton("button" + std::to_string(k), 20 + (k % 4) * 100, 40 + (k / 4) * 40, caption, 90);
    }
    main += LayoutElement("AvtShow", "AvatarFox", 300, 120, 140, 170);
    std::string pages = PairPage(0, main);
    for (int page = 1; page <= 3; ++page) pages += PairPage(page, PairLabel("text" + std::to_string(page), 20, 20, 400, "说明"));
    // The request page: whom to ask, the friend button and the message. The couple's version alone
    // also offers a ring, with a picker of 15.
    const std::string apply = PairLabel("ApplyTo", 20, 20, 60, "对方") +
                              LayoutElement("EditBox", "EditMailAddress", 90, 20, 160, 20, "color=\"FFFFFFFF\" limittext=\"700\"") +
                              PairButton("friend", 260, 20, "好友") +
                              LayoutElement("EditBox", "EditMailText", 20, 50, 300, 80, "color=\"FFFFFFFF\" limittext=\"200\"") +
                              (closeFriend ? std::string()
                                           : PairButton("Ring", 20, 140, "戒指") + PairLabel("RingName", 100, 142, 160) +
                                                 PairPicker("Ring_List", 100, 164, 15));
    pages += PairPage(4, apply);
    pages += PairPage(5, PairLabel("BreakText", 20, 20, 200, "解除"));
    // The close friend's ring page uses the names Ring2, Ring_List2 and FingerRingNameChange
    // because Ring1, Ring_List1 and RingNameChange are already taken by its information page
    // below. Sharing them would put two controls of one name into a single dialog. The pickers
    // differ in length too, 11 against 15.
    const std::string change =
        closeFriend ? PairButton("Ring2", 20, 50, "戒指") +
                          PairLabel("FingerRingNameChange", 100, 52, 160) + PairPicker("Ring_List2", 100, 74, 11)
                    : PairButton("Ring1", 20, 50, "戒指") +
                          PairLabel("RingNameChange", 100, 52, 160) + PairPicker("Ring_List1", 100, 74, 15);
    if (closeFriend) {
        std::string info = LayoutElement("AvtShow", "GGAvt0", 10, 10, 120, 170) +
                           LayoutElement("AvtShow", "GGAvt1", 140, 10, 120, 170) +
                           LayoutElement("AvtShow", "RingAvt", 270, 10, 80, 80) + PairLabel("GGName0", 10, 185, 120) +
                           PairLabel("GGName1", 140, 185, 120) +
                           LayoutElement("Window", "GGPoint", 270, 100, 80, 20, "background=\"tab.an\"") +
                           PairLabel("GGContent", 10, 210, 340) + PairLabel("RingNameNow", 270, 130, 80) +
                           PairLabel("RingNameChange", 10, 235, 120) + PairLabel("RingNameChange1", 140, 235, 120) +
                           PairButton("Ring1", 270, 235, "称号") + PairPicker("Ring_List1", 270, 258, 5) +
                           PairButton("Honour", 360, 235, "徽章");
        std::string honours;
        // Five badges 75 apart: the last starts at 10 + 4 * 75 = 310 and ends at 380, within the
        // window's width of 400.
        for (int k = 0; k < 5; ++k) honours += PairButton("buttonHonour" + std::to_string(k), 10 + k * 75, 20, "徽章");
        honours += PairButton("buttonHonourequip", 20, 80, "装备") + PairButton("buttonHonourUnload", 110, 80, "卸下") +
                   PairButton("buttonHonourcancle", 200, 80, "取消");
        // The badge window is no numbered page: it has a rectangle of its own and stands beside
        // the pages in the frame.
        pages += PairPage(6, info) + PairPage(7, change) +
                 LayoutElement("Window", "merryHonour", 60, 120, 400, 120, "background=\"panel.an\"", honours);
    } else {
        pages += PairPage(6, change);
    }
    // The pages end at y = 340, so the foot buttons at 350 stay clear of them whichever page is
    // up. quit and quit1 share one rectangle and caption.
    std::string frame = pages + PairButton("back", 20, 350, "返回") + PairButton("send", 110, 350, "发送") +
                        PairButton("quit", 200, 350, "关闭") + PairButton("quit1", 200, 350, "关闭") +
                        PairButton("close", 420, 10, "X", 40) + PairLabel("CoupleNick", 20, 10, 160) +
                        PairLabel("MusicName", 200, 10, 200) + (closeFriend ? PairButton("closeDlg", 290, 350, "首页") : "");
    // The current ring: the couple's at the foot, the close friend's on the request pages.
    frame += closeFriend ? PairLabel("RingNameNow2", 300, 350, 160) : PairLabel("RingNameNow", 300, 350, 160);
    const char* const places[] = {"weddingfamily", "weddinghouse", "weddingrank", "weddingwedding", "weddingexit"};
    // The places run from x = 20 to 380 in steps of 90, the last ending at 450 in a frame 500
    // wide; their captions are left empty.
    for (int i = 0; i < 5; ++i) frame += PairButton(places[i], 20 + i * 90, 380, "");
    const std::string friends =
        LayoutElement("ReportList", "Friend_List", 0, 0, 160, 120, "height=\"20\"",
                      "<Columns count=\"1\"><Column width=\"150\"/></Columns>\n");
    frame += LayoutElement("Window", "WinFriend", 260, 64, 160, 120, "background=\"panel.an\"", friends);
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", 150, 80, 500, 420, "background=\"panel.an\"", frame) + "</Screen>\n";
}

std::string PairMenus() {
    // Items are 22 high and the menu is sized from their number: four make it 88 high, five 110.
    // Their names count from 0, so the first menu has Apply_Pop0 to Apply_Pop3.
    auto menu = [](const char* window, const char* prefix, int items, int x) {
        std::string body;
        for (int i = 0; i < items; ++i)
            body += LayoutElement("Button", prefix + std::to_string(i), 0, i * 22, 90, 22,
                                  "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\"");
        return LayoutElement("PopMenu", window, x, 300, 90, items * 22, "background=\"panel.an\"", body);
    };
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + menu("Apply_Pop_Menu", "Apply_Pop", 4, 240) +
           menu("Formal_Pop_Menu", "Formal_Pop", 5, 420) + "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PairDialogLayouts() {
    return {{"MerryDlg\\MerryDlg.xml", PairScreen(false)},
            {"IntimateFriend\\IntimateFriend.xml", PairScreen(true)},
            {"MerryDlg\\PopMenu.xml", PairMenus()}};
}
