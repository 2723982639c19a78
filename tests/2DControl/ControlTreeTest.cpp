/*
 * Builds small trees of 2D controls and checks how input, updates and drawing pass through them,
 * and how focus, pointer capture, tooltips, clipping and command events behave along the way. A
 * test drives its tree through DispatchInput, Update, Render or a direct HandleInput, then
 * compares what was noted. Probe controls write to the shared g_log, which Take empties, so an
 * expectation sees just what happened since the last Take; EventSink and Composite keep records of
 * their own. The Controls fixture supplies the drawing environment, a hand-stepped clock and a
 * fake host. It also resets the global capture flag and focus around a test, the flag first
 * because a focus change is refused while it is set.
 */
#include "2DControl/CtlDragView.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTipWindow.h"
#include "2DControl/EftAnimation.h"
#include "platform/core/Time.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Ctl2D;

namespace {

// One list for all probes, so that the order between different controls can be compared. It
// outlives a single test, which is why the fixture clears it.
std::vector<std::string> g_log;

// A window that notes each input record, update and draw it gets.
class Probe : public CCtlStatic {
public:
    explicit Probe(const std::string& name) { SetName(name); }
    // Notes the offer before the base class decides, so a record appears in the log even when the
    // control does not take it.
    bool HandleInput(const InputEvent& input) override {
        g_log.push_back("in:" + GetName());
        return CCtlStatic::HandleInput(input);
    }
    void UpdateElement() override {
        g_log.push_back("up:" + GetName());
        CCtlStatic::UpdateElement();
    }
    // Noted ahead of the base call, and only while shown, so a Render call on a hidden control
    // leaves no entry.
    bool Render(CCtlBase* parent) override {
        if (IsShown()) g_log.push_back("draw:" + GetName());
        return CCtlStatic::Render(parent);
    }
};

// A control of that class at `rect` in its parent's space, without a picture.
template <class T, class... Args>
T* Make(CCtlBase* parent, plat::RECT rect, Args&&... args) {
    // The rectangle comes in by value, so callers can pass a braced list and Create gets the
    // address of a local copy. The caller gets a plain pointer: a test that takes such a control
    // out of the tree deletes it by hand.
    auto* control = new T(std::forward<Args>(args)...);
    control->Create(nullptr, &rect, parent, -1);
    return control;
}

Probe* MakeProbe(const std::string& name, CCtlBase* parent, plat::RECT rect) { return Make<Probe>(parent, rect, name); }

class Controls : public ::testing::Test {
protected:
    // The environment, clock and host are members, so they exist before this body runs and are
    // destroyed only after the destructor's body; the resets of capture and focus can rely on them
    // at both ends.
    Controls() : m_env(true), m_clock(10000) {
        g_log.clear();
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    // Capture and focus are globals, not fixture members, so whatever a test leaves set would
    // otherwise carry over into the next one.
    ~Controls() override {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    // Swapping with a fresh vector hands over the entries and empties the log in one step, so the
    // next expectation starts from nothing.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }
    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
};

using Log = std::vector<std::string>;

// A new child goes to the head of its parent's list, so after A, B and C the list reads C, B, A.
// Update and Render walk it from the head, input from the tail: the control drawn last is the
// first to be offered input. In both directions a parent comes before its own children, so A1,
// made last of all, still follows A directly.
TEST_F(Controls, DispatchReachesOldestSiblingFirstAndChildrenAfterTheirParent) {
    Probe root("root");
    Probe* a = MakeProbe("A", &root, {0, 0, 100, 100});
    MakeProbe("B", &root, {0, 0, 100, 100});
    Probe* c = MakeProbe("C", &root, {0, 0, 100, 100});
    MakeProbe("C1", c, {0, 0, 10, 10});
    MakeProbe("A1", a, {0, 0, 10, 10});
    EXPECT_EQ(root.GetTreeDepth(), 0);
    EXPECT_EQ(c->GetTreeDepth(), 1);

    // Key records are never taken, but every control is offered them; the root never is.
    EXPECT_FALSE(root.DispatchInput(KeyInput(INPUT_KEY_DOWN, 30)));
    EXPECT_EQ(Take(), (Log{"in:A", "in:A1", "in:B", "in:C", "in:C1"}));

    root.Update();
    EXPECT_EQ(Take(), (Log{"up:root", "up:C", "up:C1", "up:B", "up:A", "up:A1"}));
    root.Render(nullptr);
    EXPECT_EQ(Take(), (Log{"draw:root", "draw:C", "draw:C1", "draw:B", "draw:A", "draw:A1"}));
}

// B sits between A and C, so finding both neighbours in the log shows that skipping B does not end
// the walk on either side.
TEST_F(Controls, HiddenOrDisabledControlsHideTheirSubtreeButNotTheirSiblings) {
    Probe root("root");
    MakeProbe("A", &root, {0, 0, 10, 10});
    Probe* b = MakeProbe("B", &root, {0, 0, 10, 10});
    MakeProbe("B1", b, {0, 0, 10, 10});
    MakeProbe("C", &root, {0, 0, 10, 10});
    const InputEvent key = KeyInput(INPUT_KEY_DOWN, 30);

    // Only B's own flag changes. B1 is not touched, so its absence from the log comes from its
    // parent.
    b->Show(false);
    root.DispatchInput(key);
    EXPECT_EQ(Take(), (Log{"in:A", "in:C"}));
    root.Update();
    EXPECT_EQ(Take(), (Log{"up:root", "up:C", "up:A"}));

    // Shown again before it is disabled, so that the missing entries below have disabling as their
    // only cause.
    b->Show(true);
    b->Enable(false);
    root.DispatchInput(key);
    EXPECT_EQ(Take(), (Log{"in:A", "in:C"}));
    EXPECT_TRUE(b->GetFirstChild()->IsDisabled());  // inherited

    // Showing or enabling a parent sets every descendant's inherited flag.
    b->Enable(true);
    root.Show(false);
    EXPECT_FALSE(b->GetFirstChild()->GetInheritedVisible());
    // The flag travels back down as well: B1, two levels below the root, must get input again
    // without a call of its own.
    root.Show(true);
    root.DispatchInput(key);
    EXPECT_EQ(Take(), (Log{"in:A", "in:B", "in:B1", "in:C"}));
}

TEST_F(Controls, ChildListsLinkOnceAndDetachSafely) {
    CCtlStatic root;
    // The children are made with new because they move between parents and some are deleted
    // halfway through the test.
    auto* a = new CCtlStatic;
    auto* b = new CCtlStatic;
    root.AddChild(a);
    root.AddChild(b);
    EXPECT_EQ(root.AddChild(b), b);  // already first: nothing changes
    EXPECT_EQ(root.GetFirstChild(), b);
    EXPECT_EQ(b->GetNextSibling(), a);
    EXPECT_EQ(a->GetNextSibling(), nullptr);

    root.AddChild(a);  // already in the list: moved to its head, never listed twice
    EXPECT_EQ(root.GetFirstChild(), a);
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(b->GetNextSibling(), nullptr);

    // Moving a control to another parent.
    CCtlStatic other;
    // No Detach comes first: AddChild itself must unlink b from root. Otherwise a, whose next
    // sibling was b, would lead root's walk into another parent's list.
    other.AddChild(b);
    EXPECT_EQ(a->GetNextSibling(), nullptr);
    EXPECT_EQ(other.GetFirstChild(), b);
    EXPECT_EQ(b->GetParent(), &other);

    // Detached and deleted: the old list is left intact.
    a->Detach();
    // The second call finds no parent to leave and must change nothing.
    a->Detach();
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    delete a;

    // The depth is handed down the tree, a child getting its parent's value plus one: 3000 gives
    // 3001.
    other.SetDepth(3000);
    EXPECT_EQ(b->m_nDepth, 3001u);

    auto* c = new CCtlStatic;
    other.AddChild(c);
    // The list holds c and then b at this point, so c's sibling link points to b. Detaching must
    // clear that link too, or c would keep the address of b, which is deleted shortly after.
    other.DetachAllChildren();
    EXPECT_EQ(other.GetFirstChild(), nullptr);
    EXPECT_EQ(c->GetNextSibling(), nullptr);
    EXPECT_EQ(c->GetParent(), nullptr);
    delete b;
    {
        // A tip-like window detached from a parent that then goes can still be attached again.
        auto* layer = new CCtlStatic;
        layer->AddChild(c);
        // Detached before the parent is deleted, so c keeps no link into freed memory when root
        // takes it.
        layer->DetachAllChildren();
        delete layer;
        root.AddChild(c);
        EXPECT_EQ(root.GetFirstChild(), c);
    }
}

TEST_F(Controls, HitTestIsHalfOpenInScreenSpaceThroughNestedParents) {
    CCtlStatic root;
    Probe* parent = MakeProbe("P", &root, {100, 100, 300, 300});
    Probe* child = MakeProbe("C", parent, {10, 20, 40, 60});  // 30 x 40 at screen (110, 120)
    // The parent's offset is added to the child's rectangle: 100 + 10 = 110 to 100 + 40 = 140
    // across, 100 + 20 = 120 to 100 + 60 = 160 down. Left and top edges belong to the control,
    // right and bottom do not, so x = 139.9 hits and x = 140 misses. The point (10, 20) would hit
    // only if the parent's offset were forgotten.
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{110, 120, true}, {139.9f, 159.9f, true}, {140, 130, false}, {130, 160, false},
                 {109.9f, 130, false}, {10, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(child->HitTest({c.x, c.y}), c.hit);
    }
    // With the child's origin at (110, 120), local x 1 becomes 111, and screen y 122 goes back to
    // local 2.
    EXPECT_FLOAT_EQ(child->ToScreen({1, 2}).x, 111);
    EXPECT_FLOAT_EQ(child->ToLocal({111, 122}).y, 2);
    plat::RECT r = child->LocalRectToScreen({0, 0, 5, 5});
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.bottom, 125);

    // This point lies in the parent but outside the child, so the parent's own area must answer
    // for it.
    EXPECT_TRUE(parent->ContainsPoint({250, 250}));
    EXPECT_TRUE(root.ContainsPoint({115, 125}));  // through the children
    parent->Show(false);
    EXPECT_FALSE(parent->ContainsPoint({250, 250}));
}

// Turns events into short strings, so that one comparison covers their kind, arguments and order.
struct EventSink {
    std::vector<std::string> events;
    void Key(uint32_t key, uint32_t mods, CCtlElement*) { events.push_back("key" + std::to_string(key) + "/" + std::to_string(mods)); }
    void Wheel(CCtlElement*, int32_t notches) { events.push_back("wheel" + std::to_string(notches)); }
    void Move(CCtlElement*, int32_t x, int32_t y) { events.push_back("move" + std::to_string(x) + "," + std::to_string(y)); }
    void Press(CCtlElement*, int32_t x, int32_t y) { events.push_back("press" + std::to_string(x) + "," + std::to_string(y)); }
    void WheelOwner(CCtlElement*) { events.push_back("owner"); }
    // The "!" is added only for a null source, so an expected string without it also proves that a
    // source was passed.
    void Command(uint32_t code, CCtlElement* src, uint32_t arg) {
        events.push_back("cmd" + std::to_string(code) + "@" + std::to_string(arg) + (src ? "" : "!"));
    }
    // The delegates keep this sink's address, so the sink must be alive whenever the control
    // fires. Key-down and key-up share one handler and can be told apart only by their order.
    void Bind(CCtlElement& e) {
        e.Listeners<CTL_EVT_KEYDOWN>().PushBack(MakeDelegate(this, &EventSink::Key));
        e.Listeners<CTL_EVT_KEYUP>().PushBack(MakeDelegate(this, &EventSink::Key));
        e.Listeners<CTL_EVT_WHEEL>().PushBack(MakeDelegate(this, &EventSink::Wheel));
        e.Listeners<CTL_EVT_MOVE>().PushBack(MakeDelegate(this, &EventSink::Move));
        e.Listeners<CTL_EVT_STATIC_LPRESS>().PushBack(MakeDelegate(this, &EventSink::Press));
        e.Listeners<CTL_EVT_WHEELOWNER_PRESS>().PushBack(MakeDelegate(this, &EventSink::WheelOwner));
        e.Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(this, &EventSink::Command));
    }
};

TEST_F(Controls, StaticFiresItsEventsAndTakesPointerInputInsideOnly) {
    CCtlStatic root;
    auto* window = Make<CCtlStatic>(&root, {100, 100, 200, 200});
    EventSink sink;
    sink.Bind(*window);

    // Key events are fired but the record is not taken, so DispatchInput can go on offering it to
    // other controls.
    EXPECT_FALSE(window->HandleInput(KeyInput(INPUT_KEY_DOWN, 28, 8)));
    EXPECT_FALSE(window->HandleInput(KeyInput(INPUT_KEY_UP, 28, 0)));
    EXPECT_EQ(sink.events, (Log{"key28/8", "key28/0"}));
    sink.events.clear();

    // The delta is reported in whole notches of 120: -240 gives -2. A delta of 100 is less than
    // one notch, yet the event still fires, with 0.
    window->HandleInput(WheelInput(-240));
    window->HandleInput(WheelInput(100));
    EXPECT_EQ(sink.events, (Log{"wheel-2", "wheel0"}));
    sink.events.clear();

    // The handlers get screen coordinates: the window starts at (100, 100), yet the event says
    // 150,150 and not 50,50.
    EXPECT_TRUE(window->HandleInput(PointerInput(INPUT_MOUSE_MOVE, 150, 150)));
    EXPECT_FALSE(window->HandleInput(PointerInput(INPUT_MOUSE_MOVE, 10, 10)));  // fires, not taken
    EXPECT_EQ(sink.events, (Log{"move150,150", "move10,10"}));
    sink.events.clear();

    // Unlike a move, a press outside fires nothing at all.
    EXPECT_FALSE(window->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 10)));
    EXPECT_TRUE(sink.events.empty());
    EXPECT_TRUE(window->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 120, 130)));
    EXPECT_EQ(sink.events, (Log{"press120,130"}));
    EXPECT_EQ(GetFocusElement(), window);
    sink.events.clear();

    m_host.pressTaken = true;  // a button took this press
    // The window still takes the press, since it lies inside, but stays silent because the host
    // reports the press as used.
    EXPECT_TRUE(window->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 120, 130)));
    EXPECT_TRUE(sink.events.empty());

    // Wheel forwarding without scroll bars never fires the owner event.
    m_host.pressTaken = false;
    window->SetWheelForward(true);
    window->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 120, 130));
    // The ordinary press event must stay the only entry; a fired owner event would add "owner" to
    // the list.
    EXPECT_EQ(sink.events, (Log{"press120,130"}));
}

TEST_F(Controls, StaticCreateBuildsItsAnimationWithTheDefaultInterval) {
    CCtlStatic root;
    auto* plain = new CCtlStatic;
    // The position comes from the left and top edges. The display rectangle starts at zero and
    // holds the size, so its bottom is 46 - 6 = 40.
    plat::RECT rect{5, 6, 25, 46};
    ASSERT_TRUE(plain->Create("pic", &rect, &root, -1));
    ASSERT_NE(plain->GetAnimation(), nullptr);
    EXPECT_EQ(plain->GetAnimation()->GetInterval(), 50u);
    EXPECT_FLOAT_EQ(plain->m_fX, 5);
    EXPECT_EQ(plain->m_rcDisplay.bottom, 40);
    EXPECT_EQ(root.GetFirstChild(), plain);

    auto* slow = new CCtlStatic;
    // Must come before Create, which builds the animation and takes its interval from this default
    // at that moment.
    slow->SetDefaultAnimationInterval(120);
    ASSERT_TRUE(slow->Create("pic", &rect, &root, -1));
    EXPECT_EQ(slow->GetAnimation()->GetInterval(), 120u);
    // The replaced animation is deleted, and the new one may take its address: it is told apart by
    // the interval, which the new one takes from the default again.
    slow->SetAnimationInterval(77);
    ASSERT_TRUE(slow->AttachAnimation("other", nullptr));  // replaces, never stacks
    EXPECT_EQ(slow->GetAnimation()->GetInterval(), 120u);
    EXPECT_EQ(slow->m_effects.size(), 1u);

    CCtlStatic nothing;
    // With no picture, rectangle or parent, Create reports failure, which leaves a control without
    // an animation for the two calls below.
    EXPECT_FALSE(nothing.Create(nullptr, nullptr, nullptr, -1));
    nothing.SetAnimationInterval(10);  // without an animation: nothing happens
    nothing.RestartAnimation();
}

TEST_F(Controls, DragViewReportsDragsAndHoldsTheCaptureUntilTheLastButtonIsUp) {
    CCtlStatic root;
    auto* view = Make<CCtlDragView>(&root, {100, 100, 200, 200});
    auto* other = Make<CCtlStatic>(&root, {300, 300, 400, 400});
    EventSink sink;
    sink.Bind(*view);

    // The view takes a release inside its area even when no press came before it.
    EXPECT_TRUE(root.DispatchInput(PointerInput(INPUT_LBUTTON_UP, 150, 150)));  // no drag: nothing fired
    EXPECT_TRUE(sink.events.empty());

    root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 120, 130));
    EXPECT_TRUE(view->IsLeftDragging());
    // The press point is kept in the view's own space: 120 - 100 = 20.
    EXPECT_FLOAT_EQ(view->GetLeftPressPoint().x, 20);
    EXPECT_TRUE(GetCaptureFlag());
    EXPECT_TRUE(m_host.pressTaken);
    EXPECT_EQ(GetFocusElement(), view);

    // Captured: the other window does not take the pointer even over itself.
    EXPECT_FALSE(other->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 350, 350)));
    // The point lies outside the view's 100 to 200 square. The view gets it because of the
    // capture, so a drag can go on anywhere on the screen.
    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 700, 500));  // far outside
    // Starts a second drag while the first still runs; from here a single move reports to both.
    root.DispatchInput(PointerInput(INPUT_RBUTTON_DOWN, 150, 150));
    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 151, 152));
    root.DispatchInput(PointerInput(INPUT_LBUTTON_UP, 710, 510));
    EXPECT_TRUE(GetCaptureFlag());  // the right drag still holds it
    root.DispatchInput(PointerInput(INPUT_RBUTTON_UP, 720, 520));
    EXPECT_FALSE(GetCaptureFlag());
    // A command's argument packs the pointer position, x in the low 16 bits and y above them. The
    // shift binds tighter than the or, so no brackets are needed.
    const uint32_t at700 = 700 | 500u << 16, at151 = 151 | 152u << 16;
    // The first move comes before the right press and gives a left-drag command (32) alone. The
    // second gives 32 and then 34 for the right drag, both at the same point. The releases give 33
    // and 35, each with its own position. The sink listens for moves and presses too, so their
    // absence shows that the view reports through commands only.
    EXPECT_EQ(sink.events, (Log{"cmd32@" + std::to_string(at700), "cmd32@" + std::to_string(at151),
                                "cmd34@" + std::to_string(at151), "cmd33@" + std::to_string(710 | 510u << 16),
                                "cmd35@" + std::to_string(720 | 520u << 16)}));
}

// The capture is lost in three ways: hiding the view, disabling its ancestor and deleting it. A
// new press precedes each, because a freed capture does not return by itself.
TEST_F(Controls, HidingTheCapturedFocusFreesTheCaptureForGood) {
    CCtlStatic root;
    auto* view = Make<CCtlDragView>(&root, {0, 0, 50, 50});
    auto* inner = Make<CCtlStatic>(view, {0, 0, 10, 10});

    view->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 5, 5));
    ASSERT_TRUE(GetCaptureFlag());
    EXPECT_TRUE(inner->CheckFocus());  // descendants of the focus still take input
    view->Show(false);
    EXPECT_FALSE(GetCaptureFlag());
    // Showing the view again must not revive the old drag; only another press may capture.
    view->Show(true);
    EXPECT_FALSE(GetCaptureFlag());

    view->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 5, 5));
    root.Enable(false);  // disabling an ancestor frees it too
    EXPECT_FALSE(GetCaptureFlag());
    // Enabled again so that the view can take the press that sets up the last case.
    root.Enable(true);

    view->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 5, 5));
    // Taken out of the tree first, as the view is deleted by hand on the next line.
    root.DetachAllChildren();
    delete view;  // destroying the focus clears focus and capture
    EXPECT_EQ(GetFocusElement(), nullptr);
    EXPECT_FALSE(GetCaptureFlag());
}

// A composite that hears its part's commands through its own element.
class Composite : public CCtlStatic {
public:
    // Stores what arrives instead of checking it, so the test can look at the number and order of
    // commands after the whole drag.
    void OnCommand(uint32_t code, CCtlElement* src, uint32_t argument) override {
        heard.push_back({code, src, argument});
    }
    struct Heard {
        uint32_t code;
        CCtlElement* src;
        uint32_t argument;
    };
    std::vector<Heard> heard;
};

// The method is named through the CCtlElement base while the object is the Composite. Because
// OnCommand is virtual, the call ends in Composite's override, and GetObject still reports the
// composite itself.
TEST_F(Controls, CommandEventsReachTheParentThroughAnAdjustedDelegate) {
    CCtlStatic root;
    auto* parent = Make<Composite>(&root, {0, 0, 200, 200});
    auto* part = Make<CCtlDragView>(parent, {10, 10, 60, 60});
    part->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegateAdj(parent, &CCtlElement::OnCommand));
    EXPECT_EQ(part->Listeners<CTL_EVT_COMMAND>().At(0)->GetObject(), parent);

    root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20));
    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 30, 20));
    root.DispatchInput(PointerInput(INPUT_LBUTTON_UP, 30, 20));
    // A press, a move and a release give two commands, since the press starts the drag without
    // sending one.
    ASSERT_EQ(parent->heard.size(), 2u);
    EXPECT_EQ(parent->heard[0].code, CTL_CMD_LDRAG);
    // The source arrives as a CCtlElement pointer, so the part is converted to the same type
    // before the two are compared.
    EXPECT_EQ(parent->heard[0].src, static_cast<CCtlElement*>(part));
    EXPECT_EQ(parent->heard[0].argument, 30u | 20u << 16);
    EXPECT_EQ(parent->heard[1].code, CTL_CMD_LDRAG_END);
}

TEST_F(Controls, TooltipTextAndColourReachTheTipLabelOnlyWhenThereIsATip) {
    CCtlStatic root;
    auto* bare = Make<CCtlStatic>(&root, {0, 0, 50, 50});
    bare->SetTipText("none");  // no tooltip window: nothing to change, nothing to break
    bare->SetTipColor(0xFF00FF00);

    auto* window = Make<CCtlStatic>(&root, {100, 0, 200, 50});
    auto* tip = new CCtlTipWindow();
    // From here the same setters have a label to write to, unlike on the bare window above.
    ASSERT_TRUE(window->SetTip(tip));
    window->SetTipTextF("%s x%d", "金币", 3);
    EXPECT_EQ(tip->GetTextLabel()->GetText(), "金币 x3");
    window->SetTipTextF("%s", std::string(400, 'a').c_str());  // cut to the 255 characters it holds
    EXPECT_EQ(tip->GetTextLabel()->GetText(), std::string(255, 'a'));
    // This setter takes the text as it is, not as a format, so a lone percent sign survives.
    window->SetTipText("100%");
    EXPECT_EQ(tip->GetTextLabel()->GetText(), "100%");
    window->SetTipColor(0xFFFF0000);
    EXPECT_EQ(tip->GetTextLabel()->GetColor(), 0xFFFF0000u);
}

TEST_F(Controls, TooltipShowsOnlyAfterMoreThanHalfASecondAndStaysOnScreen) {
    CCtlStatic root;
    auto* window = Make<CCtlStatic>(&root, {600, 0, 800, 400});
    // The tip has no parent: it does not belong to the tree, and the host is what gets asked to
    // show it.
    auto* tip = Make<CCtlStatic>(nullptr, {0, 0, 100, 20});
    EXPECT_TRUE(window->SetTip(tip));

    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 750, 300));
    EXPECT_TRUE(window->IsHovered());
    // The tip is 100 wide, so at the pointer it would end at 850. It goes to the pointer's left
    // instead: 750 - 100 = 650.
    EXPECT_FLOAT_EQ(window->GetTipX(), 650);  // 750 + 100 would reach 800
    // The tip sits above the pointer by its own height: 300 - 20 = 280.
    EXPECT_FLOAT_EQ(window->GetTipY(), 280);
    m_clock.Step(500);
    root.Update();
    EXPECT_TRUE(m_host.shown.empty());  // exactly 500 ms: not yet
    m_clock.Step(1);
    root.Update();
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_EQ(m_host.shown[0].tip, tip);
    EXPECT_FLOAT_EQ(m_host.shown[0].x, 650);
    // Another update during the same hover must not ask the host a second time.
    root.Update();
    EXPECT_EQ(m_host.shown.size(), 1u);

    // The next pointer record ends the hover; the next update takes the tip away.
    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 751, 10));
    // The pointer is still inside the window at (751, 10), so it is the new record, not leaving
    // the area, that ended the hover.
    root.Update();
    EXPECT_EQ(m_host.clears, 1);
    EXPECT_FALSE(window->IsTipShown());

    // Near the top the tip goes below the pointer's line instead.
    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 650, 10));
    // Here the tip fits to the right, as 650 + 100 = 750, so x stays at the pointer. Above the
    // pointer it would start at 10 - 20 = -10, off the screen, so y stays at 10.
    EXPECT_FLOAT_EQ(window->GetTipX(), 650);
    EXPECT_FLOAT_EQ(window->GetTipY(), 10);

    // Disabled: no tip, whatever the time.
    window->Enable(false);
    // Far beyond the half second for the hover begun at (650, 10), so without the disabling a
    // second tip would be due.
    m_clock.Step(5000);
    root.Update();
    EXPECT_EQ(m_host.shown.size(), 1u);
}

TEST_F(Controls, ClippedControlsDrawOnlyTheirVisiblePartAndInheritTransformAndAlpha) {
    Probe root("root");
    root.m_fX = 50;
    root.m_fA = 0.5f;
    Probe* child = MakeProbe("c", &root, {-70, 10, 30, 60});  // 100 x 50 at screen x -20
    // Only the child is clipped; the root keeps its default.
    child->m_bClip = 1;
    // The picture is larger than the child's 100 x 50 area, so the source's right edge of 100
    // comes from the control's size and not from the picture's 128.
    root.m_hPicture = child->m_hPicture = m_env.MakePicture(128, 64);
    root.Render(nullptr);
    // The child starts at 50 - 70 = -20, so its first 20 columns are off the screen and the source
    // begins at 20. The matrix keeps the unclipped position of -20.
    EXPECT_EQ(child->m_rcSource.left, 20);
    EXPECT_EQ(child->m_rcSource.right, 100);
    EXPECT_FLOAT_EQ(child->m_pMatrix->_41, -20);
    // Half of 255 is 127.5, cut to 127, which is 0x7F.
    EXPECT_EQ(child->m_dwColor >> 24, 0x7Fu);  // the parent's alpha times the child's

    // With the root's 50 added the child covers 60 to 160, so the source must grow back to its
    // full width instead of staying cut.
    child->m_fX = 10;  // wholly inside now
    root.Render(nullptr);
    EXPECT_EQ(child->m_rcSource.left, 0);
    EXPECT_EQ(child->m_rcSource.right, 100);

    // At 50 + 800 = 850 the child lies past the right edge.
    child->m_fX = 800;  // wholly outside: nothing drawn, no change to the source
    const size_t before = m_env.Batch().Quads().size();
    EXPECT_EQ(before, 4u);  // two renders of root and child
    root.Render(nullptr);
    EXPECT_EQ(m_env.Batch().Quads().size(), before + 1);  // only the root's quad
}

}  // namespace

namespace {

TEST_F(Controls, FocusFollowsPressesUntilAControlCapturesThePointer) {
    CCtlStatic root;
    auto* a = Make<CCtlStatic>(&root, {0, 0, 100, 100});
    auto* b = Make<CCtlStatic>(&root, {200, 0, 300, 100});
    auto* view = Make<CCtlDragView>(&root, {400, 0, 500, 100});

    EXPECT_TRUE(root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 10)));
    EXPECT_EQ(GetFocusElement(), a);
    root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 210, 10));
    EXPECT_EQ(GetFocusElement(), b);
    root.DispatchInput(PointerInput(INPUT_MOUSE_MOVE, 450, 50));  // a move over an idle view takes focus
    EXPECT_EQ(GetFocusElement(), view);

    root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 450, 50));
    ASSERT_TRUE(GetCaptureFlag());
    // The same press gave focus to the first window at the start of the test; now the capture
    // keeps it with the view.
    root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 10));
    EXPECT_EQ(GetFocusElement(), view);
    SetFocusElement(a);  // refused while captured
    EXPECT_EQ(GetFocusElement(), view);

    // Released outside the view, yet it ends the drag, because captured input still reaches the
    // view. Afterwards a press moves the focus again.
    root.DispatchInput(PointerInput(INPUT_LBUTTON_UP, 10, 10));
    EXPECT_FALSE(GetCaptureFlag());
    root.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 10));
    EXPECT_EQ(GetFocusElement(), a);
}

}  // namespace
