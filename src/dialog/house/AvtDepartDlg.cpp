/*
 * Takes a permanent outfit apart into materials, with a text table describing its kind and the
 * server naming the yield. The table text is cut into lines and comma fields, and the item's dress
 * type picks the row to show. A closed wardrobe that asked for a split is turned into this dialog,
 * which can wait in a static slot until its maker takes it. "Depart" sends one request through
 * m_depart, and an answer is read only while m_depart expects one. The selected pack is shared
 * state, so each switch to another pack ends by selecting "Datas\\UI.bin" again.
 */
#include "dialog/house/AvtDepartDlg.h"

#include <cstdio>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "platform/core/Gbk.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace outfit_split {

namespace {

// The position is the material index the server sends, so the order must not change. The last
// entry, index 26, has to stay the one kWingMaterial points at.
constexpr const char* kSplitMaterials[kMaterials] = {
    "小麦",     "玫瑰花蜜", "菊花蜜",   "牛奶",     "黑松露",   "小牛皮",     "小羊皮",     "玻璃",     "铜片",
    "卡纸",     "染色剂",   "万能火药", "浮云碎片", "质感绒布", "粘稠药水",   "神奇药水",   "天使丝线", "黄金粉末",
    "轻便粉末", "幻影粉末", "初级炼金石", "中级炼金石", "高级炼金石", "完璧石", "保留石",     "好友徽章", "精灵之翼"};

// The fields of one line: commas split, a comma inside a double-byte character does not.
std::vector<std::string> SplitCommaFields(std::string_view line, bool& cut) {
    // Empty fields are dropped, which moves later ones forward: "3,,x" gives {"3", "x"}, so a
    // column cannot be left blank in the table.
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // A lead byte takes the next byte with it unexamined, so the pair is never split. A lead
        // byte that ends the line has no partner and is kept alone.
        if (plat::IsGbkLeadByte(c) && i + 1 < line.size()) {
            field += line.substr(i, 2);
            ++i;
            continue;
        }
        if (c == ',') {
            if (!field.empty()) fields.push_back(std::move(field));
            // The string was moved from above, so it is cleared before it collects the next field.
            field.clear();
            continue;
        }
        field += static_cast<char>(c);
    }
    if (!field.empty()) fields.push_back(std::move(field));
    if (fields.size() > static_cast<size_t>(kFields)) {
        fields.resize(kFields);
        // Set here but never reset, so one flag gathers the cuts of all lines and the caller logs
        // once.
        cut = true;
    }
    return fields;
}

}  // namespace

SplitTable ParseSplitTable(std::string_view text) {
    SplitTable table;
    bool longLine = false, manyRows = false, manyFields = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines take no row: the row number that SplitRowOf selects counts non-empty lines
        // only.
        if (line.empty()) continue;
        // Owns the shortened text while `line` views it, so it must live until the fields have
        // been copied out below.
        std::string kept;
        if (line.size() > kLineLimit) {
            kept = plat::CutGbk(line, kLineLimit);
            line = kept;
            longLine = true;
        }
        // Tested after blank lines are skipped, so empty lines behind row 260 do not count as
        // dropped rows.
        if (table.size() >= static_cast<size_t>(kRows)) {
            manyRows = true;
            break;
        }
        table.push_back(SplitCommaFields(line, manyFields));
    }
    if (longLine) LOG_WARNING("outfit_split::ParseSplitTable", "AvatarDepart.txt: a line past 259 bytes was cut");
    if (manyRows) LOG_WARNING("outfit_split::ParseSplitTable", "AvatarDepart.txt: rows past 260 were dropped");
    if (manyFields) LOG_WARNING("outfit_split::ParseSplitTable", "AvatarDepart.txt: fields past 260 were dropped");
    return table;
}

SplitTable LoadSplitTable() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    const bool opened = ReadPackFileBytes(CAvtDepartDlg::kTableFile, bytes);
    // Selected again before the result is looked at, so a failed read also leaves the UI pack
    // current.
    SelectPack("Datas\\UI.bin");
    if (!opened) return {};
    return ParseSplitTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The last two digits are the part type: 312 gives row 12, 150 gives row 2 and 257 gives row 7. A
// negative type gives -1, which ShowOutfit shows as four empty lines.
int32_t SplitRowOf(int32_t dressType) {
    if (dressType < 0) return -1;
    const int32_t part = dressType % 100;
    if (part == 50) return 2;
    if (part == 51 || part == 57) return 7;
    return part;
}

const char* MaterialName(int32_t index) { return index >= 0 && index < kMaterials ? kSplitMaterials[index] : ""; }

// Wing pairs are held back and summed: (3,2), (26,1), (26,4) gives a line for 牛奶 with 2, then one
// for 精灵之翼 with 5.
std::string MaterialText(const std::array<MaterialPair, 3>& pairs) {
    std::string text;
    int32_t wings = 0;
    // Kept apart from the sum so that a wing pair with count 0 still gets its line.
    bool sawWings = false;
    char line[64];
    for (const MaterialPair& pair : pairs) {
        if (pair.index == kWingMaterial) {
            wings += pair.count;
            sawWings = true;
            continue;
        }
        // An index past the table names nothing and adds no line.
        if (pair.index >= kMaterials) continue;
        std::snprintf(line, sizeof line, "%s\tX %d \n", MaterialName(pair.index), pair.count);
        text += line;
    }
    if (sawWings) {
        std::snprintf(line, sizeof line, "%s\tX %d \n", MaterialName(kWingMaterial), wings);
        text += line;
    }
    return text;
}

}  // namespace outfit_split

namespace {

std::unique_ptr<CAvtDepartDlg>& SplitWaiting() {
    static std::unique_ptr<CAvtDepartDlg> waiting;
    return waiting;
}

void SplitLabel(const std::string& name, const std::string& text) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    if (!label) return;
    label->SetText(text);
    label->SetColor(0xFFFFFFFF);
    SetControlShadow(name, CAvtDepartDlg::kRowColour);
}

}  // namespace

CAvtDepartDlg::CAvtDepartDlg(uint32_t itemId, std::vector<CBagItem> records, int32_t recordIndex)
    : m_nItemId(itemId), m_records(std::move(records)), m_nRecordIndex(recordIndex) {
    // It opens and closes like the wardrobe it replaces.
    SetEffectFlags(true, true, true);
}

CAvtDepartDlg::~CAvtDepartDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Clearing the request makes a second call on the same wardrobe return null. The caller owns the
// new dialog, which holds its own copies of the list and index.
CAvtDepartDlg* CAvtDepartDlg::FromClosedWardrobe(CDlgBase* wardrobe) {
    auto* cabinet = dynamic_cast<CHouseCabinetDlg*>(wardrobe);
    if (!cabinet || !cabinet->IsClosed() || !cabinet->IsSplitRequested()) return nullptr;
    cabinet->ClearSplitRequest();
    return new CAvtDepartDlg(cabinet->GetSelectedItemId(), cabinet->GetShownList(), cabinet->GetClothesSelected());
}

// The slot holds one dialog; one still waiting there is destroyed by the assignment.
void CAvtDepartDlg::HandOver(std::unique_ptr<CAvtDepartDlg> split) { SplitWaiting() = std::move(split); }

// Ownership passes to the caller and the slot becomes empty; null when nothing waits.
CDlgBase* CAvtDepartDlg::TakeHandedOver() { return SplitWaiting().release(); }

// The layout has to exist before the buttons are bound, and the table must be loaded before
// ShowOutfit reads its row.
void CAvtDepartDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    BindClick("Depart", this, &CAvtDepartDlg::OnDepartClick);
    m_pCloseControl = BindClick("Back", this, &CAvtDepartDlg::OnBackClick);
    m_table = outfit_split::LoadSplitTable();
    ShowOutfit();
}

void CAvtDepartDlg::ShowOutfit() {
    const int32_t row = outfit_split::SplitRowOf(house_cabinet::DressTypeOf(m_nItemId));
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("AvtItemList"))) {
        list->DeleteAllItems();
        list->UpdateScrollRange();
        // A lasting empty row lets `cells` be a plain reference when the table has no such row.
        static const std::vector<std::string> kNoRow;
        const std::vector<std::string>& cells =
            row >= 0 && static_cast<size_t>(row) < m_table.size() ? m_table[static_cast<size_t>(row)] : kNoRow;
        // Field 0 is not shown. Missing fields add empty items, so the list is given four lines
        // whatever the row's length.
        for (size_t field = 1; field <= 4; ++field) {
            const int32_t added = list->AddItem(field < cells.size() ? cells[field].c_str() : "");
            if (added >= 0) list->SetItemColor(added, 0, kRowColour);
        }
    }
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtDepartShow"))) {
        SelectPack("Datas\\Avatar.bin");
        view->ShowItem(static_cast<int32_t>(m_nItemId), 0);
        SelectPack("Datas\\UI.bin");
    }
    const bool known = m_nRecordIndex >= 0 && static_cast<size_t>(m_nRecordIndex) < m_records.size();
    SplitLabel("AvtName", known ? m_records[static_cast<size_t>(m_nRecordIndex)].name : "");
    SplitLabel("TimeLimit", "永久");
}

void CAvtDepartDlg::OnDepartClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CMsg depart(MSG_WARDROBE_ACTION_REQ);
    depart << m_nItemId;
    m_depart.SendDirect(m_nItemId, depart, 1);
}

void CAvtDepartDlg::OnBackClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CAvtDepartDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_WARDROBE_ACTION_ACK) OnWardrobeActionAck(msg);
}

// TakeAnswer comes before any reading, so a damaged answer also uses up the request; the dialog
// then stays open.
void CAvtDepartDlg::OnWardrobeActionAck(plat::CMsg& msg) {
    // Only the answer to the split asked here.
    if (!m_depart.TakeAnswer()) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CAvtDepartDlg::OnWardrobeActionAck", "damaged split answer dropped");
        return;
    }
    if (result == 0) {
        std::array<outfit_split::MaterialPair, 3> pairs{};
        // A success carries three pairs, each an index byte followed by a count byte.
        for (outfit_split::MaterialPair& pair : pairs) msg >> pair.index >> pair.count;
        if (msg.IsBad()) {
            LOG_WARNING("CAvtDepartDlg::OnWardrobeActionAck", "damaged split answer dropped");
            return;
        }
        m_resultText = "恭喜获得\n " + outfit_split::MaterialText(pairs);
        OpenNoticeBox(1, m_resultText);
    }
    Close();
}
