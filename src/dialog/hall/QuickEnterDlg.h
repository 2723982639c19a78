// The quick-enter dialog: the player picks a mode family and, in the standard family, one of its
// play modes; the owner reads the choice once the dialog was confirmed and searches its own room
// list. The dialog itself sends nothing.
#pragma once

#include <cstdint>

#include "DlgBase.h"
#include "data/RoomSearch.h"

namespace Ctl2D {
class CCtlBase;
class CCtlComboButton;
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

class CQuickEnterDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "StateCommunityHall\\QuickEnter.xml";
    static constexpr int FAMILIES = 5;
    static constexpr int STANDARD_MODES = 14;
    // Play-mode values that stand for "any": any room, any standard, any 天舞, any 怪物狩猎 room.
    static constexpr uint8_t ANY_ROOM = 255, ANY_STANDARD = 254, ANY_SKY = 251, ANY_MONSTER = 250;

    CQuickEnterDlg();
    ~CQuickEnterDlg() override;

    void Create() override;
    // Escape is Cancel: the owner does nothing.
    void RequestClose() override { Close(); }

    void OnModeListButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyListButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyClick(Ctl2D::CCtlElement* source, uint32_t index);
    void OnModeClick(Ctl2D::CCtlElement* source, uint32_t index);
    void OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The choice the owner reads.
    uint8_t GetChoiceKind() const { return m_byChoiceKind; }
    uint8_t GetPlayMode() const { return m_byPlayMode; }
    uint8_t GetNoteMode() const { return m_byNoteMode; }
    uint8_t GetFamilyCode() const { return m_byFamilyCode; }
    bool IsConfirmed() const { return m_bConfirmed != 0; }
    uint32_t GetModeListIndex() const { return m_nModeListIndex; }
    // The choice as the room search reads it: the standard family is category 0, 天舞, 怪物狩猎
    // and 炫彩 (and "any") 1 to 3; the family code is the value the search's first column tests.
    QuickEnterChoice GetChoice() const;

private:
    void SetModeEntries(const char* const* texts, int count);

    Ctl2D::CCtlBase* m_pCancel = nullptr;
    Ctl2D::CCtlBase* m_pOk = nullptr;
    Ctl2D::CCtlBase* m_pModeOpener = nullptr;
    Ctl2D::CCtlBase* m_pFamilyOpener = nullptr;
    Ctl2D::CCtlLabel* m_pFamilyLabel = nullptr;
    Ctl2D::CCtlLabel* m_pModeLabel = nullptr;
    Ctl2D::CCtlComboButton* m_pFamilyList = nullptr;
    Ctl2D::CCtlComboButton* m_pModeList = nullptr;
    uint8_t m_byChoiceKind = 0;
    uint8_t m_byPlayMode = ANY_ROOM;
    uint8_t m_byNoteMode = 0;
    uint8_t m_byFamilyCode = 0;
    uint8_t m_bConfirmed = 0;
    uint32_t m_nModeListIndex = 0;
};
