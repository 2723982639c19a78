// The profile's achievement, honour and zodiac pages and the VIP notice: the tables they read and
// the answers they draw, against a scripted server with the demo layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlTipWindow.h"
#include "2DControl/EftAlphaBlend.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "MsgHelpers.h"
#include "PlayerDetailWriter.h"
#include "PlayerHand.h"
#include "PlayerInfoDialogTest.h"
#include "PlayerInfoLayouts.h"
#include "ScriptedPeer.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "data/TitleTables.h"
#include "dialog/LoginDlg.h"
#include "dialog/info/AchieveTable.h"
#include "dialog/info/BadgeList.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/info/ZodiacSigns.h"

using namespace dialog_controls;

namespace {

using Info = CPlayerInformationDlg;

// Thirteen achievements at positions 0-12, ids 0-12 (category 0), icons 200000 + id.
std::string ThirteenLines() {
    std::string text;
    // The five numbers are read as position, id, icon item, a fourth number and the placeholder
    // flag. Position and id are equal here, so row arithmetic further down can be checked with the
    // id alone. The lines end in CR LF and the parser must accept that as well as the bare LF of
    // the short cases.
    for (int i = 0; i < 13; ++i) text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(200000 + i) + " 0 1\r\n";
    return text;
}

TEST(AchieveTable, LinesTipsAndFreeSlots) {
    // `lines` is the count that ParseAchieveText returns and `expected` the whole map in id order.
    // The two can differ: when a later line reuses id 20, both lines count but the map keeps one
    // entry with the later position and icon. An empty `expected` means that only the count is
    // compared.
    struct Case {
        const char* what;
        std::string text;
        int lines;
        std::string expected;  // id:position,icon,placeholder
    };
    // A line needs a position and an id. "3 41" is accepted with icon -1 and placeholder 1 as
    // defaults, while "abc" and "1 x" are skipped without ending the parse, so four lines give a
    // count of 2.
    const Case cases[] = {
        {"thirteen lines", ThirteenLines(), 13, ""},
        {"missing numbers keep defaults", "3 41\n", 1, "41:3,-1,1 "},
        {"a damaged line is skipped, the others kept", "0 20 5 0 0\nabc\n1 x\n2 22 6\n", 2, "20:0,5,0 22:2,6,1 "},
        {"an over-long line is refused", "0 20 5\n1 21 " + std::string(300, '7') + "\n", 1, "20:0,5,1 "},
        {"a later line replaces the id", "0 20 5\n1 20 6\n", 2, "20:1,6,1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh map for each case, because parsing adds to or replaces entries in the map it is
        // given.
        AchieveMap map;
        EXPECT_EQ(ParseAchieveText(c.text, map), c.lines);
        if (c.expected.empty()) continue;
        std::string got;
        for (const auto& [id, e] : map)
            got += std::to_string(id) + ":" + std::to_string(e.position) + "," + std::to_string(e.iconItem) + "," +
                   std::to_string(e.placeholder) + " ";
        EXPECT_EQ(got, c.expected);
    }
    // The tip is name, category, blank line, condition and term, joined by line feeds. The term
    // line is present even when its text is empty. Category 17 has no texts, so only the term
    // remains, while an entry past the end of category 10 keeps the category line and leaves its
    // name and condition blank.
    EXPECT_EQ(BuildAchieveTip(0, 1, "永久"), "贵族气质\n时长类\n\n拥有总统套房级别爱的小屋达到100天\n期限:永久");
    EXPECT_EQ(BuildAchieveTip(16, 2, ""), "疯抢狂人\n商品类\n\n累计成功抢购60次\n期限:");
    EXPECT_EQ(BuildAchieveTip(17, 0, "7天"), "期限:7天");
    EXPECT_EQ(BuildAchieveTip(10, 5, "x"), "\n玩乐类\n\n\n期限:x");  // past the category's list

    AchieveMap map;
    ParseAchieveText(ThirteenLines(), map);
    // Worn slots count from 1 and 0 means not worn. With slots 1 and 3 taken, the first free one
    // is the gap at 2, not the one after the highest.
    map[3].slot = 1;
    map[4].slot = 3;
    // Rows count from 1, so the position is scroll + row - 1, here 1 + 2 - 1 = 2, which is the
    // line of achievement 2.
    AchieveFreeSlot free = FindFreeAchieveSlot(map, 1, 2);  // row 2 after one row scrolled: position 2
    EXPECT_EQ(free.id, 2);
    EXPECT_EQ(free.slot, 2);
    // Entries 0 to 5 take slots 1 to 6. The search then answers 7, one past the last slot, and
    // that is how a caller sees that the bar is full.
    for (int i = 0; i < 6; ++i) map[i].slot = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(FindFreeAchieveSlot(map, 0, 1).slot, 7);
    // Row 20 stands for position 19, which no line of the table has, so the result's id is 0.
    EXPECT_EQ(FindFreeAchieveSlot(map, 0, 20).id, 0);
}

TEST(ZodiacSigns, StarsTrialsAndTheirTexts) {
    // Sign 1 with progress 4: 0-4 lit, 5 next, 6-9 hidden; sign 7 (nine stars) with 8: all lit.
    std::string sign1, sign7, none;
    // The look's numeric value indexes this array: 0 hidden, 1 lit, 2 next to light. Reordering
    // that enumeration would break the strings compared below.
    const char kLook[] = {'.', 'L', 'N'};
    for (int i = 0; i < 10; ++i) {
        sign1 += kLook[static_cast<int>(ZodiacStarLook(4, i, ZodiacStars(1)))];
        sign7 += kLook[static_cast<int>(ZodiacStarLook(8, i, ZodiacStars(7)))];
        // Progress is the index of the last lit star, not a count. 255 therefore stands for no
        // star lit, which makes star 0 the next one.
        none += kLook[static_cast<int>(ZodiacStarLook(255, i, ZodiacStars(3)))];
    }
    EXPECT_EQ(sign1, "LLLLLN....");
    EXPECT_EQ(sign7, "LLLLLLLLL.");
    EXPECT_EQ(none, "N.........");
    EXPECT_EQ(ZodiacSpiritsPerStar(7), 24);
    // Signs run from 0 to 11, so 12 is the first number outside the table and has no stars.
    EXPECT_EQ(ZodiacStars(12), 0);

    struct Case {
        const char* what;
        plat::CMsg msg;
        bool read;
        std::string progress;
    };
    // After the result come the sign, its state and a payload that depends on the sign: four
    // single bytes for signs 7 and 8, one u32 for the others tried here. The text takes the bytes
    // from the last backwards: 0, 3, 2, 1 gives 1 PK, 2 battles and 3 gem matches, and the first
    // byte does not appear. State 2 makes sign 2 say done although its count is 0.
    const Case cases[] = {
        {"sign 8 from bytes 0, 3, 2, 1", plat::CMsg(56007) << int32_t{0} << uint8_t{8} << uint8_t{1} << uint8_t{0} << uint8_t{3}
                                                             << uint8_t{2} << uint8_t{1},
         true, "已胜利1场PK、2场激战、3场宝石对战"},
        {"sign 7", plat::CMsg(56007) << int32_t{0} << uint8_t{7} << uint8_t{1} << uint8_t{9} << uint8_t{1} << uint8_t{2} << uint8_t{2},
         true, "已合成2次爱心弹头（红），2次爱心弹头（黄），1次僵尸弹头"},
        {"sign 0 counts in a u32", plat::CMsg(56007) << int32_t{0} << uint8_t{0} << uint8_t{1} << uint32_t{12}, true, "已累计12小时"},
        {"sign 2 says done by its state", plat::CMsg(56007) << int32_t{0} << uint8_t{2} << uint8_t{2} << uint32_t{0}, true, "已完成"},
        {"sign 8 cut short", plat::CMsg(56007) << int32_t{0} << uint8_t{8} << uint8_t{1} << uint8_t{0} << uint8_t{3}, false, ""},
        {"a refusal", plat::CMsg(56007) << int32_t{1}, false, ""},
        {"sign 13 takes a u32 and no text", plat::CMsg(56007) << int32_t{0} << uint8_t{13} << uint8_t{0} << uint32_t{4}, true, ""},
    };
    // Each case is copied because the table is const, while Clear and the reading both need a
    // message they can change.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.msg.Clear();
        ZodiacTrial trial;
        EXPECT_EQ(ReadZodiacTrial(c.msg, trial), c.read);
        // A failed read leaves nothing worth formatting, so the text is compared only after a
        // successful one.
        if (c.read) {
            EXPECT_EQ(ZodiacTrialProgress(trial), c.progress);
        }
    }
}

TEST(BadgeListReader, RefusalsAreEmptyAndDamageIsDroppedWhole) {
    struct Case {
        const char* what;
        plat::CMsg msg;
        bool read;
        size_t entries;
    };
    // An entry is three bytes, a u8 id and a u16 count. A refusal reads successfully as an empty
    // list, while a payload too short for its announced count fails. In the cut case the second
    // entry has two of its three bytes, and the complete first entry is dropped with it.
    const Case cases[] = {
        {"two entries", plat::CMsg(7598) << int32_t{0} << uint32_t{2} << uint8_t{3} << uint16_t{7} << uint8_t{4} << uint16_t{1}, true, 2},
        {"a refusal", plat::CMsg(7598) << int32_t{5}, true, 0},
        {"a count past the payload", plat::CMsg(7598) << int32_t{0} << uint32_t{0x40000000} << uint8_t{3} << uint16_t{7}, false, 0},
        {"an entry cut short", plat::CMsg(7598) << int32_t{0} << uint32_t{2} << uint8_t{3} << uint16_t{7} << uint8_t{4} << uint8_t{1},
         false, 0},
        {"no result", plat::CMsg(7598), false, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.msg.Clear();
        // The vector starts with three entries, so a reader that returned without emptying its
        // output would fail the size check, in the failing cases too.
        std::vector<BadgeListEntry> entries(3);
        EXPECT_EQ(ReadBadgeList(c.msg, entries), c.read);
        EXPECT_EQ(entries.size(), c.entries);
    }
}

// Adds the achievement table, the detail answer, page switching and a zodiac message builder to
// the profile fixture. A test calls Open first, since Answer passes its message to the open
// dialog, and then usually Detail, which fills the pages.
class PlayerInfoPagesTest : public PlayerInfoDialogTest {
protected:
    PlayerInfoPagesTest() {
        // The table is written to a path relative to the working directory, and before any test
        // body can open the dialog that reads it. The stream is a temporary, so the file is
        // flushed and closed at the end of the statement. Binary mode keeps the CR LF line ends as
        // built.
        std::filesystem::create_directories("Datas");
        std::ofstream("Datas/Effort.txt", std::ios::binary) << ThirteenLines();
    }

    // The detail answer for `name`, with the requests it causes expected.
    void Detail(const std::string& name, PlayerDetailFields fields = {}) {
        // `fields` is a copy, so the name set here does not reach the caller's object. A test that
        // reuses its fields for a direct Answer has to set the name itself.
        fields.name = name;
        // Both requests go out while the dialog handles the answer, so they are expected
        // beforehand and in this order. A record with a partner causes other requests, and such
        // tests call Answer directly instead of this helper.
        peer.Expect(Info::MSG_BADGE_LIST_REQ).Text(name);
        peer.Expect(Info::MSG_CONSTELLATION_REQ).Text(name);
        Answer(PlayerDetailMsg(fields));
        // A failed ASSERT leaves only this helper. The calling test goes on, so later failures
        // there may be mere consequences of this one.
        ASSERT_TRUE(peer.WaitDone());
    }
    // The player opens the profile's page of that number by its tab.
    void Page(int number) {
        const std::string n = std::to_string(number);
        Press("playerTabCheck" + n);
        // The page's window need not be visible in the frame of the press, so up to 50 frames are
        // run before giving up.
        for (int i = 0; i < 50 && !Shown("playerTabWindow" + n); ++i) Frame();
        ASSERT_TRUE(Shown("playerTabWindow" + n));
    }
    static plat::CMsg Zodiac(const std::string& name, const uint8_t (&progress)[12], const uint8_t (&passed)[12],
                             uint8_t guardian, uint32_t spirits) {
        plat::CMsg msg(Info::MSG_CONSTELLATION_ACK);
        msg << uint32_t{0} << name;
        // Progress goes out in blocks of four signs with the last block first: signs 8 to 11, then
        // 4 to 7, then 0 to 3, each block in rising order. Sign 1 is thus the tenth progress byte.
        // The passed flags that follow are in plain order from 0 to 11.
        for (int group = 2; group >= 0; --group)
            for (int i = 0; i < 4; ++i) msg << progress[group * 4 + i];
        for (uint8_t p : passed) msg << p;
        msg << guardian << spirits;
        return msg;
    }
};

TEST_F(PlayerInfoPagesTest, TheOwnAchievementsDrawTheListAndEquipIntoTheFirstFreeSlot) {
    Open("星光", true);
    Detail("星光");
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("Effort_scroll"));
    ASSERT_NE(scroll, nullptr);
    // Thirteen lines against twelve visible rows leave one step of scrolling, which is the bar's
    // maximum below.
    EXPECT_EQ(dialog()->EffortLines(), 13);
    EXPECT_EQ(scroll->GetMax(), 1);
    // Achievements 1 and 3 obtained, 3 worn in slot 2; 5 from a slot the page has not.
    plat::CMsg list(Info::MSG_ACHIEVE_LIST_ACK);
    // Each entry is a u32 id, the term text and a u8 slot, with slot 0 for obtained but not worn.
    // The slot byte has to be checked against the six slots, since 9 would point outside the bar.
    list << uint32_t{0} << uint32_t{3} << uint32_t{1} << std::string("永久") << uint8_t{0} << uint32_t{3}
         << std::string("7天") << uint8_t{2} << uint32_t{5} << std::string("") << uint8_t{9};
    Answer(list);
    EXPECT_TRUE(Enabled("BtnEffort1"));
    EXPECT_TRUE(Enabled("BtnEffort3"));
    EXPECT_TRUE(Enabled("BtnEffort5"));
    EXPECT_FALSE(Enabled("BtnEffort0"));
    EXPECT_EQ(dialog()->EffortRowTip(1), "贵族气质\n时长类\n\n拥有总统套房级别爱的小屋达到100天\n期限:永久");
    EXPECT_EQ(dialog()->EffortRowTip(0), "百日心\n时长类\n\n结为情侣关系达到100天\n期限:");  // not obtained, still tipped
    // The bar's buttons and EffortSlotTip count from 0 while the wire's slots count from 1, so
    // slot 2 is button 1 here.
    EXPECT_TRUE(Enabled("BtnEqipEffort1"));
    EXPECT_EQ(dialog()->EffortEntries().at(5).slot, 0);  // slot 9 skipped
    EXPECT_EQ(dialog()->EffortSlotTip(1), BuildAchieveTip(0, 3, "7天"));

    // Row 2 (achievement 1) selected: its free slot is the first, slot 2 being worn.
    Page(1);
    Press("BtnEffort1");
    // The list buttons count from 0 but the selected row counts from 1, so BtnEffort1 gives row 2.
    EXPECT_EQ(dialog()->SelectedEffortRow(), 2);
    EXPECT_TRUE(Enabled("EffortOk"));
    EXPECT_FALSE(Enabled("EffortUninstall"));
    // The request carries the achievement id and the slot chosen by the dialog, the lowest free
    // one. It must be expected before the press that sends it.
    peer.Expect(Info::MSG_ACHIEVE_SHOW_REQ).U32(1).U8(1);
    Press("EffortOk");
    ASSERT_TRUE(peer.WaitDone());
    // The answer repeats id and slot after the result. Once it is handled the entry has slot 1 and
    // the bar's first button, index 0, becomes usable.
    Answer(plat::CMsg(Info::MSG_ACHIEVE_SHOW_ACK) << int32_t{0} << uint32_t{1} << uint8_t{1});
    EXPECT_EQ(dialog()->EffortEntries().at(1).slot, 1);
    EXPECT_TRUE(Enabled("BtnEqipEffort0"));

    // The worn row selects its slot; taking it off sends the slot and the answer empties it.
    Press("BtnEffort3");
    EXPECT_EQ(dialog()->SelectedEffortSlot(), 2);
    EXPECT_TRUE(Enabled("EffortUninstall"));
    // Taking off names only the slot, not the achievement. The answer supplies the id as well, and
    // that entry goes back to slot 0.
    peer.Expect(Info::MSG_ACHIEVE_FLAG_REQ).U8(2);
    Press("EffortUninstall");
    ASSERT_TRUE(peer.WaitDone());
    Answer(plat::CMsg(Info::MSG_ACHIEVE_FLAG_ACK) << int32_t{0} << uint32_t{3} << uint8_t{2});
    EXPECT_EQ(dialog()->EffortEntries().at(3).slot, 0);
    EXPECT_EQ(dialog()->EffortSlotTip(1), "");
    // A short answer is dropped whole.
    Answer(plat::CMsg(Info::MSG_ACHIEVE_SHOW_ACK) << int32_t{0} << uint32_t{3});
    EXPECT_EQ(dialog()->EffortEntries().at(3).slot, 0);

    // All six slots worn: the full-slots message, nothing sent.
    plat::CMsg full(Info::MSG_ACHIEVE_LIST_ACK);
    full << uint32_t{0} << uint32_t{6};
    // Achievements 6 to 11 take slots 1 to 6 by i - 5, which leaves no slot for achievement 5.
    for (uint32_t i = 6; i < 12; ++i) full << i << std::string("") << static_cast<uint8_t>(i - 5);
    Answer(full);
    Press("BtnEffort5");
    Press("EffortOk");
    EXPECT_EQ(BoxText(), "所装备的成就数已满，请先卸下当前装备的成就图标");
    // A marker message shows that nothing else was sent. The peer checks messages in order, so an
    // equip request from the press above would arrive ahead of 2031 and fail the wait.
    peer.Expect(2031);
    SendToServer(plat::CMsg(2031), 0);
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    for (int i = 0; i < 100 && ui.Mgr().GetMessageBox(); ++i) Frame();  // it fades first

    // Scrolling one row moves the rows: position 12 shows in the last row.
    ASSERT_TRUE(ScrollBarTo(ui, "Effort_scroll", 1));
    EXPECT_EQ(dialog()->EffortScroll(), 1);
    // Row tips count from 0, so row 11 scrolled by one is position 12. That achievement was never
    // obtained, hence the empty term.
    EXPECT_EQ(dialog()->EffortRowTip(11), BuildAchieveTip(0, 12, ""));
}

// The page links take a real click on the achievement tab of the own profile.
TEST_F(PlayerInfoPagesTest, TheVipLinkTakesAClickOnTheAchievementTab) {
    Open("星光", true);
    Detail("星光");
    Press("playerTabCheck1");
    ui.Frames(3);
    ASSERT_TRUE(ui.Click("BtnVipSystem"));
    // The link closes the dialog over several frames. The object stays in `slot`, closed but not
    // deleted, and the fixture's destructor frees it.
    for (int i = 0; i < 50 && !slot->IsClosed(); ++i) Frame();
    EXPECT_TRUE(slot->IsClosed());
}

TEST_F(PlayerInfoPagesTest, TheVipNoticeSetsTheButtonAndAsksForTheZodiac) {
    struct Case {
        uint32_t result;
        bool before, after;
    };
    // Result 0 enables the button, 1 disables it and 2 leaves it as it was. Result 2 is tried from
    // both states, because one alone could not tell "unchanged" from "set".
    const Case cases[] = {{0, false, true}, {1, true, false}, {2, true, true}, {2, false, false}};
    for (const char* name : {"星光", "小舞"}) {
        Open(name, std::string(name) == "星光");
        for (const Case& c : cases) {
            EnableControl("BtnVipSystem", c.before);
            // The zodiac is asked for after every result, also when the button does not change,
            // and for the player shown rather than the own one.
            peer.Expect(Info::MSG_CONSTELLATION_REQ).Text(name);
            Answer(plat::CMsg(Info::MSG_VIP_LEVEL_NTF) << c.result);
            ASSERT_TRUE(peer.WaitDone());
            EXPECT_EQ(Enabled("BtnVipSystem"), c.after) << name << " " << c.result;
        }
        delete slot;
        // The pointer is cleared after the delete because the fixture's destructor deletes it
        // again and Frame uses it whenever it is not null.
        slot = nullptr;
    }
}

TEST_F(PlayerInfoPagesTest, HonoursShowTheirTextsAndEquipThroughTheServer) {
    // The columns are id, linked id (0 for none), name and description, parted by tabs. The file
    // is written before the dialog opens and before the first lookup.
    std::ofstream("Datas/HonourInfo.txt", std::ios::binary)
        << "100100\t0\t甲\t描述甲\n100101\t0\t乙\t描述乙\n100127\t0\t丙\t描述丙\n100155\t0\t丁\t描述丁\n"
           "100156\t0\t戊\t描述戊\n100162\t0\t己\t描述己\n100163\t0\t庚\t描述庚\n"
           "100130\t100300\t辛\t描述辛\n100400\t100140\t壬\t描述壬\n";
    Open("星光", true);
    std::string name, description;
    // The ids lie on both sides of the points where blanking starts and stops: 100100 keeps its
    // description and 100101 loses it, 100162 loses it and 100163 keeps it.
    const struct {
        int32_t id;
        const char* description;
    } texts[] = {{100100, "描述甲"}, {100101, ""}, {100127, ""}, {100155, "描述丁"}, {100156, "描述戊"}, {100162, ""}, {100163, "描述庚"},
                   // A linked entry takes its line's blanking, whatever its own id.
                   {100300, ""}, {100400, "描述壬"}, {100140, "描述壬"}};
    for (const auto& t : texts) {
        ASSERT_TRUE(players.GetHonourInfo(t.id, name, description)) << t.id;
        EXPECT_EQ(description, t.description) << t.id;
    }
    Detail("星光");
    // The last argument tells whether the honour is worn. 100155 with 0 appears as the first item
    // of the list, 100163 with 1 in the first slot of the bar.
    players.AddHonourEntry("星光", 100155, 60, 0);
    players.AddHonourEntry("星光", 100163, 100, 1);
    Page(1);
    Press("BtnHonourShow");
    EXPECT_TRUE(Shown("playerHonour"));
    // The profile's main window is disabled while the honour panel is open and enabled again when
    // it closes. A way of closing that skipped this would leave the profile dead to input.
    EXPECT_FALSE(Enabled("WinPlayerInfo"));
    EXPECT_TRUE(Shown("Btn_Equip7Item_4"));  // five slots without a count
    EXPECT_FALSE(Shown("Btn_Equip7Item_5"));
    EXPECT_TRUE(Enabled("Btn_HonourItem_0_0"));
    EXPECT_FALSE(Enabled("Btn_HonourItem_0_1"));
    EXPECT_TRUE(Enabled("Btn_Equip7Item_0"));
    Press("Btn_HonourItem_0_0");
    EXPECT_EQ(Text("HonourName"), "丁");
    EXPECT_EQ(Text("HonourDesc"), "描述丁");
    EXPECT_TRUE(Enabled("Btn_HonourEquip"));
    EXPECT_FALSE(Enabled("Btn_HonourUnlade"));
    peer.Expect(Info::MSG_BADGE_EQUIP_REQ).U32(100155).U8(1);
    Press("Btn_HonourEquip");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(14000).Text("星光");  // the player manager's honour lookup
    // Once the server confirms, the honour moves into the bar's second slot, and the player
    // manager sends a lookup of its own, which is why a further request is expected first.
    Answer(plat::CMsg(Info::MSG_BADGE_EQUIP_ACK) << int32_t{0} << uint32_t{100155} << uint8_t{1});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Enabled("Btn_Equip7Item_1"));
    EXPECT_EQ(players.honourChanged, 1);
    // The bar's slots lie over their panel: a click there selects the worn honour.
    ASSERT_TRUE(ui.CanClick("Btn_Equip7Item_0"));
    Press("Btn_Equip7Item_0");
    EXPECT_EQ(Text("HonourName"), "庚");
    EXPECT_FALSE(Enabled("Btn_HonourEquip"));
    EXPECT_TRUE(Enabled("Btn_HonourUnlade"));
    const struct {
        plat::CMsg msg;
        const char* box;
    } refusals[] = {{plat::CMsg(Info::MSG_BADGE_EQUIP_ACK) << int32_t{-5}, "栏位已满"},
                    {plat::CMsg(Info::MSG_BADGE_EQUIP_ACK) << int32_t{-6} << uint32_t{100164}, "请卸下当前的密友徽章(心心相印)，再进行替换。"},
                    {plat::CMsg(Info::MSG_BADGE_EQUIP_ACK) << int32_t{-6} << uint32_t{100170}, "请卸下当前的密友徽章(error)，再进行替换。"}};
    for (const auto& r : refusals) {
        Answer(r.msg);
        EXPECT_EQ(BoxText(), r.box);
        // The box is closed each time so that the next comparison reads the text of its own answer
        // and not the one before.
        ui.Mgr().CloseMessageBox();
    }
    Press("Btn_HonourClose");
    EXPECT_FALSE(Shown("playerHonour"));
    EXPECT_TRUE(Enabled("WinPlayerInfo"));

    // The bar's slots by the player's slot count: buttons at x (top -1), icons 6 further (top 5);
    // the panel at its place for the count (a count of no panel leaves it where it was).
    const struct {
        uint8_t slots;
        std::vector<int> x;
        float panelX;
    } bars[] = {{5, {-1, 53, 108, 162, 216}, 45.0f}, {6, {-1, 46, 93, 139, 186, 233}, 25.0f},
                {7, {-1, 46, 93, 139, 186, 233, 281}, 25.0f}, {3, {0, 0, 0}, 25.0f}};
    for (const auto& bar : bars) {
        players.honourSlotCounts["星光"] = bar.slots;
        // A y that no layout uses is set by hand. If the panel were moved for a count of 3, the 7
        // would be overwritten and the check below would fail.
        if (bar.slots == 3) FindControl("Lab_Equip7Panel")->m_fY = 7.0f;
        Press("BtnHonourShow");
        ASSERT_NE(FindControl("Lab_Equip7Panel"), nullptr);
        EXPECT_EQ(FindControl("Lab_Equip7Panel")->m_fX, bar.panelX) << int{bar.slots};
        EXPECT_EQ(FindControl("Lab_Equip7Panel")->m_fY, bar.slots == 3 ? 7.0f : 95.0f) << int{bar.slots};
        for (int i = 0; i < 7; ++i) {
            const std::string n = std::to_string(i);
            const bool inBar = i < static_cast<int>(bar.x.size());
            EXPECT_EQ(Shown("Btn_Equip7Item_" + n), inBar) << int{bar.slots} << " " << i;
            if (!inBar) continue;
            EXPECT_EQ(FindControl("Btn_Equip7Item_" + n)->m_fX, static_cast<float>(bar.x[static_cast<size_t>(i)]));
            EXPECT_EQ(FindControl("Btn_Equip7Item_" + n)->m_fY, -1.0f);
            EXPECT_EQ(FindControl("Avt_Equip7Item_" + n)->m_fX, static_cast<float>(bar.x[static_cast<size_t>(i)] + 6));
            EXPECT_EQ(FindControl("Avt_Equip7Item_" + n)->m_fY, 5.0f);
        }
        Press("Btn_HonourClose");
    }
}

TEST_F(PlayerInfoPagesTest, TheZodiacLightsStarsAndAnotherPlayersPageOffersNoAction) {
    // 255 means no star lit. Sign 1 has stars 0 to 4 lit, and sign 7 has all nine, since 8 is the
    // index of its last star.
    const uint8_t progress[12] = {255, 4, 255, 255, 255, 255, 255, 8, 255, 255, 255, 255};
    const uint8_t passed[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    Open("星光", true);
    Detail("星光");
    Answer(Zodiac("星光", progress, passed, 255, 77));
    // The message sends this value in the last block of four, so finding it at index 1 shows that
    // the blocks were put back into sign order.
    EXPECT_EQ(dialog()->Shown().tailBytes24[1], 4);
    EXPECT_TRUE(Shown("ZoTabCheck1"));
    EXPECT_FALSE(Shown("ZoTabGrayCheck1"));
    EXPECT_TRUE(Shown("ZoTabGrayCheck2"));
    EXPECT_TRUE(Shown("ZoCallAngelX"));
    Page(3);
    Press("ZoTabCheck1");
    EXPECT_TRUE(Shown("ZoStar"));
    EXPECT_FALSE(Enabled("WinPlayerInfo"));
    for (int i = 0; i < 10; ++i) {
        // Star controls are named by the sign followed by the star, so "15" is star 5 of sign 1.
        const std::string n = "1" + std::to_string(i);
        // With progress 4 the stars up to 5 are visible, but only star 5, the next one, can be
        // pressed and has the arrow. The background belongs to the lit stars alone, so star 5
        // starts without it.
        EXPECT_EQ(Shown("Star" + n), i <= 5) << i;
        EXPECT_EQ(Enabled("Star" + n), i == 5) << i;
        EXPECT_EQ(Shown("Stararrow" + n), i == 5) << i;
        EXPECT_EQ(Shown("StarBG" + n), i <= 4) << i;
    }
    EXPECT_TRUE(Shown("StarTask"));
    // Only a sign with every star lit pulses: sign 7 does, sign 1 does not.
    for (int i = 0; i < 9; ++i) {
        // The last argument picks the pulse: false for the one that runs when a sign is complete,
        // true for the one tied to the pointer resting on a star.
        ASSERT_NE(dialog()->StarPulse(7, i, false), nullptr);
        EXPECT_TRUE(dialog()->StarPulse(7, i, false)->IsRunning()) << i;
    }
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(dialog()->StarPulse(1, i, false)->IsRunning()) << i;
    // The pointer over the next star shows its background pulsing and takes both away as it
    // leaves; over a lit star or where the one beyond the next would be nothing changes.
    auto restOver = [&](const std::string& star) {
        // The pointer goes to the middle of the control's own rectangle, whether or not the
        // control is visible or enabled. Star 6 is hidden, and this still places the pointer where
        // it would be.
        Ctl2D::CCtlBase* control = FindControl(star);
        ASSERT_NE(control, nullptr);
        const plat::RECT r = control->LocalRectToScreen(control->m_rcDisplay);
        hand::MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frame();
    };
    CEftAlphaBlend* next = dialog()->StarPulse(1, 5, true);
    ASSERT_TRUE(ui.PointAt("Star15"));
    EXPECT_TRUE(Shown("StarBG15"));
    EXPECT_TRUE(next->IsRunning());
    ASSERT_TRUE(ui.PointAt("StarTask"));
    EXPECT_FALSE(Shown("StarBG15"));
    EXPECT_FALSE(next->IsRunning());
    restOver("Star13");
    restOver("Star16");
    EXPECT_TRUE(Shown("StarBG13"));
    EXPECT_FALSE(Shown("StarBG16"));
    EXPECT_FALSE(dialog()->StarPulse(1, 3, true)->IsRunning());
    EXPECT_FALSE(dialog()->StarPulse(1, 6, true)->IsRunning());
    // Lighting the next star asks first, then sends the sign and the star.
    Press("Star15");
    EXPECT_EQ(BoxText(), "你确定要点亮这颗星星吗？需要消耗22星座精灵。");
    // The request holds the sign and the star's index counted from 0. It goes out only after the
    // confirmation.
    peer.Expect(Info::MSG_CONSTELLATION_LIGHT_REQ).U8(1).U8(5);
    Frame();
    Press("Dialog-OK");
    Frame();
    ASSERT_TRUE(peer.WaitDone());
    // Sign 1 is not all lit: the trial is refused here.
    Press("StarTask");
    // Sign 1 has one star after another still to light, so the dialog answers by itself and no
    // trial request is expected.
    EXPECT_EQ(BoxText(), "本星座的星星没有被全部点亮，无法接受星座考验，请继续收集星座精灵点亮星星！");
    ui.Mgr().CloseMessageBox();
    Press("ZoZodiacClose");
    EXPECT_FALSE(Shown("ZoStar"));
    EXPECT_TRUE(Enabled("WinPlayerInfo"));
    // Sign 7 all lit: the trial is asked for and drawn.
    Press("ZoTabCheck7");
    // In a complete sign no star is left to light, so none of the nine can be pressed, on the own
    // page too.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(Enabled("Star7" + std::to_string(i))) << i;
    peer.Expect(Info::MSG_CONSTELLATION_TRIAL_INFO_REQ).U8(7);
    Press("StarTask");
    ASSERT_TRUE(peer.WaitDone());
    // State 2 is finished, which enables the OK button and hides the accept button. The four bytes
    // 0, 1, 2, 2 are read from the end, giving 2 red, 2 yellow and 1 zombie.
    Answer(plat::CMsg(Info::MSG_CONSTELLATION_TRIAL_ACK) << int32_t{0} << uint8_t{7} << uint8_t{2} << uint8_t{0} << uint8_t{1}
                                                        << uint8_t{2} << uint8_t{2});
    EXPECT_TRUE(Shown("ZoTask"));
    EXPECT_EQ(Text("taskcurstate"), "已完成");
    EXPECT_EQ(Text("taskTotalState"), "已合成2次爱心弹头（红），2次爱心弹头（黄），1次僵尸弹头");
    EXPECT_TRUE(Enabled("ZoTaskOK"));
    EXPECT_FALSE(Shown("ZoTaskAccept"));
    // A summon answer of nothing known leaves every angel button hidden and says nothing.
    Answer(plat::CMsg(Info::MSG_GUARDIAN_SUMMON_ACK) << int32_t{0} << uint8_t{20});
    for (const char* b : {"ZoCallAngelD", "ZoCallAngelX", "ZoHideAngelD", "ZoHideAngelX"}) EXPECT_FALSE(Shown(b)) << b;
    // Number 7 is taken as a guardian. Its hide button appears on the star window, while the
    // angel's call button stays on offer.
    Answer(plat::CMsg(Info::MSG_GUARDIAN_SUMMON_ACK) << int32_t{0} << uint8_t{7});
    EXPECT_EQ(BoxText(), "成功召唤星座守护神！你同时只能召唤1个星座守护神或星座天使。");
    EXPECT_TRUE(Shown("StarHide"));
    EXPECT_TRUE(Shown("ZoCallAngelX"));
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));

    // Another player's page: the same stars, no arrow, no action.
    delete slot;
    slot = nullptr;
    Open("小舞", false);
    Detail("小舞");
    Answer(Zodiac("小舞", progress, passed, 255, 5));
    Page(3);
    Press("ZoTabCheck1");
    for (int i = 0; i < 10; ++i) {
        const std::string n = "1" + std::to_string(i);
        // What is visible follows the progress for any player. Only pressing and the arrow depend
        // on whose page it is.
        EXPECT_EQ(Shown("Star" + n), i <= 5) << i;
        EXPECT_FALSE(Enabled("Star" + n)) << i;
        EXPECT_FALSE(Shown("Stararrow" + n)) << i;
    }
    for (const char* b : {"StarTask", "StarCall", "StarHide", "ZoCallAngelX", "ZoCallAngelD"}) EXPECT_FALSE(Shown(b)) << b;
}

// The experience bar's label takes the target's colour, an unknown level's "???" included.
TEST_F(PlayerInfoPagesTest, TheExperienceBarsLabelTakesTheTargetsColour) {
    for (const uint32_t experience : {500u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(experience);
        Open("小舞", false);
        PlayerDetailFields fields;
        fields.experience = experience;
        Detail("小舞", fields);
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_exp"));
        ASSERT_TRUE(bar && bar->GetLabel());
        if (experience == 0xFFFFFFFFu) {
            EXPECT_EQ(bar->GetLabel()->GetText(), "???");
        }
        EXPECT_EQ(bar->GetLabel()->GetColor(), 0xFF990497u);
        delete slot;
        slot = nullptr;
    }
}

// The header's title: the range's text and outline colours, or the level badge's title above them.
TEST_F(PlayerInfoPagesTest, TheTitleTakesItsRangesColoursAndTheLevelBadgesTitle) {
    const struct {
        uint8_t title;
        std::string text;
        uint32_t colour, outline;
    } cases[] = {{25, TitleTextOf(25, nullptr).text, 0xFFFFC871, 0xFF000000},
                 {101, TitleTextOf(101, nullptr).text, 0xFF98BAFF, 0xFF001E8C},
                 {130, TitleTextOf(130, nullptr).text, 0xFFFF7487, 0xFF6D001A},
                 {182, "拼拼更健康", 0xFFFF7487, 0xFF6D001A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.title});
        Open("小舞", false);
        PlayerDetailFields fields;
        fields.title = c.title;
        Detail("小舞", fields);
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("chenghao"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(label->GetColor(), c.colour);
        // The outline is held in the label's shadow colour.
        EXPECT_EQ(label->m_dwShadowColor, c.outline);
        delete slot;
        slot = nullptr;
    }
}

// The ticked side's statistics bring its zodiac: the partner's page offers no angel to summon.
TEST_F(PlayerInfoPagesTest, TheTickedSideRedrawsTheZodiacsAngelButtons) {
    const uint8_t progress[12] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    const uint8_t passed[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    Open("星光", true);
    PlayerDetailFields shown;
    shown.name = "星光";
    shown.partner = "阿杰";
    // A record that names a partner makes the dialog ask for the partner's details and the zodiac.
    // No emblem list is requested until the second record has come, so the Detail helper would
    // wait for the wrong messages.
    peer.Expect(Info::MSG_DETAIL_REQ).Text("阿杰");
    peer.Expect(Info::MSG_CONSTELLATION_REQ).Text("星光");
    Answer(PlayerDetailMsg(shown));
    ASSERT_TRUE(peer.WaitDone());
    PlayerDetailFields partner;
    partner.name = "阿杰";
    partner.partner = "星光";
    partner.gender = 0;
    partner.tail = false;
    // The emblem request names the own player although the answer was the partner's, since the own
    // side is still the ticked one.
    peer.Expect(Info::MSG_BADGE_LIST_REQ).Text("星光");
    peer.Expect(Info::MSG_CONSTELLATION_REQ).Text("阿杰");
    Answer(PlayerDetailMsg(partner));
    ASSERT_TRUE(peer.WaitDone());
    // Both zodiacs arrive before any side is changed. The dialog has to keep them apart by name,
    // or the partner's later answer would replace the own angel buttons checked next.
    Answer(Zodiac("星光", progress, passed, 13, 9));
    Answer(Zodiac("阿杰", progress, passed, 13, 4));
    EXPECT_TRUE(Shown("ZoHideAngelD"));
    peer.Expect(Info::MSG_BADGE_LIST_REQ).Text("星光");
    Press("checkcouple");
    ASSERT_TRUE(peer.WaitDone());
    for (const char* b : {"ZoCallAngelD", "ZoCallAngelX", "ZoHideAngelD", "ZoHideAngelX"}) EXPECT_FALSE(Shown(b)) << b;
    peer.Expect(Info::MSG_BADGE_LIST_REQ).Text("星光");
    Press("checkme");
    ASSERT_TRUE(peer.WaitDone());
    // Ticking the own side again must bring the button back from the kept data, as no new zodiac
    // message is sent in between.
    EXPECT_TRUE(Shown("ZoHideAngelD"));
    EXPECT_FALSE(Shown("ZoCallAngelD"));
}

TEST_F(PlayerInfoPagesTest, MedalTabsEmblemsAndPuzzlesFollowTheRecord) {
    Open("小舞", false);
    PlayerDetailFields fields;
    // One bit for each medal: 0x8003 sets bits 0, 1 and 15, which are the buttons BtnXunzhang0, 1
    // and 15.
    fields.medals = 0x8003;  // Aries, Taurus and the last character medal
    // One bit for each piece: 0x0005 is pieces 0 and 2, so the label says 2 of 6. In 0xFFFF
    // sixteen bits are set but only the low twelve are counted, giving 12 of 12.
    fields.fragments[2] = 0x0005;
    fields.fragments[7] = 0xFFFF;  // complete, the bits above twelve count for nothing
    Detail("小舞", fields);
    // Emblems wait for a tab; the puzzles show at once.
    EXPECT_TRUE(Enabled("BtnXunzhang0"));
    EXPECT_FALSE(Enabled("BtnXunzhang2"));
    EXPECT_FALSE(Shown("playerxunzhang"));
    EXPECT_TRUE(Shown("PinTuTabCheck2"));
    EXPECT_FALSE(Shown("PinTuTabCheck0"));
    EXPECT_EQ(Text("Complete2"), "2");
    EXPECT_EQ(Text("All2"), "6");
    EXPECT_EQ(Text("Complete7"), "12");
    EXPECT_EQ(Text("All7"), "12");
    EXPECT_TRUE(Shown("PinTuComplete7"));
    EXPECT_FALSE(Shown("PinTuComplete2"));
    EXPECT_FALSE(Shown("PinTu7"));  // another player's puzzle is not merged here
    EXPECT_TRUE(Shown("BtnDuiHuanGray"));
    EXPECT_TRUE(Shown("PinTuTabWindow2"));  // the first puzzle with pieces is selected
    Page(2);
    Press("xunzhang1");
    EXPECT_TRUE(Shown("playerxunzhang"));
    EXPECT_FALSE(Shown("playerfamilly"));
    // A medal button is enabled only while its own tab is chosen. Medal 0 is owned but belongs to
    // the other tab, so it is off here and on after the switch.
    EXPECT_FALSE(Enabled("BtnXunzhang0"));
    EXPECT_TRUE(Enabled("BtnXunzhang15"));
    Press("xunzhang0");
    EXPECT_TRUE(Enabled("BtnXunzhang1"));
    EXPECT_FALSE(Enabled("BtnXunzhang15"));
    Press("familly");
    EXPECT_TRUE(Shown("playerfamilly"));

    // The record drawn again without medals or pieces (a refresh after a merge, or the other record
    // of a couple): nothing of the first drawing stays.
    Detail("小舞", PlayerDetailFields{});
    Press("xunzhang0");
    EXPECT_FALSE(Enabled("BtnXunzhang0"));
    EXPECT_FALSE(Enabled("BtnXunzhang1"));
    auto* medal = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtXunzhang0"));
    ASSERT_NE(medal, nullptr);
    // Disabling the button is not enough: the medal's picture has to be removed as well.
    EXPECT_EQ(medal->GetPictureLabel(), nullptr);
    for (const char* gone : {"PinTuTabCheck2", "PinTu2_0", "PinTu2_2", "PinTuComplete7", "PinTuTabCheck7", "PinTu7_11"})
        EXPECT_FALSE(Shown(gone)) << gone;
    EXPECT_EQ(Text("Complete7"), "0");
    Press("familly");

    // Eleven emblems: one row to scroll; the count is right-aligned in two places.
    plat::CMsg list(Info::MSG_BADGE_LIST_ACK);
    list << int32_t{0} << uint32_t{11};
    // Emblem 1 is held 7 times and emblem i otherwise 10 + i times, so each count tells which
    // emblem a cell shows.
    for (uint8_t i = 1; i <= 11; ++i) list << i << static_cast<uint16_t>(i == 1 ? 7 : 10 + i);
    Answer(list);
    EXPECT_EQ(Text("nownum"), "11");
    EXPECT_EQ(Text("allnum"), "50");
    EXPECT_EQ(Text("emblemnum1"), "X 7");
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("emblem_scroll"));
    ASSERT_NE(scroll, nullptr);
    // Ten cells are visible, so eleven emblems leave one step. After it the first cell shows
    // emblem 2 with 12 and the last one emblem 11 with 21.
    EXPECT_EQ(scroll->GetMax(), 1);
    ASSERT_TRUE(ScrollBarTo(ui, "emblem_scroll", 1));
    EXPECT_EQ(Text("emblemnum1"), "X12");
    EXPECT_EQ(Text("emblemnum10"), "X21");
    // A list that runs short is dropped whole: nothing listed.
    Answer(plat::CMsg(Info::MSG_BADGE_LIST_ACK) << int32_t{0} << uint32_t{3} << uint8_t{1} << uint16_t{2});
    EXPECT_EQ(Text("nownum"), "0");
    EXPECT_EQ(Text("emblemnum1"), "");

    // The angel window's answers.
    Answer(plat::CMsg(Info::MSG_ANGEL_INFO_ACK) << int32_t{0} << uint32_t{40} << uint32_t{7});
    EXPECT_EQ(Text("AngelLove1"), "40/150");
    EXPECT_EQ(Text("AngelLove2"), "7");
    Answer(plat::CMsg(Info::MSG_CERTIFY_ACK) << int32_t{1});
    EXPECT_EQ(BoxText(), "认证需要的TP不足");
    ui.Mgr().CloseMessageBox();
}

TEST_F(PlayerInfoPagesTest, ACompletePuzzleMergesOnTheOwnProfile) {
    Open("星光", true);
    PlayerDetailFields fields;
    // All twelve low bits set means complete. On the own profile this brings the merge button,
    // which another player's page does not show.
    fields.fragments[7] = 0x0FFF;
    Detail("星光", fields);
    EXPECT_TRUE(Shown("PinTu7"));
    EXPECT_FALSE(Shown("BtnDuiHuanGray"));
    Page(2);
    Press("PinTuTabCheck7");
    Press("PinTu7");
    EXPECT_EQ(BoxText(), "确定要合并该碎片吗?");
    peer.Expect(Info::MSG_FRAGMENT_COMBINE_REQ).U8(7);
    Frame();
    Press("Dialog-OK");
    Frame();
    ASSERT_TRUE(peer.WaitDone());
    // The pieces vanish as soon as the request is sent, before any answer. The later request for
    // the own details then brings the server's record of what is left.
    EXPECT_FALSE(Shown("PinTuTabCheck7"));
    EXPECT_EQ(Text("Complete7"), "0");
    EXPECT_FALSE(Shown("PinTu7_0"));
    // The answer: the mailbox and the own details are asked for again.
    peer.Expect(Info::MSG_MAILBOX_REQ).U32(0);
    peer.Expect(Info::MSG_DETAIL_REQ).Text("星光");
    Answer(plat::CMsg(Info::MSG_FRAGMENT_COMBINE_ACK) << int32_t{0});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "碎片拼合成功,请至短信收件箱查收");
    ui.Mgr().CloseMessageBox();
    // A failed merge asks for the details again but not for the mailbox, as no reward has been
    // sent there.
    peer.Expect(Info::MSG_DETAIL_REQ).Text("星光");
    Answer(plat::CMsg(Info::MSG_FRAGMENT_COMBINE_ACK) << int32_t{9});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "数据库错误");
}

// The carried pet's tooltip carries the pet dialog's perk text: none above level 50 and none for a
// kind without a perk, as in the pet dialog.
TEST_F(PlayerInfoPagesTest, TheCarriedPetsTipShowsThePetDialogsPerkText) {
    Open("小舞", false);
    struct PerkCase {
        uint32_t kind;
        uint8_t level;
        const char* perk;
    };
    // Level 23 gives 9 per cent. Level 55 is past the limit of 50 and kind 1000144 has no perk, so
    // both leave the last line empty.
    for (const PerkCase& c : {PerkCase{1000002, 23, "Showtime蓄力所需notes减少9%"}, PerkCase{1000002, 55, ""},
                              PerkCase{1000144, 20, ""}}) {
        PlayerDetailFields fields;
        fields.pets = {PlayerDetailPet{9, "Pet", c.kind, 1, c.level}};
        // All three records go to the same open dialog, so the tip must be replaced each time and
        // not added to.
        Detail("小舞", fields);
        Ctl2D::CCtlBase* control = FindControl("PetTipShow");
        auto* tip = control ? dynamic_cast<Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
        ASSERT_TRUE(tip && tip->GetTextLabel()) << c.kind;
        // The line feed after the level stays when there is no perk: the second case reads
        // "Pet\nLV:55\n".
        EXPECT_EQ(tip->GetTextLabel()->GetText(), "Pet\nLV:" + std::to_string(c.level) + "\n" + c.perk) << c.kind;
        EXPECT_STREQ(CPetInfoDlg::GetPetPerkText(static_cast<int32_t>(c.kind), c.level), c.perk) << c.kind;
    }
}

// A baby takes the pet's place beside a player alone: the pet view is already open, so only its
// hide button is offered; beside a couple it stays out of sight.
TEST_F(PlayerInfoPagesTest, ABabyBesideAPlayerAloneOpensThePetView) {
    Open("小舞", false);
    PlayerDetailFields fields;
    fields.babyId = 5;
    Detail("小舞", fields);
    EXPECT_FALSE(Shown("Showpet"));
    EXPECT_TRUE(Enabled("NoShowpet"));
    auto* pet = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("PetShow"));
    auto* avatar = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"));
    ASSERT_TRUE(pet && avatar);
    // The baby is moved to the left and the avatar to the right, so the two stand side by side in
    // the shared view.
    EXPECT_EQ(pet->GetModelOffset()[0], -10.0f);
    EXPECT_EQ(pet->GetModelOffset()[1], 20.0f);
    EXPECT_FLOAT_EQ(pet->GetRootScale(), 4.3f);
    EXPECT_EQ(avatar->GetModelOffset()[0], 20.0f);
    delete slot;
    slot = nullptr;

    Open("小舞", false);
    // The partner here goes into `partner2`, and this too turns the view into a couple's and makes
    // the dialog ask for the partner's details.
    fields.partner2 = "阿杰";
    peer.Expect(Info::MSG_DETAIL_REQ).Text("阿杰");
    peer.Expect(Info::MSG_CONSTELLATION_REQ).Text("小舞");
    // Needed because the Detail call above set the name only on its own copy of the fields.
    fields.name = "小舞";
    Answer(PlayerDetailMsg(fields));
    ASSERT_TRUE(peer.WaitDone());
    // Beside a couple the view starts closed: the show button is offered, and neither the model
    // nor its tip area is visible.
    EXPECT_TRUE(Shown("Showpet"));
    EXPECT_FALSE(Shown("PetTipShow"));
    EXPECT_FALSE(Shown("PetShow"));
}

}  // namespace
