/*
 * Builds the play screen's layout XML as plain strings. Small helpers return one control or
 * effect, larger ones nest those into windows, and QkMainText, QkPlayerText and QkGiftText wrap
 * the result into whole documents. QkPlayLayouts pairs the documents with paths taken from
 * CStateGamePlay_QK, so the paths follow the game's own code. Nothing is kept between calls, and
 * names and captions go into the attributes unescaped, so they must not contain quotes or other
 * XML markup.
 */
#include "QkPlayLayouts.h"

#include <cstdio>

#include "ChatLayouts.h"
#include "GameplayLayouts.h"
#include "state/qk/StateGamePlayQK.h"

namespace {

// The position in this list is the `kind` passed to QkJudgement, and the star counts below follow
// the same order. The words also become part of control names and of the picture file name.
const char* const kQkLayoutKinds[5] = {"Perfect", "Great", "Cool", "Bad", "Miss"};
// Stars for the own pictures. A kind with 0 still gets one star window, made separately in
// QkJudgement.
constexpr int kQkLayoutStars[5] = {3, 2, 1, 0, 0};

// No separator and no padding: "nick" and 0 give "nick0".
std::string QkLayoutName(const std::string& base, int n) { return base + std::to_string(n); }

// `body` is ready-made XML of nested controls and effects, placed inside the window.
std::string QkLayoutWindow(const std::string& name, int x, int y, int w, int h, const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"panel.an\"", body);
}

std::string QkLayoutLabel(const std::string& name, int x, int y, int w, const std::string& text = "",
                          const std::string& body = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"", body);
}

std::string QkLayoutNumber(const std::string& name, int x, int y, int w) {
    return LayoutElement("NumLabel", name, x, y, w, 20, "number=\"0\" labelnum=\"7\" diginame=\"digits.an\"");
}

std::string QkLayoutButton(const std::string& name, int x, int y, int w, int h, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// Timed effects, short enough that a chain runs through in a second or two. A move's target
// differs from where its control stands, or it would never arrive.
std::string QkScale(const std::string& name, float from, float to, int delay = 0) {
    // snprintf cuts the element at 255 characters, which would leave broken XML. The fixed part
    // takes roughly 150, so names must stay below about a hundred characters.
    char text[256];
    // Both axes get the same rate, so a picture keeps its proportions while it grows or shrinks.
    std::snprintf(text, sizeof text,
                  "<Scale name=\"%s\" start_ratex=\"%.2f\" start_ratey=\"%.2f\" end_ratex=\"%.2f\" end_ratey=\"%.2f\" "
                  "start_time=\"%d\" elapse=\"20\" period=\"200\" repeat_times=\"1\"/>\n",
                  name.c_str(), from, from, to, to, delay);
    return text;
}

// Rates from 0 to 1 fade a control in, from 1 to 0 fade it out. The same 255-character limit
// applies as for QkScale.
std::string QkAlpha(const std::string& name, float from, float to, int delay = 0) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "<AlphaBlend name=\"%s\" start_alpha_rate=\"%.2f\" end_alpha_rate=\"%.2f\" start_time=\"%d\" "
                  "elapse=\"20\" period=\"200\" repeat_times=\"1\"/>\n",
                  name.c_str(), from, to, delay);
    return text;
}

// The target is a position, not a distance, so a caller has to choose it with the window's own x
// and y in mind.
std::string QkMove(const std::string& name, int x, int y) {
    return "<TransForm name=\"" + name + "\" targetx=\"" + std::to_string(x) + "\" targety=\"" + std::to_string(y) +
           "\" elapse=\"20\" period=\"100\" repeat_times=\"1\"/>\n";
}

// One full turn, so the picture ends at the angle it started from.
std::string QkSpin(const std::string& name) {
    return "<Circumgyrate name=\"" + name + "\" start_angle=\"0\" end_angle=\"360\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>\n";
}

// Callers join all effects of a window first and wrap them once, which gives one block per window.
std::string QkEffects(const std::string& list) { return "<Effects>" + list + "</Effects>\n"; }

// One judgement kind's picture window, its star windows and their effects. `suffix` is empty for
// the own pictures and the seat number for a player window's.
std::string QkJudgement(int kind, const std::string& suffix, int x, int y) {
    // `kind` is used as an index without a check and must be 0 to 4.
    const std::string k = kQkLayoutKinds[kind];
    const bool own = suffix.empty();
    std::string stars;
    const int starCount = own ? kQkLayoutStars[kind] : 0;
    // Kind 2 has a single star, whose names carry no number: "WinEftCoolStar", but
    // "WinEftPerfectStar0" to "WinEftPerfectStar2". The repeated test for 2 keeps the window, its
    // picture and all their effects to the same rule.
    for (int s = 0; s < starCount; ++s) {
        const std::string n = std::to_string(s);
        const std::string picture =
            LayoutElement("Window", k + "Star" + (kind == 2 ? "" : n), 0, 0, 24, 24, "background=\"star.an\"",
                          QkEffects(QkSpin("Circ" + k + "Star" + (kind == 2 ? "" : n)) +
                                    QkScale("Scale" + k + "Star" + (kind == 2 ? "" : n), 0.5f, 1.0f)));
        const std::string window = "WinEft" + k + "Star" + (kind == 2 ? "" : n);
        // The outer window fades, the picture inside it spins and grows. Stars stand 30 apart, at
        // x 20, 50 and 80 for Perfect.
        stars += QkLayoutWindow(window, 20 + 30 * s, -30, 24, 24,
                                picture + QkEffects(QkAlpha("Alpha" + k + "StarIn" + (kind == 2 ? "" : n), 0, 1) +
                                                    QkAlpha("Alpha" + k + "StarOut" + (kind == 2 ? "" : n), 1, 0)));
    }
    // Taken for the own Bad and Miss and for all kinds of a player window. The star window then
    // has no picture inside, just the two fades, and ends in the suffix: "WinEftPerfectStar3" for
    // seat 3.
    if (starCount == 0)
        stars = QkLayoutWindow("WinEft" + k + "Star" + suffix, 20, -30, 24, 24,
                               QkEffects(QkAlpha("Alpha" + k + "StarIn" + suffix, 0, 1) +
                                         QkAlpha("Alpha" + k + "StarOut" + suffix, 1, 0)));
    // The entrance shrinks from double to normal size; the exit grows to one and a half while
    // fading out.
    const std::string effects = QkScale("Scale" + k + "In" + suffix, 2.0f, 1.0f) +
                                QkScale("Scale" + k + "Out" + suffix, 1.0f, 1.5f) +
                                QkAlpha("Alpha" + k + "Out" + suffix, 1, 0);
    // The own pictures are twice the width and height of a seat's. The stars sit inside this
    // window, so they belong to its kind.
    return LayoutElement("Window", "WinEft" + k + suffix, x, y, own ? 160 : 80, own ? 48 : 24,
                         "background=\"" + k + ".an\"", stars + QkEffects(effects));
}

// The five pictures share one position. The combo's digits are separate controls, NumCombo1 to
// NumCombo3, at x 0, 20 and 40, which fills the window's width of 60.
std::string QkOwnPictures() {
    std::string body;
    for (int kind = 0; kind < 5; ++kind) body += QkJudgement(kind, "", 320, 200);
    std::string digits;
    for (int d = 1; d <= 3; ++d) digits += QkLayoutNumber(QkLayoutName("NumCombo", d), 20 * (d - 1), 0, 20);
    return body + QkLayoutWindow("WinCombo", 340, 250, 60, 24, digits);
}

// A banner with its entrance, ten moves and exit (the finish and free-style banners).
std::string QkBanner(const std::string& window, const std::string& stem, const std::string& labels) {
    // `stem` goes into all effect names: "Finish" gives ScaleFinishIn, TransFinish0 to
    // TransFinish9, TransFinishOut, ScaleFinishOut and AlphaFinishOut.
    std::string effects = QkScale("Scale" + stem + "In", 2.0f, 1.0f);
    // The banner stands at x 300. Even moves go to 304 and odd ones to 296, so each target differs
    // from the place the move before it reached; equal targets would leave a move with no distance
    // to cover.
    for (int i = 0; i < 10; ++i) effects += QkMove(QkLayoutName("Trans" + stem, i), i % 2 ? 296 : 304, 260);
    // The exit lifts the banner from y 260 to 240 while it grows and fades.
    effects += QkMove("Trans" + stem + "Out", 300, 240) + QkScale("Scale" + stem + "Out", 1.0f, 1.5f) +
               QkAlpha("Alpha" + stem + "Out", 1, 0);
    return QkLayoutWindow(window, 300, 260, 200, 60, labels + QkEffects(effects));
}

std::string QkCrazyGauge() {
    std::string letters;
    for (const char* name : {"gauge_font_y2", "gauge_font_z2", "gauge_font_a2", "gauge_font_r2", "gauge_font_c2",
                             "gauge_font_crazy", "gauge_font_crazy_3", "gauge_font_level", "gauge_bar_light"})
        letters += QkLayoutWindow(name, 4, 4, 40, 16);
    // The three level pictures lie on the same spot.
    for (int i = 0; i < 3; ++i) letters += QkLayoutWindow(QkLayoutName("gauge_font_level_", i), 48, 4, 16, 16);
    for (int i = 0; i < 2; ++i)
        letters += QkLayoutWindow(QkLayoutName("gauge_lightning_b", i), 70 + 10 * i, 4, 8, 16) +
                   QkLayoutWindow(QkLayoutName("gauge_lightning_y", i), 90 + 10 * i, 4, 8, 16);
    letters += LayoutElement("ProgressBar", "gaugeline_y", 4, 24, 150, 8,
                             "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"");
    letters += QkLayoutNumber("bonus_small", 4, 36, 60);
    std::string small;
    for (int i = 1; i <= 6; ++i) small += QkScale(QkLayoutName("ScaleSmall", i), 1.0f, 1.2f);
    const std::string large = QkLayoutNumber("bonus_large", 70, 36, 60) + QkLayoutNumber("bouns_large_add", 130, 36, 30);
    std::string moves;
    // Ten targets one step apart, x 10 to 19. They end up among the effects of "WinMoveIn" further
    // down, not in the main window.
    for (int i = 0; i < 10; ++i) moves += QkMove(QkLayoutName("TransCrazyMove", i), 10 + i, 10);
    // The window stands at y 60, and its moves aim at 50, 56 and 64, so none of them targets the
    // starting place.
    const std::string main =
        QkLayoutWindow("WinCrazyMoveMain", 4, 60, 160, 60,
                       large + QkEffects(QkAlpha("AlphaCrazyMoveMain", 1, 0) + QkMove("TransLargeMove", 4, 50) + small +
                                         QkMove("TransSmall1", 4, 56) + QkMove("TransSmall2", 4, 64)));
    // Both words work alike: two pictures on the same spot in a window that shrinks to normal
    // size, fades in and moves from y 130 to 120.
    const std::string words =
        QkLayoutWindow("WinCrazyIn", 4, 130, 60, 20,
                       QkLayoutWindow("crazy", 0, 0, 60, 20) + QkLayoutWindow("crazy1", 0, 0, 60, 20) +
                           QkEffects(QkScale("ScaleCrazyIn", 2, 1) + QkAlpha("AlphaCrazyIn1", 0, 1) +
                                     QkMove("TransCrazyIn", 4, 120))) +
        QkLayoutWindow("WinMoveIn", 70, 130, 60, 20,
                       QkLayoutWindow("move", 0, 0, 60, 20) + QkLayoutWindow("move1", 0, 0, 60, 20) +
                           QkEffects(QkScale("ScaleMoveIn", 2, 1) + QkAlpha("AlphaMoveIn1", 0, 1) +
                                     QkMove("TransMoveIn", 70, 120) + moves));
    return QkLayoutWindow("WinEftCrazyMove", 600, 420, 196, 160, letters + main + words);
}

std::string QkPlayersAndWatchers() {
    std::string rows;
    for (int i = 0; i < 6; ++i)
        rows += QkLayoutLabel(QkLayoutName("nick", i), 4, 4 + 20 * i, 100) +
                QkLayoutLabel(QkLayoutName("score", i), 110, 4 + 20 * i, 60);
    rows += QkLayoutLabel("lookerTitle", 4, 130, 60, "观众");
    // Sixteen is the height of a label, so the rows touch without overlapping. The last starts at
    // 148 + 16 * 9 = 292 and ends at 308, inside the panel's 320.
    for (int i = 0; i < 10; ++i) rows += QkLayoutLabel(QkLayoutName("looker", i), 4, 148 + 16 * i, 100);
    // Two rank windows in the same place; the second repeats the first with "1" added to all its
    // names.
    const std::string ranks =
        QkLayoutWindow("WinRank", 700, 540, 96, 24, QkLayoutLabel("MyCurRank", 4, 4, 40) + QkLayoutLabel("PlayerCount", 48, 4, 40)) +
        QkLayoutWindow("WinRank1", 700, 540, 96, 24,
                       QkLayoutLabel("MyCurRank1", 4, 4, 40) + QkLayoutLabel("PlayerCount1", 48, 4, 40));
    return QkLayoutWindow("Playersandlookers", 600, 80, 196, 320, rows) + ranks;
}

std::string QkMainText(uint8_t subMode, const std::string& without) {
    // The logo window's name comes from the game class, so the layout follows the name used there
    // for this sub-mode.
    const std::string logo = CStateGamePlay_QK::LogoWindow(subMode);
    // Sub-modes 7 and 8 get a second finish label in place of the single one, and a pet score with
    // its mark.
    const bool pet = subMode == 7 || subMode == 8;
    std::string body =
        QkLayoutButton("ReplayExit", 740, 4, 56, 20, "退出") + QkLayoutWindow("ShortCutWin", 0, 0, 1, 1) +
        QkLayoutWindow("WinStartMusic", 250, 250, 300, 60,
                       QkLayoutLabel("s_musicname", 10, 10, 200) + QkLayoutLabel("s_musicbpm", 10, 30, 80) +
                           QkEffects(QkScale("Start1", 0.2f, 1.0f) + QkAlpha("Start2", 1, 0))) +
        QkLayoutWindow("WinGameMain", 560, 4, 236, 44,
                       QkLayoutLabel("musicname", 4, 4, 160) + QkLayoutLabel("musiclev", 168, 4, 40) +
                           QkLayoutLabel("musictime", 4, 24, 200)) +
        QkPlayersAndWatchers() + GameplayChatPanel() + QkLayoutLabel("AudiLabel", 350, 40, 100, "观战中") +
        QkLayoutWindow("WinLogo", 250, 150, 300, 100,
                       QkLayoutWindow(logo, 0, 0, 300, 100) +
                           QkEffects(QkScale("ScaleLogoIn", 2.0f, 1.0f) + QkScale("ScaleLogoOut", 1.0f, 1.5f) +
                                     QkAlpha("AlphaLogoOut", 1, 0))) +
        QkOwnPictures();
    body += QkBanner("WinEftFinish", "Finish",
                     pet ? QkLayoutLabel("LabelFinishPet1", 0, 0, 200) + QkLayoutLabel("LabelFinishPet2", 0, 20, 200)
                         : QkLayoutLabel("LabelFinish", 0, 0, 200));
    // The free-style banner goes into sub-modes 0, 1 and 9.
    if (subMode <= 1 || subMode == 9)
        body += QkBanner("WinEftFreeStyle", "FreeStyle",
                         QkLayoutLabel("LabelFreeStyle1", 0, 0, 200) + QkLayoutLabel("LabelFreeStyle2", 0, 20, 200));
    if (subMode == 9) {
        std::string teams;
        // The three teams' number pairs lie on top of each other, one score at x 4 and the other
        // at 100.
        for (int t = 1; t <= 3; ++t)
            teams += QkLayoutNumber(QkLayoutName("PKscore1_team", t), 4, 4, 80) +
                     QkLayoutNumber(QkLayoutName("PKscore2_team", t), 100, 4, 80);
        body += QkLayoutWindow("WinFamilyScore", 300, 4, 200, 30,
                               teams + QkEffects(QkMove("TransFamillywin1", 300, 10) + QkMove("TransFamillywin2", 300, 16)));
    }
    body += QkLayoutNumber("myscore", 500, 572, 100);
    if (pet) body += QkLayoutNumber("mypetscore", 500, 550, 100) + QkLayoutLabel("petmark", 470, 550, 24);
    // The gauge and its bonus numbers are added for sub-modes 5 and 6.
    if (subMode == 5 || subMode == 6) body += QkCrazyGauge();
    body += LayoutElement("AvtShow", "PetShow", 285, 380, 120, 120);
    // The gift scene's two transitions of each gift event.
    body += QkLayoutWindow("WinGiftTrans", 0, 0, 1, 1,
                           QkEffects(QkMove("TransHongbao1", 0, 4) + QkMove("TransHongbao2", 0, 4) + QkMove("TransLover1", 0, 4) +
                                     QkMove("TransLover2", 0, 4)));
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + body + "</Screen>\n";
    // The element is renamed, not cut out, so the XML stays well formed and a lookup of the exact
    // name finds nothing. A name that doesn't occur leaves the text as it was.
    if (!without.empty()) {
        // The closing quote makes whole names match: "WinRank" leaves "WinRank1" alone. It also
        // ends the loop, since "WinRank_gone" no longer contains the mark.
        const std::string mark = "name=\"" + without + "\"";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), "name=\"" + without + "_gone\"");
    }
    return text;
}

// A dancer's gift pieces of the gift scene: the raised gifts with their counts and moves, and
// the crow of a dancer who got nothing.
std::string QkGiftText(int n) {
    // The gift moves carry the number and then a 1, so dancer 3 has "DahongbaoStart31", while the
    // crow's move is plain "WuyaStart3".
    const std::string d = std::to_string(n);
    // Both gifts rise by 80, from y -120 to -200 and from -80 to -160, which keeps their distance.
    const std::string body =
        QkLayoutWindow("WinDaHongbaoup" + d, -30, -120, 60, 40, QkEffects(QkMove("DahongbaoStart" + d + "1", 0, -200))) +
        QkLayoutWindow("WinXiaoHongbaoup" + d, -30, -80, 60, 40, QkEffects(QkMove("XiaohongbaoStart" + d + "1", 0, -160))) +
        QkLayoutNumber("dahongbaonum" + d, 30, -120, 20) + QkLayoutNumber("xiaohongbaonum" + d, 30, -80, 20) +
        QkLayoutWindow("WinWuya" + d, -20, -160, 40, 30, QkEffects(QkMove("WuyaStart" + d, 40, -200)));
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Window>\n" + body + "</Window>\n";
}

// A player window: the seat's judgement pictures and combo, inside "WinPlayer<n>".
std::string QkPlayerText(int seat) {
    const std::string n = std::to_string(seat);
    std::string body;
    for (int kind = 0; kind < 5; ++kind) body += QkJudgement(kind, n, 10, 0);
    std::string digits;
    // Digit first, then seat: "NumCombo12" is digit 1 of seat 2. Three steps of 14 fill the combo
    // window's width of 42.
    for (int d = 1; d <= 3; ++d) digits += QkLayoutNumber("NumCombo" + std::to_string(d) + n, 14 * (d - 1), 0, 14);
    body += QkLayoutWindow("WinCombo" + n, 20, 26, 42, 16, digits);
    // At x -50 with a width of 100 the window is centred on its origin. It gets no background
    // attribute, unlike the windows from QkLayoutWindow.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Window>\n" +
           LayoutElement("Window", "WinPlayer" + n, -50, -50, 100, 50, "", body) + "</Window>\n";
}

}  // namespace

std::string QkPlayMainLayoutPath(uint8_t subMode) { return CStateGamePlay_QK::MainLayout(subMode); }

// Returns 75 entries: nine main layouts, 54 player windows and 12 gift windows.
std::vector<std::pair<std::string, std::string>> QkPlayLayouts() {
    std::vector<std::pair<std::string, std::string>> files;
    for (uint8_t subMode = 0; subMode <= 9; ++subMode) {
        if (subMode == 4) continue;  // the eight-key sync layouts serve 3 and 4
        files.push_back({CStateGamePlay_QK::MainLayout(subMode), QkMainText(subMode, "")});
        // The text depends on the seat alone; sub-modes differ just in the path it is stored
        // under.
        for (int seat = 0; seat < 6; ++seat) files.push_back({CStateGamePlay_QK::PlayerLayout(subMode, seat), QkPlayerText(seat)});
    }
    // Both themes get the same six gift texts under their own paths.
    for (int32_t theme : {1, 2})
        for (int n = 0; n < 6; ++n) files.push_back({CStateGamePlay_QK::GiftLayout(theme, n), QkGiftText(n)});
    return files;
}

// An empty name gives the complete layout.
std::string QkPlayMainLayoutWithout(uint8_t subMode, const std::string& name) { return QkMainText(subMode, name); }

std::string GiftWindowText(int seat) { return QkGiftText(seat); }
