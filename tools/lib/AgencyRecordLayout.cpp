/*
 * Builds the XML of the star record dialog as one window whose children are appended to a single
 * string. Positions are relative to that window, and its place and size come from the header's
 * constants, so a screen point is the window's corner plus the child's position. Sibling order
 * matters: whatever has to be seen on top is appended first.
 */
#include "AgencyRecordLayout.h"

#include "ChatLayouts.h"

namespace {

using namespace agency_record_layout;

// Positions are inside the dialog window. The close button at (630, 6), 80 wide, therefore has its
// screen centre at (40 + 630 + 40, 50 + 6 + 11) = (710, 67).
std::string RecButton(const std::string& name, int x, int y, int w, const std::string& caption, const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22,
                         "bgnormal=\"button.an\" bgpushed=\"buttonon.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// Tabs share one row at y 368, so only x varies.
std::string RecTab(const std::string& name, int x, const std::string& caption) {
    return LayoutElement("CheckBox", name, x, 368, 66, 22,
                         "bgnormal=\"tab.an\" bgpushed=\"tabon.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string RecLabel(const std::string& name, int x, int y, int w, const std::string& text = "", const char* colour = "FFFFFFFF") {
    return LayoutElement("Label", name, x, y, w, 16, std::string("color=\"") + colour + "\" labeltext=\"" + text + "\"");
}

// A view with a frame picture behind it (the frame is the later sibling, drawn under it).
std::string RecView(const std::string& name, int x, int y, int w, int h, const char* frame) {
    // The frame takes the same rectangle and the name with "_Frame" added, which keeps it distinct
    // from the view's own name.
    return LayoutElement("AvtShow", name, x, y, w, h) +
           LayoutElement("Window", name + "_Frame", x, y, w, h, std::string("background=\"") + frame + "\"");
}

}  // namespace

std::pair<std::string, std::string> AgencyRecordLayout() {
    std::string body = RecLabel("Title", 12, 8, 200, "明星档案") + RecButton("Btn_RecordClose", 630, 6, 80, "关闭");
    // The star, with the star paging under it.
    body += RecView("Avt_RecordDodozStar", 12, 34, 200, 296, "starback.an") + RecButton("Btn_RecordPre", 12, 336, 96, "上一个") +
            RecButton("Btn_RecordNext", 116, 336, 96, "下一个");
    const char* tags[] = {"名字", "等级", "歌艺", "演技", "舞蹈", "成长"};
    const char* values[] = {"Lab_RecordStarNickname", "Lab_RecordStarLevel", "Lab_RecordGeYi",
                            "Lab_RecordYanJi",        "Lab_RecordWuDao",     "Lab_RecordChengZhang"};
    // Tags and values are paired by index, so both arrays must keep the same order and length.
    // Rows are 22 apart; the sixth starts at y 146 and ends above the level bar at 170.
    for (int k = 0; k < 6; ++k)
        body += RecLabel("Tag" + std::to_string(k), 224, 36 + k * 22, 48, tags[k], "FFC0D0FF") + RecLabel(values[k], 276, 36 + k * 22, 110);
    body += LayoutElement("ProgressBar", "Pro_RecordLevelUp", 224, 170, 160, 14, "forename=\"bar.an\" backname=\"barback.an\"") +
            RecButton("Btn_RecordUpgrade", 224, 194, 76, "升级") + RecButton("Btn_RecordJieYue", 308, 194, 76, "解约") +
            RecButton("Btn_RecordShow", 224, 224, 76, "上街") + RecButton("Btn_RecordUnShow", 308, 224, 76, "回来");
    // The worn parts: head, jacket, pants and shoes with their take-off buttons; the other parts small below.
    const char* parts[] = {"Avt_RecordHead", "Avt_RecordJacket", "Avt_RecordPants", "Avt_RecordShoes"};
    // The number in "Btn_RecordDress_" is the index into parts: 0 head, 1 jacket, 2 pants, 3
    // shoes. Reordering the array would put the buttons under the wrong views. The last column
    // ends at 634 + 70 = 704 of 720.
    for (int k = 0; k < 4; ++k) {
        const int x = 400 + k * 78;
        body += RecButton("Btn_RecordDress_" + std::to_string(k), x, 120, 70, "脱下") + RecView(parts[k], x, 36, 70, 80, "partback.an");
    }
    const char* others[] = {"Avt_RecordBrow", "Avt_RecordGlass", "Avt_RecordWing", "Avt_RecordNecklace", "Avt_RecordHand"};
    // The row starts at y 152, below the take-off buttons that end at 142, and its fifth view ends
    // at 702.
    for (int k = 0; k < 5; ++k) body += RecView(others[k], 400 + k * 62, 152, 54, 54, "smallback.an");
    // The part tabs (their pictures are 66 wide).
    const char* tabs[][2] = {{"Btn_RecordLabelAll", "全部"},     {"Btn_RecordLabelTouBu", "头部"},
                             {"Btn_RecordLabelShangZhuang", "上装"}, {"Btn_RecordLabelXiaZhuang", "下装"},
                             {"Btn_RecordLabelXieZi", "鞋子"},   {"Btn_RecordLabelShouBu", "手部"},
                             {"Btn_RecordLabelBiaoQing", "表情"}, {"Btn_RecordLabelYanJing", "眼镜"},
                             {"Btn_RecordLabelChiBang", "翅膀"},  {"Btn_RecordLabelXiangLian", "项链"}};
    // Ten tabs at a step of 70 leave gaps of 4; the last ends at 642 + 66 = 708, inside the
    // window.
    for (int k = 0; k < 10; ++k) body += RecTab(tabs[k][0], 12 + k * 70, tabs[k][1]);
    // The wardrobe page: each item's view with its renew mark over it and its pick button under it.
    for (int j = 0; j < 8; ++j) {
        const std::string n = std::to_string(j);
        const int x = 12 + j * 88;
        // The renew mark has to precede the view to be drawn over it. The view covers y 396 to 442
        // and the pick button 446 to 468, within the height of 480. The eighth item ends at x 628
        // + 80 = 708.
        body += RecLabel("Lab_RecordQingXuFei_" + n, x + 4, 398, 72, "请续费", "FFFF6060") +
                RecButton("Btn_RecordXuanZhong_" + n, x, 452 - 6, 80, "选择") + RecView("Avt_RecordBag_" + n, x, 396, 80, 46, "bagback.an");
    }
    body += RecButton("Btn_RecordPageLeft", 440, 236, 60, "<") + RecLabel("Lab_RecordPageNum", 510, 240, 60) +
            RecButton("Btn_RecordPageRight", 570, 236, 60, ">");
    return {"DodozStarDialog\\RecordDlg\\RecordDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", kWindowX, kWindowY, kWindowW, kWindowH, "background=\"panel.an\"", body) +
                "</Screen>\n"};
}
