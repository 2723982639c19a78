// The first avatar of a new account: skin tone, body shape and four starting clothes chosen
// row by row on a turning preview, sent to the server, which stores them. The dialog has no way
// out but the server's acceptance.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"

class CPlayerInfo;

namespace Ctl2D {
class CCtlAvtShow;
}

class CNewPlayerDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "NewPlayerDlg\\NewPlayerDlg.xml";
    static constexpr uint16_t MSG_AVATAR_REQ = 1015;
    static constexpr uint16_t MSG_AVATAR_ACK = 1016;
    // Rows: 0 skin tone, 1 body shape, 2 to 5 the clothes of body slots 1, 2, 3 and 5.
    static constexpr int ROWS = 6;
    static constexpr int CLOTHES_CHOICES = 4;

    // The value each row sends and puts on the preview, for a gender (0 female, 1 male).
    static uint8_t SkinToneValue(uint8_t choice);
    static uint8_t BodyShapeValue(uint8_t choice);
    static int32_t ClothesItem(int clothesRow, uint8_t gender, uint8_t choice);
    static const char* ChoiceName(int row, uint8_t gender, uint8_t choice);
    // The body slot the clothes row (0 to 3) dresses.
    static int ClothesSlot(int clothesRow);

    CNewPlayerDlg(std::string name, uint8_t gender);
    ~CNewPlayerDlg() override;

    void Create() override;
    void Activate() override;
    void Deactivate() override;
    void OnMessage(plat::CMsg& msg) override;
    // Neither Escape nor a close button ends it.
    void RequestClose() override {}

    void OnLeftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRightClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint8_t Choice(int row) const { return m_choices[static_cast<size_t>(row)]; }
    const CPlayerInfo* Preview() const { return m_pPreview.get(); }

private:
    void Step(int row, int delta);
    void FillPreview();
    void BuildModel();
    void RefreshLabels();
    void ResetViewAngles();
    int ButtonRow(const std::array<Ctl2D::CCtlBase*, ROWS>& buttons, const Ctl2D::CCtlElement* source) const;

    std::string m_strName;
    uint8_t m_nGender = 0;
    // Skin tone 0 to 2, body shape 0 or 1 (starts at 1), clothes 0 to 3 each.
    std::array<uint8_t, ROWS> m_choices{0, 1, 0, 0, 0, 0};
    std::array<Ctl2D::CCtlBase*, ROWS> m_left{};
    std::array<Ctl2D::CCtlBase*, ROWS> m_right{};
    Ctl2D::CCtlAvtShow* m_pView = nullptr;
    std::unique_ptr<CPlayerInfo> m_pPreview;
};
