/*
 * Composes the family centre's XML from small element helpers: each page function returns one
 * finished window, CentreScreen places the three pages on one rectangle inside the frame, and
 * FamilyCentreLayouts pairs the finished screens with their paths. Nothing is kept between calls.
 * The order of siblings matters, because later ones lie further back, so controls are written
 * before the pictures behind them. Many sizes repeat those of the generated pictures, which are
 * drawn unscaled, and the two have to change together.
 */
#include "FamilyLayouts.h"

#include "ChatLayouts.h"
#include "LoginLayouts.h"

namespace {

// Opens the Screen element but does not close it: each function that starts with this has to
// append the closing tag itself.
std::string FlHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Makes the numbered control names, so FlN("emblem", 3) is emblem3.
std::string FlN(const char* prefix, int i) { return prefix + std::to_string(i); }

// The kind lets a tab or a toggle look like a push button: passing CheckBox changes the element's
// type and nothing else.
std::string FlButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, h,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string FlLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string FlStatic(const std::string& name, int x, int y, int w, int h, const std::string& picture) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"" + picture + "\"");
}

// The size 20 by 16 is that of tick.png and tickon.png, the pictures for the two states.
std::string FlTick(const std::string& name, int x, int y) {
    return LayoutElement("CheckBox", name, x, y, 20, 16, "bgnormal=\"tick.an\" bgpushed=\"tickon.an\"");
}

// The field picture is chosen by width, since a picture is not stretched: a field 300 wide takes
// longfield.an, one of 120 or 180 takes field.an. The limit goes out as limittext.
std::string FlEdit(const std::string& name, int x, int y, int w, int limit) {
    return LayoutElement("EditBox", name, x, y, w, 20,
                         std::string("color=\"FFFFFFFF\" background=\"") + (w >= 250 ? "longfield.an" : "field.an") +
                             "\" limittext=\"" + std::to_string(limit) + "\"");
}

std::string FlSmall(const std::string& name, int x, int y, const std::string& caption, const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, 30, 20, "bgnormal=\"small.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// The column count comes from the widths, so the two cannot disagree. The widths should add up to
// no more than the list's own: the ranking passes 40 + 110 + 70 + 160 = 380 for a list of 384.
std::string FlList(const std::string& name, int x, int y, int w, int h, const std::vector<int>& widths) {
    std::string cols = "<Columns count=\"" + std::to_string(widths.size()) + "\">";
    for (int width : widths) cols += "<Column width=\"" + std::to_string(width) + "\" color=\"FFF0F0F0\"/>";
    cols += "</Columns>\n";
    return LayoutElement("ReportList", name, x, y, w, h, "height=\"22\"", cols);
}

// Each page and the frame fade in (…1) and out (…2).
std::string FlFades(const std::string& n) {
    return "<Effects><AlphaBlend name=\"tranwin" + n + "1\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" elapse=\"20\" "
           "period=\"300\" repeat_times=\"1\"/><AlphaBlend name=\"tranwin" + n +
           "2\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>"
           "</Effects>\n";
}

std::string FoundingPage() {
    std::string emblems;
    // Five emblems to a row: number 7 lands at x 40 + 2 * 70 = 180 and y 250 + 80 = 330. Its tick
    // box is 20 wide under a picture of 56, so an offset of 18 centres it. The pictures start as
    // empty.an and are meant to be replaced by the emblems on show.
    for (int i = 0; i < 10; ++i) {
        const int x = 40 + (i % 5) * 70, y = 250 + (i / 5) * 80;
        emblems += FlStatic(FlN("emblem", i), x, y, 56, 56, "empty.an") +
                   FlTick(FlN("emblemcheck", i), x + 18, y + 58);
    }
    // The scroll range ends at 40, which is the fifty emblems less the ten places on the page.
    // More emblems or more places need a new maxrange. The track has the scroll bar's rectangle
    // and follows it, so it lies behind the handle.
    const std::string form =
        FlLabel("formname", 40, 40, 80, "家族名称") + FlEdit("EditFamilyName", 130, 40, 180, 12) +
        FlButton("checkname", 320, 38, 80, 24, "检查") + FlLabel("formslogan", 40, 80, 80, "家族口号") +
        FlEdit("EditAffiche", 130, 80, 300, 30) + FlLabel("formintro", 40, 120, 80, "家族简介") +
        FlEdit("EditIntro", 130, 120, 300, 150) + FlLabel("formemblem", 40, 220, 80, "家族徽章") + emblems +
        LayoutElement("ScrollBarV", "familycreat_scoll", 410, 250, 14, 150, "minrange=\"0\" maxrange=\"40\"",
                      "<Handle background=\"thumb.an\"/>\n") +
        FlStatic("emblemtrack", 410, 250, 14, 150, "track.an") +
        FlButton("submitcreate", 130, 430, 90, 28, "建立家族") + FlButton("cancelcreate", 240, 430, 90, 28, "取消");
    // CreatFamily overlaps the form window Family0.1, which starts at the same height. It is
    // written first and therefore lies in front of the form.
    return LayoutElement("Window", "Family0", 200, 80, 580, 480, "background=\"page.an\"",
                         FlButton("CreatFamily", 20, 10, 110, 28, "创建家族") +
                             LayoutElement("Window", "Family0.1", 0, 10, 580, 470, "", form) + FlFades("2"));
}

std::string RankingPage() {
    std::string labels;
    // The names count from 0 and the captions from 1: RankNum0 reads 1. Seven boxes 34 apart end
    // at 384, just short of the Pagedown button at 395.
    for (int i = 0; i < 7; ++i) labels += FlSmall(FlN("RankNum", i), 150 + i * 34, 300, std::to_string(i + 1), "CheckBox");
    // ApplyJoin, CancelApplyJoin and seemyfamily share one rectangle, as only one of them fits the
    // player's relation to the selected family. The page's code has to hide the other two.
    const std::string detail =
        FlLabel("Info1", 400, 70, 160) + FlStatic("Info2", 400, 94, 80, 20, "empty.an") + FlLabel("Info3", 400, 118, 160) +
        FlLabel("Info4", 400, 142, 160) + FlStatic("Info5", 490, 94, 60, 20, "empty.an") +
        LayoutElement("Label", "Info6", 400, 170, 170, 90, "color=\"FFFFFFFF\" labeltext=\"\"") +
        FlStatic("Info7", 500, 150, 64, 64, "empty.an") + FlButton("EnterFamilyRoom", 400, 270, 80, 26, "参观") +
        FlButton("ApplyJoin", 490, 270, 80, 26, "申请加入") + FlButton("CancelApplyJoin", 490, 270, 80, 26, "取消申请") +
        FlButton("seemyfamily", 490, 270, 80, 26, "我的家族");
    // The body lists the controls first, then the three 10 by 10 windows with an empty picture,
    // which show nothing and are there to be found by name. RankBg1 and RankBg2 fill the same
    // rectangle as alternatives.
    const std::string body =
        FlLabel("toptitle", 10, 6, 90, "人气第一") + FlLabel("renqiFamily", 100, 6, 120) + FlLabel("Leader", 230, 6, 110) +
        FlLabel("highest", 350, 6, 80) + FlButton("renqi", 10, 32, 80, 24, "人气榜", "CheckBox") +
        FlButton("rongyu", 96, 32, 80, 24, "荣誉榜", "CheckBox") + FlList("RankList", 4, 64, 384, 184, {40, 110, 70, 160}) +
        FlSmall("PageupToHome", 40, 300, "<<") + FlSmall("Pageup", 100, 300, "<") + labels +
        FlSmall("Pagedown", 395, 300, ">") + FlSmall("PagedownToEnd", 430, 300, ">>") +
        FlEdit("SearchFamily", 190, 34, 120, 30) + FlButton("Search", 316, 32, 60, 24, "搜索") +
        FlStatic("MyFamily", 0, 0, 10, 10, "empty.an") + FlStatic("JoinFamily", 0, 0, 10, 10, "empty.an") +
        FlStatic("CancelJoinFamily", 0, 0, 10, 10, "empty.an") + detail +
        // Later siblings lie further back: the backgrounds come last.
        FlStatic("detailbg", 392, 60, 186, 246, "detailbg.an") + FlStatic("RankBg1", 0, 60, 390, 236, "rankbg.an") +
        FlStatic("RankBg2", 0, 60, 390, 236, "rankbg2.an");
    return LayoutElement("Window", "Family1", 200, 80, 580, 480, "background=\"page.an\"", body + FlFades("3"));
}

// The info and the admin part are two windows on one rectangle, chosen by the two tabs above them.
// The tab is named familyinfo without a number, while familyinfo0 to familyinfo8 are the fields,
// so a search by the beginning of a name would mix them up.
std::string OwnPage() {
    std::string info;
    const char* captions[8] = {"名称", "等级", "人数", "荣誉", "排名", "人气", "族长", "金库"};
    for (int i = 0; i < 8; ++i)
        info += FlLabel(FlN("infocaption", i), 20, 20 + i * 26, 50, captions[i]) + FlLabel(FlN("familyinfo", i), 80, 20 + i * 26, 150);
    // familyinfo8 continues the numbering of the eight labels but is a picture window. Disbanding
    // and leaving share one place, so the page has to show just one of the two buttons.
    info += FlStatic("familyinfo8", 240, 20, 60, 60, "empty.an") + FlLabel("introcaption", 20, 236, 60, "家族简介") +
            FlEdit("editfamilyinfo", 80, 236, 300, 150) + FlLabel("slogancaption", 20, 266, 60, "家族口号") +
            FlEdit("editslogan", 80, 266, 300, 30) + FlTick("IsOpen", 80, 296) +
            FlLabel("opencaption", 106, 294, 120, "对外开放") + FlButton("SaveInfo", 80, 330, 80, 26, "保存") +
            FlButton("enterfrommyfamily", 170, 330, 100, 26, "进入会所") + FlButton("dibandfamily", 280, 330, 90, 26, "解散家族") +
            FlButton("exitfamily", 280, 330, 90, 26, "退出家族");
    // Each list has its own pager of two buttons around a current and a total label, with a fixed
    // slash between them. The member list ends at 236 and its pager starts at 240.
    const std::string admin =
        FlList("formalmember", 0, 10, 570, 226, {24, 70, 130, 60, 60, 40}) +
        FlSmall("memberpageup", 380, 240, "<") + FlLabel("memberlistcur", 416, 241, 24) + FlLabel("slash1", 440, 241, 10, "/") +
        FlLabel("memberlisttotal", 452, 241, 24) + FlSmall("memberpagedown", 480, 240, ">") +
        FlList("applymember", 0, 266, 570, 160, {24, 200, 80}) + FlSmall("applypageup", 380, 430, "<") +
        FlLabel("applylistcur", 416, 431, 24) + FlLabel("slash2", 440, 431, 10, "/") + FlLabel("applylisttotal", 452, 431, 24) +
        FlSmall("applypagedown", 480, 430, ">");
    const std::string body = FlButton("familyinfo", 10, 4, 90, 24, "家族信息", "CheckBox") +
                             FlButton("memberadmin", 106, 4, 90, 24, "成员管理", "CheckBox") +
                             LayoutElement("Window", "Family2.0", 0, 34, 580, 440, "", info) +
                             LayoutElement("Window", "Family2.1", 0, 34, 580, 440, "", admin);
    return LayoutElement("Window", "Family2", 200, 80, 580, 480, "background=\"page.an\"", body + FlFades("4"));
}

std::string CentreScreen() {
    // The pages come after the tabs and before the two backgrounds. Moving bg01 or bg02 forward
    // would cover the whole 800 by 600 screen. The effects close the window's body, after all
    // controls.
    const std::string frame =
        LayoutElement("AvtShow", "AvatarShow", 20, 120, 170, 330) + FlLabel("ShapeFamilyname", 30, 460, 150) +
        FlLabel("ShapeFamilyPop", 30, 482, 150) + FlButton("Button0", 200, 44, 100, 30, "创建家族", "CheckBox") +
        FlButton("Button1", 306, 44, 100, 30, "家族排行", "CheckBox") + FlButton("Button2", 412, 44, 100, 30, "我的家族", "CheckBox") +
        FlButton("ReturnToHall", 700, 10, 80, 28, "返回") + FlButton("familyfamily", 20, 560, 70, 28, "消息") +
        FlButton("familyhouse", 96, 560, 70, 28, "娱乐") + FlButton("familyrank", 172, 560, 70, 28, "赛事") +
        FlButton("familywedding", 248, 560, 70, 28, "咨询") +
        LayoutElement("Window", "MusicWin", 560, 570, 230, 18, "",
                      FlLabel("MusicName", 0, 0, 230) + NowPlayingFades()) +
        FoundingPage() + RankingPage() + OwnPage() + FlStatic("bg01", 0, 0, 800, 600, "bg01.an") +
        FlStatic("bg02", 0, 0, 800, 600, "bg02.an") + LayoutElement("Window", "shortcut", 0, 0, 4, 4, "") +
        FlFades("0") + FlFades("1");
    return FlHead() + LayoutElement("Window", "WinMain", 0, 0, 800, 600, "", frame) + "</Screen>\n";
}

std::string CentreMenus() {
    // The menu is exactly as high as its items: five make 5 * 22 = 110, the height of menubg.png,
    // and three make 66. The items start without captions, under names such as Formal_Pop0.
    auto menu = [](const char* window, const char* prefix, int count, int x) {
        std::string items;
        for (int i = 0; i < count; ++i)
            items += LayoutElement("Button", FlN(prefix, i), 0, i * 22, 100, 22,
                                   "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\"");
        return LayoutElement("PopMenu", window, x, 260, 100, count * 22, "background=\"menubg.an\"", items);
    };
    return FlHead() + menu("Formal_Pop_Menu", "Formal_Pop", 5, 420) + menu("Apply_Pop_Menu", "Apply_Pop", 3, 420) +
           "</Screen>\n";
}

// The dialog is 240 by 120, the size of panel.png. Its pictures come from its own folder, which is
// why the common pictures are written for both sets.
std::string NickNameScreen() {
    const std::string body = FlLabel("amendcaption", 20, 20, 200, "请输入新的头衔") + FlEdit("amend", 20, 46, 200, 12) +
                             FlButton("save", 30, 80, 80, 26, "保存") + FlButton("cancel", 130, 80, 80, 26, "取消");
    return FlHead() + LayoutElement("Window", "WinMain", 280, 230, 240, 120, "background=\"panel.an\"", body) +
           "</Screen>\n";
}

}  // namespace

// The paths use backslashes, and each folder part has to match a picture set written by
// FamilyCentrePictureFiles.
std::vector<std::pair<std::string, std::string>> FamilyCentreLayouts() {
    return {{"FamilyCenter\\FamilyCenter.xml", CentreScreen()},
            {"FamilyCenter\\PopMenu.xml", CentreMenus()},
            {"FamilyNickNameAmend\\FamilyNickNameAmend.xml", NickNameScreen()}};
}
