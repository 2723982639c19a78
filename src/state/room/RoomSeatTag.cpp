/*
 * Draws the floating tag over a player in a room or a house: name, level, title, family, head
 * pictures and showcase items, all hung in one small window. Positions are given relative to the
 * tag's origin, and MoveTo, X and Y convert between those and window coordinates. A drawing starts
 * from the name row, because later steps read back where earlier ones put their widgets; the level
 * picture hangs on the name, the emblem on the family name. An item pack effect can take turns
 * with the tag: it hides the tag's widgets, remembers which were shown and restores them when its
 * turn ends.
 */
#include "state/room/RoomSeatTag.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "chat/LevelBadge.h"
#include "data/HeadEffortTable.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/TitleTables.h"
#include "scene/DressTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlAvtShow;
using Ctl2D::CCtlBase;
using Ctl2D::CCtlLabel;

namespace {

// The tag window's rectangle; every other widget is placed relative to the tag's origin.
constexpr plat::RECT kSeatTagWindow{-70, -35, 30, 15};
constexpr uint32_t kSeatTagShadow = 0xff2b2b2b;
// Indexed by the team number, so the order matters and there must be an entry for each of the
// values 0 to 3 that Draw passes.
constexpr uint32_t kSeatTagTeamColours[] = {0xfffffecf, 0xffffa500, 0xff4fe400, 0xff53c8ff};
constexpr uint32_t kSeatTagWatcherColour = 0xffffea74;
constexpr uint32_t kSeatTagHighWatcherColour = 0xffff7600;

// PictureOf returns a reference, so its fallback has to be an object that outlives the call.
const std::string kSeatTagNoPicture;
// Where the showcase viewers go, left to right from the middle out.
constexpr int32_t kSeatTagShowcaseX[CRoomSeatTag::SHOWCASE] = {-16, -52, 20, -88, 56, -124, 92};
constexpr int32_t kSeatTagShowcaseY = -95;

// The tag's labels change their weight between play seats and watcher places.
class SeatTagLabel final : public CCtlLabel {
public:
    // The font is marked dirty only on a real change, so redrawing a tag with the same weight does
    // not ask for a new font.
    void SetWeight(int32_t weight) {
        if (m_nFontWeight == weight) return;
        m_nFontWeight = weight;
        m_bFontDirty = 1;
    }
};

// Counts bytes, not characters: a name in a multibyte encoding gets a wider offset than its number
// of letters suggests.
int32_t SeatTagLength(const std::string& text) { return static_cast<int32_t>(text.size()); }

// Both fields must agree. The value -1 matters beyond this test, since familyValueA is also the
// emblem's frame index.
bool SeatTagHasFamily(const CPlayerInfo& record) { return record.familyByteB != 0 && record.familyValueA != -1; }

void SeatTagStyle(CCtlLabel* label, uint32_t colour, int32_t size, uint8_t shadowMode) {
    label->SetColor(colour);
    label->SetFontHeight(size);
    label->SetShadowMode(shadowMode);
    label->m_dwShadowColor = kSeatTagShadow;
}

}  // namespace

// The window comes first because it is the parent handed to the widgets made after it. It starts
// hidden, and PlaceNameRow shows it on the first drawing.
CRoomSeatTag::CRoomSeatTag(CCtlBase* parent, Layout layout) : m_layout(layout) {
    const bool house = layout == Layout::House;
    m_window = new Ctl2D::CCtlStatic();
    m_window->Create(nullptr, &kSeatTagWindow, nullptr, 0);
    m_name = MakeLabel(-60, -35, 40, 15);
    SeatTagStyle(m_name, 0xffffffff, 14, 3);
    m_name->SetBold();
    m_level = MakeLabel(-70, -35, 100, 15);
    SeatTagStyle(m_level, 0xffffffff, 14, 3);
    m_level->SetBold();
    m_levelPicture = MakeLabel(-70, -35, -45, -10);
    m_title = MakeLabel(-40, -70, 80, -45);
    SeatTagStyle(m_title, 0xffffffff, 14, 1);
    for (int k = 0; k < HEADS; ++k) m_heads[static_cast<size_t>(k)] = MakeLabel(-35 + 25 * k, -70, -10 + 25 * k, -45);
    m_emblem = MakeLabel(-20, -42, 0, -22);
    m_familyName = MakeLabel(8, -37, 28, -17);
    SeatTagStyle(m_familyName, 0xffffffff, 14, 3);
    m_familyName->SetBold();
    m_arrow = MakeLabel(-10, -65, 10, -45);
    SetPicture(m_arrow, "Arrow\\arrow.an");
    // SetPicture has just shown the arrow because its picture name is not empty, so hiding it must
    // come after that call.
    m_arrow->Show(false);
    m_vip = new Ctl2D::CCtlAvtShow();
    const plat::RECT vip = house ? plat::RECT{-76, -47, -44, -15} : plat::RECT{-86, -37, -66, -17};
    m_vip->Create(nullptr, &vip, m_window);
    MoveTo(m_vip, vip.left, vip.top);
    m_vip->Show(false);
    m_itemPack = house ? MakeLabel(-107, -101, 107, 10) : MakeLabel(-70, -75, 30, -5);
    m_itemPack->Show(false);
    m_familyRank = MakeLabel(-42, -42, 22, 22);
    m_familyRank->Show(false);
    for (int k = 0; k < SHOWCASE; ++k) {
        CCtlAvtShow* viewer = MakeViewer(-100, -82, -68, -48);
        // Replaces the place MakeViewer gave; the rectangle passed there still sets the viewer's
        // size, 32 by 34.
        MoveTo(viewer, kSeatTagShowcaseX[k], kSeatTagShowcaseY);
        m_showcase[static_cast<size_t>(k)] = viewer;
    }
    m_side = MakeViewer(-76, -47, -20, -17);
    m_itemViewer = MakeViewer(-76, -47, -44, -15);
    m_window->Show(false);
    if (parent) parent->AddChild(m_window);
}

// Only the window is deleted here, after it is detached; the labels and viewers were created with
// it as their parent and get no delete of their own.
CRoomSeatTag::~CRoomSeatTag() {
    m_window->Detach();
    delete m_window;
}

// Creates a SeatTagLabel although it returns the base type. SetWeight casts back to that type
// without a check, so a label of the tag must not be made in another way.
CCtlLabel* CRoomSeatTag::MakeLabel(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto* label = new SeatTagLabel();
    const plat::RECT rect{left, top, right, bottom};
    label->Create(nullptr, &rect, m_window, 0);
    MoveTo(label, left, top);
    return label;
}

CCtlAvtShow* CRoomSeatTag::MakeViewer(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto* viewer = new CCtlAvtShow();
    const plat::RECT rect{left, top, right, bottom};
    viewer->Create(nullptr, &rect, m_window);
    MoveTo(viewer, left, top);
    viewer->Show(false);
    return viewer;
}

void CRoomSeatTag::SetWeight(CCtlLabel* label, bool bold) {
    // Every label of the tag is made by MakeLabel.
    static_cast<SeatTagLabel*>(label)->SetWeight(bold ? 700 : 400);
}

// Turns a place relative to the tag's origin into one relative to the window's corner at (-70,
// -35). The name at (-60, -55) is stored as (10, -20), which lies above the window's top edge.
void CRoomSeatTag::MoveTo(CCtlBase* widget, int32_t x, int32_t y) {
    widget->m_fX = static_cast<float>(x - kSeatTagWindow.left);
    widget->m_fY = static_cast<float>(y - kSeatTagWindow.top);
}

// The inverse of MoveTo. The cast drops a fraction, but MoveTo stores whole numbers, so a place
// set there reads back exactly.
int32_t CRoomSeatTag::X(const CCtlBase* widget) { return static_cast<int32_t>(widget->m_fX) + kSeatTagWindow.left; }
int32_t CRoomSeatTag::Y(const CCtlBase* widget) { return static_cast<int32_t>(widget->m_fY) + kSeatTagWindow.top; }

// Records the name in the widget's own slot or else in the first free one. Slots are filled from
// the front and not released, so a widget's slot is met before a free one and it never holds two.
// With no slot left the name goes unrecorded, but the picture is still set.
void CRoomSeatTag::SetPicture(CCtlLabel* widget, const std::string& picture) {
    for (auto& [owner, name] : m_pictures) {
        if (owner != nullptr && owner != widget) continue;
        owner = widget;
        name = picture;
        break;
    }
    // A picture set the archives lack leaves the widget without one.
    if (!picture.empty()) widget->AttachAnimation(picture.c_str(), nullptr);
    // An empty name hides the widget without detaching the animation it already has; a caller that
    // wants the widget hidden despite a picture must hide it after this call.
    widget->Show(!picture.empty());
}

const std::string& CRoomSeatTag::PictureOf(const CCtlBase* widget) const {
    for (const auto& [owner, name] : m_pictures)
        if (owner == widget) return name;
    return kSeatTagNoPicture;
}

// Puts the window where the tag's origin falls on the given point, undoing the offset MoveTo
// applies. With the origin at (400, 300) the window goes to (330, 265), and the name stored at
// (10, -20) lands on (340, 245), which is the origin plus (-60, -55).
void CRoomSeatTag::SetOrigin(int32_t x, int32_t y) {
    m_window->m_fX = static_cast<float>(x + kSeatTagWindow.left);
    m_window->m_fY = static_cast<float>(y + kSeatTagWindow.top);
}

void CRoomSeatTag::ShowVipPicture(const std::string& picture, bool enabled) {
    for (auto& [owner, name] : m_pictures) {
        if (owner != nullptr && owner != m_vip) continue;
        owner = m_vip;
        name = picture;
        break;
    }
    std::vector<PicRecord> frames;
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(picture, &frames);
    // Without frames the viewer keeps what it had, and it is shown in either case.
    if (!frames.empty()) m_vip->SetFrame(frames.front());
    m_vip->Enable(enabled);
    m_vip->Show(true);
}

void CRoomSeatTag::ShowVipItem(int32_t itemId) {
    m_vip->ShowItem(itemId, 1);
    m_vip->Enable(true);
    m_vip->Show(true);
}

// ShowPack and StepItemPackLate match this list to m_shownBeforePack by index, so the order must
// be the same on each call for one layout.
std::vector<CCtlBase*> CRoomSeatTag::PackCovered() const {
    std::vector<CCtlBase*> covered{m_name, m_level, m_levelPicture, m_emblem, m_familyName,
                                   m_arrow, m_title, m_vip, m_side};
    for (CCtlAvtShow* viewer : m_showcase) covered.push_back(viewer);
    // The house's panel keeps its head pictures as they are under the effect.
    if (m_layout == Layout::Room)
        for (CCtlLabel* head : m_heads) covered.push_back(head);
    return covered;
}

// Must not be called with true twice in a row: the second call would find the widgets hidden
// already and save that as the state to restore.
void CRoomSeatTag::ShowPack(bool pack) {
    const std::vector<CCtlBase*> covered = PackCovered();
    if (pack) {
        // What the tag showed comes back as it was when the pack goes.
        m_shownBeforePack.assign(covered.size(), 0);
        for (size_t i = 0; i < covered.size(); ++i) {
            m_shownBeforePack[i] = covered[i]->IsShown() ? 1 : 0;
            covered[i]->Show(false);
        }
    } else if (m_shownBeforePack.size() == covered.size()) {
        // The size test skips the restore when nothing was saved yet.
        for (size_t i = 0; i < covered.size(); ++i) covered[i]->Show(m_shownBeforePack[i] != 0);
    }
    m_itemPack->Show(pack);
}

void CRoomSeatTag::StartItemPack(const std::vector<PicRecord>& frames, uint32_t intervalMs, uint32_t now) {
    // The pack label is made without a picture: the frames need an animation to play in.
    if (!m_itemPack->GetAnimation()) m_itemPack->AttachAnimation("", nullptr);
    m_itemPack->SetFrames(frames);
    m_itemPack->SetAnimationInterval(intervalMs);
    // While the pack is already on show only its label is refreshed, which keeps the saved
    // visibility. In phase 2 the tag itself is showing, so its state is saved anew.
    if (m_packActive && m_packPhase == 1) m_itemPack->Show(true);
    else ShowPack(true);
    m_packActive = 1;
    m_packPhase = 1;
    m_packPhaseStart = now;
    // Both stamps start equal, so the difference StepItemPackLate tests begins at 0.
    m_packLastStep = now;
}

void CRoomSeatTag::StopItemPack() {
    // In phase 2 the tag's widgets are already back, so only phase 1 needs the restore.
    if (m_packActive && m_packPhase == 1) ShowPack(false);
    m_itemPack->Show(false);
    m_packActive = 0;
    m_packPhase = 0;
}

uint32_t CRoomSeatTag::PackTurnLength() const { return m_packPhase == 1 ? PACK_SHOWN_MS : TAG_SHOWN_MS; }

void CRoomSeatTag::NextPackTurn(uint32_t now) {
    // Decided from the phase that is ending, so it has to run before the phase flips: leaving
    // phase 1 restores the tag, leaving phase 2 brings the pack back.
    ShowPack(m_packPhase == 2);
    m_packPhase = m_packPhase == 1 ? 2 : 1;
    m_packPhaseStart = now;
}

void CRoomSeatTag::StepItemPack(uint32_t now) {
    if (m_packActive && now - m_packPhaseStart >= PackTurnLength()) NextPackTurn(now);
}

// Keeps the pack in front when a drawing during phase 1 has shown widgets again. Those are hidden
// once more and noted as shown, so they appear when the pack's turn ends.
void CRoomSeatTag::StepItemPackLate(uint32_t now) {
    if (!m_packActive) return;
    if (m_packPhase == 1) {
        const std::vector<CCtlBase*> covered = PackCovered();
        if (m_shownBeforePack.size() == covered.size())
            for (size_t i = 0; i < covered.size(); ++i)
                if (covered[i]->IsShown()) {
                    m_shownBeforePack[i] = 1;
                    covered[i]->Show(false);
                }
        m_itemPack->Show(true);
    }
    // Measures up to the previous late step, not to now, so the turn changes on the call after the
    // one that passed the limit. The stamp below must therefore be updated after this test.
    if (m_packLastStep - m_packPhaseStart > PackTurnLength()) NextPackTurn(now);
    m_packLastStep = now;
}

void CRoomSeatTag::Show(bool shown) { m_window->Show(shown); }
bool CRoomSeatTag::IsShown() const { return m_window->IsShown(); }

// Levels 191 to 195 give no text but a picture index from 0 to 4, so 193 gives 2. From 196 on the
// text counts again from S1, so 200 reads "LV: S5". The value 0xffff is tested first, since it
// would otherwise read as S65340. In the other cases picture stays -1.
std::string CRoomSeatTag::LevelText(uint16_t level, bool masked, int& picture) {
    picture = -1;
    if (level == 0xffff || masked) return "LV: ???";
    if (level >= 191 && level <= 195) {
        picture = level - 191;
        return "";
    }
    if (level >= 196) return "LV: S" + std::to_string(level - 195);
    return "LV: " + std::to_string(level);
}

// Centres a row of 25-wide pictures on the origin; last is the number of places in use. Four
// places start at -50, -25, 0 and 25; three start at -37, -12 and 13, the middle one straddling
// the origin. Places from last onward keep their x from before, so last 0 changes nothing.
std::array<int32_t, CRoomSeatTag::HEADS> CRoomSeatTag::HeadLayout(int last, const std::array<int32_t, HEADS>& before) {
    std::array<int32_t, HEADS> xs = before;
    const int b = last / 2;
    if (last % 2 == 0) {
        for (int k = 0; k < b; ++k) xs[static_cast<size_t>(k)] = -25 * b + 25 * k;
        for (int k = b; k < 2 * b; ++k) xs[static_cast<size_t>(k)] = 25 * (k - b);
    } else {
        xs[static_cast<size_t>(b)] = -12;
        for (int k = 0; k < b; ++k) xs[static_cast<size_t>(k)] = -25 * b - 12 + 25 * k;
        for (int k = b + 1; k <= 2 * b; ++k) xs[static_cast<size_t>(k)] = 13 + 25 * (k - b - 1);
    }
    return xs;
}

void CRoomSeatTag::PlaceNameRow(const CPlayerInfo& record) {
    Show(true);
    const std::string name = record.name;
    // A name is plain text, never a format.
    m_name->SetText(name);
    // Placed where the tag's layout puts it on every drawing, so a redrawn tag never climbs.
    MoveTo(m_name, -60, -55);
    const int32_t nameX = X(m_name), nameY = Y(m_name);
    // The level and the badge move right by 4 for each byte of the name. With 8 bytes the level
    // goes to x -28 and the badge to 82.
    MoveTo(m_level, nameX + 4 * SeatTagLength(name), nameY);
    // The badge after the level, truncated to a whole number.
    MoveTo(m_layout == Layout::House ? static_cast<CCtlBase*>(m_vip) : m_itemViewer,
           nameX + 4 * SeatTagLength(name) + 110, nameY);
}

// The order matters. The name row is placed before DrawLevel reads it, the title is written before
// DrawHeads may blank it, and DrawFamily comes after DrawHeads because it sets the heads' height
// while keeping the x they were just given.
void CRoomSeatTag::Draw(const CPlayerInfo& record, bool playSeat, bool own) {
    PlaceNameRow(record);
    DrawTitle(record);
    DrawShowcase(record);
    DrawHeads(record);
    DrawLevel(record, false);
    if (playSeat) {
        // The mask keeps the index inside the four team colours whatever the record holds.
        ShowTeamColour(record.team & 3);
    } else {
        // Level 0xffff is numerically above 196 but stands for a level shown as question marks, so
        // it is kept out of the high colour.
        SeatTagStyle(m_name, record.level >= 196 && record.level != 0xffff ? kSeatTagHighWatcherColour
                                                                            : kSeatTagWatcherColour,
                     12, 2);
        SeatTagStyle(m_level, kSeatTagWatcherColour, 12, 2);
    }
    SetWeight(m_name, playSeat);
    SetWeight(m_level, playSeat);
    DrawFamily(record, true);
    m_arrow->Show(own);
}

void CRoomSeatTag::ShowTeamColour(uint8_t team) {
    if (team >= std::size(kSeatTagTeamColours)) return;
    SeatTagStyle(m_name, kSeatTagTeamColours[team], 14, 3);
    SeatTagStyle(m_level, kSeatTagTeamColours[team], 14, 3);
}

// Follows the same order as Draw for the same reasons, but honours the record's level mask, uses
// no team colours, keeps both labels bold and leaves the family rank out.
void CRoomSeatTag::DrawResident(const CPlayerInfo& record, bool own) {
    PlaceNameRow(record);
    DrawTitle(record);
    DrawShowcase(record);
    DrawResidentHeads(record);
    DrawLevel(record, record.levelMask != 0);
    const bool high = record.level >= 196 && record.level != 0xffff;
    SeatTagStyle(m_name, high ? kSeatTagHighWatcherColour : 0xffffffff, 14, 3);
    SeatTagStyle(m_level, 0xffffffff, 14, 3);
    SetWeight(m_name, true);
    SetWeight(m_level, true);
    DrawFamily(record, false);
    m_arrow->Show(own);
}

int CRoomSeatTag::DrawResidentHeads(const CPlayerInfo& record) {
    // Has to run before the title is checked, because DrawHeads writes the title again when there
    // are no heads to show.
    const int last = DrawHeads(record);
    // Entry 0 of a title table only says that nothing is shown.
    if (m_title->GetText() == TitleNames(TitleCategory::Level)[0]) {
        m_title->SetText("");
        MoveTo(m_title, -40, Y(m_title));
    }
    return last;
}

// With a family the heads and the arrow move up to leave a row for the emblem and the family name.
// Heights are set outright in both branches, so a tag passed from a player with a family to one
// without returns to the lower layout.
void CRoomSeatTag::DrawFamily(const CPlayerInfo& record, bool withRank) {
    // Hidden first, so a missing family, withRank false, rank 0 or a rank without a picture leaves
    // no rank from the last drawing.
    m_familyRank->Show(false);
    if (!SeatTagHasFamily(record)) {
        MoveTo(m_arrow, X(m_arrow), -65);
        m_familyName->SetText("");
        for (CCtlLabel* head : m_heads) MoveTo(head, X(head), -45);
        ShowEmblemFrame(-1);
        // Raised by 20 from where the tag made it, however often the tag is drawn.
        MoveTo(m_side, -15, -47 - 20);
    } else {
        MoveTo(m_arrow, X(m_arrow), -110);
        m_familyName->SetText(record.familyName);
        m_familyName->Show(true);
        MoveTo(m_familyName, 8, -57);
        // A family name of 6 bytes puts the emblem at 8 - 24 - 20 = -36, y -60. The rank picture
        // and the side viewer are placed from the emblem, so this must come before them.
        MoveTo(m_emblem, X(m_familyName) - 4 * static_cast<int32_t>(std::strlen(record.familyName)) - 20,
               Y(m_familyName) - 3);
        for (CCtlLabel* head : m_heads) MoveTo(head, X(head), -70);
        ShowEmblemFrame(record.familyValueA);
        if (withRank) ShowFamilyRank(record.familyByteC);
        MoveTo(m_side, X(m_emblem) - 45, Y(m_emblem));
    }
}

void CRoomSeatTag::ShowFamilyRank(uint8_t rank) {
    // The family's rank from the room's join data: pictures for ranks 1 to 5.
    if (rank == 0) return;
    if (rank > FAMILY_RANKS) {
        LOG_WARNING("CRoomSeatTag::Draw", "family rank " + std::to_string(rank) + " has no picture");
        return;
    }
    SetPicture(m_familyRank, "Room\\emblem_eft" + std::to_string(rank) + ".an");
    // The rank picture is 64 wide and the emblem 20, so moving it back by 22 on both axes gives
    // them the same centre.
    MoveTo(m_familyRank, X(m_emblem) - 22, Y(m_emblem) - 22);
}

int CRoomSeatTag::DrawShowcase(const CPlayerInfo& record) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    uint32_t worn = 0, all = 0;
    m_showcaseCount = 0;
    // A place's next player never inherits the showcase of the one before.
    for (CCtlAvtShow* viewer : m_showcase) {
        viewer->ClearModels();
        viewer->Show(false);
    }
    m_side->ClearModels();
    m_side->Show(false);
    if (!players || !players->GetHonourListSizes(record.name, worn, all)) return 0;
    // The smaller of the two sizes bounds the loop below. Zero brings the title back, while a
    // showcase hides it.
    const uint32_t count = std::min(worn, all);
    m_title->Show(count == 0);
    if (count == 0) return 0;
    m_showcaseCount = static_cast<int>(count);
    int32_t sideItem = -1;
    size_t filled = 0;
    // i walks the list while filled counts the viewers used. A group A item goes to the side
    // viewer and takes no showcase place, the last one met winning. With count 3 and the first
    // entry in group A, entries 1 to 3 fill viewers 0 to 2.
    for (int32_t i = 0; filled < count && filled < m_showcase.size(); ++i) {
        int32_t id = 0, value = 0;
        if (!players->GetHonourEntry(record.name, i, 1, id, value)) break;
        if (CPlayerMgr::IsGroupAItem(id)) {
            sideItem = id;
            continue;
        }
        m_showcase[filled]->ShowItem(id, 1);
        m_showcase[filled]->Show(true);
        ++filled;
    }
    if (sideItem != -1) {
        m_side->ShowItem(sideItem, 1);
        m_side->Show(true);
    }
    return static_cast<int>(count);
}

void CRoomSeatTag::ShowEmblemFrame(int32_t emblem) {
    // Shows the emblem as well, so the branch for an index past the list has to hide it again.
    SetPicture(m_emblem, "Emblem\\Emblem_Small.an");
    const std::vector<PicRecord> frames = m_emblem->GetFrames();
    if (frames.empty()) return;
    // Without a family: the list's last frame.
    if (emblem < 0) {
        m_emblem->SetFrame(frames.back());
    } else if (static_cast<size_t>(emblem) < frames.size()) {
        m_emblem->SetFrame(frames[static_cast<size_t>(emblem)]);
    } else {
        LOG_WARNING("CRoomSeatTag::Draw", "emblem " + std::to_string(emblem) + " is past the emblem list");
        m_emblem->Show(false);
    }
}

void CRoomSeatTag::DrawLevel(const CPlayerInfo& record, bool masked) {
    // Clears the picture before the early return, so a masked or unknown level does not keep the
    // one drawn before.
    SetPicture(m_levelPicture, "");
    int picture = -1;
    const std::string text = LevelText(record.level, masked, picture);
    m_level->SetText(text);
    if (record.level == 0xffff || masked) return;
    const int32_t length = static_cast<int32_t>(std::strlen(record.name));
    MoveTo(m_levelPicture, X(m_name) + 4 * length + 50, Y(m_name) + 20);
    // Adding 191 turns the index from LevelText back into the level: index 2 loads the picture for
    // level 193.
    if (picture >= 0) SetPicture(m_levelPicture, "Room\\level_pic" + std::to_string(191 + picture) + ".an");
}

void CRoomSeatTag::DrawTitle(const CPlayerInfo& record) {
    const CLevelBadge badge(&record, CLevelBadge::NO_TABLE);
    const LevelTitle* high = badge.GetHighLevelPicture();
    const TitleText title = TitleTextOf(record.wornTitle, high ? high->title : nullptr);
    m_title->SetText(title.text);
    if (title.coloured) {
        m_title->SetColor(title.colour);
        m_title->m_dwShadowColor = title.shadowColour;
    }
    m_title->SetFontHeight(14);
    m_title->SetShadowMode(1);
    // Shifts the title left by 2 for each byte to keep it roughly centred: 10 bytes start at -60.
    // With a family the current height is kept.
    MoveTo(m_title, -40 - 2 * SeatTagLength(title.text), SeatTagHasFamily(record) ? Y(m_title) : -44);
}

int CRoomSeatTag::DrawHeads(const CPlayerInfo& record) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    uint32_t worn = 0;
    // A player with equipped entries gets no head pictures, and the title DrawTitle wrote stays as
    // it is.
    if (players && players->GetEquippedCount(record.name, worn) && worn != 0) {
        for (CCtlLabel* head : m_heads) SetPicture(head, "");
        return 0;
    }
    int last = 0;
    for (int k = 0; k < HEADS; ++k) {
        CCtlLabel* head = m_heads[static_cast<size_t>(k)];
        SetPicture(head, "");
        const int32_t id = record.kindIds[k];
        if (id == -1) continue;
        // Counts up to the last used place, gaps included. Ids in places 0 and 2 give 3, so the
        // empty middle place keeps its width in the row. An id that finds no item counts too.
        last = k + 1;
        const ItemRecord* item = GetDressTable().Find(HeadEffortItem(id));
        // An id the table lacks, or an item without a picture, leaves the picture empty.
        if (item && !item->viewModel.empty()) SetPicture(head, "PlayerInformationDlg\\" + item->viewModel);
    }
    std::array<int32_t, HEADS> xs{};
    for (int k = 0; k < HEADS; ++k) xs[static_cast<size_t>(k)] = X(m_heads[static_cast<size_t>(k)]);
    xs = HeadLayout(last, xs);
    const int32_t y = Y(m_heads[0]);
    for (int k = 0; k < last; ++k) MoveTo(m_heads[static_cast<size_t>(k)], xs[static_cast<size_t>(k)], y);
    // Heads and title share the space above the name, so the title's text is dropped as soon as
    // one head place is in use.
    if (last != 0) {
        m_title->SetText("");
    } else {
        DrawTitle(record);
    }
    return last;
}
