// What the controls ask of the UI manager that holds their trees: the tip layer, the
// press-taken flag and the name maps. The UI manager registers itself; without one, tips are not shown and no press
// counts as taken.
#pragma once

#include <string>

class CUIEffect;

namespace Ctl2D {

class CCtlBase;

class ICtlHost {
public:
    virtual ~ICtlHost() = default;
    // Places the tip window at (x, y) on the tip layer, in front of everything.
    virtual void ShowTip(float x, float y, CCtlBase* tip) = 0;
    // Unlinks every tip window from the tip layer (they belong to their controls).
    virtual void ClearTips() = 0;
    virtual bool IsPressTaken() const = 0;
    virtual void SetPressTaken(bool taken) = 0;
    // Whether a modal screen is open (native browser windows hide behind none of it).
    virtual bool IsModalOpen() const { return false; }
    // Whether a dialog or notice screen holds a window (typing into bubbles waits for it).
    virtual bool IsDialogScreenOpen() const { return false; }
    // A control of the open screens and windows by its layout name; none when there is none.
    virtual CCtlBase* FindControl(const std::string&) const { return nullptr; }
    // A control or a timed effect is being deleted: a name must never lead to it again.
    virtual void OnControlDeleted(CCtlBase*) {}
    virtual void OnEffectDeleted(CUIEffect*) {}
};

void SetCtlHost(ICtlHost* host);
ICtlHost* GetCtlHost();

}  // namespace Ctl2D
