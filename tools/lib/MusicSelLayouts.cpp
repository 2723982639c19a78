/*
 * Generates the demo song selection dialog: its layouts, its plain-coloured pictures and its short
 * preview sounds. The Ms helpers write one element each and, through MsPlace, record its rectangle
 * in a shared map while the dialog text is being built. MusicSelControlCentre reads that map to
 * turn a control name into a screen point, building the dialog first if the map is still empty.
 * MusicSelPictures numbers its pictures so that they can join a larger set, and
 * MusicSelPictureFiles uses the same part on its own, adding the set's tables and the song
 * pictures.
 */
#include "MusicSelLayouts.h"

#include <map>

#include "AudioSynth.h"
#include "ChatLayouts.h"
#include "PictureWriter.h"

namespace {

// The dialog's place and size on the screen. Controls inside it are placed from its corner, so
// MusicSelControlCentre adds kMsX and kMsY back; the background picture is made in the same size.
constexpr int kMsX = 90, kMsY = 40, kMsW = 620, kMsH = 500;

struct MusicSelRect {
    int x, y, w, h;
};

// Every top-level control's place inside the window, kept as the layout is written.
std::map<std::string, MusicSelRect>& MusicSelPlaces() {
    // Created on first use and kept for the whole run, so a layout built once serves all later
    // lookups.
    static std::map<std::string, MusicSelRect> places;
    return places;
}

std::string MsHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

std::string MsPlace(const char* kind, const std::string& name, int x, int y, int w, int h, const std::string& extra,
                    const std::string& body = "") {
    // Building the dialog again overwrites entries with the same values, so repeated calls leave
    // the map unchanged. A name used twice would keep only its last place.
    MusicSelPlaces()[name] = {x, y, w, h};
    return LayoutElement(kind, name, x, y, w, h, extra, body);
}

std::string MsLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return MsPlace("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string MsButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                     const char* kind = "Button") {
    return MsPlace(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string MsTab(const std::string& name, int x, int y, int w, int h, const std::string& caption) {
    return MsPlace("CheckBox", name, x, y, w, h, "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string MsPicture(const std::string& name, int x, int y, int w, int h, const char* background = "panel.an",
                      const std::string& body = "") {
    return MsPlace("Window", name, x, y, w, h, std::string("background=\"") + background + "\"", body);
}

std::string MsList(const std::string& name, int x, int y, int count) {
    return MsPlace("ComboButton", name, x, y, 110, 20,
                   "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"" + std::to_string(count) +
                       "\" interval=\"2\"");
}

// A window of difficulty buttons, the buttons placed inside it.
std::string MsDifficulties(const std::string& window, const std::vector<std::pair<std::string, std::string>>& buttons) {
    std::string body;
    for (size_t i = 0; i < buttons.size(); ++i)
        body += LayoutElement("CheckBox", buttons[i].first, static_cast<int>(i) * 62, 0, 58, 22,
                              "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + buttons[i].second + "\"");
    return MsPicture(window, 400, 250, 190, 22, "empty.an", body);
}

std::string MusicSelDialogLayout() {
    static const char* kTabs[] = {"全部", "随机", "收藏", "最新", "热门", "推荐", "经典"};
    std::string body;
    // The wheel area lies under the entries.
    body += MsPicture("winmusicwhell", 14, 36, 372, 316, "empty.an");
    // The seven tabs step by 53 pixels, the last running from 332 to 382. Their names count from
    // 0, unlike the song rows, which count from 1.
    for (int t = 0; t < 7; ++t) body += MsTab("musictype_" + std::to_string(t), 14 + t * 53, 8, 50, 22, kTabs[t]);
    for (int k = 1; k <= 12; ++k) {
        // Row 12 starts at 38 + 11 * 26 = 324 and ends at 348, just inside the wheel area, which
        // ends at 352. A thirteenth row would run into the page buttons at 358.
        const int y = 38 + (k - 1) * 26;
        const std::string n = std::to_string(k);
        body += MsTab("musicSel_" + n, 18, y, 220, 24, "");
        body += MsLabel("musiclev_" + n, 244, y + 3, 30);
        body += MsLabel("musictime_" + n, 278, y + 3, 60);
        // The four marks of a row share one spot, so they cover each other when shown together.
        body += MsPicture("new" + n, 344, y + 6, 10, 10, "tab.an");
        body += MsPicture("hot" + n, 344, y + 6, 10, 10, "tab.an");
        body += MsPicture("recommend" + n, 344, y + 6, 10, 10, "tab.an");
        body += MsPicture("classical" + n, 344, y + 6, 10, 10, "tab.an");
    }
    body += MsButton("btleft", 60, 358, 40, 22, "<") + MsLabel("music_curpage", 150, 360, 80) +
            MsButton("btright", 260, 358, 40, 22, ">") + MsLabel("MusicCurrentPage", 120, 360, 20) +
            MsLabel("MusicTotalPage", 230, 360, 20);
    body += MsPlace("EditBox", "SearchBox", 18, 390, 220, 20, "color=\"FFFFFFFF\" limittext=\"40\"");
    // The shown song.
    // The disk turns while the preview plays.
    body += MsPicture("disk", 400, 36, 80, 80, "panel.an",
                      "<Effects><Circumgyrate name=\"Cirwin\" start_angle=\"0\" end_angle=\"360\" centerx=\"40\" "
                      "centery=\"40\" elapse=\"50\" period=\"1000\" repeat_times=\"1\"/></Effects>\n") +
            MsButton("buttondisk", 400, 36, 80, 80, "");
    body += MsPicture("musicname", 490, 60, 120, 28);
    body += MsLabel("music_caption", 400, 124, 210) + MsLabel("music_producer", 400, 146, 210);
    body += MsLabel("lblNotes", 400, 168, 50, "音符") + MsLabel("music_note", 463, 168, 80);
    body += MsLabel("lblMusicTime", 400, 190, 50, "时长") + MsLabel("music_time", 450, 190, 80);
    body += MsPicture("WinMusicSelZem", 396, 212, 214, 30, "empty.an") +
            MsPicture("WinMusicSelQK", 396, 212, 214, 30, "empty.an") +
            MsPicture("WinMusicSelVRM", 396, 212, 214, 30, "empty.an");
    // The four difficulty windows share one place, with one window for each kind of play. Button
    // names differ between them, so each can be looked up on its own.
    body += MsDifficulties("winnormal", {{"easy", "简单"}, {"normal", "普通"}, {"hard", "困难"}});
    body += MsDifficulties("winmoveup", {{"moveupeasy", "普通"}, {"moveupnormal", "困难"}});
    body += MsDifficulties("winVRM", {{"VRMeasy", "简单"}, {"VRMnormal", "普通"}, {"VRMhard", "困难"}});
    body += MsDifficulties("winQK", {{"QKeasy", "慢速"}, {"QKnormal", "中速"}, {"QKhard", "快速"}});
    // The room's settings.
    body += MsPicture("WinModeZem", 396, 280, 214, 24, "empty.an") + MsPicture("WinModeQK", 396, 280, 214, 24, "empty.an") +
            MsPicture("WinModeVRM", 396, 280, 214, 24, "empty.an");
    body += MsPicture("lblTeamMode", 400, 282, 110, 20) + MsButton("btnTeamMode", 516, 282, 40, 20, "模式") +
            MsButton("teammodepre", 560, 282, 20, 20, "<") + MsPicture("teammode8_hard", 584, 282, 20, 20, "tab.an");
    body += MsLabel("lblFormation", 400, 310, 110) + MsButton("btnFormation", 516, 308, 40, 20, "队形") +
            MsButton("dancemodepre", 560, 308, 20, 20, "<");
    body += MsPicture("scenebigpic", 400, 336, 110, 50) + MsLabel("scenename", 516, 350, 90) +
            MsButton("scenepre", 516, 372, 30, 20, "<") + MsButton("scenenext", 556, 372, 30, 20, ">");
    body += MsLabel("lbllooker", 400, 400, 50, "观众") + MsLabel("lookernum", 452, 400, 30) +
            MsButton("btnLooker", 516, 398, 40, 20, "人数") + MsButton("lookernumpre", 560, 398, 20, 20, "<") +
            MsButton("lookernumnext", 584, 398, 20, 20, ">");
    // The lists open over the settings, above the song entries in the drawing order.
    body += MsList("TeamModeList", 400, 304, 13) + MsList("FormationList", 400, 330, 4) + MsList("LookerList", 400, 420, 11);
    body += MsButton("ok", 380, 460, 90, 26, "确定") + MsButton("cancel", 490, 460, 90, 26, "取消") +
            MsButton("close", 590, 6, 22, 22, "X");
    // The body must be complete by now, since the window element encloses it. The coordinates here
    // are the screen's, while those of the controls in the body count from this window.
    return MsHead() + MsPlace("Window", "WinMainEffect", kMsX, kMsY, kMsW, kMsH, "background=\"selpanel.an\"", body) +
           "</Screen>\n";
}

std::string MusicSelPopLayout() {
    // Each menu is a single button filling its whole 90 by 22 window. LayoutElement is called
    // directly, so these names stay out of the map of the dialog's places.
    auto pop = [](const char* window, const char* button, const char* caption, int y) {
        return LayoutElement("PopMenu", window, 300, y, 90, 22, "background=\"panel.an\"",
                             LayoutElement("Button", button, 0, 0, 90, 22,
                                           std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") +
                                               caption + "\""));
    };
    return MsHead() + pop("Pop_Add", "Pop_AddButton", "加入收藏", 200) + pop("Pop_Del", "Pop_DelButton", "删除收藏", 230) +
           "</Screen>\n";
}

uint32_t MusicSelHue(uint32_t n) {
    static const uint32_t kHues[] = {0xFFE05050u, 0xFFE0A040u, 0xFFD0D040u, 0xFF50C050u,
                                     0xFF40B0E0u, 0xFF6070E0u, 0xFFC060D0u};
    // Numbers past the seventh colour start over: 8 gives the same colour as 1. Pictures seven
    // apart therefore look alike.
    return kHues[n % (sizeof(kHues) / sizeof(kHues[0]))];
}

}  // namespace

std::vector<MusicSelFile> MusicSelLayouts() {
    // Building the dialog here also fills the map of places, so later lookups need not build it
    // again.
    return {{"RoomDlg\\MusicSelDlg.xml", MusicSelDialogLayout()}, {"RoomDlg\\MusicPop.xml", MusicSelPopLayout()}};
}

MusicSelPoint MusicSelControlCentre(const std::string& name) {
    // Called only for its side effect: the returned text is dropped and the recorded places stay.
    if (MusicSelPlaces().empty()) MusicSelDialogLayout();
    const auto it = MusicSelPlaces().find(name);
    if (it == MusicSelPlaces().end()) return {0, 0};
    const MusicSelRect& r = it->second;
    // For "ok", placed at (380, 460) with size 90 by 26, this gives (90 + 380 + 45, 40 + 460 + 13)
    // = (515, 513).
    return {kMsX + r.x + r.w / 2, kMsY + r.y + r.h / 2};
}

DemoPicSetPart MusicSelPictures(uint32_t firstPicture) {
    DemoPicSetPart part;
    // Adds one animation with `frames` new pictures. An `argb` of 0 means no fixed colour, and the
    // picture's number then chooses one.
    auto add = [&](const std::string& animation, uint32_t w, uint32_t h, int frames, uint32_t argb = 0) {
        PicSetAnimation entry{"roomdlg\\" + animation, {}};
        for (int f = 0; f < frames; ++f) {
            // Taken before the push, so n is the index this picture gets in part.pictures. The
            // file name uses n alone, while the frame refers to firstPicture + n, its number in
            // the joined set. With firstPicture = 100, "label_zem.an" starts at n = 5 and its
            // first frame refers to picture 105.
            const uint32_t n = static_cast<uint32_t>(part.pictures.size());
            const std::string file = "RoomDlg\\musicsel" + std::to_string(n) + ".png";
            // The file is stored below "UI\", but the picture list holds the path without that
            // folder.
            part.files.push_back({"UI\\" + file, EncodePng(SolidPixels(w, h, argb ? argb : MusicSelHue(n)), w, h)});
            part.pictures.push_back(file);
            entry.frames.push_back({firstPicture + n});
        }
        part.animations.push_back(entry);
    };
    // The order of these calls numbers the pictures. One added in the middle renames the files and
    // shifts the numbers of all that follow, so "scene1.an", now "musicsel22.png", would move too.
    add("selpanel.an", kMsW, kMsH, 1, 0xF0283048u);
    add("panel.an", 32, 32, 1);
    add("button.an", 16, 16, 1);
    add("tab.an", 12, 12, 1);
    add("empty.an", 4, 4, 1);
    // Label cells: free mode and the twelve play modes, and the other kinds' single pictures.
    add("label_zem.an", 110, 20, 14);
    for (const char* single : {"label_degree.an", "label_monster.an", "label_ravadiz.an"}) add(single, 110, 20, 1);
    for (int scene = 1; scene <= 37; ++scene) add("scene" + std::to_string(scene) + ".an", 110, 50, 1);
    for (const char* scene : {"randomscene.an", "scene_zantu.an", "scene_heibai.an", "scene_monsterhunter.an",
                              "scene_ravadiz.an", "scene_wendding.an"})
        add(scene, 110, 50, 1);
    // The arrow-sequence sub-modes and the key mode's, last so that the others keep their colours.
    add("label_qk.an", 110, 20, 9);
    add("label_vrm.an", 110, 20, 5);
    return part;
}

std::vector<MusicSelFile> MusicSelSongPictures(const std::vector<std::string>& iconNames) {
    std::vector<MusicSelFile> files;
    uint32_t n = 0;
    auto both = [&](const std::string& name) {
        // One number serves both files, so a song's icon and label have the same colour.
        // "none.png" takes 0 and "random.png" 1, which leaves 2 for the first song.
        const uint32_t hue = MusicSelHue(n++);
        files.push_back({"Music\\Icons\\" + name, EncodePng(SolidPixels(80, 80, hue), 80, 80)});
        files.push_back({"Music\\Labels\\" + name, EncodePng(SolidPixels(120, 28, hue), 120, 28)});
    };
    both("none.png");
    both("random.png");
    // These names must already carry their extension; MusicSelArrowSongPictures takes names
    // without one and adds ".png" itself.
    for (const std::string& name : iconNames) both(name);
    return files;
}

std::vector<MusicSelFile> MusicSelArrowSongPictures(const std::vector<std::string>& fileNames) {
    std::vector<MusicSelFile> files;
    // 7 % 7 is 0, so the first name gets the first colour of the table.
    uint32_t n = 7;
    for (const std::string& name : fileNames) {
        const uint32_t hue = MusicSelHue(n++);
        files.push_back({"QKMusic\\Icons\\" + name + ".png", EncodePng(SolidPixels(80, 80, hue), 80, 80)});
        files.push_back({"QKMusic\\Labels\\" + name + ".png", EncodePng(SolidPixels(120, 28, hue), 120, 28)});
    }
    return files;
}

std::vector<MusicSelFile> MusicSelPreviewFiles(const std::vector<std::string>& musicFiles, const std::string& folder) {
    constexpr uint32_t kRate = 22050;
    std::vector<MusicSelFile> files;
    double pitch = 523.25;
    for (const std::string& name : musicFiles) {
        // Two seconds of a soft chime: enough to hear that the preview loops.
        const std::vector<uint8_t> ogg = EncodeOgg(SynthTone(pitch, kRate * 2, kRate, 1), 1, kRate);
        // The folder is joined as it stands, so it must end with its separator. The string holds
        // the raw bytes of the sound, not text.
        files.push_back({folder + name, std::string(ogg.begin(), ogg.end())});
        // Each file sounds a quarter higher in frequency than the one before (523.25, then about
        // 654.06), so neighbouring songs can be told apart by ear.
        pitch *= 1.25;
    }
    return files;
}

std::vector<MusicSelFile> MusicSelPictureFiles(const std::vector<std::string>& iconNames) {
    // Numbering starts at 0 because the tables below hold this part alone, so the frame numbers
    // must equal the indices in part.pictures.
    DemoPicSetPart part = MusicSelPictures(0);
    std::vector<MusicSelFile> files;
    // Dropping three characters turns "UI\RoomDlg\musicsel0.png" into "RoomDlg\musicsel0.png".
    // Only the file bytes are moved out; the picture and animation lists stay whole for
    // WritePicSet.
    for (auto& [path, bytes] : part.files) files.push_back({path.substr(3), std::move(bytes)});  // below "UI\"
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"RoomDlg\\pid.dat", tables.pid});
    files.push_back({"RoomDlg\\ani.dat", tables.ani});
    files.push_back({"RoomDlg\\ann.dat", tables.ann});
    // The song pictures are loose files outside the set, so they are added after the tables and
    // take no picture numbers.
    for (MusicSelFile& file : MusicSelSongPictures(iconNames)) files.push_back(std::move(file));
    return files;
}
