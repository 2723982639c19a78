// The hall's couple and close-friend dialogs: the main page by relation, the ring pickers from the
// item bag, the requests behind their confirmations, the answers' texts, the partner's ring-change
// request, the information page with its honours and badges, and the walks the place buttons ask for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EftAnimation.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "ItemExpiryMgr.h"
#include "GameFolder.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/LoginDlg.h"
#include "dialog/hall/IntimateFriendDlg.h"
#include "dialog/hall/MerryDlg.h"
#include "system/NameList.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "CallRef.h"

using namespace dialog_controls;

namespace {

// How many entries `run` gave the runtime log (warnings are counted even where the level keeps
// them out of the file).
int PairLogEntries(CallRef<void()> run) {
    // The log lives just for this call, and its folder is declared first so that it outlasts the
    // log.
    GameFolder folder;
    CRuntimeLog log;
    // Entries made while the log opened are taken off, so just those of the run are counted.
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : 0;
    run();
    // Without a writer the result is -1, which no expected count can equal; 0 would look like a
    // run that logged nothing.
    return log.MainWriter() ? log.MainWriter()->m_nEventCount - before : -1;
}

// The badge buttons' two looks, as the close friends' picture set holds them.
std::vector<std::pair<std::string, std::string>> PairBadgePictures() {
    const std::vector<std::string> pictures = {"IntimateFriend\\honour1.png", "IntimateFriend\\honour2.png"};
    // The frames name their picture by its place in the list above, so the order of the two names
    // matters. The animations are stored in lower case, while the look test asks for them with
    // capitals and still finds them.
    const PicSetTables tables = WritePicSet(pictures, {PicSetAnimation{"intimatefriend\\buttonhonour1.an", {PicSetFrame{0}}},
                                                       PicSetAnimation{"intimatefriend\\buttonhonour2.an", {PicSetFrame{1}}}});
    return {{pictures[0], EncodePng(SolidPixels(8, 8, 0xFF808080u), 8, 8)},
            {pictures[1], EncodePng(SolidPixels(8, 8, 0xFFC04040u), 8, 8)},
            {"IntimateFriend\\pid.dat", tables.pid},
            {"IntimateFriend\\ani.dat", tables.ani},
            {"IntimateFriend\\ann.dat", tables.ann}};
}

class PairDialogsTest : public ::testing::Test {
protected:
    PairDialogsTest() {
        CPlayerInfo own;
        CopyTextCut(own.name, sizeof own.name, "星光");
        own.gender = 0;
        players.AddPlayer(own, true, true);
        // A mixed bag on purpose: 1432 and 16422 are couple rings, 26300 and 26294 close-friend
        // rings, and 26303 and 555 neither. Their order fixes the rows of the ring pickers, so the
        // picks in the tests depend on it.
        for (uint32_t item : {1432u, 26303u, 26300u, 26294u, 555u, 16422u}) {
            ItemExpiryRecord record;
            record.itemId = item;
            bag.m_records.push_back(record);
        }
        names.m_names = {"小雨", "阿星"};
        // The connection has to stand before a dialog opens, because opening already sends
        // requests. ASSERT cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The body runs before the members are destroyed, so the dialog goes while the session, the
    // players and the bag still exist.
    ~PairDialogsTest() override { delete dialog; }

    // The live record, not a copy: tests set up a relation by writing to it, before Open if the
    // dialog is to start with that relation.
    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    // The couple dialog asks for the friends (without a couple), the item use and the bag.
    template <class Dialog>
    Dialog* Open() {
        const bool couple = std::is_same_v<Dialog, CMerryDlg>;
        // The close-friend dialog asks for the friend list in any case, the couple dialog only
        // without a couple, since with one there is nobody to choose.
        if (!couple || Own().coupleLevel == 0) peer.Expect(CPairDlgBase::MSG_FRIEND_LIST_REQ);
        if (couple) {
            peer.Expect(CPairDlgBase::MSG_USE_ITEM_REQ).U32(0);
            peer.Expect(CPairDlgBase::MSG_ITEM_BAG_REQ);
        }
        // The old dialog goes before the new one is made, so two never exist together. Pointers
        // from an earlier Open are invalid from here on.
        delete dialog;
        auto* made = new Dialog();
        dialog = made;
        RunUntilOpened(*dialog, ui);
        // Settles the opening requests here, so a test's own script starts from nothing and a
        // surplus request shows up.
        EXPECT_TRUE(peer.WaitDone());
        return made;
    }
    // The test runs the dialog's Process itself, ahead of the session's frame. Page buttons take
    // effect here, which is why tests call this after pressing one.
    void Frame() {
        dialog->Process();
        ui.Frame();
    }
    // Takes a copy, so setting it back to the start for reading leaves the caller's message
    // untouched.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // Closes the box by default, so that the next check cannot read an old text. Pass false when
    // the box is still to be answered. The marker tells a missing box from one with empty text.
    std::string Box(bool close = true) {
        CNoticeDlg* notice = ui.Mgr().GetMessageBox();
        const std::string text = notice ? notice->GetText() : "<no box>";
        if (close) ui.Mgr().CloseMessageBox();
        return text;
    }
    void Pick(const std::string& list, int index) { ui.Pick(list, index); }
    void Type(const char* name, const std::string& text) { Retype(ui, name, text); }
    // Answers the open box; the answer reaches its owner once the box has closed.
    void Answer(const std::string& button) {
        ui.Frame();
        Press(button);
        // At most 50 frames: a box that never closes makes the following checks fail instead of
        // hanging the test.
        for (int i = 0; i < 50 && ui.Mgr().GetMessageBox(); ++i) ui.Frame();
    }
    int HallAction() const { return const_cast<UiSession&>(ui).States().m_nHallAction; }

    CPlayerMgr players;
    CItemExpiryMgr bag;
    CNameList names;
    ScriptedPeer peer;
    // The session comes after the peer and this member, so it is set up last of the three and torn
    // down first, while its peer still exists.
    TrustedCa trust{peer};
    UiSession ui{PairBadgePictures()};
    CPairDlgBase* dialog = nullptr;
};

TEST(PairRings, ItemsAndNamesOfBothRelations) {
    struct Case {
        uint32_t item;
        uint8_t couple, closeFriend;
    };
    // Close-friend rings have even ids counted downwards from 26304: (26304 - 26284) / 2 + 1 = 11.
    // The odd 26303 and the higher 26306 are none. Several items may stand for one couple ring, as
    // 1432 and 1421 both do for ring 1. 0 means that the item is no ring of that relation.
    for (const Case c : {Case{1432, 1, 0}, Case{1421, 1, 0}, Case{30567, 15, 0}, Case{26304, 0, 1}, Case{26284, 0, 11},
                         Case{26303, 0, 0}, Case{26306, 0, 0}, Case{555, 0, 0}}) {
        EXPECT_EQ(CMerryDlg::RingNumberOf(c.item), c.couple) << c.item;
        EXPECT_EQ(CIntimateFriendDlg::RingNumberOf(c.item), c.closeFriend) << c.item;
    }
    // The two relations number "永恒 海洋之心" apart; couple rings 11 to 15 have no name.
    EXPECT_EQ(CMerryDlg::RingName(6), "永恒 海洋之心");
    EXPECT_EQ(CIntimateFriendDlg::RingName(7), "密友永恒 海洋之心");
    EXPECT_EQ(CMerryDlg::RingName(11), "");
    // The name for a partner's request has its own lookup; it comes without the prefix that
    // RingName puts before a close-friend ring.
    EXPECT_EQ(CIntimateFriendDlg::RequestedRingName(9), "蓝星密语戒指");
    struct Star {
        uint8_t level;
        const char* picture;
    };
    // The picture moves on every four levels and stops at six: 23 / 4 = 5, 24 / 4 = 6, and 255
    // stays at 6. Below level 4 the empty picture is used.
    for (const Star s : {Star{0, "IntimateFriend\\empty.an"}, Star{3, "IntimateFriend\\empty.an"},
                         Star{4, "IntimateFriend\\PatchStar1.an"}, Star{23, "IntimateFriend\\PatchStar5.an"},
                         Star{24, "IntimateFriend\\PatchStar6.an"}, Star{255, "IntimateFriend\\PatchStar6.an"}})
        EXPECT_EQ(CIntimateFriendDlg::StarPicture(s.level), s.picture) << int(s.level);
}

TEST(PairAnswers, TheApplicationAndBreakTextsOfEachDialog) {
    struct Case {
        uint8_t kind;
        int32_t code;
        const char* closeFriend;
        const char* couple;
    };
    // The same code can read differently in the two dialogs: for kind 1, -2 has a text of its own
    // for close friends but is an unknown error for couples. An unknown code of kind 1 is silent
    // for close friends, and kind 2 has no text in either dialog. An empty text means that no box
    // opens.
    const Case cases[] = {
        {0, 0, "您的情侣申请已发送,请耐心等待回复", "您的情侣申请已发送,请耐心等待回复"},
        {0, -12, "未知错误。", "未知错误。"},
        {1, -12, "", "未知错误。"},
        {1, -2, "同性别不能成为密友", "未知错误。"},
        {1, -19, "双方性别不一致 或非女女", "双方性别不一致 或非女女"},
        {2, 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPairDlgBase::ApplyAnswerText(c.kind, c.code, false), c.closeFriend) << int(c.kind) << "/" << c.code;
        EXPECT_EQ(CPairDlgBase::ApplyAnswerText(c.kind, c.code, true), c.couple) << int(c.kind) << "/" << c.code;
    }
    EXPECT_EQ(CPairDlgBase::BreakAnswerText(1, -1), "没有忘情水");
    EXPECT_EQ(CPairDlgBase::BreakAnswerText(0, -3), "");
    // The badge in the way is named from its item id. An id without a name gives "error" in the
    // text instead of failing.
    EXPECT_EQ(CIntimateFriendDlg::BadgeEquipText(-6, 0, 100165), "请卸下当前的密友徽章(情有独钟)，再进行替换。");
    EXPECT_EQ(CIntimateFriendDlg::BadgeEquipText(-6, 0, 100168), "请卸下当前的密友徽章(error)，再进行替换。");
    EXPECT_EQ(CIntimateFriendDlg::BadgeEquipText(0, 1, 0), "徽章装备成功!");
    EXPECT_EQ(CIntimateFriendDlg::BadgeEquipText(2, 1, 0), "");
}

TEST_F(PairDialogsTest, TheMainPageFollowsTheRelationAndTheRingChangeNeedsACouple) {
    auto* couple = Open<CMerryDlg>();
    EXPECT_TRUE(Shown("merry0"));
    EXPECT_TRUE(Shown("button3"));
    EXPECT_FALSE(Shown("button4"));
    EXPECT_FALSE(Shown("button5"));
    EXPECT_TRUE(Shown("quit1"));
    EXPECT_FALSE(Shown("send"));
    // The bag's rings of this relation, in bag order: 1432 and 16422.
    ASSERT_EQ(couple->GetRingEntries().size(), 2u);
    EXPECT_EQ(couple->GetRingEntries()[0].ring, 1);
    EXPECT_EQ(couple->GetRingEntries()[1].ring, 10);
    // Without a couple the ring change is hidden: a click there goes nowhere.
    EXPECT_FALSE(ui.CanClick("button5"));
    Press("button3");
    // The page button only asks for the page; it changes in this frame.
    Frame();
    EXPECT_TRUE(Shown("merry4"));
    EXPECT_FALSE(Shown("merry0"));
    EXPECT_TRUE(Shown("send"));
    EXPECT_TRUE(Shown("back"));
    EXPECT_FALSE(Shown("quit1"));
    // The name can be edited here because the partner is still to be chosen. On the ring change
    // page at the end of this test it is locked, since the partner is fixed.
    EXPECT_TRUE(Enabled("EditMailAddress"));
    // The friend picker fills the name.
    Press("friend");
    EXPECT_TRUE(Shown("WinFriend"));
    auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->GetRowCount(), 2);
    ASSERT_TRUE(ui.ClickRow("Friend_List", 1));
    EXPECT_FALSE(Shown("WinFriend"));

    // A couple made while the dialog is open hides the application; break and ring change show
    // only in a dialog opened with the couple.
    Own().coupleLevel = 3;
    CopyTextCut(Own().partnerName, sizeof Own().partnerName, "阿星");
    // Going back rebuilds the main page from the changed record, which is how the new couple takes
    // effect without reopening.
    Press("back");
    Frame();
    EXPECT_FALSE(Shown("button3"));
    EXPECT_FALSE(ui.CanClick("button5"));
    // With a couple the dialog opens without asking for the friend list; Open adjusts its script
    // by itself. The old pointer has to be replaced because its dialog is deleted.
    couple = Open<CMerryDlg>();
    EXPECT_FALSE(Shown("button3"));
    EXPECT_TRUE(Shown("button4"));
    Press("button5");
    Frame();
    EXPECT_EQ(couple->GetPage(), CMerryDlg::PAGE_RING_CHANGE);
    EXPECT_FALSE(Enabled("EditMailAddress"));
}

TEST_F(PairDialogsTest, TheCouplesApplicationIsCheckedConfirmedAndAnswered) {
    auto* couple = Open<CMerryDlg>();
    Press("button3");
    Frame();
    // The checks run in a fixed order, recipient first and ring second, and each failure stops
    // before anything is sent.
    Press("send");
    EXPECT_EQ(Box(), "收件人不能为空");
    Type("EditMailAddress", "阿星");
    Type("EditMailText", "一生一世");
    Press("send");
    EXPECT_EQ(Box(), "请选择申请情侣用的对戒");
    Press("Ring");  // unfolds the picker
    // Row 1 is the second couple ring in the bag, item 16422, which is ring 10. The close-friend
    // rings between the two take no row.
    Pick("Ring_List", 1);
    EXPECT_EQ(couple->GetChosenRing(), 10);
    EXPECT_EQ(Text("RingName"), "缤纷糖果戒指");
    Press("send");
    // Left open for the answer below. The request may leave only after OK, so its script entry
    // comes after this line.
    EXPECT_EQ(Box(false), "确定要向阿星申请情侣吗？");
    peer.Expect(CPairDlgBase::MSG_APPLY_REQ).Text("阿星").Text("一生一世").U8(10).U32(0);
    Answer("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());

    // Every answer asks for the own record again; a success goes back to the main page.
    struct Case {
        uint8_t kind;
        int32_t code;
        const char* text;
        int page;
    };
    // The success comes last because it leaves the application page 4, on which the two others
    // must stay. Kind 2 has no text, so no box opens, yet the record is asked for all the same.
    for (const Case c : {Case{0, -7, "您已经有一个合法伴侣了", 4}, Case{2, 0, "<no box>", 4},
                         Case{0, 0, "您的情侣申请已发送,请耐心等待回复", 0}}) {
        plat::CMsg answer(CPairDlgBase::MSG_APPLY_NTF);
        answer << c.kind << c.code;
        // Scripted before the delivery, because handling the answer sends the request at once.
        peer.Expect(CPairDlgBase::MSG_USER_INFO_REQ);
        Deliver(answer);
        EXPECT_EQ(Box(), c.text) << c.code;
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_EQ(couple->GetPage(), c.page) << c.code;
    }
    // A successful break takes the item use before the record; a refusal only the record.
    plat::CMsg broken(CPairDlgBase::MSG_BREAK_ACK);
    broken << uint8_t{0} << int32_t{0};
    // The script fixes the order: the item use is asked for first, then the record.
    peer.Expect(CPairDlgBase::MSG_USE_ITEM_REQ).U32(0);
    peer.Expect(CPairDlgBase::MSG_USER_INFO_REQ);
    Deliver(broken);
    EXPECT_EQ(Box(), "您的解除情侣申请已递交，解除情侣成功。");
    plat::CMsg refused(CPairDlgBase::MSG_BREAK_ACK);
    // Code -3 of kind 0 has no text, so this refusal shows in nothing but the request for the
    // record.
    refused << uint8_t{0} << int32_t{-3};
    peer.Expect(CPairDlgBase::MSG_USER_INFO_REQ);
    Deliver(refused);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PairDialogsTest, TheCloseFriendsRingChangeAndThePartnersRequest) {
    CopyTextCut(Own().closeName, sizeof Own().closeName, "小雨");
    // Must equal the ring in the first picker row for the refusal below: item 26300 gives (26304 -
    // 26300) / 2 + 1 = 3.
    Own().profileByteB = 3;  // the K-GOLD ring
    auto* friendDlg = Open<CIntimateFriendDlg>();
    EXPECT_FALSE(Shown("button3"));
    EXPECT_EQ(Text("CoupleNick"), "小雨");
    // Two close-friend rings in the bag (26303 is odd and no ring).
    ASSERT_EQ(friendDlg->GetRingEntries().size(), 2u);
    Press("button6");
    Frame();
    EXPECT_EQ(friendDlg->GetPage(), CIntimateFriendDlg::PAGE_RING_CHANGE);
    EXPECT_EQ(Text("RingNameNow2"), "密友K-GOLD纯金戒");
    Press("send");  // nothing picked: nothing happens
    EXPECT_EQ(Box(), "<no box>");
    Press("Ring2");
    // While the picker is unfolded the send button is hidden; a pick brings it back.
    EXPECT_FALSE(Shown("send"));
    Pick("Ring_List2", 0);
    EXPECT_TRUE(Shown("send"));
    Press("send");
    EXPECT_EQ(Box(), "请选择与当前使用的不同的戒指");
    Press("Ring2");  // a pick folds the picker: unfolded again
    // Item 26294 gives (26304 - 26294) / 2 + 1 = 6, the number the request carries below.
    Pick("Ring_List2", 1);
    EXPECT_EQ(Text("FingerRingNameChange"), "密友卡通戒指");
    Press("send");
    EXPECT_EQ(Box(false), "确定要换戒指吗？");
    peer.Expect(CPairDlgBase::MSG_RING_CHANGE_REQ).U8(6).Text("密友卡通戒指").U8(1);
    Answer("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());

    plat::CMsg asked(CPairDlgBase::MSG_RING_CHANGE_ACK);
    // Code 1 turns this message from an answer into the partner's question, and two more bytes
    // follow: 42, which is merely handed back, and the wanted ring 9.
    asked << int32_t{1} << uint8_t{42} << uint8_t{9};
    Deliver(asked);
    EXPECT_EQ(Box(false), "您的另一半希望把戒指换为蓝星密语戒指");
    // The reply starts with 1 for Yes and returns the two bytes in reverse order, the ring before
    // the 42.
    peer.Expect(CIntimateFriendDlg::MSG_RING_CHANGE_REPLY_REQ).U8(1).U8(9).U8(42);
    Answer("Dialog-Yes");
    EXPECT_TRUE(peer.WaitDone());
    plat::CMsg done(CPairDlgBase::MSG_RING_CHANGE_ACK);
    // Code 0 is complete without further bytes; a reader must not look for the two that follow
    // code 1.
    done << int32_t{0};
    Deliver(done);
    EXPECT_EQ(Box(), "更换戒指申请成功，请等待密友回复");
    EXPECT_EQ(friendDlg->GetPage(), 0);
}

TEST_F(PairDialogsTest, TheInformationPageShowsThePairAndItsHonours) {
    CopyTextCut(Own().closeName, sizeof Own().closeName, "小雨");
    auto* friendDlg = Open<CIntimateFriendDlg>();
    EXPECT_FALSE(Shown("GGAvt0"));
    // The information is asked for when its page opens, not when the dialog does.
    peer.Expect(CIntimateFriendDlg::MSG_INFO_REQ);
    Press("button5");
    Frame();
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("GGAvt1"));
    EXPECT_FALSE(Shown("AvatarFox"));
    // Before the pair's star level is known the picker offers all five titles, each of which asks.
    Press("Ring1");
    // Titles are numbered from 1, so row 3 asks for title 4.
    peer.Expect(CIntimateFriendDlg::MSG_BADGE_REQ).U8(4);
    Pick("Ring_List1", 3);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("Ring_List1"));
    struct Case {
        uint8_t star;
        int titles;
    };
    // The number of titles on offer grows with the star level: 5 still gives one, 6 gives two and
    // 21 all five. The passes share one dialog, so the picker must follow each new answer.
    for (const Case c : {Case{5, 1}, Case{6, 2}, Case{21, 5}}) {
        plat::CMsg info(CIntimateFriendDlg::MSG_INFO_ACK);
        // Each value is written with the width of its type, so the casts matter: one wrong width
        // would shift all the fields behind it.
        info << int32_t{0} << uint32_t{77} << uint8_t{0} << uint8_t{3} << uint32_t{0} << c.star << std::string("相知相伴")
             << std::string() << uint8_t{0} << uint8_t{0} << uint8_t{0};
        for (int i = 0; i < 5; ++i) info << uint32_t{0};
        // The worn items: a count of 2 and then that many ids. The partner's name follows directly
        // behind them.
        info << uint32_t{2} << uint32_t{1} << uint32_t{2};
        info << std::string("小雨") << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint32_t{0};
        for (int i = 0; i < 4; ++i) info << uint32_t{0};
        info << uint32_t{0};
        Deliver(info);
        auto* titles = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("Ring_List1"));
        ASSERT_NE(titles, nullptr);
        int offered = 0;
        // All buttons stay in the list; the titles out of reach are hidden, so the shown ones are
        // counted.
        for (const Ctl2D::CCtlButton* title : titles->GetButtons()) offered += title->IsShown() ? 1 : 0;
        EXPECT_EQ(offered, c.titles) << int(c.star);
    }
    EXPECT_EQ(Text("GGName1"), "小雨");
    EXPECT_EQ(Text("GGContent"), "相知相伴");
    EXPECT_EQ(Text("RingNameChange"), "情有独钟");
    // Level 21 of the last answer: 21 / 4 = 5.
    EXPECT_EQ(friendDlg->GetStarPicture(), "IntimateFriend\\PatchStar5.an");
    // A worn-item count beyond the answer is refused whole.
    plat::CMsg cut(CIntimateFriendDlg::MSG_INFO_ACK);
    cut << int32_t{0} << uint32_t{1} << uint8_t{0} << uint8_t{1} << uint32_t{0} << uint8_t{2} << std::string("x")
        << std::string() << uint8_t{0} << uint8_t{0} << uint8_t{0};
    for (int i = 0; i < 5; ++i) cut << uint32_t{0};
    // Promises 900000 items, and nothing follows. The fields before it were readable, yet none may
    // be taken over: level 2 would have changed the star picture to the empty one.
    cut << uint32_t{900000};
    Deliver(cut);
    EXPECT_EQ(friendDlg->GetStarPicture(), "IntimateFriend\\PatchStar5.an");

    plat::CMsg badDb(CIntimateFriendDlg::MSG_BADGE_ACK);
    badDb << int32_t{3};
    Deliver(badDb);
    EXPECT_EQ(Box(), "数据库错误");
    // A refused title leaves the shown one alone.
    EXPECT_EQ(Text("RingNameChange"), "情有独钟");
    // No badge is named before one is chosen; the choice grays its button.
    Press("Honour");
    EXPECT_TRUE(Shown("merryHonour"));
    // The main part behind the honours window is locked while that window is open.
    EXPECT_FALSE(Enabled("merry6"));
    // Pressed without a choice it must send nothing. No message is scripted here, so one would
    // meet the peer before the expected request below.
    Press("buttonHonourequip");
    Press("buttonHonour2");
    EXPECT_FALSE(Enabled("buttonHonour2"));
    EXPECT_TRUE(Enabled("buttonHonour1"));
    // The third button, number 2, stands for badge item 100165.
    peer.Expect(CIntimateFriendDlg::MSG_BADGE_EQUIP_REQ).U32(100165).U8(1);
    Press("buttonHonourequip");
    EXPECT_TRUE(peer.WaitDone());
}

// The chosen badge takes the second look in every state, normal included; the others the first.
TEST_F(PairDialogsTest, TheChosenBadgeButtonTakesItsLookAndTheOthersGoBack) {
    // Local to this test and therefore destroyed before the fixture's members, which is why the
    // dialog is deleted by hand at the end.
    CUIPicMgr pictures;
    ASSERT_TRUE(pictures.LoadPics("IntimateFriend\\", 0));
    // 0 stands for a picture without frames, so the checks below can tell a missing picture from a
    // loaded one.
    auto handle = [](const std::string& picture) {
        const std::vector<PicRecord> frames = FindUiPicFrames(picture, false);
        return frames.empty() ? 0u : frames.front().handle;
    };
    auto normal = [](const std::string& button) {
        auto* control = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(button));
        const std::vector<PicRecord> frames = control ? control->GetFrames() : std::vector<PicRecord>{};
        return frames.empty() ? 0u : frames.front().handle;
    };
    const uint32_t plain = handle("IntimateFriend\\buttonHonour1.an"), picked = handle("IntimateFriend\\buttonHonour2.an");
    ASSERT_NE(plain, 0u);
    ASSERT_NE(picked, 0u);
    // If both looks shared a handle, the comparisons below would pass whatever the buttons show.
    ASSERT_NE(plain, picked);
    CopyTextCut(Own().closeName, sizeof Own().closeName, "小雨");
    Open<CIntimateFriendDlg>();
    peer.Expect(CIntimateFriendDlg::MSG_INFO_REQ);
    Press("button5");
    Frame();
    EXPECT_TRUE(peer.WaitDone());
    Press("Honour");
    Press("buttonHonour2");
    EXPECT_EQ(normal("buttonHonour2"), picked);
    Press("buttonHonour0");
    EXPECT_EQ(normal("buttonHonour0"), picked);
    // A new choice has to put back the button chosen before. Button 4 was never chosen and shows
    // that the rest are left alone.
    EXPECT_EQ(normal("buttonHonour2"), plain);
    EXPECT_EQ(normal("buttonHonour4"), plain);
    // The dialog goes before the pictures it shows.
    delete dialog;
    // The fixture's destructor deletes this pointer again; null makes that harmless.
    dialog = nullptr;
}

TEST_F(PairDialogsTest, ThePlaceButtonsCloseTheDialogForAWalk) {
    struct Case {
        const char* button;
        bool menu;
        int destination;
    };
    // A destination of 0 marks the item that cannot be clicked. The others are the hall actions
    // expected after the press, for example 13 for "weddingexit".
    for (const Case c : {Case{"weddingexit", false, 13}, Case{"Apply_Pop1", true, 36}, Case{"Formal_Pop3", false, 40},
                         Case{"Apply_Pop3", true, 0}}) {
        // Cleared for each pass, so a destination left from the pass before cannot satisfy the
        // check.
        ui.States().m_nHallAction = 0;
        Open<CMerryDlg>();
        // Buttons with "Pop" in their name sit in a fold-out menu, which has to be opened first;
        // the flag tells which of the two menus holds the item.
        if (std::string(c.button).find("Pop") != std::string::npos)
            Press(c.menu ? "weddinghouse" : "weddingwedding");
        if (c.destination == 0) {
            // The menu's disabled item takes no click; the dialog stays.
            EXPECT_FALSE(ui.CanClick(c.button)) << c.button;
            EXPECT_FALSE(dialog->IsClosed()) << c.button;
            continue;
        }
        Press(c.button);
        // Closing takes several frames; the limit keeps a dialog that stays open from hanging the
        // test.
        for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
        EXPECT_EQ(dialog->IsClosed(), c.destination != 0) << c.button;
        EXPECT_EQ(HallAction(), c.destination) << c.button;
    }
}


// A cut or overlong answer, or one naming a ring no table knows, changes nothing, opens no box and
// leaves one log entry.
TEST_F(PairDialogsTest, DamagedAnswersAreDroppedWithOneLogEntry) {
    CopyTextCut(Own().closeName, sizeof Own().closeName, "小雨");
    auto* friendDlg = Open<CIntimateFriendDlg>();
    // Starts from a page other than the main one, so that a wrongly accepted answer, which may
    // lead back to page 0, would be seen.
    Press("button6");
    Frame();
    ASSERT_EQ(friendDlg->GetPage(), CIntimateFriendDlg::PAGE_RING_CHANGE);
    plat::CMsg info(CIntimateFriendDlg::MSG_INFO_ACK);
    info << int32_t{0} << uint32_t{7} << uint8_t{0} << uint8_t{1} << uint32_t{0} << uint8_t{3} << std::string("话")
         << std::string() << uint8_t{0} << uint8_t{0} << uint8_t{0};
    for (int i = 0; i < 5; ++i) info << uint32_t{0};
    // All fields up to here are well formed, so the count alone causes the refusal.
    info << uint32_t{100000};  // a list far longer than the answer
    struct Case {
        const char* what;
        plat::CMsg msg;
    };
    // The break answer has its kind and one byte of a code that takes four. Rings 0 and 12 lie
    // just outside the close-friend rings 1 to 11, so both ends of the range are tried.
    const Case cases[] = {
        {"apply answer without its code", plat::CMsg(CPairDlgBase::MSG_APPLY_NTF) << uint8_t{1}},
        {"break answer without its code", plat::CMsg(CPairDlgBase::MSG_BREAK_ACK) << uint8_t{0} << uint8_t{0}},
        {"ring request without the ring", plat::CMsg(CPairDlgBase::MSG_RING_CHANGE_ACK) << int32_t{1} << uint8_t{4}},
        {"ring request for no ring", plat::CMsg(CPairDlgBase::MSG_RING_CHANGE_ACK) << int32_t{1} << uint8_t{4} << uint8_t{0}},
        {"ring request past the rings", plat::CMsg(CPairDlgBase::MSG_RING_CHANGE_ACK) << int32_t{1} << uint8_t{4}
                                                                                      << uint8_t{12}},
        {"information with an endless list", info},
    };
    for (const Case& c : cases) {
        const int logged = PairLogEntries([&] { Deliver(c.msg); });
        // Gives a box or a page change a frame to appear before the checks say there is none.
        Frame();
        EXPECT_EQ(Box(), "<no box>") << c.what;
        EXPECT_EQ(friendDlg->GetPage(), CIntimateFriendDlg::PAGE_RING_CHANGE) << c.what;
        EXPECT_EQ(Text("RingNameNow"), "") << c.what;
        // Exactly one: none would hide the damage from whoever reads the log, and two would mean
        // that the same answer was reported twice.
        EXPECT_EQ(logged, 1) << c.what;
    }
}

}  // namespace
