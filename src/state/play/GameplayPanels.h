// What the play screen builds beside its main layout's plain controls: the pictures of the mode
// panels, the effects whose ends the state follows, and the gift pieces hung over each dancer in
// a gift event (red envelopes, or chocolates and flowers).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "system/TextureMgr.h"

class CUIEffect;

namespace Ctl2D {
class CCtlBase;
class CCtlLabel;
class CCtlNumLabel;
}  // namespace Ctl2D

struct GameplayGiftPieces {
    static constexpr int SEATS = 6;
    template <int Rows, class T>
    using Grid = std::array<std::array<T*, SEATS>, Rows>;

    Grid<7, Ctl2D::CCtlLabel> packetSparkles{};
    std::array<Ctl2D::CCtlLabel*, SEATS> packetRise{};
    Grid<2, Ctl2D::CCtlLabel> otherGiftPictureA{}, otherGiftPictureB{};
    Grid<2, Ctl2D::CCtlNumLabel> otherGiftNumberA{}, otherGiftNumberB{};
    Grid<5, Ctl2D::CCtlLabel> giftRowLabel{};
    Grid<5, Ctl2D::CCtlNumLabel> giftRowNumberA{}, giftRowNumberB{};
    Grid<5, Ctl2D::CCtlLabel> giftRowPictureA{}, giftRowPictureB{};
    // Found in each seat's gift window once it is built.
    std::array<CUIEffect*, SEATS> XiaohongbaoStart{}, DahongbaoStart{}, WuyaStart{};
    std::array<Ctl2D::CCtlBase*, SEATS> WinDaHongbaoup{}, WinXiaoHongbaoup{}, dahongbaonum{}, xiaohongbaonum{}, WinWuya{};
};

struct GameplayPanels {
    static constexpr int ENERGY_LEAN_PICTURES = 15;
    static constexpr int ITEM_PICTURES = 16;

    std::vector<PicRecord> bloodPictures1, bloodPictures2;  // the duel's two life-bar sets
    std::vector<PicRecord> catchBallFrames;
    PicRecord energyLeanEmpty;
    std::array<PicRecord, ENERGY_LEAN_PICTURES> energyLeanPictures{};
    std::array<PicRecord, ITEM_PICTURES> itemPictures{};
    GameplayGiftPieces gifts;
    uint8_t giftTheme = 0;  // the event theme the gift pieces were built for; 0 none
};

// The gift event of the settings' event theme: 1 red envelopes, 2 or 3 the lovers' gifts, else 0.
uint8_t GameplayGiftTheme(int32_t eventTheme);
