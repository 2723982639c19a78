// The upgrade panel the scout, academy and research room dialogs share: the facility's level, the
// upgrade button with the tip that says why it is disabled, the countdown of a running upgrade and
// the speed-up of it for M coins. The server decides and times every upgrade; the panel asks, counts
// down on the facility's countdown group and keeps the shown agency record in step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PaidRequest.h"
#include "platform/net/Msg.h"
#include "store/AgencyStore.h"

class CSpeedUpPanel;
namespace Ctl2D {
class CCtlElement;
}

struct FacilityUpgradeKind {
    uint32_t facility;  // 0 scout, 1 academy, 2 research room
    int32_t group;      // its countdown group
    int32_t AgencyRecord::*level;
    const char* table;  // the level table in "Datas.bin"
    const char* levelLabel;
    const char* button;
    const char* tip;
    // Shown while an upgrade runs; the first holds the countdown label.
    std::vector<std::string> running;
    const char* countdownLabel;
    // Opens the speed-up window; locked while a speed-up is out.
    const char* speedUpButton;
    const char* question;  // %d: the price
    // The scout and academy need the low byte of column 0, the research room the whole number.
    bool lowByteRequirement;
    // The academy also explains its study limits in "Tip".
    bool studyTip;
};

class CFacilityUpgrade {
public:
    static constexpr uint16_t MSG_UPGRADE_REQ = 63062;
    static constexpr uint16_t MSG_UPGRADE_ACK = 63063;
    static constexpr uint16_t MSG_SPEED_UP_REQ = 63068;
    static constexpr uint16_t MSG_SPEED_UP_ACK = 63069;
    static constexpr const char* kTopLevel = "已经达到最高等级！";

    using Rows = std::vector<std::vector<int32_t>>;
    // Sends an upgrade request the way the owning dialog sends its requests.
    using Sender = std::function<void(const plat::CMsg&)>;

    static const FacilityUpgradeKind& KindOf(uint32_t facility);
    // The facility's level table from "Datas.bin" (rows of `columns` numbers; none when missing).
    static Rows LoadRows(const FacilityUpgradeKind& kind, size_t columns);
    // Seconds an upgrade runs: the table's duration shortened by the research bonus percent, less
    // half the round trip once it took over 2 s; never below 0.
    static uint32_t Duration(uint32_t tableSeconds, int32_t bonusPercent, uint32_t elapsedSeconds);
    // Column 0 of the next row as the facility reads it.
    static int32_t RequiredLevel(const FacilityUpgradeKind& kind, int32_t column0);

    CFacilityUpgrade(const FacilityUpgradeKind& kind, Rows rows, Sender send);

    // The button or the running controls, as the countdown group stands, and the tip.
    void Open();
    void RefreshTip();
    void OnUpgradeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The upgrade and speed-up answers and the screen's upgraded notice; false for other ids.
    bool OnMessage(plat::CMsg& msg);
    // Each frame: the countdown, and the speed-up window's time left while it shows.
    void Update(CSpeedUpPanel* panel);
    // The speed-up window's listener.
    void OnSpeedUpRow(int32_t row);

    const Rows& GetRows() const { return m_rows; }
    int32_t Level() const;
    bool IsRunning() const;

private:
    void OnAnswer(int answer);
    void OnUpgradeAck(plat::CMsg& msg);
    void OnSpeedUpAck(plat::CMsg& msg);
    void OnUpgradedNotice(plat::CMsg& msg);
    void Complete();
    void ShowRunning(bool running);
    void ShowLevel();

    const FacilityUpgradeKind& m_kind;
    Rows m_rows;
    Sender m_send;
    // An upgrade spends star coins, not guarded by the password, but asked once until its answer:
    // the level it was confirmed from.
    CPaidRequest<int32_t> m_upgrade;
    // A speed-up spends M coins: the facility it was confirmed for.
    CPaidRequest<uint32_t> m_speedUp;
    // The question answers only while the panel lives.
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
};
