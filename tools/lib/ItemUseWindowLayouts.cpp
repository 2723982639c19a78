/*
 * Builds eight windows as one run of XML elements. Each window function lays out its controls
 * relative to its own corner with the small helpers, which fill in the attributes for one kind of
 * control, and wraps them in a panel. Control names are lookup keys, so numbered ones are built
 * from a loop counter and must keep their first number, 0 in the wardrobe and 1 elsewhere. No
 * state is kept between calls.
 */
#include "ItemUseWindowLayouts.h"

#include "ChatLayouts.h"

namespace {

// Buttons and check boxes share these attributes. The caption is written as it is, so a double
// quote in it would end the attribute early.
std::string UseWinCaption(const char* caption) {
    return std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"";
}

std::string UseWinButton(const std::string& name, int x, int y, int w, const char* caption, const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22, UseWinCaption(caption), "");
}

std::string UseWinLabel(const std::string& name, int x, int y, int w, const char* text = "") {
    return LayoutElement("Label", name, x, y, w, 18, std::string("color=\"FFFFFFFF\" labeltext=\"") + text + "\"", "");
}

std::string UseWinEdit(const std::string& name, int x, int y, int w, int h, int limit) {
    return LayoutElement("EditBox", name, x, y, w, h,
                         "limittext=\"" + std::to_string(limit) + "\" background=\"slot.an\" color=\"FF000000\"", "");
}

std::string UseWinPicture(const std::string& name, int x, int y, int w, int h, const char* picture = "mark.an") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"", "");
}

std::string UseWinWindow(const std::string& name, int x, int y, int w, int h, const std::string& body) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"panel.an\"", body);
}

std::string BannerWindow() {
    std::string body = UseWinLabel("BannerCaption", 10, 8, 200, "横幅");
    // Win1 to Win6 stand in a row with a pitch of 16; Win6 starts at 220 + 5 * 16 = 300 and ends
    // at 314, inside the 320 wide window.
    for (int f = 1; f <= 6; ++f) body += UseWinPicture("Win" + std::to_string(f), 220 + (f - 1) * 16, 8, 14, 14);
    // The friend list lies over its frame and the texts.
    body += LayoutElement("ReportList", "BannerObjList", 200, 36, 110, 120, "height=\"18\"",
                          "<Columns count=\"1\"><Column width=\"100\"/></Columns>\n");
    // The frame reaches 4 pixels beyond the list on each side and has to follow it in the text, or
    // it would be drawn over the list.
    body += UseWinPicture("ReportListWin", 196, 32, 118, 128, "panel.an");
    // The BannerObj check box lies within the list's rectangle, so the list covers it while shown.
    body += UseWinLabel("BannerReceiverCaption", 10, 36, 50, "对象") + UseWinEdit("BannerReceiver", 60, 34, 130, 20, 16) +
            UseWinButton("BannerObj", 200, 34, 60, "好友", "CheckBox") + UseWinEdit("BannerText", 10, 64, 300, 60, 259) +
            UseWinButton("DodozSweetExp", 10, 134, 60, "表情") + UseWinButton("SendBanner", 140, 134, 80, "发送") +
            UseWinButton("CloseBanner", 230, 134, 80, "关闭");
    return UseWinWindow("WinBannerUse", 140, 120, 320, 170, body);
}

std::string CardWindow() {
    // The two card pictures share one rectangle, so one hides the other when both are visible.
    std::string body = UseWinPicture("BirthDayCard", 10, 8, 60, 40) + UseWinPicture("BirthDayCard2", 10, 8, 60, 40) +
                       UseWinLabel("CardOwnedCaption", 80, 8, 60, "拥有") + UseWinLabel("InvitationNumRest", 140, 8, 60) +
                       UseWinLabel("InvitationReceiver", 80, 28, 120) + UseWinEdit("InvitationTitle", 10, 56, 250, 20, 40) +
                       UseWinEdit("InvitationText", 10, 84, 250, 90, 200) +
                       LayoutElement("ReportList", "InviteFriendList", 270, 30, 150, 144, "height=\"18\"",
                                     "<Columns count=\"3\"><Column width=\"16\"/><Column width=\"4\"/><Column width=\"120\"/></Columns>\n") +
                       UseWinButton("InviteAll", 270, 8, 80, "全选", "CheckBox") + UseWinButton("SendInvitation", 90, 184, 80, "发送") +
                       UseWinButton("CloseInvitation", 190, 184, 80, "取消") + UseWinButton("CloseInvitation1", 390, 4, 30, "X");
    return UseWinWindow("WinInvitation", 80, 110, 430, 216, body);
}

std::string RadarWindow() {
    const std::string body = UseWinLabel("RadarCaption", 10, 8, 200, "雷达") + UseWinEdit("RadarObj", 10, 34, 200, 20, 16) +
                             UseWinButton("UseRadar", 20, 70, 80, "寻找") + UseWinButton("CloseRadar", 120, 70, 80, "关闭");
    return UseWinWindow("WinRadarUse", 180, 160, 230, 110, body);
}

std::string WardrobeWindow() {
    std::string body = UseWinLabel("AvatarBagCaption", 10, 8, 200, "衣柜");
    for (int k = 0; k < 9; ++k) {
        const std::string n = std::to_string(k);
        // Three cells to a row: cell 5 gets x = 10 + 2 * 96 = 202 and y = 32 + 1 * 84 = 116.
        const int x = 10 + (k % 3) * 96, y = 32 + (k / 3) * 84;
        // The cell is written from front to back, as an earlier sibling is drawn over a later one:
        // the flags before their 2 pixels wider backs, then the time and the avatar, and last the
        // check box that fills the whole cell. Moving the check box up would cover the rest.
        body += UseWinPicture("AvatarEquipFlag" + n, x + 4, y + 4, 12, 12) + UseWinPicture("AvatarEquipFlagBack" + n, x + 2, y + 2, 16, 16) +
                UseWinPicture("AvatarExpireText" + n, x + 60, y + 4, 24, 12) + UseWinPicture("AvatarExpireFlag" + n, x + 58, y + 2, 28, 16) +
                UseWinLabel("AvatarTime" + n, x, y + 62, 90) + LayoutElement("AvtShow", "AvatarCabinetWear" + n, x, y, 90, 60, "", "") +
                LayoutElement("CheckBox", "AvatarCabinetButton" + n, x, y, 90, 80, "bgnormal=\"slot.an\"", "");
    }
    // The height of 248 spans the three rows: two pitches of 84 plus a cell of 80. The range
    // starts as 0 to 0, so there is nothing to scroll at first.
    body += LayoutElement("ScrollBarV", "AvatarBagScroll", 300, 32, 12, 248, "minrange=\"0\" maxrange=\"0\"", "") +
            UseWinButton("AvatarChangeOk", 20, 290, 80, "兑换") + UseWinButton("AvatarChangeEsc", 120, 290, 80, "取消") +
            UseWinButton("AvatarBagClose", 220, 290, 80, "关闭");
    return UseWinWindow("WinAvatarBag", 140, 80, 320, 320, body);
}

std::string LotteryWindow() {
    std::string body = UseWinLabel("LotteryCaption", 10, 8, 200, "成长果实抽奖");
    for (int k = 1; k <= 10; ++k) {
        const std::string n = std::to_string(k);
        // The names count from 1, the places from 0: award 7 gets x = 10 + 1 * 76 = 86 and y = 32
        // + 1 * 96 = 128.
        const int x = 10 + ((k - 1) % 5) * 76, y = 32 + ((k - 1) / 5) * 96;
        body += LayoutElement("AvtShow", "Avt_LotteryAward" + n, x, y, 70, 70, "", "") + UseWinLabel("Lab_LotteryAwardName" + n, x, y + 72, 74);
    }
    body += UseWinButton("Btn_BeginLottery", 100, 230, 80, "抽奖") + UseWinButton("Btn_CloseLottery", 200, 230, 80, "关闭");
    return UseWinWindow("Win_GrowLottery", 100, 100, 400, 264, body);
}

std::string LuckyBagWindow() {
    std::string body = UseWinLabel("LuckyCaption", 10, 8, 200, "福袋兑换");
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        // The third prize starts at 230, and its 104 wide label ends at 334 of 340. The check box,
        // 40 wide at an offset of 30, is centred under the 100 wide picture.
        const int x = 10 + (k - 1) * 110;
        body += LayoutElement("AvtShow", "GetPrizeAvt" + n, x, 32, 100, 100, "", "") + UseWinLabel("PrizeExplain" + n, x, 136, 104) +
                UseWinButton("ConfirmChangeCheck" + n, x + 30, 158, 40, "", "CheckBox");
    }
    body += UseWinButton("ConfirmChange", 70, 196, 80, "兑换") + UseWinButton("ChangeClose", 190, 196, 80, "关闭");
    return UseWinWindow("NewYear_Change", 130, 110, 340, 230, body);
}

// Both vow windows come from here and differ in names and caption. The caption label's name is
// derived from the window's, such as WinOathMaleCaption, which keeps it distinct.
std::string VowWindow(const char* window, const char* ok, const char* cancel, const char* edit, const char* caption) {
    const std::string body = UseWinLabel(std::string(window) + "Caption", 10, 8, 200, caption) + UseWinEdit(edit, 10, 32, 280, 100, 259) +
                             UseWinButton(ok, 50, 144, 80, "确定") + UseWinButton(cancel, 170, 144, 80, "取消");
    return UseWinWindow(window, 150, 140, 300, 180, body);
}

}  // namespace

// The result has no Screen root, since it goes inside another layout. The order counts where
// windows overlap: the banner comes first and would be drawn over the others.
std::string ItemUseWindowLayouts() {
    return BannerWindow() + CardWindow() + RadarWindow() + WardrobeWindow() + LotteryWindow() + LuckyBagWindow() +
           VowWindow("WinOathMale", "OathOkMale", "OathCancelMale", "oathEdtMale", "新郎誓言") +
           VowWindow("WinOathFmale", "OathOkFmale", "OathCancelFmale", "oathEdtFmale", "新娘誓言");
}
