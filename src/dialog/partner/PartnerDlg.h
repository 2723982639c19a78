// The partner team creation dialog: the player types a team name, may ask whether it is free,
// and creates the team. The partner service sends the requests and reads the answers first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {
class CCtlElement;
}

class CPartnerDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "Partner\\PartnerDlg\\dialog.xml";
    static constexpr uint16_t MSG_CREATE_ACK = 12003;
    static constexpr uint16_t MSG_NAME_CHECK_ACK = 12005;

    CPartnerDlg() = default;
    ~CPartnerDlg() override;

    void Create() override;
    void Update() override { m_create.Update(); }
    void OnMessage(plat::CMsg& msg) override;

    // The answer of the creation question: 1 creates the team under the name typed last.
    void OnCreateConfirm(int answer);
    const std::string& GetConfirmedName() const { return m_name; }

    // True when the name has none of the characters a team name must not hold; banned words
    // come here already masked by the word filter.
    static bool IsLegalTeamName(const std::string& filtered);

private:
    void OnBtnCheckName(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnCreate(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCheckNameAck(int32_t result);
    void OnCreateAck(int32_t result);
    std::string TypedName() const;

    std::array<std::vector<PicRecord>, 5> m_levelFrames;
    std::string m_name;
    // The creation costs 1,000 M coins: sent once through the security password, with the name
    // confirmed, the buttons locked until its answer.
    CPaidRequest<std::string> m_create{CPaidRequestBase::LockControls({"create_group", "check_name"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
