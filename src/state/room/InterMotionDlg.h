// The pair-motion dialog: the twenty motions (those whose card is not in use greyed), a partner
// typed or picked from the players who are free, and the invite button that checks the choice
// and sends the invitation. The waiting room opens it from its player menu; the love house opens
// it with its two residents as a fixed pair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlBase;
class CCtlButton;
class CCtlComboButton;
class CCtlEdit;
class CCtlElement;
class CCtlLabel;
class CCtlListCtrl;
}  // namespace Ctl2D

class CInterMotionDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "InterMotion\\intermotion.xml";
    static constexpr uint32_t GREY = 0xFFA4A4A4u;
    static constexpr int NO_PLACE = 6;

    // The posed flags of the first `count` places (16 in the room, 2 in the love house) and the
    // name of the player whose menu opened the dialog.
    CInterMotionDlg(const int32_t* posed, int count, const std::string& targetName);
    ~CInterMotionDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

    // The love house's fixed partner.
    void SetPresetPartner(const std::string& ownName, const std::string& partnerName, uint8_t partnerGender,
                          int32_t partnerPlace);
    void SetLoveHouseMode(bool on) { m_bLoveHouse = on ? 1 : 0; }
    // Told the invited place once the invitation has gone out.
    void SetInviteSent(std::function<void(uint8_t)> sent) { m_inviteSent = std::move(sent); }

    void OnMotionSelected(Ctl2D::CCtlElement* source, int32_t row);
    void OnToggleList(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlayerPicked(Ctl2D::CCtlElement* source, uint32_t index);
    void OnInvite(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    bool IsUsable(int row) const { return row >= 0 && row < 20 && m_usable[row] != 0; }
    // The partners the list offers, in order.
    const std::vector<std::string>& GetCandidates() const { return m_candidates; }

private:
    // The first failed check's text, or null when the invitation may go out.
    const char* CheckInvite(const std::string& text, uint8_t& place, uint32_t& card, uint8_t& sub) const;

    Ctl2D::CCtlListCtrl* m_pMotions = nullptr;
    Ctl2D::CCtlEdit* m_pPlayerName = nullptr;
    Ctl2D::CCtlButton* m_pInvite = nullptr;
    Ctl2D::CCtlLabel* m_pExplain = nullptr;
    Ctl2D::CCtlComboButton* m_pPlayers = nullptr;
    int32_t m_usable[20] = {};
    int32_t m_posed[16] = {};
    std::string m_targetName;
    std::vector<std::string> m_candidates;
    uint8_t m_bPreset = 0;
    std::string m_ownName, m_partnerName;
    uint8_t m_byPartnerGender = 0;
    int32_t m_nPartnerPlace = 0;
    uint8_t m_bLoveHouse = 0;
    std::function<void(uint8_t)> m_inviteSent;
};
