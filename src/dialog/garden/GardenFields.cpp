// The plots, the tools and their cursors, the item panel, the ripening countdown, drawing a
// garden, the land markers, visiting friends and leaving.
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/garden/GardenControls.h"
#include "dialog/garden/GardenDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Time.h"
#include "system/CursorMgr.h"
#include "system/InstanceMgr.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;
using namespace garden_controls;

namespace {

// The tool row as one list, so that DrawGarden can lock every tool in a friend's garden and unlock
// the same set on the way back. A tool button missing here would stay usable during a visit.
constexpr const char* kGfToolButtons[] = {"BtnWatering", "BtnPyrethrum", "BtnFertilize", "BtnHerbicide",
                                          "BtnReborn",   "BtnBag",       "BtnWipe"};

// Milliseconds from the instance manager's timer, or from the platform clock when the manager or
// its timer does not exist. TickCountdown subtracts a stamp that DrawGarden took, so both have to
// read the time through here.
uint32_t GfNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::INormalTimer* timer = instances ? instances->GetNormalTimer() : nullptr;
    return timer ? timer->GetTime() : plat::timeGetTime();
}

void GfRefuse(const char* text) { OpenNoticeBox(1, text); }

// Formats with one placeholder may leave out b, because printf ignores surplus arguments. Text
// longer than 95 bytes is cut by snprintf, not written past the buffer.
std::string GfFormat(const char* format, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The bag category a tool's item panel shows (0 none).
uint32_t GfToolCategory(int tool) {
    // These pairs must match the ones OnBag, OnPyrethrum, OnHerbicide and OnFertilize pass to
    // OpenToolPanel: the panel is first filled from their category, but ShowItemPanel redraws it
    // from this one.
    switch (tool) {
    case 1: return 1;
    case 6: return 2;
    case 7: return 3;
    case 8: return 4;
    default: return 0;
    }
}

// The cursor of a picked item: any seed shows the seed cursor; -1 leaves the cursor as it is.
int GfItemCursor(uint32_t item, bool seed) {
    // Seeds are decided by the open tool and not by their id, so new seeds need no entry in the
    // list below.
    if (seed) return 14;
    switch (item) {
    case 102061: return 8;
    case 102062: return 9;
    case 102063: return 10;
    case 102064: return 4;
    case 102065: return 5;
    case 102066: return 6;
    case 102067: return 7;
    default: return -1;
    }
}

int32_t GfPercent(int32_t value, int32_t need) {
    // No need means nothing to fill: the bar stays empty.
    if (need == 0) return 0;
    // The value becomes a float before the multiplication, so large experience values cannot
    // overflow an int32_t. The result is cut, not rounded: 199 of 200 gives 99.5 and shows 99, so
    // the bar is full only when the need is really met.
    const float percent = static_cast<float>(value) * 100.0f / static_cast<float>(need);
    return percent >= 100.0f ? 100 : percent <= 0.0f ? 0 : static_cast<int32_t>(percent);
}

}  // namespace

void CGardenDlg::SetPicture(const std::string& control, const PicRecord& frame) {
    // A control that is missing from the layout or is not a static is skipped without a message.
    if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(control))) picture->SetFrame(frame);
}

void CGardenDlg::SetPicture(const std::string& control, const std::string& picture) {
    if (g_pUIPicMgr) SetPicture(control, g_pUIPicMgr->GetPic(picture, nullptr));
}

void CGardenDlg::Update() {
    // The four requests are different template types, so the list type has to be spelled out with
    // their common base; it cannot be deduced.
    for (CPaidRequestBase* paid : std::initializer_list<CPaidRequestBase*>{&m_landBuy, &m_shopBuy, &m_pack, &m_flowerGift})
        paid->Update();
    TickCountdown();
    // The cursor is applied anew on each update, which is why the handlers only need to set
    // m_nCursor.
    if (g_pCursorMgr) g_pCursorMgr->SetCursorKind(static_cast<uint8_t>(m_nCursor));
}

// Takes at most one second per call off each plant that is in state 1 and still has time left. A
// plant that reaches zero gets stage 2 here, so the tip and the harvest cursor react without a
// redraw of the garden.
void CGardenDlg::TickCountdown() {
    const uint32_t now = GfNow();
    // The unsigned subtraction stays right when the millisecond counter wraps around to zero.
    if (now - m_dwLastTick < 1000) return;
    for (int i = 0; i < garden::kPlots; ++i) {
        if (m_info.m_dwPlantId[i] == 0 || m_info.m_nPlantState[i] != 1 || m_info.m_nSecondsToRipe[i] == 0) continue;
        if (--m_info.m_nSecondsToRipe[i] <= 0) {
            m_info.m_nSecondsToRipe[i] = 0;
            m_info.m_nStage[i] = 2;
        }
    }
    // Moves on by exactly one second instead of to now, so that no remainder is lost. With the
    // last tick at 5000 and now at 7300, this call sets 6000, the next one 7000, and the remaining
    // 300 ms wait. After a long stall the countdown catches up one second per update.
    m_dwLastTick += 1000;
}

// Takes the one-based plot number, unlike the arrays in m_info. A ripe plant tells its fruit count
// and a dead one (stage 3) tells nothing.
std::string CGardenDlg::RipeTip(int plot) const {
    if (plot < 1 || plot > garden::kPlots) return "";
    const int i = plot - 1;
    if (m_info.m_dwPlantId[i] == 0) return "";
    if (m_info.m_nStage[i] == 2) return GfFormat("可收获%d颗果实", m_info.m_nFruitCount[i]);
    if (m_info.m_nStage[i] == 3) return "";
    const int32_t seconds = m_info.m_nSecondsToRipe[i];
    // 7500 seconds give 2 hours and 125 % 60 = 5 minutes. Seconds are dropped, so the last minute
    // reads as 0 minutes.
    const int h = seconds / 3600, m = (seconds / 60) % 60;
    return h != 0 ? GfFormat("剩余%d小时%d分钟成熟", h, m) : GfFormat("剩余%d分钟成熟", m);
}

// Examples: 7 gives {-1, -1, 7}, 40 gives {-1, 4, 0}, 305 gives {3, 0, 5}, and 1500 is shown as
// 999. The units digit is never hidden, so a count of 0 still shows a 0.
std::array<int, 3> CGardenDlg::CountDigits(uint32_t count) {
    const uint32_t shown = std::min<uint32_t>(count, 999);
    std::array<int, 3> digits = {static_cast<int>(shown / 100), static_cast<int>(shown / 10 % 10),
                                 static_cast<int>(shown % 10)};
    // Tested against the whole number and not digit by digit, so the zero in the middle of 305
    // stays visible.
    if (shown < 100) digits[0] = -1;
    if (shown < 10) digits[1] = -1;
    return digits;
}

// --- plot clicks and hovers ----------------------------------------------------------------------

void CGardenDlg::SendField(uint32_t action, uint32_t item, int plot) {
    // The receiver reads three 32-bit values in this order: action, item (0 when the action uses
    // none) and the one-based plot number. Nothing in m_info changes here.
    Send(plat::CMsg(garden::MSG_FIELD_REQ) << action << item << static_cast<uint32_t>(plot));
}

void CGardenDlg::OnFieldClick(uint32_t code, CCtlElement* source, uint32_t) {
    // Plot buttons stay enabled in a friend's garden for the hover tips, so this test is what
    // keeps clicks there from working the plots.
    if (!IsPress(code) || m_bMyGarden != 1) return;
    const int n = GdRowOf(source, "BtnField", garden::kPlots);
    if (n == 0 || n > m_info.m_nLandCount) return;
    const int i = n - 1;
    const bool plant = m_info.m_dwPlantId[i] != 0;
    // The item tools need a picked item; without one the click is refused quietly.
    const uint32_t picked = m_nSelSlot >= 0 ? m_slotItem[static_cast<size_t>(m_nSelSlot)] : 0;
    // The tool number is not the action number: tool 1 sends action 2, tool 2 sends 6, 3 sends 8,
    // 4 sends 1, 5 sends 7, 6 sends 3, 7 sends 4 and 8 sends 5. Each case checks the plot's known
    // state first, so that a pointless click costs no request.
    switch (m_nTool) {
    case 1:
        if (plant) GfRefuse("已经有植物了");
        else if (m_info.m_nDry[i]) GfRefuse("请先浇水");
        else if (picked != 0) SendField(2, picked, n);
        break;
    case 2:
        // Only the first obstacle is named. A plot with both worms and dry soil asks for the worms
        // to be removed, and for water on a later click.
        if (m_info.m_nWorm[i]) GfRefuse("请先除虫");
        else if (m_info.m_nGrass[i]) GfRefuse("请先除草");
        else if (m_info.m_nDry[i]) GfRefuse("请先浇水");
        else SendField(6, 0, n);
        break;
    case 3:
        // Stage 3 is set by DrawGarden for plant states 2 and 3, so both kinds of withered plant
        // can be cleared away, while case 5 revives state 2 only.
        if (plant && m_info.m_nStage[i] == 3) SendField(8, 0, n);
        break;
    case 4:
        if (m_info.m_nDry[i]) SendField(1, 0, n);
        break;
    case 5:
        // The item comes from m_dwReviveItem, which OnReborn filled, and not from a panel slot.
        if (plant && m_info.m_nPlantState[i] == 2) SendField(7, m_dwReviveItem, n);
        break;
    case 6:
        if (plant && m_info.m_nWorm[i] && picked != 0) SendField(3, picked, n);
        break;
    case 7:
        if (plant && m_info.m_nGrass[i] && picked != 0) SendField(4, picked, n);
        break;
    case 8:
        if (plant && !m_info.m_nFertile[i] && picked != 0) SendField(5, picked, n);
        break;
    default: break;
    }
}

// The hover list tells 0 on entering and 1 on leaving.
void CGardenDlg::OnFieldHover(CCtlElement* source, uint32_t state) {
    const bool entering = state == 0;
    const int n = GdRowOf(source, "BtnField", garden::kPlots);
    if (n == 0) return;
    Ctl2D::CCtlBase* button = FindControl(GdN("BtnField", n));
    // Plots outside the land have disabled buttons (see ResetFields) and show no tip.
    if (!button || button->IsDisabled()) return;
    const int i = n - 1;
    if (entering) {
        // Harvesting has no button of its own: entering a plot that is ripe, healthy and watered
        // switches to tool 2. This replaces the tool in hand, which is not remembered.
        if (m_info.m_dwPlantId[i] != 0 && !m_info.m_nGrass[i] && !m_info.m_nWorm[i] && !m_info.m_nDry[i] &&
            m_info.m_nPlantState[i] == 1 && m_info.m_nStage[i] == 2) {
            m_nTool = 2;
            m_nCursor = 12;
        }
        GdText(GdN("time", n), RipeTip(n));
        ShowControl(GdN("time", n), true);
    } else {
        // Only the harvest tool is put down on leaving; any other tool stays in hand from plot to
        // plot.
        if (m_nTool == 2) {
            m_nTool = 0;
            m_nCursor = 0;
        }
        GdText(GdN("time", n), "");
        HideControl(GdN("time", n));
    }
}

// --- tools and the item panel --------------------------------------------------------------------

void CGardenDlg::OnWatering(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Watering works without an item, so the item panel of the previous tool is closed.
    HideControl("ItemWindow");
    m_nTool = 4;
    m_nCursor = 11;
}

void CGardenDlg::OnWipe(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("ItemWindow");
    m_nTool = 3;
    m_nCursor = 3;
}

void CGardenDlg::OnReborn(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("ItemWindow");
    m_nCursor = 0;
    m_nTool = 5;
    // Bag category 5 has no panel. The first record in it is the one that gets used, and the
    // cursor changes only when there is such a record.
    auto water = m_mapBag.find(5);
    if (water != m_mapBag.end() && !water->second.empty()) {
        m_dwReviveItem = water->second.front().id;
        m_nCursor = 13;
    }
}

void CGardenDlg::OnBag(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenToolPanel(1, 1);
}
void CGardenDlg::OnPyrethrum(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenToolPanel(6, 2);
}
void CGardenDlg::OnHerbicide(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenToolPanel(7, 3);
}
void CGardenDlg::OnFertilize(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenToolPanel(8, 4);
}

void CGardenDlg::OpenToolPanel(int tool, uint32_t category) {
    m_nCursor = 0;
    // Also drops the picked slot, so a seed or item chosen for the previous tool cannot be sent
    // with the new one.
    ResetItemPanel();
    // Pressing the same tool again closes the panel, while another tool keeps it open with new
    // contents. The comparison needs the old tool, so m_nTool may only be set afterwards.
    if (GdShown("ItemWindow") && m_nTool == tool)
        HideControl("ItemWindow");
    else
        ShowControl("ItemWindow", true);
    m_nTool = tool;
    auto rows = m_mapBag.find(category);
    // A category whose last item was used while the panel was closed is as good as none.
    if (rows != m_mapBag.end() && rows->second.empty()) {
        m_mapBag.erase(rows);
        rows = m_mapBag.end();
    }
    if (rows == m_mapBag.end()) {
        GdShowEnable("GoBuy", true, true);
        return;
    }
    GdShowEnable("GoBuy", false, false);
    // The panel opens at the first record, and the arrows reach the ones beyond the fifth slot
    // through ShowItemPanel.
    const size_t count = std::min<size_t>(rows->second.size(), kItemSlots);
    for (size_t s = 0; s < count; ++s) FillSlot(static_cast<int>(s), rows->second[s], tool == 1);
}

void CGardenDlg::FillSlot(int slot, const GardenBagRecord& row, bool seeds) {
    // Slots count from 0 and their controls from 1. A record without an id leaves the slot as
    // ResetItemPanel made it: hidden, disabled and with item 0.
    if (row.id == 0) return;
    const int k = slot + 1;
    m_slotItem[static_cast<size_t>(slot)] = row.id;
    ShowControl(GdN("ItemSquareBG", k), true);
    const char* form = seeds ? "StateGarden\\Plant_%u_%d.an" : "StateGarden\\Item_%u_%d.an";
    // Look 0 is the picture at rest and look 1 the pressed one. Both are fetched now so that press
    // and release only swap frames.
    for (int look = 0; look < 2; ++look) {
        char name[64];
        std::snprintf(name, sizeof name, form, row.id, look + 1);
        m_slotPic[static_cast<size_t>(slot)][static_cast<size_t>(look)] =
            g_pUIPicMgr ? g_pUIPicMgr->GetPic(name, nullptr) : PicRecord{};
    }
    SetPicture(GdN("ItemSquare", k), m_slotPic[static_cast<size_t>(slot)][0]);
    ShowControl(GdN("ItemSquare", k), true);
    GdShowEnable(GdN("BtnItemSquare", k), true, true);
    const std::array<int, 3> digits = CountDigits(row.count);
    const char* digitControls[3] = {"ItemNumF", "ItemNumS", "ItemNumT"};
    for (int d = 0; d < 3; ++d) {
        // A hidden digit is -1 and must never be used as an index into m_digitPic.
        if (digits[static_cast<size_t>(d)] >= 0) SetPicture(GdN(digitControls[d], k), m_digitPic[digits[static_cast<size_t>(d)]]);
        ShowControl(GdN(digitControls[d], k), digits[static_cast<size_t>(d)] >= 0);
    }
}

// Clears the scroll position and the picked slot along with the pictures, so a caller that wants
// to keep the scroll has to save it first.
void CGardenDlg::ResetItemPanel() {
    for (int k = 1; k <= kItemSlots; ++k) {
        for (const char* prefix : {"ItemSquareBG", "ItemSquare", "ItemNumF", "ItemNumS", "ItemNumT"}) HideControl(GdN(prefix, k));
        GdShowEnable(GdN("BtnItemSquare", k), false, false);
    }
    m_slotItem.fill(0);
    m_nSelSlot = -1;
    m_nItemScroll = 0;
}

// Mode 1 scrolls one record left, mode 2 one right, and any other value just redraws. A hidden
// panel is left alone, and OpenToolPanel fills it when it is next opened. Each redraw drops the
// picked slot.
void CGardenDlg::ShowItemPanel(int mode) {
    if (!GdShown("ItemWindow")) return;
    const uint32_t category = GfToolCategory(m_nTool);
    auto rows = category != 0 ? m_mapBag.find(category) : m_mapBag.end();
    if (rows != m_mapBag.end() && rows->second.empty()) {
        m_mapBag.erase(rows);
        rows = m_mapBag.end();
    }
    const int count = rows != m_mapBag.end() ? static_cast<int>(rows->second.size()) : 0;
    if (mode == 1 && m_nItemScroll > 0) --m_nItemScroll;
    // Stops when the last record is in the last slot: with 7 records the scroll goes 0, 1, 2, and
    // 2 + 5 < 7 then fails.
    if (mode == 2 && m_nItemScroll + kItemSlots < count) ++m_nItemScroll;
    // Records may have been used up since the last redraw. A scroll of 2 with only 2 records left
    // becomes 1, and with none left it becomes 0, so the panel never starts behind the end.
    m_nItemScroll = std::min(m_nItemScroll, std::max(0, count - 1));
    if (count > 0)
        GdShowEnable("GoBuy", false, false);
    else
        GdShowEnable("GoBuy", true, true);
    const int scroll = m_nItemScroll;
    ResetItemPanel();
    m_nItemScroll = scroll;
    for (int s = 0; s < kItemSlots && scroll + s < count; ++s)
        FillSlot(s, rows->second[static_cast<size_t>(scroll + s)], m_nTool == 1);
}

void CGardenDlg::OnItemSlotPress(CCtlElement* source, uint32_t) {
    const int k = GdRowOf(source, "BtnItemSquare", kItemSlots);
    if (k == 0 || m_slotItem[static_cast<size_t>(k - 1)] == 0) return;
    // The choice is made on press and lasts after the release, until the panel is reset.
    // OnFieldClick reads the item through it.
    m_nSelSlot = k - 1;
    SetPicture(GdN("ItemSquare", k), m_slotPic[static_cast<size_t>(k - 1)][1]);
    const int cursor = GfItemCursor(m_slotItem[static_cast<size_t>(k - 1)], m_nTool == 1);
    if (cursor >= 0) m_nCursor = cursor;
}

void CGardenDlg::OnItemSlotRelease(CCtlElement* source, uint32_t) {
    const int k = GdRowOf(source, "BtnItemSquare", kItemSlots);
    if (k == 0 || m_slotItem[static_cast<size_t>(k - 1)] == 0) return;
    // Only the picture goes back to rest; the slot stays picked.
    SetPicture(GdN("ItemSquare", k), m_slotPic[static_cast<size_t>(k - 1)][0]);
}

void CGardenDlg::OnItemLeft(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) ShowItemPanel(1);
}

void CGardenDlg::OnItemRight(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) ShowItemPanel(2);
}

void CGardenDlg::UseBagItem(uint32_t category, uint32_t item, bool redraw) {
    auto rows = m_mapBag.find(category);
    if (rows != m_mapBag.end()) {
        auto row = std::find_if(rows->second.begin(), rows->second.end(),
                                [item](const GardenBagRecord& r) { return r.id == item; });
        // A count of 0 is tested before the decrement, so a record that is already used up is
        // removed and not counted below zero. The category's list may stay behind empty;
        // OpenToolPanel and ShowItemPanel remove it when they meet it.
        if (row != rows->second.end() && (row->count == 0 || --row->count < 1)) rows->second.erase(row);
    }
    // Mode 3 scrolls neither way, so the panel keeps its place as far as the remaining records
    // allow.
    if (redraw) ShowItemPanel(3);
}

// --- drawing a garden ----------------------------------------------------------------------------

void CGardenDlg::ResetFields() {
    for (int n = 1; n <= garden::kPlots; ++n) {
        SetPicture(GdN("Field", n), m_landPic[3]);
        for (const char* prefix : {"Plant", "Grass", "Worm", "time"}) HideControl(GdN(prefix, n));
        DisableControl(GdN("BtnField", n));
    }
}

void CGardenDlg::ShowLevels() {
    GdNumber("GardenExp", m_info.m_nGardenExp);
    GdNumber("SkillExp", m_info.m_nSkillExp);
    GdNumber("GardenLvl", m_info.m_nGardenLvl);
    GdNumber("SkillLvl", m_info.m_nSkillLvl);
    // Both bars show experience as a percentage of what the next level needs.
    const std::pair<const char*, int32_t> bars[] = {{"GardenProgress", GfPercent(m_info.m_nGardenExp, m_info.m_nGardenExpNext)},
                                                    {"SkillProgress", GfPercent(m_info.m_nSkillExp, m_info.m_nSkillExpNext)}};
    for (const auto& [name, value] : bars)
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) {
            bar->SetPos(value);
            bar->SetLabelText("");
        }
}

// Plot indexes start at 0, so the land count is itself the index of the next plot. With 5 plots
// and 1 reclaimable, the reclaim marker stands at index 5 and the wasteland marker at 6; with none
// reclaimable, the wasteland marker takes index 5.
void CGardenDlg::PlaceMarkers() {
    float x = 0, y = 0;
    Ctl2D::CCtlBase* reclaim = FindControl("BtnTamableness");
    Ctl2D::CCtlBase* waste = FindControl("BtnWasteland");
    // A marker without a plot position (the garden is full) is not shown.
    const bool reclaimAt = m_info.m_nReclaimable != 0 && PlotPosition(m_info.m_nLandCount, x, y);
    if (reclaim) {
        if (reclaimAt) {
            reclaim->m_fX = x;
            reclaim->m_fY = y;
        }
        reclaim->Show(reclaimAt);
    }
    const bool wasteAt = PlotPosition(m_info.m_nLandCount + m_info.m_nReclaimable, x, y);
    if (waste) {
        if (wasteAt) {
            waste->m_fX = x;
            waste->m_fY = y;
        }
        waste->Show(wasteAt);
    }
}

void CGardenDlg::DrawGarden(bool own) {
    // Has to be worked out before m_bMyGarden changes below. It separates coming home from a visit
    // from a plain redraw of the own garden.
    const bool returning = own && m_bMyGarden == 0;
    if (returning) ResetFields();
    if (!own) {
        // Plots beyond the friend's land show no land of the own garden.
        ResetFields();
        // From here on OnFieldClick refuses clicks until the own garden is drawn again.
        m_bMyGarden = 0;
    }
    if (Ctl2D::CCtlBase* title = FindControl("MyGarden")) {
        GdText("MyGarden", own ? std::string("我的花园") : m_szFriendName + "的花园");
        title->m_fY = own ? 36.0f : 25.0f;
    }
    GdText("Name", own ? m_szOwnName : m_szFriendName);
    ShowLevels();
    const GardenDate now = m_dateSource ? m_dateSource() : GardenDate{};
    for (int n = 1; n <= m_info.m_nLandCount; ++n) {
        const int i = n - 1;
        if (m_info.m_dwPlantId[i] != 0) {
            const GardenDate planted{m_info.m_nPlantYear[i], m_info.m_nPlantMonth[i], m_info.m_nPlantDay[i],
                                     m_info.m_nPlantHour[i], m_info.m_nPlantMinute[i], m_info.m_nPlantSecond[i]};
            // Lengths of three growth phases in hours. With 2, 3 and 4, the seed shows below 2
            // hours, the seedling below 5 and the plant's own picture after that. The stage
            // becomes 2 only at 9 hours; from 5 to 9 it is 0, as for a seed.
            const int64_t t1 = m_info.m_nGrowHours[i][0], t2 = m_info.m_nGrowHours[i][1], t3 = m_info.m_nGrowHours[i][2];
            const int64_t elapsed = GardenElapsedHours(planted, now);
            if (elapsed < t1) {
                SetPicture(GdN("Plant", n), m_seedPic[0]);
                m_info.m_nStage[i] = 0;
            } else if (elapsed < t1 + t2) {
                SetPicture(GdN("Plant", n), m_seedlingPic);
                m_info.m_nStage[i] = 1;
            } else {
                SetPicture(GdN("Plant", n), "StateGarden\\Field_" + std::to_string(m_info.m_dwPlantId[i]) + "_1.an");
                m_info.m_nStage[i] = elapsed >= t1 + t2 + t3 ? 2 : 0;
            }
            ShowControl(GdN("Plant", n), true);
            // Uses the same two dates as the stage, so picture and countdown start out in
            // agreement; TickCountdown carries on from here.
            m_info.m_nSecondsToRipe[i] = GardenSecondsToRipe(planted, now, t1 + t2 + t3);
        } else {
            HideControl(GdN("Plant", n));
        }
        // Dry soil wins over fertilized soil, so a plot that is both shows as dry until it is
        // watered.
        SetPicture(GdN("Field", n), m_info.m_nDry[i] ? m_landPic[1] : m_info.m_nFertile[i] ? m_landPic[2] : m_landPic[0]);
        ShowControl(GdN("Field", n), true);
        // The friend's plots answer the hover too, so their ripening can be looked at.
        EnableControl(GdN("BtnField", n), true);
        if (m_info.m_nGrass[i]) SetPicture(GdN("Grass", n), m_grassPic);
        ShowControl(GdN("Grass", n), m_info.m_nGrass[i] != 0);
        if (m_info.m_nWorm[i]) SetPicture(GdN("Worm", n), m_wormPic);
        ShowControl(GdN("Worm", n), m_info.m_nWorm[i] != 0);
        // Must come after the growth step, because it overrides both the picture and the stage
        // that step chose from the plant's age alone.
        if (m_info.m_dwPlantId[i] != 0 && (m_info.m_nPlantState[i] == 2 || m_info.m_nPlantState[i] == 3)) {
            SetPicture(GdN("Plant", n), m_deadPic);
            ShowControl(GdN("Plant", n), true);
            m_info.m_nStage[i] = 3;
        }
    }
    if (own) PlaceMarkers();
    // The remaining seconds were just worked out for this moment. Keeping the old stamp would take
    // the time before the drawing off them a second time.
    m_dwLastTick = GfNow();
    if (own) {
        // A redraw while at home skips this, so the player keeps the tool and cursor in hand.
        if (returning) {
            for (const char* name : {"BtnCloseGarden", "BtnGardenShop", "BtnGardenStore"}) GdShowEnable(name, true, true);
            for (const char* name : kGfToolButtons) EnableControl(name, true);
            m_nTool = 0;
            m_nCursor = 0;
            GdShowEnable("BtnBack", false, false);
        }
        m_bMyGarden = 1;
    } else {
        for (const char* name : {"BtnCloseGarden", "BtnGardenShop", "BtnGardenStore", "BtnPergola"})
            GdShowEnable(name, false, false);
        // The tools are locked and the current one is put down, so nothing picked at home stays
        // active during the visit.
        for (const char* name : kGfToolButtons) DisableControl(name);
        m_nTool = 0;
        m_nCursor = 0;
        for (const char* name : {"GardenShop", "GardenStore", "BtnWasteland", "BtnTamableness", "ItemWindow"})
            HideControl(name);
        GdShowEnable("BtnBack", true, true);
    }
}

// --- land ----------------------------------------------------------------------------------------

void CGardenDlg::OnLand(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nCursor = 0;
    // New land costs coins: through the security password guard, once until its answer.
    const int32_t land = m_info.m_nLandCount + 1;
    // The request names the new plot by its one-based number: an owner of 5 plots asks for 6. The
    // same number is the key under which m_landBuy holds the open request.
    m_landBuy.Send(land, plat::CMsg(garden::MSG_LAND_REQ) << static_cast<uint32_t>(land), 0);
}

void CGardenDlg::OnWasteland(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nCursor = 0;
    // Wasteland cannot be bought yet, so the click ends in a notice and sends nothing.
    GfRefuse("未达到等级，不可开垦");
}

// --- friends and views ---------------------------------------------------------------------------

void CGardenDlg::HighlightFriendRow(int row) {
    // Only rows the friend list can fill are touched. All of them are visited, so marking one row
    // clears the mark of the one before.
    const int rows = std::min(m_nFriendCount, kFriendRows);
    for (int i = 1; i <= rows; ++i) {
        GdHold(GdN("CFriend", i), i == row);
        ShowControl(GdN("CSFriend", i), i == row);
    }
}

void CGardenDlg::OnFriendRowClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int row = GdRowOf(source, "CFriend", kFriendRows);
    if (row != 0) HighlightFriendRow(row);
}

void CGardenDlg::OnFriendRowDoubleClick(CCtlElement* source, uint32_t) {
    const int row = GdRowOf(source, "CFriend", kFriendRows);
    if (row == 0) return;
    HighlightFriendRow(row);
    // The name is read from the row itself, because after a search or a scroll the row number no
    // longer matches the place in m_vecFriends.
    const std::string name = GdTextOf(GdN("FriendName", row));
    if (name.empty()) return;
    // Kept before the answer arrives because DrawGarden takes the title and the name line of a
    // friend's garden from it.
    m_szFriendName = plat::CutGbk(name, garden::kNameBytes);
    Send(plat::CMsg(garden::MSG_VISIT_REQ) << m_szFriendName);
}

void CGardenDlg::OnBackToMyGarden(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The view does not change here; m_bMyGarden and the tool buttons switch back when DrawGarden
    // draws the own garden.
    m_szFriendName.clear();
    Send(plat::CMsg(garden::MSG_ENTER_REQ) << m_szOwnName);
}

void CGardenDlg::OnSearchFriend(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const std::string wanted = GdTextOf("SearchName");
    // Old names go first, then the hits are packed from row 1 down. Hits beyond the eighth are not
    // shown, and m_vecFriends itself stays complete for the next search.
    ClearFriendRows();
    int row = 0;
    for (const GardenFriendEntry& entry : m_vecFriends) {
        if (row == kFriendRows) break;
        if (!GardenNameContains(entry.name, wanted)) continue;
        ++row;
        GdText(GdN("FriendName", row), entry.name);
        ShowControl(GdN("FriendName", row), true);
        GdShowEnable(GdN("CFriend", row), true, true);
    }
    // Rows without a hit lose their buttons, so they cannot be clicked to start a visit.
    for (int r = row + 1; r <= kFriendRows; ++r) GdShowEnable(GdN("CFriend", r), false, false);
}

void CGardenDlg::OnCloseGarden(uint32_t code, CCtlElement*, uint32_t) {
    // A second press while the dialog is already closing must not send another leave request.
    if (!IsPress(code) || IsClosed()) return;
    m_nCursor = 0;
    // Set directly because the dialog finishes here and may get no further Update to put the
    // normal cursor back.
    if (g_pCursorMgr) g_pCursorMgr->SetCursorKind(0);
    Send(plat::CMsg(garden::MSG_LEAVE_REQ));
    SetFinished();
}
