#include "HallLayouts.h"

#include <cstdio>

#include "ChatLayouts.h"
#include "LoginLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "SocialLayouts.h"

namespace {

constexpr const char* kHallSet = "StateCommunityHall\\";
constexpr int kHallBarX = 20, kHallBarY = 540, kHallButtonW = 70, kHallButtonH = 30;
constexpr int kHallCellX = 20, kHallCellY = 90, kHallCellW = 360, kHallCellH = 66;

struct HallPlaceName {
    const char* name;
    int x, y, w, h;
};

// The hall's buttons along the bottom bar and the place buttons over the 3D view.
constexpr HallPlaceName kHallButtons[] = {
    {"hallhouse", 0, 0, kHallButtonW, kHallButtonH},         {"hallrank", 80, 0, kHallButtonW, kHallButtonH},
    {"hallset", 160, 0, kHallButtonW, kHallButtonH},         {"hallwedding", 240, 0, kHallButtonW, kHallButtonH},
    {"hallRainbow", 320, 0, kHallButtonW, kHallButtonH},     {"lobbyrightsgame", 400, 0, kHallButtonW, kHallButtonH},
    {"lobbyTHouse", 480, 0, kHallButtonW, kHallButtonH},     {"hallexit", 680, 0, kHallButtonW, kHallButtonH},
};

std::string HallHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

std::string HallName(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

std::string HallButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                       const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string HallLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string HallPicture(const std::string& name, int x, int y, int w, int h, const char* picture = "panel.an") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
}

std::string HallCaption(const char* name) {
    static const std::pair<const char*, const char*> kCaptions[] = {
        {"hallhouse", "信息"}, {"hallrank", "舞厅"},   {"hallset", "赛事"},     {"hallwedding", "婚礼"},
        {"hallRainbow", "七彩"}, {"lobbyrightsgame", "权利"}, {"lobbyTHouse", "藏宝屋"}, {"hallexit", "返回"},
    };
    for (const auto& [control, caption] : kCaptions)
        if (std::string(control) == name) return caption;
    return "";
}

// One room cell at (x, y) inside the room list window.
std::string HallRoomCell(int k, int x, int y) {
    std::string body = HallButton(HallName("roomchk%d", k), 0, 0, kHallCellW, kHallCellH, "", "CheckBox") +
                       HallPicture(HallName("room_chk%d", k), 0, 0, kHallCellW, 4, "tab.an") +
                       HallPicture(HallName("emptyroom%d", k), 0, kHallCellH - 4, kHallCellW, 4) +
                       HallPicture(HallName("emptyroombtn%d", k), kHallCellW - 8, 0, 8, 8);
    std::string details = HallLabel(HallName("roomnum%d", k), 4, 4, 30) + HallLabel(HallName("roomnum0_%d", k), 4, 4, 30) +
                          HallLabel(HallName("roomname%d", k), 40, 4, 180) +
                          HallLabel(HallName("roommusic%d", k), 40, 24, 140) +
                          HallPicture(HallName("roommusiclevel%d", k), 190, 24, 16, 16) +
                          HallLabel(HallName("roomuser%d", k), 230, 4, 20) +
                          HallLabel(HallName("roommaxuser%d", k), 256, 4, 20) +
                          HallPicture(HallName("password%d", k), 300, 4, 12, 12, "tab.an") +
                          HallPicture(HallName("jianpan%d", k), 320, 4, 12, 12) +
                          HallPicture(HallName("tiaowutan%d", k), 320, 4, 12, 12, "tab.an");
    int badgeX = 214;
    for (const char* badge : {"Diamond%d", "MasterDouble%d", "Cairen%d", "swmaster%d", "fmwar%d", "FriendRoom%d",
                              "LTRoom%d", "Ring%d"}) {
        details += HallPicture(HallName(badge, k), badgeX, 24, 10, 10, "tab.an");
        badgeX += 12;
    }
    for (const char* state : {"roomstate%d_waitting", "waiting_%d", "roomstate%d_playing", "playing_%d"})
        details += HallPicture(HallName(state, k), 300, 24, 40, 12);
    for (int s = 0; s < 6; ++s) details += HallPicture(HallName("roomplayer%d_%d", k, s), 40 + s * 20, 44, 16, 16, "man.an");
    for (int h = 0; h < 4; ++h) details += HallPicture(HallName("CohabitHouse%d_%d", k, h), 170 + h * 14, 44, 12, 12);
    body += LayoutElement("Window", HallName("notemptywin%d", k), 0, 0, kHallCellW, kHallCellH, "", details);
    return LayoutElement("Window", HallName("room%d", k), x, y, kHallCellW, kHallCellH, "background=\"panel.an\"", body);
}

std::string HallLobbyPanel() {
    std::string rooms;
    for (int k = 0; k < 6; ++k) rooms += HallRoomCell(k, 0, k * (kHallCellH + 4));
    std::string win1 = HallLabel("server", 20, 10, 120) + HallLabel("channel", 150, 10, 120) +
                       HallLabel("gamemode", 280, 10, 80) + HallButton("showwaitroom", 20, 40, 90, 24, "等待") +
                       HallButton("showallroom", 20, 40, 90, 24, "全部") + HallButton("createroom", 120, 40, 90, 24, "创建") +
                       HallButton("qiuckintoroom", 220, 40, 90, 24, "快速") +
                       LayoutElement("Window", "roomlist", kHallCellX, kHallCellY - 20, kHallCellW, 420, "", rooms);
    std::string win3 = LayoutElement("AvtShow", "AvatarShow", 0, 0, 180, 200) + HallButton("AvtShow", 0, 210, 80, 24, "形象") +
                       HallButton("ListShow", 90, 210, 80, 24, "列表");
    std::string own = HallLabel("charname", 0, 0, 120) + HallLabel("charlevel", 0, 18, 60) + HallLabel("charscore", 60, 18, 60) +
                      HallLabel("charM", 0, 36, 60) + HallLabel("charG", 60, 36, 60) + HallLabel("charP", 120, 36, 60) +
                      HallLabel("charY", 180, 36, 60) + HallLabel("charrank", 0, 54, 60) +
                      HallLabel("charwinrate", 60, 54, 60) + HallLabel("charduanwei", 120, 54, 60) +
                      HallLabel("charexprate", 0, 72, 60) + HallLabel("AUcharperformance", 60, 72, 60) +
                      HallLabel("charperformance", 120, 72, 60);
    std::string lists = HallButton("AllUserButton", 0, 0, 60, 20, "全部", "CheckBox") +
                        HallButton("FriendButton", 62, 0, 60, 20, "好友", "CheckBox") +
                        HallButton("FamilyButton", 124, 0, 60, 20, "家族", "CheckBox") +
                        HallButton("BlacklistButton", 186, 0, 60, 20, "黑名单", "CheckBox") +
                        SocialListElement("AllUserList", 6, 0, 24, 250, 150) +
                        SocialListElement("FriendList", 5, 0, 24, 250, 150) +
                        SocialListElement("FamilyList", 5, 0, 24, 250, 150) +
                        SocialListElement("BlackList", 5, 0, 24, 250, 150) +
                        HallLabel("lbl_friendbold", 62, 0, 10) + HallPicture("FriendNotice", 120, 0, 10, 10) +
                        HallLabel("qingMiDu", 190, 176, 60);
    std::string buttons = HallButton("returnlubbysel", 0, 0, 70, 26, "返回") + HallButton("help", 74, 0, 50, 26, "帮助") +
                          HallButton("setting", 128, 0, 70, 26, "赛事") + HallButton("actandprize", 202, 0, 70, 26, "活动") +
                          HallButton("lobbyhouse", 0, 30, 70, 26, "信息") + HallButton("lobbyrank", 74, 30, 70, 26, "娱乐") +
                          HallButton("lobbywedding", 148, 30, 70, 26, "消息") + HallButton("lobbypieces", 222, 30, 50, 26, "碎片") +
                          HallButton("partner", 276, 30, 50, 26, "搭档") + HallButton("lobbyBoss", 0, 60, 70, 26, "Boss") +
                          HallButton("ItemsButton", 74, 60, 50, 26, "物品") + HallButton("DetailButton", 128, 60, 50, 26, "信息") +
                          HallButton("Pet", 182, 60, 50, 26, "伙伴") + HallButton("NotesButton", 236, 60, 50, 26, "邮件") +
                          HallButton("NotesButtonFlash", 236, 60, 50, 26, "邮件") +
                          HallButton("3dentermyhouse", 290, 60, 50, 26, "小屋") + HallButton("AddFriend", 290, 0, 50, 26, "加友") +
                          HallButton("LoudSpeaker", 344, 0, 50, 26, "喇叭") + HallButton("recordchatmode", 344, 30, 50, 26, "记录") +
                          HallButton("closerecordchatmode", 344, 30, 50, 26, "关闭");
    std::string extras = HallPicture("Bubble", 0, 0, 60, 40) + HallPicture("expre", 10, 10, 20, 20) +
                         HallLabel("labeltext", 0, 44, 120) +
                         LayoutElement("Window", "MusicWin", 0, 64, 200, 16, "", HallLabel("MusicName", 0, 0, 200) + NowPlayingFades()) +
                         HallLabel("normal", 0, 84, 10) + LayoutElement("ProgressBar", "exp_progress", 0, 100, 100, 6,
                                       "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"") +
                         LayoutElement("TextList", "RecordChatList", 0, 110, 200, 80, "height=\"16\"",
                                       "<Columns count=\"1\"><Column width=\"180\"/></Columns>\n") +
                         HallPicture("RecordChatListBG", 0, 110, 200, 80);
    std::string body = LayoutElement("Window", "win1", 0, 0, 400, 540, "background=\"panel.an\"", win1) +
                       LayoutElement("Window", "win3", 410, 10, 180, 240, "", win3) +
                       LayoutElement("Window", "ownwin", 600, 10, 190, 90, "", own) +
                       LayoutElement("Window", "listwin", 540, 110, 250, 200, "", lists) + ChatPanelWindow(410, 330) +
                       LayoutElement("Window", "buttonwin", 410, 250, 390, 90, "", buttons) +
                       LayoutElement("Window", "extrawin", 600, 200, 200, 200, "", extras);
    return LayoutElement("Window", "lobby", 0, 0, 800, 600, "", body);
}

}  // namespace

std::pair<std::string, std::string> HallScreenLayout() {
    std::string bar;
    for (const HallPlaceName& button : kHallButtons)
        bar += HallButton(button.name, button.x, button.y, button.w, button.h, HallCaption(button.name));
    std::string view;
    for (const char* tip : {"ranktips", "playzonetips", "weddingtips", "shoptips", "dancetips", "familytips", "housetips"})
        view += HallLabel(tip, 340, 20, 120, "");
    for (int i = 0; i < 8; ++i) view += HallPicture(HallName("guangyun%d", i), 40 + i * 90, 60, 8, 8, "tab.an");
    for (int i = 0; i < 15; ++i) view += HallPicture(HallName("task%d", i), 40 + i * 20, 80, 12, 12, "tab.an");
    view += HallButton("shop1", 600, 200, 80, 26, "商城") + HallButton("shop2", 600, 230, 80, 26, "商品") +
            HallButton("wedding1", 600, 260, 80, 26, "结婚") + HallButton("wedding2", 600, 290, 80, 26, "密友") +
            HallButton("MyHouse", 600, 320, 80, 26, "我家") + HallButton("Createhouse", 600, 350, 80, 26, "建屋") +
            HallButton("Intohouse", 600, 380, 80, 26, "进屋") + HallButton("BnBubble", 600, 410, 80, 26, "家族");
    const std::string screen =
        HallHead() + LayoutElement("Window", "shortcut", 0, 0, 800, 530, "", view) +
        LayoutElement("Window", "hallwin0", kHallBarX, kHallBarY, 760, 40, "background=\"panel.an\"",
                      HallLabel("CommunityName", 570, 10, 100, "社区") + bar) +
        HallLobbyPanel() + "</Screen>\n";
    return {"StateCommunityHall\\StateCommunityHall.xml", screen};
}

HallPoint HallControlCentre(const std::string& name) {
    for (const HallPlaceName& button : kHallButtons)
        if (name == button.name) return {kHallBarX + button.x + button.w / 2, kHallBarY + button.y + button.h / 2};
    if (name.rfind("roomchk", 0) == 0) {
        const int k = std::stoi(name.substr(7));
        return {kHallCellX + kHallCellW / 2, kHallCellY + k * (kHallCellH + 4) + kHallCellH / 2};
    }
    if (name == "returnlubbysel") return {410 + 35, 250 + 13};
    if (name == "setting") return {410 + 128 + 35, 250 + 13};
    if (name == "showallroom" || name == "showwaitroom") return {20 + 45, 40 + 12};
    if (name == "qiuckintoroom") return {220 + 45, 40 + 12};
    return {0, 0};
}

std::vector<std::pair<std::string, std::string>> HallPictureFiles() {
    struct Look {
        const char* picture;
        uint32_t argb;
    };
    static const Look kLooks[] = {
        {"panel", 0xC0203050u},  {"button", 0xFF3070B0u}, {"tab", 0xFFE0A030u},    {"man", 0xFF808080u},
        {"male", 0xFF3080FFu},   {"female", 0xFFFF60A0u}, {"Lobby123", 0xFF404040u}, {"Lobby124", 0xFFFF4040u},
        {"Lobby125", 0xFFFFC040u}, {"Lobby126", 0xFF40C040u},
    };
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Look& look : kLooks) {
        const std::string picture = std::string(kHallSet) + look.picture + ".png";
        PicSetFrame frame;
        frame.picture = static_cast<uint32_t>(pictures.size());
        pictures.push_back(picture);
        std::string name = std::string("statecommunityhall\\") + look.picture + ".an";
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        animations.push_back(PicSetAnimation{name, std::vector<PicSetFrame>(1, frame)});
        files.emplace_back(picture, EncodePng(SolidPixels(8, 8, look.argb), 8, 8));
    }
    // The lobby's other frame lists, drawn with the seat picture until the art has them.
    for (const char* other : {"accepter_male", "accepter_female", "spreader_male", "spreader_female", "player_male",
                              "player_female", "twt", "empty"})
        animations.push_back(PicSetAnimation{std::string("statecommunityhall\\") + other + ".an", {PicSetFrame{3}}});
    // The room information dialog's gender icons.
    animations.push_back(PicSetAnimation{"statecommunityhall\\roominfomale.an", {PicSetFrame{4}}});
    animations.push_back(PicSetAnimation{"statecommunityhall\\roominfofemale.an", {PicSetFrame{5}}});
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.emplace_back(std::string(kHallSet) + "pid.dat", tables.pid);
    files.emplace_back(std::string(kHallSet) + "ani.dat", tables.ani);
    files.emplace_back(std::string(kHallSet) + "ann.dat", tables.ann);
    return files;
}

std::vector<std::string> HallExtraPictureSets() { return {"MoveUpHelp\\", "Baby\\"}; }

std::vector<std::pair<std::string, std::string>> PlainPictureSetFiles(const std::string& set) {
    std::string lower = set;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string picture = set + "plain.png";
    const PicSetTables tables = WritePicSet({picture}, {PicSetAnimation{lower + "plain.an", {PicSetFrame{}}}});
    return {{picture, EncodePng(SolidPixels(8, 8, 0xFF808080u), 8, 8)},
            {set + "pid.dat", tables.pid},
            {set + "ani.dat", tables.ani},
            {set + "ann.dat", tables.ann}};
}
