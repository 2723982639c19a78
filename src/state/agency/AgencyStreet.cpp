// The agency street, frame by frame: customers walk their paths to the shop, buy from the shelves
// by their level, pass the signing area and leave; the player serves the ones who bought.
#include "state/agency/AgencyStreet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "dialog/agency/ApproveDlg.h"
#include "dialog/DialogControls.h"
#include "sound/SoundPlayer.h"
#include "state/agency/AgencyBubbles.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/Scene.h"
#include "data/PlayerInfo.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/InputEvent.h"
#include "system/InputMgrDInput.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneNode.h"

namespace agency_street {

namespace {

// Each path is a start, a middle and an end. All of them share the middle at (0, 0, 100), the
// shop, and end at the start's mirrored x, so a walker who comes from one side leaves on the
// other.
constexpr Path kStreetPaths[PATHS] = {
    {{150, 0, -375}, {0, 0, 100}, {-150, 0, -375}},  {{-200, 0, -325}, {0, 0, 100}, {200, 0, -325}},
    {{-250, 0, -400}, {0, 0, 100}, {250, 0, -400}},  {{-300, 0, -375}, {0, 0, 100}, {300, 0, -375}},
    {{-150, 0, -325}, {0, 0, 100}, {150, 0, -325}},  {{200, 0, -350}, {0, 0, 100}, {-200, 0, -350}},
    {{250, 0, -325}, {0, 0, 100}, {-250, 0, -325}},  {{300, 0, -375}, {0, 0, 100}, {-300, 0, -375}}};

// Filled in this order by RebuildStreetStars, so a single star stands at x 80 and a second at x
// -80.
constexpr Point kSigningPlaces[SIGNING_PLACES] = {{80, 0, 20}, {-80, 0, 20}, {140, 0, 20}, {-140, 0, 20}};

// upTo is inclusive and the rows must ascend, because AgencyPriceOf takes the first one that fits.
// The last row's INT32_MAX catches everything else.
struct PriceRow {
    int32_t upTo;
    double factor;
    int32_t addend;
};
constexpr PriceRow kPriceRows[] = {{10, 1.5, 0},   {30, 1.4, 0},    {38, 1.35, 1},       {79, 1.35, 0},
                                   {200, 1.3, 0}, {299, 1.25, 10}, {INT32_MAX, 1.2, 25}};

}  // namespace

// The doubled remainder keeps negative numbers in the table: with eight paths, 8 gives 0 and -1
// gives 7.
const Path& PathOf(int path) { return kStreetPaths[((path % PATHS) + PATHS) % PATHS]; }

const Point& SigningPlace(int place) { return kSigningPlaces[((place % SIGNING_PLACES) + SIGNING_PLACES) % SIGNING_PLACES]; }

// Turns the size of the customer base into a number of walkers and their speed. Below 160 there is
// one more walker for each 20, from 1 at 0 to 8 at 159, at speed 1. From 160 it starts again at 5
// with double speed, and reaches 8 at 280. From 320 on it returns false and leaves pace untouched.
bool PaceFor(int32_t customerBase, WalkerPace& pace) {
    if (customerBase >= 320) return false;
    if (customerBase < 160) {
        pace = {std::max(1, customerBase / 20 + 1), 1.0f};
        return true;
    }
    pace = {(customerBase - 160) / 40 + 5, 2.0f};
    return true;
}

// The price is the attribute times its row's factor, rounded by adding 0.5 and cutting, plus the
// addend. So 38 gives 51.3, rounded to 51, plus 1, which is 52; 39 falls in the next row and gives
// 52.65, rounded to 53. A value that is not finite gives 0.
int32_t AgencyPriceOf(float attribute) {
    if (!std::isfinite(attribute)) return 0;
    // Clamped before the cast, because converting a float outside the integer's range is
    // undefined; it also keeps the multiplied price within 32 bits.
    const auto n = static_cast<int32_t>(std::clamp(attribute, -1.0e6f, 1.0e6f));
    for (const PriceRow& row : kPriceRows)
        if (n <= row.upTo) return static_cast<int32_t>(n * row.factor + 0.5) + row.addend;
    return 0;
}

}  // namespace agency_street

namespace {

using agency_street::PathOf;

bool StreetNear(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// One shelf's bar after a sale: the new count against the bar's maximum.
void StreetShelfBar(int shelf, int32_t count) {
    // Unlike SetBar, this keeps the range and takes the maximum for the text from the bar itself,
    // so a sale does not need the capacity worked out again.
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Progress_" + std::to_string(shelf)));
    if (!bar) return;
    bar->SetPos(std::clamp(count, bar->GetMinimum(), std::max(bar->GetMinimum(), bar->GetMaximum())));
    bar->SetLabelText(std::to_string(count) + "/" + std::to_string(bar->GetMaximum()));
}

void SetPoint(float (&to)[3], const agency_street::Point& p) {
    to[0] = p.x;
    to[1] = p.y;
    to[2] = p.z;
}

}  // namespace

// All street timing uses this clock. Without the instance manager or its timer it stays at 0, so
// walkers do not advance.
uint32_t CStateDodozStar::StreetNow() const {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Applies the shown agency's customer base to the street. When PaceFor gives no pace, the former
// count and speed stay in force.
void CStateDodozStar::UpdateWalkerCount() {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    agency_street::WalkerPace pace{};
    if (!shown || !agency_street::PaceFor(shown->customerBase, pace)) return;
    // The old count is where the added walkers begin: going from 3 to 5 starts only slots 3 and 4.
    // An already active slot is not started a second time.
    const int before = m_nWalkerCount;
    m_nWalkerCount = pace.count;
    m_fWalkSpeed = pace.speed;
    // Walkers a larger base adds come onto the street now; the others walk on.
    for (int i = std::max(before, 0); i < m_nWalkerCount && i < WALKERS; ++i)
        if (!m_walkers[static_cast<size_t>(i)].active && StartWalker(i)) BuildCustomerActor(i);
}

void CStateDodozStar::CoinTip(int64_t amount) {
    PlayEffectSet(EFFECT_COIN_TIP);
    SetLabelText("ProduceTip2", std::to_string(amount));
}

// Takes down one walker's figure but not the walker: its position, flags and customer stay in the
// slot. Calling it for an empty slot does nothing.
void CStateDodozStar::DeleteWalkerActor(int i) {
    AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
    if (!w.actor) return;
    // The figure leaves the street before the actor deletes it.
    if (CAvatar* figure = w.actor->GetCustomerAvatar())
        if (figure->m_pParent) figure->m_pParent->RemoveChild(figure);
    // UpdateStreetActors uses this pointer each time it runs, so it must not outlive the actor it
    // points to.
    if (m_pCurrentCustomerActor == w.actor) m_pCurrentCustomerActor = nullptr;
    delete w.actor;
    w.actor = nullptr;
}

void CStateDodozStar::DeleteWalkerActors() {
    for (int i = 0; i < WALKERS; ++i) DeleteWalkerActor(i);
}

// Builds the figure for the customer already stored in the slot, after removing any earlier one.
// It needs an active walker, a stage with a root node, the own player and a valid scene; otherwise
// the slot is left without an actor, and the rest of the street copes with a null one.
void CStateDodozStar::BuildCustomerActor(int i) {
    DeleteWalkerActor(i);
    AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    const int32_t sceneId = StageSceneId(shown ? shown->level : 0);
    if (!m_pStage || !m_pStage->GetRootNode() || !own || sceneId < 0 || !w.active) return;
    SelectPack("Datas\\Avatar.bin");
    CAvatar* body = CreateStarAvatar(*own);
    if (!body) return;
    auto* actor = new CAvatarActor(own, body, nullptr, static_cast<uint8_t>(sceneId));
    CAvatar* figure = actor->CreateCustomerAvatar(w.customer);
    if (!figure) {
        delete actor;
        return;
    }
    // The walking motion lies in a different pack from the avatar parts, so the pack is switched
    // before the motion is loaded and reset afterwards.
    SelectPack("Datas\\CustomerMotion.bin");
    figure->PlayHeldMotion("04000001_walk.mot", 1, 0);
    ResetPack();
    m_pStage->GetRootNode()->AttachChild(figure);
    // StreetInput fires this list on a left press, which leads to OnCustomerClicked and from there
    // to ServeWalker.
    actor->avatarClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateDodozStar::OnCustomerClicked));
    w.actor = actor;
    m_pCurrentCustomerActor = actor;
    // Placed at once, so the new figure does not stand at a default position until the next
    // MoveWalkers.
    PlaceWalkerActor(i);
    if (!IsOwnAgency()) return;
    // The bubble is made with the walker's first figure and then shows the customer's level.
    if (!m_bubbles[i]) m_bubbles[i] = std::make_unique<CStreetBubble>(i);
    // Levels 1 and 2 share a picture. A level outside 1 to 4 leaves the bubble's former picture.
    if (w.level == 1 || w.level == 2) SetBubblePicture(i, "StateDodozStar\\CustomerLv1.an");
    if (w.level == 3) SetBubblePicture(i, "StateDodozStar\\CustomerLv2.an");
    if (w.level == 4) SetBubblePicture(i, "StateDodozStar\\CustomerLv3.an");
}

// Copies the slot's position and facing to the figure. The slot is the master copy: movement is
// worked out there, and anything set on the figure alone is overwritten at the next call.
void CStateDodozStar::PlaceWalkerActor(int i) {
    AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
    CAvatar* figure = w.actor ? w.actor->GetCustomerAvatar() : nullptr;
    if (!figure) return;
    figure->SetPositionXYZ(w.position[0], w.position[1], w.position[2]);
    // The facing value is applied as radians, as the street has always turned its customers.
    const plat::D3DXVECTOR3 up(0, 1, 0);
    plat::D3DXQUATERNION turn;
    plat::D3DXQuaternionRotationAxis(&turn, &up, w.yaw);
    figure->SetOrientation(turn);
    figure->m_bDirty = 1;
}

// Tests each input event of the frame against each walker's figure. Any hit marks the walker, the
// mark lets exactly one event through to the switch, and it is cleared again after that event.
void CStateDodozStar::StreetInput() {
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    if (!input) return;
    // A callback may open a dialog that reads input: walk a copy of the frame's events.
    const std::vector<InputEvent> events = input->GetEventQueue();
    for (int i = 0; i < m_nWalkerCount && i < WALKERS; ++i) {
        for (const InputEvent& event : events) {
            // Walker, actor and figure are fetched again for each event, because a listener fired
            // by the previous one may have deleted or replaced the actor.
            AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
            CAvatarActor* actor = w.actor;
            CAvatar* figure = actor ? actor->GetCustomerAvatar() : nullptr;
            if (!figure) break;
            // The mouse position is packed into one value, x in the low 16 bits and y in the high
            // 16: 0x00C80190 is x 400, y 200.
            const auto x = static_cast<int32_t>(event.param2 & 0xFFFF), y = static_cast<int32_t>(event.param2 >> 16);
            // clickRect is the screen box PlaceBubbles last worked out. Leaving it only drops held
            // presses; whether the walker is hit is decided by HitTest.
            const bool inside = x >= w.clickRect[0] && x <= w.clickRect[2] && y >= w.clickRect[1] && y <= w.clickRect[3];
            if (!inside) w.pressA = w.pressB = false;
            if (figure->HitTest(x, y)) {
                w.pressA = w.pressB = false;
                w.eventMarked = true;
            }
            if (!w.eventMarked) continue;
            switch (event.type) {
            case INPUT_LBUTTON_DOWN:
                w.pressA = true;
                actor->avatarClickListeners.Fire(actor);
                break;
            case INPUT_RBUTTON_DOWN: w.pressB = true; break;
            case INPUT_LBUTTON_UP: w.pressA = false; break;
            case INPUT_RBUTTON_UP: w.pressB = false; break;
            case INPUT_LBUTTON_DBLCLK: actor->doubleClickListeners.Fire(actor); break;
            default: break;
            }
            // The callback may have replaced the walker's actor (a restart); the walker itself stays.
            m_walkers[static_cast<size_t>(i)].eventMarked = false;
        }
    }
}

// The listener receives only the actor, so its slot is found by comparing pointers. The search
// ends at the first match, before anything ServeWalker changed could be looked at again.
void CStateDodozStar::OnCustomerClicked(CAvatarActor* actor) {
    for (int i = 0; i < m_nWalkerCount && i < WALKERS; ++i)
        if (actor && m_walkers[static_cast<size_t>(i)].actor == actor) {
            ServeWalker(i);
            return;
        }
}

// Gives name tags to the signing stars and to the customer figure built last; the other customers
// get none here. Halo and idle motion are for the stars alone.
void CStateDodozStar::UpdateStreetActors() {
    for (const auto& star : m_streetStars)
        if (star) star->UpdateNameTags();
    if (m_pCurrentCustomerActor) m_pCurrentCustomerActor->UpdateNameTags();
    for (const auto& star : m_streetStars) {
        if (!star) continue;
        star->UpdateHaloEffects();
        star->PlayIdleMotion();
    }
}

// The order matters: the avatar leaves its scene parent first, then the actor goes, and the record
// last, because the actor was built on that record's address.
void CStateDodozStar::DeleteStreetStars() {
    for (int k = 0; k < agency_street::SIGNING_PLACES; ++k) {
        if (m_streetStars[k])
            if (CAvatar* avatar = m_streetStars[k]->GetAvatar())
                if (avatar->m_pParent) avatar->m_pParent->RemoveChild(avatar);
        m_streetStars[k].reset();
        m_streetStarRecords[k].reset();
    }
}

int32_t CStateDodozStar::GetStreetStarCount() const {
    int32_t count = 0;
    for (const auto& star : m_streetStars) count += star ? 1 : 0;
    return count;
}

// Puts stars in state 3 at the signing places, in the order of the agency's list, until the places
// run out. The old figures are removed even when the new ones cannot be built, so an agency
// without a stage or scene ends with an empty signing area.
void CStateDodozStar::RebuildStreetStars() {
    DeleteStreetStars();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    const int32_t sceneId = StageSceneId(shown ? shown->level : 0);
    if (!stars || !m_pStage || !m_pStage->GetRootNode() || sceneId < 0) return;
    const std::string owner = ShownName();
    int place = 0;
    for (int32_t index = 0; index < stars->GetStarCount(owner) && place < agency_street::SIGNING_PLACES; ++index) {
        const CStarInfo* star = stars->GetStar(owner, index);
        if (!star || star->state != 3) continue;
        auto record = std::make_unique<CPlayerInfo>();
        record->Clear();
        record->gender = static_cast<uint8_t>(star->gender & 0xFF);
        record->bodySize = record->gender != 0 ? 110 : 90;
        std::fill(std::begin(record->wornItems), std::end(record->wornItems), CAvatar::EMPTY_ITEM);
        record->wornItems[0] = 900001;
        record->wornItems[4] = star->gender == 1 ? 900005 : 900011;
        // The gender's default dress, replaced by what the star wears.
        static constexpr int kStreetDressSlots[4] = {1, 2, 3, 5};
        // k counts the four dress kinds, and the slot table maps them to worn slots 1, 2, 3 and 5;
        // slot 4 was set above and is not touched.
        for (int k = 0; k < 4; ++k)
            record->wornItems[kStreetDressSlots[k]] = static_cast<int32_t>(stars->GetDefaultDressItem(star->gender, k));
        for (const CStarItem& item : star->wardrobe) {
            // The last two digits of the kind choose the slot: 203 gives 3 and so worn slot 5.
            // Items that are not worn, or whose remainder is above 3, leave the default in place.
            const int32_t kind = item.kind % 100;
            if (item.worn != 0 && kind >= 0 && kind <= 3) record->wornItems[kStreetDressSlots[kind]] = static_cast<int32_t>(item.itemId);
        }
        SelectPack("Datas\\DodozStarAvatar.bin");
        CAvatar* avatar = CreateStarAvatar(*record);
        ResetPack();
        // A star whose avatar fails uses up no place, so the next one stands where it would have
        // stood.
        if (!avatar) continue;
        auto actor = std::make_unique<CAvatarActor>(record.get(), avatar, nullptr, static_cast<uint8_t>(sceneId));
        avatar->SetScale(plat::D3DXVECTOR3(1.1f, 1.1f, 1.1f));
        SelectPack("Datas\\DodozStarMotion.bin");
        avatar->PlayHeldMotion("mingxing01_m_wait.mot", 1, 0);
        ResetPack();
        const agency_street::Point& at = agency_street::SigningPlace(place);
        // Through the actor: its per-frame placement puts the body where the actor stands.
        actor->SetPosition(at.x, at.y, at.z);
        avatar->SetPositionXYZ(at.x, at.y, at.z);
        m_pStage->GetRootNode()->AttachChild(avatar);
        // Record and actor are kept under the same index, so DeleteStreetStars can release them as
        // a pair.
        m_streetStarRecords[place] = std::move(record);
        m_streetStars[place] = std::move(actor);
        ++place;
    }
}

// Sends the slot back to its path's start with all trip flags and purchases cleared. Clearing
// legOneStarted also makes MoveWalkers skip the walker until StreetFrame has given it a fresh
// start time; otherwise the old time would throw it far along the path.
void CStateDodozStar::RestartWalker(int i) {
    AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
    w.bought = w.reachedSigning = w.visitedShop = false;
    w.legOneStarted = w.atMiddle = w.served = false;
    w.path = static_cast<uint8_t>(i % agency_street::PATHS);
    // Cleared before StartWalker, so a slot that gets no customer stays inactive and StreetFrame
    // passes over it.
    w.active = false;
    std::fill(std::begin(w.boughtKind), std::end(w.boughtKind), false);
    SetPoint(w.position, PathOf(i).start);
    DeleteWalkerActor(i);
    // An empty map keeps the walker without a customer until a list arrives.
    if (StartWalker(i)) BuildCustomerActor(i);
    // Serving hides the bubble, so the next customer in the slot has to ask for it again.
    if (IsOwnAgency()) ShowBubble(i, true);
}

// Sells to the walker from the own agency's shelves and returns whether anything was bought. A
// level 4 customer who finds records on shelf 0, only records on shelf 1 and magazines on shelf 2
// takes a record, nothing and a magazine. An unknown customer, or a level outside 1 to 4, buys
// nothing.
bool CStateDodozStar::SellTo(int i) {
    AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
    auto customer = m_customers.find(w.customer);
    const int32_t level = customer != m_customers.end() ? customer->second.level : 0;
    if (level < 1 || level > 4) return false;
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    CAgencyStore* store = CAgencyStore::Instance();
    AgencyRecord* shown = store ? store->GetShown() : nullptr;
    if (!stars || !shown) return false;
    // Levels 1 and 2 take one record from the first shelf that has one. Levels 3 and 4 take one
    // product on each shelf: its first kind (records, films, then for level 4 magazines) that
    // the star holds and the customer has not bought yet.
    const uint32_t topKind = level <= 2 ? 1 : static_cast<uint32_t>(level - 1);
    const std::string own = CDodozStarMgr::OwnName();
    int64_t earned = 0;
    bool sold = false;
    for (int shelf = 0; shelf < SHELVES; ++shelf) {
        const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(FindControl("StarName_" + std::to_string(shelf)));
        CStarInfo* star = label ? stars->GetStarByName(own, label->GetText()) : nullptr;
        if (!star) continue;
        for (uint32_t kind = 1; kind <= topKind; ++kind) {
            uint32_t& count = star->activity[7 + kind];  // fields 9 to 11
            // boughtKind belongs to the walker, not to the shelf, so a customer takes at most one
            // product of each kind on the whole visit.
            if (count == 0 || w.boughtKind[kind]) continue;
            // count is a reference into the star's own activity fields, so the stock really falls
            // and the shelf methods see it. The test for 0 above keeps it from wrapping.
            count -= 1;
            w.boughtKind[kind] = true;
            StreetShelfBar(shelf, static_cast<int32_t>(count));
            const int32_t price = agency_street::AgencyPriceOf(star->attributes[kind - 1]);
            shown->AddStarCoins(price);
            earned += price;
            sold = true;
            break;
        }
        if (sold && level <= 2) break;
    }
    if (!sold) return false;
    // One tip shows the sum of all shelves; a tip for each sale would restart the same animation
    // and replace its text.
    CoinTip(earned);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(345);
    return true;
}

// Steps every active walker through its trip: start a leg, reach the shop, pass the signing area,
// restart at the end. The tests read the position left by the previous frame; only then does
// MoveWalkers advance it, and PlaceBubbles follows last so that bubbles sit over the new
// positions.
void CStateDodozStar::StreetFrame() {
    const bool own = IsOwnAgency();
    const float s = m_fWalkSpeed;
    const uint32_t now = StreetNow();
    for (int i = 0; i < m_nWalkerCount && i < WALKERS; ++i) {
        AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
        if (!w.active) continue;
        const agency_street::Path& path = PathOf(w.path);
        if (own) {
            // Entering and leaving use different limits, so a walker near the door does not make
            // the bubble flicker. At speed 2 it hides beyond z 60 and returns at 56 or below.
            if (w.position[2] > 60 && !w.insideShop) {
                w.insideShop = true;
                ShowBubble(i, false);
            } else if (w.insideShop && w.position[2] <= 60 - 2 * s) {
                w.insideShop = false;
                ShowBubble(i, true);
            }
        }
        if (!w.legOneStarted) {
            w.legOneStarted = true;
            w.legStart = now;
            SetPoint(w.origin, path.start);
            // The second leg starts one frame after the shop is reached: atMiddle is set by the
            // test further down, and the next frame clears it here and sets the new origin, target
            // and start time.
            SetPoint(w.target, path.middle);
        } else if (w.atMiddle) {
            w.atMiddle = false;
            w.legStart = now;
            SetPoint(w.origin, path.middle);
            SetPoint(w.target, path.end);
        }
        const float x = w.position[0], z = w.position[2];
        // The tolerance is one speed unit because MoveWalkers stops adjusting an axis within that
        // distance, so an exact match might never come. visitedShop lets this happen once in a
        // trip.
        if (StreetNear(x, path.middle.x, s) && StreetNear(z, path.middle.z, s) && !w.visitedShop) {
            w.atMiddle = w.visitedShop = true;
            if (own) {
                w.bought = SellTo(i);
                SetBubblePicture(i, w.bought ? "StateDodozStar\\lab_happy.an" : "StateDodozStar\\lab_unhappy.an");
            }
        }
        const bool signingX = StreetNear(x, agency_street::SIGNING_X, s) || StreetNear(x, -agency_street::SIGNING_X, s);
        // The signing area lies on both sides of the street, so either sign of x counts.
        // visitedShop is required because walkers may cross the same spot on their way in.
        if (signingX && StreetNear(z, agency_street::SIGNING_Z, s) && !w.reachedSigning && w.visitedShop) {
            w.reachedSigning = true;
            if (own && w.bought && GetStreetStarCount() > 0) SetBubblePicture(i, "StateDodozStar\\lab_sign.an");
        }
        // atMiddle must be clear, so a walker cannot be restarted in the frame in which it reached
        // the shop.
        if (w.visitedShop && !w.atMiddle && StreetNear(x, path.end.x, s) && StreetNear(z, path.end.z, s)) RestartWalker(i);
    }
    MoveWalkers();
    PlaceBubbles();
}

// Moves each axis on its own by the same distance, so the nearer one arrives first. On the first
// path x has 150 to go and z 475: the walker goes diagonally, then straight ahead along z.
void CStateDodozStar::MoveWalkers() {
    const float s = m_fWalkSpeed;
    const uint32_t now = StreetNow();
    for (int i = 0; i < m_nWalkerCount && i < WALKERS; ++i) {
        AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
        if (!w.active || !w.legOneStarted) continue;
        // From the leg's origin and start, never added up; a long frame stops at the target.
        const float d = s * static_cast<float>(now - w.legStart) * agency_street::STEP_PER_MS;
        float& x = w.position[0];
        float& z = w.position[2];
        const float tx = w.target[0], tz = w.target[2];
        // Within one speed unit of the target neither branch applies and x rests where it is.
        if (x <= tx && tx - s >= x) {
            w.yaw = -90;
            x = std::min(tx, w.origin[0] + d);
        } else if (x >= tx && !StreetNear(x, tx, s)) {
            w.yaw = 90;
            x = std::max(tx, w.origin[0] - d);
        }
        // Runs after the x step, so while z still changes its facing replaces the one chosen for
        // x.
        if (z >= tz && !StreetNear(z, tz, s)) {
            w.yaw = 0;
            z = std::max(tz, w.origin[2] - d);
        } else if (z <= tz && !StreetNear(z, tz, s)) {
            w.yaw = 135;
            z = std::min(tz, w.origin[2] + d);
        }
        PlaceWalkerActor(i);
    }
}

// Answers a click on a customer. Between the shop and the signing area it is service 1, after the
// signing area service 2, which also brings coins. True means the click was used, including when
// it only opened the box.
bool CStateDodozStar::ServeWalker(int i) {
    if (i < 0 || i >= WALKERS) return false;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // An open dialog takes precedence over the street, and customers can be served only in the
    // player's own agency.
    if ((ui && ui->IsDialogScreenOpen()) || !IsOwnAgency() || m_customers.empty()) return false;
    AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
    // Only a customer who bought something can be served, once, while outside the shop and below
    // level 4.
    if (!w.active || !w.bought || w.served || w.insideShop || w.level >= 4) return false;
    CAgencyStore* store = CAgencyStore::Instance();
    AgencyRecord* shown = store ? store->GetShown() : nullptr;
    if (!shown) return false;
    // Takes one point of satisfaction and marks the walker served, which the test above then uses
    // to refuse further clicks. Without points it changes nothing and plays no effect.
    auto satisfy = [&] {
        if (shown->satisfaction <= 0 || w.served) return;
        w.served = true;
        if (m_bubbles[i]) m_bubbles[i]->StartPoints(StreetNow());
        shown->satisfaction -= 1;
        PlayEffectSet(EFFECT_SERVE);
    };
    if (w.visitedShop && !w.reachedSigning) {
        // With no satisfaction left nothing is sent; the player is offered the purchase dialog
        // instead, and the walker can be clicked again later.
        if (shown->satisfaction == 0) {
            social::AskBox(social::kBoxYesNo, "满意值为零，是否需要购买满意值？", m_boxOwner, [this](int answer) {
                if (answer == social::kAnswerYes) OpenDialog(new CApproveDlg());
            });
            return true;
        }
        agency::SendServe(static_cast<uint32_t>(w.customer), 1);
        ShowBubble(i, false);
        satisfy();
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(344);
        return true;
    }
    if (!w.reachedSigning) return false;
    agency::SendServe(static_cast<uint32_t>(w.customer), 2);
    ShowBubble(i, false);
    const int32_t coins = store->GetEffectNumber(6, 1);
    shown->AddStarCoins(coins);
    CoinTip(coins);
    satisfy();
    return true;
}

// --- the customers' bubbles ---

namespace {

constexpr const char* kBubblePointsPicture = "StateDodozStar\\gif_jiamanyizhi_2.an";

// An unknown picture gives no frames, and the label then keeps those it has instead of going
// blank.
void BubbleFrames(Ctl2D::CCtlLabel* label, const std::string& picture) {
    if (!label) return;
    SelectPack("Datas\\UI.bin");
    const std::vector<PicRecord> frames = FindUiPicFrames(picture, false);
    if (!frames.empty()) label->SetFrames(frames);
}

// Takes the control off whatever holds it, so that its holder never points at it after it goes.
void BubbleDetach(Ctl2D::CCtlStatic* control) {
    if (control && control->GetParent()) control->Detach();
}

}  // namespace

// Builds two separate windows for one walker slot, one for the bubble and one for the rising
// points. Both start without anything visible: the bubble waits for Show and Allow, the points for
// StartPoints.
CStreetBubble::CStreetBubble(int slot) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    Ctl2D::CCtlStatic* holder = ui ? ui->GetSlotWindow(std::clamp(slot, 0, CVogUIMgr::kLayerCount - 1)) : nullptr;
    const plat::RECT box{0, 0, WIDTH, HEIGHT};
    m_pWindow = std::make_unique<Ctl2D::CCtlStatic>();
    m_pWindow->Create(nullptr, &box, nullptr, 0);
    m_pWindow->Show(false);
    m_pBubble = new Ctl2D::CCtlLabel();
    SelectPack("Datas\\UI.bin");
    const std::string empty = "StateDodozStar\\empty.an";
    // If the picture cannot be loaded, the label is created without one, so it still exists for a
    // later SetPicture.
    if (!m_pBubble->Create(empty.c_str(), &box, nullptr, -1)) m_pBubble->Create(nullptr, &box, nullptr, 0);
    m_pWindow->AddChild(m_pBubble);
    m_strPicture = empty;
    // The effect's own window spans the screen, as the bubble's holder does.
    const plat::RECT screen{0, 0, 800, 600};
    const plat::RECT points{0, 0, 96, 32};
    // The points need their own window because ServeWalker hides the bubble at the moment it
    // starts them; inside the bubble's window they would vanish with it.
    m_pPointsWindow = std::make_unique<Ctl2D::CCtlStatic>();
    m_pPointsWindow->Create(nullptr, &screen, nullptr, 0);
    m_pPoints = new Ctl2D::CCtlLabel();
    if (!m_pPoints->Create(kBubblePointsPicture, &points, nullptr, -1)) m_pPoints->Create(nullptr, &points, nullptr, 0);
    m_pPoints->Show(false);
    m_pPointsWindow->AddChild(m_pPoints);
    // The holder gets plain pointers while this object keeps ownership, which is why the
    // destructor must detach both windows.
    if (holder) {
        holder->AddChild(m_pWindow.get());
        holder->AddChild(m_pPointsWindow.get());
    }
}

// Runs before the members are destroyed, so both windows are off their holder when the unique
// pointers delete them.
CStreetBubble::~CStreetBubble() {
    BubbleDetach(m_pWindow.get());
    BubbleDetach(m_pPointsWindow.get());
}

void CStreetBubble::SetPicture(const std::string& picture) {
    m_strPicture = picture;
    BubbleFrames(m_pBubble, picture);
}

// Showing takes two consents: this one is the street's wish, and Allow says whether there is a
// figure to stand over. Each is remembered, so a bubble wanted while not allowed appears as soon
// as it is allowed.
void CStreetBubble::Show(bool show) {
    m_bWanted = show;
    m_pWindow->Show(m_bWanted && m_bAllowed);
}

void CStreetBubble::Allow(bool allowed) {
    m_bAllowed = allowed;
    m_pWindow->Show(m_bWanted && m_bAllowed);
}

bool CStreetBubble::IsShown() const { return m_pWindow->IsVisible(); }

// Takes the screen point above the head and shifts bubble and points by fixed offsets to sit
// around it.
void CStreetBubble::Place(float x, float y) {
    m_pWindow->m_fX = x - 60;
    m_pWindow->m_fY = y - 20;
    m_fPointsX = x - 45;
    m_fPointsY = y - 20;
    // While the points run, StepPoints places them from the stored base, so that moving them here
    // would undo the rise for a frame.
    if (!m_bPointsRunning) {
        m_pPoints->m_fX = m_fPointsX;
        m_pPoints->m_fY = m_fPointsY;
    }
}

float CStreetBubble::GetX() const { return m_pWindow->m_fX; }

float CStreetBubble::GetY() const { return m_pWindow->m_fY; }

// A second call while the points are running starts them over from the base position at full
// opacity.
void CStreetBubble::StartPoints(uint32_t now) {
    m_nPointsStart = now;
    m_bPointsRunning = true;
    m_pPoints->m_fX = m_fPointsX;
    m_pPoints->m_fY = m_fPointsY;
    m_pPoints->m_fA = 1.0f;
    m_pPoints->Show(true);
}

void CStreetBubble::StepPoints(uint32_t now) {
    if (!m_bPointsRunning) return;
    // Unsigned subtraction, so the elapsed time stays right even when the millisecond clock wraps
    // past its maximum.
    const uint32_t t = now - m_nPointsStart;
    if (t >= POINTS_MS) {
        m_bPointsRunning = false;
        m_pPoints->Show(false);
        return;
    }
    // It rises 32 pixels in the first second and fades over four.
    const float rise = static_cast<float>(std::min(t, RISE_MS)) / static_cast<float>(RISE_MS);
    // The base follows the walker through Place, so the points climb above the customer and not
    // above the spot where they began. Halfway through RISE_MS they stand half of RISE higher; y
    // shrinks because the screen counts downwards.
    m_pPoints->m_fX = m_fPointsX;
    m_pPoints->m_fY = m_fPointsY - rise * RISE;
    m_pPoints->m_fA = 1.0f - static_cast<float>(t) / static_cast<float>(POINTS_MS);
}

bool CStreetBubble::IsPointsShown() const { return m_pPoints->IsVisible(); }

float CStreetBubble::GetPointsAlpha() const { return m_pPoints->m_fA; }

// --- the street's use of the bubbles ---

namespace {

// The head bone's place in the world; false without a camera or the bone.
bool BubbleHeadWorld(CAvatar* figure, plat::D3DXVECTOR3& head) {
    // The position is the translation row of the bone's world matrix. On false, head is left unset
    // and must not be read.
    CHierarchyResource* skeleton = figure ? figure->GetSkeleton() : nullptr;
    BoneRecord* bone = skeleton ? skeleton->FindBone("Bip01_Head") : nullptr;
    if (!bone || !g_pCameraMgr) return false;
    head = plat::D3DXVECTOR3(bone->m_matWorld._41, bone->m_matWorld._42, bone->m_matWorld._43);
    return true;
}

// A point of the world on the 800 x 600 screen; z is its depth.
plat::D3DXVECTOR3 BubbleProject(const plat::D3DXVECTOR3& point) {
    plat::D3DXMATRIX viewProjection;
    // Uses the camera without a check, so it may be called only after BubbleHeadWorld has returned
    // true.
    plat::D3DXMatrixMultiply(&viewProjection, &g_pCameraMgr->GetView(), &g_pCameraMgr->GetProjection());
    plat::D3DXVECTOR3 p;
    plat::D3DXVec3TransformCoord(&p, &point, &viewProjection);
    // Projected coordinates run from -1 to 1 with y upwards: (0, 0) becomes (400, 300), and the
    // upper left corner (-1, 1) becomes (0, 0).
    return plat::D3DXVECTOR3((p.x + 1) * 400, 300 - p.y * 300, p.z);
}

}  // namespace

const CStreetBubble* CStateDodozStar::GetBubble(int i) const {
    return i >= 0 && i < WALKERS ? m_bubbles[static_cast<size_t>(i)].get() : nullptr;
}

// Slots without a bubble are passed over, so the walker code can call this without asking whether
// one was made.
void CStateDodozStar::SetBubblePicture(int i, const char* picture) {
    if (i >= 0 && i < WALKERS && m_bubbles[static_cast<size_t>(i)]) m_bubbles[static_cast<size_t>(i)]->SetPicture(picture);
}

void CStateDodozStar::ShowBubble(int i, bool show) {
    if (i >= 0 && i < WALKERS && m_bubbles[static_cast<size_t>(i)]) m_bubbles[static_cast<size_t>(i)]->Show(show);
}

// Runs over all slots and not just the walking ones, so that a bubble left from a larger count is
// hidden as well. For each placed walker it also refreshes the depth and the click box that
// StreetInput uses on its next call.
void CStateDodozStar::PlaceBubbles() {
    const bool own = IsOwnAgency();
    const uint32_t now = StreetNow();
    for (int i = 0; i < WALKERS; ++i) {
        AgencyWalker& w = m_walkers[static_cast<size_t>(i)];
        CStreetBubble* bubble = m_bubbles[static_cast<size_t>(i)].get();
        // Stepped whether or not the walker has a figure, so points already running fade out and
        // end on time.
        if (bubble) bubble->StepPoints(now);
        // Walkers beyond the count, without a figure or in a friend's agency show no bubble.
        CAvatar* figure = w.actor ? w.actor->GetCustomerAvatar() : nullptr;
        plat::D3DXVECTOR3 head;
        // The head is looked up last, so nothing is projected for a slot that may not show a
        // bubble. head is valid only when placed is true.
        const bool placed = own && i < m_nWalkerCount && BubbleHeadWorld(figure, head);
        if (placed) {
            const plat::D3DXVECTOR3 above = BubbleProject(plat::D3DXVECTOR3(head.x, head.y + 15, head.z));
            w.headDepth = above.z;
            // The mouse counts from a little above the head down past the feet.
            const plat::D3DXVECTOR3 topLeft = BubbleProject(plat::D3DXVECTOR3(head.x - 10, head.y + 100, head.z));
            const plat::D3DXVECTOR3 bottomRight = BubbleProject(plat::D3DXVECTOR3(head.x + 10, head.y - 35, head.z));
            w.clickRect[0] = static_cast<int32_t>(topLeft.x);
            w.clickRect[1] = static_cast<int32_t>(topLeft.y);
            w.clickRect[2] = static_cast<int32_t>(bottomRight.x);
            w.clickRect[3] = static_cast<int32_t>(bottomRight.y);
            if (bubble) bubble->Place(above.x, above.y);
        }
        // Renewed at every call, so a walker that loses its figure hides its bubble and gets it
        // back without another ShowBubble.
        if (bubble) bubble->Allow(placed);
    }
}
