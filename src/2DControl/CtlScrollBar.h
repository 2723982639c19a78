// Value controls: the scroll-bar base (range, position, drag handle), the vertical and
// horizontal bars with arrow buttons and page clicks, and the slider that snaps to its step.
// Every change only marks the bar changed; the next frame moves the handle and tells listeners
// (a slider tells them only of the player's changes, not of a position its owner set).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "2DControl/CtlAttrs.h"
#include "2DControl/CtlStatic.h"

namespace plat {
class CXmlNode;
}

namespace Ctl2D {

class CCtlButton;
class CCtlDragView;

using PosListeners = CListenerVector<CCtlElement*, int32_t>;  // bar, position

// One child element of a bar's layout element: its name and attributes.
using CtlPartList = std::vector<std::pair<std::string, CtlAttrs>>;

// The picture attributes of a bar element's children (ButtonUL, ButtonDR, Handle and any other),
// with the current picture folder in front.
CtlPartList ReadBarParts(const plat::CXmlNode& element);
CtlAttrs ReadPartAttrs(const plat::CXmlNode& part);

class CCtlScrollBar : public CCtlStatic {
public:
    CCtlScrollBar() = default;
    ~CCtlScrollBar() override = default;

    int32_t GetType() const override { return 3; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    void OnCommand(uint32_t code, CCtlElement* src, uint32_t argument) override;

    virtual bool CreateULButton(const CtlAttrs*) { return false; }
    virtual bool CreateDRButton(const CtlAttrs*) { return false; }
    virtual bool CreateHandle(const CtlAttrs*) { return false; }
    // The position a handle at that local point stands for; -1 for a track of no length.
    virtual int32_t ValueAt(int32_t x, int32_t y) const = 0;
    virtual void Drag(int32_t x, int32_t y) = 0;

    void SetRange(int32_t minimum, int32_t maximum);
    void SetPos(int32_t position);
    int32_t GetPos() const { return m_nPos; }
    int32_t GetMin() const { return m_nMin; }
    int32_t GetMax() const { return m_nMax; }
    void SetPageSize(int32_t size) { m_nPageSize = size; }
    int32_t GetPageSize() const { return m_nPageSize; }
    void SetLineStep(int32_t step) { m_nLineStep = step; }
    void EnableWheel(bool enable) { m_bWheel = enable ? 1 : 0; }
    void AddPosListener(PosListeners::Delegate* delegate) { m_posListeners.PushBack(delegate); }
    void LineUp();
    void LineDown();
    bool IsChanged() const { return m_bChanged != 0; }
    // Wheel, arrow buttons, track clicks and drags: told to the listeners at the next update.
    void MarkPlayerChange() {
        m_bChanged = 1;
        m_bQuietChange = 0;
    }

    CCtlButton* GetULButton() const { return m_pULButton; }
    CCtlButton* GetDRButton() const { return m_pDRButton; }
    CCtlDragView* GetHandle() const { return m_pHandle; }
    plat::RECT GetTrack() const { return {m_nTrackX0, m_nTrackY0, m_nTrackX1, m_nTrackY1}; }

protected:
    int32_t Clamp(int32_t value) const;
    // Whether the axis of the handle is x (horizontal bars and the slider).
    virtual bool Horizontal() const = 0;
    virtual bool Snaps() const { return false; }
    // Whether a position set by the owner is told to the listeners.
    virtual bool TellsOwnerChanges() const { return true; }
    int32_t HandleSize() const;
    float HandleCoord() const;
    void SetHandleCoord(float value);
    void Subscribe();
    bool WheelStep(const InputEvent& input);
    // Shared part of the creators: an arrow button with the four state pictures of the layout.
    bool MakeArrowButton(CCtlButton*& button, const CtlAttrs* attrs, bool vertical, bool first,
                         const char* function, int line);
    bool MakeHandle(const CtlAttrs* attrs, bool requireBackground, const char* function, int line);
    // Size of a part's picture (its first frame).
    virtual void GetPartSize(const char* picture, int32_t& width, int32_t& height) const;
    int32_t ValueAlong(float coordinate, bool nearest) const;
    void DragAlong(int32_t x, int32_t y);

    CCtlButton* m_pULButton = nullptr;
    CCtlButton* m_pDRButton = nullptr;
    CCtlDragView* m_pHandle = nullptr;
    uint8_t m_bChanged = 0;
    // The pending change is the owner's alone and is not told to the listeners.
    uint8_t m_bQuietChange = 0;
    int32_t m_nMax = 0;
    int32_t m_nMin = 0;
    int32_t m_nPos = 0;
    int32_t m_nPageSize = 1;
    int32_t m_nLineStep = 1;
    uint8_t m_bWheel = 0;
    int32_t m_nTrackX0 = 0;
    int32_t m_nTrackY0 = 0;
    int32_t m_nTrackX1 = 0;
    int32_t m_nTrackY1 = 0;
    PosListeners m_posListeners;
};

class CCtlScrollBarV : public CCtlScrollBar {
public:
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const CtlPartList* parts,
                bool arrows);
    bool CreateULButton(const CtlAttrs* attrs) override;
    bool CreateDRButton(const CtlAttrs* attrs) override;
    bool CreateHandle(const CtlAttrs* attrs) override;
    int32_t ValueAt(int32_t x, int32_t y) const override;
    void Drag(int32_t x, int32_t y) override { DragAlong(x, y); }

protected:
    bool Horizontal() const override { return false; }
};

class CCtlScrollBarH : public CCtlScrollBar {
public:
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const CtlPartList* parts);
    bool CreateULButton(const CtlAttrs* attrs) override;
    bool CreateDRButton(const CtlAttrs* attrs) override;
    bool CreateHandle(const CtlAttrs* attrs) override;
    int32_t ValueAt(int32_t x, int32_t y) const override;
    void Drag(int32_t x, int32_t y) override { DragAlong(x, y); }

protected:
    bool Horizontal() const override { return true; }
};

class CCtlSlider : public CCtlScrollBar {
public:
    int32_t GetType() const override { return 13; }
    bool HandleInput(const InputEvent& input) override;
    // `handle` is the attributes of the element's first child, or null when it has none.
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const CtlAttrs* handle);
    bool CreateHandle(const CtlAttrs* attrs) override;
    int32_t ValueAt(int32_t x, int32_t y) const override;
    void Drag(int32_t x, int32_t y) override { DragAlong(x, y); }

protected:
    bool Horizontal() const override { return true; }
    bool Snaps() const override { return true; }
    bool TellsOwnerChanges() const override { return false; }
};

}  // namespace Ctl2D
