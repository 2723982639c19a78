// The tag that floats over a place's player in the waiting room: name, level (a text or one of
// five pictures), title, family, the six head achievement pictures, the own arrow and the VIP
// badge, the family rank picture, the showcase of worn honours with its side viewer and the item
// viewer; an item pack's animation takes the tag's place for a while now and then. Positions are
// relative to the tag's origin, which the place's actor keeps over the player's head.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "system/TextureMgr.h"

namespace Ctl2D {
class CCtlAvtShow;
class CCtlBase;
class CCtlLabel;
class CCtlStatic;
}  // namespace Ctl2D

class CPlayerInfo;

class CRoomSeatTag {
public:
    static constexpr int HEADS = 6;
    static constexpr int SHOWCASE = 7;
    static constexpr int FAMILY_RANKS = 5;

    // The houses' panels differ from the room's tag in three places: the VIP badge sits where the
    // room keeps its item viewer and follows the name row, the item effect covers the panel, and
    // the effect leaves the head pictures shown.
    enum class Layout { Room, House };

    // The widgets, inside `parent` (the place's slot window); hidden until a player is shown.
    explicit CRoomSeatTag(Ctl2D::CCtlBase* parent, Layout layout = Layout::Room);
    ~CRoomSeatTag();
    CRoomSeatTag(const CRoomSeatTag&) = delete;
    CRoomSeatTag& operator=(const CRoomSeatTag&) = delete;

    // The level rule: the text, and the level picture (0 to 4 for levels 191 to 195, -1 none).
    static std::string LevelText(uint16_t level, bool masked, int& picture);
    // Where the first `last` head pictures go (x of each); pictures from `last` on keep theirs.
    static std::array<int32_t, HEADS> HeadLayout(int last, const std::array<int32_t, HEADS>& before);

    // Where the origin is in the parent's space.
    void SetOrigin(int32_t x, int32_t y);
    void Show(bool shown);
    bool IsShown() const;
    // Name, level, title (unless hidden), family and the own arrow of a player.
    void Draw(const CPlayerInfo& record, bool playSeat, bool own);
    // The love house's panel of a resident: white name and level (an orange name from level
    // 196), no family rank, and no title text for a title table's first entry.
    void DrawResident(const CPlayerInfo& record, bool own);
    void DrawLevel(const CPlayerInfo& record, bool masked);
    // A play seat's name and level in the colour of a team (0 to 3); another team changes nothing.
    void ShowTeamColour(uint8_t team);
    // The six head achievement pictures; with none, the title (without its hidden rule). Returns
    // the number of slots laid out. A player who wears honours shows none and keeps the title.
    int DrawHeads(const CPlayerInfo& record);
    // The same in the love house, where a title table's first entry shows no text.
    int DrawResidentHeads(const CPlayerInfo& record);
    // The worn honours of the player (the player manager's lists by name) on the showcase
    // viewers, one group-A honour on the side viewer; the title only without a showcase. Returns
    // the number of showcase entries (0 for a player whose lists are not known).
    int DrawShowcase(const CPlayerInfo& record);
    int ShowcaseCount() const { return m_showcaseCount; }

    Ctl2D::CCtlLabel* Name() const { return m_name; }
    Ctl2D::CCtlLabel* Level() const { return m_level; }
    Ctl2D::CCtlLabel* LevelPicture() const { return m_levelPicture; }
    Ctl2D::CCtlLabel* Title() const { return m_title; }
    // A title the own player has just chosen is drawn bold from then on.
    void BoldTitle() { SetWeight(m_title, true); }
    Ctl2D::CCtlLabel* Head(int k) const { return m_heads[static_cast<size_t>(k)]; }
    Ctl2D::CCtlLabel* Arrow() const { return m_arrow; }
    Ctl2D::CCtlAvtShow* Vip() const { return m_vip; }
    Ctl2D::CCtlLabel* ItemPack() const { return m_itemPack; }
    Ctl2D::CCtlLabel* FamilyRank() const { return m_familyRank; }
    Ctl2D::CCtlLabel* Emblem() const { return m_emblem; }
    Ctl2D::CCtlAvtShow* Showcase(int k) const { return m_showcase[static_cast<size_t>(k)]; }
    Ctl2D::CCtlAvtShow* SideViewer() const { return m_side; }
    Ctl2D::CCtlAvtShow* ItemViewer() const { return m_itemViewer; }

    // The VIP badge: the first frame of a picture list, or an item's face; enabled or not.
    void ShowVipPicture(const std::string& picture, bool enabled);
    void ShowVipItem(int32_t itemId);
    // The item pack: its frames play in the pack label, which takes the tag's place for 10 s,
    // gives it back for 40 s, and so on until it stops.
    static constexpr uint32_t PACK_SHOWN_MS = 10000;
    static constexpr uint32_t TAG_SHOWN_MS = 40000;
    void StartItemPack(const std::vector<PicRecord>& frames, uint32_t intervalMs, uint32_t now);
    void StopItemPack();
    void StepItemPack(uint32_t now);
    // The love house's pace: each turn ends on the previous step's time (one step late), and
    // while the pack shows, a widget a redraw showed under it is hidden again and comes back
    // with the tag.
    void StepItemPackLate(uint32_t now);
    bool IsItemPackActive() const { return m_packActive != 0; }
    int ItemPackPhase() const { return m_packPhase; }
    // The tag's container; other widgets over the player (emotes) go in it too.
    Ctl2D::CCtlStatic* Window() const { return m_window; }
    // A widget's position relative to the tag's origin.
    static int32_t X(const Ctl2D::CCtlBase* widget);
    static int32_t Y(const Ctl2D::CCtlBase* widget);
    // The picture a widget shows, empty for none.
    const std::string& PictureOf(const Ctl2D::CCtlBase* widget) const;

private:
    Ctl2D::CCtlLabel* MakeLabel(int32_t left, int32_t top, int32_t right, int32_t bottom);
    Ctl2D::CCtlAvtShow* MakeViewer(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Name and level labels: bold on play seats, normal on watcher places.
    static void SetWeight(Ctl2D::CCtlLabel* label, bool bold);
    void ShowFamilyRank(uint8_t rank);
    void PlaceNameRow(const CPlayerInfo& record);
    void DrawFamily(const CPlayerInfo& record, bool withRank);
    static void MoveTo(Ctl2D::CCtlBase* widget, int32_t x, int32_t y);
    void SetPicture(Ctl2D::CCtlLabel* widget, const std::string& picture);
    void DrawTitle(const CPlayerInfo& record);
    // Frame `emblem` of the small emblem list, the last for -1; one past the list shows nothing.
    void ShowEmblemFrame(int32_t emblem);
    // The tag's own widgets the pack hides and shows again as they were.
    std::vector<Ctl2D::CCtlBase*> PackCovered() const;
    void ShowPack(bool pack);
    // How long the current turn (pack or tag) lasts, and the switch to the other one.
    uint32_t PackTurnLength() const;
    void NextPackTurn(uint32_t now);

    Layout m_layout = Layout::Room;
    Ctl2D::CCtlStatic* m_window = nullptr;
    Ctl2D::CCtlLabel* m_name = nullptr;
    Ctl2D::CCtlLabel* m_level = nullptr;
    Ctl2D::CCtlLabel* m_levelPicture = nullptr;
    Ctl2D::CCtlLabel* m_title = nullptr;
    std::array<Ctl2D::CCtlLabel*, HEADS> m_heads{};
    Ctl2D::CCtlLabel* m_emblem = nullptr;
    Ctl2D::CCtlLabel* m_familyName = nullptr;
    Ctl2D::CCtlLabel* m_arrow = nullptr;
    Ctl2D::CCtlAvtShow* m_vip = nullptr;
    Ctl2D::CCtlLabel* m_familyRank = nullptr;
    std::array<Ctl2D::CCtlAvtShow*, SHOWCASE> m_showcase{};
    Ctl2D::CCtlAvtShow* m_side = nullptr;
    Ctl2D::CCtlAvtShow* m_itemViewer = nullptr;
    Ctl2D::CCtlLabel* m_itemPack = nullptr;
    int m_showcaseCount = 0;
    uint8_t m_packActive = 0;
    int m_packPhase = 0;  // 1 the pack shown, 2 the tag shown
    uint32_t m_packPhaseStart = 0;
    uint32_t m_packLastStep = 0;
    std::vector<uint8_t> m_shownBeforePack;
    // The picture each widget was given, by widget.
    std::array<std::pair<const Ctl2D::CCtlBase*, std::string>, 20> m_pictures{};
};
