/*
 * Keeps stars by owner name, with their dress and wardrobes, and holds the level tables, rank
 * lists and customer names beside them. Each collection owns its stars in byName; byId and byState
 * hold names that lead back there, and m_starIndex leads from a star id to its owner. ReadStarList
 * has to fill the own player's collection before ReadAgencyStars runs, since wardrobe rows attach
 * to stars that can already be found. Wear, take-off and purchase requests leave from here, and
 * OnMessage applies their answers with the item, kind or purchase remembered at sending.
 */
#include "store/DodozStarMgr.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "2DControl/CtlAvtShow.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/TableText.h"
#include "dialog/global/SecurityPassword.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/StarDressTable.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Points to the manager without owning it: the constructor sets it and the destructor clears it,
// so Instance() gives null outside that lifetime.
CDodozStarMgr* g_pDodozStarMgr = nullptr;

// Bytes of the smallest star of a star list (an empty name) and of a wardrobe row.
constexpr size_t kStarListEntryBytes = 4 + 1 + 6 * 4 + 4 * 4;
// One length or end byte for an empty star name plus four 32-bit fields, 17 bytes: a count of 10
// is refused when fewer than 170 bytes remain.
constexpr size_t kWardrobeRowBytes = 1 + 4 * 4;

void LogDamagedAgencyMsg(const plat::CMsg& msg) {
    LOG_WARNING("CDodozStarMgr::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// Reinterprets the 32 bits as a float instead of converting the number: 0x3F800000 becomes 1.0f,
// where a cast would give 1065353216.0f.
float ReadStarFloat(plat::CMsg& msg) {
    uint32_t bits = 0;
    CMsgReadU32(msg, bits);
    return std::bit_cast<float>(bits);
}

// A count of entries of at least `entryBytes` each; false when the message cannot hold them.
bool ReadStarCount(plat::CMsg& msg, size_t entryBytes, uint32_t& count) {
    CMsgReadU32(msg, count);
    // The product is taken in 64 bits, since a large count times the entry size could wrap in 32
    // bits and pass. Checking before the loops keeps a damaged count from driving them.
    return !msg.IsBad() && static_cast<uint64_t>(count) * entryBytes <= msg.GetRemaining();
}

// strnlen stops at the size of the array, so a name that fills it without a terminator is still
// read within bounds.
std::string NameOf(const CStarInfo& star) { return std::string(star.name, strnlen(star.name, sizeof(star.name))); }

// Spreads the four items of a set over dress slots 1, 2, 3 and 5; set[3] therefore lands in slot
// 5, and slots 0 and 4 stay as they are.
void ApplyDressSlots(CStarInfo& star, const uint32_t (&set)[4]) {
    static constexpr int kSlots[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) star.dress[kSlots[i]] = set[i];
}

// Whether the item-model lists know the item: the star dress lists.
bool StarItemKnown(uint32_t itemId) {
    // An id found in either gender's list counts as known; the gender of the star that gets the
    // item is not compared.
    const CStarDressCatalog& catalog = GetStarDressCatalog();
    const auto id = static_cast<int32_t>(itemId);
    return catalog.maleParts.count(id) != 0 || catalog.femaleParts.count(id) != 0;
}

}  // namespace

CDodozStarMgr::CDodozStarMgr() { g_pDodozStarMgr = this; }

// Clears the pointer only if it still names this object, so destroying an older manager leaves a
// newer one registered.
CDodozStarMgr::~CDodozStarMgr() {
    if (g_pDodozStarMgr == this) g_pDodozStarMgr = nullptr;
}

CDodozStarMgr* CDodozStarMgr::Instance() { return g_pDodozStarMgr; }

// Asked anew at each use, so own-star lookups follow the player manager's current name. Without a
// player manager the name is empty.
std::string CDodozStarMgr::OwnName() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnName() : std::string();
}

// --- stars ---------------------------------------------------------------------------------

CStarCollection& CDodozStarMgr::GetCollection(const std::string& owner) { return m_owners[owner]; }

// Looks up without creating, unlike GetCollection, whose operator[] adds an empty collection for
// an unknown owner. The const_cast lets const getters hand out stars that callers may change.
CStarCollection* CDodozStarMgr::FindCollection(const std::string& owner) const {
    auto it = m_owners.find(owner);
    return it == m_owners.end() ? nullptr : const_cast<CStarCollection*>(&it->second);
}

// Takes a star out of all three maps of its collection and destroys it. The m_starIndex entry
// stays behind, which is why lookups through that index check the collection again.
void CDodozStarMgr::Unindex(CStarCollection& collection, const std::string& name) {
    auto it = collection.byName.find(name);
    if (it == collection.byName.end()) return;
    const CStarInfo& star = *it->second;
    auto id = collection.byId.find(star.starId);
    // The id entry goes only if it still leads to this name; a star added later under the same id
    // but another name keeps its entry.
    if (id != collection.byId.end() && id->second == name) collection.byId.erase(id);
    // Several stars can share a state, so the range of that state is searched for the one entry
    // with this name.
    auto [first, last] = collection.byState.equal_range(star.state);
    for (auto s = first; s != last; ++s)
        if (s->second == name) {
            collection.byState.erase(s);
            break;
        }
    if (collection.browseName == name) collection.browseName.clear();
    // Erased last: byName owns the star, and the steps above still read its id and state through
    // the reference.
    collection.byName.erase(it);
}

// Takes ownership of the star; a null one is ignored. A star of the same name is replaced and
// destroyed, so pointers to it obtained earlier become invalid.
void CDodozStarMgr::AddStar(const std::string& owner, std::unique_ptr<CStarInfo> star) {
    if (!star) return;
    CStarCollection& collection = GetCollection(owner);
    const std::string name = NameOf(*star);
    // Removes the old entries first; otherwise a replaced star would leave its name in byState a
    // second time, and perhaps under an old id.
    Unindex(collection, name);
    collection.byId[star->starId] = name;
    collection.byState.emplace(star->state, name);
    m_starIndex[star->starId] = {owner, name};
    // The move comes last, because the id and state for the other maps are read through `star`.
    collection.byName[name] = std::move(star);
}

void CDodozStarMgr::RemoveStar(const std::string& owner, const std::string& name) {
    if (CStarCollection* collection = FindCollection(owner)) Unindex(*collection, name);
}

// NameOf makes a copy of the name, which stays valid while RemoveStar destroys the star it came
// from.
void CDodozStarMgr::RemoveStarById(const std::string& owner, uint32_t starId) {
    if (CStarInfo* star = GetStarById(owner, starId)) RemoveStar(owner, NameOf(*star));
}

int32_t CDodozStarMgr::GetStarCount(const std::string& owner) const {
    const CStarCollection* collection = FindCollection(owner);
    return collection ? static_cast<int32_t>(collection->byName.size()) : 0;
}

// The index is a position in byName, not an id: adding or removing a star can shift the positions
// of others, so an index kept for later may then mean another star.
CStarInfo* CDodozStarMgr::GetStar(const std::string& owner, int32_t index) const {
    const CStarCollection* collection = FindCollection(owner);
    if (!collection || index < 0 || index >= static_cast<int32_t>(collection->byName.size())) return nullptr;
    return std::next(collection->byName.begin(), index)->second.get();
}

CStarInfo* CDodozStarMgr::GetStarByName(const std::string& owner, const std::string& name) const {
    const CStarCollection* collection = FindCollection(owner);
    if (!collection) return nullptr;
    auto it = collection->byName.find(name);
    return it == collection->byName.end() ? nullptr : it->second.get();
}

CStarInfo* CDodozStarMgr::GetStarById(const std::string& owner, uint32_t starId) const {
    const CStarCollection* collection = FindCollection(owner);
    if (!collection) return nullptr;
    auto id = collection->byId.find(starId);
    if (id == collection->byId.end()) return nullptr;
    CStarInfo* star = GetStarByName(owner, id->second);
    // Compares the id once more, so an id entry whose name now leads to a star with a different id
    // yields null.
    return star && star->starId == starId ? star : nullptr;
}

// Finds a star without knowing its owner. The index supplies the owner, and GetStarById confirms
// that the star is still there, since removal leaves the index entry in place.
CStarInfo* CDodozStarMgr::FindStarById(uint32_t starId) const {
    auto it = m_starIndex.find(starId);
    return it == m_starIndex.end() ? nullptr : GetStarById(it->second.first, starId);
}

// Gives the position that GetStar expects, counted in the collection of the star's owner, or -1
// for an unknown or removed star. The check by id comes first, so `named` is a real entry when the
// distance is measured.
int32_t CDodozStarMgr::GetStarIndexById(uint32_t starId) const {
    auto it = m_starIndex.find(starId);
    if (it == m_starIndex.end() || !GetStarById(it->second.first, starId)) return -1;
    const CStarCollection* collection = FindCollection(it->second.first);
    auto named = collection->byName.find(it->second.second);
    return static_cast<int32_t>(std::distance(collection->byName.begin(), named));
}

int32_t CDodozStarMgr::CountStarsInState(const std::string& owner, int32_t state) const {
    const CStarCollection* collection = FindCollection(owner);
    return collection ? static_cast<int32_t>(collection->byState.count(state)) : 0;
}

// Fetches the n-th star of a state, counted from 0, and makes it the browse cursor of this owner,
// from which StepStarInState goes on. A failed call leaves the cursor where it was.
CStarInfo* CDodozStarMgr::GetStarInState(const std::string& owner, int32_t state, int32_t n) {
    CStarCollection* collection = FindCollection(owner);
    if (!collection || n < 0 || n >= CountStarsInState(owner, state)) return nullptr;
    // Entries of one state lie side by side in byState, so lower_bound plus n reaches the n-th;
    // the range check above keeps the step inside that state.
    auto it = std::next(collection->byState.lower_bound(state), n);
    collection->browseName = it->second;
    return GetStarByName(owner, it->second);
}

CStarInfo* CDodozStarMgr::GetCursorStar(const std::string& owner) const {
    const CStarCollection* collection = FindCollection(owner);
    return collection && !collection->browseName.empty() ? GetStarByName(owner, collection->browseName) : nullptr;
}

// Moves the cursor to a neighbour within the cursor star's present state. The state is read from
// the star itself, so after SetStarState the steps run through the new state.
CStarInfo* CDodozStarMgr::StepStarInState(const std::string& owner, bool forward) {
    CStarInfo* cursor = GetCursorStar(owner);
    if (!cursor) return nullptr;
    CStarCollection& collection = *FindCollection(owner);
    auto [first, last] = collection.byState.equal_range(cursor->state);
    for (auto it = first; it != last; ++it) {
        if (it->second != collection.browseName) continue;
        // There is no wrap at either end: the result is null and the cursor stays on the last star
        // it reached.
        if (forward ? std::next(it) == last : it == first) return nullptr;
        collection.browseName = (forward ? std::next(it) : std::prev(it))->second;
        return GetStarByName(owner, collection.browseName);
    }
    return nullptr;
}

// Hands out one star per call until it returns false. With two stars in the state, the calls give
// the first, the second, then false with a null star, and a further call starts over. The position
// lives in the collection, so a loop must run to false to start afresh for the same state.
bool CDodozStarMgr::NextStarOfState(const std::string& owner, int32_t state, CStarInfo*& star) {
    star = nullptr;
    CStarCollection* collection = FindCollection(owner);
    if (!collection) return false;
    // A different state restarts the walk, so walks over two states cannot be interleaved for one
    // owner.
    if (collection->iterState != state) {
        collection->iterState = state;
        collection->iterNext = 0;
    }
    const int32_t count = CountStarsInState(owner, state);
    // Rewinds at the end so that the next walk begins at the first star. The test also covers a
    // count that shrank since the previous call.
    if (collection->iterNext >= count) {
        collection->iterNext = 0;
        return false;
    }
    auto it = std::next(collection->byState.lower_bound(state), collection->iterNext++);
    star = GetStarByName(owner, it->second);
    return star != nullptr;
}

// Keeps byState and the star's own state in step; writing star->state directly would leave the
// star listed under its old state. The moved entry goes behind the others of the new state, which
// changes the positions GetStarInState counts.
void CDodozStarMgr::SetStarState(const std::string& owner, const std::string& name, int32_t state) {
    CStarInfo* star = GetStarByName(owner, name);
    if (!star) return;
    CStarCollection& collection = *FindCollection(owner);
    auto [first, last] = collection.byState.equal_range(star->state);
    // The loop ends right after the erase, because the erased iterator must not be advanced.
    for (auto it = first; it != last; ++it)
        if (it->second == name) {
            collection.byState.erase(it);
            break;
        }
    collection.byState.emplace(state, name);
    star->state = state;
}

void CDodozStarMgr::SetStarStateById(uint32_t starId, int32_t state) {
    auto it = m_starIndex.find(starId);
    if (it == m_starIndex.end() || !GetStarById(it->second.first, starId)) return;
    SetStarState(it->second.first, it->second.second, state);
}

// Destroys every star of every owner, so star pointers held elsewhere end here.
void CDodozStarMgr::ClearStars() {
    m_starIndex.clear();
    m_owners.clear();
}

// --- wardrobe ------------------------------------------------------------------------------

CStarItem* CDodozStarMgr::PutStarItem(CStarInfo& star, const CStarItem& item) {
    // An item id occurs once per wardrobe: a known id is overwritten, which also works in a full
    // wardrobe, and only a new id can fail with null. The returned pointer holds until the
    // wardrobe next grows or is cleared.
    for (CStarItem& entry : star.wardrobe)
        if (entry.itemId == item.itemId) {
            entry = item;
            return &entry;
        }
    if (star.wardrobe.size() >= MAX_WARDROBE) return nullptr;
    star.wardrobe.push_back(item);
    return &star.wardrobe.back();
}

// Appends the matches to `items`, so the list should come in empty for the result to speak of this
// star alone. The kind must match exactly: 101 is not found when 1 is asked for.
bool CDodozStarMgr::GetStarItems(int32_t index, int32_t kind, std::vector<CStarItem>& items) const {
    const CStarInfo* star = GetStar(OwnName(), index);
    if (!star) return false;
    for (const CStarItem& entry : star->wardrobe)
        if (kind == KIND_ALL || entry.kind == kind) items.push_back(entry);
    return !items.empty();
}

// Starts from an empty list and compares the last two digits of the kind, so asking for 1 finds
// kinds 1 and 101 alike, provided `worn` matches too.
bool CDodozStarMgr::GetStarItemsWorn(int32_t index, int32_t kind, int32_t worn, std::vector<CStarItem>& items) const {
    items.clear();
    const CStarInfo* star = GetStar(OwnName(), index);
    if (!star) return false;
    for (const CStarItem& entry : star->wardrobe)
        if (entry.worn == worn && (kind == KIND_ALL || entry.kind % 100 == kind)) items.push_back(entry);
    return !items.empty();
}

void CDodozStarMgr::ClearWardrobes() {
    if (CStarCollection* own = FindCollection(OwnName()))
        for (auto& [name, star] : own->byName) star->wardrobe.clear();
}

// Notes the item and kind, because OnMessage reads just a result from the answer and takes the
// rest from here. There is room for one request, so a second one replaces the first.
void CDodozStarMgr::SendWearRequest(const std::string& starName, uint32_t itemId, int32_t kind) {
    CMsg msg(MSG_WEAR_REQ);
    msg << starName;
    CMsgWriteU32(msg, itemId);
    CMsgWriteU32(msg, static_cast<uint32_t>(kind));
    SendToServer(msg, 0);
    m_pendingItem = itemId;
    m_pendingKind = kind;
}

void CDodozStarMgr::SendTakeOffRequest(const std::string& starName, uint32_t itemId, int32_t kind) {
    CMsg msg(MSG_TAKE_OFF_REQ);
    msg << starName;
    CMsgWriteU32(msg, itemId);
    CMsgWriteU32(msg, static_cast<uint32_t>(kind));
    SendToServer(msg, 0);
    m_pendingItem = itemId;
}

// Refuses ids of 0 or less with a notice. The star and item travel along as a StarItemPurchase,
// which OnMessage takes back when the answer arrives to tell whom the item was for.
bool CDodozStarMgr::SendBuyItemRequest(int32_t itemId, const std::string& starName) {
    if (itemId <= 0) {
        social::ShowBox(social::kBoxNotice, "请去商城获得商品信息");
        return false;
    }
    CMsg msg(MSG_ITEM_REQ);
    msg << starName;
    CMsgWriteU32(msg, static_cast<uint32_t>(itemId));
    // A purchase asks for the security password first when the account has one.
    return m_itemPurchase.Send(StarItemPurchase{starName, itemId}, msg, 0);
}

// Builds a temporary player record, because the avatar is created from one. All slots start empty;
// slots 1, 2, 3 and 5 come from the star's dress, while 0 and 4 get fixed items, the latter
// depending on gender.
void CDodozStarMgr::ShowStarAvatar(Ctl2D::CCtlAvtShow& view, const CStarInfo& star) const {
    CPlayerInfo record;
    record.Clear();
    record.gender = static_cast<uint8_t>(star.gender & 0xFF);
    record.bodySize = record.gender != 0 ? 110 : 90;
    std::fill(std::begin(record.wornItems), std::end(record.wornItems), CAvatar::EMPTY_ITEM);
    record.wornItems[0] = 900001;
    for (int slot : {1, 2, 3, 5}) record.wornItems[slot] = static_cast<int32_t>(star.dress[slot]);
    record.wornItems[4] = star.gender == 1 ? 900005 : 900011;
    SelectPack("Datas\\DodozStarAvatar.bin");
    view.SetModel(CreateStarAvatar(record), star.gender == 1 ? 1 : 0);
}

void CDodozStarMgr::SendStarListRequest() { SendToServer(CMsg(MSG_STAR_LIST_REQ), 0); }

void CDodozStarMgr::RequestAgencyStars() { SendToServer(CMsg(MSG_WARDROBE_REQ), 0); }

// The upper bound is 2 to the 32nd, so an accepted value still fits uint32_t once its fraction is
// cut off. NaN and infinities fail isfinite.
bool IsUsableStarAttribute(float value) { return std::isfinite(value) && value >= 0.0f && value < 4294967296.0f; }

// Adds the received stars to the own player's collection and returns true, even for an empty list.
// Stars already held stay unless one of the same name arrives, and a replaced star loses its
// wardrobe and dress with the old object.
bool CDodozStarMgr::ReadStarList(plat::CMsg& msg) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || !players->GetOwnPlayer()) return false;
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) {
        LogDamagedAgencyMsg(msg);
        return false;
    }
    if (result != 0) return false;
    uint32_t count = 0;
    if (!ReadStarCount(msg, kStarListEntryBytes, count)) {
        LogDamagedAgencyMsg(msg);
        return false;
    }
    // Stars gather here first, so a message that breaks off halfway changes nothing in the
    // collection.
    std::vector<std::unique_ptr<CStarInfo>> stars;
    for (uint32_t i = 0; i < count; ++i) {
        auto star = std::make_unique<CStarInfo>();
        CMsgReadU32(msg, star->starId);
        msg >> star->name;
        for (float& value : star->attributes) value = ReadStarFloat(msg);
        for (float& value : star->bonus) value = ReadStarFloat(msg);
        CMsgReadU32(msg, star->gender);
        CMsgReadU32(msg, star->level);
        CMsgReadU32(msg, star->experience);
        CMsgReadU32(msg, star->state);
        if (msg.IsBad()) {
            LogDamagedAgencyMsg(msg);
            return false;
        }
        // Checked after all fields of the star have been read, so that dropping it leaves the
        // message at the start of the next one.
        if (!std::all_of(std::begin(star->attributes), std::end(star->attributes), IsUsableStarAttribute)) {
            LOG_WARNING("CDodozStarMgr::ReadStarList", "star " + NameOf(*star) + " with an attribute out of range dropped");
            continue;
        }
        // Stars beyond MAX_STARS are still read and checked but not kept.
        if (static_cast<int32_t>(stars.size()) < MAX_STARS) stars.push_back(std::move(star));
    }
    const std::string own = OwnName();
    for (auto& star : stars) AddStar(own, std::move(star));
    return true;
}

// Sets height and the four dress slots of every own star from the set of its gender: index 1 for
// gender 1, index 0 for any other. This overwrites worn items shown in those slots.
void CDodozStarMgr::ApplyDressSets() {
    CStarCollection* own = FindCollection(OwnName());
    if (!own) return;
    for (auto& [name, star] : own->byName) {
        const bool male = star->gender == 1;
        star->bodyHeight = male ? 110 : 90;
        ApplyDressSlots(*star, m_dressSets[male ? 1 : 0]);
    }
}

void CDodozStarMgr::SetDressSet(int32_t genderFlag, const uint32_t (&items)[4]) {
    std::copy(std::begin(items), std::end(items), m_dressSets[genderFlag == 1 ? 1 : 0]);
    ApplyDressSets();
}

// `slot` is the position in the set, 0 to 3, not a dress slot: 3 gives the item that
// ApplyDressSlots puts into slot 5. Other positions give 0.
uint32_t CDodozStarMgr::GetDefaultDressItem(uint32_t gender, int32_t slot) const {
    if (slot < 0 || slot > 3) return 0;
    return m_dressSets[gender == 1 ? 1 : 0][slot];
}

// Replaces the default dress sets and all own wardrobes from one message. Everything is read into
// local rows first, so a damaged message or a nonzero result leaves the present state untouched.
void CDodozStarMgr::ReadAgencyStars(plat::CMsg& msg) {
    struct Row {
        std::string star;
        CStarItem item;
    };
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedAgencyMsg(msg);
    if (result != 0) return;
    uint32_t male[4] = {}, female[4] = {};
    for (uint32_t& id : male) CMsgReadU32(msg, id);
    for (uint32_t& id : female) CMsgReadU32(msg, id);
    uint32_t count = 0;
    if (!ReadStarCount(msg, kWardrobeRowBytes, count)) return LogDamagedAgencyMsg(msg);
    std::vector<Row> rows;
    for (uint32_t i = 0; i < count; ++i) {
        Row row;
        if (!CMsgReadText(msg, row.star, CStarInfo::NAME_SIZE - 1)) return LogDamagedAgencyMsg(msg);
        CMsgReadU32(msg, row.item.kind);
        CMsgReadU32(msg, row.item.itemId);
        CMsgReadU32(msg, row.item.worn);
        CMsgReadU32(msg, row.item.remaining);
        if (msg.IsBad()) return LogDamagedAgencyMsg(msg);
        if (rows.size() < static_cast<size_t>(MAX_STARS) * MAX_WARDROBE) rows.push_back(std::move(row));
    }

    // The default sets must go on before the rows are applied, since SetDressSet dresses all own
    // stars again and would cover the worn items.
    SetDressSet(1, male);
    SetDressSet(0, female);
    ClearWardrobes();
    const std::string own = OwnName();
    for (const Row& row : rows) {
        CStarInfo* star = GetStarByName(own, row.star);
        if (!star) continue;
        const int32_t kind = row.item.kind;
        // For these four kinds the kind is also the dress slot, so a worn item replaces the
        // default there; other kinds go into the wardrobe alone.
        if (row.item.worn == 1 && (kind == 1 || kind == 2 || kind == 3 || kind == 5)) star->dress[kind] = row.item.itemId;
        PutStarItem(*star, row.item);
        // An item with nothing remaining is still stored, and the server is asked to take it off;
        // its worn mark changes when the answer arrives.
        if (row.item.remaining < 1) SendTakeOffRequest(row.star, row.item.itemId, kind);
    }
}

CStarInfo* CDodozStarMgr::CurrentOwnStar() const { return GetStar(OwnName(), m_currentStar); }

// Returns true for the three answers it handles, even if damaged or refused, and false for any
// other id, so the caller can pass the message on.
bool CDodozStarMgr::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id != MSG_WEAR_ACK && id != MSG_TAKE_OFF_ACK && id != MSG_ITEM_ACK) return false;
    // Whatever a purchase answer says, the purchase is no longer out.
    std::optional<StarItemPurchase> purchase;
    if (id == MSG_ITEM_ACK) {
        purchase = m_itemPurchase.TakeAnswer();
        if (!purchase) {
            LOG_WARNING("CDodozStarMgr::OnMessage", "message 63020 answers no purchase");
            return true;
        }
    }
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) {
        LogDamagedAgencyMsg(msg);
        return true;
    }
    if (purchase) {
        OnItemAck(msg, result, *purchase);
        return true;
    }
    if (id == MSG_WEAR_ACK && result == 2) social::ShowBox(social::kBoxNotice, "请续费");
    // The answer names no star, so it acts on the one m_currentStar selects when it arrives; a
    // nonzero result changes nothing.
    CStarInfo* star = result == 0 ? CurrentOwnStar() : nullptr;
    if (!star) return true;
    // Wearing takes off what the star wears in the same slot class first.
    const bool wear = id == MSG_WEAR_ACK;
    for (CStarItem& entry : star->wardrobe) {
        // Kinds are compared by their last two digits: wearing kind 101 takes off kind 1. The
        // wanted item is in that class itself, so its mark is set after the clearing line.
        if (wear && entry.kind % 100 == m_pendingKind % 100) entry.worn = 0;
        if (entry.itemId == m_pendingItem) entry.worn = wear ? 1 : 0;
    }
    return true;
}

// Results 1 and 2 show a notice, and any other nonzero result ends silently. Only for 0 does an
// item follow in the message.
void CDodozStarMgr::OnItemAck(plat::CMsg& msg, uint32_t result, const StarItemPurchase& purchase) {
    if (result == 1) social::ShowBox(social::kBoxNotice, "该人物未找到");
    if (result == 2) social::ShowBox(social::kBoxNotice, "账号余额不足");
    if (result != 0) return;
    std::string name;
    CStarItem item;
    if (!CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1)) return LogDamagedAgencyMsg(msg);
    CMsgReadU32(msg, item.kind);
    CMsgReadU32(msg, item.itemId);
    CMsgReadU32(msg, item.worn);
    CMsgReadU32(msg, item.remaining);
    if (msg.IsBad()) return LogDamagedAgencyMsg(msg);
    // The item goes to the star it was bought for, and to no other.
    if (name != purchase.star) {
        LOG_WARNING("CDodozStarMgr::OnItemAck", "item for " + name + ", not the star it was bought for");
        return;
    }
    CStarInfo* star = GetStarByName(OwnName(), name);
    if (!star) return;
    // The id is tested first, so an unknown item is not stored. A full wardrobe makes PutStarItem
    // return null and leads to the same notice as an unknown id.
    if (StarItemKnown(item.itemId) && PutStarItem(*star, item))
        social::ShowBox(social::kBoxNotice, "购买或续费成功,请去背包查看");
    else
        social::ShowBox(social::kBoxNotice, "该物品ID错误,请去商城购买");
}

// --- tables --------------------------------------------------------------------------------

bool CDodozStarMgr::CanStarLevelUp(int32_t index) const {
    const CStarInfo* star = GetStar(OwnName(), index);
    if (!star || star->level >= static_cast<uint32_t>(TOP_STAR_LEVEL)) return false;
    // The table is keyed by the level to be reached: a star of level 3 needs the experience stored
    // under 4. Without such a row it cannot rise.
    auto next = m_starExp.find(static_cast<int32_t>(star->level) + 1);
    return next != m_starExp.end() && static_cast<int64_t>(star->experience) >= next->second;
}

bool CDodozStarMgr::CanAnyStarLevelUp() const {
    const int32_t count = GetStarCount(OwnName());
    for (int32_t i = 0; i < count; ++i)
        if (CanStarLevelUp(i)) return true;
    return false;
}

bool CDodozStarMgr::GetStarNextLevel(int32_t index, uint32_t& experience, int32_t& needed) const {
    const CStarInfo* star = GetStar(OwnName(), index);
    // The level plus one must lie below the table size: with 5 entries, level 3 passes (4 < 5) and
    // level 4 fails. The 64-bit sum keeps the largest level from wrapping to 0.
    if (!star || static_cast<uint64_t>(star->level) + 1 >= m_starExp.size()) return false;
    experience = star->experience;
    auto next = m_starExp.find(static_cast<int32_t>(star->level) + 1);
    needed = next == m_starExp.end() ? 0 : next->second;
    return true;
}

// Rows count from 1, so n = 1 reads index 0; numbers outside the table give 0.
int32_t CDodozStarMgr::GetLevelExp(int32_t n) const {
    return n >= 1 && n <= GetLevelRowCount() ? m_levelRows[static_cast<size_t>(n - 1)].experience : 0;
}

int32_t CDodozStarMgr::GetLevelValue3(int32_t n) const {
    return n >= 1 && n <= GetLevelRowCount() ? m_levelRows[static_cast<size_t>(n - 1)].values[0] : 0;
}

bool CDodozStarMgr::GetLevelRow(int32_t n, int32_t& experience, int32_t& value3, int32_t& value4, int32_t& value5) const {
    if (n < 1 || n > GetLevelRowCount()) return false;
    const CAgencyLevelRow& row = m_levelRows[static_cast<size_t>(n - 1)];
    experience = row.experience;
    value3 = row.values[0];
    value4 = row.values[1];
    value5 = row.values[2];
    return true;
}

// --- rank lists ----------------------------------------------------------------------------

const std::map<int32_t, CAgencyRankRow>* CDodozStarMgr::RankRows(int32_t kind) const {
    // Returns null for an unknown kind. The other rank methods rely on this test before they use
    // kind - 1 as an array index.
    return kind == RANK_SALES || kind == RANK_LEVEL ? &m_rankRows[kind - 1] : nullptr;
}

void CDodozStarMgr::SetRankTotal(int32_t kind, int32_t total) {
    if (RankRows(kind)) m_rankTotal[kind - 1] = total;
}

int32_t CDodozStarMgr::GetRankTotal(int32_t kind) const { return RankRows(kind) ? m_rankTotal[kind - 1] : 0; }

int32_t CDodozStarMgr::GetRankPageCount(int32_t kind) const {
    const int32_t total = GetRankTotal(kind);
    // Ten rows make a page and a started page counts: 20 rows give 19 / 10 + 1 = 2 pages, 21 give
    // 3.
    return total <= 0 ? 0 : (total - 1) / 10 + 1;
}

// Positions count from 0 while the stored text counts from 1, so position 0 shows "1". A row
// already at the position is replaced, and sales rows without a name or value text are refused.
bool CDodozStarMgr::AddRankRow(int32_t kind, int32_t value, int32_t position, const std::string& name,
                               const std::string& valueText) {
    if (!RankRows(kind) || position < 0 || position >= MAX_RANK_POSITION) return false;
    if (kind == RANK_SALES && (name.empty() || valueText.empty())) return false;
    m_rankRows[kind - 1][position] = CAgencyRankRow{value, std::to_string(position + 1), name, valueText};
    return true;
}

void CDodozStarMgr::SetOwnRankRow(int32_t kind, int32_t value, const std::string& position, const std::string& name,
                                  const std::string& valueText) {
    if (RankRows(kind)) m_ownRank[kind - 1] = CAgencyRankRow{value, position, name, valueText};
}

bool CDodozStarMgr::GetRankRow(int32_t kind, int32_t position, CAgencyRankRow& row) const {
    const auto* rows = RankRows(kind);
    if (!rows || position < 0 || position >= static_cast<int32_t>(rows->size())) return false;
    auto it = rows->find(position);
    if (it == rows->end()) return false;  // a gap in the received pages
    row = it->second;
    return true;
}

bool CDodozStarMgr::GetOwnRankRow(int32_t kind, CAgencyRankRow& row) const {
    if (!RankRows(kind)) return false;
    row = m_ownRank[kind - 1];
    return true;
}

bool CDodozStarMgr::IsOwnRankUnlisted(int32_t kind) const {
    if (!RankRows(kind)) return false;
    // Compares the own position, kept as text, with the list's total: with 100 listed, "101" is
    // unlisted and "100" is not. Text that is not a number reads as 0 and so counts as listed,
    // given a total of 0 or more.
    return m_rankTotal[kind - 1] < std::atoi(m_ownRank[kind - 1].position.c_str());
}

// --- customers, friends, avatar demo -------------------------------------------------------

bool CDodozStarMgr::GetCustomerName(int32_t number, std::string& text) const {
    if (number < 0 || number >= static_cast<int32_t>(m_customerNames.size())) return false;
    auto it = m_customerNames.find(number);
    // A gap in the numbers still succeeds, with an empty text: for names at 0, 1 and 3 the size is
    // 3, so number 2 gives true and no name.
    text = it == m_customerNames.end() ? std::string() : it->second;
    return true;
}

// Stores the pointer, not a copy, so the player record must outlive its entry here. Duplicates are
// recognised by address.
void CDodozStarMgr::AddFriendAgency(const CPlayerInfo* player) {
    if (!player) return;
    if (std::find(m_friendAgencies.begin(), m_friendAgencies.end(), player) == m_friendAgencies.end())
        m_friendAgencies.push_back(player);
}

bool CDodozStarMgr::ParseAvatarDemo(const std::string& line) {
    const std::vector<std::string_view> fields = SplitBlankFields(line);
    if (fields.size() < 4) return false;
    // Each field is copied into a string because strtod needs a terminator, which a string_view
    // lacks. Fields after the fourth are ignored, and one that is not a number becomes 0.
    for (size_t i = 0; i < 4; ++i) m_avatarDemo[i] = static_cast<float>(std::strtod(std::string(fields[i]).c_str(), nullptr));
    return true;
}

void CDodozStarMgr::LoadAvatarDemo() {
    std::vector<std::string> lines;
    // A file that is missing or empty leaves the present values without a warning; only the first
    // line is used.
    if (!ReadTableLines("avtDemo.txt", lines) || lines.empty()) return;
    if (!ParseAvatarDemo(lines.front())) LOG_WARNING("CDodozStarMgr::LoadAvatarDemo", "avtDemo.txt: short line skipped");
}
