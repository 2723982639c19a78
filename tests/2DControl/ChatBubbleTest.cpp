// The speech bubbles over a seat: the stack's limit and expiry, bubble sizes, the input bubble,
// and bubbles that rise, follow and can be dragged. Pictures and masks are the generated frames.
#include "2DControl/CtlBubbleButton.h"
#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

#include "ArchiveFixture.h"
#include "ChatLayouts.h"
#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// Puts the generated pictures and masks under "UI\" in the archive, while the tests name their
// folders without that prefix, as in "Bubble2\".
std::vector<FixtureEntry> BubbleEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [path, bytes] : BubblePictureFiles()) entries.push_back({"UI\\" + path, bytes});
    return entries;
}

// Builds the pack, log, renderer, pictures and an 800 x 600 root control anew for each test. The
// archive has to be started and the UI pack selected before LoadPics looks for the pictures, which
// is why these steps stand in the constructor body in this order. The clock and the host are plain
// members, so they already exist when the root is created.
class ChatBubbles : public ::testing::Test {
protected:
    ChatBubbles() : m_archive(BubbleEntries()) {
        m_archive.Start();
        SelectPack("Datas\\UI.bin");
        m_log = std::make_unique<CRuntimeLog>();
        m_env = std::make_unique<Render2DEnv>();
        m_pics = std::make_unique<CUIPicMgr>();
        m_pics->LoadPics("Bubble2\\", 0);
        const plat::RECT screen{0, 0, 800, 600};
        m_root = std::make_unique<CCtlStatic>();
        m_root->Create(nullptr, &screen, nullptr, -1);
    }
    // Takes things down in the reverse order of the constructor. The root goes first, while the
    // pictures, the renderer and the log are still there for its controls. The active edit engine
    // is shared beyond the fixture, so it is cleared to keep the next test from starting with one
    // left over from this test.
    ~ChatBubbles() override {
        m_root.reset();
        CEditEngine::SetActive(nullptr);
        m_pics.reset();
        m_env.reset();
        m_log.reset();
        ResetPack();
    }

    // A stack over a seat at (100, 300), as the rooms place them.
    CCtlChatBubble* MakeStack(bool input, int32_t limit = 4) {
        SelectPack("Datas\\UI.bin");  // the hit masks are read from the UI pack
        // No test deletes the stack. It gets m_root as its parent in Create, and the returned
        // pointer is used only while the fixture's root is alive.
        auto* stack = new CCtlChatBubble();
        stack->SetPicFolder("Bubble2\\");
        stack->GetEdit()->SetLimit(50);  // as the rooms set it
        stack->SetBubbleLimit(limit);
        // The anchor is 171 wide and 111 high. The dragging test counts its pointer positions from
        // the top left corner, (80, 80), so moving the anchor means changing that test too.
        const plat::RECT anchor{80, 80, 251, 191};
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // pointer, so a failed Create is reported here and the test still goes on.
        EXPECT_TRUE(stack->Create(anchor, m_root.get(), input));
        stack->SetPanelActive(1);
        return stack;
    }
    // Reads the texts from slot 0 upwards and skips empty slots. Slot 0 holds the newest bubble,
    // so the expected lists in the tests run from newest to oldest.
    std::vector<std::string> Texts(const CCtlChatBubble& stack) const {
        std::vector<std::string> texts;
        for (int32_t slot = 0; slot < CCtlChatBubble::kSlots; ++slot)
            if (CCtlBubbleButton* bubble = stack.GetBubble(slot)) texts.push_back(bubble->GetTextLabel()->GetText());
        return texts;
    }
    // Runs count frames of ms milliseconds each. The clock moves before Update, so one call with a
    // large ms is a single update that sees a long gap, not many short updates.
    void Frames(int count, uint32_t ms = 20) {
        for (int i = 0; i < count; ++i) {
            m_clock.Step(ms);
            m_root->Update();
            m_root->Render();  // drawing places the controls where input finds them
        }
    }

    // Members are destroyed from last to first, so the archive, declared first, outlives the
    // objects that read from it.
    ArchiveFixture m_archive;
    std::unique_ptr<CRuntimeLog> m_log;
    std::unique_ptr<Render2DEnv> m_env;
    std::unique_ptr<CUIPicMgr> m_pics;
    UiClock m_clock;
    FakeCtlHost m_host;
    std::unique_ptr<CCtlStatic> m_root;
};

TEST_F(ChatBubbles, TheLimitDropsTheOldestBubbleBeforeTheNewOneShows) {
    CCtlChatBubble* stack = MakeStack(false);
    for (const char* text : {"one", "two", "three", "four"}) ASSERT_TRUE(stack->ShowBubble(text));
    EXPECT_EQ(Texts(*stack), (std::vector<std::string>{"four", "three", "two", "one"}));
    // The stack is full at four, so "five" pushes out "one" and the count stays at 4. The names
    // follow the slots: "five" becomes number 0, and "two", now the oldest, becomes number 3 with
    // nothing older behind it. Leaders point towards the newer bubble, so the head has none.
    ASSERT_TRUE(stack->ShowBubble("five"));
    EXPECT_EQ(stack->GetCount(), 4);
    EXPECT_EQ(Texts(*stack), (std::vector<std::string>{"five", "four", "three", "two"}));
    EXPECT_EQ(stack->GetHead()->GetName(), "第 0  个泡泡");
    EXPECT_EQ(stack->GetBubble(3)->GetName(), "第 3  个泡泡");
    EXPECT_EQ(stack->GetBubble(3)->GetOlder(), nullptr);
    EXPECT_EQ(stack->GetBubble(1)->GetLeader(), stack->GetHead());
    EXPECT_EQ(stack->GetHead()->GetLeader(), nullptr);
}

// The colour reaches the bubbles added afterwards, not those shown before.
TEST_F(ChatBubbles, TheTextColourTintsTheBubblesAddedAfterIt) {
    CCtlChatBubble* stack = MakeStack(true);
    ASSERT_TRUE(stack->ShowBubble("before"));
    stack->SetBubbleColor(0xff3958a7);
    ASSERT_TRUE(stack->ShowBubble("after"));
    EXPECT_EQ(stack->GetBubble(0)->GetTextLabel()->GetColor(), 0xff3958a7u);
    EXPECT_EQ(stack->GetBubble(1)->GetTextLabel()->GetColor(), 0xffffffffu);
}

TEST_F(ChatBubbles, WithoutActivityOneBubbleGoesEveryInterval) {
    CCtlChatBubble* stack = MakeStack(false);
    for (const char* text : {"one", "two", "three"}) stack->ShowBubble(text);
    // Stops 10 ms short of the interval, so nothing may go yet. The next frame brings the sum to
    // 10000 ms and removes "one", the oldest. Each further 10000 ms takes one more bubble, not the
    // whole stack.
    Frames(1, 9990);
    EXPECT_EQ(stack->GetCount(), 3);
    Frames(1, 10);
    EXPECT_EQ(Texts(*stack), (std::vector<std::string>{"three", "two"}));
    Frames(1, 10000);
    EXPECT_EQ(Texts(*stack), (std::vector<std::string>{"three"}));
    Frames(1, 10000);
    EXPECT_EQ(stack->GetCount(), 0);
    EXPECT_EQ(stack->GetHead(), nullptr);
    EXPECT_TRUE(stack->ShowBubble("again"));  // an emptied stack takes new bubbles
}

TEST_F(ChatBubbles, TheTextChoosesTheBubbleSize) {
    CCtlChatBubble* stack = MakeStack(false);
    // The plain texts count 6 pixels a character, so 36 characters make 216 and 38 make 228.
    // Counted that way the five emotes would be 15 characters and only 90 pixels; the 120 they
    // count as is what moves them up to size 8.
    const struct {
        std::string text;
        int32_t size;
    } cases[] = {
        {"hi", 0},                    // 12 pixels
        {std::string(13, 'a'), 5},    // 78 pixels: one line of size 4 wraps, size 5 holds it
        {"/GO/GO/GO/GO/GO", 8},       // five emotes count 120 pixels, more than one line holds
        {std::string(36, 'b'), 9},    // 216 pixels: two lines of size 9
        {std::string(38, 'c'), 10},   // more than size 9 can take
    };
    for (const auto& c : cases) EXPECT_EQ(stack->ChooseSize(c.text), c.size) << c.text;
    ASSERT_TRUE(stack->ShowBubble("/GO/GO/GO/GO/GO"));
    EXPECT_EQ(stack->GetHead()->GetSize(), 8);
    EXPECT_EQ(stack->GetHead()->GetTextLabel()->m_rcDisplay.right, 95);  // the text rectangle of size 8
}

TEST_F(ChatBubbles, TheInputBubbleOpensOnAKeyAndSendsWithEnter) {
    CCtlChatBubble* stack = MakeStack(true);
    stack->SetShowOwnBubble(1);
    std::vector<std::string> sent;
    // The delegate is given the address of this local object, so the listener and the vector it
    // writes to must stay alive for as long as keys are sent to the stack.
    struct Listener {
        std::vector<std::string>* sent;
        void OnLine(CCtlChatBubble*, const std::string& line) { sent->push_back(line); }
    } listener{&sent};
    stack->TextListeners().PushBack(MakeDelegate(&listener, &Listener::OnLine));
    stack->ShowBubble("earlier");
    const float homeBefore = stack->GetHead()->GetHomeY();
    stack->OnKey(30, 0, stack);  // any key opens the input
    EXPECT_TRUE(stack->IsInputShown());
    EXPECT_TRUE(stack->GetEdit()->IsVisible());
    EXPECT_TRUE(stack->GetAddAnimation()->IsVisible());
    // Y grows downwards, so a smaller home Y means the bubble has moved up.
    EXPECT_LT(stack->GetHead()->GetHomeY(), homeBefore);  // the last bubble makes room
    stack->GetEdit()->SetText("你好");
    stack->OnKey(1, 0, stack);  // Escape leaves the input as it is
    EXPECT_TRUE(stack->IsInputShown());
    EXPECT_EQ(stack->GetEdit()->GetText(), "你好");
    // Enter does several things at once: it tells the listeners, closes and empties the input,
    // and, with the own bubble switched on above, shows the line as the newest bubble. Codes 28
    // and 156 both count as Enter, and on a closed input 156 opens it like another key.
    stack->OnKey(28, 0, stack);
    EXPECT_EQ(sent, (std::vector<std::string>{"你好"}));
    EXPECT_FALSE(stack->IsInputShown());
    EXPECT_FALSE(stack->GetEdit()->IsVisible());
    EXPECT_EQ(stack->GetEdit()->GetText(), "");
    EXPECT_EQ(Texts(*stack), (std::vector<std::string>{"你好", "earlier"}));
    // Enter on an empty input only closes it.
    stack->OnKey(156, 0, stack);
    EXPECT_TRUE(stack->IsInputShown());
    stack->OnKey(156, 0, stack);
    EXPECT_FALSE(stack->IsInputShown());
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ChatBubbles, TheInputFrameGrowsWithTheText) {
    CCtlChatBubble* stack = MakeStack(true);
    stack->OnKey(30, 0, stack);
    stack->GetEdit()->SetText(std::string(36, 'x').c_str());
    // The test calls the change handler itself. 36 characters choose size 9, as in the size test,
    // and only that frame may be visible.
    stack->OnInputChanged(stack->GetEdit());
    EXPECT_EQ(stack->GetInputSize(), 9);
    for (int32_t size = 0; size < CCtlChatBubble::kSizes; ++size)
        EXPECT_EQ(stack->GetFrame(size)->IsVisible(), size == 9) << size;
    stack->Reset();
    EXPECT_FALSE(stack->IsInputShown());
    EXPECT_FALSE(stack->GetFrame(9)->IsVisible());
}

TEST_F(ChatBubbles, HighlightsShowOneFrameAndOnlyTheOwnTagTakesTyping) {
    CCtlChatBubble* stack = MakeStack(true);
    EXPECT_TRUE(stack->IsOwnActor());
    // Each highlight replaces the one before, so frame 3 must be hidden again once 10 is chosen.
    // For -1 no size matches, and the check then requires that no frame is visible.
    for (int32_t chosen : {3, 10, -1, 11}) {
        stack->HighlightBubble(chosen);
        for (int32_t size = 0; size < CCtlChatBubble::kSizes; ++size)
            EXPECT_EQ(stack->GetFrame(size)->IsVisible(), size == chosen) << chosen << " " << size;
    }
    // A tag handed to another player's character ignores keys.
    stack->SetOwnActor(0);
    stack->OnKey(30, 0, stack);
    EXPECT_FALSE(stack->IsInputShown());
    stack->SetOwnActor(1);
    stack->OnKey(30, 0, stack);
    EXPECT_TRUE(stack->IsInputShown());
}

// The frames add up to 3150 ms, well under the 10000 ms after which a bubble is dropped, so both
// bubbles still exist at the end and the pointer to the first stays usable.
TEST_F(ChatBubbles, TheNewestBubbleSettlesRisesAndOthersFollowIt) {
    CCtlChatBubble* stack = MakeStack(false);
    stack->ShowBubble("first");
    CCtlBubbleButton* first = stack->GetHead();
    Frames(2, 50);
    EXPECT_TRUE(first->IsSettled());
    Frames(1, 800);  // the rise test, and the first of sixteen steps up
    EXPECT_TRUE(first->IsRising());
    Frames(15, 50);
    EXPECT_FALSE(first->IsRising());
    EXPECT_NEAR(first->GetHomeY(), -10.0f, 0.01f);
    stack->ShowBubble("second");
    Frames(30, 50);
    // "second" is now the head, and the older bubble is placed relative to it: its Y is the head's
    // Y less its own follow offset, with 2 pixels allowed for movement still under way.
    EXPECT_NEAR(first->m_fY, stack->GetHead()->m_fY - first->FollowOffset(), 2.0f);
}

TEST_F(ChatBubbles, ABubbleCanBeDraggedAndFloatsHomeAgain) {
    CCtlChatBubble* stack = MakeStack(false);
    stack->ShowBubble("drag me");
    CCtlBubbleButton* bubble = stack->GetHead();
    // The bubble has to be drawn before it can be hit, because Render places the controls where
    // input finds them.
    Frames(2, 50);
    // The middle of the bubble's text, inside its mask.
    const uint32_t x = 80 + 86, y = 80 + 56;
    ASSERT_TRUE(bubble->HitTest(plat::D3DXVECTOR2(float(x), float(y))));
    ASSERT_TRUE(bubble->IsInside(plat::D3DXVECTOR2(float(x), float(y))));
    ASSERT_TRUE(stack->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, x, y, INPUT_FLAG_LBUTTON)));
    EXPECT_TRUE(stack->HandleInput(PointerInput(INPUT_MOUSE_MOVE, x + 30, y + 20, INPUT_FLAG_LBUTTON)));
    EXPECT_FLOAT_EQ(bubble->m_fX, 30.0f);
    EXPECT_FLOAT_EQ(bubble->m_fY, 20.0f);
    bool clicked = false;
    struct Click {
        bool* clicked;
        // Keeps only the last command: a different code arriving after the click would set the
        // flag back to false.
        void On(uint32_t code, CCtlElement*, uint32_t) { *clicked = code == CTL_CMD_CLICK; }
    } click{&clicked};
    bubble->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(&click, &Click::On));
    stack->HandleInput(PointerInput(INPUT_LBUTTON_UP, x + 30, y + 20));
    EXPECT_TRUE(clicked);
    Frames(20, 50);
    // Only X is compared with its starting place, since the home Y may change when the bubble
    // rises, as in the rising test.
    EXPECT_NEAR(bubble->m_fX, 0.0f, 1.0f);
    // Outside the mask the stack takes nothing.
    EXPECT_FALSE(stack->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 82, 82, INPUT_FLAG_LBUTTON)));
}

}  // namespace
