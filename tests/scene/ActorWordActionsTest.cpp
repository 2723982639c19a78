// The lines confirmed in the own name tag, through the tag's listener to the scripted server:
// (line, record, state) -> the requests and chat sent, in order.
#include "scene/AvatarActor.h"

#include "2DControl/CtlChatBubble.h"
#include "chat/ChatInputRules.h"
#include "system/InstanceMgr.h"

#include "ChatKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

uint32_t GameNow() { return CInstanceMgr::Instance()->GetNormalTimer()->GetTime(); }

class WordActions : public ::testing::Test {
protected:
    void Enter(int state) {
        kit.room.ownSeat = 2;
        kit.Seat(2, "Me");
        kit.Enter(state);
        actor = std::make_unique<CAvatarActor>(&kit.Own(), nullptr, nullptr, 52);
        actor->ownActor = 1;
        actor->AttachNameTag(&tag);
        kit.Frames(1, 8000);  // the game clock passes the pause after the last action
    }
    // What the tag does with a confirmed line: its listeners hear it. The line is handed to the
    // tag's listener, not typed: these tests are of the actor's reading of a confirmed line (each
    // prop's item and variant, the pause's edge, a held pose, screens without a tag), which this
    // kit sets up without a screen's keys. Typed lines, their pet, pose, prop and expression words,
    // are tested in the waiting room (RoomTagTypingTest) and the love house (LoveHouseRead).
    void Type(const std::string& line) {
        tag.TextListeners().Fire(&tag, line);
        kit.Frames(1, 3100);  // past the chat's flood interval
    }
    CPetInfo* Pet(int32_t itemId) {
        auto* pet = new CPetInfo();
        pet->petId = 41;
        pet->petValueA = itemId;
        pet->petState = 1;
        kit.Own().pets[0] = pet;
        kit.Own().currentPet = pet;
        return pet;
    }
    void TearDown() override {
        if (actor) actor->DetachNameTag();
    }

    ChatKit kit;
    Ctl2D::CCtlChatBubble tag;
    std::unique_ptr<CAvatarActor> actor;
};

TEST_F(WordActions, PropWordsNeedTheirItemAndSendTheVariant) {
    struct Row {
        std::function<void(CPlayerInfo&)> dress;
        const char* line;
        int32_t action;  // -1: no prop request
    };
    const Row rows[] = {
        {[](CPlayerInfo& p) { p.wornItems[4] = 11104; }, "打PP", 100},
        {[](CPlayerInfo& p) { p.wornItems[4] = 4226; }, "打", 0},
        {[](CPlayerInfo& p) { p.wornItems[4] = 20241; }, "打", -1},  // "打" is never action 21
        {[](CPlayerInfo& p) { p.wornItems[4] = 20241; }, "打人", 21},
        {[](CPlayerInfo& p) { p.wornItems[5] = 18058; p.wornItems[4] = 11104; }, "走", 17},
        {[](CPlayerInfo& p) { p.wornItems[1] = 20641; p.wornItems[4] = 0; }, "哈哈", 25},
        {[](CPlayerInfo& p) { p.wornItems[1] = 20641; p.wornItems[4] = 20239; }, "哈哈", 22},
        {[](CPlayerInfo& p) { p.wornItems[4] = 28489; }, "糖果", -1},
        {[](CPlayerInfo& p) { p.wornItems[4] = 11104; p.itemFlags[10] = 1; }, "打", -1},  // riding
    };
    Enter(6);
    for (const Row& row : rows) {
        for (int32_t& item : kit.Own().wornItems) item = CPlayerInfo::EMPTY_ID;
        kit.Own().itemFlags[10] = 0;
        row.dress(kit.Own());
        if (row.action >= 0) kit.peer.Expect(3040).U8(static_cast<uint32_t>(row.action)).U32(1u << 2);
        kit.peer.Expect(3011).Text(row.line);
        Type(row.line);
    }
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(WordActions, AWomansLaughIsAlwaysSentAs26) {
    kit.Own().gender = 0;
    kit.Own().wornItems[1] = 20643;
    kit.Own().wornItems[4] = 20240;
    Enter(6);
    kit.peer.Expect(3040).U8(26).U32(1u << 2);
    kit.peer.Expect(3011).Text("哈哈");
    Type("哈哈");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(WordActions, ThePosePauseAndPosingHoldActionsBack) {
    kit.Own().useSlots2[1].itemId = 555;
    kit.Own().wornItems[4] = 4226;
    Enter(6);
    actor->lastWordActionTime = GameNow() - 7999;
    kit.peer.Expect(3011).Text("抱");
    Type("抱");
    actor->lastWordActionTime = GameNow() - 8000;
    kit.peer.Expect(3034).U8(1);
    kit.peer.Expect(3011).Text("抱");
    Type("抱");
    actor->posing = 1;
    actor->lastWordActionTime = 0;
    kit.peer.Expect(3011).Text("打");
    Type("打");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(WordActions, OtherScreensSendNothing) {
    Pet(1000122);
    kit.Own().useSlots2[1].itemId = 555;
    Enter(16);
    Type("抱");
    Type("hello");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

}  // namespace
