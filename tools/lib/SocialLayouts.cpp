#include "SocialLayouts.h"

#include "ChatLayouts.h"

namespace {

const char* const kSocialMenuButtons[] = {"PopBtn_Info",        "Pop_BabyInfo",      "PopBtn_join",
                                          "PopBtn_invite",      "PopBtn_PrivateChat", "PopBtn_AddFriend",
                                          "PopBtn_DelFriend",   "PopBtn_SendMail",   "PopBtn_AddBlacklist",
                                          "PopBtn_DelBlacklist", "PopBtn_Confuse",    "PopBtn_Rescue"};
const char* const kSocialMenuCaptions[] = {"查看信息", "宝宝信息", "申请学员", "招募学员", "私聊",   "加为好友",
                                           "删除好友", "发送邮件", "加黑名单", "删黑名单", "迷惑", "解救"};
constexpr int kSocialMenuRowH = 20;

std::string SocialLabel(const std::string& name, int x, int y, int w) {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"\"");
}

}  // namespace

std::string SocialListElement(const std::string& name, int columns, int x, int y, int width, int height) {
    std::string cols = "<Columns count=\"" + std::to_string(columns) + "\">";
    // Column 0 holds the row's name key and is not drawn.
    cols += "<Column width=\"1\"/>";
    const int each = (width - 10) / (columns - 1);
    for (int i = 1; i < columns; ++i) cols += "<Column width=\"" + std::to_string(each) + "\" color=\"FFE0E0E0\"/>";
    cols += "</Columns>\n";
    return LayoutElement("ReportList", name, x, y, width, height, "height=\"20\"", cols);
}

std::string SocialListsWindow(int x, int y, bool hallColumns) {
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
    body += LayoutElement("ProgressBar", "exp_progress", 0, 20 * row, 160, 12,
                          "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"");
    return LayoutElement("Window", "SocialPanel", x, y, 160, 20 * row + 20, "", body);
}

namespace {

// The menu window over the social buttons and, for the waiting room, `extra` buttons after them.
std::string SocialMenuScreen(const std::vector<std::pair<const char*, const char*>>& extra) {
    std::string buttons;
    const size_t count = sizeof kSocialMenuButtons / sizeof kSocialMenuButtons[0];
    for (size_t i = 0; i < count; ++i)
        buttons += LayoutElement("Button", kSocialMenuButtons[i], 0, SocialMenuButtonTop(kSocialMenuButtons[i]), 90,
                                 kSocialMenuRowH,
                                 std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") +
                                     kSocialMenuCaptions[i] + "\"");
    int row = static_cast<int>(count);
    for (const auto& [name, caption] : extra)
        buttons += LayoutElement("Button", name, 0, row++ * kSocialMenuRowH, 90, kSocialMenuRowH,
                                 std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("PopMenu", "Pop_SPMenu", 300, 200, 90, row * kSocialMenuRowH, "background=\"menubg.an\"",
                         buttons) +
           "</Screen>\n";
}

}  // namespace

std::vector<SocialFile> SocialPopMenuLayouts() {
    const std::string menu = SocialMenuScreen({});
    // The contest room's avatar menu uses the first buttons of the waiting room's menu, which
    // adds the pair motion and the couple certificate.
    return {{"StateCommunityHall\\SpreadPopMenu.xml", menu},
            {"MatchLobby\\SpreadPopMenu.xml", menu},
            {"Room\\PopMenu.xml", SocialMenuScreen({{"PopBtn_InterMotion", "互动动作"}, {"PopBtn_Certificate", "情侣证书"}})}};
}

int SocialMenuButtonTop(const std::string& name) {
    const size_t count = sizeof kSocialMenuButtons / sizeof kSocialMenuButtons[0];
    for (size_t i = 0; i < count; ++i)
        if (name == kSocialMenuButtons[i]) return static_cast<int>(i) * kSocialMenuRowH;
    return -1;
}
