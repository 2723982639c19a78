// The own house's garden: eighteen plots worked with tools, the item panel, the friend list and
// visits to friends' gardens, the shop window, the bag window and the send-flower window.
// GardenDlg.cpp: frame, controls, friend list; GardenFields.cpp: plots, tools, item panel,
// countdown; GardenAnswers.cpp: the server's answers; GardenShop.cpp: the shop window;
// GardenBag.cpp: the bag pages and bouquets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/garden/GardenMsgs.h"
#include "system/TextureMgr.h"

namespace Ctl2D {
class CCtlElement;
}

class CGardenDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "StateGarden\\Garden.xml";
    static constexpr const char* kItemTable = "StateGarden\\item.txt";
    static constexpr int kItemSlots = 5;
    static constexpr int kFriendRows = 8;
    static constexpr int kShopRows = 4;
    static constexpr int kSendRows = 5;
    static constexpr int kFlowerRows = 3;
    static constexpr int32_t kPackPrice = 3000;

    explicit CGardenDlg(const std::string& ownName);
    ~CGardenDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override;

    // Where a land marker stands for plot index 3-17 (x, y in screen space); false elsewhere.
    static bool PlotPosition(int index, float& x, float& y);
    // The ripening tip of a plot (empty when it has none).
    std::string RipeTip(int plot) const;
    // Digits shown for a bag count (hundreds, tens, units; -1 for a hidden digit).
    static std::array<int, 3> CountDigits(uint32_t count);
    // The scroll maximum for n records shown `perLine` a line, `page` records a page (rounded up
    // so the last record can be reached).
    static int32_t ScrollMax(size_t n, int perLine, int page);
    // The date used as "now" when a garden is drawn; the local clock unless replaced.
    void SetDateSource(std::function<GardenDate()> source) { m_dateSource = std::move(source); }

    // --- what tests read
    const CGardenInfo& Info() const { return m_info; }
    const GardenItemTable& ItemTable() const { return m_mapItemTable; }
    bool IsMyGarden() const { return m_bMyGarden != 0; }
    int Tool() const { return m_nTool; }
    int Cursor() const { return m_nCursor; }
    const std::string& FriendName() const { return m_szFriendName; }
    const std::vector<GardenFriendEntry>& Friends() const { return m_vecFriends; }
    int FriendSort() const { return m_nFriendSort; }
    const std::map<uint32_t, std::vector<GardenBagRecord>>& Bag() const { return m_mapBag; }
    uint32_t SlotItem(int slot) const { return m_slotItem[static_cast<size_t>(slot)]; }
    int SelectedSlot() const { return m_nSelSlot; }
    int ShopTab() const { return m_nShopTab; }
    int ShopCategory() const { return m_nShopCategory; }
    uint32_t ShopRowItem(int row) const { return m_dwShopRowItem[static_cast<size_t>(row)]; }
    int StorePage() const { return m_nStorePage; }
    const std::vector<GardenBagRecord>& StoreItems() const { return m_vecStoreItems; }
    const std::vector<GardenBagRecord>& StoreFlowers() const { return m_vecStoreFlowers; }
    uint32_t FlowerRowKey(int row) const { return m_nFlowerRowKey[static_cast<size_t>(row)]; }
    int32_t BouquetSel() const { return m_nBouquetSel; }
    int SendListCount() const { return m_nSendListCount; }

private:
    using Handler = void (CGardenDlg::*)(uint32_t, Ctl2D::CCtlElement*, uint32_t);
    void Bind(const std::string& name, Handler handler);
    void BindRows(const char* prefix, int count, Handler handler);
    void BindScroll(const char* name, void (CGardenDlg::*handler)(Ctl2D::CCtlElement*, int32_t));
    void LoadPictures();
    void Send(const plat::CMsg& msg);

    // --- frame and friend list (GardenDlg.cpp)
    void ShowFriendList();
    void ClearFriendRows();
    void SortFriends(int mode);
    void OnFriendScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnGardenOrder(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSkillOrder(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendListToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFlowerFriendList(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFlowerScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnNothing(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // --- plots, tools, item panel (GardenFields.cpp)
    void OnCloseGarden(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWatering(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWipe(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReborn(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBag(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPyrethrum(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHerbicide(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFertilize(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OpenToolPanel(int tool, uint32_t category);
    void OnItemSlotPress(Ctl2D::CCtlElement* source, uint32_t value);
    void OnItemSlotRelease(Ctl2D::CCtlElement* source, uint32_t value);
    void OnItemLeft(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemRight(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFieldClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFieldHover(Ctl2D::CCtlElement* source, uint32_t state);
    void OnLand(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWasteland(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendRowDoubleClick(Ctl2D::CCtlElement* source, uint32_t value);
    void OnSearchFriend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBackToMyGarden(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void HighlightFriendRow(int row);
    void TickCountdown();
    void DrawGarden(bool own);
    void ShowLevels();
    void ResetFields();
    void ResetItemPanel();
    void ShowItemPanel(int mode);
    void FillSlot(int slot, const GardenBagRecord& row, bool seeds);
    void PlaceMarkers();
    void SetPlotButtons(bool enable);
    void SendField(uint32_t action, uint32_t item, int plot);
    void SetPicture(const std::string& control, const PicRecord& frame);
    void SetPicture(const std::string& control, const std::string& picture);
    // The bag row of a category minus one of `item`; the panel redrawn unless `quiet`.
    void UseBagItem(uint32_t category, uint32_t item, bool redraw);

    // --- answers (GardenAnswers.cpp)
    void OnGardenAck(plat::CMsg& msg, bool own);
    void OnStoreAck(plat::CMsg& msg);
    void OnBuyAck(plat::CMsg& msg);
    void OnFieldAck(plat::CMsg& msg);
    void OnLandAck(plat::CMsg& msg);
    void OnRefreshAck(plat::CMsg& msg);
    void OnFriendListAck(plat::CMsg& msg);
    void OnPackAck(plat::CMsg& msg);
    void OnSendFlowerAck(plat::CMsg& msg);
    void Dropped(const plat::CMsg& msg);

    // --- shop window (GardenShop.cpp)
    void OnGardenShop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseShop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopListAck(plat::CMsg& msg);
    void OnShopSeed(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopDecoration(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OpenShopTab(int tab);
    void OnShopAll(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSeedNormal(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShopSpecial(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemFertilize(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemHerbicide(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemPyrethrum(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDecorationBG(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDecorationHouse(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDecorationPet(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SelectShopCategory(int tab, int category, const std::string& button);
    const std::vector<GardenShopEntry>* ShopRecords() const;
    void OnShopScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void ShowShopPage();
    void ClearShopRows();
    void DrawShopRow(int row, const GardenShopEntry& goods);
    void EmptyShopLists();
    void OnQuantityDown(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnQuantityUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuy(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // --- bag window and bouquets (GardenBag.cpp)
    void OnGardenStore(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseStore(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStoreItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStoreRefine(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStoreFlower(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStoreDecoration(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OpenStorePage(int page);
    void OnStoreScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void ShowStorePage();
    void ClearStoreRows();
    void OnBouquetPacked(uint32_t flowerId, uint32_t flowerCount);
    // The bouquet the answered send was confirmed for loses one, whatever the window shows now.
    void OnBouquetSent(int32_t bouquetId);
    void OnPacking(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackConfirmed(int answer, int row);
    void OnGive(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFlower(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFlowerClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFlowerRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendFlowerRowHover(Ctl2D::CCtlElement* source, uint32_t state);
    void FillSendFlowerList();
    // Plot and land buttons while a window covers the garden.
    void SetPlotControlsForWindow(bool enable);

    // Frame and friend list.
    std::string m_szOwnName;
    std::string m_szFriendName;
    std::vector<GardenFriendEntry> m_vecFriends;
    int m_nFriendCount = 0;
    int m_nFriendTop = 0;
    int m_nFriendSort = 0;
    int m_nSendListFirst = 0;
    int m_nSendListCount = 0;
    GardenItemTable m_mapItemTable;
    bool m_bBuilt = false;
    PicRecord m_landPic[4] = {};  // normal, dry, fertile, green
    PicRecord m_wormPic = {}, m_grassPic = {};
    PicRecord m_seedPic[2] = {}, m_deadPic = {}, m_seedlingPic = {};
    PicRecord m_digitPic[10] = {};
    PicRecord m_sendRowPic[2] = {};  // at rest, under the mouse

    // Garden and tools.
    CGardenInfo m_info;
    uint8_t m_bMyGarden = 1;
    int m_nTool = 0;
    int m_nCursor = 0;
    std::map<uint32_t, std::vector<GardenBagRecord>> m_mapBag;
    std::array<uint32_t, kItemSlots> m_slotItem{};
    std::array<std::array<PicRecord, 2>, kItemSlots> m_slotPic{};
    int m_nSelSlot = -1;
    int m_nItemScroll = 0;
    uint32_t m_dwReviveItem = 0;
    uint32_t m_dwLastTick = 0;
    std::function<GardenDate()> m_dateSource;

    // Shop.
    std::vector<GardenShopEntry> m_vecShopSeeds, m_vecShopItems, m_vecShopDecos;
    std::map<uint32_t, std::vector<GardenShopEntry>> m_mapShopByKind;
    uint32_t m_dwBalanceH = 0, m_dwBalanceM = 0, m_dwBalanceG = 0;
    int m_nShopTab = 0;
    int m_nShopCategory = 0;
    std::array<uint32_t, kShopRows> m_dwShopRowItem{};
    int m_nShopLine = 0;

    // Bag and bouquets.
    std::vector<GardenBagRecord> m_vecStoreItems, m_vecStoreRefine, m_vecStoreFlowers, m_vecStoreDecos;
    int m_nStorePage = 0;
    int m_nStoreLine = 0;
    std::array<uint32_t, kFlowerRows> m_nFlowerRowKey{};
    int32_t m_nBouquetSel = -1;

    // Requests that spend coins or give a bouquet away, each once until its answer: the next land
    // (its number), seeds and tools (item, count), a bouquet packed (bag id) and one sent.
    CPaidRequest<int32_t> m_landBuy{CPaidRequestBase::LockControls({"BtnTamableness"})};
    CPaidRequest<std::pair<uint32_t, uint32_t>> m_shopBuy{
        CPaidRequestBase::LockControls({"BtnBuy1", "BtnBuy2", "BtnBuy3", "BtnBuy4"})};
    CPaidRequest<uint32_t> m_pack{CPaidRequestBase::LockControls({"BtnPacking1", "BtnPacking2", "BtnPacking3"})};
    CPaidRequest<int32_t> m_flowerGift{CPaidRequestBase::LockControls({"SFBtnSend"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
