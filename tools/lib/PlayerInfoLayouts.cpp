/*
 * Builds the profile dialog as XML text, and the plain pictures that its elements name. Small
 * helpers turn a name, a rectangle and a caption into one element; the page functions join such
 * elements, and MainLayout nests pages into tabs and tabs into the dialog window, adding the pages
 * of PlayerInfoPageLayouts. The pictures are made apart from the text, so the size of a panel and
 * the size of its picture have to be changed together. One table of places feeds both the layout
 * and the click points, and the order in which windows are joined decides which draws on top.
 */
#include "PlayerInfoLayouts.h"

#include <algorithm>
#include <cctype>

#include "ChatLayouts.h"
#include "EventDialogLayouts.h"
#include "PictureWriter.h"
#include "PlayerInfoPageLayouts.h"

namespace {

// Left of the hall panel's avatar column (x 666), so the own avatar stays in view beside an open profile.
constexpr int kPiX = 60, kPiY = 50, kPiW = 600, kPiH = 500;

struct PlayerInfoPlace {
    const char* name;
    int x, y, w, h;  // inside the dialog window
};

// PiPlaced draws from these rows and PlayerInfoControlCentre computes click points from them, so
// moving a control here changes both. Names are compared exactly, including case: "close" and
// "Confirm" are written as the layout spells them.
constexpr PlayerInfoPlace kPiPlaces[] = {
    {"close", 560, 8, 30, 22},          {"Confirm", 420, 462, 80, 26},      {"Radar", 240, 462, 80, 26},
    {"SendMail", 330, 462, 80, 26},     {"BuyOtherEquipedButton", 20, 462, 100, 26},
    {"Showpet", 20, 300, 60, 22},       {"NoShowpet", 90, 300, 60, 22},     {"checkme", 20, 330, 60, 20},
    {"checkcouple", 90, 330, 60, 20},   {"hechengshu", 130, 462, 100, 26},  {"CohabitInfo", 510, 462, 80, 26},
    {"ok", 60, 190, 70, 24},            {"cancel", 150, 190, 70, 24},       {"bagClose", 230, 6, 30, 20},
};

// Opens the Screen element without closing it; MainLayout and PopLayout each append the closing
// tag after their one top element.
std::string PiHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// The height is fixed at 18. The text goes into the attribute as it is, so a caption must not
// contain a double quote, which would end the attribute early.
std::string PiLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// The kind changes only the element's tag: a "CheckBox" gets the same picture, colour and caption
// attributes as a "Button".
std::string PiButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// Takes the rectangle from kPiPlaces. A name without a row there gives an empty string, so a
// misspelt name makes the control vanish from the layout without any error.
std::string PiPlaced(const std::string& name, const std::string& caption, const char* kind = "Button") {
    for (const PlayerInfoPlace& p : kPiPlaces)
        if (name == p.name) return PiButton(name, p.x, p.y, p.w, p.h, caption, kind);
    return std::string();
}

// The range is 0 to 100 in steps of 1, so the bar's value is a percentage.
std::string PiBar(const std::string& name, int x, int y, int w) {
    return LayoutElement("ProgressBar", name, x, y, w, 12,
                         "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"");
}

std::string PiPicture(const std::string& name, int x, int y, int w, int h, const char* picture) {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
}

// The statistics page: one row per label with its caption, bars beside the rates.
std::string StatisticsPage() {
    std::string body;
    // A row with a null bar has only its caption and value. The caption label is named after the
    // value label with "_cap" added, so the two can be addressed apart.
    const struct {
        const char* caption;
        const char* name;
        const char* bar;
    } rows[] = {{"经验", "exp", "pro_exp"},          {"天使", "angelexp", "pro_angel"},
                {"普通", "performance", nullptr},    {"劲舞团", "performanceau", nullptr},
                {"胜率", "winrate", "pro_winrate"},  {"命中率", "hitrate", "pro_hitrate"},
                {"Perfect", "perfectrate", "pro_perfectrate"}, {"Good", "goodrate", "pro_goodrate"},
                {"Bad", "badrate", "pro_badrate"},   {"Miss", "missrate", "pro_missrate"},
                {"段位", "duanwei", "pro_duanwei"},  {"家族", "familyname", nullptr},
                {"亲密度", "intimate", nullptr},     {"幸运值", "luckvalue", nullptr}};
    int y = 8;
    for (const auto& r : rows) {
        body += PiLabel(std::string(r.name) + "_cap", 10, y, 60, r.caption) + PiLabel(r.name, 70, y, 110);
        // The bar is 12 high beside a label of 18, so 3 down centres it: 3 + 12 + 3.
        if (r.bar) body += PiBar(r.bar, 185, y + 3, 120);
        // The row advances whether or not it had a bar. Fourteen rows from 8 put the last one at
        // 268, inside the page height of 330.
        y += 20;
    }
    body += PiLabel("emblem", 320, 8, 100) + PiLabel("weeklyscore", 320, 28, 100) + PiLabel("SendNum", 320, 48, 100) +
            PiLabel("zaixiantime", 320, 68, 100) + PiLabel("minidancertime", 320, 88, 100) + PiBar("pro_weight", 320, 112, 100);
    // Names count from 1 but places from 0, hence i - 1. Twelve stars fill a line: lucky12 lands
    // at x 419, y 130, and lucky13 starts the second line at x 320, y 140.
    for (int i = 1; i <= 24; ++i) body += PiPicture("lucky" + std::to_string(i), 320 + (i - 1) % 12 * 9, 130 + (i - 1) / 12 * 10, 8, 8, "star.an");
    // These marks start on the transparent picture, so the ten places stay blank until another
    // picture is set.
    for (int i = 1; i <= 10; ++i) body += PiPicture("zhimingdu" + std::to_string(i), 320 + (i - 1) * 11, 156, 10, 10, "empty.an");
    body += PiPicture("mvp", 440, 8, 40, 40, "empty.an");
    const char* edits[] = {"age_edit", "city_edit", "IM_edit", "constellation_edit"};
    const char* captions[] = {"年龄", "城市", "IM", "星座"};
    for (int i = 0; i < 4; ++i)
        body += PiLabel(std::string(edits[i]) + "_cap", 320, 176 + i * 22, 40, captions[i]) +
                LayoutElement("EditBox", edits[i], 360, 176 + i * 22, 100, 18, "color=\"FFFFFFFF\" limittext=\"12\"");
    return body;
}

// The achievement page with the links to the certificate, bangle and VIP dialogs.
std::string HonourPage() {
    // These buttons continue the row that the achievement page begins with BtnHonourShow at x 20,
    // 90 wide: with gaps of 10 the next ones stand at 120 and 220. Moving that button means moving
    // these as well.
    return PlayerInfoAchievePage() + PiButton("BtnCertificateDlg", 120, 240, 90, 22, "情侣证书") +
           PiButton("BtnBangleDlg", 220, 240, 90, 22, "手镯") + PiButton("BtnVipSystem", 20, 270, 90, 22, "VIP");
}

std::string MainLayout() {
    // These elements are nested in the 70 high card DailogBg, so each of them has to end above y
    // 70; the lowest labels reach 50 + 18 = 68.
    std::string header = PiLabel("couplename", 170, 10, 120) + PiLabel("couplelevel", 170, 30, 90) +
                         PiLabel("chenghao", 170, 50, 120) + PiLabel("name", 300, 10, 120) + PiLabel("level", 300, 30, 90) +
                         PiLabel("couplechenghao", 300, 50, 120) + PiPicture("levelEmblem", 262, 30, 24, 16, "empty.an") +
                         PiPicture("couplelevelEmblem", 392, 30, 24, 16, "empty.an") +
                         PiPicture("PlayerTWT", 150, 10, 16, 16, "twt.an") + PiPicture("CoupleTWT", 420, 10, 16, 16, "twt.an") +
                         PiPicture("LBAngelName", 440, 40, 60, 18, "empty.an") + PiPicture("LBAngelBadge", 505, 36, 24, 24, "empty.an") +
                         PiButton("Angel", 535, 36, 50, 22, "认证");
    // The button sits at y 72, just under the header card, and is a child of the dialog window,
    // not of the card.
    std::string angelWindows = PiButton("PlayerAngelButton", 440, 72, 60, 20, "天使") +
                         LayoutElement("Window", "PlayerAngelWin", 150, 80, 300, 200, "background=\"angelpanel.an\"",
                                       PiButton("PlayerAngelClose", 260, 6, 30, 20, "X") + PiButton("PlayerAngelHelp", 10, 170, 60, 20, "帮助") +
                                           PiLabel("AngelLove1", 20, 40, 100) + PiLabel("AngelLove2", 160, 40, 100)) +
                         LayoutElement("Window", "PlayerAngelInfo", 170, 100, 260, 160, "background=\"angelpanel.an\"",
                                       PiButton("PlayerAngelInfoClose", 220, 6, 30, 20, "X"));
    // The couple and character backgrounds lie behind the avatar views.
    std::string backs;
    // All of these share the avatar's rectangle, 140 by 220 at (10, 70), and start on the
    // transparent picture, so they can lie stacked without hiding one another until a real picture
    // is set. A change to the avatar's place has to be made here too.
    for (const char* name : {"CharBack", "CoupleBack", "CoupleBack1", "CoupleBack2", "CoupleBack3", "CoupleFore", "CoupleBackBF1",
                             "CoupleBackBF2", "CoupleBackBF3", "CoupleBackBF4", "CoupleForeBF", "CoupleBackBFStar1",
                             "CoupleBackBFStar2", "CoupleBackBFStar3", "CoupleBackBFStar4", "CoupleBackBFStar5", "CoupleBackBFStar6"})
        backs += PiPicture(name, 10, 70, 140, 220, "empty.an");
    // The pet view and its tip area split the lower part of the avatar's rectangle: 80 + 60 fills
    // its width of 140, and 200 + 90 ends at 290 like the avatar itself.
    std::string views = backs + LayoutElement("AvtShow", "AvatarShow", 10, 70, 140, 220, "") +
                        LayoutElement("AvtShow", "PetShow", 10, 200, 80, 90, "") + LayoutElement("Window", "PetTipShow", 90, 200, 60, 90, "background=\"empty.an\" tip_xml=\"ItemNameTip.xml\"") +
                        PiPlaced("Showpet", "显示伙伴") + PiPlaced("NoShowpet", "隐藏伙伴") + PiPlaced("checkme", "自己", "CheckBox") +
                        PiPlaced("checkcouple", "伴侣", "CheckBox");
    static const char* const kTabs[] = {"资料", "成就", "勋章", "星座", "师徒"};
    std::string tabs;
    // Check box and window of a tab carry the same number, which pairs them. Five tabs at a step
    // of 84 end at 4 * 84 + 80 = 416, so a sixth would not fit the width of 420 without narrower
    // steps.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        tabs += PiButton("playerTabCheck" + n, i * 84, 0, 80, 22, kTabs[i], "CheckBox");
        // The five pages lie on one rectangle below the 22 high tab buttons. Their contents are
        // chosen by index, so reordering kTabs means reordering this chain too; the last index
        // gets only a label with the tab's own caption.
        tabs += LayoutElement("Window", "playerTabWindow" + n, 0, 24, 420, 330, "background=\"page.an\"",
                              i == 0 ? StatisticsPage() : i == 1 ? HonourPage() : i == 2 ? PlayerInfoMedalPage() : i == 3 ? PlayerInfoZodiacPage() : PiLabel("page" + n + "_empty", 20, 20, 200, kTabs[i]));
    }
    std::string info = LayoutElement("Tab", "playerTab", 0, 0, 420, 360, "", tabs);
    std::string bag;
    // The bag has three row windows, however many items there are to list, with ItemScroll beside
    // them. Steps of 50 with rows 46 high end the last one at 176, above the totals that begin at
    // 186.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        bag += LayoutElement("Window", "WinItem" + n, 10, 30 + i * 50, 240, 46, "background=\"row.an\"",
                             PiLabel("ItemName" + n, 30, 4, 120) + PiLabel("CurPrice" + n, 30, 24, 100) +
                                 PiButton("select" + n, 4, 4, 20, 20, "", "CheckBox") + PiButton("price" + n, 150, 22, 60, 20, "价格") +
                                 LayoutElement("ComboButton", "price_list" + n, 150, 0, 80, 18,
                                               "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"3\" interval=\"0\"") +
                                 LayoutElement("AvtShow", "ItemShow" + n, 214, 2, 24, 40, ""));
    }
    // The range 0 to 0 is only a starting value: the bar has nothing to scroll until a larger
    // maximum is set.
    bag += LayoutElement("ScrollBarV", "ItemScroll", 252, 30, 12, 150, "minrange=\"0\" maxrange=\"0\"");
    bag += PiLabel("G_Total", 10, 186, 60) + PiLabel("M_Total", 10, 204, 60) + PiLabel("lblDiscountG", 80, 186, 60) +
           PiLabel("lblDiscountM", 80, 204, 60) + PiLabel("G_count", 150, 186, 100) + PiLabel("M_count", 150, 204, 100) +
           PiLabel("bulletin", 10, 6, 210) + PiPlaced("ok", "购买") + PiPlaced("cancel", "取消") + PiPlaced("bagClose", "X");
    // The payment chooser the layout carries; the dialog keeps it hidden.
    bag += PiButton("payment", 10, 222, 16, 16, "", "CheckBox") + PiLabel("curpayment", 30, 222, 60, "自己支付") +
           LayoutElement("ComboButton", "payment_list", 30, 150, 80, 36,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"2\" interval=\"0\"");
    // The order of this sum is the drawing order, front to back, so a new window that should cover
    // others belongs before them. For example, playerHonour and WinPlayerInfo both begin at (170,
    // 90), and the honour window covers the tabs only because it is joined first.
    const std::string body =
        // The header's labels and buttons are children of the background card, so they draw over it.
        // A window earlier in the layout draws over the later ones: the codex, the promoter windows
        // and the servants page lie over the header too.
        PlayerInfoCodexWindow() + PlayerInfoPromoterWindows() +
        LayoutElement("Window", "winRightGames", 20, 90, 560, 310, "background=\"rgpage.an\"", RightsGameControls("rgpanel.an")) +
        LayoutElement("Window", "DailogBg", 0, 0, kPiW, 70, "background=\"PlayerInformationDlg0_man.an\"",
                      PiPlaced("close", "X") + header) +
        // The honour, zodiac and bag windows lie over the page tabs.
        PlayerInfoHonourWindow() + PlayerInfoZodiacWindows() +
        LayoutElement("Window", "PlayerShoppingBag", 170, 100, 270, 240, "background=\"bagpanel.an\"", bag) +
        angelWindows + views +
        LayoutElement("Window", "WinPlayerInfo", 170, 90, 420, 360, "", info) +
        PiPlaced("Confirm", "确定") + PiPlaced("Radar", "雷达") + PiPlaced("SendMail", "短信") +
        PiPlaced("BuyOtherEquipedButton", "购买服装") + PiPlaced("hechengshu", "合成") + PiPlaced("CohabitInfo", "小屋") +
        PiButton("Dialog", 0, 0, 10, 10, "", "CheckBox") + PlayerInfoPromoterButtons() + PiButton("btn_ec", 460, 300, 60, 20, "图鉴") +
        PiButton("RightGames", 460, 276, 60, 20, "侍从") +
        PiButton("OpenBill", 20, 360, 90, 18, "接受账单", "CheckBox") +
        PiButton("OpenInvite", 20, 382, 90, 18, "接受邀请", "CheckBox") +
        PiButton("OpenInfo", 20, 404, 90, 18, "公开资料", "CheckBox");
    return PiHead() + LayoutElement("Window", "WinMainEffect", kPiX, kPiY, kPiW, kPiH, "background=\"panel.an\"", body) +
           "</Screen>\n";
}

std::string PopLayout() {
    // Two buttons of 20 fill the menu's height of 40 exactly; a third entry needs a taller
    // Pop_Menu.
    std::string buttons;
    const char* names[] = {"PopBtn_AccepterInfo", "PopBtn_FireAccepter"};
    const char* captions[] = {"查看信息", "开除"};
    for (int i = 0; i < 2; ++i) buttons += PiButton(names[i], 0, i * 20, 90, 20, captions[i]);
    return PiHead() + LayoutElement("PopMenu", "Pop_Menu", 300, 200, 90, 40, "background=\"panel.an\"", buttons) +
           "</Screen>\n";
}

}  // namespace

std::vector<PlayerInfoFile> PlayerInfoLayouts() {
    return {{"PlayerInformationDlg\\PlayerInformationDlg_man.xml", MainLayout()},
            {"PlayerInformationDlg\\PopMenu.xml", PopLayout()}};
}

// Fills three parallel lists with one entry per picture: the PNG file, its path and an animation
// of a single frame. Frames refer to pictures by number, so firstPicture must be the number that
// the first entry of part.pictures gets in the complete list. With firstPicture 100, "panel.an"
// shows picture 100 and "page.an" 101.
DemoPicSetPart PlayerInfoPictures(uint32_t firstPicture) {
    DemoPicSetPart part;
    auto add = [&](const std::string& animation, uint32_t w, uint32_t h, uint32_t argb) {
        // Read before anything is appended, so n is the index the new picture is about to get; it
        // also makes the file name unique.
        const uint32_t n = static_cast<uint32_t>(part.pictures.size());
        const std::string file = "PlayerInformationDlg\\info" + std::to_string(n) + ".png";
        // The file is stored with "UI\" in front, whereas the picture list holds the path without
        // it.
        part.files.push_back({"UI\\" + file, EncodePng(SolidPixels(w, h, argb), w, h)});
        part.pictures.push_back(file);
        // The animation is registered in lower case, while layouts spell names such as
        // "PlayerInformationDlg0_man.an" in mixed case. The cast to unsigned char is needed
        // because tolower is undefined for negative values other than EOF.
        std::string lower = animation;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        part.animations.push_back(PicSetAnimation{"playerinformationdlg\\" + lower, {PicSetFrame{firstPicture + n}}});
    };
    // Windows draw their picture at its own size: each panel is as large as its window.
    add("panel.an", kPiW, kPiH, 0xF0283850u);
    add("page.an", 420, 330, 0xF0304060u);
    // As large as PlayerShoppingBag. The top byte of the colour is its opacity: 0xF8 is 248 of
    // 255, so a little of what lies behind shows through.
    add("bagpanel.an", 270, 240, 0xF8384868u);
    add("angelpanel.an", 300, 200, 0xF8503860u);
    add("row.an", 240, 46, 0xF0405070u);
    add("button.an", 80, 22, 0xFF3070B0u);
    add("bar.an", 16, 8, 0xFFE06090u);
    add("barback.an", 16, 8, 0xFF202030u);
    add("star.an", 8, 8, 0xFFF0D040u);
    add("twt.an", 16, 16, 0xFF50C050u);
    // Opacity 0 makes this invisible. Elements that get their real picture later start on it, so
    // it must stay fully transparent.
    add("empty.an", 4, 4, 0x00000000u);
    add("PlayerInformationDlg0_man.an", kPiW, 70, 0xFF504080u);
    for (const char* icon : {"Playersun.an", "Playermoon.an", "Playerstar.an"}) add(icon, 10, 10, 0xFFF0C030u);
    // The star field and the 28 by 28 "zostar.an" nest: the zodiac windows place the star 4 inside
    // the 36 wide field, leaving an equal border on each side.
    add("starbg.an", 36, 36, 0xFFF0D040u);
    // PlayerInfoPromoterWindows picks among this and the next two pictures by window size, so
    // these three sizes must equal the ones it passes: 360 by 280, 300 by 150 and 300 by 180.
    add("promoterpanel.an", 360, 280, 0xF8405878u);
    add("promoterapply.an", 300, 150, 0xF8405878u);
    add("promoterexchange.an", 300, 180, 0xF8405878u);
    add("promoterenlist.an", 240, 100, 0xFF506888u);
    add("promotertab.an", 80, 22, 0xFFE0A040u);
    add("promotermark.an", 20, 20, 0xFFF06040u);
    // The codex pictures have the sizes of the elements in PlayerInfoCodexWindow: the panel is
    // win_ec, the card win_monster, and the pip one step of the taming row.
    add("codexpanel.an", 560, 380, 0xF8304838u);
    add("rgpage.an", 560, 310, 0xF8383050u);
    add("rgpanel.an", 330, 250, 0xF8484068u);
    add("codexcard.an", 124, 250, 0xFF406050u);
    add("codexname.an", 220, 110, 0xFF507060u);
    add("codexpip.an", 8, 12, 0xFFF0C040u);
    add("codexpipempty.an", 60, 12, 0xFF203028u);
    add("ec_mob_unknown.an", 120, 146, 0xFF283830u);
    add("arrow.an", 12, 12, 0xFFE04040u);
    add("zostar.an", 28, 28, 0xFFFFF4C0u);
    // All three have the size of Lab_Equip7Panel, so one can replace another there without moving
    // the slots.
    for (const char* panel : {"HonourDlgEquip5Panel.an", "HonourDlgEquip6Panel.an", "HonourDlgEquip7Panel.an"})
        add(panel, 340, 52, 0xF0605080u);
    for (int level = 191; level <= 195; ++level) add("level_pic" + std::to_string(level) + ".an", 24, 16, 0xFFE0A040u);
    {
        // The medal slot: an open frame 44 by 44.
        std::vector<uint32_t> frame(44 * 44, 0);
        // Only a border 2 wide is painted: columns and rows 0, 1, 42 and 43. The 40 by 40 middle
        // stays 0, transparent, and matches the medal view that lies 2 inside the slot. A filled
        // picture would hide the medal, since the button draws over it.
        for (uint32_t y = 0; y < 44; ++y)
            for (uint32_t x = 0; x < 44; ++x)
                if (x < 2 || y < 2 || x >= 42 || y >= 42) frame[y * 44 + x] = 0xFF3070B0u;
        // Repeats the steps of add, which can only make pictures of a single colour. The number
        // still comes from the list's size, so the numbering runs on without a gap.
        const uint32_t n = static_cast<uint32_t>(part.pictures.size());
        const std::string file = "PlayerInformationDlg\\info" + std::to_string(n) + ".png";
        part.files.push_back({"UI\\" + file, EncodePng(frame, 44, 44)});
        part.pictures.push_back(file);
        part.animations.push_back(PicSetAnimation{"playerinformationdlg\\medalslot.an", {PicSetFrame{firstPicture + n}}});
    }
    // The zodiac's sign pictures: the page asks for "Detail%d.an" by that bare name.
    for (int sign = 0; sign < 12; ++sign) {
        // The elements repeat every four signs: sign 5 gives 5 % 4 = 1 and takes the earth colour.
        static const uint32_t kSignHues[4] = {0xFFE06040u, 0xFF60B050u, 0xFFD0C060u, 0xFF5080E0u};  // fire, earth, air, water
        const uint32_t n = static_cast<uint32_t>(part.pictures.size());
        const std::string file = "PlayerInformationDlg\\detail" + std::to_string(sign) + ".png";
        part.files.push_back({"UI\\" + file, EncodePng(DiscPixels(140, kSignHues[sign % 4], 0xFFF0E0A0u), 140, 140)});
        part.pictures.push_back(file);
        // Registered without the folder prefix that the other animations get; with it, a request
        // by the bare name would not match.
        part.animations.push_back(PicSetAnimation{"detail" + std::to_string(sign) + ".an", {PicSetFrame{firstPicture + n}}});
    }
    return part;
}

// Adds the dialog's screen position and half the control's size to its place in the table.
// "Confirm" gives 60 + 420 + 40 = 520 and 50 + 462 + 13 = 525.
PlayerInfoPoint PlayerInfoControlCentre(const std::string& name) {
    for (const PlayerInfoPlace& p : kPiPlaces)
        if (name == p.name) return {kPiX + p.x + p.w / 2, kPiY + p.y + p.h / 2};
    return {0, 0};
}
