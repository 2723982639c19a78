/*
 * Builds the parts of the profile dialog that fill its tabs or open above them: achievements,
 * honours, zodiac, medals with puzzles, the promoter windows and the monster codex. The builders
 * return element text and keep no state; the main layout joins the results. Positions count from
 * the enclosing element, and loop indexes become name suffixes, so changing a loop or a suffix
 * changes the names by which controls are found. Alternatives, such as a call button and its hide
 * button, often share one rectangle, and whoever drives the dialog has to show one of them at a
 * time. PlayerInfoPictures makes the pictures named here in sizes to match.
 */
#include "PlayerInfoPageLayouts.h"

#include "ChatLayouts.h"

namespace {

// Buttons and check boxes differ only in the element tag passed as kind; the attributes are the
// same for both.
std::string PgButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string PgLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// An avatar view takes no attributes here, so it begins without a picture or content of its own.
std::string PgView(const std::string& name, int x, int y, int w, int h) { return LayoutElement("AvtShow", name, x, y, w, h, ""); }

std::string PgPicture(const std::string& name, int x, int y, int w, int h, const char* picture) {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
}

// The spirit counts are plain labels here: the demo folder has no digit pictures.
std::string PgNumber(const std::string& name, int x, int y) { return PgLabel(name, x, y, 60); }

}  // namespace

// Gives the number of stars in a sign's figure, 8 to 10, and 0 for a sign outside 0 to 11, so a
// loop over the result simply does nothing for a bad sign.
int PlayerInfoSignStars(int sign) {
    static constexpr int kStars[12] = {8, 10, 10, 8, 10, 10, 8, 9, 10, 9, 10, 9};
    return sign >= 0 && sign < 12 ? kStars[sign] : 0;
}

std::string PlayerInfoAchievePage() {
    std::string rows;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        // Six to a row at a step of 52: slot 7 is column 1 of row 1, at x 62, y 82. These places
        // count from the EffortStat window, not from the page.
        const int x = 10 + (i % 6) * 52, y = 30 + (i / 6) * 52;
        // The view is 4 smaller on each side than its button, so a rim of the button stays visible
        // around the item. The tip element is a transparent 4 by 4 spot in the slot's corner.
        rows += PgButton("BtnEffort" + n, x, y, 48, 48, "", "CheckBox") + PgView("AvtEffort" + n, x + 4, y + 4, 40, 40) +
                PgPicture("AvtEffortTip" + n, x, y, 4, 4, "empty.an");
    }
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + i * 52;
        // The small second view marks the slot's lower right corner: x + 30 and 184 with a size of
        // 14 end 4 short of the button's edges.
        rows += PgButton("BtnEqipEffort" + n, x, 150, 48, 48, "", "CheckBox") + PgView("AvtEqipEffort" + n, x + 4, 154, 40, 40) +
                PgView("PosEqipEffort" + n, x + 30, 184, 14, 14);
    }
    // The grid ends at 10 + 5 * 52 + 48 = 318, which leaves the column from 330 for the scroll bar
    // and the two buttons. The bar runs from 30 to 130, the same height as the two rows of slots.
    rows += PgButton("EffortOk", 330, 150, 70, 22, "装备") + PgButton("EffortUninstall", 330, 176, 70, 22, "卸下") +
            LayoutElement("ScrollBarV", "Effort_scroll", 330, 30, 12, 100, "minrange=\"0\" maxrange=\"0\"");
    return PgLabel("effort_cap", 10, 6, 120, "成就") +
           LayoutElement("Window", "EffortStat", 0, 20, 420, 210, "background=\"row.an\"", rows) +
           PgButton("BtnHonourShow", 20, 240, 90, 22, "徽章");
}

std::string PlayerInfoHonourWindow() {
    std::string body = PgButton("Btn_HonourClose", 380, 6, 26, 20, "X");
    body += PgLabel("HonourName", 10, 30, 200) + PgLabel("HonourDesc", 10, 50, 300) +
            LayoutElement("ProgressBar", "Pro_HonourPlan", 10, 74, 200, 12,
                          "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"") +
            PgButton("Btn_HonourEquip", 230, 68, 70, 22, "装备") + PgButton("Btn_HonourUnlade", 310, 68, 70, 22, "卸下");
    std::string bar;
    for (int i = 0; i < 7; ++i) {
        const std::string n = std::to_string(i);
        // Seven slots at a step of 48 end at 4 + 6 * 48 + 44 = 336, inside the bar's width of 340.
        bar += PgButton("Btn_Equip7Item_" + n, 4 + i * 48, 4, 44, 44, "", "CheckBox") + PgView("Avt_Equip7Item_" + n, 6 + i * 48, 6, 40, 40);
    }
    // The bar's panel is placed by the page (at 45 or 25, 95): it comes after the slots' window,
    // so it draws under them.
    body += LayoutElement("Window", "Win_Equip7", 46, 96, 340, 52, "", bar) +
            PgPicture("Lab_Equip7Panel", 45, 95, 340, 52, "HonourDlgEquip5Panel.an");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c) {
            // The underscore separates row and column in the name, as in "Btn_HonourItem_2_6" for
            // the last of the 21 slots, at x 298, y 256.
            const std::string n = std::to_string(r) + "_" + std::to_string(c);
            const int x = 10 + c * 48, y = 160 + r * 48;
            body += PgButton("Btn_HonourItem_" + n, x, y, 44, 44, "", "CheckBox") + PgView("Avt_HonourItem_" + n, x + 2, y + 2, 40, 40);
        }
    // As high as the three rows beside it: 160 + 140 = 300, which is where the last row ends.
    body += LayoutElement("ScrollBarV", "Scr_HonourList", 350, 160, 12, 140, "minrange=\"0\" maxrange=\"0\"");
    return LayoutElement("Window", "playerHonour", 170, 90, 420, 320, "background=\"page.an\"", body);
}

std::string PlayerInfoZodiacPage() {
    std::string body;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + (i % 6) * 64, y = 20 + (i / 6) * 40;
        // Each sign has a normal and a grey check box on the same rectangle, told apart by name
        // only. They have to be moved together, and only one of the two should be visible.
        body += PgButton("ZoTabCheck" + n, x, y, 60, 34, "星座" + n, "CheckBox") +
                PgButton("ZoTabGrayCheck" + n, x, y, 60, 34, "(" + n + ")", "CheckBox");
    }
    // The hide buttons use the very places of the call buttons, 80 and 160, so each pair acts as
    // one button with two faces.
    body += PgNumber("elfNum", 10, 110) + PgButton("ZoCallAngelX", 80, 110, 70, 22, "小天使") +
            PgButton("ZoCallAngelD", 160, 110, 70, 22, "大天使") + PgButton("ZoHideAngelX", 80, 110, 70, 22, "隐藏小天使") +
            PgButton("ZoHideAngelD", 160, 110, 70, 22, "隐藏大天使") + PgButton("ZoWenhao", 240, 110, 22, 22, "?");
    return body;
}

std::string PlayerInfoZodiacWindows() {
    std::string star = PgButton("ZoZodiacClose", 380, 6, 26, 20, "X") + PgNumber("starelfNum", 10, 6) +
                       PgButton("StarCall", 10, 270, 70, 22, "召唤") + PgButton("StarHide", 90, 270, 70, 22, "隐藏") +
                       PgButton("StarTask", 170, 270, 70, 22, "考验");
    // The twelve signs are stacked: their Detail pictures share one rectangle and their
    // ZoTabWindow panels another, so one sign is to be shown at a time.
    for (int s = 0; s < 12; ++s) {
        const std::string n = std::to_string(s);
        star += PgPicture("Detail" + n, 260, 30, 140, 140, "empty.an");
        std::string stars;
        // The count must come from PlayerInfoSignStars, so that the number of star controls agrees
        // with what other callers of that function expect for the sign.
        for (int i = 0; i < PlayerInfoSignStars(s); ++i) {
            // Sign and star are joined without a separator, which is unambiguous only while a sign
            // has at most ten stars. "110" is star 0 of sign 11; an eleventh star of sign 1 would
            // get the same name.
            const std::string k = n + std::to_string(i);
            // Five to a row: star 7 stands at x 98, y 70. The rows are 60 apart to leave room for
            // the arrow below each star, which ends at y + 52.
            const int x = 10 + (i % 5) * 44, y = 10 + (i / 5) * 60;
            // The offsets centre both parts on the 36 wide field: 4 + 28 + 4 for the star and 12 +
            // 12 + 12 for the arrow.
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
        // Eight to a row: medal 9 stands at x 58, y 52, and the second row ends at 96 in a window
        // 100 high, so a third row would not fit.
        const int x = 10 + (i % 8) * 48, y = 4 + (i / 8) * 48;
        // The slot's picture is an open frame: the button lies over its medal (an earlier child draws on top).
        medals += LayoutElement("Button", "BtnXunzhang" + n, x, y, 44, 44, "bgnormal=\"medalslot.an\"") +
                  PgView("AvtXunzhang" + n, x + 2, y + 2, 40, 40);
    }
    std::string emblems;
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        // The emblem names count from 1, unlike the medals, hence the i - 1: emblem 6 opens the
        // second row at x 10, y 54.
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
        // The last puzzle has twelve pieces and the others six. The second row this needs ends at
        // 38 + 32 = 70, inside the tab window's height of 76.
        const int count = k == 7 ? 12 : 6;
        for (int j = 0; j < count; ++j)
            pieces += PgView("PinTu" + n + "_" + std::to_string(j), 4 + (j % 6) * 34, 4 + (j / 6) * 34, 32, 32);
        // The complete and not complete marks have places of their own, one below the other.
        // "PinTu" with the bare number is the combine button; the pieces carry an underscore and
        // their index after it.
        pieces += PgPicture("PinTuComplete" + n, 220, 4, 40, 16, "star.an") + PgPicture("PinTuNotComplete" + n, 220, 24, 40, 16, "row.an") +
                  PgButton("PinTu" + n, 270, 4, 60, 22, "合成") + PgLabel("Complete" + n, 220, 50, 30) + PgLabel("All" + n, 250, 50, 30);
        // The windows of all eight puzzles lie on one rectangle, paired with their tab buttons by
        // number.
        puzzles += LayoutElement("Window", "PinTuTabWindow" + n, 0, 22, 400, 76, "", pieces);
    }
    // The medal and the emblem window also share a rectangle. There are three check boxes above
    // but only these two windows, with both xunzhang buttons numbered for the one medal window.
    return PgButton("familly", 10, 0, 70, 20, "家族徽章", "CheckBox") + PgButton("xunzhang0", 90, 0, 70, 20, "星座勋章", "CheckBox") +
           PgButton("xunzhang1", 170, 0, 70, 20, "人物勋章", "CheckBox") +
           LayoutElement("Window", "playerxunzhang", 0, 24, 420, 100, "", medals) +
           LayoutElement("Window", "playerfamilly", 0, 24, 420, 100, "", emblems) +
           LayoutElement("Tab", "PinTuTab", 0, 130, 420, 100, "", puzzles) + PgButton("BtnDuiHuanGray", 340, 240, 60, 22, "合成");
}

// SpreaderApply, Spreader and Accepter occupy the same place at (20, 252), so at most one of the
// three should be shown. AccepterApply stands beside them and can be visible along with
// SpreaderApply.
std::string PlayerInfoPromoterButtons() {
    return PgButton("SpreaderApply", 20, 252, 60, 20, "申请推广") + PgButton("AccepterApply", 84, 252, 60, 20, "申请学员") +
           PgButton("Spreader", 20, 252, 60, 20, "我的推广") + PgButton("Accepter", 20, 252, 60, 20, "我的学员") +
           PgButton("PointChange", 84, 276, 60, 20, "点数兑换");
}

std::string PlayerInfoPromoterWindows() {
    auto window = [](const char* name, int w, int h, const std::string& body) {
        // The pictures are as large as their windows.
        const char* picture = w == 360 ? "promoterpanel.an" : h == 180 ? "promoterexchange.an" : "promoterapply.an";
        // Centres the window on (300, 250), the middle of the 600 by 500 dialog. A 360 by 280
        // window lands at (120, 110).
        return LayoutElement("Window", name, 300 - w / 2, 250 - h / 2, w, h, std::string("background=\"") + picture + "\"", body);
    };
    auto edit = [](const char* name, int x, int y) {
        return LayoutElement("EditBox", name, x, y, 160, 20, "color=\"FFFFFFFF\" limittext=\"18\"");
    };
    const std::string spreaderApply =
        PgLabel("SA_Text", 20, 30, 260, "成为推广员后可招募学员") + PgButton("SpreaderApplyWindow_OK", 40, 110, 70, 22, "申请") +
        PgButton("SpreaderApplyWindow_Cancel", 160, 110, 70, 22, "取消") + PgButton("SAColse", 262, 6, 30, 20, "X");
    const std::string accepterApply =
        PgLabel("AA_Text", 20, 30, 100, "推广员名字") + edit("SpreaderName", 110, 30) +
        PgButton("AccepterApplyWindow_OK", 40, 110, 70, 22, "申请") + PgButton("AccepterApplyWindow_Cancel", 160, 110, 70, 22, "取消") +
        PgButton("AAClose", 262, 6, 30, 20, "X");
    // The widths add up to 320, just under the list's 330.
    const std::string columns =
        "<Columns count=\"3\"><Column width=\"110\"/><Column width=\"110\"/><Column width=\"100\"/></Columns>\n";
    const std::string myAccepters =
        PgLabel("AC_Cap", 10, 4, 60, "学员数") + PgLabel("AccepterCount", 70, 4, 50) + PgLabel("MC_Cap", 130, 4, 60, "点数") +
        PgLabel("MCount", 190, 4, 60) + LayoutElement("ReportList", "AccepterList", 10, 26, 330, 150, "height=\"20\"", columns);
    // The two tab windows share the rectangle below the buttons, so one has to be hidden.
    // EnlistWindow is 240 wide at x 60, which centres it in the 360 wide window.
    const std::string accepter =
        PgPicture("A_MyAccepterBG", 10, 30, 80, 22, "promotertab.an") + PgPicture("A_SpreaderDetailBG", 94, 30, 80, 22, "promotertab.an") +
        PgButton("A_MyAccepter", 10, 30, 80, 22, "我的学员") + PgButton("A_SpreaderDetail", 94, 30, 80, 22, "推广说明") +
        LayoutElement("Window", "MyAccepterWindow", 0, 56, 360, 180, "", myAccepters) +
        LayoutElement("Window", "SpreaderDetailWindow", 0, 56, 360, 180, "",
                      PgLabel("SD_Text", 10, 10, 330, "学员在线和升级可为推广员积累学习点数")) +
        LayoutElement("Window", "EnlistWindow", 60, 80, 240, 100, "background=\"promoterenlist.an\"",
                      PgLabel("E_Cap", 10, 14, 60, "学员名字") + edit("E_AccepterName", 70, 14) +
                          PgButton("E_Enlist", 30, 60, 70, 22, "招募") + PgButton("E_Cancel", 130, 60, 70, 22, "取消")) +
        PgButton("A_ShowEnlist", 20, 244, 70, 22, "招募学员") + PgButton("A_quit", 110, 244, 70, 22, "辞职") +
        PgButton("AClose", 322, 6, 30, 20, "X") + PgLabel("A_Title", 10, 6, 200, "推广员");
    // This bar runs from 0 to 4, not from 0 to 100 like the dialog's other bars; given a
    // percentage it would be full from 4 on.
    const std::string mySpreader =
        PgLabel("S_NameCap", 10, 10, 90, "推广员") + PgLabel("S_SpreaderName", 100, 10, 150) +
        PgLabel("S_TotalCap", 10, 34, 90, "总学习点数") + PgLabel("S_TotalPoint", 100, 34, 100) +
        PgLabel("S_YesterdayCap", 10, 58, 90, "昨日点数") + PgLabel("S_YesterdayPoint", 100, 58, 100) +
        PgLabel("S_HoursCap", 10, 82, 90, "昨日在线") + PgLabel("S_YesterdayHours", 100, 82, 100) +
        PgLabel("S_AccepterCap", 10, 106, 90, "学员点数") + PgLabel("S_AccepterPoint", 100, 106, 100) +
        LayoutElement("ProgressBar", "MS_OnlineTime", 10, 134, 200, 12,
                      "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"4\" step=\"1\"");
    const std::string spreader =
        PgButton("S_MySpreader", 10, 30, 80, 22, "我的推广员") + PgButton("S_AccepterDetail", 94, 30, 80, 22, "学员说明") +
        LayoutElement("Window", "MySpreaderWindow", 0, 56, 360, 180, "", mySpreader) +
        LayoutElement("Window", "AccepterDetailWindow", 0, 56, 360, 180, "",
                      PgLabel("AD_Text", 10, 10, 330, "学员每日在线可为推广员积累学习点数")) +
        PgButton("S_Quit", 110, 244, 70, 22, "离开") + PgButton("SClose", 322, 6, 30, 20, "X") + PgLabel("S_Title", 10, 6, 200, "学员");
    std::string marks;
    // Four marks of 20 at a step of 24 stand at x 20, 44, 68 and 92; the index at the end of the
    // name tells them apart.
    for (int i = 0; i < 4; ++i) marks += PgPicture("PC_Label_" + std::to_string(i), 20 + i * 24, 40, 20, 20, "promotermark.an");
    const std::string pointChange =
        PgLabel("PC_Title", 10, 6, 200, "学习点数兑换") + marks + PgButton("PC_TypePrevious", 20, 70, 24, 22, "<") +
        PgLabel("PC_Label", 50, 72, 80) + PgButton("PC_TypeNext", 130, 70, 24, 22, ">") +
        PgButton("PC_CountPrevious", 20, 100, 24, 22, "<") + PgLabel("PC_PointLabel", 50, 102, 80) +
        PgButton("PC_CountNext", 130, 100, 24, 22, ">") + PgLabel("PC_NeedCap", 170, 72, 60, "需要点数") +
        PgLabel("PC_NeedPoint", 230, 72, 60) + PgLabel("PC_CntCap", 170, 102, 60, "现有点数") + PgLabel("PC_CntPoint", 230, 102, 60) +
        PgButton("PC_Change", 110, 140, 70, 22, "兑换") + PgButton("PCClose", 262, 6, 30, 20, "X");
    return window("SpreaderApplyWindow", 300, 150, spreaderApply) + window("AccepterApplyWindow", 300, 150, accepterApply) +
           window("AccepterWindow", 360, 280, accepter) + window("SpreaderWindow", 360, 280, spreader) +
           window("PointChangeWindow", 300, 180, pointChange);
}

std::string PlayerInfoCodexWindow() {
    // The tip areas use a transparent picture, so they add a tip without covering what they lie
    // on.
    const std::string tip = "background=\"empty.an\" tip_xml=\"ItemNameTip.xml\"";
    std::string cards;
    // Cards are 124 wide at a step of 132; the fourth ends at 14 + 3 * 132 + 124 = 534 inside the
    // panel's 560.
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::to_string(c);
        std::string rows;
        for (int r = 0; r < 3; ++r) {
            // Card first, then block: "12" is block 2 of card 1. Both stay single digits, so the
            // joined names cannot clash.
            const std::string m = n + std::to_string(r);
            std::string row = PgLabel("lbl_no" + m, 4, 4, 30, "No.") + PgLabel("numlbl_num" + m, 34, 4, 30) +
                              PgLabel("lbl_name" + m, 4, 24, 110, r == 0 ? "???" : "") +
                              PgLabel("lbl_tamept" + m, 4, 44, 50, "驯服度");
            // This name carries no card number, so it is written once, on the first card's block
            // 0; dropping the condition would repeat the same name in every block.
            if (r == 0 && c == 0) row += PgPicture("lbl_tamept_sym1", 56, 46, 60, 12, "codexpipempty.an");
            // The test of r belongs to the loop condition, so block 0 gets no pips at all. The
            // last pip ends at 56 + 50 + 8 = 114 in a block 120 wide.
            for (int j = 0; r > 0 && j < 6; ++j)
                row += PgPicture("lbl_tamept_seq" + m + std::to_string(j), 56 + j * 10, 46, 8, 12, "codexpip.an");
            rows += LayoutElement("Window", "win_monster_info" + m, 0, 150, 120, 64, "", row);
        }
        // The taming tip area covers 190 to 214 of the card. The pips lie within it, since the
        // block starts at 150 and they sit 46 lower, at 196.
        cards += LayoutElement("Window", "win_monster" + n, 14 + c * 132, 60, 124, 250, "background=\"codexcard.an\"",
                               LayoutElement("AvtShow", "avt_monster" + n, 2, 2, 120, 146, "") +
                                   LayoutElement("Window", "lbl_avt_tips" + n, 2, 2, 120, 20, tip) +
                                   LayoutElement("Window", "lbl_tamept_tips" + n, 0, 190, 120, 24, tip) + rows +
                                   PgButton("btn_tame" + n, 22, 220, 80, 22, "驯服"));
    }
    const std::string naming =
        LayoutElement("Window", "namepet", 170, 120, 220, 110, "background=\"codexname.an\"",
                      PgLabel("namepet_cap", 10, 10, 200, "请为您的宠物起个名字") +
                          LayoutElement("EditBox", "Petname", 10, 36, 200, 20, "color=\"FFFFFFFF\" limittext=\"18\"") +
                          PgButton("nameok", 20, 74, 70, 22, "确定") + PgButton("namecancel", 130, 74, 70, 22, "取消"));
    // The labels sit 3 below the window's top at 20, which puts them on the line of the ec_points
    // caption at 23.
    const std::string points =
        LayoutElement("Window", "lbl_huntpt_tips", 300, 20, 200, 24, tip,
                      PgLabel("lbl_huntpt_cur", 60, 3, 60) + PgLabel("lbl_slash", 120, 3, 10, "/") + PgLabel("lbl_huntpt_max", 136, 3, 60));
    // The naming window comes first so it draws over the cards.
    return LayoutElement("Window", "win_ec", 30, 40, 560, 380, "background=\"codexpanel.an\"",
                         naming + PgLabel("ec_title", 14, 14, 200, "怪兽大图鉴") + PgLabel("ec_points", 240, 23, 60, "狩猎值") + points +
                             PgButton("btn_ec_close", 524, 8, 30, 20, "X") + cards + PgButton("btn_pg_prev", 180, 330, 70, 24, "上一页") +
                             PgButton("btn_pg_next", 310, 330, 70, 24, "下一页"));
}
