/*
 * Unfolds and folds a drop list in two stages: input and list callbacks record only flags and
 * times, and UpdateElement acts on them at the next update. A press runs ToggleList, which starts
 * the scaling effect and flips m_bOpen; UpdateElement then places, shows or hides the list and
 * moves focus and capture with it. A choice is stamped in m_nChoiceTime and committed after a
 * short delay, when text, selection and listeners are brought up to date. Until CreateListBox has
 * run, item calls are stored in m_pending, and afterwards they go straight to the list.
 */
#include "2DControl/CtlComboBox.h"

#include "2DControl/CtlHost.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/EftScale.h"
#include "2DControl/XMLInterfacePharse.h"
#include "platform/xml/Xml.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

namespace {

const char* const kListBoxFn = "Ctl2D::CCtlComboBox::CreateListBox";

}  // namespace

bool CCtlComboBox::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const plat::CXmlNode& node) {
    if (!SetPicture(picture, rect)) return false;
    // Must precede CreateSubControls, because CreateListBox derives the list's place from
    // m_rcPicture.
    m_rcPicture = m_rcSource;
    if (!CreateSubControls(node)) return false;
    m_pList->ChoiceListeners().PushBack(MakeDelegate(this, &CCtlComboBox::OnListChoice));
    m_pList->Show(false);
    m_pList->SetHoverLight(true);
    return CCtlLabel::Create(picture, rect, parent, -1);
}

bool CCtlComboBox::CreateSubControls(const plat::CXmlNode& node) {
    // The first ListBox child decides the result; later ones are not looked at.
    for (plat::CXmlNode child = node.FirstChild(); child; child = child.NextSibling())
        if (child.Name() == "ListBox") return CreateListBox(&child);
    ThrowError("CtlComboBox", 0, "Ctl2D::CCtlComboBox::CreateSubControls", "%s", "xml error: ListBox must be specified");
}

bool CCtlComboBox::CreateListBox(const plat::CXmlNode* node) {
    // Once the list exists, a null node succeeds and a real node is refused, so a second list
    // cannot replace the first. Before that, a null node fails.
    if (m_pList != nullptr) return node == nullptr;
    if (node == nullptr) return false;
    auto* list = new CCtlReportList();
    AddChild(list);  // owned by the combo from here, also when the build fails
    m_pList = list;
    const CXMLInterfacePharse reader;
    std::string background, hover;
    reader.ReadPicture(*node, "background", background);
    int32_t w = 0, h = 0, height = 0;
    const bool hasW = reader.ReadInt(*node, "w", w, kListBoxFn);
    const bool hasH = reader.ReadInt(*node, "h", h, kListBoxFn);
    list->SetRowHeight(kDefaultRowHeight);
    if (reader.ReadInt(*node, "height", height, kListBoxFn)) list->SetRowHeight(height);
    if (reader.ReadPicture(*node, "hoverpic", hover)) list->SetHoverPic(hover.c_str());
    // Unless both w and h are given, the background picture is asked for the size.
    if (!(hasW && hasH) && !background.empty() && g_pUIPicMgr != nullptr) g_pUIPicMgr->GetPicInfo(background, w, h);
    // With w = 120 and h = 80 the rows occupy {0, 2, 104, 82}, and the single column is 104 wide,
    // leaving 16 for the scroll bar.
    list->SetRowArea(plat::RECT{0, 2, w - kScrollBarRoom, h + 2});
    list->SetColumnCount(1);
    list->SetColumnWidth(0, w - kScrollBarRoom);
    // Replays the entries in the order they were added. Only flagged attributes are passed on, so
    // the others keep the list's own defaults.
    for (const PendingEntry& entry : m_pending) {
        const int32_t row = list->AddRow(entry.text.c_str(), false);
        if (entry.flags & kHasData) list->SetItemData(row, entry.data);
        if (entry.flags & kHasColour) list->SetItemColor(row, 0, entry.colour);
        if (entry.flags & kHasFont) list->SetItemFont(row, 0, entry.font);
    }
    m_pending.clear();
    // Starts one pixel below the picture: for a picture at {10, 20, 110, 40} with w = 100 and h =
    // 80 this gives {10, 41, 110, 121}. UpdateElement sets the offset that lifts the open list.
    const plat::RECT place{m_rcPicture.left, m_rcPicture.bottom + 1, m_rcPicture.left + w, m_rcPicture.bottom + 1 + h};
    return list->Create(background.empty() ? nullptr : background.c_str(), &place, this, node);
}

// The pointer goes into the vector, so it holds only until the next AddString or the hand-over
// clears it. An index out of range gives null.
CCtlComboBox::PendingEntry* CCtlComboBox::Pending(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_pending.size()) return nullptr;
    return &m_pending[static_cast<size_t>(index)];
}

int32_t CCtlComboBox::AddString(const char* text) {
    if (m_pList != nullptr) return m_pList->AddRow(text != nullptr ? text : "", false);
    m_pending.push_back(PendingEntry{text != nullptr ? text : "", nullptr, 0xFFFFFFFF, 0, 0});
    return static_cast<int32_t>(m_pending.size()) - 1;
}

// Null data raises no flag, so an entry that never had data is replayed without a SetItemData
// call. Colour 0 and font 0 are treated the same way below.
void CCtlComboBox::SetItemData(int32_t index, void* data) {
    if (m_pList != nullptr) return m_pList->SetItemData(index, data);
    if (PendingEntry* entry = Pending(index)) {
        entry->data = data;
        if (data != nullptr) entry->flags |= kHasData;
    }
}

void CCtlComboBox::SetItemColor(int32_t index, uint32_t colour) {
    if (m_pList != nullptr) return m_pList->SetItemColor(index, 0, colour);
    if (PendingEntry* entry = Pending(index)) {
        entry->colour = colour;
        if (colour != 0) entry->flags |= kHasColour;
    }
}

void CCtlComboBox::SetItemFont(int32_t index, uint32_t font) {
    if (m_pList != nullptr) return m_pList->SetItemFont(index, 0, font);
    if (PendingEntry* entry = Pending(index)) {
        entry->font = font;
        if (font != 0) entry->flags |= kHasFont;
    }
}

void CCtlComboBox::ToggleList() {
    if (m_pList == nullptr) return;
    ScaleParam param;
    param.target = m_pList;
    param.interval = 50;
    param.period = kOpenMs;
    param.centreX = 0.0f;
    param.centreY = 60.0f;
    param.startX = param.endX = 1.0f;
    // Opening scales the height from 0 to 1 and closing from 1 to 0; m_bOpen still holds the old
    // state here and is flipped last.
    param.startY = m_bOpen ? 1.0f : 0.0f;
    param.endY = m_bOpen ? 0.0f : 1.0f;
    param.startTime = CtlNow();
    // The list's sprite takes the effect into its effect list and deletes it.
    auto* effect = new CEftScale(param);
    if (m_bOpen) {
        // Only closing needs the finish callback: the list has to stay visible until the effect
        // has run out.
        effect->FinishListeners().PushBack(MakeDelegate(this, &CCtlComboBox::OnCloseFinished));
    } else {
        m_nOpenTime = CtlNow();
    }
    effect->Start();
    m_bOpen = m_bOpen ? 0 : 1;
}

void CCtlComboBox::OnCloseFinished(CUIEffect*) { m_bCloseFinished = 1; }

void CCtlComboBox::OnListChoice(CCtlElement*, int32_t) { m_nChoiceTime = CtlNow(); }

bool CCtlComboBox::HandleInput(const InputEvent& input) {
    const plat::D3DXVECTOR2 point(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
    const bool hit = HitTest(point);
    UpdateHover(input, hit);
    CCtlElement* focus = GetFocusElement();
    const bool listFocused = m_pList != nullptr && focus == static_cast<CCtlElement*>(m_pList);
    if (!hit) {
        // A press outside both combo and list folds the list. A press on the list itself falls
        // through to false, leaving it for the list to handle.
        if (listFocused && input.type == INPUT_LBUTTON_DOWN && !m_pList->HitTest(point)) {
            ToggleList();
            SetCaptureFlag(false);
            return true;
        }
        return false;
    }
    if (GetCaptureFlag()) {
        if (listFocused) {
            if (input.type != INPUT_LBUTTON_DOWN) return false;
            // Pressing the combo while its list has the focus counts as a choice of the list's
            // current row, so the list closes through the same delayed path.
            m_nChoiceTime = CtlNow();
            if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
            SetCaptureFlag(false);
            return true;
        }
        if (focus != static_cast<CCtlElement*>(this)) return false;
    } else if (!CheckFocus()) {
        return false;
    }
    if (input.type == INPUT_LBUTTON_DOWN && m_pList != nullptr) {
        // The list is brought to the current selection before it unfolds, so closing it without
        // picking another row changes nothing.
        m_pList->ScrollTo(m_nSelection);
        m_pList->SetCurSel(m_nSelection);
        ToggleList();
    }
    return true;
}

void CCtlComboBox::UpdateElement() {
    CCtlLabel::UpdateElement();
    if (m_pList == nullptr) return;
    const bool listFocused = GetFocusElement() == static_cast<CCtlElement*>(m_pList);
    if (m_bOpen) {
        m_pList->m_fX = 0.0f;
        // A list 80 high gets an offset of -80. This is set again at each update while the list is
        // open.
        m_pList->m_fY = -static_cast<float>(m_pList->m_rcDisplay.bottom - m_pList->m_rcDisplay.top);
        m_pList->Show(true);
        // Focus moves only while nothing holds the capture; the capture set next keeps later
        // updates from moving it again.
        if (!GetCaptureFlag()) SetFocusElement(m_pList);
        SetCaptureFlag(true);
    } else if (m_bCloseFinished || m_bCloseRequested) {
        m_pList->Show(false);
        if (listFocused) SetCaptureFlag(false);
        m_bCloseFinished = 0;
        m_bCloseRequested = 0;
    }
    const uint32_t now = CtlNow();
    // Zero means no choice is waiting. A choice stamped at 5000 is committed by the first update
    // at 5101 or later; the unsigned difference also survives a wrap of the clock.
    if (m_nChoiceTime != 0 && now - m_nChoiceTime > kChoiceDelayMs) {
        m_bOpen = 0;
        m_nChoiceTime = 0;
        // The branch that hides the list lies above, so it sees this request at the next update.
        m_bCloseRequested = 1;
        const int32_t chosen = m_pList->GetCurSel();
        // Cleared first, so no old text remains if GetItemText writes nothing.
        m_strSelected.clear();
        m_pList->GetItemText(chosen, 0, m_strSelected);
        SetText(m_strSelected);
        if (chosen != m_nSelection) {
            // Stored before firing, so a listener that asks the combo already gets the new
            // selection and text.
            m_nSelection = chosen;
            m_selListeners.Fire(this, chosen, chosen);
        }
        m_pList->ScrollTo(m_nSelection);
    }
    if (m_nOpenTime != 0 && now - m_nOpenTime > kOpenMs) {
        if (m_pAnimation != nullptr) m_pAnimation->SetPaused(0);
    }
}

}  // namespace Ctl2D
