/*
 * Builds and fills the overlay above a character's head: name, level, title, emblem, icons and an
 * arrow for the own player. The labels hang under one anchor control, so SetOrigin moves them
 * together and Show switches the tag as a whole. The constructor lays everything out once and
 * leaves it hidden; Draw then fills it from a player's record and shows it. Positions are written
 * relative to the head point and converted to the anchor's corner in MakeLabel.
 */
#include "state/matchroom/MatchRoomHeadTag.h"

#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "chat/LevelBadge.h"
#include "data/PlayerInfo.h"
#include "data/TitleTables.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlLabel;

namespace {

// Relative to the head point: 100 wide and centred on it, with the bottom edge at the point.
constexpr plat::RECT kHeadTagAnchor{-50, -50, 50, 0};
// Indexed by team, so the entry count also sets the limit in TeamColour: 0 to 4 have a colour.
constexpr uint32_t kHeadTagTeamColours[] = {0xFFFFFECF, 0xFFFFA500, 0xFF4FE400, 0xFF53C8FF, 0xFF505050};
constexpr uint32_t kHeadTagShadow = 0xFF000000;
constexpr uint32_t kHeadTagTitleShadow = 0xFF2B2B2B;

void HeadTagStyle(CCtlLabel* label, uint32_t colour, uint8_t shadowMode, uint32_t shadow, bool bold) {
    label->SetColor(colour);
    label->SetFontHeight(14);
    label->SetShadowMode(shadowMode);
    label->m_dwShadowColor = shadow;
    if (bold) label->SetBold();
}

}  // namespace

CMatchRoomHeadTag::CMatchRoomHeadTag(Ctl2D::CCtlBase* parent) {
    m_anchor = new Ctl2D::CCtlStatic();
    m_anchor->Create(nullptr, &kHeadTagAnchor, nullptr, 0);
    m_name = MakeLabel(-50, -50, 50, 0);
    HeadTagStyle(m_name, 0xFFFFFFFF, 3, kHeadTagShadow, true);
    m_level = MakeLabel(-50, -35, 50, 15);
    HeadTagStyle(m_level, 0xFFFFFFFF, 3, kHeadTagShadow, true);
    m_title = MakeLabel(-50, -65, 50, -15);
    HeadTagStyle(m_title, 0xFFFFFFFF, 1, kHeadTagTitleShadow, false);
    m_emblem = MakeLabel(-50, -20, -30, 0);
    // The icons stand edge to edge, each 26 wide: the first spans -50 to -24, the second -24 to 2.
    for (int k = 0; k < ICONS; ++k)
        m_icons[static_cast<size_t>(k)] = MakeLabel(-50 + 26 * k, -57, -24 + 26 * k, -31);
    m_arrow = MakeLabel(-10, -65, 10, -45);
    m_arrow->AttachAnimation("Arrow\\arrow.an", nullptr);
    m_arrow->Show(false);
    m_anchor->Show(false);
    if (parent) parent->AddChild(m_anchor);
}

// The anchor leaves its parent before it is deleted, so the parent keeps no pointer to it.
CMatchRoomHeadTag::~CMatchRoomHeadTag() {
    m_anchor->Detach();
    delete m_anchor;
}

// Subtracts the anchor's corner to get a position inside the anchor. The title at -50, -65 becomes
// 0, -15, which lies above the anchor's top edge.
CCtlLabel* CMatchRoomHeadTag::MakeLabel(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto* label = new CCtlLabel();
    const plat::RECT rect{left, top, right, bottom};
    label->Create(nullptr, &rect, m_anchor, 0);
    label->m_fX = static_cast<float>(left - kHeadTagAnchor.left);
    label->m_fY = static_cast<float>(top - kHeadTagAnchor.top);
    return label;
}

// On false the colour is left as the caller set it.
bool CMatchRoomHeadTag::TeamColour(uint8_t team, uint32_t& colour) {
    if (team >= std::size(kHeadTagTeamColours)) return false;
    colour = kHeadTagTeamColours[team];
    return true;
}

// 0xFFFF must be tested first, as it would also pass the second test. Level 195 reads "LV: 195"
// and 196 reads "LV: S1".
std::string CMatchRoomHeadTag::LevelText(uint16_t level) {
    if (level == 0xFFFF) return "???";
    if (level >= 196) return "LV: S" + std::to_string(level - 195);
    return "LV: " + std::to_string(level);
}

// A head at 400, 300 puts the anchor's corner at 350, 250.
void CMatchRoomHeadTag::SetOrigin(int32_t x, int32_t y) {
    m_anchor->m_fX = static_cast<float>(x + kHeadTagAnchor.left);
    m_anchor->m_fY = static_cast<float>(y + kHeadTagAnchor.top);
}

void CMatchRoomHeadTag::Show(bool shown) { m_anchor->Show(shown); }
bool CMatchRoomHeadTag::IsShown() const { return m_anchor->IsShown(); }

void CMatchRoomHeadTag::Draw(const CPlayerInfo& record, bool own) {
    Show(true);
    m_name->SetText(std::string(record.name));
    m_level->SetText(LevelText(record.level));
    uint32_t colour = 0;
    // A team without a colour is logged, and name and level keep the colours they had.
    if (TeamColour(record.team, colour)) {
        m_name->SetColor(colour);
        m_level->SetColor(colour);
    } else {
        LOG_WARNING("CStateMatchRoom::CreateSeatActors", "team " + std::to_string(record.team) + " has no colour");
    }
    ShowTitle(record);
    ShowEmblem(record);
    m_arrow->Show(own);
}

void CMatchRoomHeadTag::ShowTitle(const CPlayerInfo& record) {
    const CLevelBadge badge(&record, CLevelBadge::NO_TABLE);
    const LevelTitle* high = badge.GetHighLevelPicture();
    const TitleText title = TitleTextOf(record.wornTitle, high ? high->title : nullptr);
    m_title->SetText(title.text);
    // A title without its own colour keeps whatever the label had before, including one set from
    // outside.
    if (title.coloured) {
        m_title->SetColor(title.colour);
        m_title->m_dwShadowColor = title.shadowColour;
    }
    m_title->SetFontHeight(14);
    m_title->SetShadowMode(1);
}

void CMatchRoomHeadTag::ShowEmblem(const CPlayerInfo& record) {
    m_emblem->AttachAnimation("Emblem\\Emblem_Small.an", nullptr);
    // Shown again on each call, because an earlier record may have hidden it.
    m_emblem->Show(true);
    const std::vector<PicRecord> frames = m_emblem->GetFrames();
    if (frames.empty()) return;
    // A zero familyByteB gives -1, which selects the last frame. With ten frames, values 0 to 9
    // pick their own frame, while 10 is logged and hides the emblem.
    const int32_t emblem = record.familyByteB != 0 ? record.familyValueA : -1;
    if (emblem < 0) {
        m_emblem->SetFrame(frames.back());
    } else if (static_cast<size_t>(emblem) < frames.size()) {
        m_emblem->SetFrame(frames[static_cast<size_t>(emblem)]);
    } else {
        LOG_WARNING("CStateMatchRoom::CreateSeatActors", "emblem " + std::to_string(emblem) + " is past the emblem list");
        m_emblem->Show(false);
    }
}
