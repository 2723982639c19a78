/*
 * Tests a dialog that shows and edits a couple's certificate, on three levels: its static lookups,
 * its parser for one person's look, and the whole dialog driven by messages. The helper functions
 * build server replies byte by byte in the order the dialog reads them. The fixture opens a real
 * dialog in a UI session connected to a scripted peer, which checks outgoing requests, while
 * replies go straight to OnMessage. A dialog must therefore be opened before a reply is delivered
 * or a control is queried.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "scene/DressTable.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

constexpr uint16_t kCertTestReq = 6518;
constexpr uint16_t kCertTestEditReq = 6520;

struct CertLook {
    std::string name;
    uint8_t gender = 1;
    std::vector<uint32_t> items;
};

// The field order and widths must match what ReadLook extracts. The item count goes just before
// the items, so the reader knows how many 32-bit ids follow.
void WriteLook(plat::CMsg& msg, const CertLook& look) {
    msg << look.name << look.gender << uint8_t{2} << uint8_t{1} << uint32_t{0} << uint32_t{0} << uint32_t{0}
        << uint32_t{0} << static_cast<uint32_t>(look.items.size());
    for (uint32_t item : look.items) msg << item;
}

// The leading zero is the result code and marks success; CertResult puts a nonzero code in the
// same place for refusals. The first look fills the boy's name on the dialog and the second the
// girl's.
plat::CMsg CertificateAck(uint32_t background, uint8_t ring, const CertLook& first, const CertLook& second) {
    plat::CMsg msg(CCertificateDlg::MSG_CERTIFICATE_ACK);
    msg << uint32_t{0} << uint32_t{8848} << background << ring << std::string("甜蜜一对") << std::string("永远在一起");
    WriteLook(msg, first);
    WriteLook(msg, second);
    // Comes after the last write and before any read; the written fields stay readable afterwards.
    msg.Clear();
    return msg;
}

plat::CMsg CertResult(uint16_t id, uint32_t result) {
    plat::CMsg msg(id);
    msg << result;
    msg.Clear();
    return msg;
}

TEST(CertificateTables, BackgroundsAndRingsByTheirIds) {
    struct Case {
        uint32_t item;
        const char* picture;
        int32_t frames, x, y;
    };
    // 101273 lies among the listed ids but is not one of them: the other background's place.
    for (const Case& c : {Case{101271, "BGKoreanWedding.an", 1, 162, 73}, Case{101273, "BGKoreanWedding.an", 1, 177, 74},
                          Case{101300, "10030_", 7, 152, 45}, Case{102077, "102077_", 8, 154, 34},
                          Case{0, "BGKoreanWedding.an", 1, 177, 74}}) {
        const CCertificateDlg::Background& b = CCertificateDlg::BackgroundOf(c.item);
        EXPECT_STREQ(b.picture, c.picture) << c.item;
        EXPECT_EQ(b.frames, c.frames) << c.item;
        EXPECT_EQ(b.x, c.x) << c.item;
        EXPECT_EQ(b.y, c.y) << c.item;
    }
    // Ids do not simply rise with the index: 2 gives 1423 and 3 gives 1422. Indexes 0 and 16 have
    // no ring and give 0.
    const std::pair<uint8_t, int32_t> rings[] = {{0, 0}, {1, 1421}, {2, 1423}, {3, 1422}, {15, 30567}, {16, 0}};
    for (const auto& [index, item] : rings) EXPECT_EQ(CCertificateDlg::RingItem(index), item) << int(index);
}

TEST(CertificateLook, ItemsGoToTheSlotOfTheirDressKindAndAShortBlockIsRefused) {
    ItemRecord shirt;
    shirt.slot = 103;  // a female part: slot 3
    GetDressTable().Store(13001, shirt);
    ItemRecord wings;
    wings.slot = 58;
    GetDressTable().Store(13002, wings);
    plat::CMsg msg(1);
    // 99999 has no entry in the dress table, yet the block must still be accepted and the two
    // known items placed.
    WriteLook(msg, {"阿乙", 0, {13001, 13002, 99999}});
    msg.Clear();
    CPlayerInfo record;
    ASSERT_TRUE(CCertificateDlg::ReadLook(msg, record));
    EXPECT_STREQ(record.name, "阿乙");
    EXPECT_EQ(record.gender, 0);
    EXPECT_EQ(record.wornItems[3], 13001);
    EXPECT_EQ(record.wornItems[11], 13002);
    EXPECT_EQ(record.baseParts[1], 900007 + 1);  // empty body parts take the gender's defaults

    plat::CMsg cut(1);
    cut << std::string("阿乙") << uint8_t{0} << uint8_t{2} << uint8_t{1};
    for (int i = 0; i < 4; ++i) cut << uint32_t{0};
    // 1000 ids would need 4000 more bytes and none follow, so ReadLook has to return false.
    cut << uint32_t{1000};  // far more items than the bytes hold
    cut.Clear();
    CPlayerInfo other;
    EXPECT_FALSE(CCertificateDlg::ReadLook(cut, other));
    GetDressTable().Clear();
}

class CertificateDlgTest : public ::testing::Test {
protected:
    // The player added here is the local one, so a certificate target of the same name counts as
    // the player's own. EXPECT is used because gtest's ASSERT macros cannot be used in a
    // constructor.
    CertificateDlgTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The dialog goes first, while the session and player manager still exist. The word list is
    // static state, so it is replaced here to keep one test's banned words out of the next.
    ~CertificateDlgTest() override {
        delete dialog;
        CWordFilter::LoadWordList(std::string());
    }
    // The target and kind are handed over through the player manager, so they are set before the
    // dialog is built. A previous dialog is not freed here; callers that reopen must delete it
    // first.
    CCertificateDlg* Open(const std::string& target, int32_t kind) {
        players.certificateName = target;
        players.certificateKind = kind;
        dialog = new CCertificateDlg();
        RunUntilOpened(*dialog, ui);
        return dialog;
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    static CCtlEdit* Edit(const char* name) { return dynamic_cast<CCtlEdit*>(FindControl(name)); }
    // A missing box gives an empty string, so a comparison fails normally instead of dereferencing
    // null.
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }

    // Members are destroyed in reverse order, so ui goes before the peer it is connected to, and
    // players goes last.
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CCertificateDlg* dialog = nullptr;
};

TEST_F(CertificateDlgTest, TheCertificateShowsAndOnlyItsOwnerOfGenderZeroMayEditIt) {
    struct Case {
        const char* target;
        int32_t kind;
        bool editable;
    };
    // The first case fails on the name and the second on the kind; only the player's own name
    // together with kind 0 enables the modify button.
    for (const Case& c : {Case{"阿乙", 0, false}, Case{"星光", 1, false}, Case{"星光", 0, true}}) {
        delete dialog;
        Open(c.target, c.kind);
        Deliver(CertificateAck(101297, 3, {"星光", 1, {}}, {"阿乙", 0, {}}));
        EXPECT_EQ(Text("CateNumber"), "8848");
        EXPECT_EQ(Text("CateNickNameBoy"), "星光");
        EXPECT_EQ(Text("CateNickNameGirl"), "阿乙");
        EXPECT_EQ(Edit("CateEdtLoversName")->GetText(), "甜蜜一对");
        EXPECT_FALSE(Enabled("CateEdtContent"));
        EXPECT_EQ(dialog->GetBackgroundPicture(), "CertificateDlg\\bear");
        EXPECT_TRUE(Shown("CateQuitBtn"));
        EXPECT_FALSE(Shown("CateAcceptBtn"));
        EXPECT_EQ(Enabled("CateModifyBtn"), c.editable) << c.target << c.kind;
    }
}

TEST_F(CertificateDlgTest, SavingSendsBothTextsMaskedAndAnEmptyOneOnlyLeavesEditing) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    peer.Expect(kCertTestReq).Text("星光");
    // One edit request is scripted although accept is pressed twice, since the press with empty
    // content should send nothing. Masking puts one asterisk per character, not per byte: two
    // banned characters become two asterisks.
    peer.Expect(kCertTestEditReq).Text("**一对").Text("新的话");
    Open("星光", 0);
    Deliver(CertificateAck(101271, 1, {"星光", 1, {}}, {"阿乙", 0, {}}));
    Press("CateModifyBtn");
    EXPECT_TRUE(dialog->IsEditing());
    EXPECT_TRUE(Enabled("CateEdtContent"));
    EXPECT_TRUE(Shown("CateAcceptBtn"));
    ASSERT_TRUE(Retype(ui, "CateEdtContent", ""));
    Press("CateAcceptBtn");
    EXPECT_FALSE(dialog->IsEditing());
    EXPECT_FALSE(Enabled("CateEdtContent"));
    Press("CateModifyBtn");
    // Typing masks banned words.
    ASSERT_TRUE(Retype(ui, "CateEdtLoversName", "坏蛋一对"));
    ASSERT_TRUE(Retype(ui, "CateEdtContent", "新的话"));
    EXPECT_EQ(Edit("CateEdtLoversName")->GetText(), "**一对");
    EXPECT_EQ(Edit("CateEdtContent")->GetText(), "新的话");
    Press("CateAcceptBtn");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(CertResult(CCertificateDlg::MSG_EDIT_ACK, 0));
    EXPECT_EQ(BoxText(), "修改成功");
    EXPECT_EQ(Edit("CateEdtContent")->GetText(), "新的话");
}

TEST_F(CertificateDlgTest, RefusalsAndADatabaseErrorOnSavingCloseTheDialog) {
    struct Case {
        uint16_t id;
        uint32_t result;
        const char* text;
        bool closes;
    };
    // The same code means different things per message: 2 closes the dialog in a certificate reply
    // but leaves it open in an edit reply.
    for (const Case& c : {Case{CCertificateDlg::MSG_CERTIFICATE_ACK, 1, "数据库打开失败", true},
                          Case{CCertificateDlg::MSG_CERTIFICATE_ACK, 2, "该玩家没有情侣登记证", true},
                          Case{CCertificateDlg::MSG_CERTIFICATE_ACK, 3, "该玩家情侣登记证未装备", true},
                          Case{CCertificateDlg::MSG_EDIT_ACK, 2, "修改失败", false},
                          Case{CCertificateDlg::MSG_EDIT_ACK, 1, "数据库错误", true}}) {
        delete dialog;
        Open("阿乙", 0);
        Deliver(CertResult(c.id, c.result));
        EXPECT_EQ(BoxText(), c.text) << c.id << "/" << c.result;
        // Closing may take several frames, so the loop allows up to 40. The case that must stay
        // open runs all of them before the check.
        for (int i = 0; i < 40 && !dialog->IsClosed(); ++i) {
            dialog->Process();
            ui.Frame();
        }
        EXPECT_EQ(dialog->IsClosed(), c.closes) << c.id << "/" << c.result;
    }
}

}  // namespace
