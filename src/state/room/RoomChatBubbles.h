// The speech bubbles of a room's six play seats. Each seat has two stacks, a first one worn by a
// male player's character and a second one by a female player's; they hang in the seats' overlay
// windows, and the character wearing one carries it above its head. The waiting room and both
// contest rooms use them, and hand the chat manager the stacks' inputs and the seats' characters.
#pragma once

#include <array>
#include <cstdint>

#include "chat/ChatSysMgr.h"

class CAvatarActor;
class CPlayerInfo;

namespace Ctl2D {
class CCtlBase;
class CCtlChatBubble;
}  // namespace Ctl2D

class CRoomChatBubbles {
public:
    static constexpr int SEATS = CChatSysMgr::kSeats;
    static constexpr uint32_t FIRST_COLOUR = 0xFF3958A7;
    static constexpr uint32_t SECOND_COLOUR = 0xFF7C0037;
    static constexpr int32_t STACK_LIMIT = 4;
    static constexpr int32_t INPUT_LIMIT = 50;

    CRoomChatBubbles() = default;
    ~CRoomChatBubbles();
    CRoomChatBubbles(const CRoomChatBubbles&) = delete;
    CRoomChatBubbles& operator=(const CRoomChatBubbles&) = delete;

    // Builds the twelve stacks in the UI manager's overlay windows 0 to 5; a stack whose pictures
    // are missing is left out (its seat shows no bubbles). `dragBubbles`: the shown bubbles take
    // the mouse (the contest rooms and the love house). The love house has stacks over its first
    // two seats only.
    void Create(bool dragBubbles = false, int seats = SEATS);
    void Destroy();

    Ctl2D::CCtlChatBubble* First(int seat) const;
    Ctl2D::CCtlChatBubble* Second(int seat) const;
    // The stack a seat's character wears: the first for a male player, the second for a female one.
    Ctl2D::CCtlChatBubble* StackOf(int seat, const CPlayerInfo& record) const;

    // A seat's new character: both stacks emptied, the record's stack put on the character.
    void Dress(int seat, CAvatarActor& actor, const CPlayerInfo& record);
    // The seat's character goes: it lets go of its stack (which hears no more of its typing) and
    // both stacks are emptied.
    void Undress(int seat, CAvatarActor* actor);

    // The stacks' inputs for the chat manager.
    CChatSysMgr::SeatInputs MaleInputs() const;
    CChatSysMgr::SeatInputs FemaleInputs() const;

private:
    void Empty(int seat);

    std::array<Ctl2D::CCtlChatBubble*, SEATS> m_first{};
    std::array<Ctl2D::CCtlChatBubble*, SEATS> m_second{};
};

// Tells the chat manager (when there is one) the characters now on the six play seats.
void RoomPublishSeatActors(const std::array<CAvatarActor*, CChatSysMgr::kSeats>& actors);
