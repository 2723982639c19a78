// The visitor's bangle view: the requests that follow the counts, paging through the two
// categories, the bangle's picture, texts and places by kind, the equipped box, and the gift
// rows with their scroll bar; the shared readers refuse damaged answers whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DemoBangle.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "GameFolder.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/bangle/BangleParts.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "system/RuntimeLog.h"

using namespace dialog_controls;
using namespace bangle_parts;

namespace {

using BsDlg = CBangleSystemShowDlg;

// The four counts follow only when result is 0; any other result stands alone. ReadBangleCounts
// takes them in the order boxes, categoryOne, categoryZero and a fourth, so BsCounts(0, 2, 3)
// writes 0, 1, 2, 3, 2. Clear runs after writing and leaves the payload in place, as BsCut later
// copies bytes out of messages that went through it.
plat::CMsg BsCounts(uint32_t result, uint32_t one, uint32_t zero) {
    plat::CMsg msg(BsDlg::MSG_SHOW_ACK);
    msg << result;
    if (result == 0) msg << uint32_t{1} << one << zero << uint32_t{2};
    msg.Clear();
    return msg;
}

// An id of 0 means that no bangle stands at the asked index, and then neither the number nor the
// two texts follow it. The leading 0 is the result; a refusal is a lone non-zero value and has to
// be built by hand.
plat::CMsg BsDetail(uint32_t category, uint32_t id, const std::string& first = "一生一世", const std::string& second = "阿乙 赠") {
    plat::CMsg msg(BsDlg::MSG_DETAIL_ACK);
    msg << uint32_t{0} << category << id;
    if (id != 0) msg << uint32_t{300} << first << second;
    msg.Clear();
    return msg;
}

// The count comes from the vector, so this builder can't produce a list whose count disagrees with
// its records. Tests that need such a list write the message themselves.
plat::CMsg BsGifts(const std::vector<BangleGift>& gifts) {
    plat::CMsg msg(BsDlg::MSG_LIST_ACK);
    msg << static_cast<uint32_t>(gifts.size());
    for (const BangleGift& g : gifts) msg << g.giver << g.receiver << g.bangleId;
    msg.Clear();
    return msg;
}

// How many entries `run` gave the runtime log.
template <class Run>
int BsLogEntries(Run run) {
    // Declared before the log, so the folder is destroyed after it.
    GameFolder folder;
    CRuntimeLog log;
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : 0;
    run();
    // The count is a difference, so entries written before run don't matter. Without a writer the
    // result is -1, which can't pass for "nothing logged" or for the expected single entry.
    return log.MainWriter() ? log.MainWriter()->m_nEventCount - before : -1;
}

// The first `bytes` of a message's payload, under its id.
plat::CMsg BsCut(const plat::CMsg& whole, size_t bytes) {
    // The length must not exceed the payload of the whole message, since the bytes are copied
    // straight out of it. Callers pass the payload size less a few bytes, or a fixed 2 out of the
    // box answer's 4.
    plat::CMsg cut(whole.GetID());
    cut.WriteData(whole.GetPayload(), bytes);
    cut.Clear();
    return cut;
}

// The order of the kinds matters to the scrolling test: record 3 (102080) has a name and record 4
// (102046) has none, so a row that moves from one to the other shows whether the old name stays.
// The digit in the names is the record's index, which tells the rows apart.
std::vector<BangleGift> BsSevenGifts() {
    std::vector<BangleGift> gifts;
    const uint32_t kinds[] = {102005, 102006, 102027, 102080, 102046, 102005, 102027};
    for (int i = 0; i < 7; ++i) gifts.push_back({"送" + std::to_string(i), "收" + std::to_string(i), kinds[i]});
    return gifts;
}

TEST(BangleParts, PicturesAndNamesByKind) {
    EXPECT_EQ(BanglePicture(102005, kFinished), "BangleSystem\\102005_Bangle2.an");
    EXPECT_EQ(BanglePicture(102100, kBoxOpen), "BangleSystem\\102100_BoxOpen.an");
    const std::pair<uint32_t, const char*> names[] = {{102005, "星耀独角兽"}, {102006, "美秒音乐"}, {102027, "暖暖爱心"},
                                                      {102080, "星月传奇"},   {102046, nullptr},    {0, nullptr}};
    // 102046 and 0 stand for kinds without a name. BangleName answers null for them rather than an
    // empty string, and callers have to check for that before using the result.
    for (const auto& [id, name] : names) {
        if (name) EXPECT_STREQ(BangleName(id), name) << id;
        else EXPECT_EQ(BangleName(id), nullptr) << id;
    }
    // Row first, then column: row 4, column 3 gives "Broadcast43".
    EXPECT_EQ(GiftLabelName(4, 3), "Broadcast43");
}

TEST(BangleParts, GiftRowsShowRecordsFromThePositionAndEmptyRowsPastTheEnd) {
    const std::vector<BangleGift> gifts = BsSevenGifts();
    // The record shown is position plus row, here 2 + 0, so record 2. Columns 1 and 3 hold fixed
    // words; 0, 2 and 4 come from the record.
    GiftRowTexts row = GiftRow(gifts, 2, 0);
    EXPECT_EQ(row[0], "送2");
    EXPECT_EQ(row[1], "赠送");
    EXPECT_EQ(row[2], "收2");
    EXPECT_EQ(row[3], "手镯给");
    EXPECT_EQ(row[4], "暖暖爱心");
    // A kind without a name leaves the name label as it was.
    row = GiftRow(gifts, 2, 2);
    EXPECT_EQ(row[0], "送4");
    // An unset cell means "don't touch the label", while an empty string means "clear it". The two
    // must stay distinct, because a record without a name and a row past the end are handled
    // differently.
    EXPECT_FALSE(row[4].has_value());
    // All three pairs add up to 7, one past the last of the seven records. The cells must hold
    // empty strings; an unset one would fail this comparison and would leave old text on the
    // screen.
    for (const auto& [position, r] : {std::pair{3, 4}, std::pair{5, 2}, std::pair{0, 7}})
        for (const auto& cell : GiftRow(gifts, position, r)) EXPECT_EQ(cell, std::string()) << position << "/" << r;
}

TEST(BangleParts, DamagedAnswersAreRefusedWholeAndLongTextsCutOnACharacter) {
    // A count far beyond the bytes: nothing is read, the old records stay.
    std::vector<BangleGift> gifts = {{"a", "b", 102005}};
    plat::CMsg huge(BsDlg::MSG_LIST_ACK);
    // One record follows a count of 100000. The reader has to refuse this without emptying or
    // growing the caller's vector.
    huge << uint32_t{100000} << std::string("x") << std::string("y") << uint32_t{102005};
    huge.Clear();
    EXPECT_FALSE(ReadBangleGifts(huge, gifts));
    ASSERT_EQ(gifts.size(), 1u);
    // A record cut in its id.
    plat::CMsg cut(BsDlg::MSG_LIST_ACK);
    // Two bytes stand where the id needs four. Both names are readable by then, so the old record
    // survives only if the new ones are kept apart until the whole list has been read.
    cut << uint32_t{1} << std::string("x") << std::string("y") << uint16_t{7};
    cut.Clear();
    EXPECT_FALSE(ReadBangleGifts(cut, gifts));
    EXPECT_EQ(gifts[0].giver, "a");

    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "舞";  // 400 bytes of double-byte characters
    plat::CMsg names(BsDlg::MSG_LIST_ACK);
    names << uint32_t{1} << longName << std::string("z" + longName) << uint32_t{102027};
    names.Clear();
    ASSERT_TRUE(ReadBangleGifts(names, gifts));
    // 254 bytes are 127 double-byte characters. The receiver starts with the single byte 'z', so
    // 126 characters bring it to 253 and one more would make 255; it stops there instead of
    // splitting a character at byte 254.
    EXPECT_EQ(gifts[0].giver.size(), 254u);
    EXPECT_EQ(gifts[0].receiver.size(), 253u);  // 'z' and 126 whole characters
    // The id comes after both long names, so its right value shows that the reader skips the whole
    // text in the message and not just the part it keeps.
    EXPECT_EQ(gifts[0].bangleId, 102027u);

    BangleEntry entry;
    entry.first = "kept";
    plat::CMsg shortEntry = BsDetail(0, 102005);
    plat::CMsg truncated(BsDlg::MSG_DETAIL_ACK);
    // The missing three bytes belong to the second text. The first text is complete in the
    // message, yet entry.first must stay "kept": nothing is stored until everything has been read.
    truncated.WriteData(shortEntry.GetPayload(), shortEntry.GetPayloadSize() - 3);
    truncated.Clear();
    EXPECT_FALSE(ReadBangleEntry(truncated, entry));
    EXPECT_EQ(entry.first, "kept");
    plat::CMsg longText(BsDlg::MSG_DETAIL_ACK);
    longText << uint32_t{0} << uint32_t{1} << uint32_t{102006} << uint32_t{1} << longName << std::string();
    longText.Clear();
    ASSERT_TRUE(ReadBangleEntry(longText, entry));
    // Entry texts have a larger limit than gift names: 258 bytes, which are 129 whole characters.
    EXPECT_EQ(entry.first.size(), 258u);
    EXPECT_EQ(entry.category, 1u);

    BangleCounts counts{5, 6, 7, 8};
    uint32_t result = 0;
    plat::CMsg refused = BsCounts(3, 0, 0);
    // A refusal is a well-formed answer, so the reader returns true, hands out the result and
    // leaves the counts alone. False is kept for damaged messages; callers need both values to
    // tell the cases apart.
    ASSERT_TRUE(ReadBangleCounts(refused, result, counts));
    EXPECT_EQ(result, 3u);
    EXPECT_EQ(counts.categoryOne, 6u);
    plat::CMsg shortCounts(BsDlg::MSG_SHOW_ACK);
    // Result 0 promises four counts, but two follow. The first of them, 1, could be read, and
    // boxes must still be 5 afterwards.
    shortCounts << uint32_t{0} << uint32_t{1} << uint32_t{2};
    shortCounts.Clear();
    EXPECT_FALSE(ReadBangleCounts(shortCounts, result, counts));
    EXPECT_EQ(counts.boxes, 5u);
}

// Requests and answers take separate ways here: what the dialog sends is checked by the scripted
// peer, while answers skip the connection and go to the dialog through Deliver. A test therefore
// registers its expected requests, triggers them, waits for the peer and then delivers the answer
// by hand.
class BangleShowDlgTest : public ::testing::Test {
protected:
    BangleShowDlgTest() {
        players.targetName = "小舞";
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The dialog goes first, while the session, the peer and the player manager still exist,
    // because members are destroyed after this body. A test that never opened one deletes a null
    // pointer, which does nothing.
    ~BangleShowDlgTest() override { delete dialog; }
    // The dialog open, its show request sent, and the counts answered.
    void Open(uint32_t one, uint32_t zero) {
        peer.Expect(BsDlg::MSG_SHOW_REQ).Text("小舞");
        peer.Expect(BsDlg::MSG_BOX_REQ).Text("小舞");
        peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(0).U32(0);
        peer.Expect(BsDlg::MSG_LIST_REQ);
        dialog = new BsDlg();
        RunUntilOpened(*dialog, ui);
        Deliver(BsCounts(0, one, zero));
        ASSERT_TRUE(peer.WaitDone());
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // Screen position of the control's own origin. A missing control gives (-1, -1), so the
    // position checks fail with a readable value instead of crashing on a null pointer.
    static plat::D3DXVECTOR2 At(const char* name) {
        Ctl2D::CCtlBase* control = FindControl(name);
        return control ? control->ToScreen(plat::D3DXVECTOR2(0.0f, 0.0f)) : plat::D3DXVECTOR2(-1.0f, -1.0f);
    }

    // The order of these members matters: trust is built from peer and so has to follow it, and
    // destruction runs the other way round.
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    BsDlg* dialog = nullptr;
};

// A refused count answer stores nothing but the box, detail and gift requests still go out.
TEST_F(BangleShowDlgTest, TheCountsAnswerAsksForTheBoxTheFirstBangleAndTheGiftsEvenWhenRefused) {
    Open(2, 3);
    EXPECT_EQ(dialog->GetPlayerName(), "小舞");
    EXPECT_EQ(dialog->GetCounts().categoryOne, 2u);
    EXPECT_EQ(dialog->GetCounts().categoryZero, 3u);
    EXPECT_TRUE(Shown("ShowTex"));
    EXPECT_FALSE(Shown("ShowGiftText"));
    peer.Expect(BsDlg::MSG_BOX_REQ).Text("小舞");
    peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(0).U32(0);
    peer.Expect(BsDlg::MSG_LIST_REQ);
    // Result 1 carries no counts, so the 3 from the first answer has to remain.
    Deliver(BsCounts(1, 0, 0));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetCounts().categoryZero, 3u);
}

TEST_F(BangleShowDlgTest, TheDetailAnswerSetsThePagingButtonsTextsAndPicture) {
    struct Case {
        const char* what;
        int steps;  // presses of "ShowNEXT" before the answer
        uint32_t category, id;
        bool next, back;
        const char* text;
        const char* picture;
    };
    // With three entries in category 0, ShowNEXT is on for indexes 0 and 1 and ShowBACK for 1 and
    // 2. Category 1 has a single entry, so both are off. The last case shows that the buttons
    // follow the index and the count, not the id: index 0 of 3 still allows a step forward
    // although no bangle came back.
    const Case cases[] = {
        {"first of three received", 0, 0, 102005, true, false, "一生一世", "BangleSystem\\102005_Bangle2.an"},
        {"middle", 1, 0, 102027, true, true, "一生一世", "BangleSystem\\102027_Bangle2.an"},
        {"last", 2, 0, 102080, false, true, "一生一世", "BangleSystem\\102080_Bangle2.an"},
        {"the only given one", 0, 1, 102006, false, false, "一生一世", "BangleSystem\\102006_Bangle2.an"},
        {"no bangle at the index", 0, 0, 0, true, false, "", "BangleSystem\\empty.an"},
    };
    Open(1, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.category == 1) {
            peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(1).U32(0);
            Press("ShowBtnPresent");
        } else {
            // Pressing the category button brings the index back to 0 even when that category is
            // already shown, so a case doesn't depend on where the one before it stopped.
            peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(0).U32(0);
            Press("ShowBtnGift");
            for (int s = 1; s <= c.steps; ++s) {
                peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(0).U32(static_cast<uint32_t>(s));
                Press("ShowNEXT");
            }
        }
        ASSERT_TRUE(peer.WaitDone());
        Deliver(BsDetail(c.category, c.id));
        EXPECT_EQ(Enabled("ShowNEXT"), c.next);
        EXPECT_EQ(Enabled("ShowBACK"), c.back);
        EXPECT_EQ(Text("ShowTex"), c.text);
        EXPECT_EQ(dialog->GetSecondText(), c.id ? "阿乙 赠" : "");
        EXPECT_EQ(dialog->GetBanglePicture(), c.picture);
        EXPECT_EQ(dialog->GetShowCategory(), c.category);
    }
    // A refusal clears the texts and leaves both buttons off.
    plat::CMsg refused(BsDlg::MSG_DETAIL_ACK);
    refused << uint32_t{2};
    refused.Clear();
    // This good answer fills the text and, at index 0 of 3, turns ShowNEXT on. Without it the
    // checks below could pass on leftovers of the last case, whose text is empty already.
    Deliver(BsDetail(0, 102005));
    Deliver(std::move(refused));
    EXPECT_EQ(Text("ShowTex"), "");
    EXPECT_FALSE(Enabled("ShowNEXT"));
    EXPECT_FALSE(Enabled("ShowBACK"));
}

// The buttons are live before the first answer: stepping back from the first entry stays there,
// and switching categories starts again at the first entry.
TEST_F(BangleShowDlgTest, PagingNeverGoesBelowTheFirstEntryAndACategoryStartsAtItsFirst) {
    Open(2, 3);
    // The step back at index 0 still sends a request, for index 0 again; it isn't swallowed. That
    // is why three presses need three expectations.
    peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(0).U32(0);
    peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(0).U32(1);
    peer.Expect(BsDlg::MSG_DETAIL_REQ).Text("小舞").U32(1).U32(0);
    Press("ShowBACK");
    Press("ShowNEXT");
    EXPECT_EQ(dialog->GetShowIndex(), 1);
    Press("ShowBtnPresent");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetShowIndex(), 0);
    EXPECT_EQ(dialog->GetShowCategory(), 1u);
}

// Kinds with a row move the bangle and its text; 102046 and 102080 stay where the last one stood.
TEST_F(BangleShowDlgTest, EachKindPlacesItsPictureAndTextAndUnplacedKindsKeepThePreviousPlaces) {
    struct Case {
        uint32_t id;
        float bangleX, bangleY, textX, textY;
    };
    Open(0, 3);
    // Taken before any detail answer, as the layout's own place is the reference for the first
    // case.
    const plat::D3DXVECTOR2 start = At("ShowBnagleType");
    // 102006 comes twice because it moves the text alone: the bangle stays at the layout's place
    // the first time and at 265, 170, left by 102027, the second time. The order of the cases is
    // thus part of the test; an unplaced kind is checked against the row above it.
    const Case cases[] = {{102006, start.x, start.y, 303, 228}, {102027, 265, 170, 303, 286},
                          {102046, 265, 170, 303, 286},         {102005, 253, 224, 303, 228},
                          {102080, 253, 224, 303, 228}, {102027, 265, 170, 303, 286},
                          {102006, 265, 170, 303, 228}};
    for (const Case& c : cases) {
        Deliver(BsDetail(0, c.id));
        EXPECT_EQ(At("ShowBnagleType").x, c.bangleX) << c.id;
        EXPECT_EQ(At("ShowBnagleType").y, c.bangleY) << c.id;
        EXPECT_EQ(At("ShowTex").x, c.textX) << c.id;
        EXPECT_EQ(At("ShowTex").y, c.textY) << c.id;
        // The picture changes for unplaced kinds too; only the places are carried over.
        EXPECT_EQ(dialog->GetBanglePicture(), BanglePicture(c.id, kFinished));
    }
}

TEST_F(BangleShowDlgTest, TheEquippedBoxStandsOpenAtItsPlaceAndNoBoxEmptiesIt) {
    Open(0, 0);
    plat::CMsg box(BsDlg::MSG_BOX_ACK);
    box << uint32_t{102100};
    box.Clear();
    Deliver(std::move(box));
    EXPECT_EQ(dialog->GetBoxPicture(), "BangleSystem\\102100_BoxOpen.an");
    EXPECT_EQ(At("ShowBoxType").x, 210.0f);
    EXPECT_EQ(At("ShowBoxType").y, 139.0f);
    plat::CMsg none(BsDlg::MSG_BOX_ACK);
    none << uint32_t{0};
    none.Clear();
    Deliver(std::move(none));
    EXPECT_EQ(dialog->GetBoxPicture(), "BangleSystem\\empty.an");
}

TEST_F(BangleShowDlgTest, TheGiftListFillsTheRowsAndTheScrollBarShowsLaterRecords) {
    Open(0, 0);
    auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMax(), 5);
    // Moved away from the top first, so that the position 0 checked below proves that a new list
    // resets the bar.
    ASSERT_TRUE(ScrollBarTo(ui, "ScrollBar", 4));
    Deliver(BsGifts(BsSevenGifts()));
    EXPECT_EQ(bar->GetPos(), 0);
    EXPECT_EQ(dialog->GetGifts().size(), 7u);
    EXPECT_EQ(Text("Broadcast00"), "送0");
    EXPECT_EQ(Text("Broadcast01"), "赠送");
    EXPECT_EQ(Text("Broadcast02"), "收0");
    EXPECT_EQ(Text("Broadcast03"), "手镯给");
    EXPECT_EQ(Text("Broadcast04"), "星耀独角兽");
    // At position 0, row 4 shows record 4. The label is empty because no earlier record had put a
    // name there.
    EXPECT_EQ(Text("Broadcast44"), "");  // record 4 (102046) has no name: nothing written
    // A row at a time: records 3 to 6, then an empty row; row 1 shows 102046 and keeps the name of
    // 102080, which it showed one step before.
    ASSERT_TRUE(ScrollBarTo(ui, "ScrollBar", 3));
    EXPECT_EQ(Text("Broadcast00"), "送3");
    EXPECT_EQ(Text("Broadcast10"), "送4");
    // At position 2, row 1 showed record 2 + 1 = 3, which is 102080. A direct jump from 0 to 3
    // would leave the name of record 1 (102006) here instead, so the label depends on the path
    // taken.
    EXPECT_EQ(Text("Broadcast14"), "星月传奇");
    EXPECT_EQ(Text("Broadcast34"), "暖暖爱心");
    // Row 4 would need record 3 + 4 = 7, which doesn't exist, so all five labels are cleared, the
    // name included.
    for (int column = 0; column < 5; ++column) EXPECT_EQ(Text(GiftLabelName(4, column)), "") << column;
    // A damaged list leaves the shown rows and records alone.
    plat::CMsg damaged(BsDlg::MSG_LIST_ACK);
    damaged << uint32_t{9};
    damaged.Clear();
    Deliver(std::move(damaged));
    EXPECT_EQ(dialog->GetGifts().size(), 7u);
    EXPECT_EQ(Text("Broadcast00"), "送3");
}

// A damaged answer of each kind is dropped whole with one log entry: the counts, the bangle
// shown, the box and the gift rows stay as they were, and nothing is asked.
TEST_F(BangleShowDlgTest, DamagedAnswersChangeNothingAndAreLoggedOnce) {
    Open(2, 3);
    Deliver(BsDetail(0, 102027));
    Deliver(BsGifts(BsSevenGifts()));
    plat::CMsg box(BsDlg::MSG_BOX_ACK);
    box << uint32_t{102100};
    box.Clear();
    Deliver(plat::CMsg(box));
    // The values in these answers differ from those on show: counts of 9, category 1, another text
    // and a single gift. A partly applied message would therefore be seen in the checks below.
    plat::CMsg counts = BsCounts(0, 9, 9);
    plat::CMsg detail = BsDetail(1, 102005, "别的");
    plat::CMsg gifts = BsGifts({{"甲", "乙", 102005}});
    plat::CMsg overCounted(BsDlg::MSG_LIST_ACK);
    overCounted << uint32_t{1000} << std::string("甲") << std::string("乙") << uint32_t{102005};
    overCounted.Clear();
    // The cuts fall in the last count, in the second text, in the middle of the box id and in the
    // last byte of the gift's id. The fifth message is not cut; it claims 1000 records and brings
    // one.
    const plat::CMsg damaged[] = {BsCut(counts, counts.GetPayloadSize() - 2), BsCut(detail, detail.GetPayloadSize() - 3),
                                  BsCut(box, 2), BsCut(gifts, gifts.GetPayloadSize() - 1), overCounted};
    for (const plat::CMsg& bad : damaged) {
        SCOPED_TRACE(bad.GetID());
        EXPECT_EQ(BsLogEntries([&] { Deliver(plat::CMsg(bad)); }), 1);
        EXPECT_EQ(dialog->GetCounts().categoryOne, 2u);
        EXPECT_EQ(dialog->GetCounts().categoryZero, 3u);
        EXPECT_EQ(dialog->GetShowCategory(), 0u);
        EXPECT_EQ(Text("ShowTex"), "一生一世");
        EXPECT_EQ(dialog->GetBanglePicture(), "BangleSystem\\102027_Bangle2.an");
        EXPECT_EQ(dialog->GetBoxPicture(), "BangleSystem\\102100_BoxOpen.an");
        EXPECT_EQ(dialog->GetGifts().size(), 7u);
        EXPECT_EQ(Text("Broadcast00"), "送0");
    }
    EXPECT_TRUE(peer.Done());
}

TEST_F(BangleShowDlgTest, TheCloseButtonAndEscapeCloseTheDialog) {
    ui.OpenMainScreen();
    for (bool escape : {false, true}) {
        // Null in the first round; in the second it is the dialog that the button closed, which
        // has to go before Open replaces the pointer.
        delete dialog;
        Open(0, 0);
        if (escape) ASSERT_TRUE(ui.PressKey("Escape"));
        else Press("ShowBtnClose");
        // Closing takes some frames, so the dialog is run until it reports closed, for at most 40
        // rounds.
        for (int i = 0; i < 40 && !dialog->IsClosed(); ++i) {
            dialog->Process();
            ui.Frame();
        }
        EXPECT_TRUE(dialog->IsClosed()) << escape;
    }
}

// The demo server's answers read whole and page through its collection.
TEST_F(BangleShowDlgTest, TheDemoServersAnswersFillTheDialog) {
    Open(0, 0);
    // Stands in for the connection: the request goes straight to the demo handler, and its answers
    // are delivered in the order it produced them. The peer sees none of this.
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        EXPECT_TRUE(CDemoBangle::Handle(request, out, problem)) << problem;
        for (plat::CMsg& answer : out) {
            answer.Clear();
            Deliver(std::move(answer));
        }
    };
    ask(plat::CMsg(BsDlg::MSG_SHOW_REQ) << std::string("小舞"));
    EXPECT_EQ(dialog->GetCounts().categoryZero, CDemoBangle::CategoryCount(0));
    EXPECT_EQ(dialog->GetCounts().categoryOne, CDemoBangle::CategoryCount(1));
    ask(plat::CMsg(BsDlg::MSG_BOX_REQ) << std::string("小舞"));
    EXPECT_EQ(dialog->GetBoxPicture(), BanglePicture(DemoBangleBoxes()[0], kBoxOpen));
    // The index is written into the request directly and no paging button is pressed, so this
    // checks that each entry of the demo collection can be read and shown.
    for (uint32_t index = 0; index < CDemoBangle::CategoryCount(0); ++index) {
        ask(plat::CMsg(BsDlg::MSG_DETAIL_REQ) << std::string("小舞") << uint32_t{0} << index);
        EXPECT_NE(dialog->GetBanglePicture(), kEmptyPicture) << index;
        EXPECT_NE(Text("ShowTex"), "") << index;
    }
    ask(plat::CMsg(BsDlg::MSG_LIST_REQ));
    EXPECT_GE(dialog->GetGifts().size(), 6u);
    // Row 4 has a giver only if there are at least five records, so the demo list fills all the
    // visible rows.
    EXPECT_NE(Text("Broadcast40"), "");
    std::vector<plat::CMsg> out;
    std::string problem;
    plat::CMsg extra(BsDlg::MSG_LIST_REQ);
    // A list request has no payload; the handler must refuse one with bytes left over.
    extra << uint32_t{1};
    extra.Clear();
    EXPECT_FALSE(CDemoBangle::Handle(extra, out, problem));
}

}  // namespace
