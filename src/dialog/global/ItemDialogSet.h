// The mail, pet child, couple certificate, bangle display, item bag, pet and VIP dialogs of a screen that opens them alike from its
// buttons, pop-up menus and replies: each is created on demand, driven every frame, offered every
// server message and deleted once it has closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/Msg.h"

class CDlgBase;
namespace Ctl2D {
class CCtlElement;
}

// The dialogs a closed profile leads to, made alike by every screen that owns one: the certificate
// of the named player, and the VIP dialog and the bangle display of the player manager's target
// (null while the player manager does not know that player).
CDlgBase* NewCertificateDialog(const std::string& name, int32_t gender);
CDlgBase* NewTargetVipDialog();
CDlgBase* NewTargetBangleShow();

class CItemDialogSet {
public:
    enum Which { MAIL = 0, BABY_INFO = 1, CERTIFICATE = 2, ITEM_BAG = 3, PET_INFO = 4, VIP = 5, BANGLE_SHOW = 6, LOVE_HOUSE = 7,
                 COUNT = 8 };

    CItemDialogSet() = default;
    ~CItemDialogSet() { Clear(); }
    CItemDialogSet(const CItemDialogSet&) = delete;
    CItemDialogSet& operator=(const CItemDialogSet&) = delete;

    // A new mailbox replaces an open one; a receiver opens its send window to that player.
    void OpenMail(const std::string& receiver);
    void OpenBabyInfo();
    // The certificate of the named player (`gender` 0 or 1; anything else asks for nothing).
    void OpenCertificate(const std::string& name, int32_t gender);
    // The VIP dialog of the player manager's target, replacing an open one; nothing opens while
    // the player manager does not know that player.
    void OpenVip();
    // The bangles of the player manager's target player, replacing an open display; nothing when
    // the player manager does not know that player.
    void OpenBangleShow();
    // The love-house information of the named player, replacing an open one.
    void OpenLoveHouseInfo(const std::string& name);
    // An open bag stays as it is.
    void OpenItemBag();
    // The click handler of a screen's item bag button.
    void OnItemBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // An open pet dialog stays as it is.
    void OpenPetInfo();
    void OnPetInfoClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void Drive();
    void Offer(plat::CMsg& msg);
    void Clear();
    // Asks the first open dialog to close; false when none is open.
    bool RequestClose();
    bool IsOpen(Which which) const { return m_dialogs[which] != nullptr; }
    bool AnyOpen() const;
    CDlgBase* Get(Which which) const { return m_dialogs[which]; }
    // Runs before a dialog of the set is made: the owner closes the dialogs of its other sets,
    // which would share the one dialog layer with it.
    void SetBeforeOpen(std::function<void()> hook) { m_beforeOpen = std::move(hook); }

private:
    void Replace(Which which, CDlgBase* dialog);
    void BeforeOpen() const {
        if (m_beforeOpen) m_beforeOpen();
    }

    CDlgBase* m_dialogs[COUNT] = {};
    std::function<void()> m_beforeOpen;
};
