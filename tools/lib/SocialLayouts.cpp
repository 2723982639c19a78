/*
 * Builds the layout text of the player lists, the own player's block and the player pop-up menus.
 * Strings are joined from the inside out: LayoutElement writes a control, the controls become a
 * window's body, and for the menus the window becomes a whole Screen document. The menus take
 * their buttons from one table of names and a parallel table of captions, apart from the two extra
 * buttons of the room. The same name table answers where a button lies for clicks, so its order
 * decides both the picture and the positions. No state is kept between calls.
 */
#include "SocialLayouts.h"

#include <iterator>

#include "ChatLayouts.h"

namespace {

// The order counts twice: SocialPopMenuLayouts stacks the full menu in it, and SocialMenuButtonTop
// turns the index into a height.
const char* const kSocialMenuButtons[] = {"PopBtn_Info",        "Pop_BabyInfo",      "PopBtn_join",
                                          "PopBtn_invite",      "PopBtn_PrivateChat", "PopBtn_AddFriend",
                                          "PopBtn_DelFriend",   "PopBtn_SendMail",   "PopBtn_AddBlacklist",
                                          "PopBtn_DelBlacklist", "PopBtn_Confuse",    "PopBtn_Rescue"};
// Read with the index of kSocialMenuButtons, so an entry added, removed or moved there needs the
// same change here.
const char* const kSocialMenuCaptions[] = {"查看信息", "宝宝信息", "申请学员", "招募学员", "私聊",   "加为好友",
                                           "删除好友", "发送邮件", "加黑名单", "删黑名单", "迷惑", "解救"};
// Both a button's height and the step between rows, so the buttons touch without gaps.
constexpr int kSocialMenuRowH = 20;

// The height of 18 leaves two pixels free in the 20-pixel rows of SocialPanelWindow.
std::string SocialLabel(const std::string& name, int x, int y, int w) {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"\"");
}

}  // namespace

// `columns` counts the hidden key column too and must be at least 2, because the width is divided
// among the others.
std::string SocialListElement(const std::string& name, int columns, int x, int y, int width, int height) {
    std::string cols = "<Columns count=\"" + std::to_string(columns) + "\">";
    // Column 0 holds the row's name key and is not drawn.
    cols += "<Column width=\"1\"/>";
    // Ten pixels are held back and the rest is divided in whole pixels. A width of 300 gives 290 /
    // 5 = 58 with six columns, and 290 / 4 = 72 with five, which leaves 2 pixels over.
    const int each = (width - 10) / (columns - 1);
    for (int i = 1; i < columns; ++i) cols += "<Column width=\"" + std::to_string(each) + "\" color=\"FFE0E0E0\"/>";
    cols += "</Columns>\n";
    return LayoutElement("ReportList", name, x, y, width, height, "height=\"20\"", cols);
}

std::string SocialListsWindow(int x, int y, bool hallColumns) {
    // The flag changes only "AllUserList"; the other three lists have five columns in both forms.
    const int all = hallColumns ? 6 : 5;
    const std::string body = SocialListElement("AllUserList", all, 0, 0, 300, 200) + SocialListElement("FriendList", 5, 0, 0, 300, 200) +
                             SocialListElement("FamilyList", 5, 0, 0, 300, 200) + SocialListElement("BlackList", 5, 0, 0, 300, 200);
    return LayoutElement("Window", "SocialLists", x, y, 300, 200, "", body);
}

std::string SocialPanelWindow(int x, int y) {
    std::string body;
    int row = 0;
    for (const char* name : {"charname", "charlevel", "charscore", "charM", "charG", "charP", "charY", "charrank",
                             "charwinrate", "charperformance", "QKcharperformance", "charexprate"})
        body += SocialLabel(name, 0, 20 * row++, 160);
    // After the twelve labels `row` is 12, so the bar starts at y = 240 and the window is 260
    // tall.
    body += LayoutElement("ProgressBar", "exp_progress", 0, 20 * row, 160, 12,
                          "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"");
    return LayoutElement("Window", "SocialPanel", x, y, 160, 20 * row + 20, "", body);
}

namespace {

// The menu window: `entries` of the social buttons in their order and then `extra` buttons. Its
// frame is the folder's "playermenu.an", as tall as the hall's or the room's menu.
std::string SocialMenuScreen(const std::vector<const char*>& entries,
                             const std::vector<std::pair<const char*, const char*>>& extra) {
    std::string buttons;
    const size_t count = sizeof kSocialMenuButtons / sizeof kSocialMenuButtons[0];
    int row = 0;
    // The outer loop follows `entries`, so the caller's order sets the rows and `i` only finds the
    // caption. An entry the table lacks adds no button and uses up no row. The std::string makes
    // this a comparison of text; two plain pointers would compare addresses.
    for (const char* entry : entries)
        for (size_t i = 0; i < count; ++i)
            if (std::string(entry) == kSocialMenuButtons[i])
                buttons += LayoutElement("Button", kSocialMenuButtons[i], 0, row++ * kSocialMenuRowH, 90, kSocialMenuRowH,
                                         std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") +
                                             kSocialMenuCaptions[i] + "\"");
    // `row` runs on from the loop above, which puts these buttons below the others.
    for (const auto& [name, caption] : extra)
        buttons += LayoutElement("Button", name, 0, row++ * kSocialMenuRowH, 90, kSocialMenuRowH,
                                 std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
    // The window comes last because its height needs the final `row`: the full menu is 12 * 20 =
    // 240 tall, the room's 8 + 2 buttons give 200.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("PopMenu", "Pop_SPMenu", 300, 200, 90, row * kSocialMenuRowH, "background=\"playermenu.an\"",
                         buttons) +
           "</Screen>\n";
}

}  // namespace

std::vector<SocialFile> SocialPopMenuLayouts() {
    const std::vector<const char*> all(std::begin(kSocialMenuButtons), std::end(kSocialMenuButtons));
    const std::string menu = SocialMenuScreen(all, {});
    // The waiting room stacks only its own entries, the pair motion and the couple certificate
    // after them; a button it does not know would stay where the layout put it, over another.
    // The contest room's avatar menu uses some of them.
    const std::vector<const char*> room = {"PopBtn_Info",     "Pop_BabyInfo",        "PopBtn_PrivateChat",
                                           "PopBtn_AddFriend", "PopBtn_DelFriend",   "PopBtn_SendMail",
                                           "PopBtn_AddBlacklist", "PopBtn_DelBlacklist"};
    const std::string roomMenu =
        SocialMenuScreen(room, {{"PopBtn_InterMotion", "互动动作"}, {"PopBtn_Certificate", "情侣证书"}});
    // The love house's resident menu has the waiting room's entries.
    return {{"StateCommunityHall\\SpreadPopMenu.xml", menu},
            {"MatchLobby\\SpreadPopMenu.xml", menu},
            {"Room\\PopMenu.xml", roomMenu},
            {"My3dHouse\\PopMenu.xml", roomMenu}};
}

// Gives the button's top edge in the full menu, where index and row are the same; -1 means no such
// button. "PopBtn_PrivateChat" has index 4 and so gives 80, while in the shorter room menu it is
// the third row, at 40.
int SocialMenuButtonTop(const std::string& name) {
    const size_t count = sizeof kSocialMenuButtons / sizeof kSocialMenuButtons[0];
    for (size_t i = 0; i < count; ++i)
        if (name == kSocialMenuButtons[i]) return static_cast<int>(i) * kSocialMenuRowH;
    return -1;
}
