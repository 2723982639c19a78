#include "PlayerInfoPageLayouts.h"

#include "ChatLayouts.h"

namespace {

std::string PgButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string PgLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string PgView(const std::string& name, int x, int y, int w, int h) { return LayoutElement("AvtShow", name, x, y, w, h, ""); }

std::string PgPicture(const std::string& name, int x, int y, int w, int h, const char* picture) {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
}

// The spirit counts are plain labels here: the demo folder has no digit pictures.
std::string PgNumber(const std::string& name, int x, int y) { return PgLabel(name, x, y, 60); }

}  // namespace

int PlayerInfoSignStars(int sign) {
    static constexpr int kStars[12] = {8, 10, 10, 8, 10, 10, 8, 9, 10, 9, 10, 9};
    return sign >= 0 && sign < 12 ? kStars[sign] : 0;
}

std::string PlayerInfoAchievePage() {
    std::string rows;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + (i % 6) * 52, y = 30 + (i / 6) * 52;
        rows += PgButton("BtnEffort" + n, x, y, 48, 48, "", "CheckBox") + PgView("AvtEffort" + n, x + 4, y + 4, 40, 40) +
                PgPicture("AvtEffortTip" + n, x, y, 4, 4, "empty.an");
    }
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + i * 52;
        rows += PgButton("BtnEqipEffort" + n, x, 150, 48, 48, "", "CheckBox") + PgView("AvtEqipEffort" + n, x + 4, 154, 40, 40) +
                PgView("PosEqipEffort" + n, x + 30, 184, 14, 14);
    }
    rows += PgButton("EffortOk", 330, 150, 70, 22, "装备") + PgButton("EffortUninstall", 330, 176, 70, 22, "卸下") +
            LayoutElement("ScrollBarV", "Effort_scroll", 330, 30, 12, 100, "minrange=\"0\" maxrange=\"0\"");
    return PgLabel("effort_cap", 10, 6, 120, "成就") +
           LayoutElement("Window", "EffortStat", 0, 20, 420, 210, "background=\"row.an\"", rows) +
           PgButton("BtnHonourShow", 20, 240, 90, 22, "徽章");
}

std::string PlayerInfoHonourWindow() {
    std::string body = PgButton("Btn_HonourClose", 380, 6, 26, 20, "X");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c) {
            const std::string n = std::to_string(r) + "_" + std::to_string(c);
            const int x = 10 + c * 48, y = 30 + r * 48;
            body += PgButton("Btn_HonourItem_" + n, x, y, 44, 44, "", "CheckBox") + PgView("Avt_HonourItem_" + n, x + 2, y + 2, 40, 40);
        }
    body += LayoutElement("ScrollBarV", "Scr_HonourList", 350, 30, 12, 140, "minrange=\"0\" maxrange=\"0\"");
    std::string bar;
    for (int i = 0; i < 7; ++i) {
        const std::string n = std::to_string(i);
        bar += PgButton("Btn_Equip7Item_" + n, 4 + i * 48, 4, 44, 44, "", "CheckBox") + PgView("Avt_Equip7Item_" + n, 6 + i * 48, 6, 40, 40);
    }
    // The panel is the bar's last child: it draws under the slots.
    body += LayoutElement("Window", "Win_Equip7", 10, 180, 340, 52, "", bar + PgPicture("Lab_Equip7Panel", 0, 0, 340, 52, "HonourDlgEquip5Panel.an"));
    body += PgLabel("HonourName", 10, 240, 200) + PgLabel("HonourDesc", 10, 260, 300) +
            LayoutElement("ProgressBar", "Pro_HonourPlan", 10, 284, 200, 12,
                          "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"") +
            PgButton("Btn_HonourEquip", 230, 280, 70, 22, "装备") + PgButton("Btn_HonourUnlade", 310, 280, 70, 22, "卸下");
    return LayoutElement("Window", "playerHonour", 170, 100, 420, 310, "background=\"page.an\"", body);
}

std::string PlayerInfoZodiacPage() {
    std::string body;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + (i % 6) * 64, y = 20 + (i / 6) * 40;
        body += PgButton("ZoTabCheck" + n, x, y, 60, 34, "星座" + n, "CheckBox") +
                PgButton("ZoTabGrayCheck" + n, x, y, 60, 34, "(" + n + ")", "CheckBox");
    }
    body += PgNumber("elfNum", 10, 110) + PgButton("ZoCallAngelX", 80, 110, 70, 22, "小天使") +
            PgButton("ZoCallAngelD", 160, 110, 70, 22, "大天使") + PgButton("ZoHideAngelX", 80, 110, 70, 22, "隐藏小天使") +
            PgButton("ZoHideAngelD", 160, 110, 70, 22, "隐藏大天使") + PgButton("ZoWenhao", 240, 110, 22, 22, "?");
    return body;
}

std::string PlayerInfoZodiacWindows() {
    std::string star = PgButton("ZoZodiacClose", 380, 6, 26, 20, "X") + PgNumber("starelfNum", 10, 6) +
                       PgButton("StarCall", 10, 270, 70, 22, "召唤") + PgButton("StarHide", 90, 270, 70, 22, "隐藏") +
                       PgButton("StarTask", 170, 270, 70, 22, "考验");
    for (int s = 0; s < 12; ++s) {
        const std::string n = std::to_string(s);
        star += PgPicture("Detail" + n, 260, 30, 140, 140, "empty.an");
        std::string stars;
        for (int i = 0; i < PlayerInfoSignStars(s); ++i) {
            const std::string k = n + std::to_string(i);
            const int x = 10 + (i % 5) * 44, y = 10 + (i / 5) * 60;
            stars += PgPicture("StarBG" + k, x, y, 36, 36, "starbg.an") + LayoutElement("Button", "Star" + k, x + 4, y + 4, 28, 28, "bgnormal=\"zostar.an\"") +
                     PgPicture("Stararrow" + k, x + 12, y + 40, 12, 12, "arrow.an");
        }
        star += LayoutElement("Window", "ZoTabWindow" + n, 10, 30, 240, 130, "", stars);
    }
    const std::string task = PgLabel("taskinfo", 10, 10, 300) + PgLabel("taskcurstate", 10, 40, 100) +
                             PgLabel("taskTotalState", 10, 60, 300) + PgButton("ZoTaskAccept", 10, 100, 70, 22, "接受") +
                             PgButton("ZoTaskOK", 90, 100, 70, 22, "完成") + PgButton("ZoTaskClose", 280, 6, 26, 20, "X");
    return LayoutElement("Window", "ZoStar", 170, 100, 420, 300, "background=\"page.an\"", star) +
           LayoutElement("Window", "ZoTask", 220, 160, 320, 140, "background=\"bagpanel.an\"", task);
}

std::string PlayerInfoMedalPage() {
    std::string medals;
    for (int i = 0; i < 16; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + (i % 8) * 48, y = 4 + (i / 8) * 48;
        // The slot's picture is an open frame: the button lies over its medal (an earlier child draws on top).
        medals += LayoutElement("Button", "BtnXunzhang" + n, x, y, 44, 44, "bgnormal=\"medalslot.an\"") +
                  PgView("AvtXunzhang" + n, x + 2, y + 2, 40, 40);
    }
    std::string emblems;
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + ((i - 1) % 5) * 60, y = 4 + ((i - 1) / 5) * 50;
        emblems += PgView("Avtfamilly" + n, x, y, 40, 40) + PgLabel("emblemnum" + n, x + 40, y + 24, 20);
    }
    emblems += PgLabel("nownum", 320, 10, 30) + PgLabel("allnum", 350, 10, 30) +
               LayoutElement("ScrollBarV", "emblem_scroll", 320, 30, 12, 70, "minrange=\"0\" maxrange=\"0\"");
    std::string puzzles;
    for (int k = 0; k < 8; ++k) {
        const std::string n = std::to_string(k);
        puzzles += PgButton("PinTuTabCheck" + n, k * 50, 0, 48, 20, "拼图" + n, "CheckBox");
        std::string pieces;
        const int count = k == 7 ? 12 : 6;
        for (int j = 0; j < count; ++j)
            pieces += PgView("PinTu" + n + "_" + std::to_string(j), 4 + (j % 6) * 34, 4 + (j / 6) * 34, 32, 32);
        pieces += PgPicture("PinTuComplete" + n, 220, 4, 40, 16, "star.an") + PgPicture("PinTuNotComplete" + n, 220, 24, 40, 16, "row.an") +
                  PgButton("PinTu" + n, 270, 4, 60, 22, "合成") + PgLabel("Complete" + n, 220, 50, 30) + PgLabel("All" + n, 250, 50, 30);
        puzzles += LayoutElement("Window", "PinTuTabWindow" + n, 0, 22, 400, 76, "", pieces);
    }
    return PgButton("familly", 10, 0, 70, 20, "家族徽章", "CheckBox") + PgButton("xunzhang0", 90, 0, 70, 20, "星座勋章", "CheckBox") +
           PgButton("xunzhang1", 170, 0, 70, 20, "人物勋章", "CheckBox") +
           LayoutElement("Window", "playerxunzhang", 0, 24, 420, 100, "", medals) +
           LayoutElement("Window", "playerfamilly", 0, 24, 420, 100, "", emblems) +
           LayoutElement("Tab", "PinTuTab", 0, 130, 420, 100, "", puzzles) + PgButton("BtnDuiHuanGray", 340, 240, 60, 22, "合成");
}
