// What the couple and the close-friend dialogs of the hall's wedding place share: the paged window
// with its main-page buttons, the friend picker, the ring pickers filled from the item bag, the
// apply, break and ring-change requests behind a confirmation, the answers' texts, the track title
// and the place buttons that close the dialog for a walk through the hall.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlElement.h"
#include "DlgBase.h"
#include "platform/net/Msg.h"
#include "state/NowPlayingLabel.h"

class CPlayerInfo;

struct PairRingEntry {
    uint8_t ring = 0;
    std::string name;
};

class CPairDlgBase : public CDlgBase {
public:
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_FRIEND_LIST_REQ = 2031, MSG_FRIEND_LIST_ACK = 2032;
    static constexpr uint16_t MSG_APPLY_REQ = 6500, MSG_APPLY_NTF = 6501;
    static constexpr uint16_t MSG_BREAK_REQ = 6502, MSG_BREAK_ACK = 6503;
    static constexpr uint16_t MSG_RING_CHANGE_REQ = 6506, MSG_RING_CHANGE_ACK = 6507;
    static constexpr uint16_t MSG_USE_ITEM_REQ = 7000, MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint8_t KIND_COUPLE = 0, KIND_CLOSE_FRIEND = 1;
    // Hall destinations: back to the hall overview, and the place buttons' walks.
    static constexpr int kBackToHall = 13;
    static constexpr int PAGE_APPLY = 4, PAGE_BREAK = 5;

    ~CPairDlgBase() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Leave(kBackToHall, m_traits.couple); }

    int GetPage() const { return m_nPage; }
    const std::vector<PairRingEntry>& GetRingEntries() const { return m_rings; }
    // The text of an answer to an application; empty when the dialog opens no box.
    static std::string ApplyAnswerText(uint8_t kind, int32_t code, bool coupleDialog);
    static std::string BreakAnswerText(uint8_t kind, int32_t code);

    struct Traits {
        const char* layout;
        int pages;
        int mainButtons;
        int ringChangePage;
        bool couple;
        const char* foxPack;
        const char* foxModel;
        const char* foxMesh;
        int foxMotion;
    };

protected:
    explicit CPairDlgBase(const Traits& traits);

    static const CPlayerInfo* Own();
    // The relation of this dialog in the own record.
    virtual bool HasRelation(const CPlayerInfo& own) const = 0;
    virtual std::string PartnerOf(const CPlayerInfo& own) const = 0;
    virtual uint8_t OwnRing(const CPlayerInfo& own) const = 0;
    // Empty for a ring number without a fixed name.
    virtual std::string FixedRingName(uint8_t ring) const = 0;
    // 0 for an item that is no ring of this relation.
    virtual uint8_t RingOfItem(uint32_t itemId) const = 0;
    virtual void BindPickers() = 0;
    // The ring an application asks for (the couple's picker); 0 for none.
    virtual uint8_t ChosenRing() const { return 0; }
    virtual void CreateExtra() {}
    virtual void OnPageShown(int page) { (void)page; }
    // Step 3 of the send button: the ring change of this dialog.
    virtual void SendRingChange() = 0;
    virtual void OnRingChangeAck(plat::CMsg& msg) = 0;
    virtual bool OnOtherMessage(plat::CMsg& msg) { (void)msg; return false; }

    void GoToPage(int page);
    // Closes with the hall destination; `transition` restarts the leaving transition first.
    void Leave(int destination, bool transition = true);
    void HideRelationButtons();
    // Opens the confirmation; OK sends the pending request.
    void ConfirmPending(const std::string& text, plat::CMsg request, int sendFlag);
    void FillFriendList();
    // Names the entries on the picker's sub-buttons and hides it.
    void FillPicker(const char* picker);

    const Traits m_traits;
    int m_nPage = 0;
    uint8_t m_bPageChanged = 0;
    plat::CMsg m_pending;
    int m_nPendingFlag = 1;
    std::vector<PairRingEntry> m_rings;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    void OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBack(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnQuit(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnSend(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnFriendToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnFriendPicked(Ctl2D::CCtlElement*, int32_t row);
    void OnPlaceButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OpenMenu(bool apply);
    void OnApplyNtf(plat::CMsg& msg);
    void OnBreakAck(plat::CMsg& msg);

    CNowPlayingLabel m_title{true};
};
