// The speech bubbles of a room's play seats on real characters: the stack a character wears by
// its player's gender, the chat lines that reach it while the room hands the chat its current
// characters, and a character that goes (its stack emptied, later lines reaching nobody).
#include <gtest/gtest.h>

#include <array>

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "ChatKit.h"
#include "ChatLayouts.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "scene/AvatarActor.h"
#include "state/room/RoomChatBubbles.h"
#include "system/UIPicMngr.h"

namespace {

class SeatBubblesTest : public ::testing::TestWithParam<int> {
protected:
    SeatBubblesTest() : kit(BubblePictureFiles()) {
        pictures.LoadPics("Bubble2\\", 0);
        kit.room.ownSeat = 0;
        kit.Seat(0, "Me");
        kit.Seat(2, "Amy");
        kit.Seat(3, "Bob").gender = 1;
        bubbles.Create(GetParam() != 6);
    }
    ~SeatBubblesTest() override {
        for (auto& actor : actors)
            if (actor) bubbles.Undress(Seat(actor.get()), actor.get());
    }

    int Seat(const CAvatarActor* actor) const {
        for (int s = 0; s < CRoomChatBubbles::SEATS; ++s)
            if (actors[static_cast<size_t>(s)].get() == actor) return s;
        return -1;
    }
    // The seat's character as the room builds it, told to the chat.
    CAvatarActor& Build(int seat, bool own = false) {
        auto& actor = actors[static_cast<size_t>(seat)];
        actor = std::make_unique<CAvatarActor>(kit.room.seatPlayers[seat], nullptr, nullptr, 52);
        actor->ownActor = own ? 1 : 0;
        bubbles.Dress(seat, *actor, *kit.room.seatPlayers[seat]);
        Publish();
        return *actor;
    }
    void Drop(int seat) {
        auto& actor = actors[static_cast<size_t>(seat)];
        bubbles.Undress(seat, actor.get());
        actor.reset();
        Publish();
    }
    void Publish() {
        std::array<CAvatarActor*, CChatSysMgr::kSeats> seats{};
        for (size_t s = 0; s < seats.size(); ++s) seats[s] = actors[s].get();
        RoomPublishSeatActors(seats);
    }

    ChatKit kit;
    CUIPicMgr pictures;
    CRoomChatBubbles bubbles;
    std::array<std::unique_ptr<CAvatarActor>, CRoomChatBubbles::SEATS> actors;
};

TEST_P(SeatBubblesTest, EachSeatHasTwoStacksInItsOverlayWindowAboveTheHead) {
    for (int seat = 0; seat < CRoomChatBubbles::SEATS; ++seat) {
        for (Ctl2D::CCtlChatBubble* stack : {bubbles.First(seat), bubbles.Second(seat)}) {
            ASSERT_NE(stack, nullptr) << seat;
            EXPECT_EQ(stack->GetParent(), kit.ui.Mgr().GetSlotWindow(seat));
            EXPECT_EQ(stack->GetAnchor().left, -20);
            EXPECT_EQ(stack->GetAnchor().top, -220);
            EXPECT_EQ(stack->GetBubbleLimit(), 4);
        }
        EXPECT_EQ(bubbles.MaleInputs()[static_cast<size_t>(seat)], bubbles.First(seat)->GetEdit());
        EXPECT_EQ(bubbles.FemaleInputs()[static_cast<size_t>(seat)], bubbles.Second(seat)->GetEdit());
    }
    EXPECT_EQ(bubbles.First(6), nullptr);
}

TEST_P(SeatBubblesTest, LinesReachTheStackOfTheSpeakersGenderUntilTheCharacterGoes) {
    kit.Enter(GetParam());
    Build(0, true);
    Build(2);
    Build(3);
    // The own character alone types into its stack.
    EXPECT_FALSE(bubbles.First(0)->GetEdit()->IsDisabled());
    EXPECT_TRUE(bubbles.Second(2)->GetEdit()->IsDisabled());

    kit.Receive(ChatLine(3012, "Amy", 3, "hello"));
    kit.Receive(ChatLine(3012, "Bob", 3, "hi"));
    kit.Receive(ChatLine(3012, "Bob", 3, "again"));
    EXPECT_EQ(bubbles.Second(2)->GetCount(), 1);
    EXPECT_EQ(bubbles.First(2)->GetCount(), 0);
    EXPECT_EQ(bubbles.First(3)->GetCount(), 2);
    EXPECT_EQ(bubbles.Second(3)->GetCount(), 0);

    // Amy leaves: her stack empties and her next line (late from the server) reaches nobody.
    Drop(2);
    EXPECT_EQ(kit.chat.GetSeatActors()[2], nullptr);
    EXPECT_EQ(bubbles.Second(2)->GetCount(), 0);
    kit.Receive(ChatLine(3012, "Amy", 3, "bye"));
    EXPECT_EQ(bubbles.Second(2)->GetCount(), 0);

    // Somebody else sits there: the new character starts with empty stacks.
    kit.Seat(2, "Cat").gender = 1;
    Build(2);
    EXPECT_EQ(kit.chat.GetSeatActors()[2], actors[2].get());
    kit.Receive(ChatLine(3012, "Cat", 3, "new here"));
    EXPECT_EQ(bubbles.First(2)->GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(WaitingAndContestRooms, SeatBubblesTest, ::testing::Values(6, 7));

}  // namespace
