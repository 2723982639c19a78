// The window of a call card: a red or blue frame with one of three pictures, the scrolling
// sender line, the message and, for the richer card, a 3D effect in front. The rolling notice
// makes it, slides it in, fades it and finishes it; the state manager drives and deletes it.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlBase;
class CCtlLabel;
class CCtlTextList;
}  // namespace Ctl2D

class CDodozCallDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "DodozCallDlg\\DodozCallDlg.xml";
    static constexpr int32_t kEffectId = 191;
    static constexpr int kPictures = 6;
    static constexpr size_t kTextBytes = 259;

    // blue: 0 red, 1 blue; style 0 to 2 picks the picture; `font` draws the message (0 the
    // list's own).
    CDodozCallDlg(uint8_t blue, uint8_t style, const std::string& title, const std::string& text, uint32_t textColour,
                  uint32_t effectFlag, uint32_t font = 0);
    ~CDodozCallDlg() override;

    void Create() override;
    // One step of the slide-in: the window and the effect move together.
    void Slide();
    // Restarts the window's fade-out.
    void StartFade();

    // The picture shown ("CallBack3", "DodozCallBack6"); empty when none.
    const std::string& GetShownPicture() const { return m_strShownPicture; }
    int32_t GetEffectX() const { return m_nEffectX; }
    int32_t GetEffectY() const { return m_nEffectY; }
    Ctl2D::CCtlBase* GetCallWindow() const { return m_pCallWindow; }
    const C3DEft& GetEffect() const { return m_effect; }

private:
    // Dance play with the notes pad on the left, or the hall's dance place, or the shop: the
    // window comes in from the right.
    static bool ComesFromRight();
    void Place();
    void PlaceEffect();

    Ctl2D::CCtlBase* m_pCallWindow = nullptr;
    Ctl2D::CCtlLabel* m_pTitle = nullptr;
    Ctl2D::CCtlTextList* m_pMessageList = nullptr;
    C3DEft m_effect;
    uint32_t m_dwTextColour;
    uint8_t m_nBlue;
    uint8_t m_nStyle;
    std::string m_strTitle;
    std::string m_strText;
    int32_t m_nEffectX = 0;
    int32_t m_nEffectY = 0;
    uint32_t m_nEffectFlag;
    uint32_t m_hFont;
    std::string m_strShownPicture;
};
