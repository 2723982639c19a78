// The own pet's dialog: one of the player's pets at a time with its turning model, name, level,
// expiry, experience, satiety, mood and action points, its perk and its state; the carried pet
// comments on hunger and mood in a bubble, and a monster pet counts down to its gift.
#pragma once

#include <cstdint>

#include "DlgBase.h"
#include "platform/net/Msg.h"

struct CPetInfo;

class CPetInfoDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "PetInfoDlg\\PetInfoDlg.xml";
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_PET_LIST_REQ = 11010;
    static constexpr uint16_t MSG_PET_INFO_NTF = 11011;
    static constexpr uint16_t MSG_PET_EVENT_NTF = 11013;
    static constexpr uint16_t MSG_PET_BAG_REQ = 11014;
    static constexpr uint16_t MSG_PET_STATUS_NTF = 11019;
    static constexpr int kPetSlots = 16;

    CPetInfoDlg();
    ~CPetInfoDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override;

    // The perk text of a pet kind at a level (empty above 50 and for kinds without one).
    static const char* GetPetPerkText(int32_t kind, int32_t level);
    // The experience a level's bar is measured against (0 from level 50 on).
    static int32_t ExperienceForLevel(int32_t level);
    static bool IsMonsterPet(int32_t kind) { return kind >= 1000145 && kind <= 1000167; }

    int32_t GetSelected() const { return m_nSelected; }
    int32_t GetPetCount() const { return m_nPetCount; }
    int32_t GetGiftRemainingMs() const { return m_nGiftRemaining; }

    void OnCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStepClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    CPetInfo* Selected() const;
    void ShowViewer(int slot, bool show);
    void HideViewers();
    void PlaceBubble(uint8_t stage);
    void ShowPetDetails();
    void ShowNoPet();
    void PlayVoice();
    void OnPetInfoNtf(plat::CMsg& msg);
    void OnPetStatusNtf(plat::CMsg& msg);
    void StepBubble(uint32_t now);
    void StepGiftCountdown(uint32_t now);

    int32_t m_nSelected = 0;
    int32_t m_nPetCount = 0;
    uint32_t m_nAdventureTime = 0;
    int32_t m_nGiftRemaining = -1;
    uint32_t m_nGiftStep = 0;
    bool m_bGiftRunning = false;
    uint32_t m_nCycleStart = 0;
    bool m_bCycleSteps[6] = {true, true, true, true, true, true};
    bool m_bSelectedCarried = false;
};
