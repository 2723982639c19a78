/*
 * Generates the screens of the shared house and the own house as XML text, together with the small
 * picture set they draw from. The screen functions compose LayoutElement strings from the inside
 * out: first the controls of each window, then the windows, then the Screen element around them.
 * Both screens repeat many control names and positions, such as the header, the side column and
 * the help window, but each is written out separately, so a change to one does not reach the
 * other. CohabitHousePictureFiles makes plain coloured pictures and the tables that index them,
 * and serves both screens.
 */
#include "HouseLayouts.h"

#include "ChatLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

// Goes in front of the picture, animation and table names alike, so the names recorded in the
// tables match the paths of the files.
constexpr const char* kHouseSet = "My3dHouse\\";

// Gives each button the same look and a height of 22; the columns below step by 26, which leaves 4
// pixels between buttons.
std::string HouseButton(const std::string& name, int x, int y, int w, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, 22,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string HouseLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// Writes one fade as an AlphaBlend element, to be placed inside an Effects block. The rates are
// whole numbers, and the callers use only 0 and 1: from 0 to 1 appears, from 1 to 0 vanishes. Each
// fade is set to run once.
std::string HouseFade(const std::string& name, int from, int to) {
    return "<AlphaBlend name=\"" + name + "\" start_alpha_rate=\"" + std::to_string(from) + "\" end_alpha_rate=\"" +
           std::to_string(to) + "\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>";
}

}  // namespace

std::pair<std::string, std::string> CohabitHouseLayout() {
    // The four town labels share one place at 400, 6, so the header has room for just one of them
    // at a time.
    const std::string head = HouseLabel("servername", 10, 6, 110) + HouseLabel("channelnum", 124, 6, 100) +
                             HouseLabel("housename", 230, 6, 160) + HouseLabel("LabMoonCity", 400, 6, 60, "月光城") +
                             HouseLabel("LabAngelCounty", 400, 6, 60, "天使郡") +
                             HouseLabel("LabStarLight", 400, 6, 60, "星光镇") +
                             HouseLabel("LabRainBow", 400, 6, 60, "彩虹村");
    // The track title fades in and out in a window of its own, so the header stays.
    const std::string banner = HouseLabel("MusicName", 0, 0, 220) + "<Effects>" + HouseFade("AlphaTran", 1, 0) +
                               HouseFade("tranwin52", 0, 1) + "</Effects>\n";
    // The right-hand column of house buttons slides in and out.
    const std::string side = HouseButton("houseexit", 0, 0, 70, "返回") + HouseButton("housefamily", 0, 26, 70, "消息") +
                             HouseButton("houseangel", 0, 52, 70, "咨询") + HouseButton("houserank", 0, 78, 70, "赛事") +
                             HouseButton("housewedding", 0, 104, 70, "娱乐") + HouseButton("Visit", 0, 130, 70, "小屋") +
                             HouseButton("xiaowu", 0, 156, 70, "装扮") + HouseButton("Btn_photo", 0, 182, 70, "拍照") +
                             "<Effects>" + HouseFade("tranwin11", 0, 1) + HouseFade("tranwin12", 1, 0) + "</Effects>\n";
    // Six buttons at a step of 60; the last ends at 300 + 56 = 356, inside the bar's 360. The two
    // fades at the end belong to this bar and carry names different from those of the side column.
    const std::string bar = HouseButton("mail", 0, 0, 56, "邮件") + HouseButton("yigui", 60, 0, 56, "衣柜") +
                            HouseButton("daoju", 120, 0, 56, "道具") + HouseButton("changpianji", 180, 0, 56, "唱片") +
                            HouseButton("dianshi", 240, 0, 56, "电视") + HouseButton("chongwu", 300, 0, 56, "宠物") +
                            "<Effects>" + HouseFade("tranwin21", 0, 1) + HouseFade("tranwin22", 1, 0) + "</Effects>\n";
    const std::string help = HouseLabel("helptext", 10, 10, 260, "欢迎来到爱的小屋") +
                             HouseButton("helpOk", 40, 60, 80, "不再提示") + HouseButton("helpColse", 160, 60, 80, "关闭");
    // The chat panel of the house is "win3"; its emote button is "expression1".
    std::string chat = ChatPanelWindow(10, 400);
    // The quotes are part of the search text, so only a whole attribute value matches:
    // "expression" is not found inside a longer name. Just the first occurrence of each is
    // replaced, and a name that does not occur leaves the panel as it was.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"win4\"", "\"win3\""},
                                   std::pair<std::string, std::string>{"\"expression\"", "\"expression1\""}})
        if (const size_t at = chat.find(from); at != std::string::npos) chat.replace(at, from.size(), to);
    // "uihide" and "uidisplay" take the same spot, being the two states of one switch. "shortcut"
    // covers the whole 800 by 600 and is written last, so that the controls before it lie over it.
    const std::string screen =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
        LayoutElement("Window", "househead", 0, 0, 800, 28, "background=\"panel.an\"", head) +
        LayoutElement("Window", "musicbanner", 470, 6, 220, 16, "", banner) +
        LayoutElement("Window", "houseside", 720, 60, 72, 206, "", side) +
        LayoutElement("Window", "housebar", 420, 560, 360, 24, "", bar) +
        HouseButton("uihide", 770, 34, 22, "-") + HouseButton("uidisplay", 770, 34, 22, "+") +
        HouseButton("LoudSpeaker", 320, 570, 40, "喇叭") +
        LayoutElement("Window", "Win_help", 250, 200, 300, 100, "background=\"panel.an\"", help) + chat +
        // The couple photo's two figures are posed in viewers kept off the screen.
        LayoutElement("Window", "photoviews", 800, 0, 120, 100, "",
                      LayoutElement("AvtShow", "Avt_Host", 0, 0, 60, 80) +
                          LayoutElement("AvtShow", "Avt_Partner", 60, 0, 60, 80) + HouseLabel("lbl_Avt_photo", 0, 80, 120)) +
        LayoutElement("Window", "shortcut", 0, 0, 800, 600) + "</Screen>\n";
    // The path comes first and the text second, the same order as in the other lists of generated
    // files.
    return {"My3dHouse\\MyCohabitHouseEx.xml", screen};
}

std::vector<std::pair<std::string, std::string>> CohabitHousePictureFiles() {
    struct Look {
        const char* picture;
        uint32_t argb;
    };
    // Colours are written with alpha in the top byte: the panel's C0 lets the scene show through,
    // FF is solid, and "empty" is fully transparent. A new picture needs only an entry here, since
    // the loop makes its file and its animation.
    static const Look kLooks[] = {{"panel", 0xC0402838u}, {"button", 0xFFB04070u}, {"empty", 0x00000000u},
                                  {"task", 0xFFFFE040u},  {"tasking", 0xFF40C0FFu}, {"tasked", 0xFF60E060u},
                                  {"GrowSysLogHappy", 0xFF60E060u}, {"GrowSysLogUnHappy", 0xFFE04040u},
                                  {"bar", 0xFF60C040u}, {"barback", 0xFF303030u}};
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Look& look : kLooks) {
        const std::string picture = std::string(kHouseSet) + look.picture + ".png";
        // The frame refers to its picture by index, taken as the list's size before the picture is
        // added. This line therefore has to come before the push_back below: "panel" gets 0 and
        // "button" 1, whereas after it each frame would point one too far.
        animations.push_back(PicSetAnimation{std::string(kHouseSet) + look.picture + ".an",
                                             {PicSetFrame{static_cast<uint32_t>(pictures.size())}}});
        pictures.push_back(picture);
        // The picture is one colour throughout, 8 by 8 pixels, and the size given to the encoder
        // has to match that of the pixels.
        files.emplace_back(picture, EncodePng(SolidPixels(8, 8, look.argb), 8, 8));
    }
    // Runs after the loop because the tables describe the complete lists. The three of them must
    // be stored along with the pictures they were made from, as the frames hold positions in this
    // very order.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.emplace_back(std::string(kHouseSet) + "pid.dat", tables.pid);
    files.emplace_back(std::string(kHouseSet) + "ani.dat", tables.ani);
    files.emplace_back(std::string(kHouseSet) + "ann.dat", tables.ann);
    return files;
}

namespace {

// Composes the own house's screen. It differs from the shared one in its fold-out toolbar, the
// grow-system window and the place of its help window, and it has no chat panel or photo viewers.
std::string MyHouseScreen() {
    const std::string head =
        HouseLabel("servername", 10, 6, 110) + HouseLabel("channelnum", 124, 6, 100) + HouseLabel("housename", 230, 6, 160);
    // The track title fades in and out in a window of its own, so the header stays.
    const std::string banner = HouseLabel("MusicName", 0, 0, 220) + "<Effects>" + HouseFade("AlphaTran", 1, 0) +
                               HouseFade("tranwin52", 0, 1) + "</Effects>\n";
    // Six buttons here against eight in the shared house, and "Visit" bears another caption there.
    const std::string side = HouseButton("houseexit", 0, 0, 70, "返回") + HouseButton("housefamily", 0, 26, 70, "消息") +
                             HouseButton("houseangel", 0, 52, 70, "咨询") + HouseButton("houserank", 0, 78, 70, "赛事") +
                             HouseButton("housewedding", 0, 104, 70, "娱乐") + HouseButton("Visit", 0, 130, 70, "拜访") +
                             "<Effects>" + HouseFade("tranwin11", 0, 1) + HouseFade("tranwin12", 1, 0) + "</Effects>\n";
    // The fold-out toolbar: "OnOpen" alone until it is clicked.
    std::string bar = HouseButton("OnOpen", 0, 0, 40, "展开") + HouseButton("OnClose", 0, 0, 40, "收起");
    // Control name and caption of each tool, in the order they appear from left to right.
    static const char* const kTools[][2] = {{"mail", "邮件"},    {"yigui", "衣柜"},  {"daoju", "道具"},
                                            {"changpianji", "唱片"}, {"dianshi", "电视"}, {"chongwu", "宠物"},
                                            {"wing", "翅膀"},    {"Bangle", "手镯"}, {"Garden", "花园"},
                                            {"plant", "种植"}};
    // Starts behind "OnOpen" and "OnClose", which share the first 40 pixels. Ten tools at a step
    // of 50 put the last at 44 + 9 * 50 = 494, ending at 542 within the bar's 600; an eleventh
    // would end at 592 and still fit, a twelfth would not.
    int x = 44;
    for (const auto& tool : kTools) {
        bar += HouseButton(tool[0], x, 0, 48, tool[1]);
        x += 50;
    }
    bar += "<Effects>" + HouseFade("tranwin21", 0, 1) + HouseFade("tranwin22", 1, 0) + "</Effects>\n";
    const std::string help = HouseLabel("helptext", 10, 10, 260, "欢迎来到你的小屋") +
                             HouseButton("helpOk", 40, 60, 80, "知道了") + HouseButton("helpColse", 160, 60, 80, "关闭");
    std::string logRows, friendRows;
    // Names count from 1 while positions count from 0, hence i - 1: row 7 stands at 4 + 22 * 6 =
    // 136 and ends at 152. Each row begins with the happy picture as its default.
    for (int i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        logRows += LayoutElement("Label", "Lab_GrowSysLogPicture_" + n, 4, 4 + 22 * (i - 1), 16, 16,
                                 "background=\"GrowSysLogHappy.an\"") +
                   HouseLabel("Lab_GrowSysLog_" + n, 24, 4 + 22 * (i - 1), 440);
    }
    // The rows are 28 apart to make room for buttons 22 high. Row 5 starts at 4 + 28 * 4 = 116 and
    // its buttons end at 138, above the page buttons at 146.
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        const int y = 4 + 28 * (i - 1);
        friendRows += HouseLabel("Lab_GrowSysFriendName_" + n, 4, y, 100) +
                      LayoutElement("ProgressBar", "Pro_GrowSysFriend_" + n, 110, y + 2, 160, 12,
                                    "forename=\"bar.an\" backname=\"barback.an\"") +
                      HouseButton("Btn_GrowSysFriendIrrigate_" + n, 280, y, 56, "浇水") +
                      HouseButton("Btn_GrowSysFriendGain_" + n, 340, y, 56, "摘果");
    }
    // The log and friend panels occupy the same rectangle below the two buttons that name them, so
    // only one is meant to show at a time.
    const std::string grow =
        HouseButton("Btn_GrowLog", 10, 6, 80, "成长日志") + HouseButton("Btn_GrowFriend", 96, 6, 80, "好友果园") +
        HouseButton("Btn_GrowClose", 440, 6, 40, "关闭") +
        LayoutElement("Window", "Win_GrowSysLogPanel", 10, 34, 470, 170, "",
                      logRows + HouseButton("Btn_GrowSysLogUp", 300, 158, 80, "上一页") +
                          HouseButton("Btn_GrowSysLogDown", 386, 158, 80, "下一页")) +
        LayoutElement("Window", "Win_GrowSysFriendPanel", 10, 34, 470, 170, "",
                      friendRows + HouseButton("Btn_GrowSysFriendUp", 300, 146, 80, "上一页") +
                          HouseButton("Btn_GrowSysFriendDown", 386, 146, 80, "下一页"));
    // "pop_GrowBtnPanel" is written with no content, only a name and a place. As in the shared
    // house, "shortcut" comes last and spans the whole screen.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "househead", 0, 0, 800, 28, "background=\"panel.an\"", head) +
           LayoutElement("Window", "musicbanner", 470, 6, 220, 16, "", banner) +
           LayoutElement("Window", "houseside", 720, 60, 72, 180, "", side) +
           LayoutElement("Window", "housebar", 150, 566, 600, 24, "", bar) +
           HouseButton("uihide", 770, 34, 22, "-") + HouseButton("uidisplay", 770, 34, 22, "+") +
           LayoutElement("Window", "Win_help", 20, 440, 300, 100, "background=\"panel.an\"", help) +
           LayoutElement("Window", "pop_GrowBtnPanel", 10, 520, 100, 30, "") +
           LayoutElement("Window", "Win_GrowSys", 10, 40, 490, 216, "background=\"panel.an\"", grow) +
           LayoutElement("Window", "shortcut", 0, 0, 800, 600) + "</Screen>\n";
}

std::string PlantMenuScreen() {
    // Two entries of 22 pixels fill the menu's height of 44, so a third would need a taller menu.
    const std::string items = LayoutElement("Button", "plantLog", 0, 0, 100, 22,
                                            "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"成长系统\"") +
                              LayoutElement("Button", "plantPlant", 0, 22, 100, 22,
                                            "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"种植\"");
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("PopMenu", "Plant_Pop_Menu", 620, 470, 100, 44, "background=\"panel.an\"", items) +
           "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MyHouseLayouts() {
    // Returns only the two screens; the pictures they name come from CohabitHousePictureFiles and
    // have to be stored as well.
    return {{"My3dHouse\\MyHouseEx.xml", MyHouseScreen()}, {"My3dHouse\\Plant_PopMenu.xml", PlantMenuScreen()}};
}
