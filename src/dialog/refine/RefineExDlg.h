// The event synthesis dialog: three collected items make one final item for G coins; items not yet
// held may be marked to be bought with M coins in the same request. The server sends everything
// shown and decides the outcome.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}

// One item place of the synthesis: its id (0 = no item there), held and special flags.
struct SynthesisItem {
    uint32_t itemId = 0;
    uint32_t have = 0;
    uint32_t special = 0;
};

// What the last info answer said (all zero before it arrives).
struct SynthesisInfo {
    uint32_t synthesisPrice = 0;
    uint32_t purchasePrice = 0;
    uint32_t finalItem = 0;
    uint32_t finalDone = 0;
    std::array<SynthesisItem, 3> items{};

    // The fields after a result of 0; false (and `info` untouched) when the answer is short.
    static bool Read(plat::CMsg& msg, SynthesisInfo& info);
};

class CRefineExDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "RefineExDlg\\RefineExDlg.xml";
    static constexpr uint16_t MSG_INFO_REQ = 19000;
    static constexpr uint16_t MSG_INFO_ACK = 19001;
    static constexpr uint16_t MSG_SYNTHESIS_REQ = 19002;
    static constexpr uint16_t MSG_SYNTHESIS_ACK = 19003;
    static constexpr uint16_t MSG_OPEN_REFINE_REQ = 19004;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr int32_t kSuccessSound = 354;
    static constexpr int32_t kSuccessEffect = 788;
    static constexpr const char* kHelpText =
        "合成方法：在活动界面中收集指定道具，满足合成条件后，点击合成，就可以获得最终道具。合成需要花费一定的G币，"
        "合成的成功率是百分之百哦!";

    CRefineExDlg();
    ~CRefineExDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape: as "ButtonClose".
    void RequestClose() override;

    // The text of a refusal of the synthesis (19003), empty for results without one.
    static std::string SynthesisResultText(uint32_t result);
    static std::string HavePicture(uint32_t itemId);
    static std::string NonePicture(uint32_t itemId);

    const SynthesisInfo& GetInfo() const { return m_info; }
    uint32_t GetMark(int index) const { return m_marks[static_cast<size_t>(index)]; }
    int GetAskedIndex() const { return m_nAsked; }
    const C3DEft& GetEffect() const { return m_effect; }
    // The animation name each picture control was last given ("" when none).
    const std::string& ShownPicture(const std::string& control) const;

private:
    void OnHelp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefine(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCompose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGetItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void OnInfoAck(plat::CMsg& msg);
    void OnSynthesisAck(plat::CMsg& msg);
    void ShowPicture(const std::string& control, const std::string& animation);

    SynthesisInfo m_info;
    std::array<uint32_t, 3> m_marks{};
    int m_nAsked = -1;
    C3DEft m_effect;
    std::map<std::string, std::string> m_shown;
    // The synthesis spends G coins and M coins per marked item: once until its answer, with the
    // marks it was confirmed with.
    CPaidRequest<std::array<uint32_t, 3>> m_synthesis{
        CPaidRequestBase::LockControls({"ButtonCompose", "ButtonGetItem1", "ButtonGetItem2", "ButtonGetItem3"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
