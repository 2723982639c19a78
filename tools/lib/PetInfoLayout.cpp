/*
 * Builds the pet dialog's XML as one string. Small helpers fix the attributes of a control kind
 * and hand the rest to LayoutElement; PetInfoLayout joins their results, nests them in PetInfo,
 * and sets that beside the windows from PetWindows inside the WinMainEffect frame. No state is
 * kept between calls. The order of concatenation is the order of siblings, which decides what is
 * drawn over what, so take care when reordering controls that share a rectangle.
 */
#include "PetInfoLayout.h"

#include "ChatLayouts.h"

namespace {

// The caption is pasted between the quotes as it stands, so it must not contain a double quote.
std::string PetButton(const std::string& name, int x, int y, int w, const char* caption) {
    return LayoutElement("Button", name, x, y, w, 22,
                         std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"", "");
}

std::string PetLabel(const std::string& name, int x, int y, int w, const char* text = "") {
    return LayoutElement("Label", name, x, y, w, 18, std::string("color=\"FFFFFFFF\" labeltext=\"") + text + "\"", "");
}

// The leading space separates this attribute from the one before it, as the constant is appended
// straight after a closing quote.
constexpr const char* kPetTip = " tip_xml=\"ItemNameTip.xml\"";

// A caption whose tooltip explains the bar beside it.
std::string PetCaption(const std::string& name, int x, int y, const char* text) {
    return LayoutElement("Label", name, x, y, 40, 18, std::string("color=\"FFFFFFFF\" labeltext=\"") + text + "\"" + kPetTip, "");
}

std::string PetBar(const std::string& name, int x, int y) {
    return LayoutElement("ProgressBar", name, x, y, 180, 12, std::string("forename=\"bar.an\" backname=\"barback.an\"") + kPetTip, "");
}

// The picture is fixed, so marks differ only in name, place and size.
std::string PetMark(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"mark.an\"", "");
}

std::string PetCheck(const std::string& name, int x, int y, int w, int h, const char* caption) {
    return LayoutElement("CheckBox", name, x, y, w, h,
                         std::string("bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"", "");
}

// The lower half: six worn-slot viewers, the three tabs and the eight cabinet slots with their
// count, worn, expired and motion marks.
std::string PetCabinet() {
    std::string part;
    for (int j = 0; j < 6; ++j) {
        // Slots step by 74 for a width of 64: the sixth starts at 20 + 5 * 74 = 390 and ends at
        // 454, inside the 470-wide dialog.
        const int x = 20 + j * 74;
        part += LayoutElement("AvtShow", "Equip" + std::to_string(j), x, 326, 64, 44, "", "") +
                PetButton("EquipButton" + std::to_string(j), x, 372, 64, "卸下");
    }
    part += PetCheck("cloth", 20, 398, 70, 22, "服饰") + PetCheck("item", 94, 398, 70, 22, "道具") +
            PetCheck("motion", 168, 398, 70, 22, "动作");
    for (int n = 1; n <= 8; ++n) {
        // Names count from 1, so n - 1 gives the cell in a grid of four columns: n = 6 is column
        // 1, row 1, hence x = 124 and y = 490.
        const int x = 20 + (n - 1) % 4 * 104, y = 424 + (n - 1) / 4 * 66;
        const std::string k = std::to_string(n);
        // Earlier siblings are drawn over later ones: the slot's viewer, count and marks lie over its button.
        part += LayoutElement("AvtShow", "CabinetItem" + k, x + 2, y + 2, 58, 58, "", "") +
                PetLabel("CabinetLabel" + k, x + 62, y + 42, 36) + PetMark("EquipFlagBack" + k, x + 84, y + 2, 14, 14) +
                PetMark("ExpireFlag" + k, x + 2, y + 2, 14, 14) + PetLabel("ExpireText" + k, x + 18, y + 2, 40, "过期") +
                PetLabel("motion" + k, x + 4, y + 4, 60) + PetMark("yuanquan" + k, x + 66, y + 4, 16, 16) +
                PetMark("zhuazi" + k, x + 66, y + 4, 16, 16) + PetMark("gou" + k, x + 82, y + 4, 16, 16) +
                PetLabel("levelL" + k, x + 4, y + 40, 92) +
                LayoutElement("CheckBox", "CabinetButton" + k, x, y, 100, 62,
                              "bgnormal=\"slot.an\" color=\"FFFFFFFF\" labeltext=\"\" tip_xml=\"ItemNameTip.xml\"", "");
    }
    // As tall as the two slot rows beside it: 66 down to the second row plus a slot height of 62
    // makes 128.
    part += LayoutElement("ScrollBarV", "pet_scroll", 440, 424, 14, 128, "minrange=\"0\" maxrange=\"316\"", "");
    return part;
}

// The windows over the frame: evolution, renaming, the motion study and the renewal.
std::string PetWindows() {
    std::string evolve = PetLabel("labelevolution", 10, 10, 280) + PetButton("evolutionok", 60, 90, 70, "确定") +
                         PetButton("evolutioncancel", 160, 90, 70, "取消");
    // The four previews share one rectangle, so they cover each other when several are visible.
    for (const char* preview : {"maonv2", "maonv3", "girl2", "girl3"}) evolve += PetMark(preview, 120, 34, 48, 48);
    const std::string rename =
        PetLabel("lastpetname", 10, 10, 200) +
        LayoutElement("EditBox", "Petname", 10, 36, 200, 22, "limittext=\"16\" background=\"edit.an\" color=\"FF000000\"", "") +
        PetButton("Changenameok", 20, 70, 70, "确定") + PetButton("Changenamecancel", 120, 70, 70, "取消");
    const std::string study = PetCheck("dian1", 10, 10, 80, 22, "学习一") + PetCheck("dian2", 100, 10, 80, 22, "学习二") +
                              PetLabel("price1", 10, 40, 80) + PetLabel("price2", 100, 40, 80) +
                              PetButton("motionok", 20, 70, 70, "确定") + PetButton("motioncancel", 120, 70, 70, "取消");
    const std::string renew =
        PetLabel("ItemName", 10, 10, 220) + LayoutElement("AvtShow", "AvatarItem", 10, 34, 120, 120, "", "") +
        PetLabel("CurPrice", 140, 40, 150) + PetButton("price", 140, 64, 60, "价格") +
        LayoutElement("ComboButton", "price_list", 140, 90, 150, 20,
                      "combonum=\"6\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"") +
        PetLabel("G_count", 10, 170, 120) + PetLabel("M_count", 140, 170, 120) + PetButton("renew", 40, 200, 80, "续费") +
        PetButton("notrenew", 170, 200, 80, "取消");
    // Controls inside a window are placed from that window's own corner, so moving a window here
    // needs no change to its contents.
    return LayoutElement("Window", "Petevolution", 80, 100, 300, 130, "background=\"window.an\"", evolve) +
           LayoutElement("Window", "PetChangename", 85, 120, 300, 130, "background=\"window.an\"", rename) +
           LayoutElement("Window", "motionstudy", 85, 120, 300, 130, "background=\"window.an\"", study) +
           LayoutElement("Window", "RenewWin", 80, 80, 310, 240, "background=\"panel.an\"", renew);
}

}  // namespace

std::pair<std::string, std::string> PetInfoLayout() {
    std::string body;
    // The viewers lie over the frame; only the selected one shows.
    for (int slot = 1; slot <= 16; ++slot) body += LayoutElement("AvtShow", "PetShow" + std::to_string(slot), 20, 40, 180, 220, "", "");
    body += LayoutElement("Window", "Bubble", 120, 225, 140, 40, "background=\"bubble.an\"", "") +
            PetLabel("labeltext", 124, 220, 130) + PetMark("expre", 100, 215, 24, 24);
    body += PetLabel("petname", 220, 40, 160) + PetLabel("level", 220, 62, 100);
    // Ten labels of 8 pixels, lev0 to lev9, stand edge to edge from x = 320, just where the level
    // label ends (220 + 100).
    for (int i = 0; i < 10; ++i) body += PetLabel("lev" + std::to_string(i), 320 + i * 8, 62, 8);
    for (int i = 0; i < 3; ++i) body += PetMark("back" + std::to_string(i), 220 + i * 20, 84, 16, 16);
    // Captions are 18 high and bars 12, so each bar sits 4 lower to line up with its caption.
    // pro_hunger2 and pro_happy2 have exactly the rectangles of pro_hunger and pro_happy, so a
    // move of one has to be made for both.
    body += PetCaption("exp", 220, 110, "经验") + PetBar("pro_exp", 262, 114) + PetCaption("hunger", 220, 132, "饱食") +
            PetBar("pro_hunger", 262, 136) + PetBar("pro_hunger2", 262, 136) + PetCaption("happy", 220, 154, "心情") +
            PetBar("pro_happy", 262, 158) + PetBar("pro_happy2", 262, 158) + PetCaption("pow", 220, 176, "行动") +
            PetBar("pro_pow", 262, 180) + PetCaption("labab", 220, 200, "能力") + PetLabel("ability", 262, 200, 180) +
            PetLabel("ability1", 262, 220, 180) +
            LayoutElement("Window", "PetTip", 440, 40, 16, 16, std::string("background=\"mark.an\"") + kPetTip, "") + PetMark("time1", 300, 244, 12, 16) +
            PetMark("time2", 314, 244, 12, 16);
    // Five state labels at one spot: their texts are readable only while a single one is visible.
    body += PetLabel("xiedaiing", 220, 244, 60, "携带中") + PetLabel("resting", 220, 244, 60, "休息中") +
            PetLabel("risking", 220, 244, 60, "探险中") + PetLabel("petbeaway", 220, 244, 60, "已离开") +
            PetLabel("guoqi", 220, 244, 60, "已过期");
    // Two pairs of buttons occupy the same place and have to be moved together: goRisk with
    // callback, and xufei with claim.
    body += PetButton("prev", 20, 270, 80, "<") + PetButton("next", 110, 270, 80, ">") + PetButton("takeon", 200, 270, 80, "携带") +
            PetButton("gorest", 284, 270, 80, "休息") + PetButton("goRisk", 368, 270, 80, "探险") +
            PetButton("callback", 368, 270, 80, "召回") + PetButton("xufei", 384, 300, 80, "续费") +
            PetButton("claim", 384, 300, 80, "领回") + PetButton("yiqi", 200, 300, 80, "遗弃") +
            PetButton("elevel1", 384, 244, 80, "进化") + PetMark("elevel", 384, 220, 16, 16) + PetLabel("labelelevel1", 404, 220, 60);
    // The button's 56 counts from the window's left edge, so it appears at x = 330 + 56 = 386 and
    // ends at 456, before the window's edge at 460.
    body += LayoutElement("Window", "win_gift_counter", 330, 84, 130, 22, "",
                          PetLabel("lblGift", 0, 2, 50) + PetButton("btnGiftCounter", 56, 0, 70, "领取礼物"));
    body += PetButton("ok", 300, 566, 60, "确定") + PetButton("close", 380, 8, 80, "关闭") + PetCabinet();
    // WinNormal and WinPetJinghua get no picture and no children here; the controls in body are
    // their siblings, not their contents.
    const std::string main = LayoutElement("Window", "PetInfo", 0, 0, 470, 600, "",
                                           LayoutElement("Window", "WinNormal", 0, 0, 470, 330, "", "") +
                                               LayoutElement("Window", "WinPetJinghua", 0, 0, 470, 330, "", "") + body);
    // 165 is (800 - 470) / 2, which centres the frame across an 800 by 600 screen; its height
    // takes up the full 600.
    return {"PetInfoDlg\\PetInfoDlg.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                              LayoutElement("Window", "WinMainEffect", 165, 0, 470, 600,
                                                            "background=\"frame.an\"", main + PetWindows()) +
                                              "</Screen>\n"};
}
