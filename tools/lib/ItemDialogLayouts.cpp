/*
 * Builds the XML text of three dialogs by joining strings, and works out where a mail button or
 * list row lies on the screen. Small helpers turn a name and a rectangle into one element, the
 * layout functions nest those elements, and ItemDialogLayouts pairs each result with its path. The
 * mail button tables feed both the layout and MailControlCentre, so a button and its click point
 * move together. Nothing is kept between calls.
 */
#include "ItemDialogLayouts.h"

#include <cstdio>
#include <tuple>

#include "ChatLayouts.h"

namespace {

// The window's origin is written into the layout and added to the click points, so moving the
// dialog here keeps both in step.
constexpr int kMailX = 120, kMailY = 50, kMailW = 560, kMailH = 480;
// Six rows of 20 take the list from y 40 to y 160, clear of the button row at y 180. Rows of 24
// would already run into it.
constexpr int kMailListX = 10, kMailListY = 40, kMailRowH = 20;

struct ItemPlace {
    const char* name;
    int x, y, w, h;
};

// The mail dialog's buttons, relative to its main window (both sub-windows lie at its origin).
const ItemPlace kMailButtons[] = {
    {"DelMail", 10, 180, 70, 22},       {"DelAllMail", 90, 180, 70, 22},   {"ReplyMail", 170, 180, 70, 22},
    {"SaveAttachment", 250, 180, 70, 22}, {"Accept", 170, 180, 70, 22},    {"Refuse", 250, 180, 70, 22},
    {"NewMail", 330, 180, 70, 22},      {"NewMail2", 330, 180, 70, 22},    {"MutiSend", 410, 180, 70, 22},
    {"Close", 480, 10, 60, 22},         {"Close1", 410, 440, 60, 22},      {"Close2", 410, 440, 60, 22},
};
const ItemPlace kMailSendButtons[] = {
    {"SendMail", 330, 440, 70, 22}, {"CloseSend", 480, 10, 60, 22}, {"CloseSend1", 410, 440, 60, 22},
};
// Control name first, caption second. A button added to a place table needs a row here too, or its
// labeltext stays empty.
const char* const kMailCaptions[][2] = {
    {"DelMail", "删除"},     {"DelAllMail", "全部删除"}, {"ReplyMail", "回复"},   {"SaveAttachment", "保存礼物"},
    {"Accept", "接受"},      {"Refuse", "拒绝"},         {"NewMail", "写信"},     {"NewMail2", "写信"},
    {"MutiSend", "群发"},    {"Close", "关闭"},          {"Close1", "关闭"},      {"Close2", "关闭"},
    {"SendMail", "发送"},    {"CloseSend", "关闭"},      {"CloseSend1", "取消"},
};

const char* ItemCaption(const char* name) {
    // One side is made a std::string so that the characters are compared; two char pointers would
    // compare addresses.
    for (const auto& caption : kMailCaptions)
        if (std::string(caption[0]) == name) return caption[1];
    return "";
}

std::string ItemButton(const ItemPlace& p) {
    return LayoutElement("Button", p.name, p.x, p.y, p.w, p.h,
                         std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + ItemCaption(p.name) + "\"",
                         "");
}

std::string ItemLabel(const std::string& name, int x, int y, int w, int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"\"", "");
}

std::string ItemEdit(const std::string& name, int x, int y, int w, int h, int limit) {
    return LayoutElement("EditBox", name, x, y, w, h,
                         "limittext=\"" + std::to_string(limit) + "\" background=\"edit.an\" color=\"FF000000\"", "");
}

// An empty picture leaves the background attribute out instead of writing an empty one. The body
// holds finished child elements, whose positions count from this window's corner.
std::string ItemWindow(const std::string& name, int x, int y, int w, int h, const std::string& picture,
                       const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, picture.empty() ? "" : "background=\"" + picture + "\"", body);
}

std::string ItemScreen(const std::string& main) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + main + "</Screen>\n";
}

// Works from the inside out: the children of the list window, the naming window and the send
// window are gathered first and wrapped in WinMainEffect at the end. Both sub-windows must stay at
// 0, 0, because MailControlCentre adds nothing but the main window's origin to a button's place.
std::string MailLayout() {
    // The mailbox window: the list, the shown mail on its paper, the attachment and the buttons.
    std::string list = ItemLabel("MailCaption", 10, 10, 200);
    // The height attribute repeats kMailRowH as text. If the two differ, the row marks and
    // MailRowCentre no longer meet the rows.
    list += LayoutElement("ReportList", "MailShowList", kMailListX, kMailListY, 540, 6 * kMailRowH, "height=\"20\"",
                          "<Columns count=\"4\"><Column width=\"50\"/><Column width=\"110\"/><Column width=\"120\"/>"
                          "<Column width=\"240\"/></Columns>\n");
    list += ItemWindow("winForscroll", 540, kMailListY, 10, 6 * kMailRowH, "");
    // One mark per list row, in the strip left of the list: MailMap3 gets y = 40 + 2 * 20 = 80,
    // the top of the third row.
    for (int k = 1; k <= 6; ++k)
        list += ItemWindow("MailMap" + std::to_string(k), 0, kMailListY + (k - 1) * kMailRowH, 8, kMailRowH, "mark.an");
    // The shown mail is written in dark ink on its paper.
    for (const auto& [name, y, h] : {std::tuple{"MailSenderLabel", 220, 18}, std::tuple{"MailTitleLabel", 242, 18},
                                     std::tuple{"MailTextLabel", 266, 150}})
        list += LayoutElement("Label", name, 20, y, 340, h, "color=\"FF302010\" labeltext=\"\"", "");
    list += LayoutElement("AvtShow", "AttachRcv", 390, 210, 150, 150, "", "") + ItemWindow("SetRcv", 390, 210, 150, 150, "mark.an") +
            ItemLabel("AttachRcvName", 390, 366, 150) + ItemLabel("AttachRcvLevel", 390, 388, 150);
    // Some buttons share a place: Accept with ReplyMail, Refuse with SaveAttachment, NewMail2 with
    // NewMail and Close2 with Close1. If both of a pair are shown, one covers the other.
    for (const ItemPlace& button : kMailButtons) list += ItemButton(button);
    // The papers come after the texts: the earlier of two siblings is drawn over the later.
    for (int k = 0; k < 19; ++k) {
        std::string halves;
        // MailBG18 gets no halves. The half is the last digit of the name, so the names stay
        // distinct: paper 1, half 2 is bgMail12, while paper 12, half 1 is bgMail121. The second
        // half starts at 110, the middle of the 220 high paper.
        if (k <= 17)
            for (int half = 1; half <= 2; ++half)
                halves += ItemWindow("bgMail" + std::to_string(k) + std::to_string(half), 0, (half - 1) * 110, 20, 20, "");
        list += ItemWindow("MailBG" + std::to_string(k), 10, 210, 360, 220, "paper.an", halves);
    }
    const std::string petName = ItemLabel("namecaption", 10, 10, 200) + ItemEdit("Petname", 10, 36, 200, 22, 16) +
                                LayoutElement("Button", "nameok", 20, 70, 80, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"确定\"", "") +
                                LayoutElement("Button", "namecansel", 120, 70, 80, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"取消\"", "");
    // The naming window stands beside the list, which is disabled while it asks.
    const std::string naming = ItemWindow("namepet", 170, 200, 220, 110, "panel.an", petName);

    // The send window: the papers behind, the address with its friend list, title and text.
    std::string send;
    for (int k = 0; k < 17; ++k) {
        std::string parts;
        // Here it is paper 0 that has no parts. The others get three, at y 0, 120 and 240 of the
        // paper, so bgnew163 lies at 240 in NewMailBG16.
        if (k >= 1)
            for (int part = 1; part <= 3; ++part)
                parts += ItemWindow("bgnew" + std::to_string(k) + std::to_string(part), 0, (part - 1) * 120, 20, 20, "");
        send += ItemWindow("NewMailBG" + std::to_string(k), 10, 40, 540, 390, "paper.an", parts);
    }
    send += ItemLabel("SendCaption", 10, 10, 200) + ItemLabel("AddressCaption", 20, 50, 60) +
            ItemEdit("EditMailAddress", 80, 50, 200, 22, 16) +
            LayoutElement("CheckBox", "Friend", 290, 50, 60, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"好友\"", "") +
            ItemLabel("TitleCaption", 20, 80, 60) + ItemEdit("EditMailTitle", 80, 80, 300, 22, 40) +
            ItemEdit("EditMailText", 20, 110, 520, 310, 400);
    for (const ItemPlace& button : kMailSendButtons) send += ItemButton(button);
    send += ItemWindow("WinMap1", 360, 40, 180, 200, "panel.an") +
            LayoutElement("ReportList", "FriendList", 365, 45, 170, 190, "height=\"18\"",
                          "<Columns count=\"1\"><Column width=\"160\"/></Columns>\n");

    // The naming window leads its siblings so that it is drawn over them.
    const std::string body = naming + ItemWindow("WinMailList", 0, 0, kMailW, kMailH, "", list) +
                             ItemWindow("WinSendMail", 0, 0, kMailW, kMailH, "panel.an", send);
    return ItemScreen(ItemWindow("WinMainEffect", kMailX, kMailY, kMailW, kMailH, "panel.an", body));
}

// The two pages, winGetbaby and winBaby, fill the same rectangle below the GetBaby and MyBaby
// check boxes. They end at y 290, which leaves OKclose its row at 296.
std::string BabyLayout() {
    auto button = [](const std::string& name, int x, int y, int w, const char* caption, const char* kind = "Button") {
        return LayoutElement(kind, name, x, y, w, 22,
                             std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"", "");
    };
    auto bar = [](const std::string& name, int x, int y, int w) {
        return LayoutElement("ProgressBar", name, x, y, w, 12, "forename=\"bar.an\" backname=\"barback.an\"", "");
    };
    std::string breed = bar("breedTotal", 20, 40, 300) + bar("breedMale", 20, 60, 300) + bar("breedFemale", 20, 80, 300) +
                        ItemWindow("FeedMale", 20, 110, 32, 32, "") + ItemLabel("Male", 60, 118, 40) +
                        button("UseMale", 100, 114, 70, "培育") + ItemWindow("FeedFemale", 180, 110, 32, 32, "") +
                        ItemLabel("Female", 220, 118, 40) + button("UseFemale", 260, 114, 70, "培育") +
                        button("HaveBaby", 120, 160, 90, "领养");
    // This name box takes 12, the one in the mail dialog 16. The control names the two share do
    // not clash, since the dialogs are separate layouts.
    const std::string naming = ItemLabel("namecaption", 10, 10, 200) + ItemEdit("Petname", 10, 36, 200, 22, 12) +
                               button("Changenameok", 20, 70, 80, "确定") + button("Changenamecancel", 120, 70, 80, "取消");
    std::string mine = ItemLabel("BabyName", 20, 10, 160) + ItemWindow("iftake", 190, 10, 20, 20, "mark.an") +
                       LayoutElement("AvtShow", "babyavt", 20, 36, 180, 200, "", "") +
                       ItemWindow("Bubble", 150, 36, 160, 40, "panel.an", ItemLabel("labeltext", 4, 10, 150)) +
                       bar("exper", 220, 40, 180) + bar("charm", 220, 60, 180) + bar("thew", 220, 80, 180) +
                       button("take", 220, 104, 70, "携带") + button("untake", 300, 104, 70, "放下") +
                       button("Pre", 20, 240, 50, "<") + button("Next", 150, 240, 50, ">") +
                       button("clothing", 220, 134, 60, "服饰", "CheckBox") + button("Item", 284, 134, 60, "道具", "CheckBox") +
                       button("motion", 348, 134, 60, "动作", "CheckBox");
    for (int i = 0; i < 8; ++i) {
        // Four slots to a row: slot 5 gets x = 220 + 1 * 48 = 268 and y = 162 + 1 * 50 = 212. The
        // item picture is inset by 4 on each side, and the count ends at the slot's lower right
        // corner.
        const int x = 220 + (i % 4) * 48, y = 162 + (i / 4) * 50;
        const std::string n = std::to_string(i);
        mine += LayoutElement("CheckBox", "check" + n, x, y, 44, 44, "bgnormal=\"slot.an\" color=\"FFFFFFFF\" labeltext=\"\"", "") +
                ItemWindow("item" + n, x + 4, y + 4, 36, 36, "") + ItemLabel("itemNum" + n, x + 22, y + 30, 22, 14);
    }
    // The height of 94 spans both slot rows: a pitch of 50 plus the 44 of the second row.
    mine += LayoutElement("ScrollBarV", "scroll", 414, 162, 12, 94, "minrange=\"0\" maxrange=\"316\"", "");
    const std::string body = ItemWindow(
        "winmain", 0, 0, 460, 330, "",
        button("GetBaby", 10, 6, 80, "培育宝宝", "CheckBox") + button("MyBaby", 96, 6, 80, "我的宝宝", "CheckBox") +
            button("close", 390, 6, 60, "关闭") + button("OKclose", 190, 296, 80, "确定") +
            ItemWindow("winGetbaby", 10, 34, 440, 256, "", breed) + ItemWindow("winBaby", 10, 34, 440, 256, "", mine) +
            ItemWindow("wineditname", 120, 100, 220, 110, "panel.an", naming));
    return ItemScreen(ItemWindow("WinMainEffect", 170, 130, 460, 330, "panel.an", body));
}

std::string CertificateLayout() {
    // The buttons are 80 wide and placed 110 apart, from x 100 to x 400, which centres the row in
    // the 500 wide window.
    auto button = [](const std::string& name, int x, int y, const char* caption) {
        return LayoutElement("Button", name, x, y, 80, 22,
                             std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"", "");
    };
    const std::string body =
        ItemWindow("CateBackground", 177, 74, 200, 120, "") + ItemLabel("CateNumber", 20, 14, 160) +
        ItemEdit("CateEdtLoversName", 130, 210, 240, 22, 19) + ItemEdit("CateEdtContent", 130, 240, 240, 22, 19) +
        LayoutElement("AvtShow", "CateRingAvt", 200, 20, 100, 60, "", "") +
        LayoutElement("AvtShow", "CateAvtBoy", 20, 60, 120, 180, "", "") +
        LayoutElement("AvtShow", "CateAvtGirl", 360, 60, 120, 180, "", "") + ItemLabel("CateNickNameBoy", 20, 244, 120) +
        ItemLabel("CateNickNameGirl", 360, 244, 120) + button("CateModifyBtn", 100, 290, "修改") +
        button("CateAcceptBtn", 210, 290, "保存") + button("CateQuitBtn", 320, 290, "关闭");
    return ItemScreen(ItemWindow("WinMainEffect", 150, 120, 500, 330, "panel.an", body));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ItemDialogLayouts() {
    return {{"MailDlg\\MailDlg.xml", MailLayout()},
            {"Baby\\BabyInfoDlg.xml", BabyLayout()},
            {"CertificateDlg\\CertificateDlg.xml", CertificateLayout()}};
}

// Knows the buttons of the two tables; a list or an edit box counts as unknown. SendMail gives x =
// 120 + 330 + 35 = 485 and y = 50 + 440 + 11 = 501.
ItemDialogPoint MailControlCentre(const std::string& name) {
    for (const ItemPlace& p : kMailButtons)
        if (name == p.name) return {kMailX + p.x + p.w / 2, kMailY + p.y + p.h / 2};
    for (const ItemPlace& p : kMailSendButtons)
        if (name == p.name) return {kMailX + p.x + p.w / 2, kMailY + p.y + p.h / 2};
    // This point lies outside the dialog, which starts at 120, 50.
    return {0, 0};
}

// Rows count from 0: row 2 gives y = 50 + 40 + 40 + 10 = 140. The x is 230 for any row, 100 pixels
// into the list and not its middle. The row is not checked, and row 6 already gives y 220, below
// the list's end at 210.
ItemDialogPoint MailRowCentre(int row) {
    return {kMailX + kMailListX + 100, kMailY + kMailListY + row * kMailRowH + kMailRowH / 2};
}
