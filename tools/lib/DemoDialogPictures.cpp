/*
 * Draws the pictures the demo's dialogs are shown with: plain coloured rectangles, small icons and
 * words. DemoDialogPictures takes a lower-case set name and the number of the set's first picture,
 * and calls MakeDemoDialogPictures the first time that pair is asked for. There a chain of name
 * tests picks a branch, which fills a DemoDialogSet and returns its part: the PNG files, the
 * picture paths, and the animations whose frames point at pictures by number. A branch sets the
 * name prefix first, adds its pictures and takes the part last.
 */
#include "DemoDialogPictures.h"

#include <cmath>
#include <cstdlib>
#include <cctype>
#include <initializer_list>
#include <map>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "ActDialogLayout.h"
#include "DemoBangle.h"
#include "DemoCohabitHouse.h"
#include "DemoItemBag.h"
#include "DemoEventCrafts.h"
#include "DemoProfilePages.h"
#include "MusicSelLayouts.h"
#include "PartnerLayouts.h"
#include "PlayerInfoLayouts.h"
#include "PictureWriter.h"
#include "SceneWriter.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "GardenLayout.h"
#include "scene/DressTable.h"

namespace {

// The names have the spelling of the folders, while MakeDemoDialogPictures compares lower-case
// names, so an entry must be lower-cased before it is passed there. A new entry also needs a
// branch of its own below, or its part comes back empty.
const char* const kDemoDialogExtraSets[] = {"EventInquires\\", "MiniGame\\", "ChibangDlg\\", "CohabitDlg\\",
                                            "SecurityPassword\\",
                                            // the star agency's folders
                                            "StateDodozStar\\", "DodozStarDialog\\SpeedUpDlg\\",
                                            "DodozStarDialog\\DetectorDlg\\", "DodozStarDialog\\RecordDlg\\",
                                            "DodozStarDialog\\AcademyDlg\\", "DodozStarDialog\\ManufactureDlg\\",
                                            "DodozStarDialog\\DailyGradeDlg\\", "DodozStarDialog\\ResearchRoomDlg\\",
                                            "DodozStarDialog\\CustomerDlg\\", "DodozStarDialog\\RankDlg\\",
                                            "DodozStarDialog\\HelpDlg\\", "DodozStarDialog\\ApproveDlg\\"};

// One small square picture per animation, its colour walking round the hues.
class DemoDialogSet {
public:
    // The folder is where the files go and keeps its spelling; the prefix of the animation names
    // is separate and starts empty. SetLower therefore has to be called before the first picture
    // is added, or the animations are registered without their folder.
    DemoDialogSet(const std::string& folder, uint32_t firstPicture) : m_folder(folder), m_first(firstPicture) {}

    // Makes one animation of `frames` pictures, each with its own file and the next hue, so a
    // longer animation visibly changes colour as it plays. The animation name is joined to the
    // prefix as given, without lower-casing: "Word0.an" keeps its capital.
    void Add(const std::string& animation, uint32_t size = 24, int frames = 1) {
        PicSetAnimation entry{m_lower + animation, {}};
        for (int f = 0; f < frames; ++f) {
            // Read before the pushes below: n is both the file's number and the picture's place in
            // this part, counted from 0. With a first picture of 100, the third one added is
            // dlg2.png and its frame points at 102. The file and its path are pushed together, one
            // each, to keep that count true.
            const uint32_t n = static_cast<uint32_t>(m_part.pictures.size());
            const std::string file = "dlg" + std::to_string(n) + ".png";
            m_part.files.push_back({"UI\\" + m_folder + file, EncodePng(SolidPixels(size, size, Colour(n)), size, size)});
            m_part.pictures.push_back(m_folder + file);
            entry.frames.push_back({m_first + n});
        }
        m_part.animations.push_back(entry);
    }
    // One picture of a fixed colour.
    void AddColour(const std::string& animation, uint32_t argb, uint32_t width, uint32_t height) {
        // The number comes from the same list that the other ways of adding use, so a folder's dlg
        // files do not collide when the calls are mixed. Like Add, this keeps the case of the
        // animation name.
        const uint32_t n = static_cast<uint32_t>(m_part.pictures.size());
        const std::string file = "dlg" + std::to_string(n) + ".png";
        m_part.files.push_back({"UI\\" + m_folder + file, EncodePng(SolidPixels(width, height, argb), width, height)});
        m_part.pictures.push_back(m_folder + file);
        m_part.animations.push_back(PicSetAnimation{m_lower + animation, {PicSetFrame{m_first + n}}});
    }
    // A picture of its own pixels, found by `animation`.
    void AddPixels(const std::string& animation, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
        // Unlike Add and AddColour, this lower-cases the animation name, because names come in
        // here from other modules' tables as well as from literals.
        const uint32_t n = static_cast<uint32_t>(m_part.pictures.size());
        const std::string file = "dlg" + std::to_string(n) + ".png";
        m_part.files.push_back({"UI\\" + m_folder + file, EncodePng(pixels, width, height)});
        m_part.pictures.push_back(m_folder + file);
        m_part.animations.push_back(PicSetAnimation{m_lower + Lower(animation), {PicSetFrame{m_first + n}}});
    }
    // A picture at its own path below the set's folder, found by that path.
    void AddAt(const std::string& path, uint32_t size) {
        // The path serves twice: with its own spelling for the file and lower-cased for the
        // animation. "Random.png" in the pieces set is stored under that name and found as
        // "piecesdlg\random.png". The picture still takes a number, so a dlg file added after it
        // skips one.
        const uint32_t n = static_cast<uint32_t>(m_part.pictures.size());
        m_part.files.push_back({"UI\\" + m_folder + path, EncodePng(SolidPixels(size, size, Colour(n)), size, size)});
        m_part.pictures.push_back(m_folder + path);
        m_part.animations.push_back(PicSetAnimation{m_lower + Lower(path), {PicSetFrame{m_first + n}}});
    }
    // The buttons of the given widths ("button90.an"), and the ticked look of the check boxes
    // among them ("button86on.an").
    void AddButtons(std::initializer_list<uint32_t> widths, std::initializer_list<uint32_t> checkWidths) {
        // The second list adds the ticked look and nothing else, so a check box's width has to
        // stand in both lists. {30, 86, 90} with {86} gives button30, button86, button90 and
        // button86on, all 22 high.
        for (uint32_t w : widths) AddColour("button" + std::to_string(w) + ".an", 0xFF3070B0u, w, 22);
        for (uint32_t w : checkWidths) AddColour("button" + std::to_string(w) + "on.an", 0xFFE08030u, w, 22);
    }
    // A picture of given pixels at its own path below the set's folder, found by that path.
    void AddPixelsAt(const std::string& path, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
        // Takes its size from the caller, since drawn text is as wide as its letters; AddAt has
        // one size for both sides.
        const uint32_t n = static_cast<uint32_t>(m_part.pictures.size());
        m_part.files.push_back({"UI\\" + m_folder + path, EncodePng(pixels, width, height)});
        m_part.pictures.push_back(m_folder + path);
        m_part.animations.push_back(PicSetAnimation{m_lower + Lower(path), {PicSetFrame{m_first + n}}});
    }
    // Acts on the pictures added afterwards, as the prefix is copied into each name when it is
    // added. A branch can thus serve several dialogs from one folder by changing the prefix
    // between groups.
    void SetLower(const std::string& lower) { m_lower = lower; }
    // Moves the part out, so it has to be the last call on a set.
    DemoPicSetPart Take() { return std::move(m_part); }

private:
    // Changes the letters A to Z and leaves other bytes alone, whatever the locale.
    static std::string Lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
    static uint32_t Colour(uint32_t n) {
        // Seven hues in turn, so picture 7 looks like picture 0. The number counts pictures of
        // fixed colour too, which means that a picture added in the middle of a branch shifts the
        // hues and file names of those behind it.
        static const uint32_t kHues[] = {0xFFE05050u, 0xFFE0A040u, 0xFFD0D040u, 0xFF50C050u,
                                         0xFF40B0E0u, 0xFF6070E0u, 0xFFC060D0u};
        return kHues[n % (sizeof(kHues) / sizeof(kHues[0]))];
    }

    std::string m_folder;
    std::string m_lower;
    uint32_t m_first;
    DemoPicSetPart m_part;
};

}  // namespace

namespace {

// A bag item's picture: a rounded tile with a rim and, inside, the item in its colour: a ball with
// a dark band, a card with a white stripe, or a framed portrait (a photo sticker).
std::vector<uint32_t> DemoItemIconPixels(uint32_t colour, DemoBagPicture::Shape shape, uint32_t size) {
    // Starts fully transparent, and the corner pixels skipped below stay so. The centre c lies
    // between two pixels for an even size: 23.5 for 48, which makes the distances dx and dy run
    // from -23.5 to 23.5.
    std::vector<uint32_t> pixels(size_t{size} * size, 0u);
    const float c = (static_cast<float>(size) - 1) / 2;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            // How far the pixel lies beyond the centre of its corner's circle, which has a radius
            // of 6. At size 48 the pixel at 0, 0 gives 6 and 6, and 72 is more than 36, so it is
            // cut. The pixel at 6, 0 gives 0 across and stays, being on the straight edge.
            const float ox = std::abs(dx) - (c - 6), oy = std::abs(dy) - (c - 6);
            if (ox > 0 && oy > 0 && ox * ox + oy * oy > 36) continue;  // the rounded corners
            // Three pixels on each side. The test adds to x and y because they are unsigned, and a
            // subtraction from a small size would wrap.
            const bool rim = x < 3 || y < 3 || x + 3 >= size || y + 3 >= size;
            uint32_t argb = rim ? 0xFF704818u : 0xFFF8F0DCu;
            if (!rim) {
                switch (shape) {
                case DemoBagPicture::Shape::Ball:
                    // At size 48 the ball has a radius of 15.5, and the dark band covers the six
                    // rows nearest the middle. Pixels outside the circle keep the tile's light
                    // ground set above.
                    if (dx * dx + dy * dy < (c - 8) * (c - 8)) argb = std::abs(dy) < 3 ? 0xFF202830u : colour;
                    break;
                case DemoBagPicture::Shape::Card:
                    // Taller than wide: at size 48 it is 22 pixels across and 32 down. The stripe
                    // lies around 6 pixels above the middle, on rows 15 to 20.
                    if (std::abs(dx) < c - 12 && std::abs(dy) < c - 7) argb = std::abs(dy + 6) < 3 ? 0xFFFFFFFFu : colour;
                    break;
                case DemoBagPicture::Shape::Portrait: {
                    // The head is a circle 4 pixels above the middle and the body a block below
                    // it. Both are clipped by the frame test that follows, so the body ends at the
                    // frame's lower edge, and what they leave free inside the frame becomes the
                    // pale blue backdrop.
                    const bool head = dx * dx + (dy + 4) * (dy + 4) < (c / 3) * (c / 3);
                    const bool body = dy > c / 3 && std::abs(dx) < c / 2;
                    if (std::abs(dx) < c - 8 && std::abs(dy) < c - 8) argb = head || body ? colour : 0xFFB8D8F0u;
                    break;
                }
                }
            }
            pixels[size_t{y} * size + x] = argb;
        }
    return pixels;
}

}  // namespace

// Kept as a function so that other code can name the same pictures that the Item2D_Pack branch
// draws; a name changed here changes there too.
std::vector<std::string> DemoHaulPictures() { return {"101127_cloud.an", "1090004_cheese.an", "1090901_purse.an"}; }

std::vector<std::string> DemoPetItemPictures() {
    return {"1090005_candy.an", "1090006_zongzi.an", "1090008_cake.an", "1090011_card.an"};
}

// Hands out the static table itself, so there is nothing for the caller to free. The count is
// written without a test, so the pointer must not be null.
const char* const* DemoDialogExtraSets(size_t* count) {
    *count = sizeof(kDemoDialogExtraSets) / sizeof(kDemoDialogExtraSets[0]);
    return kDemoDialogExtraSets;
}

namespace {

// The names are lower-case and end in a backslash, and the comparison is exact. The first branch
// that matches returns, so no set is built from two branches.
DemoPicSetPart MakeDemoDialogPictures(const std::string& lowerSet, uint32_t firstPicture) {
    if (lowerSet == "dodozstardialog\\customerdlg\\" || lowerSet == "dodozstardialog\\approvedlg\\" ||
        lowerSet == "dodozstardialog\\dailygradedlg\\") {
        // The agency's customer, satisfaction and daily grade dialogs.
        const bool grade = lowerSet == "dodozstardialog\\dailygradedlg\\";
        // Three dialogs share the branch because they share the buttons and bars. The folder is
        // spelled out again since the lower-case name cannot give back its capitals.
        DemoDialogSet set(lowerSet == "dodozstardialog\\customerdlg\\"  ? "DodozStarDialog\\CustomerDlg\\"
                          : grade ? "DodozStarDialog\\DailyGradeDlg\\"
                                  : "DodozStarDialog\\ApproveDlg\\",
                          firstPicture);
        set.SetLower(lowerSet);
        const bool approve = lowerSet == "dodozstardialog\\approvedlg\\";
        // The frame fits the dialog: 780 by 584 for the daily grades, 300 by 204 for the approval
        // and 600 by 460 for the customer.
        set.AddColour("panel.an", 0xE0283450u, grade ? 780 : approve ? 300 : 600, grade ? 584 : approve ? 204 : 460);
        set.AddColour("button.an", 0xFF3080C0u, 72, 20);
        set.AddColour("buttonon.an", 0xFFE08030u, 72, 20);
        set.AddColour("buttonsmall.an", 0xFF3080C0u, 40, 22);
        set.AddColour("buttonsmallon.an", 0xFFE08030u, 40, 22);
        set.AddColour("buttonwide.an", 0xFF3080C0u, 90, 24);
        set.AddColour("buttonwideon.an", 0xFFE08030u, 90, 24);
        set.AddColour("buttonmid.an", 0xFF3080C0u, 140, 24);
        set.AddColour("buttonmidon.an", 0xFFE08030u, 140, 24);
        set.AddColour("buttonlong.an", 0xFF3080C0u, 240, 26);
        set.AddColour("buttonlongon.an", 0xFFE08030u, 240, 26);
        set.AddColour("bar.an", 0xFF40D060u, 72, 14);
        set.AddColour("barback.an", 0xFF203020u, 72, 14);
        set.AddColour("frame.an", 0x60405070u, 178, 258);
        set.AddColour("slot.an", 0x60506080u, 72, 116);
        set.AddColour("bg_wuren.an", 0xFF505058u, 72, 116);
        if (grade) {
            set.AddColour("chart.an", 0xFF1E2A40u, 440, 272);
            set.AddColour("page.an", 0xFF243048u, 320, 240);
            set.AddColour("dot.an", 0xFFFFD040u, 8, 8);
            set.AddColour("line.an", 0xFFFFD040u, 51, 2);
            set.AddColour("date.an", 0xFF3A4A68u, 24, 30);
            set.AddColour("datemask.an", 0x90000000u, 44, 30);
            set.AddColour("empty.an", 0x00000000u, 4, 4);
            set.AddColour("labelrecordturnover.an", 0xFFF06080u, 120, 20);
            set.AddColour("labelfilmturnover.an", 0xFF60A0F0u, 120, 20);
            set.AddColour("labelmagazineturnover.an", 0xFFE0C040u, 120, 20);
            const uint32_t grades[7] = {0xFF808080u, 0xFF60A060u, 0xFF40C0C0u, 0xFF4080F0u,
                                        0xFFA060E0u, 0xFFF08040u, 0xFFFFD020u};
            // The animations are numbered from 1 and the colours from 0, hence the g - 1: "1.an"
            // is grey and "7.an" is gold.
            for (int g = 1; g <= 7; ++g) set.AddColour(std::to_string(g) + ".an", grades[g - 1], 18, 18);
        }
        return set.Take();
    }
    // The song selection dialog's panels, labels and scenes.
    if (lowerSet == "roomdlg\\") return MusicSelPictures(firstPicture);
    // The song selection, player information and partner sets are made wholly by their layout
    // modules. They get the first picture's number as well, because their frames have to point
    // into the same numbering.
    if (lowerSet == "playerinformationdlg\\") return PlayerInfoPictures(firstPicture);
    if (lowerSet == "partner\\") return PartnerPictures(firstPicture);
    if (lowerSet == "logindlg\\") {
        // The message box's panel, dark under its white text.
        DemoDialogSet set("logindlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("noticebg.an", 0xE0283848u, 400, 200);
        return set.Take();
    }
    if (lowerSet == "invitedlg\\" || lowerSet == "moveuphelp\\") {
        // The room's invitation (gender marks) and the help of each play mode.
        const bool invite = lowerSet == "invitedlg\\";
        // The invitation's folder is lower-case on disk too, while the help's is not, so the two
        // names cannot both be taken from lowerSet.
        DemoDialogSet set(invite ? "invitedlg\\" : "MoveUpHelp\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0203050u, invite ? 380 : 400, invite ? 354 : 300);
        // The invitation has a check box 86 wide and the help one 120 wide; those widths stand in
        // both lists to have a plain and a ticked look.
        if (invite) set.AddButtons({30, 86, 90}, {86});
        else set.AddButtons({90, 120}, {120});
        if (invite) {
            set.AddColour("labman.an", 0xFF4080E0u, 16, 16);
            set.AddColour("labwoman.an", 0xFFE060A0u, 16, 16);
        } else {
            // The help windows are added one after the other by Add, so neighbours in this list
            // get different hues and a wrong window is easy to tell.
            for (const char* window : {"winmoveup.an", "windrum.an", "winqk.an", "winnewyear.an", "winvalentine.an",
                                       "winpic1.an", "winbubble.an", "winmonster.an", "winravadiz.an"})
                set.Add(window, 200);
        }
        return set.Take();
    }
    if (lowerSet == "chibangdlg\\") {
        // The wings dialog: task pictures, medal and star frames, the done stamp and bought mark.
        DemoDialogSet set("ChibangDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0302050u, 540, 334);
        // Widths 22 and 110 are the check boxes here and get a ticked look as well.
        set.AddButtons({22, 30, 70, 110, 150}, {22, 110});
        set.AddColour("row.an", 0x80405080u, 330, 38);
        set.AddColour("empty.an", 0x00000000u, 8, 8);
        set.AddColour("bar.an", 0xFF50C050u, 140, 14);
        set.AddColour("barback.an", 0xFF203020u, 140, 14);
        set.AddColour("accomplish.an", 0xFFE04040u, 28, 28);
        set.AddColour("buy.an", 0xFFE0C040u, 28, 28);
        // Three numbered groups, counted from 1, that differ in size: 32 for the tasks, 28 for the
        // icons and 26 for the "icone" pictures.
        for (int n = 1; n <= 10; ++n) set.Add("task" + std::to_string(n) + ".an", 32);
        for (int n = 1; n <= 8; ++n) set.Add("icon" + std::to_string(n) + ".an", 28);
        for (int n = 1; n <= 7; ++n) set.Add("icone" + std::to_string(n) + ".an", 26);
        return set.Take();
    }
    if (lowerSet == "actdlg\\") {
        // The activities dialog: a frame for each of its windows, its buttons and ticked tabs,
        // and the activity pictures.
        DemoDialogSet set("ActDlg\\", firstPicture);
        set.SetLower(lowerSet);
        static const uint32_t kFrames[] = {0xFF203048u, 0xFF283850u, 0xFF304060u, 0xFF403058u};
        int n = 0;
        // Names and sizes come from the dialog's own layout table, so a window added or resized
        // there gets a fitting frame without a change here. The four colours repeat from the fifth
        // window on.
        for (const ActPanel& panel : ActDialogPanels()) {
            std::string name = std::string(panel.window) + ".an";
            // AddColour keeps the case it is given, so the window's name is lowered first. The
            // cast matters because tolower is undefined for a negative char.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            set.AddColour(name, kFrames[n++ % 4], static_cast<uint32_t>(panel.w), static_cast<uint32_t>(panel.h));
        }
        set.AddColour("button.an", 0xFF3070B0u, 70, 22);
        set.AddColour("buttonon.an", 0xFFE08030u, 70, 22);
        set.AddColour("tab.an", 0xFFC05080u, 80, 80);
        set.AddColour("scroll.an", 0xFF405070u, 10, 120);
        return set.Take();
    }
    if (lowerSet == "cheerbanddlg\\") {
        // The cheer band dialog's frame, and the room's cheer items: each item a pair, lit while
        // it can be used and grey while not, and the letter item's pair.
        DemoDialogSet set("CheerbandDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0283848u, 240, 200);
        set.AddColour("button.an", 0xFF3070B0u, 80, 24);
        // The cheer items are looked up under the room's prefix, though their files stay in the
        // CheerbandDlg folder. The dialog's own panel and button had to be added before this
        // switch.
        set.SetLower("room\\");
        static const uint32_t kCheerItems[] = {0xFFE05070u, 0xFFE0A040u, 0xFF50C0E0u, 0xFF70D060u, 0xFFC070E0u,
                                               0xFFE0E060u};
        // Even numbers are the lit pictures and odd ones the grey: pair 2 gives cheerband4 in its
        // colour and cheerband5 in grey.
        for (int pair = 0; pair < 6; ++pair) {
            set.AddColour("cheerband" + std::to_string(2 * pair) + ".an", kCheerItems[pair], 20, 20);
            set.AddColour("cheerband" + std::to_string(2 * pair + 1) + ".an", 0xFF707070u, 20, 20);
        }
        set.AddColour("colorletter1.an", 0xFFFFC0E0u, 20, 20);
        set.AddColour("colorletter2.an", 0xFF707070u, 20, 20);
        return set.Take();
    }
    if (lowerSet == "cohabitdlg\\") {
        // The cohabitation chooser and invitation draw from their own folders.
        DemoDialogSet set("CohabitDlg\\", firstPicture);
        // Each frame as large as its dialog: the chooser's and the invitation's.
        set.SetLower("cohabitdlg\\cohabitcreatedlg\\");
        // The files of this branch lie together in the CohabitDlg folder; the prefix alone tells
        // the dialogs apart. That is why "panel.an" can be added four times below, with another
        // size each time.
        set.AddColour("panel.an", 0xE0402848u, 320, 140);
        set.AddButtons({30, 100, 110, 120}, {120});
        // The task board: its frame, the reward icons and the kind marks.
        set.AddColour("taskpanel.an", 0xE0503050u, 360, 250);
        set.AddColour("iconexp.an", 0xFF60C0F0u, 20, 20);
        set.AddColour("icong.an", 0xFFF0C040u, 20, 20);
        set.AddColour("iconzem.an", 0xFF80E0E0u, 20, 20);
        set.AddColour("iconcupid.an", 0xFFF06090u, 20, 20);
        set.AddColour("nike.an", 0xFF60E060u, 20, 20);
        // The roommate board: its frame, row icons, boxes, the editor and the letter papers.
        set.SetLower("cohabitdlg\\cohabitcollectdlg\\");
        set.AddColour("panel.an", 0xE0402848u, 570, 380);
        // Here the ticked button is the one 30 wide, while the chooser above ticks the one 120
        // wide. Buttons are not shared between the prefixes, so each dialog lists its own.
        set.AddButtons({30, 100}, {30});
        set.AddColour("searchroommate15.an", 0xFF4080E0u, 16, 16);
        set.AddColour("searchroommate16.an", 0xFFE060A0u, 16, 16);
        set.AddColour("edit.an", 0xFF201828u, 280, 22);
        set.AddColour("editor.an", 0xF0503060u, 370, 240);
        set.AddColour("friendmap.an", 0xF0302030u, 120, 150);
        // Seventeen papers, each a step lighter than the last. The step is added to the three
        // colour bytes at once, which works while none of them passes 255: paper 16 comes to
        // 0xC89090. From step 22 on the red byte would spill over into the opacity.
        for (int k = 0; k < 17; ++k)
            set.AddColour("mailbg" + std::to_string(k) + ".an", 0xF0000000u | (0x283050u + 0x0A0604u * static_cast<uint32_t>(k)), 340, 260);
        // The invitation has check boxes 86 and 96 wide, so those two widths appear in both lists
        // below.
        set.SetLower("cohabitdlg\\cohabitinvitdlg\\");
        set.AddColour("panel.an", 0xE0402848u, 390, 340);
        set.AddButtons({30, 86, 96, 110}, {86, 96});
        set.AddColour("invitedlg27.an", 0xFF4080E0u, 16, 16);
        set.AddColour("invitedlg28.an", 0xFFE060A0u, 16, 16);
        // The love-house information: panel, buttons, level pictures, medals and the growth bar.
        set.SetLower("cohabitdlg\\cohabithouseinfodlg\\");
        set.AddColour("panel.an", 0xE0483050u, 440, 380);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        // The three levels look the same and differ in name alone, so the colour does not show
        // which level is drawn.
        for (int level = 1; level <= 3; ++level) set.AddColour("level" + std::to_string(level) + ".an", 0xFFE0C040u, 40, 40);
        set.AddColour("medal.an", 0xFFE0A030u, 30, 30);
        set.AddColour("bar.an", 0xFF50C050u, 100, 12);
        set.AddColour("barback.an", 0xFF303030u, 100, 12);
        return set.Take();
    }
    if (lowerSet == "treasurehouse\\") {
        DemoDialogSet set("TreasureHouse\\", firstPicture);
        set.SetLower(lowerSet);
        for (int jar = 1; jar <= 9; ++jar) set.Add("jar" + std::to_string(jar) + ".an", 64);
        set.Add("gold.an", 64);
        set.Add("price.an", 64);
        set.Add("tip.an", 12);
        // These are named by the bare number, "0.an" to "7.an".
        for (int badge = 0; badge <= 7; ++badge) set.Add(std::to_string(badge) + ".an", 32);
        // Every prize code the dialog knows: the jar's picture and the obtained slot's.
        std::vector<int32_t> codes;
        // The codes from -6 to 2 are added without asking. The long range after them is put to the
        // dialog's own IsKnownCode, so the pictures follow the codes it accepts and the gaps in
        // the range cost no files.
        for (int32_t code = -6; code <= 2; ++code) codes.push_back(code);
        for (int32_t code = 100000; code <= 101300; ++code)
            if (CTreasureHouseDlg::IsKnownCode(code)) codes.push_back(code);
        for (int32_t code : codes) {
            // The minus sign stays in the name, as in "price_-6.an". Each code gets a picture of
            // 64 for the jar and one of 16 for the slot.
            set.Add("price_" + std::to_string(code) + ".an", 64);
            set.Add("pt_" + std::to_string(code) + ".an", 16);
        }
        return set.Take();
    }
    if (lowerSet == "piecesdlg\\") {
        // Puzzle k has 4 + k % 4 pieces, so the piece count found in the archive varies.
        DemoDialogSet set("PiecesDlg\\", firstPicture);
        set.SetLower(lowerSet);
        // The pictures with a path are added by AddAt, since they are looked up by file name and
        // not as numbered animations.
        set.AddAt("Random.png", 96);
        set.Add("empty.an", 48);
        for (int word = 0; word <= 7; ++word) set.Add("Word" + std::to_string(word) + ".an", 20);
        // Puzzle 1 gets 5 pieces, puzzle 3 gets 7 and puzzle 4 just 4. Seventh piece of the third
        // puzzle, ticked, for a man: "male\checked\3\7.png". Both genders get the same counts, 40
        // pieces in three looks each.
        for (const char* gender : {"male", "female"})
            for (int k = 1; k <= 7; ++k) {
                const std::string g = std::string(gender) + "\\", n = std::to_string(k);
                set.AddAt(g + "normal\\" + n + ".png", 96);
                set.AddAt(g + "grey\\" + n + ".png", 200);
                for (int piece = 1; piece <= 4 + k % 4; ++piece)
                    for (const char* kind : {"unchecked", "checked", "show"})
                        set.AddAt(g + kind + "\\" + n + "\\" + std::to_string(piece) + ".png", 48);
            }
        return set.Take();
    }
    if (lowerSet == "refinedlg\\") {
        DemoDialogSet set("RefineDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.Add("empty2.an", 40);
        // The later argument is the number of frames: one animation holds the looks, here four,
        // and each frame is a picture of its own with the next hue. A change to these counts moves
        // the numbers of the pictures behind them.
        set.Add("baoshilevel.an", 24, 4);
        set.Add("stonetype.an", 40, 5);
        for (const char* slots : {"stonepic1.an", "stonepic2.an", "stonepic3.an"}) set.Add(slots, 40, 4);
        return set.Take();
    }
    if (lowerSet == "plutocratsystem\\") {
        DemoDialogSet set("PlutocratSystem\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0302050u, 600, 340);
        set.AddColour("button.an", 0xFF8060C0u, 80, 22);
        set.AddColour("bar.an", 0xFFE0C040u, 160, 14);
        set.AddColour("barback.an", 0xFF402060u, 160, 14);
        for (const char* name : {"empty.an", "No0.an", "No1.an", "No2.an"}) set.Add(name, 28);
        // Listed by name because the numbers do not run through: Charmfeng goes 0, 1, 2, 4. The
        // capitals go into the animation names as they stand.
        for (const char* name : {"empty3.an", "Playersun.an", "Playermoon.an", "Playerstar.an", "LuckALL.an", "LuckHalf.an",
                                 "CharmSecond0.an", "CharmSecond1.an", "CharmSecond2.an", "CharmSecond3.an", "Charmfeng0.an",
                                 "Charmfeng1.an", "Charmfeng2.an", "Charmfeng4.an"})
            set.Add(name, 16);
        for (const char* name : {"CharmLevel2_4BK.an", "CharmLevel3_4BK.an"}) set.Add(name, 40);
        // Eight separate animations with one frame each, counted from 1, and not one animation
        // with eight frames.
        for (int frame = 1; frame <= 8; ++frame) set.Add("Label" + std::to_string(frame) + ".an", 48);
        return set.Take();
    }
    if (lowerSet == "vipsystem\\") {
        // The VIP dialog's panel and buttons, and one level picture per VIP level.
        DemoDialogSet set("VipSystem\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0402838u, 500, 330);
        set.AddColour("button.an", 0xFFC08030u, 96, 24);
        // Ten levels counted from 0. With seven hues in turn, levels 7 to 9 repeat those of levels
        // 0 to 2.
        for (int level = 0; level <= 9; ++level) set.Add("vip" + std::to_string(level) + ".an", 96);
        return set.Take();
    }
    if (lowerSet == "statedodozstar\\") {
        // The agency screen: panels, buttons, shelves' products and the harvest buttons' looks.
        DemoDialogSet set("StateDodozStar\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xC0302040u, 800, 50);
        set.AddColour("button.an", 0xFF3080C0u, 66, 26);
        set.AddColour("tab.an", 0xFF806040u, 48, 56);
        set.AddColour("bar.an", 0xFF40D060u, 64, 8);
        set.AddColour("barback.an", 0xFF203020u, 68, 12);
        set.AddColour("lock.an", 0xFF909090u, 32, 32);
        set.AddColour("empty.an", 0x00000000u, 4, 4);
        // The coin tip's and the serving effects' backs, and the level-up's four frames.
        set.AddColour("coin.an", 0xC0A07010u, 170, 28);
        set.AddColour("serve.an", 0xC0C03070u, 170, 28);
        // One animation of four frames, so it takes four picture numbers where the colours around
        // it take one.
        set.Add("upgrade.an", 60, 4);
        set.AddColour("bg_changpiantu.an", 0xFFE04060u, 48, 56);
        set.AddColour("bg_dianyingtu.an", 0xFF4060E0u, 48, 56);
        set.AddColour("bg_zazhitu.an", 0xFFE0C040u, 48, 56);
        // The customers' bubbles: level, happy, unhappy, signing; the satisfaction effect.
        set.AddColour("customerlv1.an", 0xE0F0F0F0u, 60, 22);
        set.AddColour("customerlv2.an", 0xE0A0D0FFu, 60, 22);
        set.AddColour("customerlv3.an", 0xE0FFD060u, 60, 22);
        set.AddColour("lab_happy.an", 0xE060E060u, 60, 22);
        set.AddColour("lab_unhappy.an", 0xE0E06060u, 60, 22);
        set.AddColour("lab_sign.an", 0xE0C060E0u, 60, 22);
        set.AddColour("gif_jiamanyizhi_2.an", 0xE0FF80C0u, 40, 24);
        // Nine pictures, three looks for each of the three products. The looks of a product share
        // one colour, and film and magazine share theirs too. The kind is made a std::string for
        // the comparison, because == on two char pointers would compare addresses and not letters.
        for (const char* kind : {"cd", "film", "magazine"})
            for (const char* look : {"_a.an", "_b.an", "_c.an"})
                set.AddColour(std::string("produce_") + kind + look, std::string(kind) == "cd" ? 0xFFF06080u : 0xFF60A0F0u, 50, 26);
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\manufacturedlg\\" || lowerSet == "dodozstardialog\\speedupdlg\\") {
        // The production dialog's windows, and the captions of products and speed-up offers as
        // words in pictures.
        const bool speedUp = lowerSet == "dodozstardialog\\speedupdlg\\";
        DemoDialogSet set(speedUp ? "DodozStarDialog\\SpeedUpDlg\\" : "DodozStarDialog\\ManufactureDlg\\", firstPicture);
        set.SetLower(lowerSet);
        // Draws a caption and adds it at the size the drawing reports. SceneTextPixels fills in w
        // and h, so it stands in a statement of its own before AddPixels reads them. Speed-up
        // offers are drawn at scale 1, the production captions at 2.
        const auto word = [&set, speedUp](const std::string& animation, const std::string& text, uint32_t ink, uint32_t paper) {
            uint32_t w = 0, h = 0;
            const std::vector<uint32_t> pixels = SceneTextPixels(text, ink, paper, speedUp ? 1 : 2, &w, &h);
            set.AddPixels(animation, pixels, w, h);
        };
        // The speed-up set consists of the five captions and ends here; the panel and buttons
        // below belong to the production dialog.
        if (speedUp) {
            const char* offers[] = {"NOW", "10 MIN", "1 HOUR", "6 HOURS", "1 DAY"};
            for (int i = 0; i < 5; ++i) word("word" + std::to_string(i) + ".an", offers[i], 0xFFFFF0A0u, 0xFF283848u);
            return set.Take();
        }
        set.AddColour("panel.an", 0xE0203048u, 720, 250);
        set.AddColour("settings.an", 0xF0403058u, 320, 260);
        set.AddColour("listback.an", 0x60101820u, 64, 64);
        set.AddColour("button.an", 0xFF3080C0u, 80, 24);
        // The line buttons' captions on buttons of their size.
        const char* lineButtons[][2] = {{"record.an", "CD"}, {"film.an", "MOV"}, {"magazine.an", "MAG"}, {"speedup.an", "UP"}};
        for (const auto& b : lineButtons) {
            uint32_t w = 0, h = 0;
            const std::vector<uint32_t> text = SceneTextPixels(b[1], 0xFFFFFFFFu, 0xFF30A070u, 2, &w, &h);
            // Starts as a plain button of 46 by 22 in the paper colour of the caption, so the edge
            // of the drawn text does not show.
            std::vector<uint32_t> pixels(46 * 22, 0xFF30A070u);
            // Copies the caption into the middle: a text 14 high starts on row 4. A text larger
            // than the button leaves it plain, because the unsigned difference wraps to a huge
            // offset and the loop's test fails at once, so nothing is written outside the pixels.
            for (uint32_t y = 0; y < h && y + (22 - h) / 2 < 22; ++y)
                for (uint32_t x = 0; x < w && x + (46 - w) / 2 < 46; ++x) pixels[(y + (22 - h) / 2) * 46 + x + (46 - w) / 2] = text[y * w + x];
            set.AddPixels(b[0], pixels, 46, 22);
        }
        set.AddColour("bar.an", 0xFF40D060u, 180, 5);
        set.AddColour("barback.an", 0xFF203020u, 180, 5);
        const char* products[] = {"CD", "FILM", "MAG"};
        const uint32_t colours[] = {0xFFF06080u, 0xFF60A0F0u, 0xFFE0C040u};
        // The product kinds count from 1 and the two tables from 0. Caption, product mark and
        // progress bar take the same colour, which ties them together on the screen.
        for (int k = 1; k <= 3; ++k) {
            word("word" + std::to_string(k) + ".an", products[k - 1], 0xFFFFFFFFu, colours[k - 1]);
            set.AddColour("product" + std::to_string(k) + ".an", colours[k - 1], 20, 20);
            set.AddColour("progress" + std::to_string(k) + ".an", colours[k - 1], 180, 5);
        }
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\detectordlg\\") {
        DemoDialogSet set("DodozStarDialog\\DetectorDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0283050u, 720, 390);
        set.AddColour("slot.an", 0xF0404870u, 164, 306);
        set.AddColour("button.an", 0xFF3080C0u, 80, 24);
        // As large as the normal button, so it can take its place without a shift in the layout.
        set.AddColour("gray.an", 0xFF606870u, 80, 24);
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\researchroomdlg\\") {
        DemoDialogSet set("DodozStarDialog\\ResearchRoomDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0283848u, 720, 360);
        set.AddColour("listback.an", 0x60101820u, 64, 64);
        set.AddColour("button.an", 0xFF3080C0u, 80, 24);
        set.AddColour("timer.an", 0xFF604020u, 90, 24);
        set.AddColour("empty.an", 0x00000000u, 4, 4);
        // Ten technologies counted from 0; the hues repeat after seven.
        for (int t = 0; t < 10; ++t) set.Add("technology" + std::to_string(t) + ".an", 48);
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\rankdlg\\") {
        DemoDialogSet set("DodozStarDialog\\RankDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0302848u, 410, 404);
        set.AddColour("button.an", 0xFF3080C0u, 90, 24);
        const uint32_t medals[3] = {0xFFFFD040u, 0xFFC0C0D0u, 0xFFC08040u};
        // The place counts from 0: medal0 is gold, medal1 silver and medal2 bronze in colour.
        for (int m = 0; m < 3; ++m) set.AddColour("medal" + std::to_string(m) + ".an", medals[m], 22, 22);
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\academydlg\\") {
        DemoDialogSet set("DodozStarDialog\\AcademyDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0284038u, 720, 280);
        set.AddColour("settings.an", 0xF0403058u, 360, 260);
        set.AddColour("listback.an", 0x60101820u, 64, 64);
        set.AddColour("button.an", 0xFF3080C0u, 80, 24);
        set.AddColour("timer.an", 0xFF604020u, 90, 24);
        uint32_t w = 0, h = 0;
        set.AddPixels("stop.an", SceneTextPixels("STOP", 0xFFFFFFFFu, 0xFFC04040u, 2, &w, &h), w, h);
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\recorddlg\\") {
        DemoDialogSet set("DodozStarDialog\\RecordDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0302840u, 720, 480);
        set.AddColour("button.an", 0xFF3080C0u, 80, 22);
        // The ticked look has the size of the plain one, as with the tabs below, so switching
        // between them does not move anything.
        set.AddColour("buttonon.an", 0xFFE09030u, 80, 22);
        set.AddColour("starback.an", 0xFF506078u, 200, 296);
        set.AddColour("tab.an", 0xFF3080C0u, 66, 22);
        set.AddColour("tabon.an", 0xFFE09030u, 66, 22);
        set.AddColour("partback.an", 0xFF404858u, 70, 80);
        set.AddColour("smallback.an", 0xFF404858u, 54, 54);
        set.AddColour("bagback.an", 0xFF404858u, 80, 46);
        set.AddColour("bar.an", 0xFF40D060u, 160, 14);
        set.AddColour("barback.an", 0xFF203020u, 160, 14);
        return set.Take();
    }
    if (lowerSet == "dodozstardialog\\helpdlg\\") {
        // The help dialog's four pages, each its own colour.
        DemoDialogSet set("DodozStarDialog\\HelpDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0203050u, 400, 400);
        set.AddColour("button.an", 0xFF3080C0u, 80, 26);
        const uint32_t pages[4] = {0xFF60A060u, 0xFFA06060u, 0xFF6060A0u, 0xFFA0A060u};
        // The pages count from 0, as their names do: help_labpage_0 to help_labpage_3.
        for (int page = 0; page < 4; ++page)
            set.AddColour("help_labpage_" + std::to_string(page) + ".an", pages[page], 360, 300);
        return set.Take();
    }
    if (lowerSet == "banglesystem\\") {
        // The bangle display and workshop: each kind's forging stages, the boxes and the workshop's
        // fixed pictures.
        DemoDialogSet set("BangleSystem\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0402060u, 500, 420);
        set.AddColour("button.an", 0xFFB060C0u, 90, 24);
        set.AddColour("tab.an", 0xFF8050A0u, 66, 22);
        set.AddColour("bar.an", 0xFFF0C040u, 400, 14);
        set.AddColour("barback.an", 0xFF302040u, 400, 14);
        set.AddColour("empty.an", 0x00000000u, 4, 4);
        // The workshop module supplies both pixels and names. They go through AddPixels, which
        // lowers the names, so its table may use capitals.
        for (const DemoBanglePicture& picture : DemoBangleWorkshopPictures())
            set.AddPixels(picture.animation, picture.pixels, picture.width, picture.height);
        return set.Take();
    }
    if (lowerSet == "refineexdlg\\") {
        // The synthesis items the demo server names, held and not held.
        DemoDialogSet set("RefineExDlg\\", firstPicture);
        set.SetLower(lowerSet);
        // Two pictures for each item, one for held and one for not held. They follow each other in
        // the numbering and so differ in hue. The items come from the server side's own list,
        // which keeps the pictures and the offers in step.
        for (uint32_t item : CDemoEventCrafts::SynthesisPictureItems())
            for (const char* form : {"item_have_", "item_none_"}) set.Add(form + std::to_string(item) + ".an", 64);
        return set.Take();
    }
    if (lowerSet == "lovetreesys\\") {
        DemoDialogSet set("LoveTreeSys\\", firstPicture);
        set.SetLower(lowerSet);
        // The icon numbers come from the demo's love tree, and "ICON" stays in capitals because
        // Add does not lower it.
        for (int32_t icon : CDemoEventCrafts::LoveTreeIcons()) set.Add("ICON" + std::to_string(icon) + ".an", 40);
        set.AddColour("tree.an", 0xFF3C8A3Cu, 200, 200);
        set.AddColour("bloom.an", 0xFFE070A0u, 200, 200);
        set.AddColour("glow.an", 0x80FFF0A0u, 48, 48);
        set.AddColour("reached.an", 0xFF60D060u, 20, 20);
        set.AddColour("notreached.an", 0xFF909090u, 20, 20);
        return set.Take();
    }
    if (lowerSet == "stategarden\\") {
        // The garden: lands, pests, plant stages, digits, the goods' pictures and the windows.
        DemoDialogSet set("StateGarden\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("garden.an", 0xFF5A8A3Cu, 800, 600);
        set.AddColour("panel.an", 0xE0304030u, 500, 400);
        set.AddColour("itempanel.an", 0xE0403020u, 420, 70);
        // Written out instead of using AddButtons because the garden's buttons are 24 high, not
        // 22, and have a colour of their own.
        for (uint32_t w : {22u, 24u, 26u, 50u, 60u, 70u, 74u, 86u, 100u})
            set.AddColour("button" + std::to_string(w) + ".an", 0xFF4A7A30u, w, 24);
        // Each tab has a plain and a chosen look. The one 160 wide is see-through in both, 0x40
        // and 0x80 in the opacity byte, so what lies beneath it stays visible.
        for (uint32_t w : {56u, 60u, 70u, 160u}) {
            set.AddColour("tab" + std::to_string(w) + ".an", w == 160 ? 0x40305060u : 0xFF3A5A70u, w, 22);
            set.AddColour("tab" + std::to_string(w) + "on.an", w == 160 ? 0x80E0A030u : 0xFFE0A030u, w, 22);
        }
        set.AddColour("edit.an", 0xFFF0F0F0u, 120, 20);
        set.AddColour("bar.an", 0xFFF0C040u, 150, 12);
        set.AddColour("barback.an", 0xFF303020u, 150, 12);
        set.AddColour("thumb.an", 0xFFC0C0C0u, 14, 20);
        set.AddColour("empty.an", 0x00000000u, 4, 4);
        // Fully transparent but as large as a land tile, so it covers the same 64 by 32 pixels
        // without showing.
        set.AddColour("hit.an", 0x00000000u, 64, 32);
        set.AddColour("slot.an", 0xFF806040u, 56, 56);
        set.AddColour("mark.an", 0xFFE04040u, 8, 14);
        set.AddColour("reclaim.an", 0xC0E0C040u, 64, 32);
        set.AddColour("waste.an", 0xC0808080u, 64, 32);
        // The kinds of land share the size of the overlays above, 64 by 32, so one can be drawn
        // exactly over the other.
        set.AddColour("NormalLand.an", 0xFF8B5A2Bu, 64, 32);
        set.AddColour("DryLand.an", 0xFFC8A060u, 64, 32);
        set.AddColour("FertileLand.an", 0xFF5A3A1Au, 64, 32);
        set.AddColour("Green.an", 0xFF3C7A2Cu, 64, 32);
        for (const char* pest : {"Worm1.an", "Worm2.an"}) set.AddColour(pest, 0xFFD02020u, 16, 12);
        for (const char* weed : {"Grass1.an", "Grass2.an"}) set.AddColour(weed, 0xFF20E020u, 20, 12);
        // The seed, seedling and dead stages are the same for all plants; the seed list further
        // down adds the pictures that depend on the kind.
        for (const char* stage : {"Field_Seed_1.an", "Field_Seed_2.an"}) set.AddColour(stage, 0xFFA07040u, 40, 40);
        for (const char* stage : {"Field_Seedling_1.an", "Field_Seedling_2.an"}) set.AddColour(stage, 0xFF60D060u, 40, 40);
        for (const char* stage : {"Field_Dead_1.an", "Field_Dead_2.an"}) set.AddColour(stage, 0xFF605040u, 40, 40);
        for (int d = 0; d < 10; ++d) set.Add("Number" + std::to_string(d) + ".an", 10);
        set.AddColour("sffriendbg.an", 0xFF304050u, 170, 22);
        set.AddColour("sffriendselect.an", 0xFF6090C0u, 170, 22);
        // The ids come from the garden's own lists, so a seed added there gets its pictures
        // without a change here. Seed, tool and shop pictures have separate name patterns, and an
        // id may stand in more than one list without a clash.
        for (uint32_t seed : demo_garden::GardenSeedIds()) {
            set.Add("Plant_" + std::to_string(seed) + "_1.an", 40);
            set.Add("Plant_" + std::to_string(seed) + "_2.an", 40);
            set.Add("Field_" + std::to_string(seed) + "_1.an", 40);
        }
        for (uint32_t item : demo_garden::GardenToolItemIds()) {
            set.Add("Item_" + std::to_string(item) + "_1.an", 40);
            set.Add("Item_" + std::to_string(item) + "_2.an", 40);
        }
        for (uint32_t item : demo_garden::GardenItemIds()) set.Add("Shop_" + std::to_string(item) + ".an", 56);
        for (uint32_t bouquet : demo_garden::GardenBouquetIds()) set.Add("Flower" + std::to_string(bouquet) + ".an", 56);
        return set.Take();
    }
    if (lowerSet == "eventinquires\\") {
        DemoDialogSet set("EventInquires\\", firstPicture);
        set.SetLower(lowerSet);
        // The first group is 20 pixels square and the second 36; the two share no name, so neither
        // replaces the other.
        for (const char* name : {"notstart.an", "running.an", "win.an", "fail.an"}) set.Add(name, 20);
        for (const char* name : {"betlose.an", "betplaying.an", "betnotbegin.an", "betwin.an", "empty.an"})
            set.Add(name, 36);
        return set.Take();
    }
    if (lowerSet == "lobbydlg\\") {
        // The room creation dialog draws its panel, buttons and lists from its own folder.
        DemoDialogSet set("lobbydlg\\", firstPicture);
        // The files go into the lobbydlg folder, while the names carry the longer prefix of the
        // room creation dialog.
        set.SetLower("lobbydlg\\roomcreatedlg\\");
        set.AddColour("panel.an", 0xE0203050u, 300, 260);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        set.AddColour("tab.an", 0xFFE0A030u, 12, 12);
        // The friend notice and add-friend dialogs draw from the folder and its add-friend folder.
        for (const char* lower : {"lobbydlg\\", "lobbydlg\\addfrienddlg\\"}) {
            // Both prefixes get the same three names. They are added twice, with files of their
            // own, because a picture is found by its full name with the prefix.
            set.SetLower(lower);
            set.AddColour("panel.an", 0xE0203050u, 300, 140);
            set.AddColour("button.an", 0xFF3070B0u, 80, 22);
            set.AddColour("edit.an", 0xFFF0F0F0u, 40, 16);
        }
        return set.Take();
    }
    if (lowerSet == "optiondlg\\" || lowerSet == "rainbowdlg\\") {
        const bool options = lowerSet == "optiondlg\\";
        DemoDialogSet set(options ? "OptionDlg\\" : "RainbowDlg\\", firstPicture);
        set.SetLower(lowerSet);
        // The option dialog's panel is 500 by 285 and the rainbow dialog's 560 by 370.
        set.AddColour("panel.an", 0xE0203050u, options ? 500 : 560, options ? 285 : 370);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        if (options) {
            set.AddColour("slider.an", 0xFF404860u, 255, 16);
            set.AddColour("thumb.an", 0xFFE0A030u, 10, 16);
            set.AddColour("key.an", 0xFF808080u, 32, 32);
            set.AddColour("press.an", 0xFFFFFF80u, 32, 32);
        } else {
            // The seven colours of the cups, red to violet.
            static const uint32_t kCupColours[] = {0xFFE04040u, 0xFFE08030u, 0xFFE0D040u, 0xFF50C050u,
                                                   0xFF40C0D0u, 0xFF4060E0u, 0xFFA050D0u};
            // Counted from 0, in the order of the colour table: cup0 is red and cup6 violet.
            for (int i = 0; i < 7; ++i) set.AddColour("cup" + std::to_string(i) + ".an", kCupColours[i], 32, 32);
        }
        return set.Take();
    }
    if (lowerSet == "emblem\\") {
        // The profile's family emblems, one colour a kind.
        DemoDialogSet set("Emblem\\", firstPicture);
        set.SetLower(lowerSet);
        // The number of kinds is taken from the profile pages, so the pictures cover exactly the
        // emblems counted there, from 1.
        for (int kind = 1; kind <= CDemoProfilePages::kOwnEmblems; ++kind) set.Add("big" + std::to_string(kind) + ".an", 40);
        return set.Take();
    }
    if (lowerSet == "item2d_pack\\") {
        // The finds of the demo pet's haul, as the pet dress table names their pictures.
        DemoDialogSet set("Item2D_Pack\\", firstPicture);
        set.SetLower(lowerSet);
        for (const std::string& name : DemoHaulPictures()) set.Add(name, 48);
        // The list pairs an item with its picture's name; the name alone is needed here.
        for (const auto& [item, name] : CDemoProfilePages::IconPictures()) set.Add(name, 40);
        for (const std::string& name : DemoPetItemPictures()) set.Add(name, 48);
        // The bag items' pictures, named as the dress table's reader names them.
        static const uint32_t kItemColours[] = {0xFFE05050u, 0xFFE0A040u, 0xFFD0C030u, 0xFF50B050u,
                                                0xFF40A0E0u, 0xFF6070E0u, 0xFFC060D0u, 0xFFE06090u};
        size_t n = 0;
        for (const DemoBagPicture& item : DemoBagPictures()) {
            // Asks MakeItemRecord for the name and does not put it together here, so that the
            // picture is stored under the very name that the item's record carries.
            const std::string picture = MakeItemRecord(static_cast<int32_t>(item.itemId), item.name).viewModel;
            // Eight colours in turn in the order of the bag list, so item 8 has the colour of item
            // 0. The shape comes from the list and tells such items apart.
            const uint32_t colour = kItemColours[n++ % (sizeof(kItemColours) / sizeof(kItemColours[0]))];
            set.AddPixels(picture, DemoItemIconPixels(colour, item.shape, 48), 48, 48);
        }
        // The love-house partner's item effect (--cohabit-pack): six frames of a ball changing colour.
        for (int frame = 0; frame < 6; ++frame)
            set.AddPixels(std::to_string(CDemoCohabitHouse::PACK_ITEM) + "_" + std::to_string(frame) + ".an",
                          DemoItemIconPixels(kItemColours[frame], DemoBagPicture::Shape::Ball, 64), 64, 64);
        return set.Take();
    }
    if (lowerSet == "securitypassword\\") {
        // The password box: a dark panel that stands out over any dialog, its buttons and edit box.
        DemoDialogSet set("SecurityPassword\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xF0302838u, 300, 140);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        set.AddColour("edit.an", 0xFFF0F0F0u, 40, 16);
        return set.Take();
    }
    if (lowerSet == "maildlg\\" || lowerSet == "baby\\" || lowerSet == "certificatedlg\\") {
        // The mail, pet child and certificate dialogs: panels, buttons, boxes and their own pictures.
        static const char* const kFolders[] = {"MailDlg\\", "Baby\\", "CertificateDlg\\"};
        // The outer test lets three names in, so what is neither mail nor baby must be the
        // certificate. The number picks the folder and, further down, the dialog's own pictures.
        const int which = lowerSet == "maildlg\\" ? 0 : lowerSet == "baby\\" ? 1 : 2;
        DemoDialogSet set(kFolders[which], firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0203050u, 300, 260);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        set.AddColour("edit.an", 0xFFF0F0F0u, 40, 16);
        set.AddColour("mark.an", 0xFFE0A030u, 12, 12);
        if (which == 0) {
            set.AddColour("paper.an", 0xFFF4E4C8u, 360, 220);
            // Two animations of six frames each, twelve pictures in all.
            set.Add("maildlg26.an", 20, 6);
            set.Add("maildlg27.an", 20, 6);
        } else if (which == 1) {
            set.AddColour("bar.an", 0xFF50C050u, 100, 12);
            set.AddColour("barback.an", 0xFF303030u, 100, 12);
            set.AddColour("slot.an", 0xFF506080u, 44, 44);
            set.Add("feedmale.an", 32);
            set.Add("feedfemale.an", 32);
        } else {
            set.AddColour("bgkoreanwedding.an", 0xFFE8B0C0u, 200, 120);
            // Eight animations of one frame, bear0 to bear7, where the mail's pictures above keep
            // their frames within one animation.
            for (int frame = 0; frame < 8; ++frame) set.Add("bear" + std::to_string(frame) + ".an", 120);
        }
        return set.Take();
    }
    if (lowerSet == "myhousedlg\\") {
        // The house dialogs' panels, buttons, cells and marks.
        DemoDialogSet set("myhousedlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xF0708CA8u, 680, 540);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        set.AddColour("slot.an", 0xFF506080u, 96, 96);
        set.AddColour("mark.an", 0xFFE0A030u, 12, 12);
        set.AddColour("window.an", 0xF8586C88u, 340, 300);
        set.AddColour("menu.an", 0xF0405070u, 90, 100);
        set.AddColour("split.an", 0xF0708CA8u, 520, 290);
        set.AddColour("tab.an", 0xFF4A6A9Au, 34, 22);
        set.AddColour("player.an", 0xF0708CA8u, 640, 310);
        set.AddColour("arrow.an", 0xFF3070B0u, 22, 22);
        return set.Take();
    }
    if (lowerSet == "itemdlg\\" || lowerSet == "petinfodlg\\") {
        // The item bag's and the pet dialog's panels, buttons, cells, bars and marks.
        DemoDialogSet set(lowerSet == "itemdlg\\" ? "itemdlg\\" : "PetInfoDlg\\", firstPicture);
        set.SetLower(lowerSet);
        // The bag and the pet dialog share names and colours; this flag chooses the sizes.
        const bool bag = lowerSet == "itemdlg\\";
        // Lighter than the other panels: the in-use kind names are written in dark blue.
        // Pictures are drawn at their own size: the pet dialog's panel is its renewal window.
        set.AddColour("panel.an", 0xF0708CA8u, bag ? 600 : 310, bag ? 500 : 240);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        // The bag's cell is 64 square, the pet dialog's 100 by 62.
        set.AddColour("slot.an", 0xFF506080u, bag ? 64 : 100, bag ? 64 : 62);
        set.AddColour("mark.an", 0xFFE0A030u, 12, 12);
        set.AddColour("bar.an", 0xFF50C050u, 100, 12);
        set.AddColour("barback.an", 0xFF303030u, 100, 12);
        if (lowerSet == "petinfodlg\\") {
            // The whole dialog's frame, the small windows over it, the bubble and the tabs.
            set.AddColour("frame.an", 0xF0708CA8u, 470, 600);
            set.AddColour("window.an", 0xF0586C88u, 300, 130);
            set.AddColour("bubble.an", 0xE0FFFFFFu, 140, 40);
            set.AddColour("tab.an", 0xFF4A6A9Au, 70, 22);
            // The adventure time's blank and digit frames, loaded by their file names.
            set.AddPixelsAt("empty.png", SolidPixels(12, 16, 0x00000000u), 12, 16);
            // The digits are found by path: 3 is stored as "num\3.png" and named
            // "petinfodlg\num\3.png". Width and height are set by the drawing, in a statement
            // before they are used.
            for (int digit = 0; digit <= 9; ++digit) {
                uint32_t width = 0, height = 0;
                const std::vector<uint32_t> pixels =
                    SceneTextPixels(std::to_string(digit), 0xFFFFF060u, 0xFF303878u, 2, &width, &height);
                set.AddPixelsAt("num\\" + std::to_string(digit) + ".png", pixels, width, height);
            }
        }
        return set.Take();
    }
    if (lowerSet == "minigame\\") {
        DemoDialogSet set("MiniGame\\", firstPicture);
        set.SetLower(lowerSet);
        // The worm and its beaten look have three frames each and the hit has four, so the numbers
        // of the pictures after them start ten further on.
        set.Add("worm.an", 20, 3);
        set.Add("wormbeaten.an", 20, 3);
        set.Add("hit.an", 40, 4);
        for (const char* name : {"hp.an", "bar.an", "barback.an", "logo0.an", "logo1.an"}) set.Add(name, 24);
        // The plant game: its backdrop, track, pots and flower figures, target marks and banners.
        set.AddColour("back.an", 0xF0284830u, 800, 600);
        set.AddColour("track.an", 0x60FFFFFFu, 638, 505);
        set.AddColour("panel.an", 0xE0203050u, 400, 200);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        set.AddColour("huapen.an", 0xFF8A5030u, 80, 50);
        // "Full.an" and "Bad.an" keep their capitals in the names, unlike the rest of the list.
        for (const char* name : {"flowerstart.an", "flowergood.an", "perfect.an", "Full.an", "Bad.an"}) set.Add(name, 60);
        // The two targets share a size and differ in brightness, so the lit one can be swapped for
        // the other in place.
        set.AddColour("target.an", 0xFFE0D040u, 60, 40);
        set.AddColour("targetoff.an", 0xFF807020u, 60, 40);
        set.AddColour("life.an", 0xFFE05050u, 20, 20);
        set.AddColour("press.an", 0xFFFFFF80u, 30, 30);
        set.AddColour("win.an", 0xFF50C050u, 200, 60);
        set.AddColour("lose.an", 0xFFC04040u, 200, 60);
        return set.Take();
    }
    if (lowerSet == "angel\\") {
        // The carnival panel and the angel well: panels, buttons, tabs, digits, the two angels'
        // level icons, hearts, backgrounds and the price panel's currency icons.
        DemoDialogSet set("angel\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0302850u, 500, 330);
        set.AddColour("button.an", 0xFF7050B0u, 80, 22);
        set.AddColour("tab.an", 0xFFE0A030u, 12, 12);
        // A single animation whose eleven frames hold the digits, where the garden has one
        // animation for each digit.
        set.Add("digits.an", 12, 11);
        for (int level = 0; level < 5; ++level) {
            // Each level is a step lighter than the one before. The sums stay within their colour
            // bytes: the dark angel's level 4 comes to 0xB06060 and the light one's to 0xE0E0E0,
            // so the opacity is not touched. More levels would need this checked again.
            set.AddColour("lvb" + std::to_string(level) + ".an", 0xFF302060u + 0x00201000u * static_cast<uint32_t>(level), 80, 80);
            set.AddColour("lvw" + std::to_string(level) + ".an", 0xFFC0C0E0u + 0x00080800u * static_cast<uint32_t>(level), 80, 80);
        }
        set.AddColour("heart.an", 0xFFE04060u, 20, 20);
        // Fully transparent, 76 by 100: it takes up room without hiding what lies beneath.
        set.AddColour("clear.an", 0x00000000u, 76, 100);
        set.AddColour("angelbgb.an", 0xC0201838u, 440, 330);
        set.AddColour("angelbgw.an", 0xC0808CB0u, 440, 330);
        set.AddColour("listbgb.an", 0xFF302060u, 480, 30);
        set.AddColour("listbgw.an", 0xFFC0C0E0u, 480, 30);
        set.AddColour("mmoney.an", 0xFFE04060u, 20, 20);
        set.AddColour("yaoshi.an", 0xFFD0D040u, 20, 20);
        set.AddColour("jinyaoshi.an", 0xFFE0A030u, 20, 20);
        return set.Take();
    }
    if (lowerSet == "cohabithousesetdlg\\") {
        // The decoration dialog: panel, buttons, twelve wallpapers and four house effects.
        DemoDialogSet set("CohabitHouseSetDlg\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0304860u, 500, 280);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        // Wallpapers and effects count from 1. Their hues run on from one list into the other,
        // since both draw from the same picture count.
        for (int i = 1; i <= 12; ++i) set.Add("wp" + std::to_string(i) + ".an", 64);
        for (int i = 1; i <= 4; ++i) set.Add("eft" + std::to_string(i) + ".an", 64);
        return set.Take();
    }
    if (lowerSet == "photosticker\\") {
        // The photo booth: panel, buttons, the background frame and the preview's frame.
        DemoDialogSet set("PhotoSticker\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0383058u, 660, 480);
        set.AddColour("button.an", 0xFF3070B0u, 60, 22);
        set.AddColour("bg.an", 0xFF202840u, 408, 280);
        // Transparent and as large as the background frame, so drawn over it at the same place it
        // covers the frame exactly and lets it show.
        set.AddColour("photo.an", 0x00000000u, 408, 280);
        return set.Take();
    }
    if (lowerSet == "plant\\" || lowerSet == "myhouseplant\\") {
        // The plant sheets of the love house and of the own house: panel, buttons, bars, marks,
        // fruit marks and digits.
        DemoDialogSet set(lowerSet == "plant\\" ? "Plant\\" : "MyHousePlant\\", firstPicture);
        set.SetLower(lowerSet);
        set.AddColour("panel.an", 0xE0305030u, 420, 360);
        set.AddColour("button.an", 0xFF3070B0u, 80, 22);
        set.AddColour("bar.an", 0xFF50C050u, 100, 12);
        set.AddColour("barback.an", 0xFF303030u, 100, 12);
        set.AddColour("mark.an", 0xFFE0A030u, 14, 14);
        static const uint32_t kFruits[] = {0xFFD03030u, 0xFFF0A0A0u, 0xFFE0D040u, 0xFFA01030u};
        static const char* const kFruitNames[] = {"apple.an", "peach.an", "banana.an", "cherry.an"};
        // Colour and name are matched by their place in the two tables, so both must keep the same
        // order and length.
        for (int i = 0; i < 4; ++i) set.AddColour(kFruitNames[i], kFruits[i], 60, 60);
        set.Add("digits.an", 20, 11);
        return set.Take();
    }
    // A name without a branch gives an empty part and no error, so a misspelled set shows up as
    // missing pictures.
    return {};
}

}  // namespace

// Made once a process for each set: the dialog tests open the same dialogs again and again.
DemoPicSetPart DemoDialogPictures(const std::string& lowerSet, uint32_t firstPicture) {
    // Held while a set is being built as well, so two threads asking for the same set do not both
    // draw it; a request for another set waits too. The mutex is not recursive, so the builder
    // must not call back into this function.
    static std::mutex madeLock;
    static std::map<std::pair<std::string, uint32_t>, DemoPicSetPart> made;
    std::lock_guard<std::mutex> guard(madeLock);
    // The first picture's number is part of the key because it is written into the frames: a set
    // asked for with 0 and later with 100 is made twice. try_emplace leaves a part that is already
    // there unchanged and tells which case it was.
    auto [part, fresh] = made.try_emplace({lowerSet, firstPicture});
    if (fresh) part->second = MakeDemoDialogPictures(lowerSet, firstPicture);
    // Returned by value, so the caller gets a copy it may change or move from without harm to the
    // kept one. The copy is made before the lock is released.
    return part->second;
}
