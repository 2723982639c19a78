/*
 * Keeps a stack of speech bubbles and the input box in which a new line is typed. A text, typed or
 * given to ShowBubble, is measured to choose one of the bubble sizes, and AddBubble then links a
 * new bubble in as head of a list running from newest to oldest, with leader pointers going the
 * other way. Renumber copies that list into the slots through which pointer input is offered. Key
 * presses reach OnKey through the key list, and it opens, refits, sends or closes the input.
 * Create must succeed before input or bubbles are used.
 */
#include "2DControl/CtlChatBubble.h"

#include <cstdio>
#include <vector>

#include "2DControl/CtlBubbleButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "2DControl/CtlHost.h"
#include "2DControl/EftAnimation.h"
#include "chat/ChatInputRules.h"
#include "chat/EmoteTable.h"
#include "system/PackTable.h"

namespace Ctl2D {

namespace {

constexpr uint32_t kBubbleKeyEscape = 1;
constexpr uint32_t kBubbleKeyEnter = 28;
constexpr uint32_t kBubbleKeyF1 = 59;
constexpr uint32_t kBubbleKeyF4 = 62;
constexpr uint32_t kBubbleKey183 = 183;
constexpr uint32_t kBubbleKeyPadEnter = 156;
constexpr uint32_t kBubbleArrowKeys[] = {200, 203, 205, 208};

// These keys neither open the input nor send; OnKey still refits the input size before it tests
// for them.
bool IsIgnoredBubbleKey(uint32_t key) {
    if (key == kBubbleKeyEscape || key == kBubbleKeyF1 || key == kBubbleKeyF4 || key == kBubbleKey183) return true;
    for (uint32_t arrow : kBubbleArrowKeys)
        if (key == arrow) return true;
    return false;
}

// Without a host no dialog screen counts as open.
bool DialogScreenOpen() {
    const ICtlHost* host = GetCtlHost();
    return host != nullptr && host->IsDialogScreenOpen();
}

}  // namespace

// The engine that counts lines reports its widths through the stack's edit box, and is never a
// box of its own: it takes no focus and no Tab.
class CBubbleMeasure final : public IEditOwner {
public:
    explicit CBubbleMeasure(const CCtlEdit* edit) : m_pEdit(edit) {}
    bool IsEditFocused() const override { return false; }
    bool IsEditUsable() const override { return false; }
    void MakeEditFocused() override {}
    void FireChange() override {}
    void FireEnter() override {}
    int32_t MeasureText(const std::string& text) const override { return m_pEdit->MeasureText(text); }
    void DrawLine(const std::string&, const plat::RECT&, uint32_t) override {}
    void FillBox(const plat::RECT&, uint32_t) override {}

private:
    // Borrowed from the stack, which must not measure once the edit is gone.
    const CCtlEdit* m_pEdit;
};

// The order matters: the measuring owner needs the edit box, and the engine needs the owner.
CCtlChatBubble::CCtlChatBubble() : m_pEdit(new CCtlEdit()) {
    m_pMeasure = std::make_unique<CBubbleMeasure>(m_pEdit);
    m_pMeasureEngine = std::make_unique<CEditEngine>(m_pMeasure.get());
    m_pMeasureEngine->SetSingleLine(false);
}

CCtlChatBubble::~CCtlChatBubble() {
    if (m_bEditOwned) delete m_pEdit;
    // The engine was given a pointer to m_pMeasure, so it goes while that object still exists.
    m_pMeasureEngine.reset();
}

uint32_t CCtlChatBubble::Now() const { return CtlNow(); }

bool CCtlChatBubble::Create(const plat::RECT& anchor, CCtlBase* parent, bool inputEnabled) {
    m_rcAnchor = anchor;
    // The children lie at the origin of the stack; the anchor's screen position goes into m_fX and
    // m_fY further down.
    const plat::RECT local{0, 0, anchor.right - anchor.left, anchor.bottom - anchor.top};
    m_bInputOpen = inputEnabled ? 1 : 0;
    m_pEdit->SetStyle(m_pEdit->GetStyle() | CEditEngine::kAlwaysFocus);
    m_pEdit->SetTextColor(m_dwBubbleColour);
    const std::string empty = m_strFolder + "empty.an";
    if (!m_pEdit->Create(empty.c_str(), &local, this)) return false;
    // From here the edit is a child in the control tree, and the destructor must not delete it as
    // well.
    m_bEditOwned = false;
    m_pEdit->GetEngine()->SetSingleLine(false);
    m_pEdit->GetEngine()->SetRect(CCtlBubbleButton::TextRect(0));
    m_pEdit->GetEngine()->SetTextColour(m_dwBubbleColour);
    m_pEdit->Enable(inputEnabled);
    m_pEdit->Show(inputEnabled);
    m_pEdit->OnChangeListeners().PushBack(MakeDelegate(this, &CCtlChatBubble::OnInputChanged));

    auto makeLabel = [&](const std::string& picture) -> CCtlLabel* {
        auto* label = new CCtlLabel();
        if (!label->Create(picture.c_str(), &local, this, 1)) {
            delete label;
            return nullptr;
        }
        // Starts hidden: the add animation and the frames appear only with the input.
        label->Show(false);
        return label;
    };
    m_pAddAni = makeLabel(m_strFolder + "addani.an");
    if (m_pAddAni == nullptr) return false;
    for (int32_t size = 0; size < kSizes; ++size) {
        // Picture kind 5 is the frame around the input; NewBubble uses kinds 1 to 4 for the
        // normal, hover and pushed looks and the mask.
        m_frames[size] = makeLabel(m_strFolder + BubblePicture(5, size));
        if (m_frames[size] == nullptr) return false;
    }
    if (!CCtlLabel::Create(nullptr, &local, parent, -1)) return false;
    m_fX = static_cast<float>(anchor.left);
    m_fY = static_cast<float>(anchor.top);
    Listeners<CTL_EVT_KEYDOWN>().PushBack(MakeDelegate<CCtlElement>(this, &CCtlElement::OnKey));
    m_nLastActivity = Now();
    return true;
}

// Colours the input and bubbles made later; those already in the stack keep the colour they were
// given.
void CCtlChatBubble::SetBubbleColor(uint32_t colour) {
    m_dwBubbleColour = colour;
    m_pEdit->SetTextColor(colour);
    if (m_pEdit->GetEngine()) m_pEdit->GetEngine()->SetTextColour(colour);
}

// Emote commands count as 24-pixel pictures; a command inside one already counted is not another.
int32_t CCtlChatBubble::ChooseSize(const std::string& text) {
    std::vector<EmoteMatch> found;
    CChatInputRules::FindEmotes(text, found);
    std::string plain;
    int32_t pictures = 0;
    size_t at = 0;
    for (const EmoteMatch& match : found) {
        const size_t first = static_cast<size_t>(match.first);
        // Both ends of a match are inclusive. After a match over 0 to 2, `at` is 3, so one
        // starting at 1 is skipped and not counted twice.
        if (first < at || static_cast<size_t>(match.last) >= text.size()) continue;
        plain += text.substr(at, first - at);
        ++pictures;
        at = static_cast<size_t>(match.last) + 1;
    }
    plain += text.substr(at);
    const int32_t width = m_pEdit->MeasureText(plain) + pictures * kEmoteWidth;
    for (int32_t size = 0; size < kSizes - 1; ++size) {
        const plat::RECT rect = CCtlBubbleButton::TextRect(size);
        const int32_t lines = CCtlBubbleButton::TextLines(size);
        // A cheap test of total width before the costly layout: for a width of 150, size 7 offers
        // 109 x 1 and is passed over, size 8 offers 95 x 2 = 190 and goes on. The layout still
        // decides, as wrapping can need more lines than the sum suggests.
        if ((rect.right - rect.left) * lines < width) continue;
        if (lines >= m_pMeasureEngine->SetTextAndLayout(rect, text)) return size;
    }
    // The largest size is the answer for everything that did not fit, without testing that the
    // text fits it.
    return kSizes - 1;
}

bool CCtlChatBubble::ShowBubble(const std::string& text) {
    if (!AddBubble(ChooseSize(text)) || m_pHead == nullptr) return false;
    m_pHead->SetBubbleText(text);
    return true;
}

CCtlBubbleButton* CCtlChatBubble::NewBubble(int32_t size) {
    auto* bubble = new CCtlBubbleButton();
    bubble->SetSize(size);
    bubble->SetPicFolder(m_strFolder);
    const plat::RECT local{0, 0, m_rcAnchor.right - m_rcAnchor.left, m_rcAnchor.bottom - m_rcAnchor.top};
    const std::string normal = m_strFolder + BubblePicture(1, size);
    const std::string hover = m_strFolder + BubblePicture(2, size);
    const std::string pushed = m_strFolder + BubblePicture(3, size);
    const std::string mask = m_strFolder + BubblePicture(4, size);
    // A line comes at any moment: the hit mask is read from the UI pack, whichever pack the screen
    // selected last.
    const CPackScope uiPack("Datas\\UI.bin");
    if (!bubble->Create(normal.c_str(), hover.c_str(), pushed.c_str(), normal.c_str(), &local, mask.c_str(), this)) {
        // Create may already have attached the bubble to this stack, so it is detached before it
        // is deleted.
        bubble->Detach();
        delete bubble;
        return nullptr;
    }
    bubble->SetBubbleTextColor(m_dwBubbleColour);
    return bubble;
}

bool CCtlChatBubble::AddBubble(int32_t size) {
    if (size < 0 || size >= kSizes) return false;
    m_nLastActivity = Now();
    // Room is made before the new bubble exists, so if NewBubble then fails the stack is one
    // shorter.
    if (m_nCount >= m_nLimit) RemoveOldest();
    CCtlBubbleButton* bubble = NewBubble(size);
    if (bubble == nullptr) return false;
    if (m_pHead != nullptr) {
        // Both links are needed: the older link is how the stack is walked, the leader link is
        // what the older bubble follows in its motion.
        bubble->SetOlder(m_pHead);
        m_pHead->SetLeader(bubble);
    }
    m_pHead = bubble;
    ++m_nCount;
    Renumber();
    return true;
}

// Walks from the newest, so slot and position 0 belong to the head, the one bubble that rises by
// itself. Slots past the end are cleared so that HandleInput meets no stale pointer.
void CCtlChatBubble::Renumber() {
    int32_t i = 0;
    CCtlBubbleButton* last = nullptr;
    for (CCtlBubbleButton* bubble = m_pHead; bubble != nullptr && i < kSlots; bubble = bubble->GetOlder(), ++i) {
        m_slots[i] = bubble;
        bubble->SetPosition(static_cast<uint8_t>(i));
        char name[32];
        std::snprintf(name, sizeof name, "第 %d  个泡泡", i);
        bubble->SetName(name);
        last = bubble;
    }
    for (int32_t j = i; j < kSlots; ++j) m_slots[j] = nullptr;
    if (m_pHead) {
        m_pHead->SetLeader(nullptr);
        // The head's home is wherever it stands now, so numbering alone does not set it moving.
        m_pHead->SetHome(m_pHead->m_fX, m_pHead->m_fY);
    }
    if (last) last->SetOlder(nullptr);
}

void CCtlChatBubble::RemoveOldest() {
    // Only the tail is removed, so the positions and slots of the others stay right without
    // Renumber.
    if (m_nCount <= 0 || m_pHead == nullptr) return;
    CCtlBubbleButton* oldest = m_pHead;
    while (oldest->GetOlder() != nullptr) oldest = oldest->GetOlder();
    if (oldest == m_pHead) {
        m_pHead = nullptr;
    } else if (CCtlBubbleButton* leader = oldest->GetLeader()) {
        // The newer neighbour must forget the oldest before it is deleted, or later walks would
        // follow a dead pointer.
        leader->SetOlder(nullptr);
    }
    oldest->Detach();
    delete oldest;
    --m_nCount;
    for (CCtlBubbleButton*& slot : m_slots)
        if (slot == oldest) slot = nullptr;
}

void CCtlChatBubble::Reset() {
    while (m_nCount > 0 && m_pHead != nullptr) RemoveOldest();
    m_nCount = 0;
    m_pHead = nullptr;
    for (CCtlBubbleButton*& slot : m_slots) slot = nullptr;
    m_pEdit->SetText("");
    m_pEdit->Show(false);
    m_bInputShown = 0;
    HideFrames();
    if (m_pAddAni) m_pAddAni->Show(false);
}

void CCtlChatBubble::UpdateElement() {
    if (m_nCount > 0 && Now() - m_nLastActivity >= static_cast<uint32_t>(m_nExpiry)) {
        // Restarting the clock lets one bubble go per period: with an expiry of 5000 and three
        // idle bubbles, they leave after about 5, 10 and 15 seconds. Adding or dragging a bubble
        // also restarts it.
        m_nLastActivity = Now();
        RemoveOldest();
    }
    CCtlLabel::UpdateElement();
}

bool CCtlChatBubble::HandleInput(const InputEvent& input) {
    const plat::D3DXVECTOR2 point(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
    // A press outside the stack takes the typing away from this input.
    if (input.type == INPUT_LBUTTON_DOWN && !HitTest(point) && CEditEngine::GetActive() == m_pEdit->GetEngine())
        CEditEngine::ActivateSink();
    if (input.type == INPUT_KEY_DOWN)
        FireListeners3(Listeners<CTL_EVT_KEYDOWN>(), input.param1, input.param2, static_cast<CCtlElement*>(this));
    // Keys were reported above, so typing works even while the panel is inactive; only the
    // bubbles' pointer input depends on it.
    if (!m_bPanelActive) return false;
    for (int32_t i = 0; i < kSlots; ++i) {
        CCtlBubbleButton* bubble = m_slots[i];
        if (bubble == nullptr || !bubble->HandleDrag(input)) continue;
        m_nLastActivity = Now();
        return true;
    }
    return false;
}

void CCtlChatBubble::FitInput() {
    m_nInputSize = ChooseSize(m_pEdit->GetText());
    m_pEdit->GetEngine()->SetRect(CCtlBubbleButton::TextRect(m_nInputSize));
}

void CCtlChatBubble::HideFrames() {
    for (CCtlLabel* frame : m_frames)
        if (frame) frame->Show(false);
}

void CCtlChatBubble::HighlightBubble(int32_t size) {
    HideFrames();
    if (size >= 0 && size < kSizes && m_frames[size]) m_frames[size]->Show(true);
}

void CCtlChatBubble::ShowFrame(int32_t size) {
    // The opening animation stands for the smallest frame while it plays.
    if (size == 0 && m_pAddAni && m_pAddAni->IsVisible() && m_pAddAni->GetAnimation() &&
        m_pAddAni->GetAnimation()->IsRunning())
        size = -1;
    HighlightBubble(size);
}

void CCtlChatBubble::CloseInput() {
    // The text is cleared before the frames are hidden, so a frame shown by a change notice from
    // the clearing does not stay.
    m_pEdit->SetText("");
    m_pEdit->Show(false);
    HideFrames();
    if (m_pAddAni) m_pAddAni->Show(false);
    m_bInputShown = 0;
}

// OnKey calls this for ordinary keys, also while the input is open. The first call starts the
// animation and lifts the newest bubble; later ones only restore the focus and refit the frame.
void CCtlChatBubble::OpenInput() {
    CEditEngine::SetActive(m_pEdit->GetEngine());
    SetFocusedEdit(m_pEdit);
    SetFocusElement(m_pEdit);
    m_pEdit->Show(true);
    if (!m_bInputShown) {
        m_bInputShown = 1;
        if (m_pAddAni) {
            m_pAddAni->Show(true);
            m_pAddAni->RestartAnimation();
        }
        if (m_pHead) {
            const float offset = m_pHead->FollowOffset();
            // Room for the input: the newest bubble moves up unless it is already that high.
            if (!(m_pHead->m_fY < -offset)) {
                m_pHead->SetHome(m_pHead->GetHomeX(), m_pHead->GetHomeY() - offset);
                // A rise under way ignores the easing towards home, so it is ended here and
                // MotionStep heads for the new place.
                m_pHead->ClearMotionFlags();
            }
        }
    } else {
        FitInput();
    }
    ShowFrame(m_nInputSize);
    if (m_frames[m_nInputSize] && m_frames[m_nInputSize]->IsVisible()) m_frames[m_nInputSize]->RestartAnimation();
}

void CCtlChatBubble::OnKey(uint32_t key, uint32_t, CCtlElement*) {
    if (!m_bInputOpen || DialogScreenOpen()) return;
    // Typing goes to this input, or to the UI manager's hidden box that takes it when none has it.
    CEditEngine* active = CEditEngine::GetActive();
    const bool typingHere = active != nullptr && (active == m_pEdit->GetEngine() ||
                                                  (active->GetFlags() & CEditEngine::kHiddenSink) != 0);
    if (!typingHere) return;
    // Refits first, since the size found here is the one the sent bubble is made with.
    FitInput();
    if (IsIgnoredBubbleKey(key)) return;
    if ((key == kBubbleKeyEnter || key == kBubbleKeyPadEnter) && m_bInputShown) {
        // A copy is needed, because CloseInput empties the edit.
        const std::string text = m_pEdit->GetText();
        if (!text.empty()) {
            m_textListeners.Fire(this, text);
            if (m_bShowOwnBubble) {
                AddBubble(m_nInputSize);
                if (m_pHead) m_pHead->SetBubbleText(text);
            }
        } else if (m_pHead) {
            // An empty Enter sends nothing and moves the home of the newest bubble down by the
            // same offset that OpenInput lifts it by.
            m_pHead->SetHome(m_pHead->GetHomeX(), m_pHead->GetHomeY() + m_pHead->FollowOffset());
        }
        CloseInput();
        return;
    }
    OpenInput();
}

void CCtlChatBubble::OnInputChanged(CCtlElement*) {
    // Changes while the input is closed must not bring up a frame.
    if (!m_bInputShown) return;
    FitInput();
    ShowFrame(m_nInputSize);
}

}  // namespace Ctl2D
