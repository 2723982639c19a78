/*
 * Builds the XML of the contest room screen as one string, from the innermost controls outwards.
 * MatchRoomScreenLayout makes one MatchLayoutBuilder from the options and hands it to the
 * functions for the seats, the song panel and the buttons, which join their children's text into a
 * body and wrap it in a window element. The builder compares names with the omit option, so
 * leaving out a window also drops what is nested in it. The button table and its grid arithmetic
 * serve twice: for writing the buttons, and in MatchRoomControlCentre, which finds click points
 * without parsing the layout.
 */
#include "MatchRoomLayouts.h"

#include <cstdio>

#include "ChatLayouts.h"

namespace {

// Three seats with gaps of 4 take 3 * 150 + 2 * 4 = 458 of the 470 pixels of "win1", and two rows
// take 304 of its 310, so larger seats need a larger window.
constexpr int kMatchSeatW = 150, kMatchSeatH = 150;
// Screen position of "win3". The layout and the click points both start from it, so moving the
// window here moves both.
constexpr int kMatchButtonsX = 320, kMatchButtonsY = 420;

// `format` must hold exactly one %d; a result longer than 63 characters is cut.
std::string MatchNamed(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string MatchFade(const std::string& name, int from, int to) {
    return "<AlphaBlend name=\"" + name + "\" start_alpha_rate=\"" + std::to_string(from) + "\" end_alpha_rate=\"" +
           std::to_string(to) + "\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>";
}

class MatchLayoutBuilder {
public:
    explicit MatchLayoutBuilder(const MatchRoomLayoutOptions& options) : m_options(options) {}

    std::string Element(const char* kind, const std::string& name, int x, int y, int w, int h,
                        const std::string& extra = "", const std::string& body = "") const {
        // The body was already built by the caller, so returning nothing here discards the
        // children together with their window.
        if (name == m_options.omit) return "";
        return LayoutElement(kind, name, x, y, w, h, extra, body);
    }
    std::string Button(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                       const char* kind = "Button") const {
        return Element(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
    }
    std::string Label(const std::string& name, int x, int y, int w, const std::string& text = "") const {
        return Element("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
    }
    std::string Number(const std::string& name, int x, int y, int w) const {
        return Element("NumLabel", name, x, y, w, 20, "number=\"0\" labelnum=\"2\" diginame=\"team.an\" alt=\"2\"");
    }
    std::string Picture(const std::string& name, int x, int y, int w, int h, const char* picture = "panel.an") const {
        return Element("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
    }
    // The opening and closing effects of a window.
    std::string Curtains(int n) const {
        // The number is part of the effect names: 2 gives "tranwin21", which fades from 0 to 1,
        // and "tranwin22", which fades from 1 to 0.
        const std::string k = std::to_string(n);
        std::string effects;
        if ("tranwin" + k + "1" != m_options.omit) effects += MatchFade("tranwin" + k + "1", 0, 1);
        if ("tranwin" + k + "2" != m_options.omit) effects += MatchFade("tranwin" + k + "2", 1, 0);
        return effects.empty() ? "" : "<Effects>" + effects + "</Effects>\n";
    }

private:
    // Held by reference, so the options must outlive the builder. MatchRoomScreenLayout keeps its
    // builder as a local, which ends before the caller's argument does.
    const MatchRoomLayoutOptions& m_options;
};

std::string MatchSeat(const MatchLayoutBuilder& b, int s) {
    // Names count in two ways: some controls use n from 1, others s from 0. Seat s = 2 holds
    // "AvatarView3" and "AvatarCtl3" next to "AvatarName2" and "close2".
    const int n = s + 1;
    std::string body = b.Picture(MatchNamed("AvatarView%d", n), 0, 0, kMatchSeatW, kMatchSeatH, "seat.an") +
                       b.Button(MatchNamed("AvatarCtl%d", n), 10, 20, kMatchSeatW - 20, 90, "") +
                       b.Label(MatchNamed("AvatarName%d", s), 10, 120, 130) +
                       b.Picture(MatchNamed("AvatarDatoutie%d", n), 110, 4, 30, 30) +
                       b.Picture(MatchNamed("close%d", s), 0, 0, kMatchSeatW, kMatchSeatH, "empty.an");
    int x = 4;
    for (const char* mark : {"charready%d", "havepet%d", "master%d", "Cheerband%d"}) {
        body += b.Picture(MatchNamed(mark, s), x, 4, 12, 12, "button.an");
        x += 14;
    }
    // Seats fill three columns row by row: s = 4 gives column 1, row 1, so its window stands at
    // (154, 154) inside "win1".
    const int col = s % 3, row = s / 3;
    return LayoutElement("Window", MatchNamed("matchseat%d", s), col * (kMatchSeatW + 4), row * (kMatchSeatH + 4),
                         kMatchSeatW, kMatchSeatH, "", body);
}

std::string MatchSongPanel(const MatchLayoutBuilder& b) {
    std::string body = b.Label("songname", 10, 10, 200, "歌曲") + b.Label("songid", 10, 28, 60) +
                       b.Label("songlevel", 80, 28, 60) + b.Label("songspeed", 80, 46, 60) +
                       b.Button("songpre", 150, 46, 20, 16, "<") + b.Button("songnext", 174, 46, 20, 16, ">") +
                       b.Label("hiteftname", 10, 64, 100, "打击效果") + b.Button("eftpre", 150, 64, 20, 16, "<") +
                       b.Button("eftnext", 174, 64, 20, 16, ">") + b.Label("dancemode1", 10, 46, 60, "速度");
    for (int i = 1; i <= 11; ++i) body += b.Picture(MatchNamed("hiteft%d", i), 200 + 6 * i, 64, 16, 16, "button.an");
    int x = 10;
    for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) {
        // `team + 4` skips the four letters "team", so the captions read A, B, C and Freedom.
        body += b.Button(team, x, 86, 60, 20, team + 4, "CheckBox");
        x += 66;
    }
    for (int i = 0; i < 4; ++i) body += b.Label(MatchNamed("matchmode%d", i), 10, 112, 140);
    body += b.Label("model1", 10, 236, 140, "赛事模式") + b.Picture("Cairen", 150, 112, 40, 16);
    // The 37 scene pictures, and the random one after them, share one rectangle; moving the
    // preview means changing both lines.
    for (int i = 0; i <= 36; ++i) body += b.Picture(MatchNamed("scene%d", i), 160, 140, 120, 90, "team.an");
    body += b.Picture("randomscene", 160, 140, 120, 90, "difficult.an");
    // The clock's parts are placed from the corner of "wintime", not of the panel, because they
    // become its body.
    std::string time = b.Number("time_minute", 0, 0, 24) + b.Label("timecolon", 26, 0, 8, ":") +
                       b.Number("time_second", 36, 0, 24);
    body += b.Element("Window", "wintime", 10, 140, 80, 20, "", time);
    return b.Element("Window", "win2", 490, 40, 300, 260, "background=\"panel.an\"", body + b.Curtains(2));
}

struct MatchButtonPlace {
    const char* name;
    const char* caption;
};

// The order here sets the place on screen: six buttons to a row. Inserting one shifts those after
// it, in the layout and in the click points alike.
constexpr MatchButtonPlace kMatchButtons[] = {
    {"ready", "准备"},    {"start", "开始"},   {"songselect", "选歌"}, {"look", "观战"},
    {"leaveroom", "返回"}, {"changeroomname", "房名"}, {"invite", "邀请"},   {"setting", "选项"},
    {"RoomPet", "伙伴"},  {"tools", "道具"},   {"roomangel", "游乐场"}, {"play", "上场"},
};

std::string MatchButtons(const MatchLayoutBuilder& b) {
    std::string body;
    int i = 0;
    for (const MatchButtonPlace& p : kMatchButtons) {
        const char* kind = std::string(p.name) == "start" ? "CheckBox" : "Button";
        // Entry 7, "setting", falls in column 1 of row 1 and so gets x = 10 + 76 = 86 and y = 10 +
        // 30 = 40. MatchRoomControlCentre repeats this arithmetic, so steps and sizes must change
        // in both places.
        body += b.Button(p.name, 10 + (i % 6) * 76, 10 + (i / 6) * 30, 70, 24, p.caption, kind);
        ++i;
    }
    body += b.Button("chose", 10, 76, 50, 20, "视角") +
            b.Element("ComboButton", "chose_list", 10, 100, 50, 60,
                      "combonum=\"3\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"") +
            b.Label("CurChose", 64, 78, 50) + b.Button("Lean", 118, 76, 50, 20, "倾斜", "CheckBox") +
            b.Button("Normal", 172, 76, 50, 20, "普通", "CheckBox") + b.Picture("disabble", 226, 76, 20, 20) +
            b.Picture("revdis", 250, 76, 20, 20) + b.Button("expression1", 274, 76, 40, 20, "表情") +
            b.Label("CheerbandAmount", 318, 78, 60);
    return b.Element("Window", "win3", kMatchButtonsX, kMatchButtonsY, 470, 170, "background=\"panel.an\"",
                     body + b.Curtains(3));
}

}  // namespace

std::pair<std::string, std::string> MatchRoomScreenLayout(const MatchRoomLayoutOptions& options) {
    MatchLayoutBuilder b(options);
    std::string head = b.Label("servername", 10, 7, 120) + b.Label("channelnum", 140, 7, 100) +
                       b.Label("roomid", 250, 7, 40) + b.Label("roomname", 300, 7, 200) +
                       b.Label("MusicName", 520, 7, 260) + "<Effects>" + MatchFade("AlphaTran", 1, 0) +
                       MatchFade("tranwin52", 0, 1) + "</Effects>\n";
    std::string seats;
    for (int s = 0; s < 6; ++s) seats += MatchSeat(b, s);
    // The chat panel of the other screens, with the contest room's list name.
    std::string chat = options.omit == "win4" ? std::string() : ChatPanelWindow(10, 400);
    // 13 is the length of the searched name with its two quotes. The quotes also end the loop: the
    // replacement does not contain the quoted old name, so each pass leaves one match fewer.
    for (size_t at = chat.find("\"AllChatList\""); at != std::string::npos; at = chat.find("\"AllChatList\""))
        chat.replace(at, 13, "\"ChatList\"");
    const std::string screen =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
        LayoutElement("Window", "matchhead", 0, 0, 800, 30, "background=\"panel.an\"", head) +
        b.Element("Window", "win1", 10, 40, 470, 310, "", seats + b.Curtains(1)) + MatchSongPanel(b) +
        MatchButtons(b) + chat + b.Element("Window", "shortcut", 0, 0, 800, 600) + "</Screen>\n";
    return {"Room\\VogMatchRoom.xml", screen};
}

MatchRoomPoint MatchRoomControlCentre(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kMatchButtons)); ++i)
        if (name == kMatchButtons[i].name)
            return {kMatchButtonsX + 10 + (i % 6) * 76 + 35, kMatchButtonsY + 10 + (i / 6) * 30 + 12};
    return {0, 0};
}
