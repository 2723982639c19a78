// Another player's bangles, read only: the bangle of a category at an index with its texts, the
// player's equipped display box and the list of recent bangle gifts. The player is the player
// manager's target name when the dialog is created.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "dialog/bangle/BangleParts.h"

namespace Ctl2D {
class CCtlElement;
}

class CBangleSystemShowDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "BangleSystem\\BangleSystemShow.xml";
    static constexpr uint16_t MSG_LIST_REQ = 15004;
    static constexpr uint16_t MSG_LIST_ACK = 15005;
    static constexpr uint16_t MSG_SHOW_REQ = 15032;
    static constexpr uint16_t MSG_SHOW_ACK = 15033;
    static constexpr uint16_t MSG_DETAIL_REQ = 15034;
    static constexpr uint16_t MSG_DETAIL_ACK = 15035;
    static constexpr uint16_t MSG_BOX_REQ = 15036;
    static constexpr uint16_t MSG_BOX_ACK = 15037;
    // The dialog-result code that asks its owner for a (new) display.
    static constexpr int32_t CHOICE_CODE = 12;

    // Where a kind's bangle picture and first text stand; kinds without a row move nothing.
    struct Placement {
        uint32_t bangleId;
        bool moveBangle;
        int bangleX, bangleY;
        int textX, textY;
    };
    static const Placement* PlacementOf(uint32_t bangleId);

    CBangleSystemShowDlg() = default;
    ~CBangleSystemShowDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    const std::string& GetPlayerName() const { return m_strPlayer; }
    int32_t GetShowIndex() const { return m_nShowIndex; }
    uint32_t GetShowCategory() const { return m_showCategory; }
    const bangle_parts::BangleCounts& GetCounts() const { return m_counts; }
    const std::vector<bangle_parts::BangleGift>& GetGifts() const { return m_gifts; }
    // The pictures last put on the bangle and the box control.
    const std::string& GetBanglePicture() const { return m_strBanglePicture; }
    const std::string& GetBoxPicture() const { return m_strBoxPicture; }
    // The second text of the entry shown (its label stays hidden).
    const std::string& GetSecondText() const { return m_strSecond; }

private:
    void OnStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCategory(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnShowAck(plat::CMsg& msg);
    void OnDetailAck(plat::CMsg& msg);
    void OnBoxAck(plat::CMsg& msg);
    void OnListAck(plat::CMsg& msg);
    void SendNamed(uint16_t id);
    void SendDetail();
    void ShowBangle(const std::string& picture);

    std::string m_strPlayer;
    int32_t m_nShowIndex = 0;
    uint32_t m_showCategory = 0;
    bangle_parts::BangleCounts m_counts;
    std::vector<bangle_parts::BangleGift> m_gifts;
    std::string m_strBanglePicture;
    std::string m_strBoxPicture;
    std::string m_strSecond;
};
