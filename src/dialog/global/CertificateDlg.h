// The couple certificate of the player picked last in a player pop-up (possibly the local player):
// background by the certificate item, number, ring, both partners as avatars with their names,
// the lovers' name line and a free text, which the certificate's owner may edit.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "chat/WordFilter.h"

class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
}

class CCertificateDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CertificateDlg\\CertificateDlg.xml";
    static constexpr const char* kPictures = "CertificateDlg\\";
    static constexpr uint16_t MSG_CERTIFICATE_ACK = 6519;
    static constexpr uint16_t MSG_EDIT_ACK = 6521;
    static constexpr uint32_t VIEW_COLOUR = 0xFFFFFFFF;
    static constexpr uint32_t EDIT_COLOUR = 0xFFFFDED0;
    static constexpr uint32_t TEXT_COLOUR = 0xFF800080;
    static constexpr size_t TEXT_BUFFER = 20;

    // A background: a single picture ("x.an") or the stem of a numbered animation.
    struct Background {
        const char* picture;
        int32_t frames;
        uint32_t frameMs;
        int32_t x, y;
    };

    CCertificateDlg();
    ~CCertificateDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    static const Background& BackgroundOf(uint32_t itemId);
    // The ring's item id of a ring index (0 outside 1 to 15).
    static int32_t RingItem(uint8_t index);
    // A look block into a fresh record; false when the message ends early.
    static bool ReadLook(plat::CMsg& msg, CPlayerInfo& record);

    void OnModify(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAccept(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTextChange(Ctl2D::CCtlElement* source);

    bool IsEditing() const { return m_bEditing; }
    uint32_t GetNumber() const { return m_nNumber; }
    const std::string& GetBackgroundPicture() const { return m_strBackground; }

private:
    void OnCertificate(plat::CMsg& msg);
    void OnEditAck(plat::CMsg& msg);
    void ShowBackground(uint32_t itemId);
    void SetEditing(bool editing);

    CWordFilter m_filter;
    bool m_bBound = false;
    bool m_bEditing = false;
    bool m_bFiltering = false;
    uint32_t m_nNumber = 0;
    std::string m_strBackground;
};
