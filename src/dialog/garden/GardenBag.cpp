// The garden's bag window (items, refine materials, flowers, decorations) and the bouquets:
// packing flowers and giving a bouquet through the send-flower window.
#include <algorithm>
#include <cstdio>

#include "2DControl/CtlStatic.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/garden/GardenControls.h"
#include "dialog/garden/GardenDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;
using namespace garden_controls;

namespace {

// One tab of the bag window. rows is how many record rows the panel draws at once, perLine how
// many records one scroll position skips, and pageSize what the scroll bar is given.
struct GbPage {
    const char* tab;
    const char* panel;
    int rows;
    int perLine;
    int pageSize;
};
// The order is the page number: it must match the lists in OpenStorePage, the cases of
// ClearStoreRows and the page choice in ShowStorePage. With 8, 4, 8, scroll position 1 starts at
// record 4 and shows up to eight records.
constexpr GbPage kGbPages[4] = {{"StoreItem", "ItemStore", 8, 4, 8},
                                {"StoreRefine", "RefineStore", 4, 2, 4},
                                {"StoreFlower", "FlowerStore", 3, 3, 3},
                                {"StoreDecoration", "DecorationStore", 4, 2, 4}};

std::string GbShopPicture(int32_t id) { return "StateGarden\\Shop_" + std::to_string(id) + ".an"; }

}  // namespace

// A toggle: hiding the window here keeps the lists and the page, unlike OnCloseStore, and the
// store request goes out after either branch.
void CGardenDlg::OnGardenStore(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nCursor = 0;
    if (!GdShown("GardenStore")) {
        ShowControl("GardenStore", true);
        SetPlotControlsForWindow(false);
    } else {
        HideControl("GardenStore");
        SetPlotControlsForWindow(true);
    }
    HideControl("GardenShop");
    Send(plat::CMsg(garden::MSG_STORE_REQ));
}

// Besides hiding the window this drops the records and returns to page 0, so OnBouquetPacked or
// OnBouquetSent finds no flower record to change until the list is filled again.
void CGardenDlg::OnCloseStore(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code) || !FindControl("GardenStore")) return;
    SetPlotControlsForWindow(true);
    HideControl("GardenStore");
    m_vecStoreItems.clear();
    m_vecStoreRefine.clear();
    m_vecStoreFlowers.clear();
    m_vecStoreDecos.clear();
    m_nStorePage = 0;
}

void CGardenDlg::OnStoreItem(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenStorePage(0);
}
void CGardenDlg::OnStoreRefine(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenStorePage(1);
}
void CGardenDlg::OnStoreFlower(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenStorePage(2);
}
void CGardenDlg::OnStoreDecoration(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenStorePage(3);
}

void CGardenDlg::OpenStorePage(int page) {
    // Must run before m_nStorePage changes: ClearStoreRows picks the rows to empty by that member,
    // so later it would empty the new page and leave the old one's pictures and texts behind.
    ClearStoreRows();
    m_nStorePage = page;
    for (int p = 0; p < 4; ++p) {
        GdHold(kGbPages[p].tab, p == page);
        ShowControl(kGbPages[p].panel, p == page);
    }
    m_nStoreLine = 0;
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("GardenStore_Scroll")) {
        const std::vector<GardenBagRecord>* lists[4] = {&m_vecStoreItems, &m_vecStoreRefine, &m_vecStoreFlowers,
                                                        &m_vecStoreDecos};
        bar->SetLineStep(2);
        bar->SetPageSize(kGbPages[page].pageSize);
        bar->SetRange(0, ScrollMax(lists[page]->size(), kGbPages[page].perLine, kGbPages[page].pageSize));
        bar->SetPos(bar->GetMin());
    }
    ShowStorePage();
}

void CGardenDlg::OnStoreScroll(CCtlElement*, int32_t position) {
    if (position == m_nStoreLine) return;
    // Counts lines, not records: ShowStorePage multiplies it by the page's perLine, so position 2
    // starts at record 8 on the item page but at record 4 on the refine page.
    m_nStoreLine = position;
    ShowStorePage();
}

// Empties the rows of the page in m_nStorePage and touches no other page. The texts are emptied
// too, because ShowStorePage skips rows without a record and would leave their former text
// standing.
void CGardenDlg::ClearStoreRows() {
    switch (m_nStorePage) {
    case 0:
        for (int r = 1; r <= 8; ++r) {
            HideControl(GdN("avtItem", r));
            GdText(GdN("ItemName", r), "");
            GdText(GdN("ItemNumber", r), "");
        }
        break;
    case 1:
        for (int r = 1; r <= 4; ++r) {
            HideControl(GdN("avtRefine", r));
            for (const char* prefix : {"RefineName", "RefineDescription", "RefineNumber"}) GdText(GdN(prefix, r), "");
        }
        break;
    case 2:
        for (int r = 1; r <= kFlowerRows; ++r) {
            HideControl(GdN("avtFlower", r));
            for (const char* prefix : {"FlowerName", "FlowerNum1", "FlowerNum2", "FlowerTips"}) GdText(GdN(prefix, r), "");
        }
        break;
    default:
        for (int r = 1; r <= 4; ++r) {
            HideControl(GdN("avtDecoration", r));
            for (const char* prefix : {"DecorationName", "DecorationNum", "DecorationTips"}) GdText(GdN(prefix, r), "");
        }
        break;
    }
}

void CGardenDlg::ShowStorePage() {
    ClearStoreRows();
    if (m_nStorePage < 0 || m_nStorePage > 2) return;
    const GbPage& page = kGbPages[m_nStorePage];
    const std::vector<GardenBagRecord>& records =
        m_nStorePage == 0 ? m_vecStoreItems : m_nStorePage == 1 ? m_vecStoreRefine : m_vecStoreFlowers;
    // OnPacking, OnPackConfirmed and OnGive read this array to learn what a row shows. Zero means
    // nothing to act on, so a row that gets no flower now must not keep an earlier key.
    if (m_nStorePage == 2) m_nFlowerRowKey.fill(0);
    const int n = static_cast<int>(records.size());
    const int first = std::max(0, m_nStoreLine) * page.perLine;
    const int rows = n >= first + page.rows ? page.rows : n - first;
    // Refine and flower records hold a bag id, which is not the table's key, so their entry is
    // searched by its bagId value. On the item page the record's id is the key itself.
    auto byBagId = [this](uint32_t bagId) {
        return std::find_if(m_mapItemTable.begin(), m_mapItemTable.end(),
                            [bagId](const auto& row) { return static_cast<uint32_t>(row.second.bagId) == bagId; });
    };
    for (int r = 0; r < rows; ++r) {
        const GardenBagRecord& rec = records[static_cast<size_t>(first + r)];
        const int k = r + 1;
        if (rec.id == 0) continue;
        if (m_nStorePage == 0) {
            SetPicture(GdN("avtItem", k), GbShopPicture(static_cast<int32_t>(rec.id)));
            ShowControl(GdN("avtItem", k), true);
            GdNumber(GdN("ItemNumber", k), static_cast<int32_t>(rec.count));
            ShowControl(GdN("ItemNumber", k), true);
            auto info = m_mapItemTable.find(static_cast<int32_t>(rec.id));
            // Without a table entry an item still shows its picture and count, just no name.
            // Refine and flower rows stay blank then, as their picture name needs the table key.
            if (info != m_mapItemTable.end()) GdText(GdN("ItemName", k), info->second.name);
            continue;
        }
        auto row = byBagId(rec.id);
        if (row == m_mapItemTable.end()) continue;
        if (m_nStorePage == 1) {
            SetPicture(GdN("avtRefine", k), GbShopPicture(row->first));
            ShowControl(GdN("avtRefine", k), true);
            GdText(GdN("RefineDescription", k), row->second.description);
            GdText(GdN("RefineName", k), row->second.name);
            GdNumber(GdN("RefineNumber", k), static_cast<int32_t>(rec.count));
            ShowControl(GdN("RefineNumber", k), true);
        } else {
            m_nFlowerRowKey[static_cast<size_t>(r)] = static_cast<uint32_t>(row->first);
            SetPicture(GdN("avtFlower", k), GbShopPicture(row->first));
            ShowControl(GdN("avtFlower", k), true);
            GdText(GdN("FlowerTips", k), row->second.description);
            GdText(GdN("FlowerName", k), row->second.name);
            GdNumber(GdN("FlowerNum1", k), static_cast<int32_t>(rec.count));
            GdNumber(GdN("FlowerNum2", k), static_cast<int32_t>(rec.bouquetCount));
            ShowControl(GdN("FlowerNum1", k), true);
            ShowControl(GdN("FlowerNum2", k), true);
        }
    }
}

// flowerCount replaces the stored count, while the bouquets go up by one from the value held here:
// 20 flowers and 2 bouquets, given a flowerCount of 11, become 11 and 3. An id that is not in the
// list changes nothing and just redraws the page.
void CGardenDlg::OnBouquetPacked(uint32_t flowerId, uint32_t flowerCount) {
    auto record = std::find_if(m_vecStoreFlowers.begin(), m_vecStoreFlowers.end(),
                               [flowerId](const GardenBagRecord& r) { return r.id == flowerId; });
    if (record != m_vecStoreFlowers.end()) {
        ++record->bouquetCount;
        record->count = flowerCount;
    }
    ShowStorePage();
}

void CGardenDlg::OnBouquetSent(int32_t bouquetId) {
    auto record = std::find_if(m_vecStoreFlowers.begin(), m_vecStoreFlowers.end(), [bouquetId](const GardenBagRecord& r) {
        // The sign is tested before the cast, since -1 would turn into 4294967295 and be compared
        // as a real id.
        return bouquetId >= 0 && r.bouquetId == static_cast<uint32_t>(bouquetId);
    });
    if (record != m_vecStoreFlowers.end() && record->bouquetCount > 0) --record->bouquetCount;
    ShowStorePage();
}

// --- bouquets ------------------------------------------------------------------------------------

void CGardenDlg::OnPacking(uint32_t code, CCtlElement* source, uint32_t) {
    // Button names count from 1 and m_nFlowerRowKey from 0. Row 0 means the source is no pack
    // button and has to be ruled out before the array is read, or the index would be -1.
    const int row = GdRowOf(source, "BtnPacking", kFlowerRows);
    // An empty row, or a flower the item table lacks, has nothing to pack: no question either.
    if (!IsPress(code) || row == 0 || m_nFlowerRowKey[static_cast<size_t>(row - 1)] == 0) return;
    // The question's answer carries its row, so the bouquet the send window holds stays as it is.
    char text[96];
    std::snprintf(text, sizeof text, "是否花费%dM币/H币来打包花束？", kPackPrice);
    CNoticeDlg* box = OpenNoticeBox(6, text);
    // The callback holds a bare this, so it goes through MakeGuardedAnswer together with m_alive.
    // It passes the 0-based row: BtnPacking2 arrives in OnPackConfirmed as 1.
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, row](int answer) { OnPackConfirmed(answer, row - 1); }));
}

// Checks again what OnPacking checked, because time passes before the answer: the bag may have
// been redrawn, and a row emptied since then sends nothing.
void CGardenDlg::OnPackConfirmed(int answer, int row) {
    if (answer != CNoticeDlg::ANSWER_YES || row < 0 || row >= kFlowerRows) return;
    // The row the question was asked for, even if a give changed the selection meanwhile.
    const uint32_t key = m_nFlowerRowKey[static_cast<size_t>(row)];
    if (key == 0) return;
    auto info = m_mapItemTable.find(static_cast<int32_t>(key));
    if (info == m_mapItemTable.end()) return;
    // Packing costs coins: through the security password guard, once until its answer.
    const auto bagId = static_cast<uint32_t>(info->second.bagId);
    m_pack.Send(bagId, plat::CMsg(garden::MSG_PACK_REQ) << bagId, 0);
}

// Follows a chain: button to row, row to table key, key to flower record, record to bouquetId, and
// that to the bouquet's own table entry. The send window opens only if no link is missing and at
// least one bouquet is packed.
void CGardenDlg::OnGive(uint32_t code, CCtlElement* source, uint32_t) {
    const int row = GdRowOf(source, "BtnGive", kFlowerRows);
    if (!IsPress(code) || row == 0) return;
    const uint32_t key = m_nFlowerRowKey[static_cast<size_t>(row - 1)];
    if (key == 0) return;
    auto record = std::find_if(m_vecStoreFlowers.begin(), m_vecStoreFlowers.end(),
                               [key](const GardenBagRecord& r) { return r.itemKey == key; });
    if (record == m_vecStoreFlowers.end() || record->bouquetCount < 1) return;
    m_nBouquetSel = static_cast<int32_t>(record->bouquetId);
    auto info = m_mapItemTable.find(static_cast<int32_t>(record->bouquetId));
    if (info == m_mapItemTable.end()) return;
    GdText("SFFlowerName", info->second.name);
    SetPicture("SFFlower", "StateGarden\\Flower" + std::to_string(record->bouquetId) + ".an");
    ShowControl("SFFlower", true);
    ShowControl("SFSendFlower", true);
}

void CGardenDlg::OnSendFlower(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_nBouquetSel < 0) return;
    const std::string name = plat::CutGbk(GdTextOf("SFFriendName"), garden::kNameBytes);
    // A bouquet given away is something of value: through the security password guard, once.
    m_flowerGift.Send(m_nBouquetSel, plat::CMsg(garden::MSG_SEND_FLOWER_REQ) << name << static_cast<uint32_t>(m_nBouquetSel), 0);
}

void CGardenDlg::OnSendFlowerClose(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) HideControl("SFSendFlower");
}

void CGardenDlg::FillSendFlowerList() {
    // Negative when the list is shorter than the scroll position: 12 friends with a first of 15
    // give -3, which the clamp turns into 0 so that the rows are emptied. The count is kept for
    // OnSendFlowerRowHover.
    const int left = static_cast<int>(m_vecFriends.size()) - m_nSendListFirst;
    m_nSendListCount = std::clamp(left, 0, kSendRows);
    for (int r = 0; r < kSendRows; ++r) {
        // Rows past the list are emptied so a shorter page leaves no stale name.
        GdText(GdN("SFName", r + 1),
               r < m_nSendListCount ? m_vecFriends[static_cast<size_t>(m_nSendListFirst + r)].name : std::string());
    }
}

void CGardenDlg::OnSendFlowerRowHover(CCtlElement* source, uint32_t state) {
    const int row = GdRowOf(source, "SFSelect", kSendRows);
    // 0 tells the pointer entered; the highlight stays until another row is entered.
    if (row == 0 || state != 0) return;
    // The rows are reset first, as leaving a row resets nothing; a row without a friend then stays
    // plain.
    for (int r = 1; r <= kSendRows; ++r) SetPicture(GdN("SFFriend", r), m_sendRowPic[0]);
    if (row - 1 < m_nSendListCount) SetPicture(GdN("SFFriend", row), m_sendRowPic[1]);
}

void CGardenDlg::OnSendFlowerRowClick(uint32_t code, CCtlElement* source, uint32_t) {
    const int row = GdRowOf(source, "SFSelect", kSendRows);
    if (!IsPress(code) || row == 0) return;
    // Read from the label and not from m_vecFriends, which SortFriends may have reordered since
    // the rows were filled: the name taken is the one on screen.
    const std::string name = GdTextOf(GdN("SFName", row));
    if (name.empty()) return;
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SFFriendName"))) edit->SetText(name.c_str());
    else GdText("SFFriendName", name);
    for (int r = 1; r <= kSendRows; ++r) SetPicture(GdN("SFFriend", r), m_sendRowPic[0]);
    HideControl("SFFriendList");
}
