// The profile's achievement page: the table "Effort.txt" and the tooltip texts, twelve rows with
// their icons and tooltips, six equip slots, and on the own profile equipping and taking off.
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/TableText.h"
#include "dialog/DialogControls.h"
#include "dialog/info/InfoPageControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"
#include "scene/DressTable.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// One achievement's name and the condition for earning it, both pointing at string literals.
struct AchieveText {
    const char* name;
    const char* condition;
};

// A category's label and its achievements; an achievement's place in `entries` is its index within
// the category.
struct AchieveCategory {
    const char* label;
    std::vector<AchieveText> entries;
};

// The order of this table is part of the data: an achievement id is category * 20 + index, so id
// 43 is category 2, index 3, "怪物图鉴". Putting a row in the middle would give every later one
// another id's text; new rows belong at the end of their list. The table is built once, on the
// first call, and the reference stays valid afterwards.
const std::vector<AchieveCategory>& AchieveCategories() {
    static const std::vector<AchieveCategory> kCategories = {
        {"时长类", {{"百日心", "结为情侣关系达到100天"}, {"贵族气质", "拥有总统套房级别爱的小屋达到100天"}}},
        {"数值类",
         {{"少年懵懂", "人物等级达到20级，段位等级达到10级"},
          {"意气风发", "人物等级达到100级，段位等级达到50级"},
          {"登峰造极", "人物等级达到190级，段位等级达到99级"},
          {"腰缠万贯", "拥有的G币达到1000万"},
          {"魅力", "魅力值达到最大"},
          {"幸运", "幸运值达到最大"},
          {"MVP", "MVP值达到最大"}}},
        {"宠物类",
         {{"初级怪物", "初级怪物中的任意一只达到50级"},
          {"中级怪物", "中级怪物中的任意一只达到50级"},
          {"高级怪物", "高级怪物中的任意一只达到50级"},
          {"怪物图鉴", "所有怪物图鉴亮起"}}},
        {"家族类",
         {{"家族荣誉度", "当天家族总荣誉度排名前3名家族成员"},
          {"家族人气度", "当天家族总人气度排名前3名家族成员"},
          {"家族勋章", "拥有全部家族勋章"}}},
        {"混合类",
         {{"星座勋章", "拥有全部星座勋章"},
          {"每日任务", "累计完成每日任务达到50个"},
          {"横幅达人", "刷横幅达到100次"},
          {"不稳定的心", "离婚达到10次"}}},
        {"种植类",
         {{"苹果", "种植神秘果树并收获后随机获得"},
          {"香蕉", "种植神秘果树并收获后随机获得"},
          {"樱桃", "种植神秘果树并收获后随机获得"},
          {"桃子", "种植神秘果树并收获后随机获得"}}},
        {"活动类",
         {{"活动1", "活动获得方式1"},
          {"活动2", "活动获得方式2"},
          {"活动3", "活动获得方式3"},
          {"活动4", "活动获得方式4"},
          {"活动5", "活动获得方式5"},
          {"活动6", "活动获得方式6"}}},
        {"狩猎类",
         {{"见习火枪手", "狩猎值达到240点"},
          {"初级狩猎者", "狩猎值达到960点"},
          {"雇佣猎头", "狩猎值达到3600点"},
          {"职业赏金猎人", "狩猎值达到11400点"},
          {"王牌赏金猎人", "狩猎值达到32400点"}}},
        {"宝宝类",
         {{"Baby成就LV.1", "宝宝等级达到5级时获得"},
          {"Baby成就LV.2", "宝宝等级达到12级时获得"},
          {"Baby成就LV.3", "宝宝等级达到20级时获得"},
          {"Baby成就LV.4", "宝宝等级达到32级时获得"},
          {"Baby成就LV.5", "宝宝等级达到45级时获得"}}},
        {"炼金类",
         {{"炼金成就LV.1", "成功合成1个炼金道具"},
          {"炼金成就LV.2", "成功合成10个炼金道具"},
          {"炼金成就LV.3", "成功合成15个炼金道具"}}},
        {"玩乐类", {{"魔舞鬼冢", "成功使用50次僵尸弹头"}}},
        {"等级类", {{"闪耀195", "游戏等级达到195级"}}},
        {"活动类",
         {{"VIP徽章", "通过活动获得"},
          {"彩虹徽章", "通过活动获得"},
          {"和平徽章", "通过活动获得"},
          {"米娜徽章", "通过活动获得"},
          {"黄金徽章", "通过活动获得"},
          {"幸福徽章", "通过活动获得"},
          {"雨伞徽章", "通过活动获得"},
          {"守护天使1", "通过活动获得"},
          {"守护天使2", "通过活动获得"},
          {"守护天使3", "通过活动获得"}}},
        {"天使许愿类",
         {{"光天使的信徒", "光天使虔诚度达到过1500点"},
          {"暗天使的信徒", "光天使虔诚度达到过1500点"},
          {"光明与黑暗的双子星", "光天使虔诚度和暗天使虔诚度都达到过1500点"},
          {"天使幸运星", "获得一次天使许愿的超级大奖"}}},
        {"好友类",
         {{"亲密值LV.1", "需要好友总亲密值300点"},
          {"亲密值LV.2", "需要好友总亲密值1000点"},
          {"亲密值LV.3", "需要好友总亲密值3000点"},
          {"亲密值LV.4", "需要好友总亲密值6000点"},
          {"亲密值LV.5", "需要好友总亲密值10000点"}}},
        {"搜集类", {{"圣诞狂人", "拥有3个圣诞老人饰品（7天以上的手杖，胡须，背包）"}}},
        {"商品类",
         {{"抢购新星", "成功抢购1次"}, {"一锤定音", "累计成功抢购20次"}, {"疯抢狂人", "累计成功抢购60次"}}},
    };
    return kCategories;
}

// Up to `count` leading numbers of the line, as the C library's "%d %d ..." scan takes them:
// the scan stops at the first field that is not a number.
int ScanAchieveNumbers(std::string_view line, int32_t* values, int count) {
    const std::vector<std::string_view> fields = SplitBlankFields(line);
    // The count returned tells the caller how far the line went. Values for fields the line does
    // not have are left alone, so the caller's defaults stand.
    int taken = 0;
    for (; taken < count && taken < static_cast<int>(fields.size()); ++taken)
        if (!ParseTableInt(fields[static_cast<size_t>(taken)], values[taken])) break;
    return taken;
}

}  // namespace

// Replaces `entries` with the lines of the table and returns how many were accepted. A line holds
// position, id, icon item, spare and placeholder, so "0 43 5001 0 1" puts id 43 at position 0.
// When an id occurs twice the later line wins, but both are counted, so the result can be larger
// than the map.
int ParseAchieveText(std::string_view text, AchieveMap& entries) {
    entries.clear();
    int lines = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may come without a line break; `pos` then moves past the end and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        std::erase(line, '\r');
        // Text after a zero byte is dropped, as a C string would end there.
        if (const size_t zero = line.find('\0'); zero != std::string::npos) line.resize(zero);
        if (line.empty()) continue;
        if (line.size() > kAchieveLineLimit) {
            LOG_WARNING("CPlayerInformationDlg::LoadEffortTable", "Effort.txt: an over-long line was refused");
            continue;
        }
        AchieveEntry entry;
        // Seeded with the entry's own defaults, so a short line leaves its missing fields at those
        // values. The id has no default worth keeping, which is why at least two numbers are
        // required.
        int32_t values[5] = {entry.position, 0, entry.iconItem, entry.spare, entry.placeholder};
        if (ScanAchieveNumbers(line, values, 5) < 2) {
            LOG_WARNING("CPlayerInformationDlg::LoadEffortTable", "Effort.txt: a damaged line was skipped");
            continue;
        }
        entry.position = values[0];
        entry.iconItem = values[2];
        entry.spare = values[3];
        entry.placeholder = values[4];
        entries[values[1]] = entry;
        ++lines;
    }
    return lines;
}

// Puts together the tooltip of one achievement: name, category label, a blank line, the condition,
// then the expiry. RefreshEffortPage gets the first two arguments by splitting an id into id / 20
// and id % 20.
std::string BuildAchieveTip(int32_t category, int32_t index, const std::string& expiry) {
    const std::vector<AchieveCategory>& categories = AchieveCategories();
    // The bound is kAchieveCategories and not the size of the table, so the table must hold at
    // least that many categories. Outside it only the expiry can be told.
    if (category < 0 || category >= kAchieveCategories) return "期限:" + expiry;
    const AchieveCategory& c = categories[static_cast<size_t>(category)];
    // An index past the category's list has no name or condition of its own.
    const bool known = index >= 0 && static_cast<size_t>(index) < c.entries.size();
    const std::string name = known ? c.entries[static_cast<size_t>(index)].name : "";
    const std::string condition = known ? c.entries[static_cast<size_t>(index)].condition : "";
    return name + "\n" + c.label + "\n\n" + condition + "\n" + "期限:" + expiry;
}

// Finds the id in the selected row and the lowest equip slot no entry holds. `selectedRow` counts
// from 1, as m_nEffortRow does, while table positions count from 0: scroll 12 and row 3 mean
// position 14.
AchieveFreeSlot FindFreeAchieveSlot(const AchieveMap& entries, int32_t scroll, int32_t selectedRow) {
    AchieveFreeSlot found;
    // One element more than there are slots, so slot numbers 1 to kAchieveSlots index it directly.
    bool taken[kAchieveSlots + 1] = {};
    for (const auto& [id, entry] : entries) {
        if (entry.position == scroll + selectedRow - 1) found.id = id;
        if (entry.slot >= 1 && entry.slot <= kAchieveSlots) taken[entry.slot] = true;
    }
    // With every slot taken, `slot` keeps the default of AchieveFreeSlot; EquipSelectedEffort
    // takes a number above kAchieveSlots as full.
    for (int slot = 1; slot <= kAchieveSlots; ++slot)
        if (!taken[slot]) {
            found.slot = slot;
            break;
        }
    return found;
}

// All or nothing: `listed` is filled only after the whole message was read well, and is empty
// whenever the result is false.
bool ReadAchieveList(plat::CMsg& msg, std::vector<AchieveListed>& listed) {
    listed.clear();
    uint32_t unused = 0, count = 0;
    msg >> unused >> count;
    // Each entry takes at least an id, an empty text and a slot byte.
    if (msg.IsBad() || count > msg.GetRemaining() / 7) {
        LOG_WARNING("CPlayerInformationDlg::OnAchieveListAck", "a damaged achievement list was dropped");
        return false;
    }
    // Sized only after the count was held against the bytes left, so a damaged count cannot ask
    // for a huge allocation. With 20 bytes left, at most 2 entries are accepted.
    std::vector<AchieveListed> read(count);
    for (AchieveListed& a : read) {
        msg >> a.id >> a.expiry >> a.slot;
        a.expiry = plat::CutGbk(a.expiry, 63);
    }
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnAchieveListAck", "a damaged achievement list was dropped");
        return false;
    }
    listed = std::move(read);
    return true;
}

namespace {

constexpr const char* kEffortFolder = "PlayerInformationDlg\\";
constexpr const char* kEffortItemFolder = "Item2D_Pack\\";
constexpr const char* kEffortFull = "所装备的成就数已满，请先卸下当前装备的成就图标";

// `format` is a plain prefix, not a printf format: "BtnEffort" and 3 give "BtnEffort3".
std::string EffortName(const char* format, int n) { return format + std::to_string(n); }

// An icon view showing the picture of an item of the dress table, or a picture of the page.
void EffortIcon(const std::string& name, int32_t item) {
    info_page::ViewPicture(name, kEffortItemFolder, GetDressTable()[item].viewModel);
}

void EffortPicture(const std::string& name, const char* picture) { info_page::ViewPicture(name, kEffortFolder, picture); }

// Turns a control's tooltip on with its text, or off. The text is left alone when turning off, and
// a control missing from the layout is ignored.
void EffortTip(const std::string& name, bool on, const std::string& text = std::string()) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (!control) return;
    control->ShowTip(on);
    if (on) control->SetTipText(text);
}

// Sends one equip or take-off request for a slot counted from 1. Only the equip request carries
// the achievement id; taking off names the slot alone, so its callers pass 0 for `achievement`.
void EffortSendSlot(uint16_t id, int32_t achievement, int slot) {
    plat::CMsg msg(id);
    if (id == CPlayerInformationDlg::MSG_ACHIEVE_SHOW_REQ) CMsgWriteU32(msg, static_cast<uint32_t>(achievement));
    CMsgWriteU8(msg, static_cast<uint32_t>(slot));
    SendToServer(msg, 1);
}

// The row number (0-11) of a row button, -1 for any other control.
int EffortRowOf(const Ctl2D::CCtlElement* source) {
    for (int i = 0; i < kAchieveRows; ++i)
        if (source && source == FindControl(EffortName("BtnEffort", i))) return i;
    return -1;
}

}  // namespace

// Connects the page's controls, loads the table and asks for the achievements of the opened
// player. The rows are not drawn here; that happens when OnAchieveListAck has the answer.
void CPlayerInformationDlg::CreateEffortPage() {
    for (int i = 0; i < kAchieveRows; ++i)
        if (Ctl2D::CCtlBase* row = BindClick(EffortName("BtnEffort", i), this, &CPlayerInformationDlg::OnEffortRowClick))
            row->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(
                Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnEffortRowDoubleClick));
    for (int i = 0; i < kAchieveSlots; ++i)
        BindClick(EffortName("BtnEqipEffort", i), this, &CPlayerInformationDlg::OnEquippedAchievementClick);
    // Both start disabled, since nothing is selected yet; the click handlers enable them as the
    // selection allows.
    for (const char* name : {"EffortOk", "EffortUninstall"}) {
        BindClick(name, this, &CPlayerInformationDlg::OnEffortButton);
        EnableControl(name, false);
    }
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("Effort_scroll"))) {
        scroll->SetPageSize(kAchieveRows);
        // One step moves half a page, so half of the rows stay in view.
        scroll->SetLineStep(kAchieveRows / 2);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnEffortScroll));
    }
    // The table is loaded before the request goes out, so the answer is merged into placed
    // entries; loading it later would clear the obtained marks.
    LoadEffortTable();
    plat::CMsg msg(MSG_ACHIEVE_LIST_REQ);
    msg << m_strOpened;
    SendToServer(msg, 1);
}

void CPlayerInformationDlg::LoadEffortTable() {
    m_effort.clear();
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    const bool read = ReadPackFileBytes("Effort.txt", bytes);
    // The interface pack is selected again before the result is tested, so a missing file does not
    // leave the data pack selected for whatever is loaded next.
    SelectPack("Datas\\UI.bin");
    if (!read) return;
    m_nEffortLines =
        ParseAchieveText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), m_effort);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("Effort_scroll"))) {
        // The range is the highest first row: 70 lines with twelve rows scroll from 0 to 58, and a
        // table that fits does not scroll.
        scroll->SetRange(0, m_nEffortLines > kAchieveRows ? m_nEffortLines - kAchieveRows : 0);
        scroll->SetPos(scroll->GetPos());
        // Takes the position the bar reports after the new range is set, so the page and the bar
        // agree on the first row.
        m_nEffortScroll = scroll->GetPos();
    }
}

// Redraws the rows for the current scroll position and the slots of worn entries. It also drops
// the row selection, so a click made before a refresh no longer counts. The slot controls are not
// cleared here: a slot being emptied is blanked by OnAchieveSlotAck first.
void CPlayerInformationDlg::RefreshEffortPage() {
    for (int i = 0; i < kAchieveRows; ++i) {
        info_page::SetChecked(EffortName("BtnEffort", i), false);
        EnableControl(EffortName("BtnEffort", i), false);
        EffortTip(EffortName("AvtEffortTip", i), false);
        m_effortRowTips[i].clear();
    }
    EnableControl("EffortOk", false);
    m_nEffortRow = -1;
    int skipped = 0, walked = 0;
    for (auto& [id, entry] : m_effort) {
        // Entries are skipped by their count in the map, while the row below comes from the
        // entry's position in the file.
        if (skipped++ < m_nEffortScroll) continue;
        const std::string tip = BuildAchieveTip(id / 20, id % 20, entry.expiry);
        const int counter = walked++;
        // Position 14 at scroll 12 lands in row 2, counted from 0.
        const int32_t row = entry.position - m_nEffortScroll;
        // Rows past the twelve, and ids the file did not place, have no row to draw in.
        if (counter < kAchieveRows && row >= 0 && row < kAchieveRows) {
            const int r = static_cast<int>(row);
            EffortTip(EffortName("AvtEffortTip", r), true, tip);
            m_effortRowTips[r] = tip;
            if (!entry.obtained) {
                // An achievement not yet earned shows either the shared placeholder item or an
                // empty picture. Its row stays disabled, so it cannot be picked.
                if (entry.placeholder != 0)
                    EffortIcon(EffortName("AvtEffort", r), kAchievePlaceholderItem);
                else
                    EffortPicture(EffortName("AvtEffort", r), "empty.an");
                continue;
            }
            EnableControl(EffortName("BtnEffort", r), true);
            EffortIcon(EffortName("AvtEffort", r), entry.iconItem);
        }
        // Reached also by entries past the visible rows, so an achievement further down the list
        // still appears in its equip slot.
        if (entry.slot < 1 || entry.slot > kAchieveSlots) continue;
        // Slots count from 1 in the data and from 0 in the control names: slot 6 is
        // "BtnEqipEffort5".
        const int s = entry.slot - 1;
        EnableControl(EffortName("BtnEqipEffort", s), true);
        EffortTip(EffortName("BtnEqipEffort", s), true, tip);
        m_effortSlotTips[s] = tip;
        EffortIcon(EffortName("AvtEqipEffort", s), entry.iconItem);
        EffortIcon(EffortName("PosEqipEffort", s), entry.iconItem);
    }
}

// Selects a row and sets the two buttons to what can be done with it: take off when the
// achievement is worn, equip when it is not. It also leaves m_nEffortSlot at the worn slot or -1,
// which the double click and the take-off button read.
void CPlayerInformationDlg::OnEffortRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int clicked = EffortRowOf(source);
    if (clicked < 0) return;
    for (int i = 0; i < kAchieveSlots; ++i) info_page::SetChecked(EffortName("BtnEqipEffort", i), false);
    for (int i = 0; i < kAchieveRows; ++i) info_page::SetChecked(EffortName("BtnEffort", i), i == clicked);
    // Kept counting from 1, with -1 for no row.
    m_nEffortRow = clicked + 1;
    // On another player's profile a row can be marked but neither action is offered.
    if (!IsOwnProfile()) {
        EnableControl("EffortOk", false);
        EnableControl("EffortUninstall", false);
        return;
    }
    for (const auto& [id, entry] : m_effort) {
        // Both sides count from 1 here: position 14 gives 15, and so does row 3 at scroll 12.
        if (!entry.obtained || entry.position + 1 != m_nEffortRow + m_nEffortScroll || entry.slot == 0) continue;
        m_nEffortSlot = entry.slot;
        EnableControl("EffortOk", false);
        EnableControl("EffortUninstall", true);
        return;
    }
    EnableControl("EffortOk", true);
    EnableControl("EffortUninstall", false);
    m_nEffortSlot = -1;
}

// Asks to wear the selected achievement in the first free slot, or tells the player that all slots
// are in use. Callers must have set m_nEffortRow. The entry itself is unchanged until
// OnAchieveSlotAck reports success.
void CPlayerInformationDlg::EquipSelectedEffort() {
    const AchieveFreeSlot free = FindFreeAchieveSlot(m_effort, m_nEffortScroll, m_nEffortRow);
    if (free.slot > kAchieveSlots) {
        info_page::Box(3, kEffortFull);
        return;
    }
    EffortSendSlot(MSG_ACHIEVE_SHOW_REQ, free.id, free.slot);
}

void CPlayerInformationDlg::OnEffortRowDoubleClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int clicked = EffortRowOf(source);
    if (clicked < 0 || !IsOwnProfile()) return;
    for (const auto& [id, entry] : m_effort) {
        if (entry.position - m_nEffortScroll != clicked) continue;
        if (!entry.obtained) return;
        // Goes by the slot the row click stored: -1 means the achievement is not worn and is to be
        // equipped, any other value is the slot to empty.
        if (m_nEffortSlot == -1) {
            // Set again because a refresh in between resets the selection to -1.
            m_nEffortRow = clicked + 1;
            EquipSelectedEffort();
        } else {
            EffortSendSlot(MSG_ACHIEVE_FLAG_REQ, 0, m_nEffortSlot);
        }
        return;
    }
}

void CPlayerInformationDlg::OnEffortButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    if (source == FindControl("EffortOk")) {
        if (m_nEffortRow != -1) EquipSelectedEffort();
    } else if (source == FindControl("EffortUninstall")) {
        if (m_nEffortSlot == -1) return;
        // The slot's button is disabled as the request goes out, so it cannot be clicked while the
        // answer is on its way.
        EnableControl(EffortName("BtnEqipEffort", m_nEffortSlot - 1), false);
        EffortSendSlot(MSG_ACHIEVE_FLAG_REQ, 0, m_nEffortSlot);
    }
}

// Selects a worn slot so that it can be taken off; clicking the selected slot again drops the
// selection. Row marks are cleared because a row and a slot are not selected together.
void CPlayerInformationDlg::OnEquippedAchievementClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    int clicked = -1;
    for (int i = 0; i < kAchieveSlots; ++i)
        if (source && source == FindControl(EffortName("BtnEqipEffort", i))) clicked = i;
    if (clicked < 0) return;
    for (int i = 0; i < kAchieveRows; ++i) info_page::SetChecked(EffortName("BtnEffort", i), false);
    for (int i = 0; i < kAchieveSlots; ++i)
        if (i != clicked) info_page::SetChecked(EffortName("BtnEqipEffort", i), false);
    // m_nEffortSlot counts from 1 and `clicked` from 0, so button 2 stands for slot 3.
    if (m_nEffortSlot == clicked + 1) {
        EnableControl("EffortOk", false);
        EnableControl("EffortUninstall", false);
        m_nEffortSlot = -1;
        return;
    }
    m_nEffortSlot = clicked + 1;
    EnableControl("EffortOk", false);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* self = players ? players->GetOwnPlayer() : nullptr;
    // Without an own player record the profile counts as someone else's, and taking off stays
    // disabled.
    const bool own = self && m_strOpened == self->name;
    EnableControl("EffortUninstall", own);
    if (own) m_nEffortRow = -1;
}

void CPlayerInformationDlg::OnEffortScroll(Ctl2D::CCtlElement*, int32_t position) {
    // An unchanged position is ignored, since a refresh would drop the row selection for nothing.
    if (position == m_nEffortScroll) return;
    m_nEffortScroll = position;
    RefreshEffortPage();
}

// Merges the earned achievements into the table's entries and redraws. Being listed is what marks
// one as obtained.
void CPlayerInformationDlg::OnAchieveListAck(plat::CMsg& msg) {
    std::vector<AchieveListed> listed;
    if (!ReadAchieveList(msg, listed)) return;
    for (const AchieveListed& a : listed) {
        // An id the table lacks gets a new entry here, with the default position of AchieveEntry.
        AchieveEntry& entry = m_effort[static_cast<int32_t>(a.id)];
        entry.obtained = 1;
        entry.expiry = a.expiry;
        // A bad slot costs only the slot: the achievement stays obtained, with its expiry.
        if (a.slot > kAchieveSlots) {
            LOG_WARNING("CPlayerInformationDlg::OnAchieveListAck", "an achievement slot outside 1 to 6 was skipped");
            continue;
        }
        // Slot 0 means not worn and leaves the entry's slot as it is.
        if (a.slot != 0) entry.slot = a.slot;
    }
    RefreshEffortPage();
}

// Handles the answers to both slot requests: `shown` is true for equipping and false for taking
// off. A non-zero result means the request failed, and nothing changes.
void CPlayerInformationDlg::OnAchieveSlotAck(plat::CMsg& msg, bool shown) {
    int32_t result = 0;
    uint32_t id = 0;
    uint8_t slot = 0;
    msg >> result >> id >> slot;
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnAchieveSlotAck", "a damaged achievement answer was dropped");
        return;
    }
    if (result != 0) return;
    // Tested before `slot - 1` is used as an array index and in control names.
    if (slot < 1 || slot > kAchieveSlots) {
        LOG_WARNING("CPlayerInformationDlg::OnAchieveSlotAck", "an achievement slot outside 1 to 6 was skipped");
        return;
    }
    const auto it = m_effort.find(static_cast<int32_t>(id));
    if (shown) {
        if (it != m_effort.end()) it->second.slot = slot;
    } else {
        // Blanked here because RefreshEffortPage draws only slots that are worn and would leave
        // the old picture standing.
        EffortPicture(EffortName("AvtEqipEffort", slot - 1), "empty.an");
        EffortPicture(EffortName("PosEqipEffort", slot - 1), "empty.an");
        m_effortSlotTips[slot - 1].clear();
        EffortTip(EffortName("BtnEqipEffort", slot - 1), false);
        // Must be reset before the refresh, which would otherwise draw the icon into the slot
        // again.
        if (it != m_effort.end()) it->second.slot = 0;
    }
    RefreshEffortPage();
}
