/*
 * Builds two bubble stacks for each seat, puts the right one on the seat's character and collects
 * their inputs for the chat. Create fills two arrays indexed by seat, and most other methods reach
 * them through First and Second, which give null for a seat out of range or a stack that was not
 * built. Create replaces all stacks, so inputs collected earlier no longer match and must be
 * fetched again.
 */
#include "state/room/RoomChatBubbles.h"

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "VogUIMgr.h"
#include "chat/ChatActor.h"
#include "data/PlayerInfo.h"
#include "platform/win32/Window.h"
#include "scene/AvatarActor.h"
#include "system/RuntimeLog.h"

namespace {

// Above the head point of the character that wears the stack.
constexpr plat::RECT kChatBubblesAnchor{-20, -220, 151, -109};

// The caller owns the returned stack; null means Create failed.
Ctl2D::CCtlChatBubble* ChatBubblesMake(Ctl2D::CCtlBase* window, uint32_t colour, bool dragBubbles) {
    auto* stack = new Ctl2D::CCtlChatBubble();
    stack->SetPicFolder("Bubble2\\");
    stack->GetEdit()->SetLimit(CRoomChatBubbles::INPUT_LIMIT);
    stack->SetBubbleLimit(CRoomChatBubbles::STACK_LIMIT);
    if (!stack->Create(kChatBubblesAnchor, window, false)) {
        // A failed Create may already have hung the stack in the window, which must not keep a
        // child that is about to be deleted.
        if (stack->GetParent()) stack->Detach();
        delete stack;
        return nullptr;
    }
    stack->SetBubbleColor(colour);
    stack->SetPanelActive(dragBubbles ? 1 : 0);
    return stack;
}

}  // namespace

CRoomChatBubbles::~CRoomChatBubbles() { Destroy(); }

// Clearing first keeps a second call from leaking the old stacks. The seat count is capped: 2
// builds seats 0 and 1, while 9 stops at SEATS.
void CRoomChatBubbles::Create(bool dragBubbles, int seats) {
    Destroy();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    for (int seat = 0; seat < seats && seat < SEATS; ++seat) {
        Ctl2D::CCtlBase* window = ui->GetSlotWindow(seat);
        if (!window) continue;
        const size_t s = static_cast<size_t>(seat);
        m_first[s] = ChatBubblesMake(window, FIRST_COLOUR, dragBubbles);
        m_second[s] = ChatBubblesMake(window, SECOND_COLOUR, dragBubbles);
        // If just one of the two failed, the other is kept and used.
        if (!m_first[s] || !m_second[s]) LOG_WARNING("CRoomChatBubbles::Create", "a seat's bubble pictures are missing");
    }
}

// Each stack leaves its window before it is deleted, and its slot is nulled so that a repeated
// call, such as the destructor's, finds nothing to free.
void CRoomChatBubbles::Destroy() {
    for (auto* stacks : {&m_first, &m_second})
        for (Ctl2D::CCtlChatBubble*& stack : *stacks) {
            if (!stack) continue;
            stack->Detach();
            delete stack;
            stack = nullptr;
        }
}

Ctl2D::CCtlChatBubble* CRoomChatBubbles::First(int seat) const {
    return seat >= 0 && seat < SEATS ? m_first[static_cast<size_t>(seat)] : nullptr;
}

Ctl2D::CCtlChatBubble* CRoomChatBubbles::Second(int seat) const {
    return seat >= 0 && seat < SEATS ? m_second[static_cast<size_t>(seat)] : nullptr;
}

Ctl2D::CCtlChatBubble* CRoomChatBubbles::StackOf(int seat, const CPlayerInfo& record) const {
    return record.gender != 0 ? First(seat) : Second(seat);
}

void CRoomChatBubbles::Empty(int seat) {
    for (Ctl2D::CCtlChatBubble* stack : {First(seat), Second(seat)})
        if (stack) stack->Reset();
}

// Emptying comes before attaching, so the new character does not start with the last one's lines.
void CRoomChatBubbles::Dress(int seat, CAvatarActor& actor, const CPlayerInfo& record) {
    if (seat < 0 || seat >= SEATS) return;
    Empty(seat);
    actor.AttachNameTag(StackOf(seat, record));
}

// The actor may be null, and it lets go of its tag even when the seat is out of range.
void CRoomChatBubbles::Undress(int seat, CAvatarActor* actor) {
    if (actor) actor->DetachNameTag();
    if (seat >= 0 && seat < SEATS) Empty(seat);
}

// A seat without a stack keeps its value-initialised entry, so indexes still match seats.
CChatSysMgr::SeatInputs CRoomChatBubbles::MaleInputs() const {
    CChatSysMgr::SeatInputs inputs{};
    for (int seat = 0; seat < SEATS; ++seat)
        if (Ctl2D::CCtlChatBubble* stack = First(seat)) inputs[static_cast<size_t>(seat)] = stack->GetEdit();
    return inputs;
}

CChatSysMgr::SeatInputs CRoomChatBubbles::FemaleInputs() const {
    CChatSysMgr::SeatInputs inputs{};
    for (int seat = 0; seat < SEATS; ++seat)
        if (Ctl2D::CCtlChatBubble* stack = Second(seat)) inputs[static_cast<size_t>(seat)] = stack->GetEdit();
    return inputs;
}

// Copies seat by seat in one call; an empty seat's null is passed on as null.
void RoomPublishSeatActors(const std::array<CAvatarActor*, CChatSysMgr::kSeats>& actors) {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    if (!chat) return;
    CChatSysMgr::SeatActors seats{};
    for (size_t s = 0; s < seats.size(); ++s) seats[s] = actors[s];
    chat->SetSeatActors(seats);
}
