#include "DemoCrafting.h"
#include "DemoFolder.h"
#include "GardenLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "ArcWriter.h"
#include "AvatarWriter.h"
#include "BroadcastLayouts.h"
#include "ChatLayouts.h"
#include "DemoHouseDialogs.h"
#include "DemoArrowTables.h"
#include "DemoCameras.h"
#include "DemoContestSongs.h"
#include "DemoDancers.h"
#include "DemoDialogPictures.h"
#include "DemoItemWindows.h"
#include "RichListLayout.h"
#include "VipLayout.h"
#include "DemoDress.h"
#include "DemoEffects.h"
#include "DemoActors.h"
#include "DemoQkBoard.h"
#include "QkPlayLayouts.h"
#include "DemoNoteLane.h"
#include "DemoProfilePages.h"
#include "DemoRoomGuests.h"
#include "DemoRoomNotices.h"
#include "DemoScenes.h"
#include "DemoShowTimePictures.h"
#include "DemoSong.h"
#include "DialogLayouts.h"
#include "StoreFiles.h"
#include "DemoRainbow.h"
#include "PanelDialogLayouts.h"
#include "LoginLayouts.h"
#include "DemoTeaching.h"
#include "HallDialogLayouts.h"
#include "PartnerLayouts.h"
#include "MusicSelLayouts.h"
#include "PlayerInfoLayouts.h"
#include "GameplayLayouts.h"
#include "HallLayouts.h"
#include "HouseLayouts.h"
#include "RoomInviteLayouts.h"
#include "RoomLayouts.h"
#include "MatchRoomLayouts.h"
#include "LobbyScreens.h"
#include "ShopDlgLayouts.h"
#include "ShopLayouts.h"
#include "WebLayouts.h"
#include "LoginPictures.h"
#include "PicSetWriter.h"
#include "AgencyLayouts.h"
#include "DemoAgency.h"
#include "ResultLayouts.h"
#include "StageLayouts.h"
#include "CoupleLayouts.h"
#include "FamilyLayouts.h"
#include "FamilyRoomLayouts.h"
#include "DemoFamilyShop.h"
#include "FamilyShopLayouts.h"
#include "ResultPictures.h"
#include "PictureWriter.h"
#include "ProifoWriter.h"
#include "ReplayLayouts.h"
#include "ReplaySample.h"
#include "SocialLayouts.h"
#include "chat/EmoteTable.h"
#include "state/qk/StateGamePlayQK.h"
#include "store/UIPreloader.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t LOGO_W = 800, LOGO_H = 600;

// Five-by-seven pixel letters of the word on the logo.
const char* Glyph(char letter, int row) {
    static const char* const L[7] = {"1....", "1....", "1....", "1....", "1....", "1....", "11111"};
    static const char* const U[7] = {"1...1", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."};
    static const char* const M[7] = {"1...1", "11.11", "1.1.1", "1.1.1", "1...1", "1...1", "1...1"};
    static const char* const E[7] = {"11111", "1....", "1....", "1111.", "1....", "1....", "11111"};
    static const char* const N[7] = {"1...1", "11..1", "1.1.1", "1..11", "1...1", "1...1", "1...1"};
    switch (letter) {
        case 'L': return L[row];
        case 'U': return U[row];
        case 'M': return M[row];
        case 'E': return E[row];
        default: return N[row];
    }
}

// A dark blue gradient with the word "LUMEN" in large light letters and a stripe of colours.
std::vector<uint32_t> LogoPixels() {
    std::vector<uint32_t> pixels(size_t(LOGO_W) * LOGO_H);
    for (uint32_t y = 0; y < LOGO_H; ++y)
        for (uint32_t x = 0; x < LOGO_W; ++x) {
            uint32_t b = 60 + y * 120 / LOGO_H, g = 20 + x * 40 / LOGO_W;
            pixels[size_t(y) * LOGO_W + x] = 0xFF000000u | (10u << 16) | (g << 8) | b;
        }
    const std::string word = "LUMEN";
    const uint32_t cell = 20, spacing = 6 * cell;
    const uint32_t left = (LOGO_W - (uint32_t(word.size()) * spacing - cell)) / 2, top = 200;
    for (size_t i = 0; i < word.size(); ++i)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (Glyph(word[i], row)[col] != '1') continue;
                for (uint32_t dy = 0; dy < cell - 2; ++dy)
                    for (uint32_t dx = 0; dx < cell - 2; ++dx) {
                        uint32_t x = left + uint32_t(i) * spacing + uint32_t(col) * cell + dx;
                        uint32_t y = top + uint32_t(row) * cell + dy;
                        pixels[size_t(y) * LOGO_W + x] = 0xFFF0F0FFu;
                    }
            }
    const uint32_t colours[] = {0xFFFF4060u, 0xFFFFC040u, 0xFF40E070u, 0xFF40A0FFu};
    for (uint32_t y = 400; y < 412; ++y)
        for (uint32_t x = 200; x < 600; ++x) pixels[size_t(y) * LOGO_W + x] = colours[(x - 200) / 100];
    return pixels;
}

std::string LowerCaseName(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Files the client reads from the disk rather than the archive.
bool DemoWriteLooseFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files,
                     std::string* error) {
    for (const auto& [name, bytes] : files) {
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::filesystem::path path = std::filesystem::path(folder) / relative;
        std::error_code fsError;
        std::filesystem::create_directories(path.parent_path(), fsError);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            if (file) std::fclose(file);
            if (error) *error = "cannot write " + path.string();
            return false;
        }
        std::fclose(file);
    }
    return true;
}

}  // namespace

bool WriteDemoFolder(const std::string& folder, std::string* error,
                     const std::vector<std::pair<std::string, std::string>>& extraLayouts) {
    CArcWriter arc;
    auto add = [&](const std::string& name, const std::string& bytes) { return arc.Add(name, bytes, false, error); };
    if (!add("logo.png", EncodePng(LogoPixels(), LOGO_W, LOGO_H))) return false;

    // Every picture set that start-up loads or shut-down unloads, each with one small picture.
    const std::string smallPng = EncodePng(SolidPixels(16, 16, 0xFF8080FFu), 16, 16);
    std::vector<std::string> sets = CUIPicMgr::CommonSets();
    for (const std::string& set : CUIPicMgr::ExitSets())
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    // The login screen loads its own set, the contest panel and the worm game theirs, and the
    // preloader the sets it loads ahead of the server selection.
    sets.push_back("login\\");
    size_t dialogSets = 0;
    const char* const* extraSets = DemoDialogExtraSets(&dialogSets);
    for (const char* const* set = extraSets; set != extraSets + dialogSets; ++set)
        if (std::find(sets.begin(), sets.end(), std::string(*set)) == sets.end()) sets.push_back(*set);
    // The hall's own set is drawn below with its real pictures.
    for (const std::string& set : CUIPreloader::PreloadedSets())
        if (set != "StateCommunityHall\\" && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    // The community hall's help and baby pictures.
    for (const std::string& set : HallExtraPictureSets())
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    // The dance play's folders; the call cards, the dancers and the result screen write some of
    // them with their own pictures.
    const std::vector<std::string>& resultSets = ResultPictureSets();
    for (const std::string& set : GameplayPictureSets()) {
        const std::string lower = LowerCaseName(set);
        if (lower == "dodozcalldlg\\" || lower == "gameplay\\playmonsterhunter\\") continue;
        if (std::any_of(resultSets.begin(), resultSets.end(),
                        [&](const std::string& own) { return LowerCaseName(own) == lower; }))
            continue;
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    }
    for (const std::string& set : RoomExtraPictureSets())
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    // The contest rooms' own folders, the love-house room's plant sheets, the love house's
    // decoration folder and the web screen's pictures.
    for (const std::string set : {"PlantTip\\", "AngelBadge\\", "Plant\\", "Emblem\\", "CohabitHouseSetDlg\\", "StateWeb\\",
                                  "MyHousePlant\\", "PhotoSticker\\"})
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    for (const std::string& set : CStateGamePlay_QK::AllPictureFolders())
        if (std::find(resultSets.begin(), resultSets.end(), set) == resultSets.end() &&
            std::find(sets.begin(), sets.end(), set) == sets.end())
            sets.push_back(set);
    for (const std::string& set : ReplayPictureSets())
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    for (const std::string& set : sets) {
        // The tutorial's and the couple modes' sets are written with their own pictures below.
        if (IsTeachingPictureSet(set) || IsCouplePictureSet(set) || IsFamilyCentrePictureSet(set) ||
            IsFamilyRoomPictureSet(set) || IsFamilyShopPictureSet(set))
            continue;
        const std::string lower = LowerCaseName(set);
        const std::string picture = set + "demo.png";
        PicSetAnimation animation;
        animation.name = lower.substr(0, lower.size() - 1) + "_demo";
        animation.frames.push_back(PicSetFrame{});
        std::vector<PicSetAnimation> animations{animation};
        // Chat texts draw every emote command with its small picture from this set.
        if (lower == "expressions\\")
            for (const EmoteRow& row : EmoteTable())
                animations.push_back(PicSetAnimation{LowerCaseName(lower + row.smallPicture), {PicSetFrame{}}});
        // The seat tags draw the guests' head achievements from this set.
        if (lower == "playerinformationdlg\\")
            for (const auto& [item, name] : DemoHeadPictures())
                animations.push_back(PicSetAnimation{LowerCaseName(lower + name), {PicSetFrame{}}});
        // The horn dialog and the chat menus draw their frames from this set.
        if (lower == "logindlg\\")
            for (PicSetAnimation& chat : LoudSpeakerAnimations(0, 0, 0)) animations.push_back(std::move(chat));
        std::vector<std::string> pictures{picture};
        // The broadcast banners' strips and ornaments.
        if (lower == "item2d_pack\\") {
            BannerPictures banners = BannerPictureSet(1);
            for (PicSetAnimation& banner : banners.animations) animations.push_back(std::move(banner));
            pictures.insert(pictures.end(), banners.pictures.begin(), banners.pictures.end());
            for (const auto& [path, bytes] : banners.files)
                if (!add("UI\\" + path, bytes)) return false;
        }
        // The login and selection screens' backdrops, panels and buttons.
        if (DemoPicSetPart screen = LoginScreenPictures(lower, uint32_t(pictures.size())); !screen.pictures.empty()) {
            pictures.insert(pictures.end(), screen.pictures.begin(), screen.pictures.end());
            animations.insert(animations.end(), screen.animations.begin(), screen.animations.end());
            for (const auto& [name, bytes] : screen.files)
                if (!add(name, bytes)) return false;
        }
        // The pets' and pet children's expression bubbles and pictures.
        if (lower == "petexpr\\") {
            DemoPicSetPart part = DemoPetExpressionPictures(1);
            pictures.insert(pictures.end(), part.pictures.begin(), part.pictures.end());
            animations.insert(animations.end(), part.animations.begin(), part.animations.end());
            for (const auto& [name, bytes] : part.files)
                if (!add(name, bytes)) return false;
        }
        // The punishment wheel's face.
        if (lower == "gameplaydlg\\") {
            DemoPicSetPart part = DemoWheelPictures(static_cast<uint32_t>(pictures.size()));
            pictures.insert(pictures.end(), part.pictures.begin(), part.pictures.end());
            animations.insert(animations.end(), part.animations.begin(), part.animations.end());
            for (const auto& [name, bytes] : part.files)
                if (!add(name, bytes)) return false;
        }
        // The dance play's expression bubbles.
        if (lower == "playingexp\\") {
            DemoPicSetPart part = DemoPlayBubblePictures(static_cast<uint32_t>(pictures.size()));
            pictures.insert(pictures.end(), part.pictures.begin(), part.pictures.end());
            animations.insert(animations.end(), part.animations.begin(), part.animations.end());
            for (const auto& [name, bytes] : part.files)
                if (!add(name, bytes)) return false;
        }
        // The stage contest's portraits, awards and pass marks, the item battle's items.
        DemoPicSetPart stagePart = StagePictures(lower, static_cast<uint32_t>(pictures.size()));
        pictures.insert(pictures.end(), stagePart.pictures.begin(), stagePart.pictures.end());
        animations.insert(animations.end(), stagePart.animations.begin(), stagePart.animations.end());
        for (const auto& [name, bytes] : stagePart.files)
            if (!add(name, bytes)) return false;
        // The global dialogs' jars, prizes, states and worms.
        DemoPicSetPart dialogPart = DemoDialogPictures(lower, static_cast<uint32_t>(pictures.size()));
        pictures.insert(pictures.end(), dialogPart.pictures.begin(), dialogPart.pictures.end());
        animations.insert(animations.end(), dialogPart.animations.begin(), dialogPart.animations.end());
        for (const auto& [name, bytes] : dialogPart.files)
            if (!add(name, bytes)) return false;
        // The ranking boards' cells and the web screen's panels.
        if (lower == "stateweb\\") {
            DemoPicSetPart part = WebPictures(static_cast<uint32_t>(pictures.size()));
            pictures.insert(pictures.end(), part.pictures.begin(), part.pictures.end());
            animations.insert(animations.end(), part.animations.begin(), part.animations.end());
            for (const auto& [name, bytes] : part.files)
                if (!add(name, bytes)) return false;
        }
        PicSetTables tables = WritePicSet(pictures, animations);
        const std::string inUi = "UI\\" + set;
        if (!add("UI\\" + picture, smallPng) || !add(inUi + "pid.dat", tables.pid) || !add(inUi + "ani.dat", tables.ani) ||
            !add(inUi + "ann.dat", tables.ann))
            return false;
    }

    // The message box, the quit confirmation, the layer-11 notice and the activity panel.
    for (const auto& [path, text] : GlobalDialogLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& [path, text] : WebStateLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& [path, bytes] : OptionKeyPictureFiles())
        if (!add("UI\\" + path, bytes)) return false;
    // The login and server selection screens.
    for (const auto& [path, text] : LoginLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The star agency's screen and help dialog, its street scenes and text tables.
    for (const auto& [path, text] : AgencyLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& [name, bytes] : DemoAgencyPackFiles())
        if (!add(name, bytes)) return false;
    // The community hall's screen and its picture set.
    if (!add("UI\\" + HallScreenLayout().first, HallScreenLayout().second)) return false;
    for (const auto& [path, bytes] : HallPictureFiles())
        if (!add("UI\\" + path, bytes)) return false;
    // Its room creation, password, quick-enter and room information dialogs.
    for (const auto& [path, text] : HallDialogLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The partner team dialogs.
    for (const auto& [path, text] : PartnerLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The profile dialog.
    for (const auto& [path, text] : PlayerInfoLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The room's song selection dialog and the demo song's pictures.
    for (const auto& [path, text] : MusicSelLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& [path, bytes] : MusicSelSongPictures({DemoSongIconFile()}))
        if (!add("UI\\" + path, bytes)) return false;
    for (const auto& [path, bytes] : MusicSelArrowSongPictures({DemoArrowSong::NAME}))
        if (!add("UI\\" + path, bytes)) return false;
    // The stage contest's statistics dialog; the result screens after a song, with their sets.
    for (const auto& [path, text] : StageStatisticsLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& files : {ResultLayouts(), ResultPictureFiles()})
        for (const auto& [path, bytes] : files)
            if (!add("UI\\" + path, bytes)) return false;
    // The dance play's screens and loading pictures.
    for (const auto& [path, text] : GameplayScreenLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& [name, bytes] : GameplayLoadingPictures())
        if (!add(name, bytes)) return false;
    // The show-time room's tilted energy meter.
    for (const auto& [path, bytes] : DemoEnergyLeanPictures())
        if (!add("UI\\" + path, bytes)) return false;
    // The arrow-sequence play's screens and player windows.
    for (const auto& [path, text] : QkPlayLayouts())
        if (!add("UI\\" + path, text)) return false;
    for (const auto& [path, text] : ReplayLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The couple modes' hearts and photo frames.
    if (!add("UI\\" + PhotoFrameLayout().first, PhotoFrameLayout().second)) return false;
    if (!add("UI\\" + ShowLoveLayout().first, ShowLoveLayout().second)) return false;
    if (!add("UI\\" + PartnerGameLayout().first, PartnerGameLayout().second)) return false;
    for (const auto& [path, bytes] : CouplePictureFiles())
        if (!add("UI\\" + path, bytes)) return false;
    // The family centre's screen, menus, title dialog and picture sets.
    for (const auto& files : {FamilyCentreLayouts(), FamilyCentrePictureFiles(), FamilyRoomLayouts(), FamilyRoomPictureFiles(),
                              FamilyShopLayouts(), FamilyShopPictureFiles()})
        for (const auto& [path, bytes] : files)
            if (!add("UI\\" + path, bytes)) return false;
    // The waiting room's screen and its pop-up menu (its picture set comes with the actors').
    for (const auto& [path, text] : {RoomScreenLayout(), RoomPopMenuLayout(), RoomInterMotionLayout(),
                                       RoomCheerbandLayout()})
        if (!add("UI\\" + path, text)) return false;
    // The love house's screen and its picture set.
    if (!add("UI\\" + CohabitHouseLayout().first, CohabitHouseLayout().second)) return false;
    for (const auto& [path, bytes] : CohabitHousePictureFiles())
        if (!add("UI\\" + path, bytes)) return false;
    // The own house's screen and plant menu (their pictures are the love house's set).
    for (const auto& [path, text] : MyHouseLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The room's invitation, wings and help dialogs and the hall's cohabitation dialogs.
    for (const auto& [path, text] : RoomInviteLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The contest rooms' screen (the pop-up menu is the waiting room's).
    if (const auto [path, text] = MatchRoomScreenLayout(); !add("UI\\" + path, text)) return false;
    // The item mall's screen.
    if (const auto [path, text] = ShopScreenLayout(); !add("UI\\" + path, text)) return false;
    for (const auto& [path, bytes] : ShopPictureFiles())
        if (!add("UI\\" + path, bytes)) return false;
    for (const auto& [path, text] : ShopDlgLayouts())
        if (!add("UI\\" + path, text)) return false;
    // The lobby's and the contest lobby's screens and picture sets.
    for (const LobbyFile& layout : {LobbyScreenLayout(), MatchLobbyScreenLayout()})
        if (!add("UI\\" + layout.first, layout.second)) return false;
    for (const auto& files : {LobbyPictureFiles(), MatchLobbyPictureFiles(), LobbyBackgroundFiles()})
        for (const auto& [path, bytes] : files)
            if (!add("UI\\" + path, bytes)) return false;
    // The tutorial's dialog, lesson screen and chart test, their pictures and lesson data.
    for (const auto& files : {TeachingLayouts(), TeachingPictureFiles()})
        for (const auto& [path, bytes] : files)
            if (!add("UI\\" + path, bytes)) return false;
    for (const auto& [name, bytes] : TeachingPackFiles())
        if (!add(name, bytes)) return false;
    for (const auto& [path, text] : extraLayouts)
        if (!add("UI\\" + path, text)) return false;

    // The arrow-sequence mode's typed tables.
    if (!add("music.dom", DemoMusicDom()) || !add("Step_Info.dom", DemoStepInfoDom())) return false;
    // The head achievements the room's guests wear.
    if (!add("HeadEffort.txt", DemoHeadEffortTable())) return false;
    // The honours the room's honour panel names.
    if (!add("HonourInfo.txt", DemoHonourInfoTable())) return false;
    // The profile's achievements.
    if (!add("Effort.txt", CDemoProfilePages::EffortTable())) return false;
    // The rainbow task's missions and rewards.
    for (const auto& [name, text] : CDemoRainbow::Tables())
        if (!add(name, text)) return false;
    // The rich list card's VIP texts.
    if (!add("VipTex.txt", VipTextFile())) return false;
    // The growth-fruit lottery's prizes.
    if (!add("GrowLotteryAward.txt", CDemoItemWindows::LotteryTable())) return false;
    // The love-house decoration lists.
    if (!add("CohabitHouseSet.dat", DemoCohabitHouseSetFile())) return false;
    // The outfit split's table.
    if (!add("AvatarDepart.txt", DemoAvatarDepartTable())) return false;
    // The puzzle pieces game's tasks.
    if (!add(CDemoCrafting::TaskTable().first, CDemoCrafting::TaskTable().second)) return false;

    // The chat: pop-up menus with the emote picker, the horn and banner dialog, the bubble frames.
    std::vector<ChatFile> chat = ChatPopMenuLayouts();
    chat.push_back(LoudSpeakerDlgLayout());
    for (ChatFile& file : BubblePictureFiles()) chat.push_back(std::move(file));
    // The call window and its pictures.
    for (BroadcastFile& file : CallCardFiles()) chat.push_back(std::move(file));
    // The player pop-up menus of the hall and the contest lobby.
    for (SocialFile& file : SocialPopMenuLayouts()) chat.push_back(std::move(file));
    for (const auto& [path, bytes] : chat)
        if (!add("UI\\" + path, bytes)) return false;
    // The love-house photo's background.
    // The first, under the house's first couple photo, keeps its pattern; the booth's other nineteen are
    // plain colours, small so that the booth's labels leave its figures in sight (the couple photo
    // stretches them).
    if (!add("UI\\PhotoSticker\\PS_BG_0.png", EncodePng(PatternPixels(64, 64, 79), 64, 64))) return false;
    for (uint32_t bg = 1; bg < 20; ++bg) {
        const uint32_t colour = 0xFF000000u | ((40 + bg * 11) << 16) | ((160 - bg * 5) << 8) | (120 + bg * 6);
        if (!add("UI\\PhotoSticker\\PS_BG_" + std::to_string(bg) + ".png", EncodePng(SolidPixels(102, 70, colour), 102, 70)))
            return false;
    }

    // The cursor's frame lists.
    const std::string cursorPng = EncodePng(SolidPixels(32, 32, 0xFFFFFFFFu), 32, 32);
    if (!add("Cursor\\arrow.png", cursorPng) || !add("Cursor\\cs.an", "arrow.png\r\n") ||
        !add("Cursor\\humer.an", "arrow.png\r\n"))
        return false;
    // The garden tools' cursors.
    for (const auto& [path, bytes] : GardenCursorFiles())
        if (!add(path, bytes)) return false;

    // The item text table, with the texts of a few demo items.
    const ProifoFiles proifo = WriteProifo({{1, "演示物品"}, {2, "演示服装"}});
    if (!add("proifo.idx", proifo.index) || !add("proifo.dat", proifo.texts)) return false;

    // The effect pack: effect files, their lists, textures and meshes.
    for (const auto& [name, bytes] : DemoEffectFiles())
        if (!add("3DEft\\" + name, bytes)) return false;
    // The room characters' effects, expression pictures and word motions.
    for (const auto& [name, bytes] : DemoActorEffectFiles())
        if (!add("3DEft\\" + name, bytes)) return false;
    for (const auto& files : {DemoActorPictureFiles(), DemoActorMotionFiles()})
        for (const auto& [name, bytes] : files)
            if (!add(name, bytes)) return false;

    for (const auto& [name, text] : DemoDressTables())
        if (!add(name, text)) return false;

    // Avatar bodies, their motions, the demo pet, pet child, angel, stars, customer, the demo scenes and the
    // dancers' routines with their step motions.
    for (const auto& files : {AvatarPackFiles(), PropPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles(),
                              DemoScenePackFiles(), DemoDancerPackFiles(), DemoContestRoutineFiles(), DemoDancerUiFiles(),
                              DemoCameraPackFiles()})
        for (const auto& [name, bytes] : files)
            if (!add(name, bytes)) return false;

    // The note pack's board and key-row pictures, the arrow mode's judge board and the 3D lane's pack.
    for (const auto& files : {DemoNoteImageFiles(), DemoEffectSetFiles(), DemoQkBoardFiles(), DemoNoteLaneFiles(), DemoQkMotionFiles()})
        for (const auto& [name, bytes] : files)
            if (!add(name, bytes)) return false;

    std::error_code fsError;
    std::filesystem::create_directories(folder, fsError);
    if (fsError) {
        if (error) *error = "cannot create " + folder + ": " + fsError.message();
        return false;
    }
    if (!arc.Write(folder, error)) return false;
    return DemoWriteLooseFiles(folder, DemoSceneLooseFiles(), error) && DemoWriteLooseFiles(folder, DemoFamilyShopLooseFiles(), error) &&
           DemoWriteLooseFiles(folder, DemoSong().looseFiles, error) &&
           DemoWriteLooseFiles(folder, DemoSongPlayFiles(), error) &&
           DemoWriteLooseFiles(folder, DemoContestSongFiles(), error) &&
           DemoWriteLooseFiles(folder, MusicSelPreviewFiles({"demo.ogg"}), error) &&
           DemoWriteLooseFiles(folder, MusicSelPreviewFiles({std::string(DemoArrowSong::NAME) + ".ogg"}, "QKMusic\\Expr\\"), error) &&
           DemoWriteLooseFiles(folder, DemoArrowMusicFiles(), error) &&
           DemoWriteLooseFiles(folder, TeachingLooseFiles(), error) && WriteDemoReplays(folder, error);
}
