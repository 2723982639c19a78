/*
 * Builds the XML layouts of the gameplay screens as text, and with them the list of picture sets
 * and the loading pictures. Small helpers turn a name, a place and a size into one element, panel
 * functions join those, and GameplayLayoutText picks the panels for a path by the folder names
 * inside it. GameplayScreenLayouts runs this over the path table and adds the punishment wheel and
 * the gift windows. No state is kept between calls. Gift window paths, mode folders and room
 * dialog folders are asked of CStateGameplay instead of being repeated here.
 */
#include "GameplayLayouts.h"

#include <algorithm>
#include <cstdio>

#include "ChatLayouts.h"
#include "PictureWriter.h"
#include "QkPlayLayouts.h"
#include "state/play/StateGameplay.h"

namespace {

// The plays a layout is made for. The spelling matters, case included: GameplayScreenLayout
// compares whole paths and GameplayLayoutText looks for parts of them, so a renamed folder would
// lose its special panels without any error.
constexpr const char* kGameplayLayoutPaths[] = {
    "gameplay\\PlayAngle\\GamePlayAngle.xml",       "gameplay\\PlayRavAdiz\\GamePlayRavAdiz.xml",
    "gameplay\\PlayMonsterHunter\\GamePlayMosterHunter.xml", "gameplay\\PlayMoveUp\\GamePlayMoveUp.xml",
    "gameplay\\PlayDrum\\GamePlayDrum.xml",         "gameplay\\PlaySixKey\\GamePlaySixKey.xml",
    "gameplay\\PlayVrm\\GamePlayVrm.xml",           "gameplay\\PlayNormal\\GamePlayNormal.xml",
    "gameplay\\PlayItem\\GamePlayItem.xml",         "gameplay\\PlayShowTime\\GamePlayShowTime.xml",
    "gameplay\\PlayBubble\\GamePlayBubble.xml",     "gameplay\\PlayPet\\GamePlayPet.xml",
    "gameplay\\PlayPK\\GamePlayPK.xml",             "gameplay\\PlayFamily\\GamePlayFamily.xml",
    "gameplay\\PlayFamilyBattle\\GamePlayFamilyBattle.xml", "gameplay\\PlayLove\\GamePlayLove.xml",
    "gameplay\\PlayNormal\\GamePlayNormalMatch.xml",      "GamePlay\\PlayMatchStage\\VogGamePlayMatchStage.xml",
};

std::string GameplayButton(const std::string& name, int x, int y, int w, int h, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, h,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string GameplayLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string GameplayTextList(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("TextList", name, x, y, w, h, "height=\"16\"",
                         "<Columns count=\"1\"><Column width=\"" + std::to_string(w - 20) + "\"/></Columns>\n");
}

// The play's chat panel at the bottom left.
std::string GameplayChatWindow() {
    // The three lists share one rectangle and the three mode buttons another, one of each per kind
    // of chat, so showing two at once would overprint.
    const std::string body =
        GameplayTextList("ChatList", 4, 4, 232, 96) + GameplayTextList("FriendChatList", 4, 4, 232, 96) +
        GameplayTextList("FamilyChatList", 4, 4, 232, 96) + GameplayButton("chatmode", 4, 104, 40, 20, "当前") +
        GameplayButton("friendchatmode", 4, 104, 40, 20, "好友") +
        GameplayButton("Familychatmode", 4, 104, 40, 20, "家族") +
        LayoutElement("EditBox", "ChatEdit", 48, 104, 120, 20, "color=\"FFFFFFFF\" limittext=\"259\"") +
        GameplayButton("expression1", 172, 104, 30, 20, "表情") +
        GameplayButton("ChatSendButton", 206, 104, 30, 20, "喇叭");
    return LayoutElement("Window", "winchat", 4, 466, 240, 130, "background=\"panel.an\"", body);
}

std::string GameplayNumLabel(const std::string& name, int x, int y, int w) {
    return LayoutElement("NumLabel", name, x, y, w, 16, "number=\"0\" labelnum=\"7\" diginame=\"digits.an\"");
}

// The range runs from 0 to `maximum`, in whatever unit the caller counts: 8000 for the item
// timers, 100 for the energy and cookie bars, otherwise 1000.
std::string GameplayBar(const std::string& name, int x, int y, int w, int h, int maximum = 1000) {
    return LayoutElement("ProgressBar", name, x, y, w, h,
                         "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"" +
                             std::to_string(maximum) + "\" step=\"1\"");
}

std::string GameplayWindow(const std::string& name, int x, int y, int w, int h, const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"panel.an\"", body);
}

// Puts one number into a printf format, which must hold exactly one %d, at the end or in the
// middle as in EnergyLevel%dlean. The buffer takes 63 characters; a longer name would be cut, and
// names that differ only in a late number could then come out equal.
std::string GameplayName(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The song's title card over the stage at a song's start: "Start1" brings it in, "Start2" fades it
// out again some seconds later, so that it never stays over the dancers.
std::string GameplaySongTitle() {
    const std::string labels = GameplayLabel("s_musicname", 0, 0, 200) + GameplayLabel("s_musiclevel", 0, 20, 60) +
                               GameplayLabel("s_musicbpm", 80, 20, 60);
    // The scale is centred at (100, 20), the middle of the 200 by 40 window, so the card grows in
    // place. A new window size needs a new centre.
    const std::string effects =
        "<Effects><Scale name=\"Start1\" start_ratex=\"0.2\" start_ratey=\"0.2\" end_ratex=\"1\" end_ratey=\"1\" "
        "centerx=\"100\" centery=\"20\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>"
        "<AlphaBlend name=\"Start2\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"20\" period=\"500\" "
        "repeat_times=\"1\"/></Effects>\n";
    return LayoutElement("Window", "WinSongTitle", 300, 260, 200, 40, "", labels + effects);
}

// The song strip at the top right: name, level and time.
std::string GameplaySongStrip() {
    const std::string labels = GameplayLabel("musicname", 4, 4, 160) + GameplayLabel("musiclev", 168, 4, 30) +
                               GameplayLabel("musictime", 4, 24, 200);
    return GameplayWindow("winmusicname", 560, 4, 236, 44, labels) + GameplayWindow("MusicAttr", 560, 50, 236, 20) +
           GameplaySongTitle();
}

// The dancers' rows: name, score and life bar of each seat, and the watchers.
std::string GameplayPlayerRows(const std::string& duelBody = "") {
    std::string rows;
    for (int i = 0; i < 6; ++i) {
        // Rows step by 22 from 4, so the sixth starts at 114 and its labels end at 130, inside the
        // window's 136. GameplayItemBattle relies on the same step.
        const int y = 4 + i * 22;
        rows += GameplayLabel(GameplayName("nick%d", i), 4, y, 90) + GameplayLabel(GameplayName("score%d", i), 96, y, 60) +
                GameplayBar(GameplayName("hp%d_progress", i), 160, y + 4, 60, 8);
    }
    std::string lookers = GameplayLabel("lookerTitle", 4, 140, 60, "观众");
    for (int i = 0; i < 10; ++i) lookers += GameplayLabel(GameplayName("looker%d", i), 4, 158 + i * 16, 100);
    // normalgame and PKgame cover the same area, the seats' rows in one and `duelBody` in the
    // other. The controls in `duelBody` may carry places far outside 226 by 136, since most were
    // laid out for the whole screen.
    return GameplayWindow("Playersandlookers", 570, 80, 226, 320,
                          GameplayWindow("normalgame", 0, 0, 226, 136, rows) + GameplayWindow("PKgame", 0, 0, 226, 136, duelBody) +
                              lookers) +
           GameplayLabel("AudiLabel", 350, 40, 100, "观战中");
}

// The own life, score and rank.
std::string GameplayOwnPanel() {
    // Four layers on one spot. With earlier siblings in front, the two bars have to come before
    // MyFullHp and MyHpBack, or those would cover them.
    const std::string hp = GameplayBar("myhp_progress", 4, 4, 200, 12) + GameplayBar("HpEft_Progress", 4, 4, 200, 12) +
                           GameplayWindow("MyFullHp", 4, 4, 200, 12) + GameplayWindow("MyHpBack", 4, 4, 200, 12);
    const std::string rank = GameplayLabel("MyCurRank", 4, 4, 40) + GameplayLabel("PlayerCount", 48, 4, 40);
    return GameplayWindow("WinMyHp", 290, 570, 208, 20, hp) + GameplayWindow("WinRank", 700, 540, 96, 24, rank) +
           GameplayNumLabel("myscore", 500, 572, 100) + GameplayBar("magic_progress", 290, 550, 208, 8);
}

// The ring panel of the plain rooms.
std::string GameplayRings() {
    std::string rings;
    for (int i = 1; i <= 6; ++i) rings += GameplayWindow(GameplayName("ztm_ring_%d", i), (i - 1) * 40, 0, 36, 36);
    return GameplayWindow("ZTM_RING", 536, 556, 240, 36, rings);
}

// Returns a complete Effects block, so joined calls put several blocks into one window. The centre
// (40, 20) is fixed and does not follow the window's size.
std::string GameplayScaleEffect(const std::string& name) {
    return "<Effects><Scale name=\"" + name +
           "\" start_ratex=\"0.5\" start_ratey=\"0.5\" end_ratex=\"1\" end_ratey=\"1\" elapse=\"20\" period=\"300\" "
           "repeat_times=\"1\" centerx=\"40\" centery=\"20\"/></Effects>\n";
}

// The contest item battle: the banner and its stars, the two timer bars and their frames, the
// item window, and per seat a target view and per rank row the item picture.
std::string GameplayItemBattle() {
    std::string banner = LayoutElement("Window", "ItemBattle1", 0, 0, 300, 60, "background=\"panel.an\"",
                                       GameplayScaleEffect("TransItemBattle1") + GameplayScaleEffect("TransItemBattle2") +
                                           GameplayScaleEffect("CirItem2") + GameplayScaleEffect("CirItem3"));
    banner += LayoutElement("Window", "ItemBattle2", 40, 60, 100, 40, "background=\"panel.an\"",
                            GameplayScaleEffect("ScaleItem1") + GameplayScaleEffect("CirItem1"));
    banner += LayoutElement("Window", "ItemBattle3", 160, 60, 100, 40, "background=\"panel.an\"",
                            GameplayScaleEffect("ScaleItem2") + GameplayScaleEffect("ScaleItem3") + GameplayScaleEffect("ScaleItem4"));
    // The 1 or 2 before the %d is part of the effect's name: star 3 gets ScaleItemStar3,
    // ScaleItemStar13 and ScaleItemStar23. With i from 1 to 6 the three groups cannot clash.
    for (int i = 1; i <= 6; ++i)
        banner += LayoutElement("Window", GameplayName("ItemStar%d", i), 20 + i * 40, 110, 24, 24, "background=\"panel.an\"",
                                GameplayScaleEffect(GameplayName("ScaleItemStar%d", i)) +
                                    GameplayScaleEffect(GameplayName("ScaleItemStar1%d", i)) +
                                    GameplayScaleEffect(GameplayName("ScaleItemStar2%d", i)));
    // Two sets, the second 14 lower, each made of a bar, an ItemTimer window and a TimeBack
    // window. The bars come first so that they lie in front of the windows on the same spot.
    std::string timers = GameplayBar("itemtimer_progress", 4, 4, 150, 10, 8000) + GameplayBar("itemtimer_progress1", 4, 18, 150, 10, 8000) +
                         GameplayWindow("ItemTimer1", 0, 0, 158, 14) + GameplayWindow("ItemTimer2", 0, 14, 158, 14) +
                         GameplayWindow("TimeBack1", 0, 0, 158, 14) + GameplayWindow("TimeBack2", 0, 14, 158, 14);
    std::string views;
    for (int i = 0; i < 6; ++i) views += LayoutElement("AvtShow", GameplayName("avttarget%d", i), 0, 0, 100, 120);
    std::string rows;
    // In the item play these stand at screen level and line up with the seats' rows:
    // Playersandlookers starts at y = 80 and its rows at 4 + i * 22, hence 84 + i * 22. They end
    // at x = 560, just left of that panel at 570. If the rows move, these have to move too.
    for (int i = 0; i < 6; ++i) rows += GameplayWindow(GameplayName("item%d", i), 540, 84 + i * 22, 20, 20);
    return GameplayWindow("ItemBattle", 250, 150, 300, 140, banner) + GameplayWindow("itemtimer", 290, 520, 160, 32, timers) +
           GameplayWindow("winitem", 600, 420, 120, 40) + GameplayWindow("itemavtar", 20, 300, 100, 120, views) +
           GameplayWindow("winitemgame", 250, 4, 300, 30) + rows;
}

// The stage contest: the tug-of-war bar with its marker and the two portraits.
std::string GameplayStageBar() {
    const std::string portraits = GameplayWindow("touxiangL", 0, 0, 60, 60) + GameplayWindow("touxiangR", 260, 0, 60, 60);
    // The tug-of-war bar with pictures of its own: the player's half, the opponent's half, the
    // trough behind them and the centre mark (StagePictures).
    const auto half = [](const std::string& name, const std::string& fore) {
        return LayoutElement("ProgressBar", name, 70, 24, 180, 12,
                             "forename=\"" + fore + "\" backname=\"stage_trough.an\" minrange=\"0\" maxrange=\"100\" step=\"0\"");
    };
    // Both halves cover the same 180 by 12, between the portraits that end at 60 and start at 260.
    // The centre mark is 8 wide at 156, so its middle is 160, which is half the panel's 320 and
    // also the middle of the bars, 70 + 90.
    const std::string bar = half("Stage_Me_Progress", "stage_me.an") + half("Stage_NPC_Progress", "stage_npc.an") +
                            LayoutElement("Window", "stageprogresscenter", 156, 18, 8, 24, "background=\"stage_centre.an\"");
    // GameplayShowTimePanels makes a WinMyEnergy as well; the two go into different layouts, so
    // the name stays single in each.
    return GameplayWindow("Stage", 240, 60, 320, 64, portraits + GameplayWindow("StageProgress", 0, 0, 320, 64, bar)) +
           GameplayWindow("WinMyEnergy", 290, 540, 208, 12);
}

// The item battle's own item and the dodge and reflect windows beside the item panel.
std::string GameplayBattleItems() {
    std::string items;
    for (int i = 0; i < 3; ++i) items += GameplayWindow(GameplayName("yaowan%d", i), 620 + i * 24, 380, 20, 20);
    items += GameplayWindow("shanbi", 620, 356, 20, 20) + GameplayWindow("fantan", 644, 356, 20, 20) +
             GameplayWindow("winItemshanbi", 600, 330, 60, 20) + GameplayWindow("winItemfantan", 660, 330, 60, 20);
    // Separate controls from the avttarget views of GameplayItemBattle. Both groups go into the
    // same layouts, so the nearly equal names have to stay different.
    for (int i = 0; i < 6; ++i) items += LayoutElement("AvtShow", GameplayName("avttarpet%d", i), 0, 0, 60, 60);
    return items;
}

// The show-time energy meters, upright and tilted.
std::string GameplayShowTimePanels() {
    std::string upright = GameplayNumLabel("EnergyScore", 4, 4, 60) + GameplayNumLabel("EnergyBonus", 70, 4, 60);
    // Each level is a column 40 further right. For level 2 that is x = 44: EnergyLevel2 and
    // EnergyEft2 on the same spot at y = 24, and the bar EnergyProgress2 below them at 44.
    for (int i = 1; i <= 3; ++i)
        upright += GameplayWindow(GameplayName("EnergyLevel%d", i), 4 + (i - 1) * 40, 24, 36, 16) +
                   GameplayWindow(GameplayName("EnergyEft%d", i), 4 + (i - 1) * 40, 24, 36, 16) +
                   GameplayBar(GameplayName("EnergyProgress%d", i), 4 + (i - 1) * 40, 44, 36, 8, 100);
    // These effects all belong to the one window Energylean and are told apart by name alone.
    // CirShowTimeLean has repeat_times -1, as the punishment wheel does, while the other five have
    // 1.
    const std::string turns =
        "<Effects><TransForm name=\"TransShowTimeLean1\" targetx=\"0\" targety=\"-20\" elapse=\"20\" period=\"200\" repeat_times=\"1\"/>\n"
        "<TransForm name=\"TransShowTimeLean2\" targetx=\"0\" targety=\"20\" elapse=\"20\" period=\"200\" repeat_times=\"1\"/>\n"
        "<Circumgyrate name=\"CirShowTimeLean1\" start_angle=\"0\" end_angle=\"360\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>\n"
        "<Circumgyrate name=\"CirShowTimeLean2\" start_angle=\"0\" end_angle=\"360\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>\n"
        "<Circumgyrate name=\"CirShowTimeLean3\" start_angle=\"0\" end_angle=\"360\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>\n"
        "<Circumgyrate name=\"CirShowTimeLean\" start_angle=\"0\" end_angle=\"360\" elapse=\"20\" period=\"600\" repeat_times=\"-1\"/>\n"
        "</Effects>\n";
    std::string tilted = GameplayWindow("Energylean", 4, 4, 60, 60, turns);
    for (int i = 1; i <= 3; ++i)
        tilted += GameplayWindow(GameplayName("X%d", i), 70, (i - 1) * 20, 16, 16) +
                  GameplayWindow(GameplayName("EnergyLevel%dlean", i), 90, (i - 1) * 20, 30, 16);
    return GameplayWindow("WinMyEnergy", 290, 500, 208, 60, upright) + GameplayWindow("ShowTimeScore", 500, 540, 100, 20) +
           GameplayWindow("space", 360, 470, 80, 20) + GameplayWindow("WinMyEnergyLean", 20, 380, 130, 70, tilted) +
           GameplayWindow("light", 0, 0, 800, 20);
}

// A mode's intro banner (its first and second showing) and the two discs that turn with it:
// windows without pictures, so that only their effects' timing shows.
std::string GameplayIntroBanner(const std::string& banner, const std::string& disc) {
    // With TransShowTime and Cirwin this makes the window TransShowTimeWin with the effects
    // TransShowTime1 and TransShowTime2, and the windows Cirwin1Win and Cirwin2Win with the
    // effects Cirwin1 and Cirwin2. Window and effect names differ only by "Win". Each disc turns
    // about (40, 40), the middle of its 80 by 80.
    std::string discs;
    for (int i = 1; i <= 2; ++i)
        discs += LayoutElement("Window", disc + std::to_string(i) + "Win", 100 * i, 0, 80, 80, "",
                               "<Effects><Circumgyrate name=\"" + disc + std::to_string(i) +
                                   "\" start_angle=\"0\" end_angle=\"360\" centerx=\"40\" centery=\"40\" elapse=\"20\" "
                                   "period=\"600\" repeat_times=\"1\"/></Effects>\n");
    return LayoutElement("Window", banner + "Win", 250, 200, 300, 80, "",
                         GameplayScaleEffect(banner + "1") + GameplayScaleEffect(banner + "2") + discs);
}

// The monster room's own bar, its result pictures and the catch balls.
std::string GameplayMonsterPanels() {
    std::string avatars;
    for (int i = 0; i < 6; ++i) avatars += GameplayWindow(GameplayName("playeravt%d", i), 100 + i * 100, 120, 60, 60);
    const std::string balls = GameplayWindow("catchball", 4, 4, 32, 32) + GameplayLabel("catchball_amount", 40, 12, 40) +
                              GameplayWindow("Key_Ctrl", 84, 8, 40, 24);
    // The life bars and the score lie where GameplayOwnPanel puts the plain ones, and the layout
    // holds both groups, so one has to be hidden while the other shows.
    return GameplayWindow("WinMonsterHp", 290, 40, 220, 16) + GameplayBar("MonsterMyhp_progress", 290, 570, 208, 12) +
           GameplayBar("MonsterMyhpEft_Progress", 290, 570, 208, 12) + GameplayNumLabel("myscore_Moster", 500, 572, 100) +
           avatars + GameplayWindow("win_catchball", 620, 500, 130, 40, balls);
}

// The angel rooms' score, life-bar back and test pictures.
std::string GameplayAngelPanels() {
    std::string tests;
    // Tests and their pass windows count from 0, each pass window 30 below its test. The fifteen
    // contents count from 1 and all lie on one spot, so two visible at once would overprint.
    for (int i = 0; i <= 2; ++i)
        tests += GameplayWindow(GameplayName("DAtest%d", i), 300 + i * 70, 120, 60, 30) +
                 GameplayWindow(GameplayName("DApass%d", i), 300 + i * 70, 150, 60, 30);
    for (int i = 1; i <= 15; ++i) tests += GameplayWindow(GameplayName("DAContent%d", i), 300, 190, 200, 30);
    // The room's logo before the notes and its seven steps.
    std::string logo = GameplayScaleEffect("TransDegreeLogo");
    for (int i = 1; i <= 7; ++i) logo += GameplayScaleEffect(GameplayName("TransDegreeLogo%d", i));
    tests += LayoutElement("Window", "WinDegreeLogo", 250, 200, 300, 80, "", logo);
    return GameplayWindow("MyHpBack_degree", 290, 570, 208, 12) + GameplayNumLabel("myscore_degree", 500, 572, 100) + tests;
}

// The duel panel of the two contestants and the team scores of the family modes.
std::string GameplayDuelPanel(bool flags) {
    std::string body = GameplayLabel("CurPlayer1Name", 200, 8, 120) + GameplayLabel("CurPlayer2Name", 480, 8, 120) +
                       GameplayBar("lefthp_progress", 200, 26, 160, 10) + GameplayBar("righthp_progress", 440, 26, 160, 10);
    // `flags` is tested in the loop condition, so false adds no flag window at all. With true the
    // four stand at x = 250, 350, 450 and 550.
    for (int i = 1; flags && i <= 4; ++i) body += GameplayWindow(GameplayName("PKFlag%d", i), 150 + i * 100, 60, 60, 40);
    for (int i = 1; i <= 3; ++i)
        body += GameplayNumLabel(GameplayName("PKscore1_team%d", i), 200, 40 + i * 16, 60) +
                GameplayNumLabel(GameplayName("PKscore2_team%d", i), 540, 40 + i * 16, 60);
    return body;
}

// Keeps one rule: a panel's controls appear once per layout, either in the open, where the play
// uses them, or inside PKgame by way of `elsewhere`. In PlayDrum the key hints are in the open and
// the duel panel waits; in PlayPK it is the other way round. A new panel that can go to both
// places needs tests that exclude each other, or its names would be doubled.
std::string GameplayLayoutText(const std::string& path) {
    // A duel or a drum, move-up or item play can come to any room type's layout: what a layout is
    // not made for waits in the duel window, which plays other than the duels keep hidden.
    const bool duelLayout = path.find("PlayPK") != std::string::npos || path.find("PlayFamily") != std::string::npos;
    const bool keyHintLayout = path.find("PlayMoveUp") != std::string::npos || path.find("PlayDrum") != std::string::npos ||
                               path.find("PlayItem") != std::string::npos;
    const std::string keyHints = GameplayWindow("WinHpNormal", 290, 570, 208, 12) + GameplayWindow("MoveUpSpace", 360, 470, 80, 20) +
                                 GameplayWindow("DrumSpace", 360, 470, 80, 20) + GameplayWindow("WinMoveUpLogo", 300, 200, 200, 60);
    // Compared whole, unlike the other tests, because GamePlayNormalMatch.xml lies in the same
    // folder and must not count as the plain layout.
    const bool plainLayout = path == "gameplay\\PlayNormal\\GamePlayNormal.xml";
    const bool zantuLayout = path.find("PlayVrm") != std::string::npos;
    const std::string petPanel = GameplayWindow("PetCooky", 400, 510, 180, 30) + GameplayBar("PetCooky_Pro", 420, 520, 120, 10, 100) +
                                 GameplayNumLabel("PetCookyNum1", 546, 516, 10) + GameplayNumLabel("PetCookyNum2", 556, 516, 10);
    // The free mode's item panel and the Zantu room's pet panel too; the contest screens have
    // none of these.
    const bool contest = path.find("Match") != std::string::npos;
    // The plain layout gathers the duel panel, the key hints and both item groups here; PlayVrm
    // the duel panel, the key hints and the pet panel; PlayPK the key hints alone. The two paths
    // with "Match" in them get an empty string. GameplayPlayerRows puts the text into PKgame, so
    // it has to be complete before `body` is built.
    const std::string elsewhere = contest ? std::string() : (duelLayout ? "" : GameplayDuelPanel(true)) + (keyHintLayout ? "" : keyHints) +
                                  (plainLayout ? GameplayItemBattle() + GameplayBattleItems() : "") +
                                  (zantuLayout ? petPanel : "");
    std::string body = GameplaySongStrip() + GameplayPlayerRows(elsewhere) + GameplayOwnPanel() + GameplayRings() +
                       GameplayWindow("win2", 200, 200, 100, 40) + GameplayWindow("winchat2", 4, 440, 240, 22) +
                       LayoutElement("AvtShow", "PetShow", 285, 380, 120, 120) + GameplayChatWindow() +
                       LayoutElement("Window", "ShortCutWin", 0, 0, 4, 4, "") + (keyHintLayout ? keyHints : "");
    if (path.find("PlayAngle") != std::string::npos)
        body += GameplayLabel("musicName_degree", 560, 70, 200) + GameplayLabel("musicLvTime_degree", 560, 90, 200) +
                GameplayWindow("winAngelDA", 300, 200, 200, 100);
    // The duels: the two contestants' names and life gauges, the team scores, and the four flags
    // of a punishing room.
    if (duelLayout) body += GameplayDuelPanel(true);
    if (path.find("PlayAngle") != std::string::npos) body += GameplayAngelPanels();
    // The lean room's key hint: the client places it beside the board by the side of the turn,
    // from an origin left of the (centred) board in the upright views, so it lives in an area
    // that starts there. A button face that names the key, so that it stands out.
    if (path.find("PlayRavAdiz") != std::string::npos)
        body += GameplayIntroBanner("TransRavAdiz", "RavAdizCirwin") + LayoutElement("Window", "KeyHintArea", 250, 0, 500, 120, "",
                              LayoutElement("Window", "Key_shift", 0, 90, 60, 24, "background=\"button.an\"",
                                            GameplayLabel("Key_shift_name", 10, 4, 44, "Shift")));
    if (path.find("PlayMonsterHunter") != std::string::npos) body += GameplayMonsterPanels();
    if (path.find("PlayShowTime") != std::string::npos) body += GameplayShowTimePanels() + GameplayIntroBanner("TransShowTime", "Cirwin");
    if (path.find("PlayBubble") != std::string::npos) body += GameplayWindow("WinBubbleMode", 300, 60, 200, 40);
    // VRMgame covers the whole screen from (0, 0), so its children's places equal screen places,
    // and its life bar and score fall on those of GameplayOwnPanel.
    if (path.find("PlayVrm") != std::string::npos)
        body += GameplayWindow("VRMgame", 0, 0, 800, 600, GameplayBar("VRMhp_progress", 290, 570, 208, 12) +
                                                              GameplayWindow("VRMHpBack", 290, 570, 208, 12) +
                                                              GameplayWindow("VRMFullHp", 290, 570, 208, 12) +
                                                              GameplayNumLabel("myVRMscore", 500, 572, 100));
    // The labels and the two monster bars stand in the open beside GameplayMonsterPanels. Both
    // bars share one place at the top, so the first lies over the second.
    if (path.find("PlayMonsterHunter") != std::string::npos)
        body += GameplayLabel("musicName_Monster", 560, 70, 200) + GameplayLabel("musicLvTime_Monster", 560, 90, 200) +
                GameplayBar("monster_progress1", 300, 8, 200, 10) + GameplayBar("monster_progress2", 300, 8, 200, 10);
    if (path.find("PlayItem") != std::string::npos)
        body += GameplayItemBattle() + GameplayBattleItems();
    if (path.find("PlayMatchStage") != std::string::npos) body += GameplayStageBar();
    // The pet dance's cookie counter.
    if (path.find("PlayPet") != std::string::npos) body += petPanel;
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + body + "</Screen>\n";
}

}  // namespace

// Gives code outside this unit the same chat panel the gameplay screens use, so a change to
// GameplayChatWindow reaches both.
std::string GameplayChatPanel() { return GameplayChatWindow(); }

// The punishment wheel over the play: one wheel picture turned about its centre by "Cirwin".
std::string GameplayTurnPlateLayout() {
    // The Effects block stands after the closed Wheel element, so it belongs to WinMainEffect, the
    // window that holds the wheel. Its centre (100, 100) is the middle of that 200 by 200 window.
    const std::string wheel = LayoutElement("Window", "Wheel", 0, 0, 200, 200, "background=\"wheel.an\"") +
                              "<Effects><Circumgyrate name=\"Cirwin\" start_angle=\"0\" end_angle=\"360\" centerx=\"100\" "
                              "centery=\"100\" elapse=\"20\" period=\"1000\" repeat_times=\"-1\"/></Effects>\n";
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           GameplayWindow("WinMainEffect", 300, 150, 200, 200, wheel) + "</Screen>\n";
}

// Gives 31 pairs of path and text: 18 plays, the wheel and 12 gift windows. A gift window's text
// is made from the seat alone, so both themes get the same text under the paths GiftWindowLayout
// returns.
std::vector<std::pair<std::string, std::string>> GameplayScreenLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts;
    for (const char* path : kGameplayLayoutPaths) layouts.push_back({path, GameplayScreenLayout(path)});
    layouts.push_back({"GamePlayDlg\\TurnPlateDlg.xml", GameplayTurnPlateLayout()});
    for (uint8_t theme : {1, 2})
        for (int seat = 0; seat < 6; ++seat) layouts.push_back({CStateGameplay::GiftWindowLayout(theme, seat), GiftWindowText(seat)});
    return layouts;
}

// Checks the table before building anything, so an unknown path gives an empty string and not a
// general layout without special panels. Case and backslashes have to match exactly.
std::string GameplayScreenLayout(const std::string& path) {
    for (const char* known : kGameplayLayoutPaths)
        if (path == known) return GameplayLayoutText(path);
    return "";
}

// Finds the mode folders by trying 5 room types, 8 key types, 8 play modes and 8 flag values, 2560
// combinations, and keeps each name once in the order it first turns up. A play mode absent from
// the list is not tried, so a folder that it alone uses would be missing from the result. Names
// are compared with case, so two spellings count as two sets.
std::vector<std::string> GameplayPictureSets() {
    std::vector<std::string> sets;
    auto add = [&](const std::string& set) {
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    };
    for (uint8_t roomType = 0; roomType <= 4; ++roomType)
        for (uint8_t keyType = 0; keyType <= 7; ++keyType)
            for (int playMode : {0, 1, 2, 5, 6, 7, 8, 12})
                for (uint8_t flags = 0; flags < 8; ++flags) {
                    // The three bits of `flags` become three members of 0 or 1: flags = 6 gives 0,
                    // 1, 1. The last shift needs no mask because flags stays below 8. The values
                    // go in by position, so their order has to follow PlayModes, and the casts are
                    // needed because braces refuse to narrow an int.
                    const PlayModes modes{playMode, keyType, static_cast<uint8_t>(flags & 1),
                                          static_cast<uint8_t>((flags >> 1) & 1), static_cast<uint8_t>(flags >> 2),
                                          roomType};
                    for (const std::string& set : CStateGameplay::SubModeFolders(modes)) add(set);
                }
    // Sets added whatever the modes yield; `add` drops those already found, so an overlap does no
    // harm.
    for (const char* set : {"gameplay\\Hongbao\\", "GamePlayDlg\\", "Statis\\ValentineSendDlg\\", "Statis\\Public\\", "PlayingExp\\",
                            "arrow\\", "DodozCallDlg\\", "MatchStatis\\", "gameplay\\PlayMatchStage\\", "MatchStatisStage\\",
                            "Hearts\\", "PhotoFrameDlg\\"})
        add(set);
    for (const std::string& set : CStateGameplay::RoomDialogFolders()) add(set);
    return sets;
}

std::vector<std::pair<std::string, std::string>> GameplayLoadingPictures() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int n = 2; n <= 18; ++n) {
        // Each step adds 8 to red and to green, which makes the 17 pictures differ: n = 2 gives
        // 0xFF303040 and n = 18 gives 0xFFB0B040. From n = 28 on, green would carry into red and
        // red into alpha.
        const uint32_t shade = 0xFF202040u + static_cast<uint32_t>(n) * 0x00080800u;
        files.push_back({GameplayName("Loading\\Loading_%d.png", n), EncodePng(SolidPixels(200, 100, shade), 200, 100)});
    }
    return files;
}
