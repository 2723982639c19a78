#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Ime.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"
#include "WrapCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

constexpr uint32_t VK_BACK = 8, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_END = 35, VK_HOME = 36,
                   VK_LEFT = 37, VK_RIGHT = 39, VK_DELETE = 46;

// A box stand-in: 6 pixels a byte, notes what the engine fires and draws.
class FakeBox : public IEditOwner {
public:
    bool IsEditFocused() const override { return focused; }
    bool IsEditUsable() const override { return usable; }
    void MakeEditFocused() override { focused = true; }
    void FireChange() override { ++changes; }
    void FireEnter() override { ++enters; }
    int32_t MeasureText(const std::string& text) const override { return static_cast<int32_t>(text.size()) * 6; }
    void DrawLine(const std::string& text, const plat::RECT& rect, uint32_t) override {
        if (text == "|") {
            carets.push_back(rect);
            return;
        }
        drawn += text;
    }
    void FillBox(const plat::RECT&, uint32_t colour) override { fills.push_back(colour); }
    bool focused = true;
    bool usable = true;
    int changes = 0;
    int enters = 0;
    std::string drawn;
    std::vector<uint32_t> fills;
    std::vector<plat::RECT> carets;
};

// An engine on a 200-pixel box (capacity 32) with its limit.
struct Box {
    explicit Box(int32_t limit, uint32_t flags = 0) : engine(&owner) {
        engine.Create(nullptr, {0, 0, 200, 20}, flags, 0xFF000000, 0xFFFFFFFF);
        engine.SetLimit(limit);
    }
    FakeBox owner;
    CEditEngine engine;
};

void Type(const std::string& bytes) {
    for (unsigned char c : bytes) CEditEngine::HandleMessage(plat::WM_CHAR, c, 1);
}
void Key(uint32_t vk) {
    CEditEngine::HandleMessage(plat::WM_KEYDOWN, vk, 1);
    CEditEngine::HandleMessage(plat::WM_KEYUP, vk, 1);
}
void Chord(uint32_t modifier, uint32_t vk) {
    CEditEngine::HandleMessage(plat::WM_KEYDOWN, modifier, 1);
    Key(vk);
    CEditEngine::HandleMessage(plat::WM_KEYUP, modifier, 1);
}
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class EditEngineTest : public ::testing::Test {
protected:
    EditEngineTest() { plat::SetClipboardText(""); }
    ~EditEngineTest() override {
        plat::SetClipboardUnavailable(false);
        plat::ImmCancelComposition();
    }
};

TEST_F(EditEngineTest, TypingStopsAtTheLimitButBackspaceAndReplacingStillWork) {
    Box box(5);
    Type("abcdefg");
    EXPECT_EQ(box.engine.GetText(), "abcde");
    EXPECT_EQ(box.owner.changes, 5);
    Type("\b");
    EXPECT_EQ(box.engine.GetText(), "abcd");
    Chord(VK_SHIFT, VK_HOME);  // select everything
    Type("x");
    EXPECT_EQ(box.engine.GetText(), "x");
    Key(VK_RETURN);
    EXPECT_EQ(box.owner.enters, 1);
    // A box with limit 0 takes nothing.
    Box none(0);
    Type("a");
    EXPECT_EQ(none.engine.GetText(), "");
}

TEST_F(EditEngineTest, CaretStepsOverWholeDoubleByteCharactersAndLineBreaks) {
    Box box(30);
    // Line breaks cannot be typed (control characters are ignored), only pasted.
    ASSERT_TRUE(plat::SetClipboardText("a中b\r\nc"));
    Chord(VK_CONTROL, 'V');
    Type("\r");
    ASSERT_EQ(box.engine.GetText(), "a中b\r\nc");
    Key(VK_HOME);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 3u);  // past a and 中
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 6u);  // CR LF crossed as one step
    Key(VK_LEFT);
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 4u);
    Key(VK_HOME);
    Key(VK_RIGHT);
    Key(VK_DELETE);  // deletes 中 whole
    EXPECT_EQ(box.engine.GetText(), "ab\r\nc");
    Type("文");
    Type("\b");
    EXPECT_EQ(box.engine.GetText(), "ab\r\nc");
    Key(VK_END);
    Key(VK_LEFT);
    Key(VK_LEFT);
    Type("\b");  // before the break: removes b
    EXPECT_EQ(box.engine.GetText(), "a\r\nc");
}

// A double-byte character comes as two character messages: the change listeners hear of it once,
// with the whole character in the text.
TEST_F(EditEngineTest, ADoubleByteCharacterIsOneChange) {
    Box box(30);
    Type("a中b");
    EXPECT_EQ(box.engine.GetText(), "a中b");
    EXPECT_EQ(box.owner.changes, 3);
    Type("\xD6");  // a lead byte alone: no change yet
    EXPECT_EQ(box.owner.changes, 3);
    Type("\xD0");
    EXPECT_EQ(box.owner.changes, 4);
    EXPECT_EQ(box.engine.GetText(), "a中b中");
}

TEST_F(EditEngineTest, OneFreeByteRefusesADoubleByteCharacterWhole) {
    Box box(3);
    Type("ab");
    Type("中");
    EXPECT_EQ(box.engine.GetText(), "ab");
    Type("c");
    EXPECT_EQ(box.engine.GetText(), "abc");
}

TEST_F(EditEngineTest, PasteIsCutOnACharacterBoundary) {
    Box box(5);
    ASSERT_TRUE(plat::SetClipboardText("ab中文"));
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(box.engine.GetText(), "ab中");
    EXPECT_EQ(box.owner.changes, 1);
    // Copy and cut share the selection with the clipboard.
    Chord(VK_SHIFT, VK_HOME);
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(box.engine.GetText(), "");
    std::string clip;
    ASSERT_TRUE(plat::GetClipboardText(clip));
    EXPECT_EQ(clip, "ab中");
    // A clipboard that cannot be opened: paste does nothing, cut still deletes.
    Type("xy");
    plat::SetClipboardUnavailable(true);
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(box.engine.GetText(), "xy");
    Chord(VK_SHIFT, VK_HOME);
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(box.engine.GetText(), "");
}

TEST_F(EditEngineTest, CaseModesDigitsAndPasswordBoxes) {
    struct Case {
        uint32_t flags;
        const char* typed;
        const char* expected;
    };
    // Trail bytes that look like letters (中 is d6 d0, 乙 is d2 d2, 丂 is 81 40) are never converted.
    const Case cases[] = {
        {CEditEngine::kUpperCase, "abC1丂", "ABC1丂"},
        {CEditEngine::kLowerCase, "AbC1", "abc1"},
        {CEditEngine::kDigitsOnly, "a1b2 3", "123"},
        {CEditEngine::kUpperCase | CEditEngine::kLowerCase, "aB", "aB"},
    };
    for (const Case& c : cases) {
        Box box(20, c.flags);
        Type(c.typed);
        EXPECT_EQ(box.engine.GetText(), c.expected) << c.typed;
    }
    ASSERT_TRUE(plat::SetClipboardText("99"));
    for (uint32_t flags : {CEditEngine::kDigitsOnly, CEditEngine::kPassword}) {
        Box box(20, flags);
        Type("12");
        Chord(VK_CONTROL, 'V');
        EXPECT_EQ(box.engine.GetText(), "12");
        Chord(VK_SHIFT, VK_HOME);
        Chord(VK_CONTROL, 'C');
        std::string clip;
        ASSERT_TRUE(plat::GetClipboardText(clip));
        EXPECT_EQ(clip, "99");  // a password is never copied
    }
}

TEST_F(EditEngineTest, PasswordBoxDrawsOnlyMasks) {
    Box box(20, CEditEngine::kPassword);
    Type("secret中");
    box.engine.Render(0);
    EXPECT_EQ(box.owner.drawn.find("secret"), std::string::npos);
    EXPECT_EQ(box.owner.drawn, std::string(8, '*'));
    EXPECT_EQ(box.owner.carets.size(), 1u);
    Box plain(20);
    Type("open");
    plain.owner.drawn.clear();
    plain.engine.Render(500);  // the caret hides in odd half-seconds
    EXPECT_EQ(plain.owner.drawn, "open");
}

TEST_F(EditEngineTest, InputMethodCompositionAndResult) {
    Box box(10);
    Type("a");
    plat::ImeFromBackendEditing(Utf8(u8"中国"));
    EXPECT_TRUE(plat::ImmIsComposing());
    CEditEngine::HandleMessage(plat::WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_TRUE(CEditEngine::HandleMessage(plat::WM_IME_COMPOSITION, 0, plat::GCS_COMPSTR));
    EXPECT_EQ(box.engine.GetText(), "a中国");  // shown at the caret, not yet in the text
    EXPECT_EQ(box.engine.Buffer().m_strText, "a");
    // The composition is highlighted in the half-seconds the caret shows.
    box.engine.Render(0);
    EXPECT_EQ(box.owner.fills, (std::vector<uint32_t>{0xFF9CBADE}));
    box.engine.Render(500);
    EXPECT_EQ(box.owner.fills.size(), 1u);
    EXPECT_TRUE(plat::ImeFromBackendText(Utf8(u8"中国")));
    CEditEngine::HandleMessage(plat::WM_IME_COMPOSITION, 0, plat::GCS_COMPSTR | plat::GCS_RESULTSTR);
    CEditEngine::HandleMessage(plat::WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(box.engine.GetText(), "a中国");
    EXPECT_EQ(box.engine.Buffer().m_strText, "a中国");
    EXPECT_EQ(box.owner.changes, 2);
    // Text input without a composition is plain typing.
    EXPECT_FALSE(plat::ImeFromBackendText("x"));
}

TEST_F(EditEngineTest, InputMethodNeedsTwoFreeBytesAndIsOffWithTheFlag) {
    for (uint32_t flags : {0u, CEditEngine::kNoIme}) {
        Box box(flags == 0 ? 4 : 10, flags);
        Type(flags == 0 ? "abc" : "");
        plat::ImeFromBackendEditing(Utf8(u8"中"));
        plat::ImeFromBackendText(Utf8(u8"中"));
        EXPECT_TRUE(CEditEngine::HandleMessage(plat::WM_IME_COMPOSITION, 0, plat::GCS_RESULTSTR));  // swallowed
        EXPECT_EQ(box.engine.GetText(), flags == 0 ? "abc" : "") << flags;
    }
}

TEST_F(EditEngineTest, SetTextNoCaretSelectsAllOnTheActiveBox) {
    Box box(10);
    box.engine.SetTextNoCaret("hello world");
    EXPECT_EQ(box.engine.GetText(), "hello worl");  // a plain byte cut at the limit
    Type("x");
    EXPECT_EQ(box.engine.GetText(), "x");
    box.engine.SetText("abc");
    Type("d");
    EXPECT_EQ(box.engine.GetText(), "abcd");
}

// A box emptied while another has the keyboard (a chat line sent with the send button) edits the
// emptied text once it has the keyboard again, not what it held before.
TEST_F(EditEngineTest, SetTextNoCaretOnAnInactiveBoxIsWhatItEditsOnceActive) {
    Box box(20), other(20);
    CEditEngine::SetActive(&box.engine);
    Type("sent line");
    CEditEngine::SetActive(&other.engine);
    box.engine.SetTextNoCaret("");
    EXPECT_EQ(box.engine.GetText(), "");
    CEditEngine::SetActive(&box.engine);
    Type("new");
    EXPECT_EQ(box.engine.GetText(), "new");
}

TEST_F(EditEngineTest, TabMovesToTheNextUsableBoxAndSkipsTheSink) {
    Box a(10), sink(10), b(10), c(10);
    CEditEngine::SetSink(&sink.engine);
    c.owner.usable = false;
    CEditEngine::SetActive(&a.engine);
    Type("\t");
    EXPECT_EQ(CEditEngine::GetActive(), &b.engine);
    b.owner.focused = true;
    Type("\t");  // c is hidden, the sink never chosen: around to a
    EXPECT_EQ(CEditEngine::GetActive(), &a.engine);
    Type("\t");
    Type("q");
    EXPECT_EQ(b.engine.GetText(), "q");
    CEditEngine::SetSink(nullptr);
}

TEST_F(EditEngineTest, DisabledOrUnfocusedEnginesIgnoreTyping) {
    Box box(10);
    box.engine.SetEnabled(false);
    Type("a");
    EXPECT_EQ(box.engine.GetText(), "");
    box.engine.SetEnabled(true);
    box.owner.focused = false;
    Type("a");
    EXPECT_EQ(box.engine.GetText(), "");
}

TEST_F(EditEngineTest, SeveralLinesWrapAtWordsAndCharacters) {
    FakeBox owner;
    CEditEngine engine(&owner);
    engine.Create(nullptr, {0, 0, 67, 40}, 0, 0xFF000000, 0);  // 60 pixels: ten bytes a line
    engine.SetSingleLine(false);
    struct Case {
        const char* text;
        std::vector<uint32_t> lines;
    };
    const Case cases[] = {
        {"", {0}},
        {"hello world foo", {6, 9}},
        {"中文中文中文", {10, 2}},
        {"abcdefghijklm", {10, 3}},
        {"ab\r\ncd\n", {4, 3, 0}},
        {"a 中文中文中x", {10, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.SetTextAndLayout({0, 0, 67, 40}, c.text), static_cast<int32_t>(c.lines.size())) << c.text;
        EXPECT_EQ(engine.GetLines(), c.lines) << c.text;
    }
}

// The shared table of line breaks (the font's layout follows the same one).
TEST_F(EditEngineTest, WrappingFollowsTheLineBreakTable) {
    FakeBox owner;
    CEditEngine engine(&owner);
    engine.SetSingleLine(false);
    for (const WrapCase& c : WrapCases()) {
        const plat::RECT rect{0, 0, c.width + 7, 40};  // the text may take the width less 7 pixels
        engine.Create(nullptr, rect, 0, 0xFF000000, 0);
        EXPECT_EQ(engine.SetTextAndLayout(rect, c.text), static_cast<int32_t>(c.lines.size())) << c.name;
        EXPECT_EQ(engine.GetLines(), c.lines) << c.name;
    }
}

// The text setters leave the caret at the end of the new text and scroll so that it shows.
TEST_F(EditEngineTest, TextSettersScrollToTheCaret) {
    Box box(50);  // 200 pixels: 33 bytes of 6 fit
    const std::string text(40, 'x');
    box.engine.SetText(text.c_str());
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 40u);
    EXPECT_EQ(box.engine.Buffer().m_nFirstVisible, 7u);
    box.engine.SetText("short");
    EXPECT_EQ(box.engine.Buffer().m_nFirstVisible, 0u);
    box.engine.SetTextNoCaret(text.c_str());
    EXPECT_EQ(box.engine.Buffer().m_nFirstVisible, 7u);
    EXPECT_EQ(box.engine.Buffer().m_nAnchor, 0u);
    box.owner.drawn.clear();
    box.engine.Render(500);
    EXPECT_EQ(box.owner.drawn.size(), 33u);  // the shown part ends with the text
}

// The caret's left edge is the text rectangle's left + 1 + the width of the text before it, on
// single-line and multi-line boxes; it shows in even half-seconds only.
TEST_F(EditEngineTest, TheCaretSitsOnePixelRightOfTheTextRectangleEdge) {
    FakeBox owner;
    CEditEngine engine(&owner);
    engine.Create(nullptr, {10, 0, 210, 20}, 0, 0xFF000000, 0);
    engine.SetLimit(30);
    Type("abc");
    engine.Render(0);
    ASSERT_EQ(owner.carets.size(), 1u);
    EXPECT_EQ(owner.carets[0].left, 10 + 1 + 18);
    engine.Render(500);
    EXPECT_EQ(owner.carets.size(), 1u);

    FakeBox lines;
    CEditEngine several(&lines);
    several.SetSingleLine(false);
    several.Create(nullptr, {10, 0, 210, 40}, 0, 0xFF000000, 0);
    several.SetLimit(30);
    ASSERT_TRUE(plat::SetClipboardText("abcd\r\nxy"));
    Chord(VK_CONTROL, 'V');
    several.Render(1000);
    ASSERT_EQ(lines.carets.size(), 1u);
    EXPECT_EQ(lines.carets[0].left, 10 + 1 + 12);
    EXPECT_EQ(lines.carets[0].top, 2 + 12);  // the second line
}

// Creating an edit box switches the input method to plain letters.
TEST_F(EditEngineTest, CreateSwitchesTheInputMethodToAlphanumeric) {
    plat::ImmSetConversionStatus(plat::IME_CMODE_NATIVE, 8);
    Box box(10);
    uint32_t conversion = 99, sentence = 99;
    plat::ImmGetConversionStatus(&conversion, &sentence);
    EXPECT_EQ(conversion, 0u);
    EXPECT_EQ(sentence, 8u);  // kept
}

// An input-method result that passed the limit is cut back at the next key-down: the buffer
// becomes the display text with the caret at its end, and the key itself is not handled.
TEST_F(EditEngineTest, AnOverlongKeyDownResetsTheBufferToTheDisplayText) {
    Box box(5);
    Type("abc");
    Key(VK_HOME);
    plat::ImeFromBackendEditing(Utf8(u8"中文"));
    plat::ImeFromBackendText(Utf8(u8"中文"));
    CEditEngine::HandleMessage(plat::WM_IME_COMPOSITION, 0, plat::GCS_RESULTSTR);
    ASSERT_EQ(box.engine.Buffer().m_strText, "中文abc");
    ASSERT_EQ(box.engine.Buffer().m_nCaret, 4u);
    Key(VK_LEFT);
    EXPECT_EQ(box.engine.Buffer().m_strText, "中文a");
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 5u);
    EXPECT_EQ(box.engine.Buffer().m_nAnchor, 5u);
    Key(VK_LEFT);  // within the limit again: handled
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 4u);
}

TEST_F(EditEngineTest, UpAndDownKeepTheColumnWithoutSplittingACharacter) {
    Box box(30);
    box.engine.SetSingleLine(false);
    ASSERT_TRUE(plat::SetClipboardText("ab中c\r\nxyz中"));
    Chord(VK_CONTROL, 'V');
    Key(VK_LEFT);  // after xyz: column 3 of the second line
    ASSERT_EQ(box.engine.Buffer().m_nCaret, 10u);
    Key(38);  // up: column 3 would split 中, so column 2
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 2u);
    Key(38);  // already on the first line
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 2u);
    Key(40);
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 9u);
    Key(VK_END);
    Key(38);  // the first line is shorter than column 5 with its break: before CR LF
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 5u);
    CEditEngine::HandleMessage(plat::WM_KEYDOWN, VK_SHIFT, 1);
    Key(40);
    CEditEngine::HandleMessage(plat::WM_KEYUP, VK_SHIFT, 1);
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 12u);
    EXPECT_EQ(box.engine.Buffer().m_nAnchor, 5u);
}

TEST(EditBox, NewBoxTakesTypingAndAPressOutsideHandsItToTheSink) {
    Render2DEnv env(true);
    UiClock clock;
    FakeCtlHost host;
    SetCaptureFlag(false);
    SetFocusElement(nullptr);
    CCtlEdit first;
    plat::RECT rect{0, 0, 100, 20};
    first.SetLimit(10);
    ASSERT_TRUE(first.Create(nullptr, &rect, nullptr));
    CCtlEdit second;
    plat::RECT rect2{0, 40, 100, 60};
    second.SetLimit(10);
    ASSERT_TRUE(second.Create(nullptr, &rect2, nullptr));
    Type("hi");
    EXPECT_EQ(second.GetText(), "hi");
    EXPECT_TRUE(first.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 5, 5)));
    EXPECT_TRUE(host.pressTaken);
    Type("yo");
    EXPECT_EQ(first.GetText(), "yo");
    first.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 300, 300));
    EXPECT_EQ(CEditEngine::GetActive(), nullptr);  // no sink in this test
    // A disabled box stops taking typing at its next update.
    CEditEngine::SetActive(first.GetEngine());
    first.Enable(false);
    first.UpdateElement();
    Type("z");
    EXPECT_EQ(first.GetText(), "yo");
    SetCaptureFlag(false);
    SetFocusElement(nullptr);
}

// A host whose modal flag the test sets.
class ModalHost : public ICtlHost {
public:
    ModalHost() { SetCtlHost(this); }
    ~ModalHost() override { SetCtlHost(nullptr); }
    void ShowTip(float, float, CCtlBase*) override {}
    void ClearTips() override {}
    bool IsPressTaken() const override { return false; }
    void SetPressTaken(bool) override {}
    bool IsModalOpen() const override { return modal; }
    bool modal = false;
};

TEST_F(EditEngineTest, AModalScreenSwallowsKeysAndKeepsTheWindowOpen) {
    ModalHost host;
    EXPECT_FALSE(CEditEngine::HandleMessage(plat::WM_CLOSE, 0, 0));  // no box: nothing to hold it
    Box box(10);
    Type("abc");
    struct Case {
        bool modal;
        bool closeSwallowed;
        int enters;
        uint32_t caret;
    };
    for (const Case& c : {Case{true, true, 0, 3}, Case{false, false, 1, 0}}) {
        SCOPED_TRACE(c.modal);
        host.modal = c.modal;
        box.owner.enters = 0;
        EXPECT_EQ(CEditEngine::HandleMessage(plat::WM_KEYDOWN, VK_HOME, 1), c.modal);
        Key(VK_RETURN);
        EXPECT_EQ(box.owner.enters, c.enters);
        EXPECT_EQ(box.engine.Buffer().m_nCaret, c.caret);
        EXPECT_EQ(CEditEngine::HandleMessage(plat::WM_CLOSE, 0, 0), c.closeSwallowed);
    }
    // Shift held down while the modal screen was up still counts once it is gone.
    host.modal = true;
    CEditEngine::HandleMessage(plat::WM_KEYDOWN, VK_SHIFT, 1);
    host.modal = false;
    Key(VK_END);
    EXPECT_EQ(box.engine.Buffer().m_nAnchor, 0u);
    EXPECT_EQ(box.engine.Buffer().m_nCaret, 3u);
    CEditEngine::HandleMessage(plat::WM_KEYUP, VK_SHIFT, 1);
}

TEST_F(EditEngineTest, SeveralLineSelectionIsHighlightedOnEachLineItCovers) {
    FakeBox owner;
    CEditEngine engine(&owner);
    engine.Create(nullptr, {0, 0, 200, 40}, 0, 0xFF000000, 0);
    engine.SetLimit(30);
    engine.SetSingleLine(false);
    ASSERT_TRUE(plat::SetClipboardText("abc\r\ndef"));
    Chord(VK_CONTROL, 'V');
    engine.Render(500);
    EXPECT_TRUE(owner.fills.empty());  // no selection, nothing highlighted
    Chord(VK_SHIFT, VK_HOME);
    Chord(VK_SHIFT, VK_RIGHT);  // "bc\r\n" of the first line and all of the second
    struct Case {
        bool focused;
        uint32_t colour;
    };
    for (const Case& c : {Case{true, 0xFF9CBADE}, Case{false, 0xFFAEAEA1}}) {
        SCOPED_TRACE(c.focused);
        owner.focused = c.focused;
        owner.fills.clear();
        owner.drawn.clear();
        engine.Render(500);
        EXPECT_EQ(owner.fills, (std::vector<uint32_t>{c.colour, c.colour}));
        EXPECT_EQ(owner.drawn, "abc\r\ndef");
    }
}

TEST_F(EditEngineTest, CandidateNoticesCopyTheListForBoxesThatTakeInputMethodText) {
    const std::vector<std::string> many = {Utf8(u8"中"), Utf8(u8"钟"), "a", "b", "c", "d", "e", "f", "g", "h", "i"};
    struct Case {
        int32_t limit;
        uint32_t flags;
        const char* typed;
        uint32_t count;
    };
    const Case cases[] = {
        {10, 0, "", 11},                      // room: the list is copied
        {10, CEditEngine::kNoIme, "", 0},     // the box takes no input-method text
        {4, 0, "abc", 0},                     // one free byte: no room for a candidate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags + static_cast<uint32_t>(c.limit));
        Box box(c.limit, c.flags);
        Type(c.typed);
        plat::ImeFromBackendEditing("zh");
        plat::ImeFromBackendCandidates(many, 99, 0, 12);  // a selection past the list is pulled in
        EXPECT_FALSE(CEditEngine::HandleMessage(plat::WM_IME_NOTIFY, plat::IMN_OPENCANDIDATE, 0));  // passed on
        const plat::CandidateList& list = box.engine.Buffer().m_candidates;
        EXPECT_EQ(list.count, c.count);
        if (c.count != 0) {
            EXPECT_EQ(list.selection, 0u);
            EXPECT_EQ(list.pageSize, 9u);
            ASSERT_EQ(list.candidates.size(), 11u);
            EXPECT_EQ(list.candidates[1], "钟");  // GBK, as the box draws it
        }
        plat::ImmCancelComposition();
    }

    Box box(10);
    plat::ImeFromBackendEditing("zh");
    plat::ImeFromBackendCandidates(many, 1, 0, 5);
    CEditEngine::HandleMessage(plat::WM_IME_NOTIFY, plat::IMN_OPENCANDIDATE, 0);
    plat::ImeFromBackendCandidates({"x", "y"}, 1, 0, 5);
    CEditEngine::HandleMessage(plat::WM_IME_NOTIFY, plat::IMN_CHANGECANDIDATE, 0);
    EXPECT_EQ(box.engine.Buffer().m_candidates.count, 2u);
    EXPECT_EQ(box.engine.Buffer().m_candidates.selection, 1u);
    EXPECT_EQ(box.engine.Buffer().m_candidates.pageSize, 5u);
    // Ending the composition closes the list.
    plat::ImeFromBackendEditing("");
    plat::CandidateList none;
    EXPECT_FALSE(plat::ImmGetCandidateList(none));
    CEditEngine::HandleMessage(plat::WM_IME_NOTIFY, plat::IMN_CLOSECANDIDATE, 0);
    EXPECT_EQ(box.engine.Buffer().m_candidates.count, 0u);
    // A text setter cancels the composition and its candidates.
    plat::ImeFromBackendEditing("zh");
    plat::ImeFromBackendCandidates({"x"}, 0, 0, 5);
    CEditEngine::HandleMessage(plat::WM_IME_NOTIFY, plat::IMN_OPENCANDIDATE, 0);
    ASSERT_EQ(box.engine.Buffer().m_candidates.count, 1u);
    box.engine.SetText("new");
    EXPECT_EQ(box.engine.Buffer().m_candidates.count, 0u);
    EXPECT_FALSE(plat::ImmGetCandidateList(none));
}

}  // namespace
