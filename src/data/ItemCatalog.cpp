/*
 * Downloads the shop catalogue page by page, unpacks the tags packed into item names and files the
 * rows into lists. The stamp answer decides whether a download is needed. Item pages then follow
 * one another by last record id, and after the last one the set pages are requested, whose pieces
 * take their names from the rows already loaded. Rows are owned by the item, set and definition
 * lists; the other lists and the record id index only point to them. A row must therefore leave
 * through DeleteRow, which clears those pointers first.
 */
#include "data/ItemCatalog.h"

#include <algorithm>

#include "data/CatalogTables.h"
#include "data/ProifoTable.h"
#include "data/RoomWire.h"
#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"
#include "MsgHelpers.h"
#include "system/RuntimeLog.h"

using plat::CMsg;

namespace {

CItemCatalog* g_pItemCatalog = nullptr;
// Borrowed, not deleted here, and null until it is set; GetCategory works without it.
ICatalogTables* g_pCatalogTables = nullptr;

constexpr uint16_t MSG_SHOP_OPEN = 5001;
constexpr uint16_t MSG_SET_PAGE_REQ = 5010;
constexpr uint16_t MSG_SET_PAGE_ACK = 5011;
constexpr uint16_t MSG_STAMP_REQ = 5012;
constexpr uint16_t MSG_STAMP_ACK = 5013;
constexpr uint16_t MSG_ITEM_PAGE_REQ = 5014;
constexpr uint16_t MSG_ITEM_PAGE_ACK = 5015;

// The fewest bytes a row of 5015 and a set of 5011 take on the wire (a row's name may be empty).
constexpr size_t MIN_ROW_BYTES = 4 + 1 + 4 + 1 + 4 + 2 + 2 + 2 + 2 + 1;
constexpr size_t SET_WIRE_BYTES = 4 + CItemSetInfo::PIECE_COUNT * (4 + 2 + 2);

constexpr uint32_t kPillIds[] = {100002, 100003, 100004, 100005, 100006, 100007, 100020, 100021, 100022, 100023,
                                 100024, 100025, 100030, 100031, 100032, 100033, 100034, 100035, 100036, 100037,
                                 100038, 100039, 100041, 100080, 100081, 100082, 100083, 100084, 100085, 100086,
                                 100087, 100088, 100089, 100727, 100728, 100749, 100751};

constexpr std::pair<uint32_t, int32_t> kPreviewIndex[] = {
    {100895, 0},  {100896, 1},   {100907, 2},   {100908, 3},   {100909, 4},   {100910, 5},   {100911, 6},
    {100916, 7},  {100917, 8},   {100918, 9},   {100932, 10},  {100933, 11},  {100934, 12},  {100931, 13},
    {100963, 14}, {100964, 15},  {101227, 16},  {101255, 17},  {100892, 38},  {100893, 39},  {100894, 40},
    {101181, 86}, {101182, 89},  {101180, 92},  {101190, 95},  {101191, 96},  {101192, 97},  {101195, 98},
    {101196, 99}, {101197, 100}, {101291, 128}, {101292, 129}};

// Takes the text in front of the first `marker` as the tag value and leaves what follows it.
bool TakeTag(std::string& rest, char marker, bool notFirst, std::string& value) {
    const size_t at = FindGbkText(rest, std::string_view(&marker, 1));
    // With `notFirst`, a marker at the very start is no tag and stays in the text; otherwise it
    // yields an empty value. On false both strings are unchanged.
    if (at == std::string::npos || (notFirst && at == 0)) return false;
    value = rest.substr(0, at);
    // The marker goes too, so the next search starts behind it.
    rest.erase(0, at + 1);
    return true;
}

// Null means the item is no pet and keeps the sub-tab text from its name. In category 41000, ids
// that fall between or beyond the listed ranges, such as 1000130, get the general tab.
const char* PetSubTab(uint32_t category, uint32_t itemId) {
    if (category == 41000) {
        if (itemId < 1000120) return "可爱型";
        if (itemId <= 1000123) return "进化型";
        if (itemId <= 1000127) return "流氓家族";
        if (itemId >= 1000133 && itemId <= 1000136) return "国际巨星";
        return "全部";
    }
    if (category == 42000 || category == 43000) return itemId < 1051000 ? "可爱型" : "进化型";
    return nullptr;
}

void LogDamagedCatalogMessage(const CMsg& msg) {
    LOG_WARNING("CItemCatalog::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

}  // namespace

const char* const kSponsorBrandA = "星耀";
const char* const kSponsorBrandB = "云裳";

void SetCatalogTables(ICatalogTables* tables) { g_pCatalogTables = tables; }
ICatalogTables* GetCatalogTables() { return g_pCatalogTables; }

// Steps over a two-byte character as a whole, because its second byte can equal an ASCII marker
// such as '@' or '^' and would cut the name in the middle. An empty needle is found at 0.
size_t FindGbkText(std::string_view text, std::string_view needle) {
    for (size_t at = 0; at + needle.size() <= text.size();) {
        if (text.compare(at, needle.size(), needle) == 0) return at;
        at += plat::IsGbkLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    return std::string_view::npos;
}

// The item id must be set beforehand, as the category is derived from it. Tags are taken in the
// fixed order # ^ & % $ @, each from what the previous one left: "3#热销%Rose" gives number tag "3",
// the hot flag and the name "Rose". With markers in another order, an earlier search swallows the
// later tag: in "a$b%c" the '%' value is "a$b" and no '$' is left.
void ParseItemName(CItemInfo& row, std::string_view text) {
    row.category = CItemCatalog::GetCategory(row.itemId);
    row.gender = DressCodeGender(row.category);
    // Cleared first, since the tag steps below set a flag only when their marker is found.
    row.isHot = row.hasNumberTag = row.isNew = row.isUpgrade = row.isOneYuan = row.isFestive = 0;
    row.isSponsorA = row.isSponsorB = row.hasDollarTag = 0;
    row.numberTagText[0] = '\0';
    row.subTabText[0] = '\0';

    std::string rest(text);
    std::string value;
    if (TakeTag(rest, '#', false, value)) {
        row.hasNumberTag = 1;
        CopyTextCut(row.numberTagText, sizeof row.numberTagText, value);
    }
    if (TakeTag(rest, '^', false, value)) {
        row.isSponsorA = value == kSponsorBrandA;
        row.isSponsorB = value == kSponsorBrandB;
    }
    if (TakeTag(rest, '&', false, value)) row.isFestive = value == "喜庆";
    if (TakeTag(rest, '%', true, value)) {
        row.isHot = value == "热销";
        row.isOneYuan = value == "一元";
        row.isNew = value == "最新";
        row.isUpgrade = value == "升级";
    }
    if (TakeTag(rest, '$', false, value)) row.hasDollarTag = 1;
    if (TakeTag(rest, '@', false, value)) CopyTextCut(row.subTabText, sizeof row.subTabText, value);
    CopyTextCut(row.name, sizeof row.name, rest);

    // The pill tab overrides the category derived from the id. This comes before the pet check, so
    // a pill keeps its own tab text.
    if (std::string_view(row.subTabText) == "药丸") row.category = 22000;
    if (const char* pet = PetSubTab(row.category, row.itemId)) CopyTextCut(row.subTabText, sizeof row.subTabText, pet);
}

CItemCatalog::CItemCatalog() {
    g_pItemCatalog = this;
    // A starting set; item pages add further ids whose sub-tab marks them as pills.
    pillItems.insert(std::begin(kPillIds), std::end(kPillIds));
    for (const auto& [id, index] : kPreviewIndex) previewIndex.emplace(id, index);
    CreateLists();
}

CItemCatalog::~CItemCatalog() {
    // These three lists own their rows. The others hold the same pointers and must not delete
    // them.
    for (CItemInfo* row : items) delete row;
    for (CItemSetInfo* row : setItems) delete row;
    for (CItemSetInfo* set : setDefinitions) delete set;
    if (g_pItemCatalog == this) g_pItemCatalog = nullptr;
}

CItemCatalog* CItemCatalog::Instance() { return g_pItemCatalog; }

void CItemCatalog::Send(const CMsg& msg) {
    SendToServer(msg, 1);
}

void CItemCatalog::SendSetPageReq(uint32_t page) {
    CMsg msg(MSG_SET_PAGE_REQ);
    msg << page;
    Send(msg);
}

void CItemCatalog::SendStampReq() {
    CMsg msg(MSG_STAMP_REQ);
    msg << stamp;
    Send(msg);
}

void CItemCatalog::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_SET_PAGE_ACK: OnSetPage(msg); break;
    case MSG_STAMP_ACK: OnCatalogStamp(msg); break;
    case MSG_ITEM_PAGE_ACK: OnItemPage(msg); break;
    // Reaches this handler but needs no action here.
    case MSG_SHOP_OPEN:
    default: break;
    }
}

// Maps an id to its category by number bands and asks the tables just for ids outside them. The
// bands from 1000000 up are tested first; an id there that matches none falls through to the later
// checks.
uint32_t CItemCatalog::GetCategory(uint32_t itemId) {
    ICatalogTables* tables = g_pCatalogTables;
    if (itemId >= 1000000) {
        if (itemId < 1010000) return 41000;
        if (itemId >= 1030000 && itemId <= 1039999) return 42000;
        if (itemId >= 1040000 && itemId <= 1049999) return 43000;
        if (itemId >= 1090000 && itemId <= 1099999) return 44000;
        // Pet clothing is split by the table's flag; without tables it counts as 42000.
        if (itemId >= 1051000 && itemId <= 1053999)
            return tables && tables->GetPetDressFlag(itemId) != 0 ? 43000 : 42000;
    }
    const bool petBand = itemId >= 1120000 && itemId <= 1129999;
    // The upper limits build on each other: 545000 gives 203, 570000 gives 200, 595000 gives 203
    // again and 700000 gives 14000. The band from 1120000 to 1129999 joins 21000.
    if ((itemId >= 100000 && itemId <= 1000000) || petBand) {
        if (itemId < 200000 || petBand) return 21000;
        if (itemId < 300000) return 24000;
        if (itemId < 540000) return 201;
        if (itemId < 550000) return 203;
        if (itemId < 590000) return 200;
        if (itemId < 600000) return 203;
        return 14000;
    }
    if (itemId == 8365 || itemId == 8366) return 206;
    // Without tables an id outside the bands gets the all-ones value instead of a category.
    return tables ? tables->GetDressCategory(itemId) : 0xFFFFFFFFu;
}

// Takes the row out of each list and map before freeing it, so none is left with a dangling
// pointer. The record id is still read from the row here, which is why the delete comes last.
void CItemCatalog::DeleteRow(CItemInfo* row) {
    auto drop = [row](auto& list) { list.erase(std::remove(list.begin(), list.end(), row), list.end()); };
    drop(items);
    drop(setItems);
    drop(onSaleItems);
    drop(goldLeafAll);
    for (ItemList& list : goldLeafGroups) drop(list);
    drop(searchResult);
    drop(currentPets43000);
    drop(currentPets42000);
    for (auto& list : m_listStore) drop(*list);
    auto [first, last] = m_byRecordId.equal_range(row->recordId);
    for (auto at = first; at != last; ++at) {
        // Several rows can share a record id, so just the entry pointing to this row is erased.
        // The loop must stop there, because the erase invalidates the iterator.
        if (at->second != row) continue;
        m_byRecordId.erase(at);
        break;
    }
    // Searched by pointer rather than by key, so the row is found under whatever id it was filed.
    for (auto* maps : {onSaleById, offSaleById, setById})
        for (int c = 0; c < 2; ++c) std::erase_if(maps[c], [row](const auto& entry) { return entry.second == row; });
    delete row;
}

// Takes ownership of the row and may free it at once, so a caller must not use the pointer
// afterwards. A set off sale is dropped; one on sale is copied into a larger set record, whose
// pieces arrive later with the set pages.
void CItemCatalog::AddRow(CItemInfo* row, bool joinsGoldLeaf) {
    if (IsSetCategory(row->category)) {
        if (!row->onSale) {
            delete row;
            return;
        }
        auto* set = new CItemSetInfo();
        static_cast<CItemInfo&>(*set) = *row;
        delete row;
        setItems.push_back(set);
        m_byRecordId.emplace(set->recordId, set);
        return;
    }
    items.push_back(row);
    m_byRecordId.emplace(row->recordId, row);
    if (row->onSale) onSaleItems.push_back(row);
    // Currency 6 rows join this list only when the caller asks for it.
    if (joinsGoldLeaf && row->currency == 6) goldLeafAll.push_back(row);
}

void CItemCatalog::OnItemPage(CMsg& msg) {
    uint32_t count = 0;
    uint8_t more = 0;
    msg >> count >> more;
    // Bounds the count before memory is reserved: a row takes at least 23 bytes, so with 230 bytes
    // left a count of 11 is refused.
    if (msg.IsBad() || count > msg.GetRemaining() / MIN_ROW_BYTES) {
        LogDamagedCatalogMessage(msg);
        return;
    }
    // The whole page is read before anything changes, so a damaged page changes nothing.
    std::vector<std::unique_ptr<CItemInfo>> rows;
    rows.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<CItemInfo>();
        uint8_t onSale = 0;
        uint16_t rowCount = 0, days = 0;
        std::string text;
        msg >> row->recordId >> onSale >> row->itemId >> row->currency >> row->price;
        msg.ReadString(text);
        msg >> rowCount >> days >> row->level >> row->percent;
        if (msg.IsBad()) {
            LogDamagedCatalogMessage(msg);
            return;
        }
        row->onSale = onSale != 0;
        // The wire value is reinterpreted as signed, so 65535 becomes -1.
        row->count = static_cast<int16_t>(rowCount);
        row->days = static_cast<int16_t>(days);
        ParseItemName(*row, text);
        rows.push_back(std::move(row));
    }
    uint32_t lastRecordId = 0;
    for (auto& owned : rows) {
        CItemInfo* row = owned.release();
        // Read now because AddRow may free the row.
        lastRecordId = row->recordId;
        // The pointers are collected first, since DeleteRow erases from the very index being
        // walked. A row sent again thus replaces its earlier version, also within one page.
        std::vector<CItemInfo*> earlier;
        auto [first, last] = m_byRecordId.equal_range(row->recordId);
        for (auto at = first; at != last; ++at) earlier.push_back(at->second);
        for (CItemInfo* old : earlier) DeleteRow(old);
        // Has to precede AddRow for the same reason: the row may be gone afterwards.
        if (std::string_view(row->subTabText) == "药丸") pillItems.insert(row->itemId);
        AddRow(row, true);
    }
    if (more && rows.empty()) {
        // Asking again from record 0 would start the download over for ever.
        LOG_WARNING("CItemCatalog::OnItemPage", "an empty page claims more rows: the download ends here");
    } else if (more) {
        CMsg next(MSG_ITEM_PAGE_REQ);
        // The last record id of this page tells the server where to go on. Saving and the set
        // request wait until no more pages follow.
        next << lastRecordId;
        Send(next);
        return;
    }
    SaveItemInfo();
    // Sets come after the items, because OnSetPage needs the on-sale rows for piece names and the
    // set rows to fill.
    SendSetPageReq(0);
}

void CItemCatalog::OnSetPage(CMsg& msg) {
    uint32_t page = 0, count = 0;
    uint8_t more = 0;
    msg >> page >> count >> more;
    if (msg.IsBad() || count > msg.GetRemaining() / SET_WIRE_BYTES) {
        LogDamagedCatalogMessage(msg);
        return;
    }
    struct SetForm {
        uint32_t setId = 0;
        CItemInfo pieces[CItemSetInfo::PIECE_COUNT];
    };
    // Read completely into local forms, so a damaged page leaves the stored sets as they were.
    std::vector<SetForm> sets(count);
    for (SetForm& set : sets) {
        msg >> set.setId;
        for (CItemInfo& piece : set.pieces) {
            uint16_t pieceCount = 0, days = 0;
            msg >> piece.itemId >> pieceCount >> days;
            piece.count = static_cast<int16_t>(pieceCount);
            piece.days = static_cast<int16_t>(days);
        }
    }
    if (msg.IsBad()) {
        LogDamagedCatalogMessage(msg);
        return;
    }
    setPageIndex = page;
    for (SetForm& form : sets) {
        for (CItemInfo& piece : form.pieces) {
            // The set message carries no names, so a piece takes that of the first on-sale row
            // with its item id. Without such a row no name is copied.
            for (const CItemInfo* row : onSaleItems) {
                if (row->itemId != piece.itemId) continue;
                CopyTextCut(piece.name, sizeof piece.name, row->name);
                break;
            }
        }
        auto* definition = new CItemSetInfo();
        definition->itemId = form.setId;
        definition->CopyPieces(form.pieces);
        setDefinitions.push_back(definition);
        // Matched by item id and not by record id, so several shop rows selling the same set share
        // one definition.
        for (CItemSetInfo* row : setItems)
            if (row->itemId == form.setId) CopyEntryRecord(*definition, *row);
    }
    if (more) {
        // Counts on from the page number the server answered with, not from a locally kept one.
        ++setPageIndex;
        SendSetPageReq(setPageIndex);
        return;
    }
    SaveSetInfo();
}

// Equal stamps build the lists from the rows already held. A new stamp with the download mark asks
// for the items from record 0 and leaves the lists unbuilt for now; without that mark the data is
// saved under the new stamp and the lists are built at once.
void CItemCatalog::OnCatalogStamp(CMsg& msg) {
    uint32_t serverStamp = 0, unused = 0, download = 0, unused2 = 0;
    msg >> serverStamp >> unused >> download >> unused2;
    if (msg.IsBad()) {
        LogDamagedCatalogMessage(msg);
        return;
    }
    if (const CProifoTable* texts = CProifoTable::Instance()) texts->CopyTo(descriptions);
    // Once the lists exist, a further answer refreshes just the descriptions above and changes
    // neither stamp nor rows.
    if (listsBuilt) return;
    const uint32_t oldStamp = stamp;
    stamp = serverStamp;
    if (oldStamp != serverStamp) {
        if (download) {
            CMsg next(MSG_ITEM_PAGE_REQ);
            next << uint32_t{0};
            Send(next);
            return;
        }
        SaveItemInfo();
    }
    BuildLists();
}

bool CItemCatalog::FindStarItem(uint32_t itemId, CatalogStarItem& out) const {
    // Looks through the plain items, on sale or not, and takes the first with this id. Set rows
    // live in their own list and are not found here.
    for (const CItemInfo* row : items) {
        if (row->itemId != itemId) continue;
        CopyTextCut(out.name, sizeof out.name, row->name);
        out.price = row->price;
        out.goodsCode = row->recordId;
        return true;
    }
    return false;
}

bool CItemCatalog::GetPreviewIndex(uint32_t itemId, int32_t& index) const {
    auto found = previewIndex.find(itemId);
    if (found == previewIndex.end()) return false;
    index = found->second;
    return true;
}

ItemList::const_iterator CItemCatalog::FindByRecordId(const ItemList& list, uint32_t recordId) {
    // A linear search; with no match it returns the end of the list, which the caller must test
    // before using the result.
    return std::find_if(list.begin(), list.end(), [recordId](const CItemInfo* row) { return row->recordId == recordId; });
}
