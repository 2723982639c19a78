#include "PlayerHand.h"

#include <typeinfo>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlBubbleButton.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "DlgBase.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "platform/dinput/DeviceFeed.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowFeed.h"
#include "system/InputMgrDInput.h"
#include "system/UserSettings.h"

namespace hand {

namespace {

using Ctl2D::CCtlBase;

constexpr uint32_t kKeyReadWaitMs = 5000;
// The aim tries the middle first, then the points of a grid this fine over the control.
constexpr int kAimGrid = 5;

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> names;
    size_t from = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', from)) {
        names.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    names.push_back(path.substr(from));
    return names;
}

bool IsWithin(const CCtlBase* control, const CCtlBase* window) {
    for (const CCtlBase* c = control; c != nullptr; c = c->GetParent())
        if (c == window) return true;
    return false;
}

// The earlier names of the path name windows around the control, outermost first.
bool AncestorsMatch(const CCtlBase& control, const std::vector<std::string>& names) {
    size_t want = names.size() - 1;
    for (const CCtlBase* c = control.GetParent(); c != nullptr && want > 0; c = c->GetParent())
        if (c->GetName() == names[want - 1]) --want;
    return want == 0;
}

void Collect(CCtlBase* first, const std::vector<std::string>& names, std::vector<CCtlBase*>& found) {
    for (CCtlBase* c = first; c != nullptr; c = c->GetNextSibling()) {
        if (c->GetName() == names.back() && AncestorsMatch(*c, names)) found.push_back(c);
        Collect(c->GetFirstChild(), names, found);
    }
}

// The outermost window around the control (or the control) that is hidden; null when none is.
const CCtlBase* HiddenBy(const CCtlBase& control) {
    const CCtlBase* hidden = nullptr;
    for (const CCtlBase* c = &control; c != nullptr; c = c->GetParent())
        if (!c->IsShown()) hidden = c;
    return hidden;
}

const CCtlBase* DisabledBy(const CCtlBase& control) {
    const CCtlBase* disabled = nullptr;
    for (const CCtlBase* c = &control; c != nullptr; c = c->GetParent())
        if (c->IsDisabled()) disabled = c;
    return disabled;
}

const CCtlBase* RootOf(const CCtlBase& control) {
    const CCtlBase* root = &control;
    while (root->GetParent() != nullptr) root = root->GetParent();
    return root;
}

int LayerOf(const CVogUIMgr& ui, const CCtlBase& control) {
    const CCtlBase* root = RootOf(control);
    for (int layer = 0; layer < CVogUIMgr::kLayerCount; ++layer)
        if (ui.GetLayerWindow(layer) == root) return layer;
    return -1;
}

// "WinShop/BtnOK": the named windows from the outermost down to the control.
std::string PathOf(const CCtlBase& control) {
    std::string path;
    for (const CCtlBase* c = &control; c != nullptr; c = c->GetParent()) {
        if (c->GetName().empty()) continue;
        path = path.empty() ? c->GetName() : c->GetName() + "/" + path;
    }
    return path.empty() ? "(unnamed)" : path;
}

std::string Quoted(const CCtlBase& control) { return "'" + PathOf(control) + "'"; }

// "its window 'WinShop'", or the layer's own window.
std::string WindowPhrase(const CCtlBase& window) {
    if (window.GetParent() == nullptr) {
        if (const CVogUIMgr* ui = CVogUIMgr::Instance())
            for (int layer = 0; layer < CVogUIMgr::kLayerCount; ++layer)
                if (ui->GetLayerWindow(layer) == &window) return "the window of its layer (" + std::to_string(layer) + ")";
    }
    return "its window " + Quoted(window);
}

plat::D3DXVECTOR2 Point(int x, int y) { return plat::D3DXVECTOR2(static_cast<float>(x), static_cast<float>(y)); }

// A press on a button lands where its picture is drawn; every other control takes it inside its
// rectangle.
bool TakesPressAt(const CCtlBase& control, int x, int y) {
    if (const auto* button = dynamic_cast<const Ctl2D::CCtlButton*>(&control)) return button->IsInside(Point(x, y));
    return control.HitTest(Point(x, y));
}

// Labels and bubble buttons let a press through to the controls behind them.
bool LetsPressThrough(const CCtlBase& control) {
    const std::type_info& type = typeid(control);
    return type == typeid(Ctl2D::CCtlLabel) || type == typeid(Ctl2D::CCtlLabel2) ||
           dynamic_cast<const Ctl2D::CCtlBubbleButton*>(&control) != nullptr;
}

// A button pressed keeps the press (the capture) from every control offered it later.
bool CapturesPressAt(const CCtlBase& control, int x, int y) {
    return !LetsPressThrough(control) && dynamic_cast<const Ctl2D::CCtlButton*>(&control) != nullptr &&
           TakesPressAt(control, x, y);
}

// The control a press at (x, y) goes to before the target, walking the layers and their
// controls in the order the UI manager offers a record; null when the target gets it. Without a
// target: the control that stops the press, null when it goes through to the scene.
const CCtlBase* CoverAt(const CVogUIMgr& ui, const CCtlBase* target, int x, int y) {
    for (int step = 0; ui.InputLayerAt(step) >= 0; ++step) {
        CCtlBase* root = ui.GetLayerWindow(ui.InputLayerAt(step));
        if (root == nullptr) continue;
        const CCtlBase* taker = nullptr;
        const CCtlBase* capturer = nullptr;
        bool reached = false;
        root->OfferInInputOrder([&](CCtlBase* c) {
            if (reached || capturer != nullptr) return false;
            if (target != nullptr && c == target) {
                reached = true;
            } else if (target != nullptr && IsWithin(target, c)) {
                // a window around the target takes the press together with it
            } else if (CapturesPressAt(*c, x, y)) {
                capturer = c;
            } else if (taker == nullptr && !LetsPressThrough(*c) && TakesPressAt(*c, x, y)) {
                taker = c;
            }
            return false;
        });
        if (capturer != nullptr) return capturer;
        if (reached) return nullptr;
        if (taker != nullptr && ui.InputStopsAt(step)) return taker;
    }
    return nullptr;
}

struct AimPoint {
    int x, y;
};

// Points to try, the first best: the middle of the control or of the row, then a grid over it.
std::vector<AimPoint> AimPoints(const CCtlBase& control, int row, ControlReach& reach) {
    const int width = control.m_rcDisplay.right - control.m_rcDisplay.left;
    const int height = control.m_rcDisplay.bottom - control.m_rcDisplay.top;
    int top = 0, bottom = height - 1;
    if (row >= 0) {
        const auto* list = dynamic_cast<const Ctl2D::CCtlListCtrl*>(&control);
        if (list == nullptr) {
            reach.reach = Reach::RowHidden;
            reach.detail = "it is not a list";
            return {};
        }
        top = -1;
        for (int ly = 0; ly < height; ++ly) {
            if (list->RowAt(width / 2, ly) != row) continue;
            if (top < 0) top = ly;
            bottom = ly;
        }
        if (top < 0) {
            reach.reach = Reach::RowHidden;
            reach.detail = "it has " + std::to_string(list->GetRowCount()) + " rows, row " + std::to_string(row) +
                           (row < list->GetRowCount() ? " scrolled out of view" : " is not one of them");
            return {};
        }
    }
    std::vector<AimPoint> points;
    const auto add = [&](int lx, int ly) {
        const plat::D3DXVECTOR2 p = control.ToScreen(Point(lx, ly));
        points.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
    };
    add(width / 2, (top + bottom) / 2);
    for (int gy = 0; gy < kAimGrid; ++gy)
        for (int gx = 0; gx < kAimGrid; ++gx)
            add(width * (2 * gx + 1) / (2 * kAimGrid), top + (bottom - top) * (2 * gy + 1) / (2 * kAimGrid));
    return points;
}

// Where the dialog around the control stands when its window is the one disabled.
// The message box is kept out of the dialog list (Escape does not close it).
Reach DisabledReach(const CVogUIMgr& ui, const CCtlBase& disabled) {
    std::vector<const CDlgBase*> dialogs(ui.GetDialogs().begin(), ui.GetDialogs().end());
    if (const CNoticeDlg* box = ui.GetMessageBox()) dialogs.push_back(box);
    for (const CDlgBase* dialog : dialogs) {
        if (dialog->GetWindow() != &disabled) continue;
        if (dialog->IsOpening()) return Reach::Opening;
        if (dialog->IsClosing()) return Reach::Closing;
    }
    // A message box holds the dialog and main layers until it is gone: while it closes they wait.
    const CNoticeDlg* box = ui.GetMessageBox();
    const bool heldByBox = &disabled == ui.GetLayerWindow(CVogUIMgr::kLayerDialog) ||
                           &disabled == ui.GetLayerWindow(CVogUIMgr::kLayerMain);
    if (box != nullptr && box->IsClosing() && heldByBox) return Reach::Closing;
    return Reach::Disabled;
}

void TakeAim(const CVogUIMgr& ui, int row, ControlReach& reach) {
    const CCtlBase& control = *reach.control;
    const bool firstGroup = reach.layer == CVogUIMgr::kLayerModal || reach.layer == CVogUIMgr::kLayer13 ||
                            reach.layer == CVogUIMgr::kLayerCall;
    if (IsModalScreenOpen() && reach.layer != CVogUIMgr::kLayerModal) {
        reach.reach = Reach::Covered;
        reach.detail = "the modal screen (layer 15) is open";
        return;
    }
    if (CVogUIMgr::StateLoading() && !firstGroup) {
        reach.reach = Reach::Loading;
        return;
    }
    const std::vector<AimPoint> points = AimPoints(control, row, reach);
    if (points.empty()) return;
    bool onScreen = false, pressable = false;
    const CCtlBase* cover = nullptr;
    for (const AimPoint& point : points) {
        if (!OnScreen(point.x, point.y)) continue;
        onScreen = true;
        if (!TakesPressAt(control, point.x, point.y)) continue;
        pressable = true;
        const CCtlBase* over = CoverAt(ui, &control, point.x, point.y);
        if (over == nullptr) {
            reach.reach = Reach::Reachable;
            reach.x = point.x;
            reach.y = point.y;
            return;
        }
        if (cover == nullptr) cover = over;
    }
    reach.x = points.front().x;
    reach.y = points.front().y;
    if (!onScreen) {
        reach.reach = Reach::OffScreen;
    } else if (!pressable) {
        reach.reach = Reach::Unpressable;
    } else {
        reach.reach = Reach::Covered;
        const int layer = LayerOf(ui, *cover);
        reach.detail = "by " + Quoted(*cover) + " on layer " + std::to_string(layer);
    }
}

}  // namespace

std::string ControlReach::Describe() const {
    const std::string what = "'" + name + "'";
    const std::string more = detail.empty() ? "" : ": " + detail;
    switch (reach) {
    case Reach::Reachable: return what + " can be pressed at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    case Reach::NoScreen: return "there is no UI manager";
    case Reach::Missing: return "no control " + what + " is on screen" + more;
    case Reach::Ambiguous: return what + " names more than one control on screen" + more;
    case Reach::Hidden: return what + " is hidden" + more;
    case Reach::Disabled: return what + " is disabled" + more;
    case Reach::Opening: return what + " is in a dialog still opening" + more;
    case Reach::Closing: return what + " is in a dialog that is closing" + more;
    case Reach::Loading: return what + " waits: a state is loading, its layer " + std::to_string(layer) + " takes no input";
    case Reach::RowHidden: return "the row of " + what + " is not shown" + more;
    case Reach::OffScreen:
        return what + " lies off the screen (its middle at " + std::to_string(x) + ", " + std::to_string(y) + ")";
    case Reach::Unpressable: return "no point of " + what + " takes a press (a transparent picture?)";
    case Reach::Covered: return what + " is covered " + detail;
    }
    return what;
}

namespace {

// Where the hand stands with one control: hidden, disabled, or where to aim.
ControlReach Check(const CVogUIMgr& ui, CCtlBase& control, int row, const std::string& name) {
    ControlReach reach;
    reach.name = name;
    reach.control = &control;
    reach.layer = LayerOf(ui, control);
    if (const CCtlBase* hidden = HiddenBy(control)) {
        reach.reach = Reach::Hidden;
        if (hidden != &control) reach.detail = WindowPhrase(*hidden) + " is hidden";
        return reach;
    }
    if (const CCtlBase* disabled = DisabledBy(control)) {
        reach.reach = DisabledReach(ui, *disabled);
        if (disabled != &control) reach.detail = WindowPhrase(*disabled) + " is disabled";
        return reach;
    }
    TakeAim(ui, row, reach);
    return reach;
}

}  // namespace

// Controls of one name on screen are told apart by what the hand can do: the one it can press is
// meant; two it can press are ambiguous. When it can press none, the reason given is that of the
// one the screen's code finds by the name, when that one is among them.
ControlReach ReachControl(const std::string& name, int row) {
    ControlReach reach;
    reach.name = name;
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) {
        reach.reach = Reach::NoScreen;
        return reach;
    }
    const std::vector<std::string> names = SplitPath(name);
    std::vector<CCtlBase*> found;
    for (int layer = 0; layer < CVogUIMgr::kLayerCount; ++layer)
        if (CCtlBase* window = ui->GetLayerWindow(layer)) Collect(window->GetFirstChild(), names, found);
    if (found.empty()) {
        reach.reach = Reach::Missing;
        if (ui->FindControl(names.back()) != nullptr) reach.detail = "the control of that name is on no layer";
        return reach;
    }
    std::vector<ControlReach> checked;
    for (CCtlBase* c : found) checked.push_back(Check(*ui, *c, row, name));
    std::vector<const ControlReach*> pressable;
    for (const ControlReach& c : checked)
        if (c.Reachable()) pressable.push_back(&c);
    if (pressable.size() == 1) return *pressable.front();
    if (pressable.size() > 1) {
        reach.reach = Reach::Ambiguous;
        for (const ControlReach* c : pressable) reach.detail += (reach.detail.empty() ? "" : ", ") + Quoted(*c->control);
        return reach;
    }
    const CCtlBase* named = ui->FindControl(names.back());
    const ControlReach* meant = nullptr;
    for (const ControlReach& c : checked)
        if (c.control == named) meant = &c;
    for (const ControlReach& c : checked)
        if (meant == nullptr && c.reach != Reach::Hidden) meant = &c;
    return meant ? *meant : checked.front();
}

ControlReach ReachThis(CCtlBase& control, int row) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) {
        ControlReach reach;
        reach.reach = Reach::NoScreen;
        return reach;
    }
    ControlReach reach = Check(*ui, control, row, PathOf(control));
    if (reach.layer < 0) {
        reach.reach = Reach::Missing;
        reach.detail = "it is on no layer";
    }
    return reach;
}

std::string ControlAt(int x, int y) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    const CCtlBase* over = ui != nullptr ? CoverAt(*ui, nullptr, x, y) : nullptr;
    return over != nullptr ? PathOf(*over) : std::string();
}

bool OnScreen(int x, int y) {
    const CUserSettings* settings = CUserSettings::Instance();
    const int width = settings ? settings->m_nScreenWidth : 800;
    const int height = settings ? settings->m_nScreenHeight : 600;
    return x >= 0 && y >= 0 && x < width && y < height;
}

void MovePointer(int x, int y) {
    plat::POINT at;
    plat::GetCursorPos(&at);
    plat::InjectMouseMotion(x - at.x, y - at.y);
    plat::FeedWindowMouse(plat::WindowMouse::Move, x, y);
}

void PressPointer(bool right, bool down, int x, int y) {
    plat::InjectMouseButton(right ? 1 : 0, down);
    const plat::WindowMouse event = right ? (down ? plat::WindowMouse::RightDown : plat::WindowMouse::RightUp)
                                          : (down ? plat::WindowMouse::LeftDown : plat::WindowMouse::LeftUp);
    plat::FeedWindowMouse(event, x, y);
}

bool ChangeKey(uint8_t scanCode, uint8_t virtualKey, bool down) {
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    const uint64_t before = input ? input->RawRecordsRead() : 0;
    plat::InjectKey(scanCode, down);
    plat::FeedWindowKey(scanCode, virtualKey, down);
    // Read on the input thread: stamped now, found by the next frame's poll.
    return input == nullptr || input->WaitForRawRecords(before + 1, kKeyReadWaitMs);
}

void TurnWheel(int notches) { plat::InjectMouseWheel(notches * 120); }

void TypeText(const std::string& gbk) { plat::FeedWindowText(gbk); }

}  // namespace hand
