/*
 * Generates the two lobby screens, their picture sets and their backdrops as pairs of path and
 * contents. The layout functions refer to animations by name, such as tab.an, and the picture
 * functions create those animations from plain coloured squares, so a picture named in a layout
 * needs an entry in the matching set. LobbyControlCentre repeats the layout's arithmetic to give
 * click points, so the two have to change together.
 */
#include "LobbyScreens.h"

#include <cstdio>

#include "ChatLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "SocialLayouts.h"

namespace {

// With a gap of 4, cells have a pitch of 70, so six of them take exactly the 420 pixels of the
// roomlist window.
constexpr int kLobbyCellW = 360, kLobbyCellH = 66;
// Screen position of the button bar, used for the layout and for the click points.
constexpr int kLobbyButtonsX = 410, kLobbyButtonsY = 280;

// The position counts from the bar's corner. The size is not stored here; LobbyButtonBar sets it.
struct LobbyButtonPlace {
    const char* name;
    const char* caption;
    int x, y;
};

// The button bar of both lobbies (the contest lobby uses the names it has).
constexpr LobbyButtonPlace kLobbyButtons[] = {
    {"returnlubbysel", "返回", 0, 0},     {"help", "帮助", 74, 0},          {"setting", "选项", 128, 0},
    {"actandprize", "活动", 202, 0},      {"entershop", "商城", 276, 0},     {"community", "社区", 0, 30},
    {"entermyhouse", "我家", 74, 30},     {"3dentermyhouse", "小屋", 148, 30}, {"NotesButton", "邮件", 222, 30},
    {"NotesButtonFlash", "新邮件", 222, 30}, {"ItemsButton", "物品", 296, 30},  {"BroadStation", "电台", 0, 60},
    {"BroadStationClose", "关台", 0, 60}, {"web1", "网页", 74, 60},         {"DetailButton", "信息", 128, 60},
    {"AddFriend", "加友", 202, 60},       {"SignUp", "赛事", 276, 60},       {"PartnerButton", "搭档", 320, 0},
};

// The format may hold one or two %d; a second number it does not use is ignored.
// LobbyName("roomplayer%d_%d", 2, 5) gives roomplayer2_5. A name over 63 characters would be cut
// off by the buffer.
std::string LobbyName(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

std::string LobbyButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                        const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string LobbyLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string LobbyPicture(const std::string& name, int x, int y, int w, int h, const char* picture = "panel.an") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
}

std::string LobbyButtonBar(bool contest) {
    std::string bar;
    for (const LobbyButtonPlace& b : kLobbyButtons) {
        // A std::string makes the comparisons below compare the text instead of the pointers.
        const std::string name = b.name;
        // The contest lobby leaves out these seven names, and the ordinary one leaves out SignUp
        // and PartnerButton. That lets PartnerButton overlap the place of entershop, as the two
        // never stand in the same bar.
        if (contest && (name == "actandprize" || name == "entershop" || name == "community" || name == "entermyhouse" ||
                        name == "3dentermyhouse" || name == "BroadStation" || name == "BroadStationClose"))
            continue;
        if (!contest && (name == "SignUp" || name == "PartnerButton")) continue;
        bar += LobbyButton(name, b.x, b.y, b.name == std::string("PartnerButton") ? 60 : 70, 26, b.caption);
    }
    return LayoutElement("Window", "buttonwin", kLobbyButtonsX, kLobbyButtonsY, 390, 90, "", bar);
}

std::string LobbyTabs() {
    // The four lists, one for each tab, are given the same place, so they lie on top of one
    // another.
    return LobbyButton("AllUserButton", 0, 0, 60, 20, "全部", "CheckBox") +
           LobbyButton("FriendButton", 62, 0, 60, 20, "好友", "CheckBox") +
           LobbyButton("FamilyButton", 124, 0, 60, 20, "家族", "CheckBox") +
           LobbyButton("BlacklistButton", 186, 0, 60, 20, "黑名单", "CheckBox") +
           LobbyPicture("FriendNotice", 120, 0, 10, 10, "tab.an") + SocialListElement("AllUserList", 5, 0, 24, 250, 150) +
           SocialListElement("FriendList", 5, 0, 24, 250, 150) + SocialListElement("FamilyList", 5, 0, 24, 250, 150) +
           SocialListElement("BlackList", 5, 0, 24, 250, 150);
}

// One room cell of the lobby.
std::string LobbyRoomCell(int k, int y) {
    // Some details share a place: roomnum with roomnum0_, and jianpan with tiaowutan.
    std::string details = LobbyLabel(LobbyName("roomnum%d", k), 4, 4, 30) + LobbyLabel(LobbyName("roomnum0_%d", k), 4, 4, 30) +
                          LobbyLabel(LobbyName("roomname%d", k), 40, 4, 180) +
                          LobbyLabel(LobbyName("roommusic%d", k), 40, 24, 140) +
                          LobbyLabel(LobbyName("roomuser%d", k), 230, 4, 20) +
                          LobbyLabel(LobbyName("roommaxuser%d", k), 256, 4, 20) +
                          LobbyPicture(LobbyName("password%d", k), 300, 4, 12, 12, "tab.an") +
                          LobbyPicture(LobbyName("jianpan%d", k), 320, 4, 12, 12) +
                          LobbyPicture(LobbyName("tiaowutan%d", k), 320, 4, 12, 12, "tab.an");
    // The four badges stand 12 apart, at x 214, 226, 238 and 250.
    int badgeX = 214;
    for (const char* badge : {"Diamond%d", "MasterDouble%d", "Cairen%d", "Ring%d"}) {
        details += LobbyPicture(LobbyName(badge, k), badgeX, 24, 10, 10, "tab.an");
        badgeX += 12;
    }
    for (const char* state : {"roomstate%d_waitting", "roomstate%d_playing"})
        details += LobbyPicture(LobbyName(state, k), 300, 24, 40, 12);
    for (int s = 0; s < 6; ++s)
        details += LobbyPicture(LobbyName("roomplayer%d_%d", k, s), 40 + s * 20, 44, 16, 16, "empty.an");
    // The details sit inside notemptywin and so belong to that one window, while the check box,
    // the marks, emptyroom and the music level are its siblings in the cell.
    std::string body = LobbyButton(LobbyName("roomchk%d", k), 0, 0, kLobbyCellW, kLobbyCellH, "", "CheckBox") +
                       LobbyPicture(LobbyName("room_chk%d", k), 0, 0, kLobbyCellW, 4, "tab.an") +
                       LobbyPicture(LobbyName("room_chk%d_l", k), 0, kLobbyCellH - 4, kLobbyCellW, 4, "tab.an") +
                       LobbyPicture(LobbyName("room%d_l", k), 0, kLobbyCellH - 2, kLobbyCellW, 2) +
                       LobbyPicture(LobbyName("emptyroom%d", k), kLobbyCellW - 8, 0, 8, 8) +
                       LobbyPicture(LobbyName("roommusiclevel%d", k), 190, 24, 16, 16, "Lobby123.an") +
                       LayoutElement("Window", LobbyName("notemptywin%d", k), 0, 0, kLobbyCellW, kLobbyCellH, "", details);
    return LayoutElement("Window", LobbyName("roomcell%d", k), 0, y, kLobbyCellW, kLobbyCellH, "background=\"panel.an\"",
                         body);
}

// The contest lobby's hidden room slots and stages: the layout carries them, nothing shows them.
std::string MatchLobbySlots() {
    std::string slots;
    // The five slots lie on the same spot. What counts is that the names exist, which are built as
    // in LobbyRoomCell.
    for (int k = 0; k < 5; ++k) {
        std::string slot;
        for (int s = 0; s < 6; ++s) slot += LobbyPicture(LobbyName("roomplayer%d_%d", k, s), s * 10, 0, 8, 8);
        for (const char* name : {"room_chk%d", "room_chk%d_l", "notemptywin%d", "roommusiclevel%d", "roomstate%d_waitting",
                                 "roomstate%d_playing", "password%d", "room%d"})
            slot += LobbyPicture(LobbyName(name, k), 0, 10, 8, 8);
        for (const char* name : {"roomname%d", "roommusic%d", "roomnum%d", "roomuser%d", "roommaxuser%d"})
            slot += LobbyLabel(LobbyName(name, k), 0, 20, 40);
        slots += LayoutElement("Window", LobbyName("slot%d", k), 0, 0, 80, 40, "", slot);
    }
    for (int k = 0; k < 5; ++k) slots += LobbyPicture(LobbyName("Stage%d", k), 0, 0, 8, 8);
    return LayoutElement("Window", "slots", 0, 0, 80, 40, "", slots);
}

// Leaves the Screen element open, so the caller has to append the closing tag.
std::string LobbyHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

std::string LobbyOwnPanel(bool contest) {
    std::string own = SocialPanelWindow(0, 0) + LobbyLabel("charduanwei", 0, 270, 120);
    if (!contest) own += LobbyLabel("AUcharperformance", 0, 290, 120);
    return LayoutElement("Window", "ownwin", 620, 10, 170, 310, "", own);
}

}  // namespace

LobbyFile LobbyScreenLayout() {
    std::string rooms;
    // Room 5, the last, starts at 5 * 70 = 350 and ends at 416 within the list.
    for (int k = 0; k < 6; ++k) rooms += LobbyRoomCell(k, k * (kLobbyCellH + 4));
    const std::string win1 =
        LobbyLabel("server", 20, 10, 120) + LobbyLabel("channel", 150, 10, 120) + LobbyLabel("gamemode", 280, 10, 80) +
        LobbyPicture("normal", 380, 4, 8, 8) + LobbyPicture("Xmas0", 380, 14, 8, 8) + LobbyPicture("xmas1", 380, 24, 8, 8) +
        LobbyButton("showwaitroom", 20, 40, 90, 24, "等待", "CheckBox") +
        LobbyButton("showallroom", 20, 40, 90, 24, "全部", "CheckBox") + LobbyButton("createroom", 120, 40, 90, 24, "创建") +
        LobbyButton("qiuckintoroom", 220, 40, 90, 24, "快速") +
        LayoutElement("ScrollBarV", "roomscroll", 384, 80, 14, 420, "minrange=\"0\" maxrange=\"1\"",
                      "<Handle background=\"tab.an\"/>\n") +
        LayoutElement("Window", "roomlist", 20, 70, kLobbyCellW, 420, "", rooms);
    const std::string win3 =
        LayoutElement("AvtShow", "AvatarShow", 0, 0, 120, 200) + LayoutElement("AvtShow", "PetAvatarShow", 120, 100, 60, 100) +
        LobbyButton("Pet", 128, 210, 50, 24, "伙伴") + LobbyPicture("PetBG", 120, 100, 60, 100) +
        LobbyPicture("PetShow", 120, 100, 60, 100, "empty.an") + LobbyPicture("Bubble", 100, 20, 80, 50) +
        LobbyPicture("expre", 110, 26, 20, 20, "tab.an") + LobbyLabel("labeltext", 100, 50, 80);
    // The right side is stacked from the top: win3 ends at y 250, the view switches start at 254,
    // the button bar at 280 and listwin at 380. On the left the chat panel begins at 540, where
    // win1 ends.
    const std::string screen =
        LobbyHead() + LayoutElement("Window", "shortcut", 0, 0, 4, 4, "") +
        LayoutElement("Window", "win1", 0, 0, 400, 540, "background=\"panel.an\"", win1) +
        LayoutElement("Window", "win3", 410, 10, 180, 240, "background=\"panel.an\"", win3) +
        // The view switches lie beside the panel: the list one brings the hidden panel up.
        LobbyButton("AvtShow", 410, 254, 60, 24, "形象") + LobbyButton("ListShow", 474, 254, 60, 24, "列表") +
        LobbyOwnPanel(false) +
        LayoutElement("Window", "listwin", 410, 380, 250, 180, "", LobbyTabs()) + ChatPanelWindow(0, 540) +
        LobbyButtonBar(false) + "</Screen>\n";
    return {"Lobby\\VogLobby.xml", screen};
}

LobbyFile MatchLobbyScreenLayout() {
    // A digit takes 14 pixels, so the six places of the bonus are 84 wide. The digit.an it names
    // exists in the MatchLobby picture set, which is the one built with digits.
    auto number = [](const char* name, int x, int y, int places) {
        return LayoutElement("NumLabel", name, x, y, places * 14, 20,
                             "number=\"0\" labelnum=\"" + std::to_string(places) + "\" diginame=\"digit.an\" alt=\"2\"");
    };
    std::string modes;
    for (int i = 0; i < 4; ++i) {
        // Both mode pictures of an index share a place. The pointer from c_str stays valid because
        // the temporary string lives to the end of the statement, and LobbyPicture copies the text
        // into its result.
        modes += LobbyPicture(LobbyName("gamemode%d", i), 20 + i * 90, 110, 80, 60, LobbyName("mode%d.an", i).c_str());
        modes += LobbyPicture(LobbyName("matchgamemode%d", i), 20 + i * 90, 110, 80, 60,
                              LobbyName("stagemode%d.an", i).c_str());
    }
    const std::string contest =
        LobbyLabel("countdowntext", 20, 20, 120, "距离比赛开始") + number("time_minute", 150, 16, 2) +
        LobbyLabel("colon", 182, 20, 10, ":") + number("time_second", 196, 16, 2) + LobbyLabel("bonustext", 20, 60, 100, "奖金") +
        number("bonus", 150, 56, 6) + LobbyPicture("partnermode", 260, 50, 120, 40, "partner.an") + modes +
        LobbyLabel("MusicName", 20, 200, 300) + MatchLobbySlots();
    // The chat panel is a child of win1 here, so its position is 0, 0 and win1 puts it at y 240.
    const std::string screen =
        LobbyHead() + LayoutElement("Window", "win3", 0, 0, 400, 240, "background=\"panel.an\"", contest) +
        LayoutElement("Window", "win1", 0, 240, 400, 360, "", ChatPanelWindow(0, 0)) + LobbyOwnPanel(true) +
        LayoutElement("Window", "listwin", 410, 380, 250, 180, "", LobbyTabs()) + LobbyButtonBar(true) + "</Screen>\n";
    return {"MatchLobby\\VogLobby.xml", screen};
}

LobbyPoint LobbyControlCentre(const std::string& name) {
    // 35 and 13 are half of the usual 70 by 26 button: help gives x = 410 + 74 + 35 = 519 and y =
    // 280 + 0 + 13 = 293. The table is searched whichever lobby is shown, so a button that lobby
    // leaves out still gets a point.
    for (const LobbyButtonPlace& b : kLobbyButtons)
        if (name == b.name) return {kLobbyButtonsX + b.x + 35, kLobbyButtonsY + b.y + 13};
    // The 20 and 70 below are roomlist's origin in LobbyScreenLayout and must follow it. For
    // roomchk3 the point is x = 20 + 180 = 200 and y = 70 + 3 * 70 + 33 = 313. The prefix has to
    // be followed by a number, since std::stoi throws without one, and the number is not limited
    // to the six rooms.
    if (name.rfind("roomchk", 0) == 0) {
        const int k = std::stoi(name.substr(7));
        return {20 + kLobbyCellW / 2, 70 + k * (kLobbyCellH + 4) + kLobbyCellH / 2};
    }
    return {0, 0};
}

namespace {

// A 3 x 5 dot font for the countdown digits, one row per three bits.
constexpr uint16_t kLobbyDigitRows[11] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF, 0x01C0};

std::vector<uint32_t> LobbyDigitPixels(int digit, uint32_t argb) {
    constexpr uint32_t w = 12, h = 20;
    std::vector<uint32_t> pixels(w * h, 0x00000000u);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // A dot is 4 by 4 pixels, which turns 3 by 5 dots into 12 by 20 pixels. The top left
            // dot is bit 14, and the bits run down from left to right, row by row: pixel x 5, y 9
            // is column 1, row 2, so bit 14 - 7 = 7 decides it. Unset dots keep alpha 0 and stay
            // transparent.
            const uint32_t col = x / 4, row = y / 4;
            if (row < 5 && col < 3 && (kLobbyDigitRows[digit] >> (14 - (row * 3 + col)) & 1u)) pixels[y * w + x] = argb;
        }
    return pixels;
}

struct LobbyLook {
    const char* picture;
    uint32_t argb;
};

// Makes one 8 by 8 picture and a one-frame animation for each look, adds the digits if asked, and
// then the three tables that tie them together. The set is a folder path that must end in a
// backslash, as the names are joined straight onto it.
std::vector<LobbyFile> LobbyPictureSet(const std::string& set, const std::vector<LobbyLook>& looks, bool digits) {
    std::string lower = set;
    // Lowers ASCII letters alone, independent of the locale. This prefix is for the animation
    // names; the file paths keep the set as given.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<LobbyFile> files;
    for (const LobbyLook& look : looks) {
        const std::string picture = set + look.picture + ".png";
        // The frame takes the list's size before the picture is added, which is the index the
        // picture gets on the next line. Swapping the two would make each animation point one
        // picture too far.
        animations.push_back(PicSetAnimation{lower + look.picture + ".an", {PicSetFrame{static_cast<uint32_t>(pictures.size())}}});
        pictures.push_back(picture);
        files.emplace_back(picture, EncodePng(SolidPixels(8, 8, look.argb), 8, 8));
    }
    if (digits) {
        // The digits form one animation of eleven frames, with frame d showing digit d. In the
        // contest set 20 looks come first, so the frames refer to pictures 20 to 30.
        PicSetAnimation digitFrames{lower + "digit.an", {}};
        for (int d = 0; d < 11; ++d) {
            const std::string picture = set + "digit" + std::to_string(d) + ".png";
            digitFrames.frames.push_back(PicSetFrame{static_cast<uint32_t>(pictures.size())});
            pictures.push_back(picture);
            files.emplace_back(picture, EncodePng(LobbyDigitPixels(d, 0xFFFFE040u), 12, 20));
        }
        animations.push_back(digitFrames);
    }
    // The tables come last because they need the complete lists of pictures and animations.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.emplace_back(set + "pid.dat", tables.pid);
    files.emplace_back(set + "ani.dat", tables.ani);
    files.emplace_back(set + "ann.dat", tables.ann);
    return files;
}

const std::vector<LobbyLook>& LobbyCommonLooks() {
    static const std::vector<LobbyLook> looks = {
        {"panel", 0xC0203050u},  {"button", 0xFF3070B0u},       {"tab", 0xFFE0A030u},         {"bar", 0xFF40C040u},
        {"male", 0xFF3080FFu},   {"female", 0xFFFF60A0u},       {"player_male", 0xFF3080FFu}, {"player_female", 0xFFFF60A0u},
        {"twt", 0xFFA0A0A0u},    {"empty", 0xFF505050u},        {"menubg", 0xE0303040u},
    };
    return looks;
}

}  // namespace

std::vector<LobbyFile> LobbyPictureFiles() {
    // A copy, so that the level pictures are added to this set and not to the shared table.
    std::vector<LobbyLook> looks = LobbyCommonLooks();
    for (const LobbyLook& level : {LobbyLook{"Lobby123", 0xFF404040u}, LobbyLook{"Lobby124", 0xFFFF4040u},
                                   LobbyLook{"Lobby125", 0xFFFFC040u}, LobbyLook{"Lobby126", 0xFF40C040u}})
        looks.push_back(level);
    return LobbyPictureSet("Lobby\\", looks, false);
}

std::vector<LobbyFile> MatchLobbyPictureFiles() {
    std::vector<LobbyLook> looks = LobbyCommonLooks();
    const uint32_t modeColours[4] = {0xFF4080E0u, 0xFFE08040u, 0xFF40C080u, 0xFFC040C0u};
    static const char* const kModes[] = {"mode0", "mode1", "mode2", "mode3"};
    static const char* const kStages[] = {"stagemode0", "stagemode1", "stagemode2", "stagemode3"};
    for (int i = 0; i < 4; ++i) {
        looks.push_back({kModes[i], modeColours[i]});
        // Taking the colours in reverse makes the two pictures of one place differ: index 0 pairs
        // colour 0 with 3, and index 1 pairs 1 with 2. With four colours, i and 3 - i are never
        // equal.
        looks.push_back({kStages[i], modeColours[3 - i]});
    }
    looks.push_back({"partner", 0xFFFF8080u});
    return LobbyPictureSet("MatchLobby\\", looks, true);
}

std::vector<LobbyFile> LobbyBackgroundFiles() {
    struct Backdrop {
        const char* set;
        const char* layout;
        uint32_t argb;
    };
    static const Backdrop kBackdrops[] = {{"BG\\BG_Lobby\\", "BG_Lobby.xml", 0xFF18304Au},
                                          {"BG\\BG_MatchLobby\\", "BG_Match.xml", 0xFF3A1E40u}};
    std::vector<LobbyFile> files;
    // Each backdrop yields five files: one picture, its three tables and a layout whose single
    // window covers 800 by 600.
    for (const Backdrop& b : kBackdrops) {
        // The loop keeps the returned vector alive until it ends, so its entries can be moved out
        // instead of copied.
        for (LobbyFile& file : LobbyPictureSet(b.set, {{"backdrop", b.argb}}, false)) files.push_back(std::move(file));
        files.emplace_back(std::string(b.set) + b.layout,
                           LobbyHead() + LayoutElement("Window", "backdrop", 0, 0, 800, 600, "background=\"backdrop.an\"") +
                               "</Screen>\n");
    }
    return files;
}
