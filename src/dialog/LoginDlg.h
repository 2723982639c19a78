// The global dialogs of the "logindlg" layouts: the message box with its award panels, the quit
// confirmation on the modal layer, the one-button text notice on layer 11, and the login's token
// and matrix-card dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "2DControl/Delegate.h"
#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

// The message box. The UI manager makes, drives and deletes it; callers add result callbacks
// right after opening it and learn the pressed button's code from them.
class CNoticeDlg final : public CDlgBase {
public:
    static constexpr int kKindCount = 21;
    // Answer codes given to the result callbacks.
    enum Answer { ANSWER_CLOSE = 0, ANSWER_OK = 1, ANSWER_CANCEL = 2, ANSWER_YES = 3, ANSWER_NO = 4,
                  ANSWER_ACCEPT = 5, ANSWER_REFUSE = 6 };
    using ResultCallback = Ctl2D::IDelegate<int>;

    CNoticeDlg(int kind, int showWindow, int reserved, bool silent);
    CNoticeDlg(int kind, int extra, int showWindow, int reserved, bool silent);
    ~CNoticeDlg() override;

    void Activate() override;
    void Deactivate() override;
    void ClearLayer() override;
    void Create() override;
    void Update() override;

    void SetText(const std::string& text);
    const std::string& GetText() const { return m_strText; }
    int GetKind() const { return static_cast<int>(m_nKind); }
    // Takes ownership; called with the answer code, in the order added.
    void AddResultCallback(ResultCallback* callback) { m_results.PushBack(callback); }

    // An answer waits until the input that gave it has been handled (or the next update); the UI
    // manager then delivers it, since a callback may open another box and replace the controls.
    bool HasPendingAnswer() const { return m_nPendingAnswer >= 0; }
    void DeliverAnswer();

    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnButtonKeyUp(uint32_t key, uint32_t value, Ctl2D::CCtlElement* source);
    void OnBuyWardrobeSpace(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuyBagSpace(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // Award panels: the caller opens the box with the panel's kind first; each panel's item view
    // shows the item in the gender the award names.
    void SetGamingAward(int32_t itemId, const std::string& name);
    void SetBoxAward(int32_t itemId, const std::string& name, uint16_t fixedGender, int16_t amount);
    void SetAngelAward(int32_t itemId, const std::string& text);
    void SetBoxContent(int32_t itemId);
    void SetLianjinAward(int32_t itemId, const std::string& name, uint8_t longFlag, uint8_t itemClass);
    void SetNewYearAward(int32_t itemId, const std::string& name, uint16_t fixedGender);
    void SetLevelDiscount(uint16_t level);
    void SetDiscount(float discount);
    void SetDegreeItem(int32_t itemId);
    // Degree 1 to 16: that frame of the angel badge manager's big badges.
    void SetDegreeType(uint8_t degree);

    // The discount of a level's shop offer; 0 for levels without one (0, 1, above 190).
    static float LevelDiscount(uint16_t level);

private:
    void Init(int kind, int extra, int showWindow, bool silent);
    void SetUpControls();
    void ApplyKind();
    void Answer(int code);
    void SendBuySpace(uint32_t which, bool refreshUser);

    uint32_t m_nKind = 0;
    uint32_t m_nIgnoreClicks = 0;
    std::string m_strText;
    uint8_t m_bTextChanged = 0;
    uint8_t m_bShowWindow = 0;
    int32_t m_nExtra = 0;
    Ctl2D::CListenerVector<int> m_results;
    int32_t m_nPendingAnswer = -1;
    uint8_t m_bAnswered = 0;
};

// Asks whether the player really wants to leave: OK ends the program, Cancel removes the dialog.
class CQiutDlg final : public CDlgBase {
public:
    CQiutDlg() = default;
    ~CQiutDlg() override;
    void Create() override;
    void RequestClose() override { SetFinished(); }

private:
    void OnExitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
};

// One given text with an OK button on layer 11.
class CFangChenMiDlg final : public CDlgBase {
public:
    explicit CFangChenMiDlg(std::string text) : m_strText(std::move(text)) {}
    ~CFangChenMiDlg() override;
    void Create() override;
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strText;
};

// The exit buttons' handler: the main window is destroyed and the program leaves its loop.
void OnExitGameClick();

// The angel degree panel's item view and degree picture, whichever layout holds them.
void ShowDegreeItemControl(int32_t itemId);
void ShowDegreeTypeControl(uint8_t degree);

// The login's extra authentication: the security token's code and three cells of the matrix
// card. Each sends what was typed, closes and shows the waiting box until the login answer.
class CLingPaiDlg final : public CDlgBase {
public:
    static constexpr uint16_t MSG_TOKEN_REQ = 1025;
    static constexpr const char* LAYOUT = "logindlg\\LingPaiDlg.xml";

    CLingPaiDlg();
    ~CLingPaiDlg() override;
    void Create() override;
    void RequestClose() override { Close(); }

private:
    void OnOK(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
};

class CJuZhenKaDlg final : public CDlgBase {
public:
    static constexpr uint16_t MSG_MATRIX_REQ = 1027;
    static constexpr const char* LAYOUT = "logindlg\\JuZhenKaDlg.xml";
    static constexpr int CELLS = 3;

    explicit CJuZhenKaDlg(std::string cells);
    ~CJuZhenKaDlg() override;
    void Create() override;
    void RequestClose() override { Close(); }

    // The two characters of cell i (0 to 2); shorter when the server sent fewer.
    std::string CellName(int i) const;

private:
    void OnOK(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    std::string m_strCells;
};
