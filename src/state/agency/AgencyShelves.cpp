// The 2D half of the agency screen: the ten shelves, the harvest buttons of the shown agency's
// stars, the header values and the screen's effect sets.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "chat/StarRatingColour.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"

namespace {

// Control names are a prefix and a number, so shelf 3's name label is "StarName_3". The numbers
// start at 0, like the shelf index.
std::string ShelfControl(const char* prefix, int n) { return prefix + std::to_string(n); }

struct ProductLook {
    const char* shelf;
    const char* button[3];  // picture, normal, hover
    const char* tip;
};

// Product kinds 1 records, 2 films, 3 magazines.
constexpr ProductLook kProductLooks[3] = {
    {"StateDodozStar\\bg_changpiantu.an",
     {"StateDodozStar\\produce_cd_a.an", "StateDodozStar\\produce_cd_b.an", "StateDodozStar\\produce_cd_c.an"},
     "唱片"},
    {"StateDodozStar\\bg_dianyingtu.an",
     {"StateDodozStar\\produce_film_a.an", "StateDodozStar\\produce_film_b.an", "StateDodozStar\\produce_film_c.an"},
     "电影"},
    {"StateDodozStar\\bg_zazhitu.an",
     {"StateDodozStar\\produce_magazine_a.an", "StateDodozStar\\produce_magazine_b.an",
      "StateDodozStar\\produce_magazine_c.an"},
     "杂志"}};

// Kinds count from 1 and the table from 0. Kind 0 or anything above 3 gives null, which callers
// must check before they use the look.
const ProductLook* LookOf(uint32_t kind) { return kind >= 1 && kind <= 3 ? &kProductLooks[kind - 1] : nullptr; }

// Activity fields are numbered from 1: 4 the production kind, 5 the amount, 6 the seconds left,
// 7 the shelf's kind, 9 to 11 the records, films and magazines on the shelf.
uint32_t Activity(const CStarInfo& star, int field) { return star.activity[field - 1]; }
// The field is 8 plus the kind: records in field 9, films in 10, magazines in 11. An unknown kind
// counts as 0 instead of reading a neighbouring field.
uint32_t ShelfCountOf(const CStarInfo& star, uint32_t kind) {
    return kind >= 1 && kind <= 3 ? Activity(star, 8 + static_cast<int>(kind)) : 0;
}

// With setRange false the bar keeps its earlier range, while the text still shows the maximum
// passed in. The text also keeps the value as given: 250 on a range of 0 to 230 fills the bar and
// reads "250/230".
void SetBar(const std::string& name, int32_t maximum, bool setRange, int32_t value) {
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name));
    if (!bar) return;
    if (setRange) bar->SetRange(0, maximum);
    // std::clamp needs its upper bound at or above the lower one; the inner max guarantees that
    // even for a bar whose range is reversed.
    bar->SetPos(std::clamp(value, bar->GetMinimum(), std::max(bar->GetMinimum(), bar->GetMaximum())));
    bar->SetLabelText(std::to_string(value) + "/" + std::to_string(maximum));
}

}  // namespace

// The name field may fill all NAME_SIZE bytes without a terminator, so its length is bounded by
// strnlen. Without a store or a shown agency the result is an empty string.
std::string CStateDodozStar::ShownName() const {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    return shown ? std::string(shown->name, strnlen(shown->name, AgencyRecord::NAME_SIZE)) : std::string();
}

// An empty own name must not count as a match: with no agency shown, ShownName is empty too, and
// the two would compare equal.
bool CStateDodozStar::IsOwnAgency() const {
    const std::string own = CDodozStarMgr::OwnName();
    return !own.empty() && ShownName() == own;
}

// Rows count from 0 and agency levels from 1, so level n is row n - 1 and index n is the row of
// the next level. The pointer goes into m_companyRows and holds only until that vector changes.
const CompanyRow* CStateDodozStar::CompanyRowAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_companyRows.size())) return nullptr;
    return &m_companyRows[static_cast<size_t>(index)];
}

// Takes the level's base from the table and raises it by the technology's percent, dropping the
// fraction: a base of 200 with 15 percent gives 200 * 115 / 100 = 230. The sum runs in 64 bits and
// is clamped on return. Without a row for the level the capacity is 0.
int32_t CStateDodozStar::ShelfCapacity() const {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    const CompanyRow* row = shown ? CompanyRowAt(shown->level - 1) : nullptr;
    if (!row) return 0;
    // The technology's percent may be as large as an int.
    const int64_t capacity = int64_t{row->columns[1]} * (100 + int64_t{store->GetEffectNumber(5, 0)}) / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(capacity, INT32_MIN, INT32_MAX));
}

// Fills one shelf with a star's name, product picture and stock bar. The text put into the name
// label also ties the shelf to its star: UpdateEmptiedShelves and SellTo read it back to find the
// star.
void CStateDodozStar::DrawShelf(int shelf, const CStarInfo& star) {
    if (shelf < 0 || shelf >= SHELVES) return;
    const std::string nameLabel = ShelfControl("StarName_", shelf);
    SetLabelText(nameLabel, std::string(star.name, strnlen(star.name, sizeof(star.name))));
    // The colour comes from the star's three bonus values, so it is set again with each new name.
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(nameLabel)))
        label->SetColor(StarRatingColour(star.bonus[0], star.bonus[1], star.bonus[2]));
    ShowControl(nameLabel, true);
    const uint32_t kind = Activity(star, 7);
    const ProductLook* look = LookOf(kind);
    SetControlPicture(ShelfControl("product_", shelf), look ? look->shelf : "StateDodozStar\\empty.an");
    ShowControl(ShelfControl("product_", shelf), true);
    if (!look) HideControl(ShelfControl("Empty_Label_", shelf));
    const CAgencyStore* store = CAgencyStore::Instance();
    // Until a technology is known, ShelfCapacity lacks its percent, so the bar's range is left as
    // it is and only position and text change.
    const bool hasTech = store && store->GetTechCount() > 0;
    SetBar(ShelfControl("Progress_", shelf), ShelfCapacity(), hasTech, static_cast<int32_t>(ShelfCountOf(star, kind)));
    ShowControl(ShelfControl("Progress_", shelf), true);
    HideControl(ShelfControl("Lock_Label_", shelf));
    ShowControl(ShelfControl("bg_progress_", shelf), true);
}

// Turns shelves whose star has no records, films or magazines left back to their empty look. A
// visible name label marks a shelf in use; one whose name finds no star is left alone.
void CStateDodozStar::UpdateEmptiedShelves() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    const std::string shown = ShownName();
    for (int shelf = 0; shelf < SHELVES; ++shelf) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(ShelfControl("StarName_", shelf)));
        if (!label || !label->IsVisible()) continue;
        const CStarInfo* star = stars->GetStarByName(shown, label->GetText());
        if (!star || Activity(*star, 9) + Activity(*star, 10) + Activity(*star, 11) != 0) continue;
        ShowControl(ShelfControl("Empty_Label_", shelf), true);
        for (const char* prefix : {"Lock_Label_", "StarName_", "product_", "Progress_", "bg_progress_"})
            HideControl(ShelfControl(prefix, shelf));
    }
}

// Shows a button for each star in state 2 with no seconds left. It only shows buttons and never
// takes one away; that is HideHarvestButton's work. Button i belongs to the shown agency's star i,
// not to whatever stands on shelf i.
void CStateDodozStar::RefreshHarvestButtons() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    const std::string shown = ShownName();
    for (int i = 0; i < SHELVES; ++i) {
        const CStarInfo* star = stars->GetStar(shown, i);
        if (!star || star->state != 2 || Activity(*star, 6) != 0) continue;
        const std::string name = ShelfControl("Produce_", i);
        // For an unknown production kind the button is still shown, with the pictures and tip it
        // already had.
        if (const ProductLook* look = LookOf(Activity(*star, 4))) {
            SetControlPicture(name, look->button[0]);
            if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) {
                button->SetStateAni(look->button[1], 0);
                button->SetStateAni(look->button[2], 1);
            }
            SetControlTipText(name, look->tip);
        }
        ShowControl(name, true);
    }
}

void CStateDodozStar::HideHarvestButton(int32_t index) {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (stars && index >= 0 && index < SHELVES && stars->GetStar(ShownName(), index))
        HideControl(ShelfControl("Produce_", index));
}

// In the player's own agency a harvest that would overflow the shelf asks first; in a friend's
// agency the collect request goes out at once. Every path for the own agency sends the settlement
// before the collection, and that order must stay the same in the box's answer.
void CStateDodozStar::HarvestStar(int32_t index) {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const CStarInfo* star = stars ? stars->GetStar(ShownName(), index) : nullptr;
    if (!star) return;
    const std::string shown = ShownName();
    if (IsOwnAgency()) {
        const uint32_t kind = Activity(*star, 4);
        // Stock and harvest are added in 64 bits, since two uint32_t values could wrap and hide an
        // overflow. With a capacity of 230, 200 on the shelf and 50 to harvest, 250 is too many
        // and the box opens.
        const int64_t after = static_cast<int64_t>(ShelfCountOf(*star, kind)) + Activity(*star, 5);
        if (ShelfCapacity() < after) {
            // The star's id is kept rather than the star pointer, because the answer comes later,
            // when the star list may have changed. The agency's name is captured by value for the
            // same reason. Any answer other than yes sends nothing.
            m_nPendingHarvestStar = star->starId;
            social::AskBox(social::kBoxYesNo, "栏位剩余空间不足，存放不下的商品会被抛弃，是否仍要收获？", m_boxOwner,
                           [this, shown](int answer) {
                               if (answer != social::kAnswerYes) return;
                               agency::SendSettle(0);
                               agency::SendCollect(shown, m_nPendingHarvestStar);
                           });
            return;
        }
        agency::SendSettle(0);
    }
    agency::SendCollect(shown, star->starId);
}

// Writes the figures that change during play: coins, satisfaction against its limit, the player's
// own money, the number of stars and the experience bar. Missing table rows show as 0.
void CStateDodozStar::RefreshHeader() {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    if (!shown) return;
    const CompanyRow* row = CompanyRowAt(shown->level - 1);
    // The shown level used as an index gives the following level's row, whose columns[5] is the
    // experience to reach. At the last level there is no such row and the bar gets a maximum of 0.
    const CompanyRow* next = CompanyRowAt(shown->level);
    SetLabelText("CompanySell", std::to_string(shown->starCoins));
    char text[64];
    // The technology's bonus and the table's figure may each be as large as an int.
    std::snprintf(text, sizeof(text), "%d / %lld", shown->satisfaction,
                  static_cast<long long>(store->GetEffectNumber(9, 0)) + (row ? row->columns[2] : 0));
    SetLabelText("CompanyApprove", text);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // In a friend's agency the money label is cleared rather than left with an old amount.
    SetLabelText("My_M_Money", IsOwnAgency() && own ? std::to_string(own->mCoins) : std::string());
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    std::snprintf(text, sizeof(text), "%d/%d", stars ? stars->GetStarCount(ShownName()) : 0, row ? row->columns[4] : 0);
    SetLabelText("HaveStarNum", text);
    SetBar("StarLvProgress", next ? next->columns[5] : 0, true, shown->experience);
}

void CStateDodozStar::ShowHeaderValues() {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    if (!shown) return;
    SetLabelText("CompanySell", std::to_string(shown->starCoins));
    SetLabelText("CompanyLevel", std::to_string(shown->level));
    SetLabelText("CompanyEvaluate", std::to_string(shown->evaluation) + "%");
    // Again the next level's row: at level 9 this is index 9, the row of level 10.
    const CompanyRow* row = CompanyRowAt(shown->level);
    const bool step = shown->level == 9 || shown->level == 19 || shown->level == 29 || shown->level == 39;
    // The button appears only at the last level before a multiple of ten, up to 39, and once the
    // experience is reached. This method never hides it.
    if (step && row && shown->experience >= row->columns[5]) ShowControl("Up_btn", true);
}

// The screen's effect sets: the harvest tip, the coin tip and the two serving effects, each two moves
// and a fade of the main screen that play together.
namespace {

struct AgencyEffectNames {
    const char* prefix;  // the moves are prefix + first and prefix + first + 1
    int first;
    const char* fade;
    int fadeNumber;  // 0: the fade's name has no number
    const char* window;  // shown before the set plays; null for none
};

// Indexed by EffectSet, so the rows must stay in the order of that enumeration.
constexpr AgencyEffectNames kAgencyEffectNames[CStateDodozStar::EFFECT_SETS] = {
    {"tranwin", 11, "AlphaTran", 0, nullptr},
    {"tranwin", 21, "AlphaTran", 2, "ProduceTipImage"},
    {"tranwin", 31, "AlphaTran", 3, "win3"},
    {"tranwin", 41, "AlphaTran", 4, "win4"},
};

}  // namespace

// Looks the animations up by name once and keeps the pointers, so playing a set needs no search.
// Without the UI manager the entries become null, which PlayEffectSet skips.
void CStateDodozStar::FindEffects() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int set = 0; set < EFFECT_SETS; ++set) {
        const AgencyEffectNames& names = kAgencyEffectNames[set];
        m_effects[set][0] = ui ? ui->FindAnimationN(names.prefix, names.first) : nullptr;
        m_effects[set][1] = ui ? ui->FindAnimationN(names.prefix, names.first + 1) : nullptr;
        m_effects[set][2] = !ui                    ? nullptr
                            : names.fadeNumber == 0 ? ui->FindAnimation(names.fade)
                                                    : ui->FindAnimationN(names.fade, names.fadeNumber);
    }
}

// Only drops the pointers; the animations found by FindEffects are not deleted here.
void CStateDodozStar::ForgetEffects() {
    for (auto& set : m_effects)
        for (CUIEffect*& effect : set) effect = nullptr;
}

CUIEffect* CStateDodozStar::GetEffect(EffectSet set, int k) const {
    return set >= 0 && set < EFFECT_SETS && k >= 0 && k < 3 ? m_effects[set][k] : nullptr;
}

// The window is shown before its animations restart. Each effect restarts from its beginning, so a
// set called again while it still plays starts over.
void CStateDodozStar::PlayEffectSet(EffectSet set) {
    if (set < 0 || set >= EFFECT_SETS) return;
    if (const char* window = kAgencyEffectNames[set].window) ShowControl(window, true);
    for (CUIEffect* effect : m_effects[set])
        if (effect) effect->Restart();
}
