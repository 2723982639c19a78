/*
 * Builds the layouts of the partner team dialogs with their prize tip, and plain one-colour
 * pictures to fill them. PartnerLayouts returns the texts; PartnerPictures returns the PNG files
 * together with the animations that refer to them by number. The two halves belong together: each
 * background named in a layout needs an animation of that name under the dialog's own folder in
 * PartnerPictures.
 */
#include "PartnerLayouts.h"

#include "ChatLayouts.h"
#include "PictureWriter.h"

namespace {

// Leaves the Screen element open; the caller has to append the closing tag.
std::string PtHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

std::string PtLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// `extra` is placed right behind the caption's closing quote, so it has to begin with a space.
std::string PtButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const std::string& extra = "") {
    return LayoutElement("Button", name, x, y, w, 22,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"" + extra);
}

// Pictures are labels with a background, which lets them share the lbl numbering with the text
// labels.
std::string PtPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture) {
    return LayoutElement("Label", name, x, y, w, h, "background=\"" + picture + "\"");
}

std::string PtCreateLayout() {
    const std::string body = PtLabel("title", 20, 14, 200, "创建搭档队伍") + PtLabel("caption", 20, 50, 80, "队伍名称") +
                             LayoutElement("EditBox", "group_name", 100, 48, 170, 20,
                                           "color=\"FFFFFFFF\" limittext=\"16\"") +
                             PtButton("check_name", 20, 100, 80, "检查") + PtButton("create_group", 110, 100, 80, "创建") +
                             PtButton("close", 200, 100, 80, "关闭");
    return PtHead() + LayoutElement("Window", "win_partner", 250, 200, 300, 140, "background=\"panel.an\"", body) +
           "</Screen>\n";
}

// The labels are numbered across the whole window: 0 and 1 the heading, 2 to 11 the marks, 12 to
// 17 single texts, 18 to 20 the locks, 21 to 29 the requirement pictures, 30 to 38 their amounts
// and 40 to 42 the selection marks; 39 is not given out. A label put in between would shift the
// numbers the later loops compute.
std::string PtTeamLayout() {
    std::string team = PtLabel("lbl0", 20, 12, 180) + PtLabel("caption_points", 210, 12, 50, "积分") +
                       PtLabel("lbl1", 260, 12, 60);
    for (int i = 0; i < 10; ++i) team += PtPicture("lbl" + std::to_string(2 + i), 20 + 18 * i, 36, 16, 16, "mark.an");
    team += PtLabel("lbl12", 20, 60, 120) + PtLabel("lbl13", 150, 60, 120) +
            LayoutElement("AvtShow", "avt_show", 20, 84, 260, 170, "") +
            PtPicture("levelEmblem", 30, 258, 24, 24, "empty.an") + PtLabel("lbl14", 56, 258, 100, "", 36) +
            PtPicture("levelEmblemMember", 160, 258, 24, 24, "empty.an") + PtLabel("lbl15", 186, 258, 100, "", 36) +
            PtPicture("gem_a", 300, 12, 16, 16, "gem_a.an") + PtLabel("lbl16", 318, 12, 60) +
            PtPicture("gem_b", 390, 12, 16, 16, "gem_b.an") + PtLabel("lbl17", 408, 12, 60);
    const char* captions[] = {"关闭", "报名", "取消报名", "移交队长", "解散", "离开", "邀请", "踢出"};
    // The caption's index is the button's number, so the order of the array decides what btn0 to
    // btn7 are called. The last starts at 20 + 66 * 7 = 482 and ends at 544, within the width of
    // 580.
    for (int i = 0; i < 8; ++i) team += PtButton("btn" + std::to_string(i), 20 + 66 * i, 346, 62, captions[i]);
    // The prize page: three rows of lock mark, requirement pictures and amounts, a selection
    // mark, the row's tooltip button, its grade effect and its backdrop.
    for (int j = 0; j < 3; ++j) {
        // Rows start at 44, 136 and 228; the last ends at 314, just above the buttons at 320.
        const int y = 44 + 92 * j;
        const std::string n = std::to_string(j);
        team += PtPicture("blackbg" + n, 300, y, 240, 86, "rowbg.an") +
                LayoutElement("AvtShow", "eft" + n, 306, y + 4, 70, 70, "") +
                LayoutElement("Button", "btn_tip" + n, 300, y, 80, 80,
                              "bgnormal=\"tipbutton.an\" tip_xml=\"PartnerPrizeTip.xml\"") +
                PtPicture("lbl" + std::to_string(18 + j), 306, y + 4, 24, 24, "lock.an");
        // In row 1 the third requirement has the picture lbl26 (21 + 3 + 2) at (490, 156) and the
        // amount lbl35 (30 + 3 + 2) below it at y = 176.
        for (int i = 0; i < 3; ++i) {
            team += PtPicture("lbl" + std::to_string(21 + 3 * j + i), 390 + 50 * i, y + 20, 16, 16, "empty.an") +
                    PtLabel("lbl" + std::to_string(30 + 3 * j + i), 390 + 50 * i, y + 40, 48);
        }
        // The mark is a bar along the row's upper edge, reaching 4 beyond the row on either side.
        team += PtPicture("lbl" + std::to_string(40 + j), 296, y - 2, 248, 4, "select.an");
    }
    team += PtButton("btn8", 560 - 70, 320, 30, "上") + PtButton("btn9", 560 - 36, 320, 30, "下") +
            PtButton("btn10", 300, 320, 80, "兑换");
    const std::string invite = PtLabel("invite_caption", 10, 10, 200, "邀请搭档") +
                               LayoutElement("EditBox", "friend_name", 10, 40, 150, 20,
                                             "color=\"FFFFFFFF\" limittext=\"16\"") +
                               PtButton("friend", 166, 40, 60, "好友") + PtButton("invite_ok", 30, 80, 80, "确定") +
                               PtButton("invite_cancel", 130, 80, 80, "取消");
    const std::string friends = LayoutElement("ReportList", "friend_list", 4, 4, 142, 112, "height=\"18\"",
                                              "<Columns count=\"1\"><Column width=\"122\"/></Columns>\n");
    // The invitation and friend windows are siblings of the main window, not children, so they are
    // placed on the screen and not inside the team window.
    return PtHead() +
           LayoutElement("Window", "win_partner_info", 120, 100, 580, 380, "background=\"panel.an\"", team) +
           LayoutElement("Window", "win_invite", 280, 220, 240, 120, "background=\"panel.an\"", invite) +
           LayoutElement("Window", "win_friend_lst", 520, 220, 150, 120, "background=\"panel.an\"", friends) +
           "</Screen>\n";
}

}  // namespace

// The tip's file name has to match the tip_xml attribute of the btn_tip buttons.
std::vector<PartnerFile> PartnerLayouts() {
    return {{"Partner\\PartnerDlg\\dialog.xml", PtCreateLayout()},
            {"Partner\\PartnerInfoDlg\\dialog.xml", PtTeamLayout()},
            {"Tips\\PartnerPrizeTip.xml", "<Tip x=\"0\" y=\"0\" w=\"134\" h=\"122\"/>"}};
}

// Takes 32 picture numbers, firstPicture to firstPicture + 31, so a set that follows has to start
// beyond them.
DemoPicSetPart PartnerPictures(uint32_t firstPicture) {
    DemoPicSetPart part;
    // Adds one animation with a frame for each colour. The number is read from the list's size
    // before the picture is appended, so file name, list position and frame agree: with
    // firstPicture 100 the third picture is pt2.png and frame number 102. The file's path carries
    // the "UI\" prefix, the picture list's does not.
    auto add = [&](const std::string& animation, uint32_t w, uint32_t h, std::vector<uint32_t> colours) {
        PicSetAnimation entry{animation, {}};
        for (uint32_t argb : colours) {
            const uint32_t n = static_cast<uint32_t>(part.pictures.size());
            const std::string file = "Partner\\pt" + std::to_string(n) + ".png";
            part.files.push_back({"UI\\" + file, EncodePng(SolidPixels(w, h, argb), w, h)});
            part.pictures.push_back(file);
            entry.frames.push_back({firstPicture + n});
        }
        part.animations.push_back(entry);
    };
    for (const char* dialog : {"partner\\partnerdlg\\", "partner\\partnerinfodlg\\"}) {
        const std::string folder = dialog;
        add(folder + "panel.an", 300, 140, {0xE0304060u});
        add(folder + "button.an", 80, 22, {0xFF3070B0u});
    }
    const std::string info = "partner\\partnerinfodlg\\";
    for (const char* name : {"mark.an", "lock.an", "select.an", "rowbg.an", "tipbutton.an", "empty.an"})
        add(info + name, 16, 16, {0x40FFFFFFu});
    add(info + "gem_a.an", 16, 16, {0xFF40C0F0u});
    add(info + "gem_b.an", 16, 16, {0xFFF04080u});
    // One gem frame per requirement kind: the two gems, then the thirteen grades.
    std::vector<uint32_t> gems;
    // Grey rises by 0x10 per step and stays below 0x100 in each channel, up to 0xF0F0F0 for the
    // last. The first two get a blue tint on top: frame 0 is 0x101010 | 0x4080C0 = 0x5090D0, while
    // frame 2 is plain 0x303030.
    for (uint32_t k = 0; k < 15; ++k) gems.push_back(0xFF000000u | (0x101010u * (k + 1)) | (k < 2 ? 0x4080C0u : 0u));
    add(info + "gems.an", 16, 16, gems);
    // Each level has an animation of its own, picked by name, where the gems are frames of a
    // single one.
    for (int level = 191; level <= 195; ++level)
        add(info + "level_pic" + std::to_string(level) + ".an", 24, 24, {0xFFE0C040u});
    return part;
}
