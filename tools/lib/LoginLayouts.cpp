/*
 * Builds the XML of the login screen, the server selection screen and four dialogs as strings,
 * returned as pairs of path and text. Small helpers turn a name, a rectangle and a look into one
 * element; a layout function joins these into a body, wraps it in windows and puts the Screen
 * header before them. Order in the string matters, since an earlier sibling lies in front of a
 * later one. The click point functions reuse the layouts' position constants, so most buttons and
 * their click points move together; the selection screen's Quit and EnterRoom centres are written
 * out as numbers.
 */
#include "LoginLayouts.h"

#include <string>

#include "ChatLayouts.h"

namespace {

// The four looks of a button kind of the screens' picture sets.
std::string LoginLooks(const std::string& kind) {
    // The suffixes have to match the picture names: "button" gives button.an, buttonhover.an,
    // buttondown.an and buttongray.an, the four names that LoginPictures.cpp lists for that kind.
    return "bgnormal=\"" + kind + ".an\" bghover=\"" + kind + "hover.an\" bgpushed=\"" + kind +
           "down.an\" bggray=\"" + kind + "gray.an\"";
}

// The panel's rectangle on the 800 by 600 screen, centred across it (250 + 300 + 250).
// LoginPictures.cpp paints the login "panel" picture at the same 300 by 200, so a new size belongs
// in both places.
constexpr int kLoginPanelX = 250, kLoginPanelY = 300, kLoginPanelW = 300, kLoginPanelH = 200;

// One row of the placement table. x and y count from the panel's corner, not the screen's, and
// name is the control name written into the XML.
struct LoginControlPlace {
    const char* name;
    int x, y, w, h;
};

// Inside the login panel.
constexpr LoginControlPlace kLoginPlaces[] = {
    {"UserName", 90, 20, 180, 22}, {"Password", 90, 54, 180, 22}, {"SaveID", 90, 86, 64, 20},
    {"OK", 30, 120, 70, 24},       {"Quit", 200, 120, 70, 24},     {"register", 115, 120, 70, 24},
    {"virus", 115, 160, 70, 24},   {"ver", 10, 176, 100, 16},
};

// Linear search by content. The reference points into the constant table, so callers may keep it.
const LoginControlPlace& LoginPlace(const std::string& name) {
    for (const LoginControlPlace& place : kLoginPlaces)
        if (name == place.name) return place;
    // An unknown name gets the first row, the UserName box, rather than an error, so that row has
    // to stay first for the fallback to mean the same.
    return kLoginPlaces[0];
}

// The element carries the name passed in, not the row's own. A name missing from the table
// therefore still appears in the XML, but on top of the UserName box.
std::string LoginElement(const char* kind, const char* name, const std::string& extra) {
    const LoginControlPlace& p = LoginPlace(name);
    return LayoutElement(kind, name, p.x, p.y, p.w, p.h, extra);
}

// Takes the rectangle of the box it belongs to, so both move with one table row. "Password" yields
// a window called "PasswordField" at 90, 54.
std::string LoginField(const char* box) {
    const LoginControlPlace& p = LoginPlace(box);
    return LayoutElement("Window", std::string(box) + "Field", p.x, p.y, p.w, p.h, "background=\"field.an\"");
}

// The caption goes into the attribute unescaped, so it must not contain a double quote.
std::string LoginButton(const char* name, const std::string& caption) {
    return LoginElement("Button", name, LoginLooks("button") + " color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

}  // namespace

std::pair<std::string, std::string> LoginScreenLayout() {
    // The two captions are placed by hand, 2 pixels below the top of their boxes (22 against 20,
    // 56 against 54). They do not follow the table, so moving a box there means moving its caption
    // here.
    const std::string body =
        LayoutElement("Label", "UserNameText", 10, 22, 76, 16, "color=\"FFFFFFFF\" labeltext=\"帐号\"") +
        LayoutElement("Label", "PasswordText", 10, 56, 76, 16, "color=\"FFFFFFFF\" labeltext=\"密码\"") +
        LoginElement("EditBox", "UserName", "color=\"FF800080\" limittext=\"31\"") +
        LoginElement("EditBox", "Password", "color=\"FF800080\" limittext=\"16\" ispassword=\"true\"") +
        LoginElement("CheckBox", "SaveID", LoginLooks("tab") + " color=\"FFFFFFFF\" labeltext=\"记住帐号\"") +
        LoginButton("OK", "确定") + LoginButton("Quit", "退出") + LoginButton("register", "注册") +
        LoginButton("virus", "查毒") + LoginElement("Label", "ver", "color=\"FFFFFFFF\" labeltext=\"\"") +
        // The light fields behind the two boxes (later siblings lie further back).
        LoginField("UserName") + LoginField("Password");
    // LoginBack comes after LoginWin because it covers the whole screen: placed first, it would
    // lie in front of the panel and hide it.
    const std::string screen = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                               LayoutElement("Window", "LoginWin", kLoginPanelX, kLoginPanelY, kLoginPanelW,
                                             kLoginPanelH, "background=\"panel.an\"", body) +
                               LayoutElement("Window", "LoginBack", 0, 0, 800, 600, "background=\"bg.an\"") +
                               "</Screen>\n";
    return {"Login\\VogLogin.xml", screen};
}

// Adds the panel's corner to the control's centre inside the panel. "OK" gives 250 + 30 + 35 = 315
// and 300 + 120 + 12 = 432. An unknown name gives the centre of the UserName box, (430, 331).
LoginPoint LoginControlCentre(const std::string& name) {
    const LoginControlPlace& p = LoginPlace(name);
    return {kLoginPanelX + p.x + p.w / 2, kLoginPanelY + p.y + p.h / 2};
}

namespace {

// First server button; the rows step by height plus 6. Six rows end at 120 + 5 * 36 + 30 = 330,
// inside the ServerPanel, which ends at 350. The gap of 6 is written both in the layout and in
// LobbySelControlCentre, and the two must agree.
constexpr int kSelServerX = 40, kSelServerY = 120, kSelServerW = 160, kSelServerH = 30;
// The same for the channels with a gap of 4: nine rows end at 120 + 8 * 34 + 30 = 422, above the
// ChannelPanel's lower edge at 440.
constexpr int kSelChannelX = 260, kSelChannelY = 120, kSelChannelW = 300, kSelChannelH = 30;

// Also makes check boxes, through kind. A null look writes the normal picture alone and leaves out
// the hover, pushed and grey attributes.
std::string SelButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                      const char* kind = "Button", const char* look = "button") {
    // The dialogs' folder has the plain button picture only.
    const std::string looks = look ? LoginLooks(look) : "bgnormal=\"button.an\"";
    return LayoutElement(kind, name, x, y, w, h, looks + " color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// The height is fixed at 16, which is why callers shift labels by hand to centre them: 4 down
// beside a button 24 high.
std::string SelLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

}  // namespace

// Gives a bare Effects block, which has to go into the body of the window that is to fade. The two
// effects mirror each other: alpha 0 to 1 over a period of 600, then 1 to 0 over 1500.
std::string NowPlayingFades() {
    return "<Effects><AlphaBlend name=\"tranwin52\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" elapse=\"20\" "
           "period=\"600\" repeat_times=\"1\"/><AlphaBlend name=\"AlphaTran\" start_alpha_rate=\"1\" "
           "end_alpha_rate=\"0\" elapse=\"20\" period=\"1500\" repeat_times=\"1\"/></Effects>\n";
}

std::pair<std::string, std::string> LobbySelScreenLayout() {
    std::string servers, channels;
    for (int i = 0; i < 6; ++i)
        servers += SelButton("Server" + std::to_string(i), kSelServerX, kSelServerY + i * (kSelServerH + 6), kSelServerW,
                             kSelServerH, "", "CheckBox", "server");
    for (int k = 0; k < 9; ++k) {
        const std::string n = std::to_string(k);
        // One row from left to right: button 260 to 560, state mark from 564, occupancy bar 584 to
        // 674, double mark 678 to 694, which leaves room for the scroll bar at 700. The offsets 7
        // and 10 centre items 16 and 10 high in a row of 30.
        const int y = kSelChannelY + k * (kSelChannelH + 4);
        channels += SelButton("Channel" + n, kSelChannelX, y, kSelChannelW, kSelChannelH, "", "CheckBox", "channel") +
                    LayoutElement("Window", "ChannelState" + n, kSelChannelX + kSelChannelW + 4, y + 7, 16, 16,
                                  "background=\"panel.an\"") +
                    LayoutElement("ProgressBar", "exp_progress" + n, kSelChannelX + kSelChannelW + 24, y + 10, 90, 10,
                                  "forename=\"barfill.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"9\"") +
                    LayoutElement("Window", "ExpDouble" + n, kSelChannelX + kSelChannelW + 118, y + 7, 16, 16,
                                  "background=\"panel.an\"");
    }
    // Each window fades in as the screen opens (tranwin11, 21, 31) and out as it closes (12, 22, 32).
    auto fades = [](const std::string& n) {
        // The digit is appended straight to n, so the names must not collide with other effects:
        // an n of "5" would produce tranwin52, which the music title already uses.
        return "<Effects><AlphaBlend name=\"tranwin" + n + "1\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" "
               "elapse=\"20\" period=\"400\" repeat_times=\"1\"/><AlphaBlend name=\"tranwin" + n +
               "2\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"20\" period=\"400\" repeat_times=\"1\"/>"
               "</Effects>\n";
    };
    // The list panels lie behind their buttons: later siblings lie further back.
    const std::string win1 =
        LayoutElement("Window", "win1", 0, 0, 800, 600, "",
                      servers + LayoutElement("Window", "ServerPanel", 20, 110, 200, 240, "background=\"list.an\"") +
                          fades("1"));
    // Like win1 and win3, this window starts at 0, 0 and fills the screen, so its children's
    // coordinates are screen coordinates. LobbySelControlCentre relies on that and adds no window
    // offset.
    const std::string win2 = LayoutElement(
        "Window", "win2", 0, 0, 800, 600, "",
        channels +
            LayoutElement("ScrollBarV", "ServerScroll", 700, 120, 16, 300, "minrange=\"0\" maxrange=\"10\"",
                          "<Handle background=\"thumb.an\"/>\n") +
            LayoutElement("Window", "ChannelPanel", 250, 110, 470, 330, "background=\"channels.an\"") + fades("2"));
    // The four region labels share one rectangle, so showing two at once would print one over the
    // other. The two "selected" bars sit 4 pixels below their mode buttons (440 + 26 + 4 = 470).
    // MusicName is placed inside MusicWin, so its 0, 4 is not a screen position.
    std::string win3 = SelButton("EnterRoom", 600, 520, 90, 30, "进入") + SelButton("Quit", 700, 520, 90, 30, "返回") +
                       SelButton("NewerTeach", 40, 520, 90, 30, "教学") +
                       SelButton("keyboardmode", 40, 440, 80, 26, "键盘", "CheckBox", "mode") +
                       SelButton("blanketmode", 130, 440, 80, 26, "跳舞毯", "CheckBox", "mode") +
                       LayoutElement("Window", "keyboardselected", 40, 470, 80, 10, "background=\"barfill.an\"") +
                       LayoutElement("Window", "blanketselected", 130, 470, 80, 10, "background=\"barfill.an\"") +
                       SelLabel("curServerpage", 60, 350, 30) +
                       SelLabel("maxServerpage", 100, 350, 30) + SelButton("btServerleft", 20, 350, 30, 20, "<", "Button", "arrow") +
                       SelButton("btServerright", 140, 350, 30, 20, ">", "Button", "arrow") +
                       LayoutElement("Window", "WebPos", 724, 120, 70, 300) +
                       // The track's title fades in as it starts and out ten seconds later.
                       LayoutElement("Window", "MusicWin", 300, 16, 240, 24, "",
                                     SelLabel("MusicName", 0, 4, 240) + NowPlayingFades()) +
                       SelLabel("ADhuanan_label", 600, 430, 180, "华南") + SelLabel("ADhuadong_label", 600, 430, 180, "华东") +
                       SelLabel("ADhuabei_label", 600, 430, 180, "华北") +
                       SelLabel("ADheilongjiang_label", 600, 430, 180, "黑龙江") + SelLabel("xmas", 0, 0, 10) +
                       SelLabel("normal", 0, 0, 10) + SelLabel("new", 0, 0, 10);
    // SelBack has to stay last: it is the only one of the four full-screen windows with a
    // background, and further forward it would cover the windows after it.
    const std::string screen = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + win1 + win2 +
                               LayoutElement("Window", "win3", 0, 0, 800, 600, "", win3 + fades("3")) +
                               LayoutElement("Window", "SelBack", 0, 0, 800, 600, "background=\"bg.an\"") + "</Screen>\n";
    return {"LobbySel\\VogLobbySel.xml", screen};
}

LoginPoint LobbySelControlCentre(const std::string& name) {
    // rfind with start 0 matches at the very beginning only, so this is a prefix test. What
    // follows the prefix must begin with a number: std::stoi throws on "ServerPanel" or
    // "ChannelState0".
    if (name.rfind("Server", 0) == 0) {
        const int i = std::stoi(name.substr(6));
        // The index is not checked against the six buttons. "Server2" gives 40 + 80 = 120 and 120
        // + 2 * 36 + 15 = 207.
        return {kSelServerX + kSelServerW / 2, kSelServerY + i * (kSelServerH + 6) + kSelServerH / 2};
    }
    if (name.rfind("Channel", 0) == 0) {
        const int k = std::stoi(name.substr(7));
        // "Channel8", the last row, gives 260 + 150 = 410 and 120 + 8 * 34 + 15 = 407.
        return {kSelChannelX + kSelChannelW / 2, kSelChannelY + k * (kSelChannelH + 4) + kSelChannelH / 2};
    }
    // Worked out by hand from the rectangle in win3: 700 + 90 / 2 and 520 + 30 / 2. Moving the
    // button there means changing these numbers too.
    if (name == "Quit") return {745, 535};
    // The centre of EnterRoom, also returned for every name not handled above.
    return {645, 535};
}

std::pair<std::string, std::string> TokenDlgLayout() {
    // Positions count from the corner of the dialog window, which is wrapped around this body
    // below. The null look picks the single plain button picture.
    const std::string body = SelLabel("LingPaiText", 20, 20, 260, "请输入令牌上的数字") +
                             LayoutElement("EditBox", "EditLingPai", 20, 50, 260, 22, "color=\"FF000000\" limittext=\"16\"") +
                             SelButton("LingPai-OK", 40, 100, 80, 24, "确定", "Button", nullptr) +
                             SelButton("LingPai-Cancel", 180, 100, 80, 24, "取消", "Button", nullptr);
    const std::string window =
        LayoutElement("Window", "WinMainEffect", 250, 220, 300, 140, "background=\"panel.an\"", body);
    return {"logindlg\\LingPaiDlg.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + window + "</Screen>\n"};
}

std::pair<std::string, std::string> MatrixDlgLayout() {
    std::string body = SelLabel("JuZhenKaText", 20, 14, 260, "请输入矩阵卡上对应的数字");
    // The cells are 90 apart: labels at 20, 110 and 200, boxes 30 to the right of them. The last
    // box ends at 230 + 50 = 280, which leaves a margin of 20 in the window of 300.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        body += SelLabel("LabelJuZhenKa" + n, 20 + i * 90, 44, 30) +
                LayoutElement("EditBox", "EditJuZhenKa" + n, 50 + i * 90, 40, 50, 22,
                              "color=\"FF000000\" limittext=\"4\"");
    }
    body += SelButton("JuZhenKa-OK", 40, 100, 80, 24, "确定", "Button", nullptr) + SelButton("JuZhenKa-Cancel", 180, 100, 80, 24, "取消", "Button", nullptr);
    const std::string window =
        LayoutElement("Window", "WinMainEffect", 250, 220, 300, 140, "background=\"panel.an\"", body);
    return {"logindlg\\JuZhenKaDlg.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + window + "</Screen>\n"};
}

std::pair<std::string, std::string> LobbyselHelpLayout() {
    const std::string page1 = SelLabel("Pic1Text", 20, 20, 320, "选择服务器和频道，再点击“进入”开始游戏");
    const std::string page2 = SelLabel("Pic2Text", 20, 20, 320, "键盘或跳舞毯：在右下方选择操作方式");
    // Both pages take the same rectangle and Pic1, the earlier sibling, lies in front, so Pic2 can
    // be read properly only while Pic1 is hidden.
    const std::string body =
        LayoutElement("Window", "Pic1", 20, 20, 360, 120, "background=\"page.an\"", page1) +
        LayoutElement("Window", "Pic2", 20, 20, 360, 120, "background=\"page.an\"", page2) +
        SelButton("Pic1Btn", 20, 150, 40, 24, "1", "Button", nullptr) +
        SelButton("Pic2Btn", 70, 150, 40, 24, "2", "Button", nullptr) +
        SelButton("CheckMoveUpHelp", 120, 150, 100, 24, "不再显示", "CheckBox", nullptr) +
        SelButton("ButtonOK", 280, 150, 80, 24, "确定", "Button", nullptr);
    const std::string window =
        LayoutElement("Window", "WinMainEffect", 200, 180, 400, 190, "background=\"panel.an\"", body);
    return {"LobbyselHelp\\LobbyselHelp.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + window + "</Screen>\n"};
}

std::pair<std::string, std::string> NewPlayerDlgLayout() {
    // Indexed by row below, so the number of titles and the loop's bound have to change together.
    static const char* const kRowTitles[6] = {"肤色", "体型", "发型", "上衣", "下装", "鞋子"};
    std::string body = LayoutElement("AvtShow", "Avtar", 20, 50, 220, 300, "") + SelLabel("nick", 20, 20, 220);
    for (int row = 0; row < 6; ++row) {
        const std::string n = std::to_string(row);
        // The rows are 46 apart, with the title 16 above its arrows. Row 5 has y = 290 and its
        // arrows end at 314, clear of the OK button at 340; a seventh row at 336 would run into
        // it.
        const int y = 60 + row * 46;
        body += SelLabel("Title" + n, 260, y - 16, 180, kRowTitles[row]) +
                SelButton("left" + n, 260, y, 30, 24, "<", "Button", "arrow") + SelLabel("Label" + n, 300, y + 4, 100) +
                SelButton("right" + n, 410, y, 30, 24, ">", "Button", "arrow");
    }
    body += SelButton("OK", 320, 340, 100, 26, "确定", "Button", nullptr);
    const std::string window =
        LayoutElement("Window", "WinMainEffect", 170, 110, 460, 380, "background=\"panel.an\"", body);
    return {"NewPlayerDlg\\NewPlayerDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + window + "</Screen>\n"};
}

std::vector<std::pair<std::string, std::string>> LoginLayouts() {
    // A new layout has to be listed here as well to be part of the set. Every call builds all six
    // texts again.
    return {LoginScreenLayout(), LobbySelScreenLayout(), TokenDlgLayout(), MatrixDlgLayout(), LobbyselHelpLayout(),
            NewPlayerDlgLayout()};
}
