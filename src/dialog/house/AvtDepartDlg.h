// The outfit split: a permanent outfit from the wardrobe taken apart into materials. It shows the
// outfit on a preview with four lines about its kind from "AvatarDepart.txt"; "Depart" asks the
// server, whose answer lists the materials received and closes the dialog.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "data/BagItem.h"
#include "platform/net/Msg.h"

namespace Ctl2D {
class CCtlElement;
}

namespace outfit_split {

constexpr int kRows = 260;
constexpr int kFields = 260;
constexpr size_t kLineLimit = 259;
constexpr int kMaterials = 27;
constexpr int kWingMaterial = 26;

using SplitTable = std::vector<std::vector<std::string>>;

// The rows of the table text: one per non-empty line (CR LF or LF ends), split at commas on
// character boundaries with runs of commas as one. Lines past 259 bytes, rows past 260 and fields
// past 260 are cut, each kind logged once.
SplitTable ParseSplitTable(std::string_view text);
// Reads "AvatarDepart.txt" from "Datas.bin"; an empty table when it does not open.
SplitTable LoadSplitTable();
// The row an item's dress type selects: its part type, with 50 read as 2 and 51 and 57 as 7.
int32_t SplitRowOf(int32_t dressType);
// The material of an index; empty past the table.
const char* MaterialName(int32_t index);
// One (index, count) pair of the answer.
struct MaterialPair {
    uint8_t index = 0;
    uint8_t count = 0;
};
// The answer's text: one line per pair, the wings summed into one line after the others.
std::string MaterialText(const std::array<MaterialPair, 3>& pairs);

}  // namespace outfit_split

class CAvtDepartDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MyHouseDlg\\AvtDepartDlg.xml";
    static constexpr const char* kTableFile = "AvatarDepart.txt";
    static constexpr uint16_t MSG_WARDROBE_ACTION_REQ = 2143;
    static constexpr uint16_t MSG_WARDROBE_ACTION_ACK = 2144;
    static constexpr uint32_t kRowColour = 0xFF3B0065;

    CAvtDepartDlg(uint32_t itemId, std::vector<CBagItem> records, int32_t recordIndex);
    ~CAvtDepartDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    uint32_t GetItemId() const { return m_nItemId; }
    const outfit_split::SplitTable& GetTable() const { return m_table; }
    // The text of the last answer's message box ("" before one).
    const std::string& GetResultText() const { return m_resultText; }

    void OnDepartClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBackClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The owners' chain: a wardrobe that closed with its split request set gives the split of its
    // chosen outfit (the request cleared); any other dialog gives none.
    static CAvtDepartDlg* FromClosedWardrobe(CDlgBase* wardrobe);
    // The waiting room makes its dialogs without arguments: the split its wardrobe asked for waits
    // here until the room's maker takes it.
    static void HandOver(std::unique_ptr<CAvtDepartDlg> split);
    static CDlgBase* TakeHandedOver();

private:
    void ShowOutfit();
    void OnWardrobeActionAck(plat::CMsg& msg);

    uint32_t m_nItemId;
    // The split uses the outfit up: one request until its answer, "Depart" off meanwhile.
    CPaidRequest<uint32_t> m_depart{CPaidRequestBase::LockControls({"Depart"})};
    std::vector<CBagItem> m_records;
    int32_t m_nRecordIndex;
    outfit_split::SplitTable m_table;
    std::string m_resultText;
};
