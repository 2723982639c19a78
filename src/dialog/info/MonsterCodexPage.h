// The monster codex of the profile: the hunt's monsters four to a page, each card with its model
// (or the unknown picture), number, name, taming pips and tame button, the own hunt points with
// the next title, and taming with the naming window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialog/info/PlayerInfoPage.h"

class CMonsterCodex;
class CMonsterInfo;

namespace Ctl2D {
class CCtlElement;
}

class CMonsterCodexPage final : public CPlayerInfoPage {
public:
    static constexpr int kCards = 4;
    static constexpr int kPips = 6;
    static constexpr int32_t kTopPoints = 99999;
    static constexpr int32_t kFirstKind = 1000145, kLastKind = 1000167;

    void Create() override;
    void Update() override {}
    void Release() override {}
    void OnMessage(plat::CMsg& msg) override;
    void Open() override;
    void Close() override;
    virtual void ShowPage(const int32_t& first);

    int32_t FirstIndex() const { return m_nFirst; }
    int32_t SelectedCard() const { return m_nSelected; }
    bool NeedsName(int card) const { return card >= 0 && card < kCards && m_needsName[card] != 0; }
    // The digit step of the hunt-point display.
    static int HuntDigitStep(int32_t points);
    // The pips lit for a taming degree of a required degree (at least one).
    static int TamePips(int32_t degree, int32_t required);
    // The model placement of a pet kind; false for kinds outside the table.
    static bool ModelPlacement(int32_t kind, float& scale, float& y);
    // The shown hunt points and upper value.
    int32_t ShownPoints() const { return m_nPoints; }
    int32_t ShownUpper() const { return m_nUpper; }

    void OnCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTameClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNameButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTameConfirm(int answer);

private:
    struct Placement {
        float x = 0, y = 0;
        bool known = false;
    };
    void ShowHuntPoints(int32_t points, int32_t upper);
    void ShowStateRow(int card, int state);
    void ShowNumber(int card, int32_t number);
    void ShowModel(int card, const CMonsterInfo* info);
    void ShowUnknown(int card);
    void ShowPips(int card, int32_t degree, int32_t required);

    CMonsterCodex* m_pCodex = nullptr;
    std::string m_cardNames[kCards];
    uint8_t m_needsName[kCards] = {};
    int32_t m_nFirst = 0;
    int32_t m_nSelected = 0;
    int32_t m_nPoints = 0, m_nUpper = 0;
    Placement m_current, m_slash, m_max;
    uint8_t m_bWindowWaits = 0;
    // Whether the taming request out made a new pet (1) or extended one (0); -1 when none is
    // out. Its answer speaks of that request, whichever page is shown by then.
    int8_t m_nTameNamed = -1;
    // Answers of message boxes still open when the page goes find it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
