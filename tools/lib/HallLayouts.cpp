/*
 * Builds the hall screen's XML by nesting strings: small helpers make single elements, larger ones
 * join them into cells and windows, and HallScreenLayout wraps the result in one screen. Child
 * positions are relative to the enclosing window, so HallControlCentre adds the window origins
 * back to get a click point. The layout, the painted backdrop and the click points share the
 * geometry constants, but offsets written as plain numbers have to be changed in both the layout
 * and HallControlCentre. HallPictureFiles makes the picture set whose animation names the layout's
 * attributes use.
 */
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
// Cells are stacked with a gap of 4, a pitch of 70. That sum is written out as kHallCellH + 4 in
// both HallLobbyPanel and HallControlCentre, so the gap must change in both.
constexpr int kHallCellX = 20, kHallCellW = 360, kHallCellH = 66;

// Position and size are relative to the bar window, not the screen. The name is also the key
// HallCaption looks up, and HallControlCentre reads the same table, so a moved button keeps its
// click point.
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

// Leaves the Screen element open; HallScreenLayout appends the closing tag after the last window.
std::string HallHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Fills a control name from a printf format with one or two %d. With a single %d the second number
// is ignored, so "room%d" and "roomplayer%d_%d" can share this helper. Names longer than 63
// characters are cut off.
std::string HallName(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// The caption is pasted between the quotes of an attribute as it is, so it must not contain a
// double quote. The kind lets check boxes share the button look.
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
    // The names are compared as text, through std::string, as comparing the two pointers would
    // only tell whether they are the same literal. A button with no entry here gets an empty
    // caption.
    for (const auto& [control, caption] : kCaptions)
        if (std::string(control) == name) return caption;
    return "";
}

// One room cell at (x, y) inside the room list window.
std::string HallRoomCell(int k, int x, int y) {
    // These parts sit directly in the cell, outside the window with the room's details, so they do
    // not depend on whether that window is shown. The check box spans the whole cell, which is why
    // HallControlCentre can aim at the middle of the cell to hit it.
    std::string body = HallButton(HallName("roomchk%d", k), 0, 0, kHallCellW, kHallCellH, "", "CheckBox") +
                       HallPicture(HallName("room_chk%d", k), 0, 0, kHallCellW, 4, "tab.an") +
                       HallPicture(HallName("emptyroom%d", k), 0, kHallCellH - 4, kHallCellW, 4) +
                       HallPicture(HallName("emptyroombtn%d", k), kHallCellW - 8, 0, 8, 8);
    // Some of these share one place: roomnum and roomnum0_ at (4, 4), jianpan and tiaowutan at
    // (320, 4). Moving one of a pair means moving the other too.
    std::string details = HallLabel(HallName("roomnum%d", k), 4, 4, 30) + HallLabel(HallName("roomnum0_%d", k), 4, 4, 30) +
                          HallLabel(HallName("roomname%d", k), 40, 4, 180) +
                          HallLabel(HallName("roommusic%d", k), 40, 24, 140) +
                          HallPicture(HallName("roommusiclevel%d", k), 190, 24, 16, 16) +
                          HallLabel(HallName("roomuser%d", k), 230, 4, 20) +
                          HallLabel(HallName("roommaxuser%d", k), 256, 4, 20) +
                          HallPicture(HallName("password%d", k), 300, 4, 12, 12, "tab.an") +
                          HallPicture(HallName("jianpan%d", k), 320, 4, 12, 12) +
                          HallPicture(HallName("tiaowutan%d", k), 320, 4, 12, 12, "tab.an");
    // Badges are 10 wide and advance by 12. The first starts at 214, just right of the music level
    // picture, which ends at 206; the eighth starts at 214 + 7 * 12 = 298.
    int badgeX = 214;
    for (const char* badge : {"Diamond%d", "MasterDouble%d", "Cairen%d", "swmaster%d", "fmwar%d", "FriendRoom%d",
                              "LTRoom%d", "Ring%d"}) {
        details += HallPicture(HallName(badge, k), badgeX, 24, 10, 10, "tab.an");
        badgeX += 12;
    }
    // All four state pictures lie on the same spot, under two naming schemes for waiting and
    // playing.
    for (const char* state : {"roomstate%d_waitting", "waiting_%d", "roomstate%d_playing", "playing_%d"})
        details += HallPicture(HallName(state, k), 300, 24, 40, 12);
    // The six seats start at 40 and end at 140 + 16 = 156, which leaves room on the same row for
    // the four house pictures from 170 to 224.
    for (int s = 0; s < 6; ++s) details += HallPicture(HallName("roomplayer%d_%d", k, s), 40 + s * 20, 44, 16, 16, "man.an");
    for (int h = 0; h < 4; ++h) details += HallPicture(HallName("CohabitHouse%d_%d", k, h), 170 + h * 14, 44, 12, 12);
    // The details get a window of their own, as large as the cell, so that one name reaches all of
    // them at once.
    body += LayoutElement("Window", HallName("notemptywin%d", k), 0, 0, kHallCellW, kHallCellH, "", details);
    return LayoutElement("Window", HallName("room%d", k), x, y, kHallCellW, kHallCellH, "background=\"panel.an\"", body);
}

// The lobby panel's regions on the 800 x 600 screen. The top 56 rows stay clear of the panel's
// own controls: the broadcast banner crosses the upper left and the bulletin lines the upper right.
struct HallBox {
    // The lobby window starts at (0, 0), so a box's position inside it is also its position on the
    // screen. HallLobbyBackdropPixels and HallControlCentre both rely on this.
    int x, y, w, h;
};
// The regions are laid out not to overlap: rooms end at x = 400, the own and list boxes run from
// 410 to 660, and the avatar from 666 to 794. Widening one means moving its neighbours.
constexpr HallBox kHallPanelRooms{0, 56, 400, 540};
constexpr HallBox kHallPanelOwn{410, 60, 250, 96};
constexpr HallBox kHallPanelLists{410, 160, 250, 158};
// The avatar view takes the column's whole height, as the demo figures stand tall at the view's
// scale; the track's name and the pet's bubble go to the corner beside the chat.
constexpr HallBox kHallPanelAvatar{666, 60, 128, 258};
constexpr HallBox kHallPanelExtras{714, 404, 84, 76};
// Counted from the top of the avatar window. The figure's view stops 6 rows above it, and the
// 22-high buttons end at 256, inside the box's 258.
constexpr int kHallAvatarButtonsY = 234;
// The height is exactly three button rows: the last starts at 2 * 28 = 56 and is 26 high, ending
// at 82. A fourth row would need a taller box, and the chat starts only 2 rows below.
constexpr HallBox kHallPanelButtons{404, 320, 396, 82};
constexpr int kHallPanelChatX = 410, kHallPanelChatY = 404;
constexpr int kHallPanelRoomButtonsY = 28, kHallPanelRoomListY = 58;
constexpr int kHallPanelButtonRow = 28;

// A player list of the panel. Its key column is never drawn: the text would spill out of its
// one-pixel width over the panel.
std::string HallPlayerList(const char* name, int columns) {
    std::string list = SocialListElement(name, columns, 0, 22, 250, 120);
    const std::string key = "<Column width=\"1\"/>";
    // The column is found by its exact text, and only the first match is replaced. If
    // SocialListElement wrote it differently the list would be returned unchanged, with its key
    // column visible. An alpha of 00 in the colour is what hides the text.
    const size_t at = list.find(key);
    if (at != std::string::npos) list.replace(at, key.size(), "<Column width=\"1\" color=\"00000000\"/>");
    return list;
}

std::string HallBoxWindow(const char* name, const HallBox& box, const std::string& body) {
    return LayoutElement("Window", name, box.x, box.y, box.w, box.h, "", body);
}

std::string HallLobbyPanel() {
    std::string rooms;
    // Cell positions are relative to the roomlist window, whose height of 6 * 70 = 420 matches the
    // six cells. The count appears again in that height, so both must change together.
    for (int k = 0; k < 6; ++k) rooms += HallRoomCell(k, 0, k * (kHallCellH + 4));
    const int by = kHallPanelRoomButtonsY;
    // showwaitroom and showallroom lie on the same spot, so a click there hits whichever is shown.
    // HallControlCentre gives both the same point.
    std::string win1 = HallLabel("server", 20, 6, 120) + HallLabel("channel", 150, 6, 120) +
                       HallLabel("gamemode", 280, 6, 80) + HallButton("showwaitroom", 20, by, 90, 24, "等待") +
                       HallButton("showallroom", 20, by, 90, 24, "全部") + HallButton("createroom", 120, by, 90, 24, "创建") +
                       HallButton("qiuckintoroom", 220, by, 90, 24, "快速") +
                       LayoutElement("Window", "roomlist", kHallCellX, kHallPanelRoomListY, kHallCellW, 6 * (kHallCellH + 4), "",
                                     rooms);
    std::string win3 = LayoutElement("AvtShow", "AvatarShow", 0, 0, 128, kHallAvatarButtonsY - 6) +
                       HallButton("AvtShow", 0, kHallAvatarButtonsY, 62, 22, "形象");
    // Label rows are 18 apart, and the bar fills the last 6 rows of the 96-high box. Its range of
    // 0 to 100 means progress is set as a percentage.
    std::string own = HallLabel("charname", 0, 0, 120) + HallLabel("charlevel", 0, 18, 60) + HallLabel("charscore", 60, 18, 60) +
                      HallLabel("charM", 0, 36, 60) + HallLabel("charG", 60, 36, 60) + HallLabel("charP", 120, 36, 60) +
                      HallLabel("charY", 180, 36, 60) + HallLabel("charrank", 0, 54, 60) +
                      HallLabel("charwinrate", 60, 54, 60) + HallLabel("charduanwei", 120, 54, 60) +
                      HallLabel("charexprate", 0, 72, 60) + HallLabel("AUcharperformance", 60, 72, 60) +
                      HallLabel("charperformance", 120, 72, 60) +
                      LayoutElement("ProgressBar", "exp_progress", 0, 90, 240, 6,
                                    "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"");
    // The four lists take the same rectangle below the row of check boxes, so one is meant to be
    // seen at a time. The boxes advance by 62 and the last ends at 246, within the window's 250.
    std::string lists = HallButton("AllUserButton", 0, 0, 60, 20, "全部", "CheckBox") +
                        HallButton("FriendButton", 62, 0, 60, 20, "好友", "CheckBox") +
                        HallButton("FamilyButton", 124, 0, 60, 20, "家族", "CheckBox") +
                        HallButton("BlacklistButton", 186, 0, 60, 20, "黑名单", "CheckBox") +
                        HallPlayerList("AllUserList", 6) + HallPlayerList("FriendList", 5) +
                        HallPlayerList("FamilyList", 5) + HallPlayerList("BlackList", 5) +
                        HallLabel("lbl_friendbold", 62, 0, 10) + HallPicture("FriendNotice", 120, 0, 10, 10) +
                        HallLabel("qingMiDu", 190, 142, 60);
    // Three rows; the pairs that share a place are shown one at a time.
    const int r1 = kHallPanelButtonRow, r2 = 2 * kHallPanelButtonRow;
    // Several positions here are repeated in HallControlCentre as plain numbers, such as 128 for
    // setting, so moving such a button means changing its click point as well.
    std::string buttons = HallButton("returnlubbysel", 0, 0, 70, 26, "返回") + HallButton("help", 74, 0, 50, 26, "帮助") +
                          HallButton("setting", 128, 0, 70, 26, "赛事") + HallButton("actandprize", 202, 0, 70, 26, "活动") +
                          HallButton("lobbyhouse", 0, r1, 70, 26, "信息") + HallButton("lobbyrank", 74, r1, 70, 26, "娱乐") +
                          HallButton("lobbywedding", 148, r1, 70, 26, "消息") + HallButton("lobbypieces", 222, r1, 50, 26, "碎片") +
                          HallButton("partner", 276, r1, 50, 26, "搭档") + HallButton("lobbyBoss", 0, r2, 70, 26, "Boss") +
                          HallButton("ItemsButton", 74, r2, 50, 26, "物品") + HallButton("DetailButton", 128, r2, 50, 26, "信息") +
                          HallButton("Pet", 182, r2, 50, 26, "伙伴") + HallButton("NotesButton", 236, r2, 50, 26, "邮件") +
                          HallButton("NotesButtonFlash", 236, r2, 50, 26, "邮件") +
                          HallButton("3dentermyhouse", 290, r2, 50, 26, "小屋") + HallButton("AddFriend", 290, 0, 50, 26, "加友") +
                          HallButton("LoudSpeaker", 344, 0, 50, 26, "喇叭") + HallButton("recordchatmode", 344, r1, 50, 26, "记录") +
                          HallButton("closerecordchatmode", 344, r1, 50, 26, "关闭");
    // The track's name, and the pet's bubble below it.
    const int ew = kHallPanelExtras.w;
    std::string extras = LayoutElement("Window", "MusicWin", 0, 0, ew, 16, "", HallLabel("MusicName", 0, 0, ew) + NowPlayingFades()) +
                         HallPicture("Bubble", 0, 20, 60, 40) + HallPicture("expre", 10, 30, 20, 20) +
                         HallLabel("labeltext", 0, 60, ew) + HallLabel("normal", 0, 0, 10);
    // The chat record takes the place of the chat lists while it is open.
    std::string record = LayoutElement("TextList", "RecordChatList", 0, 0, 292, 136, "height=\"16\"",
                                       "<Columns count=\"1\"><Column width=\"280\"/></Columns>\n") +
                         HallPicture("RecordChatListBG", 0, 0, 292, 136);
    // Earlier windows lie in front of later ones, so recordwin is placed before the chat panel it
    // has to cover. It is inset by 4 from the chat's corner.
    std::string body = LayoutElement("Window", "win1", kHallPanelRooms.x, kHallPanelRooms.y, kHallPanelRooms.w, kHallPanelRooms.h,
                                     "background=\"panel.an\"", win1) +
                       HallBoxWindow("win3", kHallPanelAvatar, win3) +
                       // Outside the avatar window, which is closed at first: it is what opens it.
                       HallBoxWindow("listshowwin", {kHallPanelAvatar.x + 66, kHallPanelAvatar.y + kHallAvatarButtonsY, 62, 22},
                                     HallButton("ListShow", 0, 0, 62, 22, "列表")) +
                       HallBoxWindow("ownwin", kHallPanelOwn, own) +
                       HallBoxWindow("listwin", kHallPanelLists, lists) + HallBoxWindow("buttonwin", kHallPanelButtons, buttons) +
                       HallBoxWindow("extrawin", kHallPanelExtras, extras) +
                       LayoutElement("Window", "recordwin", kHallPanelChatX + 4, kHallPanelChatY + 4, 292, 136, "", record) +
                       ChatPanelWindow(kHallPanelChatX, kHallPanelChatY);
    // First in the screen, so in front of the hall's view and bar while it is shown; its backdrop
    // covers them, as the 3D hall is not drawn behind the panel.
    return LayoutElement("Window", "lobby", 0, 0, 800, 600, "background=\"lobbyback.an\"", body);
}

// The lobby panel's backdrop: the whole screen, its regions marked out.
std::vector<uint32_t> HallLobbyBackdropPixels() {
    constexpr uint32_t kW = 800, kH = 600;
    std::vector<uint32_t> pixels = SolidPixels(kW, kH, 0xFF0E1826u);
    auto fill = [&](const HallBox& box, uint32_t inner, uint32_t edge) {
        // Only the right and bottom sides are clipped to the screen, so a box must not start at a
        // negative position.
        for (int y = box.y; y < box.y + box.h && y < int(kH); ++y)
            for (int x = box.x; x < box.x + box.w && x < int(kW); ++x) {
                // The outermost pixel on each side takes the edge colour. For a box at x = 410
                // with width 250 those columns are 410 and 659.
                const bool border = y == box.y || x == box.x || y == box.y + box.h - 1 || x == box.x + box.w - 1;
                // Pixels are stored row by row: the one at x = 10, y = 2 has index 2 * 800 + 10 =
                // 1610.
                pixels[size_t(y) * kW + size_t(x)] = border ? edge : inner;
            }
    };
    const HallBox chat{kHallPanelChatX, kHallPanelChatY, 300, 194};
    // The button region is not in this list, so the buttons stand on the plain backdrop. The rooms
    // box is drawn 4 narrower on both sides than its window, from 4 to 396.
    for (const HallBox& box : {HallBox{kHallPanelRooms.x + 4, kHallPanelRooms.y, kHallPanelRooms.w - 8, kHallPanelRooms.h}, kHallPanelOwn,
                               kHallPanelLists, kHallPanelAvatar, kHallPanelExtras, chat})
        fill(box, 0xFF1A2C44u, 0xFF3C6090u);
    return pixels;
}

}  // namespace

std::pair<std::string, std::string> HallScreenLayout() {
    std::string bar;
    for (const HallPlaceName& button : kHallButtons)
        bar += HallButton(button.name, button.x, button.y, button.w, button.h, HallCaption(button.name));
    std::string view;
    for (const char* tip : {"ranktips", "playzonetips", "weddingtips", "shoptips", "dancetips", "familytips", "housetips"})
        view += HallLabel(tip, 340, 20, 120, "");
    // Glows and task markers are numbered from 0, and the counts of 8 and 15 fix which names
    // exist.
    for (int i = 0; i < 8; ++i) view += HallPicture(HallName("guangyun%d", i), 40 + i * 90, 60, 8, 8, "tab.an");
    for (int i = 0; i < 15; ++i) view += HallPicture(HallName("task%d", i), 40 + i * 20, 80, 12, 12, "tab.an");
    view += HallButton("shop1", 600, 200, 80, 26, "商城") + HallButton("shop2", 600, 230, 80, 26, "商品") +
            HallButton("wedding1", 600, 260, 80, 26, "结婚") + HallButton("wedding2", 600, 290, 80, 26, "密友") +
            HallButton("MyHouse", 600, 320, 80, 26, "我家") + HallButton("Createhouse", 600, 350, 80, 26, "建屋") +
            HallButton("Intohouse", 600, 380, 80, 26, "进屋") + HallButton("BnBubble", 600, 410, 80, 26, "家族");
    // The order of the windows decides what covers what: the lobby panel has to come first to hide
    // the view and the bar. The view stops at row 530, above the bar at 540.
    const std::string screen =
        HallHead() + HallLobbyPanel() + LayoutElement("Window", "shortcut", 0, 0, 800, 530, "", view) +
        LayoutElement("Window", "hallwin0", kHallBarX, kHallBarY, 760, 40, "background=\"panel.an\"",
                      HallLabel("CommunityName", 570, 10, 100, "社区") + bar) +
        "</Screen>\n";
    return {"StateCommunityHall\\StateCommunityHall.xml", screen};
}

HallPoint HallControlCentre(const std::string& name) {
    // The bar's origin is added to the button's own offset and half its size. For hallexit that
    // gives 20 + 680 + 35 = 735 and 540 + 15 = 555.
    for (const HallPlaceName& button : kHallButtons)
        if (name == button.name) return {kHallBarX + button.x + button.w / 2, kHallBarY + button.y + button.h / 2};
    if (name.rfind("roomchk", 0) == 0) {
        // A cell number from 0 to 5 must follow the prefix, as std::stoi throws when there are no
        // digits. Cell 0 gives (200, 147) and cell 5 gives (200, 497).
        const int k = std::stoi(name.substr(7));
        return {kHallPanelRooms.x + kHallCellX + kHallCellW / 2,
                kHallPanelRooms.y + kHallPanelRoomListY + k * (kHallCellH + 4) + kHallCellH / 2};
    }
    if (name == "returnlubbysel") return {kHallPanelButtons.x + 35, kHallPanelButtons.y + 13};
    if (name == "setting") return {kHallPanelButtons.x + 128 + 35, kHallPanelButtons.y + 13};
    // 12 is half the height of the room buttons, so all of them are clicked at y = 56 + 28 + 12 =
    // 96.
    const int roomButtonsY = kHallPanelRooms.y + kHallPanelRoomButtonsY + 12;
    if (name == "showallroom" || name == "showwaitroom") return {kHallPanelRooms.x + 20 + 45, roomButtonsY};
    if (name == "qiuckintoroom") return {kHallPanelRooms.x + 220 + 45, roomButtonsY};
    return {0, 0};
}

std::vector<std::pair<std::string, std::string>> HallPictureFiles() {
    struct Look {
        const char* picture;
        uint32_t argb;
    };
    // The order matters: frames further down name their picture by its index here, 3 for man, 4
    // for male and 5 for female. New entries belong at the end.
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
        // The index is taken before the picture is added, so it is the position the picture is
        // about to get.
        frame.picture = static_cast<uint32_t>(pictures.size());
        pictures.push_back(picture);
        std::string name = std::string("statecommunityhall\\") + look.picture + ".an";
        // Animation names are put in lower case, while picture paths keep theirs: "Lobby123.png"
        // goes with "lobby123.an".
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
    // Pictures drawn at the size of what they back: the lobby panel's backdrop and the frame of
    // the player menu (twelve rows).
    auto sized = [&](const char* name, const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
        // Unlike the loop above, this does not change the case of the name, so it has to be passed
        // in lower case. The pixel vector must hold w * h entries.
        const std::string picture = std::string(kHallSet) + name + ".png";
        PicSetFrame frame;
        frame.picture = static_cast<uint32_t>(pictures.size());
        pictures.push_back(picture);
        animations.push_back(PicSetAnimation{std::string("statecommunityhall\\") + name + ".an", {frame}});
        files.emplace_back(picture, EncodePng(pixels, w, h));
    };
    sized("lobbyback", HallLobbyBackdropPixels(), 800, 600);
    sized("playermenu", SolidPixels(90, 240, 0xF0283C5Cu), 90, 240);
    // The tables are written last, once both lists are complete, as a picture or animation added
    // afterwards would be missing from them.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.emplace_back(std::string(kHallSet) + "pid.dat", tables.pid);
    files.emplace_back(std::string(kHallSet) + "ani.dat", tables.ani);
    files.emplace_back(std::string(kHallSet) + "ann.dat", tables.ann);
    return files;
}

// The closing backslash is needed, since PlainPictureSetFiles joins the folder and file names
// without adding one.
std::vector<std::string> HallExtraPictureSets() { return {"MoveUpHelp\\", "Baby\\"}; }

std::vector<std::pair<std::string, std::string>> PlainPictureSetFiles(const std::string& set) {
    std::string lower = set;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // For "Baby\" this gives the picture "Baby\plain.png" and the animation "baby\plain.an". The
    // picture is the only one in its set, so a default frame is enough for it.
    const std::string picture = set + "plain.png";
    const PicSetTables tables = WritePicSet({picture}, {PicSetAnimation{lower + "plain.an", {PicSetFrame{}}}});
    return {{picture, EncodePng(SolidPixels(8, 8, 0xFF808080u), 8, 8)},
            {set + "pid.dat", tables.pid},
            {set + "ani.dat", tables.ani},
            {set + "ann.dat", tables.ann}};
}
