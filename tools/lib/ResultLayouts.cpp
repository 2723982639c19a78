/*
 * Builds the XML layouts of the result screen from a table of flags. ResultLayout and
 * QkResultLayout pick a ResultLayoutKind and wrap the output of RlBody in one 800 by 600 window.
 * RlBody lays six player rows through RlRow and then adds the panels that the flags ask for. The
 * Rl helpers return finished element strings, so nesting is done by passing one string as the body
 * of another.
 */
#include "ResultLayouts.h"

#include "ChatLayouts.h"

namespace {

// Which of the optional parts a variant's layout carries.
struct ResultLayoutKind {
    // The order of the flags is the order of the columns in the two tables below; qk comes last
    // with a default, so the first table can leave it out.
    const char* path;
    bool contest, showTime, item, moveUp, pet, degree, hunter, plain;
    bool qk = false;  // the arrow-sequence result: great counts, no hit rate
};

// Entry variant - 1 belongs to a variant, so the order is fixed. The first three are the contest
// layouts, the eighth sets no flag, and no entry sets two flags that claim the same place, such as
// showTime with item.
const ResultLayoutKind kResultKinds[11] = {
    {"MatchStatis\\VogItemStatistic.xml", true, false, true, false, false, false, false, false},
    {"MatchStatis\\VogShowTimeStatistic.xml", true, true, false, false, false, false, false, false},
    {"MatchStatis\\VogStatistic.xml", true, false, false, false, false, false, false, false},
    {"Statis\\ShowTimeStatistic\\VogShowTimeStatistic.xml", false, true, false, false, false, false, false, false},
    {"Statis\\ItemStatistic\\VogItemStatistic.xml", false, false, true, false, false, false, false, false},
    {"Statis\\MoveUpStatistic\\VogMoveUpStatistic.xml", false, false, false, true, false, false, false, false},
    {"Statis\\PetStatistic\\VogPetStatistic.xml", false, false, false, false, true, false, false, false},
    {"Statis\\zantuStatistic\\VogzantuStatistic.xml", false, false, false, false, false, false, false, false},
    {"Statis\\StatisticDegree\\VogStatisticDegree.xml", false, false, false, false, false, true, false, false},
    {"Statis\\StatisticHunter\\VogStatisticMonster.xml", false, false, false, false, false, false, true, false},
    {"Statis\\Statistic\\VogStatistic.xml", false, false, false, false, false, false, false, true},
};

// The arrow-sequence result's two layouts (plain and pet).
const ResultLayoutKind kQkResultKinds[2] = {
    {"Statis\\Statistic_QK\\VogStatistic_QK.xml", false, false, false, false, false, false, false, true, true},
    {"Statis\\Statistic_QK_Pet\\VogStatistic_QK_Pet.xml", false, false, false, false, true, false, false, false, true},
};

// Ten units of width per digit: seven digits make a field 70 wide.
std::string RlNum(const std::string& name, int x, int y, int digits) {
    return LayoutElement("NumLabel", name, x, y, digits * 10, 14,
                         "number=\"0\" labelnum=\"" + std::to_string(digits) + "\" diginame=\"num.an\"");
}

std::string RlLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string RlPicture(const std::string& name, int x, int y, int w, int h, const char* picture = "panel.an",
                      const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"", body);
}

std::string RlButton(const std::string& name, int x, int y, const std::string& caption) {
    return LayoutElement("Button", name, x, y, 80, 24, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string RlBar(const std::string& name, int x, int y, int w) {
    return LayoutElement("ProgressBar", name, x, y, w, 10,
                         "forename=\"barfill.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\"");
}

// Returned as a child element: it goes into the body of the window it belongs to and scales from a
// fifth to full size once.
std::string RlScale(const std::string& name) {
    return "<Effects><Scale name=\"" + name +
           "\" start_ratex=\"0.2\" start_ratey=\"0.2\" end_ratex=\"1\" end_ratey=\"1\" elapse=\"20\" period=\"300\" "
           "repeat_times=\"1\" centerx=\"100\" centery=\"30\"/></Effects>\n";
}

std::string RlFade(const std::string& name) {
    return "<Effects><AlphaBlend name=\"" + name +
           "\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/></Effects>\n";
}

// Builds one player row from left to right, with x as the running edge of the columns. Cell names
// end in the row number, as in "perfect3", and positions count from the row's corner.
std::string RlRow(const ResultLayoutKind& kind, int i) {
    const std::string n = std::to_string(i);
    const int top = ResultRowTop(i);
    std::string cells;
    cells += RlNum("rank" + n, 8, 12, 1) + RlPicture("levelup" + n, 4, 8, 24, 24, "levelup.an");
    if (kind.contest) cells += RlPicture("Star" + n, 30, 8, 20, 20, "star.an");
    if (!kind.qk) cells += RlPicture("pad" + n, 52, 10, 16, 16, "pad.an");
    cells += RlLabel("nick" + n, 72, 12, 110);
    if (!kind.qk) cells += RlPicture("magic" + n, 184, 10, 16, 16, "magic.an");
    int x = 204;
    // The strings serve both as element names and as the order of the columns, which lie 50 apart.
    // Five columns bring x from 204 to 454, six bring it to 504.
    const std::vector<const char*> judged = kind.qk ? std::vector<const char*>{"perfect", "great", "cool", "bad", "miss", "combo"}
                                                    : std::vector<const char*>{"perfect", "cool", "bad", "miss", "combo"};
    for (const char* part : judged) {
        cells += RlNum(part + n, x, 12, 4);
        x += 50;
        // The move-up variant slips a "good" column in after "perfect". The comparison goes
        // through std::string because part is a bare pointer and == on it would compare addresses.
        if (kind.moveUp && std::string(part) == "perfect") {
            cells += RlNum("good" + n, x, 12, 4);
            x += 50;
        }
    }
    // Bonus and lucky use the same column, which no table entry asks for twice. Its width is added
    // to x either way, so the fields after it keep their place in variants without it.
    if (kind.showTime) cells += RlNum("bonus" + n, x, 12, 4);
    if (kind.item) cells += RlNum("lucky" + n, x, 12, 4);
    x += 50;
    // The arrow-sequence row puts the pet score into that spare column, hence x - 50: the pet
    // score sits at 504 and the total score at 554.
    if (kind.qk) {
        if (kind.pet) cells += RlNum("petscore" + n, x - 50, 12, 4);
        cells += RlNum("score" + n, x, 12, 7) + RlLabel("level" + n, x + 76, 12, 40);
    } else if (kind.moveUp) {
        cells += RlNum("hit" + n, x, 12, 5);
    } else {
        // The hit rate is built from pieces: three digits, a dot, two digits and a percent sign,
        // 70 wide altogether.
        cells += RlNum("hitint" + n, x, 12, 3) + RlPicture("dot" + n, x + 30, 20, 4, 4, "dot.an") +
                 RlNum("hitdeci" + n, x + 36, 12, 2) + RlPicture("percent" + n, x + 58, 12, 12, 14, "percent.an");
    }
    if (!kind.qk) {
        // The all-combo picture lies over the hit field just written, from the same x. For the
        // plain variant that is 504; the score then starts at 584 and the level picture ends at
        // 708 in the 760-wide row. With move-up it ends at 758, which leaves no room for another
        // column.
        cells += RlPicture("AllCombo" + n, x, 6, 74, 26, "allcombo.an");
        x += 80;
        cells += RlNum("score" + n, x, 12, 7) + RlPicture("level" + n, x + 76, 0, 48, 40, "Level.an");
    }
    // Row number and k are joined without a separator, so row 2 and k = 3 give "FriendValue23".
    // The four pictures share one spot.
    if (!kind.qk)
        for (int k = 0; k <= 3; ++k) cells += RlPicture("FriendValue" + n + std::to_string(k), 30, 24, 12, 12, "friend.an");
    // The gift buttons run along the row's lower edge, at x 200, 234, 268 and 302.
    if (!kind.contest) {
        const char* gifts[] = {"redbaoS", "redbaoB", "GiftRose", "GiftChocolate"};
        int gx = 200;
        for (const char* gift : gifts) {
            cells += LayoutElement("Button", gift + n, gx, 30, 30, 10, "bgnormal=\"button.an\"");
            gx += 34;
        }
    }
    return RlPicture("Rank" + n, 20, top, 760, 40, "row.an", cells + RlFade("tranwinRank" + n));
}

// Lays out the contents of the main window, common parts first and then those the flags add. Parts
// at equal coordinates, like the win and lose pictures, are alternatives for the same place.
std::string RlBody(const ResultLayoutKind& kind) {
    std::string body = RlLabel("songname", 40, 20, 200) + RlLabel("songlevel", 250, 20, 60) +
                       RlLabel("songspeed", 320, 20, 60) + RlLabel("bestscore", 400, 20, 100);
    body += RlPicture("statis_heart", 520, 14, 24, 24, "heart.an") + RlPicture("LogoOfBoss", 560, 10, 60, 30, "boss.an");
    for (int i = 1; i <= 6; ++i) body += RlRow(kind, i);
    // The personal panel below the rows.
    std::string panel = RlNum("exp", 10, 10, 5) + RlNum("expadd", 80, 10, 5) + RlNum("expall", 150, 10, 6) +
                        RlNum("G1", 10, 34, 6) + RlNum("G2", 80, 34, 6) + RlNum("G", 150, 34, 6);
    body += RlPicture("ExpPanel", 20, 460, 240, 60, "panel.an", panel);
    body += RlPicture("YouWin", 300, 440, 200, 60, "win.an", RlScale("scalewin"));
    body += RlPicture("YouLose", 300, 440, 200, 60, "lose.an", RlScale("scalelose"));
    body += RlPicture("growvalue", 520, 450, 100, 30, "grow.an", RlScale("scalgrow")) +
            RlPicture("growvalue1", 520, 480, 48, 20, "grow.an") + RlPicture("growvalue2", 572, 480, 48, 20, "grow.an");
    body += RlButton("ok", 560, 540, "确定") + RlButton("saverecord", 360, 540, "保存录像");
    if (!kind.qk) body += RlButton("continute", 460, 540, "继续");
    // The prize draw, below the rows at the right.
    body += RlPicture("win_lingqu", 630, 420, 160, 110, "panel.an",
                      RlNum("bai", 10, 10, 3) + RlButton("close", 40, 76, "关闭") + RlPicture("hua", 50, 10, 40, 40) +
                          RlLabel("hqian", 100, 10, 50));
    // Contest layouts carry three prize windows; the others carry the gift and red bag parts, the
    // timer and the task notice instead.
    if (kind.contest) {
        body += RlPicture("GetItem", 640, 60, 140, 60, "panel.an", RlPicture("matchitem", 10, 10, 40, 40)) +
                RlPicture("GetItemPiece", 640, 130, 140, 60, "panel.an", RlPicture("itempiece", 10, 10, 40, 40)) +
                RlPicture("GetLibao", 640, 200, 140, 60, "panel.an", RlPicture("libao", 10, 10, 40, 40));
        if (kind.showTime)
            for (int j = 0; j <= 2; ++j) body += RlLabel("Explo" + std::to_string(j), 640, 280 + 20 * j, 60);
    } else {
        const char* const notices[][2] = {{"HadRedBagNotice", "小红包，还剩"},
                                          {"HadFatRedBagNotice", "大红包，还剩"},
                                          {"NotHadRedBagNotice", "没有装备红包"},
                                          {"ValentineNoticeNoGift", "没有礼物可送"},
                                          {"ValentineNoticeHadGift", "点玫瑰送出礼物"}};
        // The five notices lie on one line and are 150 wide, ending at x 220, where the two red
        // bag counts begin.
        for (const auto& notice : notices) body += RlLabel(notice[0], 70, 570, 150, notice[1]);
        body += RlNum("RedBagNum", 220, 570, 3) + RlNum("FatRedBagNum", 220, 570, 3);
        body += LayoutElement("AvtShow", "EquippedRedBag", 20, 556, 40, 40);
        body += RlNum("timer", 700, 20, 2) + RlLabel("timerWord", 640, 20, 60);
        for (int k = 0; k <= 7; ++k) body += RlPicture("counter" + std::to_string(k), 700, 40, 20, 20, "counter.an");
        // Taking y from ResultRowTop keeps each head level with its row if the row spacing
        // changes.
        for (int k = 1; k <= 6; ++k)
            body += LayoutElement("AvtShow", "PlayerHead" + std::to_string(k), 640, ResultRowTop(k), 40, 40);
        // The level task notice: the warning on the left, the task's two lines on the right.
        body += RlPicture("MissionDlg", 170, 372, 460, 40, "panel.an",
                          RlLabel("Notice0", 8, 4, 220) + RlLabel("Notice1", 8, 20, 220) + RlLabel("Mission0", 236, 4, 220) +
                              RlLabel("Mission1", 236, 20, 220));
        for (const char* name : {"acctimes", "gametimes", "actname", "LBWanChengPanShu"}) body += RlLabel(name, 640, 420, 120);
        for (const char* name : {"meili", "cishu", "jiazurongyu", "LB_Exp", "LB_Honor", "LB_Bedge"})
            body += RlPicture(name, 270, 500, 24, 24, "mark.an");
        // The arrow result's layouts carry the cohabit and degree activity panels as well.
        if (kind.qk)
            for (const char* name : {"acctimes_cohabit", "WinCohabitData", "LBCohabit1", "LBCohabit2", "LBCohabit3", "LBCohabit4",
                                     "WinDegreeData", "LBDegreeActSign", "LBDegreePanShuAddOne", "LBDegreePanShuSubOne"})
                body += RlPicture(name, 640, 460, 120, 20, "panel.an");
    }
    if (kind.pet)
        body += RlNum("CookyNum", 270, 470, 4) + RlNum("PetMood", 330, 470, 4) + RlBar("pro_exp", 400, 475, 150) +
                RlLabel("petexp_num", 560, 470, 80);
    if (kind.degree)
        body += RlNum("NumLBG_Degree", 40, 520, 6) + RlNum("NumLBExp_Degree", 110, 520, 6) +
                RlNum("NumLAllTp_Degree", 180, 520, 6) + RlPicture("statis_bg_nomal", 20, 440, 240, 80) +
                RlPicture("statis_bg_degree", 20, 440, 240, 80) + RlPicture("LB_degree_bg", 270, 500, 200, 30) +
                RlLabel("LBAddedTp", 280, 480, 60) + RlBar("pro_Tp", 280, 505, 180);
    if (kind.hunter) body += RlBar("Monster_exp", 280, 505, 180);
    if (kind.plain) {
        // Of the two plain layouts, only the one without the arrow sequence gets these four
        // single-digit numbers.
        if (!kind.qk)
            body += RlNum("eftExp", 270, 450, 1) + RlNum("FM_Exp", 290, 450, 1) + RlNum("eftG", 310, 450, 1) +
                    RlNum("FM_G", 330, 450, 1);
        for (const char* name : {"Noticeact1", "Noticeact2", "Noticeact3", "NoticeJar", "NoticeJarIcon"})
            body += RlPicture(name, 640, 440, 140, 30, "notice.an");
        body += RlPicture("GetEmblem", 250, 200, 300, 160, "panel.an",
                          RlLabel("emblemlabel", 20, 20, 260) + RlPicture("emblemshow", 110, 50, 80, 60) +
                              RlButton("emblemok", 110, 120, "确定") + RlLabel("emblemnum", 200, 80, 60));
    }
    // The arrow-sequence pet layout is not plain, so it gets its notices here, without
    // NoticeJarIcon and the emblem window.
    if (kind.qk && !kind.plain)
        for (const char* name : {"Noticeact1", "Noticeact2", "Noticeact3", "NoticeJar"})
            body += RlPicture(name, 640, 440, 140, 30, "notice.an");
    if (!kind.contest) body += RlPicture("WinSendDlg", 250, 200, 300, 160);
    return body;
}

}  // namespace

// Rows count from 1: row 1 starts at 60 and row 6 at 370, with 22 between a 40-high row and the
// next.
int ResultRowTop(int row) { return 60 + (row - 1) * 62; }

ResultLayoutFile ResultLayout(int variant) {
    // Numbers out of range fall back to the plain layout, which keeps the table index within 0 to
    // 10.
    if (variant < 1 || variant > 11) variant = 11;
    const ResultLayoutKind& kind = kResultKinds[variant - 1];
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "background=\"back.an\"", RlBody(kind)) +
                             "</Screen>\n";
    return {kind.path, text};
}

ResultLayoutFile QkResultLayout(bool pet) {
    const ResultLayoutKind& kind = kQkResultKinds[pet ? 1 : 0];
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "background=\"back.an\"", RlBody(kind)) +
                             "</Screen>\n";
    return {kind.path, text};
}

// Gives thirteen files: variants 1 to 11 in order, then the arrow-sequence layouts, plain before
// pet.
std::vector<ResultLayoutFile> ResultLayouts() {
    std::vector<ResultLayoutFile> files;
    for (int v = 1; v <= 11; ++v) files.push_back(ResultLayout(v));
    files.push_back(QkResultLayout(false));
    files.push_back(QkResultLayout(true));
    return files;
}
