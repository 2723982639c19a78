/*
 * Generates the room screen, three of its smaller dialogs and the picture set they draw with, as
 * pairs of a file name and its contents. RoomScreenLayout passes one RoomLayoutBuilder to a
 * function per panel; each returns XML text, which is joined into the screen. The builder alone
 * applies the options, so an element made through it can be left out, while one made with
 * LayoutElement directly stays. Places of nested elements count from their window's corner.
 * RoomControlCentre repeats the button grid's arithmetic, and RoomPictureFiles relies on the order
 * of its own table, so those must change together.
 */
#include "RoomLayouts.h"

#include <cstdio>

#include "ChatLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

constexpr const char* kRoomSet = "Room\\";
constexpr int kRoomSeatW = 150, kRoomSeatH = 160;
constexpr int kRoomSeatX = 10, kRoomSeatY = 40;
// The corner of the window "win3"; RoomControlCentre adds it to a button's place within that
// window to get screen coordinates.
constexpr int kRoomButtonsX = 320, kRoomButtonsY = 400;

// Builds the screen's elements, leaving out the optional controls or the one named.
class RoomLayoutBuilder {
public:
    // Keeps only a reference, so the options must outlive the builder. The callers below therefore
    // hold them in a named local and never pass a temporary.
    explicit RoomLayoutBuilder(const RoomLayoutOptions& options) : m_options(options) {}

    std::string Element(const char* kind, const std::string& name, int x, int y, int w, int h,
                        const std::string& extra = "", const std::string& body = "", bool optional = false) const {
        // An element left out gives an empty string, and its body goes with it, so omitting a
        // window also removes every control inside. The name is compared in full, so omitting
        // "win1" does not touch "wintime".
        if (name == m_options.omit || (optional && !m_options.optional)) return "";
        return LayoutElement(kind, name, x, y, w, h, extra, body);
    }
    std::string Button(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                       bool optional = false, const char* kind = "Button") const {
        // The caption goes into the attribute unchanged, so it must not hold a double quote or
        // another character that XML reserves.
        return Element(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"",
                       "", optional);
    }
    std::string Label(const std::string& name, int x, int y, int w, const std::string& text = "",
                      bool optional = false) const {
        return Element("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"", "", optional);
    }
    std::string Picture(const std::string& name, int x, int y, int w, int h, bool optional = false,
                        const char* picture = "panel.an") const {
        return Element("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"", "", optional);
    }
    std::string List(const std::string& name, int x, int y, int w, int h) const {
        // The single column is 20 narrower than the list, so a list of width 250 gets a column of
        // 230.
        return Element("TextList", name, x, y, w, h, "height=\"16\" color=\"FFFFFFFF\"",
                       "<Columns count=\"1\"><Column width=\"" + std::to_string(w - 20) + "\"/></Columns>\n");
    }

private:
    const RoomLayoutOptions& m_options;
};

std::string RoomNamed(const char* format, int n) {
    // The format must hold exactly one conversion for an int. A result longer than 63 characters
    // would be cut, which would give a control a name that its dialog does not look up.
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string RoomFade(const std::string& name, int from, int to) {
    // The rates are whole numbers here, 0 to 1 for a fade in and 1 to 0 for a fade out. All fades
    // share the same timing, so only the name and the direction differ.
    return "<AlphaBlend name=\"" + name + "\" start_alpha_rate=\"" + std::to_string(from) + "\" end_alpha_rate=\"" +
           std::to_string(to) + "\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>";
}

// A window's opening and closing curtains, and its side-panel moves on a window of their own.
std::string RoomCurtains(int n) {
    // The window's number comes first and the direction second: for window 2, "tranwin21" fades in
    // and "tranwin22" fades out. The "ui_" pair sits on the small child window "uipanel2", while
    // the plain pair belongs to the window whose body this text closes.
    const std::string k = std::to_string(n);
    return LayoutElement("Window", "uipanel" + k, 0, 0, 4, 4, "",
                         "<Effects>" + RoomFade("ui_tranwin" + k + "1", 0, 1) + RoomFade("ui_tranwin" + k + "2", 1, 0) +
                             "</Effects>\n") +
           "<Effects>" + RoomFade("tranwin" + k + "1", 0, 1) + RoomFade("tranwin" + k + "2", 1, 0) + "</Effects>\n";
}

std::string RoomSeat(const RoomLayoutBuilder& b, int s) {
    // Both numberings are in use: the names made with `n` count from 1 and those made with `s`
    // from 0. The first seat thus holds "AvatarView1" next to "AvatarName0", and mixing them up
    // would give a control the name of its neighbour's.
    const int n = s + 1;
    // The seat's portrait (99 x 80) under the click area over it, the angel badge beside it.
    std::string body = b.Picture(RoomNamed("AvatarView%d", n), (kRoomSeatW - 99) / 2, 24, 99, 80, false, "empty.an") +
                       b.Picture(RoomNamed("AvatarAngelIcon%d", s), kRoomSeatW - 24, 40, 16, 16, true, "empty.an") +
                       b.Element("Button", RoomNamed("AvatarCtl%d", n), 10, 20, kRoomSeatW - 20, 100,
                                 "bgnormal=\"empty.an\" color=\"FFFFFFFF\" labeltext=\"\"", "", true) +
                       b.Label(RoomNamed("AvatarName%d", s), 10, 130, 130) +
                       b.Label(RoomNamed("AvatarAngelValue%d", s), 10, 130, 60) +
                       b.Picture(RoomNamed("AvatarAngelXin%d", s), 74, 130, 12, 12) +
                       b.Picture(RoomNamed("AvatarAngel%d", s), 90, 130, 12, 12) +
                       b.Picture(RoomNamed("Friend%d", s), 106, 130, 12, 12) +
                       b.Label(RoomNamed("FriendValue%d", s), 120, 130, 28) +
                       b.Picture(RoomNamed("AvatarDatoutie%d", n), 110, 4, 30, 30, true) +
                       b.Picture(RoomNamed("close%d", s), 0, 0, kRoomSeatW, kRoomSeatH, false, "empty.an");
    // The state marks stand in one row, 14 apart, from x 4 for "charready" to x 102 for "lightlb".
    // The step is taken even for a mark left out, so the others do not shift.
    int x = 4;
    for (const char* mark : {"charready%d", "havepet%d", "master%d", "paduser%d", "lightha%d", "lighthb%d",
                             "lightla%d", "lightlb%d"}) {
        body += b.Picture(RoomNamed(mark, s), x, 4, 12, 12, true, "button.an");
        x += 14;
    }
    // Three seats to a row with a gap of 4: seat 4 is in column 1 of row 1, at (154, 164). The six
    // seats take 458 by 324, which fits the 470 by 330 of "win1".
    const int col = s % 3, row = s / 3;
    return LayoutElement("Window", RoomNamed("seat%d", s), col * (kRoomSeatW + 4), row * (kRoomSeatH + 4), kRoomSeatW,
                         kRoomSeatH, "background=\"seat.an\"", body);
}

std::string RoomSongPanel(const RoomLayoutBuilder& b) {
    std::string body = b.Label("songname", 10, 10, 200, "歌曲") + b.Label("songid", 10, 28, 60) +
                       b.Label("songbpm", 80, 28, 60) + b.Label("songDifficulty", 150, 28, 60) +
                       b.Label("song's Bmp", 220, 28, 60) + b.Label("songlevel", 10, 46, 60) +
                       b.Label("songspeed", 80, 46, 60) + b.Button("songpre", 150, 46, 20, 16, "<") +
                       b.Button("songnext", 174, 46, 20, 16, ">") + b.Label("hiteftname", 10, 64, 100) +
                       b.Button("eftpre", 150, 64, 20, 16, "<") + b.Button("eftnext", 174, 64, 20, 16, ">") +
                       b.Label("dancemode1", 200, 64, 90);
    // The pictures of a series share one place instead of standing side by side, so the screen
    // needs room for one of them only. The drum sounds, modes and scenes below are laid out the
    // same way.
    for (int i = 1; i <= 13; ++i) body += b.Picture(RoomNamed("hiteft%d", i), 210, 46, 16, 16);
    for (int i = 0; i <= 24; ++i) body += b.Picture(RoomNamed("ZANTU_hiteft%d", i), 230, 46, 16, 16);
    for (int i = 1; i <= 5; ++i) body += b.Picture(RoomNamed("drumsound%d", i), 250 + 0 * i, 46, 16, 16);
    int x = 10;
    for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) {
        // Skipping the four letters of "team" leaves the caption: "A", "B", "C" and "Freedom". A
        // name added here needs the same prefix.
        body += b.Button(team, x, 86, 60, 20, team + 4, false, "CheckBox");
        x += 66;
    }
    std::string degree = b.Label("LbDegreeMode", 0, 0, 80) + b.Picture("NewSign4Degree", 84, 0, 12, 12) +
                         b.Picture("winAngelDA", 100, 0, 40, 16);
    for (int i = 0; i < 3; ++i) degree += b.Label(RoomNamed("DAtest%d", i), 0, 18, 40);
    for (int i = 1; i <= 15; ++i) degree += b.Label(RoomNamed("DAContent%d", i), 44, 18, 40);
    std::string qk;
    // Ten rows of 14 make 140, which is the height given to "WinRoomModeQK" below.
    for (int i = 0; i < 10; ++i) qk += b.Label(RoomNamed("RoomQKMode%d", i), 0, i * 14, 120);
    // The degree, Zem and VRM windows start at the same corner, (10, 112), so they overlap. The QK
    // window starts further right, at x 150, and reaches down past the mode labels to y 252.
    body += b.Element("Window", "WinRoomModeDegree", 10, 112, 280, 40, "", degree) +
            b.Element("Window", "WinRoomModeZem", 10, 112, 280, 20) +
            b.Element("Window", "WinRoomModeQK", 150, 112, 130, 140, "", qk) +
            b.Element("Window", "WinRoomModeVRM", 10, 112, 280, 20, "", b.Label("RoomVRMMode0", 0, 0, 120));
    for (int i = 1; i <= 14; ++i) body += b.Label(RoomNamed("mode%d", i), 10, 156, 140);
    body += b.Label("mode7_hard", 10, 156, 140) + b.Label("mode_wendding", 10, 156, 140);
    // Numbering starts at 0 here, unlike the modes above, which makes 37 numbered scenes. The
    // named scenes after them use the same rectangle, and of these only "scenewendding" is
    // optional.
    for (int i = 0; i <= 36; ++i) body += b.Picture(RoomNamed("scene%d", i), 160, 156, 120, 90, false, "empty.an");
    for (const char* scene : {"randomscene", "sc_zantu", "sc_heibai"})
        body += b.Picture(scene, 160, 156, 120, 90, false, "empty.an");
    body += b.Picture("scenewendding", 160, 156, 120, 90, true, "empty.an") +
            b.Picture("scene_Hunter", 160, 156, 120, 90, false, "empty.an") +
            b.Picture("scene_Space", 160, 156, 120, 90, false, "empty.an");
    // Rings.
    std::string rings = b.Button("ztm_ring1_left", 0, 0, 16, 16, "<") + b.Button("ztm_ring1_right", 120, 0, 16, 16, ">") +
                        b.Button("ztm_ring2_left", 0, 20, 16, 16, "<") + b.Button("ztm_ring2_right", 120, 20, 16, 16, ">") +
                        b.Label("ztm_ring_name1", 20, 0, 96) + b.Label("ztm_ring_name2", 20, 20, 96);
    // Six ring pictures, 18 apart, run from x 140 to 246 and so stay inside the 280 wide ring
    // window.
    for (int i = 1; i <= 6; ++i) rings += b.Picture(RoomNamed("ztm_ring_%d", i), 140 + (i - 1) * 18, 0, 16, 16);
    body += b.Element("Window", "win_ztm_ring", 10, 256, 280, 40, "", rings);
    return b.Element("Window", "win2", 490, 40, 300, 330, "background=\"panel.an\"", body + RoomCurtains(2));
}

std::string RoomButtons(const RoomLayoutBuilder& b) {
    struct Place {
        const char* name;
        const char* caption;
        bool optional;
    };
    // The order of this table sets each button's place on the grid. RoomControlCentre lists the
    // first twelve names again, so a button inserted or moved among them has to be changed there
    // as well.
    static const Place kButtons[] = {
        {"ready", "准备", false},        {"start", "开始", false},       {"songselect", "选歌", false},
        {"look", "观战", false},         {"leaveroom", "返回", false},   {"changeroomname", "房名", false},
        {"invite", "邀请", false},       {"setting", "选项", false},     {"RoomPet", "伙伴", false},
        {"tools", "道具", false},        {"NotesButton", "邮件", false}, {"ClosetButton", "衣柜", false},
        {"roomexchange", "兑换", false}, {"roomangel", "游乐场", false}, {"CohabitInfos", "小屋", false},
        {"WingButton", "翅膀", true},    {"BangleButton", "手镯", true}, {"TheBoss", "Boss", true},
    };
    std::string body;
    int i = 0;
    for (const Place& p : kButtons) {
        // "start" is the only entry built as a check box; the others are plain buttons.
        const char* kind = std::string(p.name) == "start" ? "CheckBox" : "Button";
        body += b.Button(p.name, 10 + (i % 6) * 76, 10 + (i / 6) * 30, 70, 24, p.caption, p.optional, kind);
        // Counts the optional buttons too, even when they are left out, so the rest keep their
        // places. "WingButton" is entry 15, which puts it in column 3 of row 2, at (238, 70).
        ++i;
    }
    // Some controls share a place on purpose because they are two states of one thing:
    // "cancel_ready" lies where "ready" is and "play" where "look" is. "OpenRecord" and
    // "CloseRecord", "uihide" and "uidisplay", and "Lean" and "Normal" pair up in the same way.
    body += b.Button("cancel_ready", 10, 10, 70, 24, "取消") + b.Button("play", 238, 10, 70, 24, "上场") +
            b.Button("NotesButtonFlash", 238, 40, 70, 24, "邮件") + b.Button("help", 390, 100, 30, 20, "?") +
            b.Button("babytest", 390, 100, 30, 20, "") + b.Button("uihide", 424, 100, 30, 20, "-") +
            b.Button("uidisplay", 424, 100, 30, 20, "+") + b.Button("chose", 10, 100, 50, 20, "视角") +
            b.Element("ComboButton", "chose_list", 10, 124, 50, 60, "combonum=\"3\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"") +
            b.Label("CurChose", 64, 102, 50) + b.Label("RoomLabel18", 118, 102, 60, "视角") +
            b.Label("RoomLabel216", 118, 102, 60, "键型") + b.Button("ButtonMoveUpHelp", 182, 100, 50, 20, "帮助") +
            b.Button("Lean", 236, 100, 50, 20, "倾斜") + b.Button("Normal", 236, 100, 50, 20, "普通") +
            b.Picture("disabble", 290, 100, 20, 20) + b.Picture("revdis", 290, 100, 20, 20) +
            b.Button("LoudSpeaker", 314, 100, 40, 20, "喇叭") + b.Button("expression1", 358, 100, 30, 20, "表情") +
            b.Element("Window", "winRecord", 10, 130, 300, 60, "",
                      b.Button("OpenRecord", 0, 0, 40, 20, "记录") + b.Button("CloseRecord", 0, 0, 40, 20, "关闭") +
                          b.List("RecordChatList", 44, 0, 250, 60)) +
            "<Effects>" + RoomFade("tranhelp1", 0, 1) + RoomFade("tranhelp2", 1, 0) + "</Effects>\n";
    // The window ends at x 790 and y 594, just inside the 800 by 600 screen.
    return b.Element("Window", "win3", kRoomButtonsX, kRoomButtonsY, 470, 194, "background=\"panel.an\"",
                     body + RoomCurtains(3));
}

// Panels the room shows only in some rooms or on some events, laid over the seats.
std::string RoomExtras(const RoomLayoutBuilder& b) {
    std::string item = b.Picture("winItemtype", 0, 0, 100, 20) + b.Button("sellattack", 0, 20, 40, 20, "攻") +
                       b.Button("selldefend", 44, 20, 40, 20, "防") + b.Button("sellfree", 88, 20, 40, 20, "免") +
                       b.Label("attacktype", 0, 44, 40) + b.Label("defendtype", 44, 44, 40) +
                       b.Label("freetype", 88, 44, 40) + b.Label("GB_remain", 132, 20, 60) +
                       b.Button("juese", 132, 44, 40, 20, "角色") +
                       // The item buttons start folded away: the unfolding button lies on top.
                       b.Button("Itemshow", 176, 20, 20, 20, "+") + b.Button("Itemhide", 176, 20, 20, 20, "-") +
                       b.Button("isAuto", 200, 20, 40, 20, "自动", false, "CheckBox") +
                       b.Button("notAuto", 244, 20, 40, 20, "手动", false, "CheckBox") +
                       b.Picture("ItemBG", 0, 0, 300, 120) + b.Picture("ziyouBG", 0, 0, 300, 120);
    // Five columns and three rows: entry 7 is in column 2 of row 1, at (112, 84). The price label
    // and the type button of an entry lie on the same spot.
    for (int i = 0; i < 15; ++i)
        item += b.Label(RoomNamed("price%d", i), (i % 5) * 56, 68 + (i / 5) * 16, 50) +
                b.Button(RoomNamed("type%d", i), (i % 5) * 56, 68 + (i / 5) * 16, 50, 14, "");
    // Each seat has a mark in both columns, defenders at x 276 and attackers at x 290, with 14
    // between the rows. The numbers count from 0, like the seats' own.
    for (int s = 0; s < 6; ++s)
        item += b.Picture(RoomNamed("attacker%d", s), 290, s * 14, 10, 10) +
                b.Picture(RoomNamed("defender%d", s), 276, s * 14, 10, 10);
    std::string drop = b.Picture("AFinfo", 0, 0, 120, 40) + b.Label("AFitemNum", 0, 44, 60, "", true) +
                       b.Button("AFinfoHide", 64, 44, 20, 16, "-", true) + b.Button("AFinfoShow", 64, 44, 20, 16, "+", true) +
                       b.Button("AFitemLeft", 88, 44, 16, 16, "<", true) + b.Button("AFitemRight", 108, 44, 16, 16, ">", true) +
                       b.Button("AFUseLeft", 128, 44, 16, 16, "<", true) + b.Button("AFUseRight", 148, 44, 16, 16, ">", true);
    // The four item pictures share one place and are required, although the buttons that go with
    // them are optional.
    for (int i = 0; i < 4; ++i) drop += b.Picture(RoomNamed("AFitemPic_%d", i), 124, 0, 40, 40);
    drop += b.Picture("AngleFlowerPanel", 0, 0, 170, 64, true);  // behind the rest
    std::string time = b.Label("time_minute", 0, 0, 20) + b.Label("time_second", 24, 0, 20);
    // The second clock is laid out like the first and its window covers the same area; only the
    // names differ, by the ending "2".
    std::string time2 = b.Label("time_minute2", 0, 0, 20) + b.Label("time_second2", 24, 0, 20);
    // The cheer items' pictures come with the cheer band's set.
    std::string cheer = b.Label("CheerbandAmount", 0, 0, 40) + b.Picture("colorletter1", 44, 0, 20, 20, false, "colorletter1.an") +
                        b.Picture("colorletter2", 68, 0, 20, 20, false, "colorletter2.an");
    for (int i = 0; i < 12; ++i) {
        const std::string picture = RoomNamed("cheerband%d.an", i);
        // Two rows of six, 22 apart, below the amount: picture 7 lands at (22, 46). The last row
        // ends at y 66, within the 70 high "cheerwin". The pointer is read before Picture returns,
        // so the local string lives long enough.
        cheer += b.Picture(RoomNamed("Cheerband%d", i), (i % 6) * 22, 24 + (i / 6) * 22, 20, 20, false, picture.c_str());
    }
    std::string honour = b.Element("ScrollBarV", "Scr_HonourFullList", 180, 0, 16, 120, "minrange=\"0\" maxrange=\"10\"",
                                   "<Handle background=\"button.an\"/>\n", true);
    // Two rows of five. These pictures and the scroll bar are optional while their window is not,
    // so without the optional controls "Win_HonourPanel" remains as an empty panel.
    for (int i = 0; i < 10; ++i) honour += b.Picture(RoomNamed("Avt_HonourFull_%d", i), (i % 5) * 34, (i / 5) * 34, 32, 32, true);
    std::string hunter = b.Button("btn_catchball_prev", 0, 0, 16, 16, "<") + b.Button("btn_catchball_next", 100, 0, 16, 16, ">") +
                         b.Picture("win_catchball", 20, 0, 76, 30) + b.Picture("win_hunttool", 0, 34, 120, 30) +
                         b.Label("lbl_catchball", 0, 68, 60) + b.Label("lbl_catchballcount", 64, 68, 30) +
                         b.Label("lbl_catchballname", 0, 86, 100) + b.Picture("NormalPanel", 0, 0, 10, 10);
    // The open and the closed face of a card share one place, 36 further right for each card.
    for (int i = 0; i < 3; ++i)
        hunter += b.Picture(RoomNamed("lbl_huntcard_open%d", i), i * 36, 104, 32, 32) +
                  b.Picture(RoomNamed("lbl_huntcard_close%d", i), i * 36, 104, 32, 32);
    std::string notice = b.Label("State-Label", 10, 20, 260) + b.Button("Dialog-Close", 250, 4, 20, 20, "X");
    // Free mode: the profits of the ready seats and, for a guest, the own difficulty.
    std::string free = b.Button("FMinfoHide", 0, 0, 20, 16, "-", true) + b.Button("FMinfoShow", 0, 0, 20, 16, "+", true) +
                       b.Picture("FMinfo", 24, 0, 140, 40, true) + b.Label("FMpercent_1", 24, 44, 60, "", true) +
                       b.Label("FMpercent_2", 90, 44, 60, "", true);
    // The numbers start at 1, so the first profit is at x 0 and the fifth at x 136, ending at 166
    // inside the 170 wide panel.
    for (int i = 1; i <= 5; ++i) free += b.Label(RoomNamed("FMprofit_%d", i), (i - 1) * 34, 64, 30, "", true);
    std::string freeLevel = b.Button("FMLvlSelL", 0, 0, 16, 16, "<", true) + b.Label("FMLvlChoose", 20, 0, 60, "", true) +
                            b.Button("FMLvlSelR", 84, 0, 16, 16, ">", true);
    std::string letter = b.Picture("LetterEft", 0, 0, 200, 60);
    std::string modes;
    // The mode signs all lie at the window's corner and are all optional, so "modewin" can end up
    // empty.
    for (const char* mode : {"Cairen", "Fmwar", "Friendroom", "LTRoom", "SwMas"}) modes += b.Picture(mode, 0, 0, 40, 16, true);
    // The free mode windows are themselves optional, as are the controls in them, so they
    // disappear as a whole. "dropwin" is required and keeps its item pictures when the optional
    // controls are off.
    return b.Element("Window", "winItem", 10, 200, 300, 120, "background=\"panel.an\"", item) +
           b.Element("Window", "dropwin", 330, 300, 170, 64, "", drop) +
           b.Element("Window", "wintime", 360, 36, 50, 20, "", time) + b.Element("Window", "wintime2", 360, 36, 50, 20, "", time2) +
           b.Element("Window", "winletter", 300, 200, 200, 60, "", letter) +
           b.Element("Window", "cheerwin", 330, 40, 140, 70, "", cheer) +
           b.Label("unnamed3", 330, 120, 140) + b.Label("Lab_showMsg", 330, 138, 140) +
           b.Element("Window", "Win_HonourPanel", 300, 160, 200, 120, "background=\"panel.an\"", honour) +
           b.Element("Window", "HunterPanel", 330, 160, 140, 140, "background=\"panel.an\"", hunter) +
           b.Element("Window", "NoticeDlg", 250, 250, 300, 60, "background=\"panel.an\"", notice) +
           b.Element("Window", "modewin", 420, 36, 60, 20, "", modes) +
           b.Element("Window", "FreeModePanel", 520, 200, 170, 84, "background=\"panel.an\"", free, true) +
           b.Element("Window", "FMGameLevel", 520, 290, 100, 16, "", freeLevel, true) +
           // The love-house photo's two figures are posed in viewers kept off the screen.
           b.Element("Window", "photoviews", 800, 0, 120, 100, "",
                     b.Element("AvtShow", "Avt_Host", 0, 0, 60, 80) + b.Element("AvtShow", "Avt_Partner", 60, 0, 60, 80) +
                         b.Label("lbl_Avt_photo", 0, 80, 120));
}

}  // namespace

std::pair<std::string, std::string> RoomScreenLayout(const RoomLayoutOptions& options) {
    RoomLayoutBuilder b(options);
    // The screen's own curtains hang on the head window: "AlphaTran" runs from 1 to 0 and
    // "tranwin52" from 0 to 1.
    std::string head = b.Label("servername", 10, 7, 120) + b.Label("channelnum", 140, 7, 100) +
                       b.Label("roomid", 250, 7, 40) + b.Label("roomname", 300, 7, 200, "", true) +
                       b.Label("MusicName", 520, 7, 260) +
                       "<Effects>" + RoomFade("AlphaTran", 1, 0) + RoomFade("tranwin52", 0, 1) + "</Effects>\n";
    std::string seats;
    for (int s = 0; s < 6; ++s) seats += RoomSeat(b, s);
    // ChatPanelWindow does not go through the builder, so the omission of "win4" has to be checked
    // here by hand. "roomhead" is also made directly and therefore cannot be omitted, though the
    // labels in it can. The window "shortcut" spans the whole screen.
    const std::string screen =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
        LayoutElement("Window", "roomhead", 0, 0, 800, 30, "background=\"panel.an\"", head) + RoomExtras(b) +
        b.Element("Window", "win1", kRoomSeatX, kRoomSeatY, 470, 330, "", seats + RoomCurtains(1)) + RoomSongPanel(b) +
        RoomButtons(b) + (options.omit == "win4" ? std::string() : ChatPanelWindow(10, 400)) +
        b.Element("Window", "shortcut", 0, 0, 800, 600) + "</Screen>\n";
    return {"Room\\VogRoom.xml", screen};
}

std::pair<std::string, std::string> RoomPopMenuLayout() {
    // The three smaller dialogs take the default options, so a test can leave out controls of the
    // room screen only. The local must stay declared before the builder, which refers to it.
    RoomLayoutOptions options;
    RoomLayoutBuilder b(options);
    const std::string menu =
        b.Element("ComboButton", "Pop_Button", 0, 0, 80, 60, "combonum=\"3\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"") +
        b.Element("Window", "dongzuoxuanze", 84, 0, 100, 80, "background=\"panel.an\"",
                  b.List("dongzuobody", 0, 0, 100, 40) + b.Picture("combo", 0, 44, 100, 30));
    return {"Room\\motionpop.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                       b.Element("Window", "Pop_Menu", 0, 0, 190, 90, "", menu) + "</Screen>\n"};
}

std::pair<std::string, std::string> RoomInterMotionLayout() {
    RoomLayoutOptions options;
    RoomLayoutBuilder b(options);
    // The name box, its "bt_xiala" button and the "playerlist" buttons form one group: the button
    // stands right of the box and the list opens at y 246, 4 below the box's lower edge.
    const std::string body =
        b.Label("title", 200, 8, 100, "交互动作") + b.List("dongzuoitem", 16, 36, 170, 330) +
        b.Label("Explain", 200, 40, 280) + b.Label("partnercaption", 200, 200, 80, "邀请玩家") +
        b.Element("EditBox", "PlayerName", 200, 222, 180, 20, "color=\"FFFFFFFF\" limittext=\"16\"") +
        b.Button("bt_xiala", 384, 222, 60, 20, "选择") +
        b.Element("ComboButton", "playerlist", 200, 246, 180, 20,
                  "combonum=\"5\" interval=\"2\" bgnormal=\"button.an\" color=\"FFFFFFFF\"") +
        b.Button("bt_yaoqing", 200, 350, 90, 24, "邀请") + b.Button("bt_close", 310, 350, 90, 24, "关闭") +
        b.Picture("Friend", 460, 200, 20, 20) + b.Picture("ShoppingMap", 460, 230, 20, 20) +
        b.Picture("Friend_List", 460, 260, 20, 20);
    return {"InterMotion\\intermotion.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                                  b.Element("Window", "WinMainEffect", 150, 100, 500, 390,
                                                            "background=\"panel.an\"", body) +
                                                  "</Screen>\n"};
}

std::pair<std::string, std::string> RoomCheerbandLayout() {
    RoomLayoutOptions options;
    RoomLayoutBuilder b(options);
    // The three columns add up to 10 + 10 + 180 = 200, which leaves 20 of the list's width free,
    // as the text lists do.
    const std::string body =
        b.Element("ReportList", "CheckList", 10, 30, 220, 120, "height=\"18\"",
                  "<Columns count=\"3\"><Column width=\"10\"/><Column width=\"10\"/><Column width=\"180\"/></Columns>\n") +
        b.Button("OK", 40, 160, 70, 24, "确定") + b.Button("Close", 130, 160, 70, 24, "关闭");
    return {"Cheerbanddlg\\Cheerbanddlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                b.Element("Window", "WinMainEffect", 280, 200, 240, 200, "background=\"panel.an\"", body) +
                "</Screen>\n"};
}

RoomPoint RoomControlCentre(const std::string& name) {
    static const char* const kOrder[] = {"ready", "start", "songselect", "look", "leaveroom", "changeroomname",
                                         "invite", "setting", "RoomPet", "tools", "NotesButton", "ClosetButton"};
    // Adds half of a button's 70 by 24 size to its corner. For "invite", entry 6, that gives x 320
    // + 10 + 0 + 35 = 365 and y 400 + 10 + 30 + 12 = 452.
    for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
        if (name == kOrder[i]) return {kRoomButtonsX + 10 + (i % 6) * 76 + 35, kRoomButtonsY + 10 + (i / 6) * 30 + 12};
    // A name outside the twelve, even that of another button on the panel, gives (0, 0), so a
    // caller has to treat that point as not found.
    return {0, 0};
}

std::vector<std::pair<std::string, std::string>> RoomPictureFiles() {
    struct Look {
        const char* picture;
        uint32_t argb;
    };
    // The position in this table becomes the picture's index, and 5 is written out below as the
    // index of "team", with "team1" to "team3" at 6 to 8. New looks therefore belong at the end.
    static const Look kLooks[] = {
        {"panel", 0xC0283848u}, {"button", 0xFF3070B0u}, {"seat", 0xA0405070u}, {"empty", 0x00000000u},
        {"difficult", 0xFFFFC040u}, {"team", 0xFF40A0E0u}, {"team1", 0xFFFFA500u}, {"team2", 0xFF4FE400u},
        {"team3", 0xFF53C8FFu}, {"level191", 0xFFB0B0B0u}, {"level192", 0xFFE0C060u}, {"level193", 0xFF60E0E0u},
        {"level194", 0xFFE060E0u}, {"level195", 0xFFFF6060u},
    };
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Look& look : kLooks) {
        const std::string picture = std::string(kRoomSet) + look.picture + ".png";
        PicSetFrame frame;
        // The index is taken before the picture is added, so it is the position the picture is
        // about to get. Frames refer to pictures only by this number.
        frame.picture = static_cast<uint32_t>(pictures.size());
        pictures.push_back(picture);
        animations.push_back(PicSetAnimation{std::string("room\\") + look.picture + ".an", {frame}});
        // Eight by eight pixels of a single colour are enough to tell the elements apart.
        files.emplace_back(picture, EncodePng(SolidPixels(8, 8, look.argb), 8, 8));
    }
    // "Team.an" has a frame per team; the seat tags' level pictures each have one frame.
    for (PicSetAnimation& animation : animations) {
        // The animation already has frame 5 from the loop above, so this makes its frames 5, 6, 7
        // and 8.
        if (animation.name == "room\\team.an")
            for (uint32_t team = 1; team < 4; ++team) animation.frames.push_back(PicSetFrame{5 + team});
        // Only the animation is renamed; the picture file keeps its name. The first 10 characters,
        // "room\level", are cut, so "room\level191.an" becomes "room\level_pic191.an".
        if (animation.name.rfind("room\\level19", 0) == 0)
            animation.name = "room\\level_pic" + animation.name.substr(10);
    }
    // The player menu's frame, as tall as its ten rows.
    {
        const std::string picture = std::string(kRoomSet) + "playermenu.png";
        // Again the size has to be read before the push below. With fourteen looks in the table
        // this frame points to picture 14.
        animations.push_back(PicSetAnimation{"room\\playermenu.an", {PicSetFrame{static_cast<uint32_t>(pictures.size())}}});
        pictures.push_back(picture);
        files.emplace_back(picture, EncodePng(SolidPixels(90, 200, 0xF0283C5Cu), 90, 200));
    }
    // The other frame lists the room takes, drawn with the team picture until the art has them.
    for (const char* other : {"emblem_eft1", "emblem_eft2", "emblem_eft3", "emblem_eft4", "emblem_eft5", "catchball",
                              "catchball_name", "task", "tasked", "tasking"})
        animations.push_back(PicSetAnimation{std::string("room\\") + other + ".an", {PicSetFrame{5}}});
    // The tables are written last, once both lists are complete, because a picture or animation
    // added later would be missing from them.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.emplace_back(std::string(kRoomSet) + "pid.dat", tables.pid);
    files.emplace_back(std::string(kRoomSet) + "ani.dat", tables.ani);
    files.emplace_back(std::string(kRoomSet) + "ann.dat", tables.ann);
    return files;
}

std::vector<std::string> RoomExtraPictureSets() {
    // Folder prefixes only, each ending in a backslash like kRoomSet, so a file name can be
    // appended directly.
    return {"roomdlg\\", "invitedlg\\", "myhousedlg\\", "CheerbandDlg\\", "arrow\\", "InterMotion\\"};
}
