// The server's garden answers: each is read whole before anything changes; a damaged one is
// dropped with one log entry.
#include <algorithm>
#include <optional>

#include "dialog/DialogControls.h"
#include "dialog/garden/GardenControls.h"
#include "dialog/garden/GardenDlg.h"
#include "dialog/global/BannerPost.h"

using namespace garden_controls;

namespace {

void GaBox(const char* text) { OpenNoticeBox(1, text); }

// Reads the result; false (and logged by the caller) when the answer ends before it.
bool GaResult(plat::CMsg& msg, uint32_t& result) {
    msg >> result;
    return !msg.IsBad();
}

// The text of a refused field action (null: nothing shown).
const char* GaFieldText(uint32_t action, uint32_t result) {
    if (result == 5) return "现在的花园已经杂草丛生啦！清除完杂草才能操作哦！";
    if (result == 1) return action == 8 ? nullptr : "数据错误";
    switch (action * 10 + result) {
    case 12: return "不需要浇水";
    case 22: return "请先浇水";
    case 23: return "种子不足";
    case 24: return "已经有植物了";
    case 32: return "不需要杀虫";
    case 33: return "驱虫剂数量不足";
    case 42: return "不需要除草";
    case 43: return "除草剂数量不足";
    case 52: return "已经施过肥了";
    case 53: return "肥料不足";
    case 54: return "今天施肥次数已满";
    case 62: return "还未成熟";
    case 72: return "植物没有死亡";
    case 73: return "复活水数量不够";
    case 82: return "不可铲除该植物";
    default: return nullptr;
    }
}

}  // namespace

void CGardenDlg::OnGardenAck(plat::CMsg& msg, bool own) {
    uint32_t result = 0;
    if (!GaResult(msg, result)) return Dropped(msg);
    if (result != 0) return;
    CGardenInfo read;
    if (!CGardenInfo::Read(msg, own, read)) return Dropped(msg);
    m_info = read;
    DrawGarden(own);
}

void CGardenDlg::OnStoreAck(plat::CMsg& msg) {
    uint32_t result = 0;
    std::vector<GardenBagEntry> entries;
    if (!GaResult(msg, result) || (result == 0 && !ReadGardenBagList(msg, entries))) return Dropped(msg);
    m_mapBag.clear();
    if (result != 0) return;
    const bool open = GdShown("GardenStore");
    m_vecStoreItems.clear();
    m_vecStoreRefine.clear();
    m_vecStoreFlowers.clear();
    for (const GardenBagEntry& e : entries) {
        GardenBagRecord record{e.itemId, e.count, 0, 0, 0};
        const uint32_t kind = e.kind == 11 ? 1 : e.kind;
        if (kind == 7 || kind == 8) {
            auto byBag = std::find_if(m_mapItemTable.begin(), m_mapItemTable.end(), [&](const auto& row) {
                return static_cast<uint32_t>(row.second.bagId) == e.itemId;
            });
            if (byBag != m_mapItemTable.end()) {
                record.itemKey = static_cast<uint32_t>(byBag->first);
                record.bouquetId = static_cast<uint32_t>(byBag->second.bouquetId);
            } else {
                auto byBouquet = std::find_if(m_mapItemTable.begin(), m_mapItemTable.end(), [&](const auto& row) {
                    return static_cast<uint32_t>(row.second.bouquetId) == e.itemId;
                });
                if (byBouquet != m_mapItemTable.end()) {
                    record.itemKey = static_cast<uint32_t>(byBouquet->first);
                    record.bouquetId = e.itemId;
                    record.bouquetCount = e.count;
                }
            }
        }
        if (open) {
            if (kind >= 2 && kind <= 5) m_vecStoreItems.push_back(record);
            else if (kind == 6) m_vecStoreRefine.push_back(record);
            else if (kind == 7 || kind == 8) {
                auto same = std::find_if(m_vecStoreFlowers.begin(), m_vecStoreFlowers.end(),
                                         [&](const GardenBagRecord& r) { return r.itemKey == record.itemKey; });
                if (same == m_vecStoreFlowers.end()) {
                    m_vecStoreFlowers.push_back(record);
                } else if (kind == 7) {
                    same->id = record.id;
                    same->count = record.count;
                } else {
                    same->bouquetId = record.bouquetId;
                    same->bouquetCount = record.bouquetCount;
                }
            }
        }
        if (kind <= 5) m_mapBag[kind].push_back(record);
    }
    if (open) OpenStorePage(0);
}

void CGardenDlg::OnBuyAck(plat::CMsg& msg) {
    // Only the answer to a purchase of ours: a late or repeated one adds nothing to the bag.
    if (!m_shopBuy.TakeAnswer()) return;
    uint32_t result = 0, kind = 0, item = 0, count = 0;
    if (!GaResult(msg, result)) return Dropped(msg);
    if (result == 0) {
        msg >> kind >> item >> count;
        if (msg.IsBad()) return Dropped(msg);
        if (kind == 11) kind = 1;
        std::vector<GardenBagRecord>& rows = m_mapBag[kind];
        bool matched = false;
        for (GardenBagRecord& row : rows)
            if (row.id == item) {
                row.count += count;
                matched = true;
            }
        if (!matched) rows.push_back({item, count, 0, 0, 0});
        GaBox("购买成功");
    } else if (result == 1) {
        GaBox("数据错误");
    } else if (result == 2) {
        GaBox("金钱不够");
    } else if (result == 3) {
        GaBox("你当前的等级不能购买该物品");
    }
}

void CGardenDlg::OnFieldAck(plat::CMsg& msg) {
    uint32_t status = 0;
    if (!GaResult(msg, status)) return Dropped(msg);
    if (status == 1) GaBox("数据错误");
    if (status != 0) return;
    GardenFieldAnswer a;
    if (!GardenFieldAnswer::Read(msg, a)) return Dropped(msg);
    // A plot number the garden cannot hold changes nothing; the refresh is still asked for.
    const bool plotOk = a.plot >= 1 && a.plot <= static_cast<uint32_t>(garden::kPlots);
    // The action was done in the own garden: while a friend's garden is shown its plots stay as
    // they are (the own garden is drawn afresh on the way back); the own bag still loses the item.
    const bool own = m_bMyGarden == 1;
    if (a.known && a.result != 0) {
        if (const char* text = GaFieldText(a.action, a.result)) GaBox(text);
    } else if (a.known && plotOk) {
        const int n = static_cast<int>(a.plot), i = n - 1;
        CGardenInfo& g = m_info;
        switch (own ? a.action : 0) {
        case 1:
            g.m_nDry[i] = 0;
            SetPicture(GdN("Field", n), m_landPic[0]);
            break;
        case 2:
            g.m_dwPlantId[i] = a.itemId;
            for (int t = 0; t < 3; ++t) g.m_nGrowHours[i][t] = static_cast<int32_t>(a.growHours[t]);
            g.m_nPlantState[i] = 1;
            g.m_nWorm[i] = g.m_nGrass[i] = g.m_nDry[i] = g.m_nFertile[i] = 0;
            g.m_nFruitCount[i] = static_cast<int32_t>(a.fruitCount);
            SetPicture(GdN("Plant", n), m_seedPic[0]);
            ShowControl(GdN("Plant", n), true);
            g.m_nStage[i] = 0;
            // The countdown starts at once from the grow hours, rather than at the next drawing.
            g.m_nSecondsToRipe[i] = static_cast<int32_t>(
                std::min<int64_t>((int64_t{a.growHours[0]} + a.growHours[1] + a.growHours[2]) * 3600, INT32_MAX));
            break;
        case 3:
            for (int k = 0; k < garden::kPlots; ++k)
                if (a.itemId == 102067 || (a.itemId == 102066 && k == i)) {
                    g.m_nWorm[k] = 0;
                    HideControl(GdN("Worm", k + 1));
                }
            break;
        case 4:
            for (int k = 0; k < garden::kPlots; ++k)
                if (a.itemId == 102065 || (a.itemId == 102064 && k == i)) {
                    g.m_nGrass[k] = 0;
                    HideControl(GdN("Grass", k + 1));
                }
            break;
        case 5:
            g.m_nFertile[i] = 1;
            SetPicture(GdN("Field", n), m_landPic[2]);
            break;
        case 6:
            if (g.m_dwPlantId[i] != 0) {
                g.m_nPlantState[i] = 3;
                g.m_nStage[i] = 3;
                SetPicture(GdN("Plant", n), m_deadPic);
                GdText(GdN("time", n), "");
            }
            break;
        case 7:
            if (g.m_dwPlantId[i] != 0) {
                g.m_nPlantState[i] = 1;
                g.m_nStage[i] = 0;
                SetPicture(GdN("Plant", n), m_seedPic[1]);
            }
            break;
        case 8:
            g.m_dwPlantId[i] = 0;
            g.m_nGrass[i] = g.m_nWorm[i] = 0;
            for (const char* prefix : {"Plant", "Grass", "Worm"}) HideControl(GdN(prefix, n));
            break;
        default: break;
        }
        // The seed or tool used leaves the own bag, whichever garden is shown by now.
        static constexpr uint32_t kUsedFrom[9] = {0, 0, 1, 2, 3, 4, 0, 5, 0};
        if (kUsedFrom[a.action] != 0) UseBagItem(kUsedFrom[a.action], a.itemId, a.action != 7);
    }
    Send(plat::CMsg(garden::MSG_REFRESH_REQ));
}

void CGardenDlg::OnLandAck(plat::CMsg& msg) {
    const std::optional<int32_t> land = m_landBuy.TakeAnswer();
    if (!land) return;
    uint32_t result = 0;
    if (!GaResult(msg, result)) return Dropped(msg);
    switch (result) {
    case 0:
        // The land bought is the one confirmed: counted once, whatever came in between. While a
        // friend's garden is shown it is left to the own garden's next drawing.
        if (m_bMyGarden != 1 || *land != m_info.m_nLandCount + 1 || m_info.m_nLandCount >= garden::kPlots) return;
        SetPicture(GdN("Field", m_info.m_nLandCount + 1), m_landPic[0]);
        ShowControl(GdN("Field", m_info.m_nLandCount + 1), true);
        // The new plot takes the tools at once, unless a window covers the plots (its closing
        // gives the plots back).
        if (!GdShown("GardenShop") && !GdShown("GardenStore")) EnableControl(GdN("BtnField", m_info.m_nLandCount + 1), true);
        ++m_info.m_nLandCount;
        m_info.m_nReclaimable = std::max(0, m_info.m_nReclaimable - 1);
        PlaceMarkers();
        break;
    case 1: GaBox("数据错误"); break;
    case 2: GaBox("金钱不够"); break;
    case 3: GaBox("这块土地已经购买"); break;
    case 4: GaBox("还不可以购买这块地"); break;
    default: break;
    }
}

void CGardenDlg::OnRefreshAck(plat::CMsg& msg) {
    uint32_t result = 0;
    if (!GaResult(msg, result)) return Dropped(msg);
    if (result == 1) GaBox("数据错误");
    if (result != 0) return;
    int32_t v[6] = {};
    for (int32_t& value : v) msg >> value;
    if (msg.IsBad()) return Dropped(msg);
    // The levels are the own garden's: a friend's garden shown meanwhile keeps its own.
    if (m_bMyGarden != 1) return;
    m_info.m_nGardenExp = v[0];
    m_info.m_nGardenExpNext = v[1];
    m_info.m_nGardenLvl = v[2];
    m_info.m_nSkillExp = v[3];
    m_info.m_nSkillExpNext = v[4];
    m_info.m_nSkillLvl = v[5];
    ShowLevels();
}

void CGardenDlg::OnFriendListAck(plat::CMsg& msg) {
    uint32_t result = 0;
    std::vector<GardenFriendEntry> friends;
    if (!GaResult(msg, result) || (result == 0 && !ReadGardenFriends(msg, friends))) return Dropped(msg);
    m_vecFriends.clear();
    m_nFriendCount = 0;
    if (result != 0) return;
    m_vecFriends = std::move(friends);
    m_nFriendCount = static_cast<int>(m_vecFriends.size());
    // Both lists scroll over every friend: a line a friend, a page of 8 and of 5 rows.
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("FriendList_Scroll")) bar->SetRange(0, std::max(0, m_nFriendCount - kFriendRows));
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("SFFriend_Scroll")) bar->SetRange(0, std::max(0, m_nFriendCount - kSendRows));
}

void CGardenDlg::OnPackAck(plat::CMsg& msg) {
    if (!m_pack.TakeAnswer()) return;
    uint32_t result = 0, flower = 0, count = 0;
    if (!GaResult(msg, result)) return Dropped(msg);
    if (result == 0) {
        msg >> flower >> count;
        if (msg.IsBad()) return Dropped(msg);
        OnBouquetPacked(flower, count);
    } else if (result == 1) {
        GaBox("花朵数量不足");
    } else if (result == 3) {
        GaBox("数据异常");
    }
}

void CGardenDlg::OnSendFlowerAck(plat::CMsg& msg) {
    const std::optional<int32_t> sent = m_flowerGift.TakeAnswer();
    if (!sent) return;
    uint32_t result = 0;
    if (!GaResult(msg, result)) return Dropped(msg);
    switch (result) {
    case 0:
        OnBouquetSent(*sent);
        GaBox("送花成功");
        break;
    case 1: GaBox("花束数量不足"); break;
    case 2: GaBox("送花队列已满"); break;
    case 3: GaBox("数据异常"); break;
    default: break;
    }
}
