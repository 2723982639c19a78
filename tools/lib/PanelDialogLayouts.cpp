/*
 * Writes the XML layouts of four shared dialogs and draws the key pictures for the options. Small
 * helpers each wrap LayoutElement for one sort of control; the layout functions join their results
 * into a body, which PanelWindow and PanelScreen close into one main window on a screen. The
 * options path and the key picture names are taken from COptionDlg, so they follow the dialog when
 * it changes. Nothing is kept between calls: each call builds its texts or pictures anew.
 */
#include "PanelDialogLayouts.h"

#include "ChatLayouts.h"
#include "PictureWriter.h"
#include "dialog/global/OptionDlg.h"

namespace {

// `kind` swaps the element type and keeps the looks, so tabs and on/off choices are made here as
// "CheckBox" with the same picture and height as a plain button.
std::string PanelButton(const std::string& name, int x, int y, int w, const std::string& caption,
                        const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"", "");
}

// The height comes last because most labels are one line of 18; longer texts pass their own, such
// as 60 for the friend notice.
std::string PanelLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"", "");
}

// An empty picture leaves the background attribute out altogether, which suits the windows that
// merely group the controls of one tab.
std::string PanelWindow(const std::string& name, int x, int y, int w, int h, const std::string& picture,
                        const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, picture.empty() ? "" : "background=\"" + picture + "\"", body);
}

std::string PanelScreen(const std::string& main) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + main + "</Screen>\n";
}

// The track is 255 wide for a range of 0 to 255, so width and range should be changed together.
std::string PanelSlider(const std::string& name, int x, int y) {
    return LayoutElement("Slider", name, x, y, 255, 16, "background=\"slider.an\" minrange=\"0\" maxrange=\"255\"",
                         "<Thumb x=\"0\" y=\"0\" w=\"10\" h=\"16\" background=\"thumb.an\"/>\n");
}

// A row of key slots: its radio boxes, the key pictures below them and the press marks over those.
std::string KeySlotRow(const std::string& slot, const std::string& label, int count, int y) {
    std::string row;
    for (int i = 1; i <= count; ++i) {
        // Slots count from 1, not 0, in their names and captions. With the prefixes "k4-" and
        // "Label4-" at y = 6, the third slot is k4-3 at x = 160, with PressLabel4-3 and Label4-3
        // both at (174, 32).
        const std::string n = std::to_string(i);
        const int x = 20 + (i - 1) * 70;
        // The offset 14 centres a picture 32 wide under a box 60 wide: (60 - 32) / 2.
        row += PanelButton(slot + n, x, y, 60, n, "CheckBox") +
               LayoutElement("Label", "Press" + label + n, x + 14, y + 26, 32, 32, "background=\"press.an\"", "") +
               LayoutElement("Label", label + n, x + 14, y + 26, 32, 32, "background=\"key.an\"", "");
    }
    return row;
}

// Builds the four tabs, each a check box in the top row and a window of its own. The four windows
// share one rectangle, so the layout counts on the dialog showing one at a time; the key tab
// repeats the scheme inside itself with three windows for four keys, six keys and drum.
std::string OptionLayout() {
    // The four-key window holds two rows of slots, k4- and k42-. The second starts at y = 76 and
    // its pictures end at 76 + 26 + 32 = 134, within the height of 160.
    const std::string keys =
        PanelButton("FourKeyCheck", 10, 6, 70, "四键", "CheckBox") + PanelButton("SixKeyCheck", 86, 6, 70, "六键", "CheckBox") +
        PanelButton("DrumCheck", 162, 6, 70, "鼓", "CheckBox") +
        PanelWindow("Win4key", 0, 34, 480, 160, "", KeySlotRow("k4-", "Label4-", 4, 6) + KeySlotRow("k42-", "Label42-", 4, 76)) +
        PanelWindow("Win6key", 0, 34, 480, 160, "", KeySlotRow("k6-", "Label6-", 6, 6)) +
        PanelWindow("Windrumkey", 0, 34, 480, 160, "", KeySlotRow("Drumk-", "Labeldrum4-", 2, 6));
    std::string volumes;
    const std::pair<const char*, const char*> sliders[] = {
        {"BGVolume", "背景音乐"}, {"SEVolume", "音效"}, {"GameMusicVolume", "游戏音乐"}, {"Transparence", "透明度"}};
    int y = 16;
    // The slider's name also gives its caption's name: BGVolume gets the label BGVolumeCaption.
    // The rows start at 16, 56, 96 and 136.
    for (const auto& [name, caption] : sliders) {
        volumes += PanelLabel(std::string(name) + "Caption", 20, y, 90, caption) + PanelSlider(name, 120, y);
        y += 40;
    }
    std::string game;
    // Each row is a pair of opposite choices. The first string of a choice is the control name the
    // dialog looks up, so its spelling has to stay exactly as it is; the second is the visible
    // caption and may change freely.
    const std::pair<const char*, const char*> boxes[][2] = {
        {{"fullscreen", "全屏"}, {"window", "窗口"}},
        {{"screenlight_open", "光晕开"}, {"screenlight_close", "光晕关"}},
        {{"notespadpos_left", "音符靠左"}, {"notespadpos_centert", "音符居中"}},
        {{"view_fixation", "固定镜头"}, {"view_default", "切换镜头"}},
        {{"call_open", "跳舞时显示呼叫"}, {"call_close", "跳舞时隐藏呼叫"}},
        {{"effect_player", "人物特效"}, {"effect_sence", "场景特效"}}};
    // `y` starts over for this window. Six rows of 30 put the last at 160, ending at 182 in a
    // window 200 high, so one more row would not fit.
    y = 10;
    for (const auto& pair : boxes) {
        game += PanelButton(pair[0].first, 20, y, 140, pair[0].second, "CheckBox") +
                PanelButton(pair[1].first, 180, y, 140, pair[1].second, "CheckBox");
        y += 30;
    }
    const std::string password = PanelLabel("SPCaption", 20, 16, 300, "安全密码") +
                                 PanelButton("SPon", 20, 46, 100, "开启", "CheckBox") +
                                 PanelButton("SPoff", 130, 46, 100, "关闭", "CheckBox");
    // The tab windows end at y = 240, so save, defaultoption and exit at 250 stay in reach on each
    // tab.
    const std::string body =
        PanelButton("OptionKeyCheck", 10, 8, 80, "按键", "CheckBox") +
        PanelButton("OptionVolumeCheck", 96, 8, 80, "声音", "CheckBox") +
        PanelButton("OptionGameCheck", 182, 8, 80, "游戏", "CheckBox") +
        PanelButton("OptionSPSwitch", 268, 8, 80, "安全密码", "CheckBox") + PanelButton("close", 430, 8, 60, "关闭") +
        PanelWindow("OptionKeyWindow", 10, 40, 480, 200, "", keys) +
        PanelWindow("OptionVolumeWindow", 10, 40, 480, 200, "", volumes) +
        PanelWindow("OptionGameWindow", 10, 40, 480, 200, "", game) +
        PanelWindow("OptionSPSwitchWindow", 10, 40, 480, 200, "", password) + PanelButton("save", 120, 250, 80, "保存") +
        PanelButton("defaultoption", 210, 250, 80, "默认") + PanelButton("exit", 300, 250, 80, "退出");
    return PanelScreen(PanelWindow("WinMainEffect", 150, 150, 500, 285, "panel.an", body));
}

std::string FriendNoticeLayout() {
    // The message label is created empty and tall, since the layout itself has no text for it.
    const std::string body = PanelLabel("Text", 20, 20, 260, "", 60) + PanelButton("AddFriend", 20, 100, 80, "加为好友") +
                             PanelButton("Next", 110, 100, 80, "下一个") + PanelButton("Confirm", 200, 100, 80, "确定");
    return PanelScreen(PanelWindow("WinMainEffect", 250, 220, 300, 140, "panel.an", body));
}

std::string AddFriendLayout() {
    const std::string body = PanelLabel("caption", 20, 16, 260, "输入要添加的好友名字") +
                             LayoutElement("EditBox", "playername", 20, 44, 260, 22,
                                           "limittext=\"16\" background=\"edit.an\" color=\"FF000000\"", "") +
                             PanelButton("btn_OK", 60, 90, 80, "确定") + PanelButton("btn_cancel", 160, 90, 80, "取消");
    return PanelScreen(PanelWindow("WinMainEffect", 250, 230, 300, 130, "panel.an", body));
}

std::string RainbowLayout() {
    std::string cups;
    // Cup n comes three times with the same picture: once in the row, where cup 6 stands at x =
    // 260, once at the present colour's spot and once at the next colour's. The seven at either
    // spot lie exactly on top of one another, so the dialog has to choose which one shows.
    for (int i = 0; i < 7; ++i) {
        const std::string n = std::to_string(i);
        cups += PanelWindow("RainbowCup" + n + "BG", 20 + i * 40, 40, 32, 32, "cup" + n + ".an") +
                PanelWindow("RainbowNowCup" + n + "BG", 20, 90, 32, 32, "cup" + n + ".an") +
                PanelWindow("RainbowNextCup" + n + "BG", 280, 90, 32, 32, "cup" + n + ".an");
    }
    const std::string transform =
        PanelButton("RainbowDlg_Free_Transform_chk", 10, 10, 90, "免费变幻", "CheckBox") +
        PanelButton("RainbowDlg_GB_Transform_chk", 110, 10, 90, "G币变幻", "CheckBox") +
        PanelButton("RainbowDlg_MB_Transform_chk", 210, 10, 90, "M币变幻", "CheckBox") +
        PanelLabel("RainbowBaseBG", 10, 44, 80) + PanelLabel("RainbowBaseAddBG", 90, 44, 80) +
        PanelButton("RainbowDlg_Transform", 200, 40, 90, "变幻");
    // Missions A and B place their fast-finish box, button and cost label alike and tell them
    // apart by a letter in the name. A shows number, task and reward above them, while B has a
    // fixed text that the task is done.
    const std::string missionA =
        PanelLabel("RainbowMissionNumBG", 10, 8, 40) + PanelLabel("RainbowMissionBG", 50, 8, 420, "", 40) +
        PanelLabel("RainbowHortationBG", 10, 52, 460) +
        PanelButton("RainbowDlg_FastMissionA_GB_chk", 10, 80, 90, "快速完成", "CheckBox") +
        PanelButton("RainbowDlg_Mission_FastA", 110, 80, 90, "完成") + PanelLabel("RainbowFastCostABG", 210, 82, 80);
    const std::string missionB =
        PanelLabel("RainbowMissionBDone", 10, 8, 300, "任务已完成，请提交") +
        PanelButton("RainbowDlg_FastMissionB_GB_chk", 10, 80, 90, "快速完成", "CheckBox") +
        PanelButton("RainbowDlg_Mission_FastB", 110, 80, 90, "完成") + PanelLabel("RainbowFastCostBBG", 210, 82, 80);
    const std::string completed = PanelLabel("RainbowCompletedText", 10, 8, 300, "今天的七彩任务已全部完成");
    // The transform, mission A, mission B and completed windows share the rectangle from y = 190
    // to 310 and stand for alternative states. The four mission buttons sit at 330, outside those
    // windows, so hiding a window does not hide them.
    const std::string body =
        PanelLabel("RainbowTitle", 20, 10, 200, "七彩变幻") + PanelButton("RainbowDlg_Close", 480, 8, 60, "关闭") + cups +
        PanelLabel("RainbowNowCupBG", 60, 90, 60, "本色") + PanelLabel("RainbowNowCupMission", 60, 110, 200, "", 36) +
        PanelLabel("RainbowNextCupBG", 320, 90, 60, "下一色") + PanelLabel("RainbowNextCupMission", 320, 110, 200, "", 36) +
        PanelLabel("RainbowRedCaption", 320, 44, 60, "红色次数") + PanelLabel("RainbowDlgRedTimesBG", 390, 44, 40) +
        PanelLabel("RainbowTimeBG", 20, 160, 120) + PanelButton("RainbowDlg_Add", 150, 156, 90, "跳过等待") +
        PanelWindow("RainbowTransformBGRoot", 20, 190, 520, 120, "", transform) +
        PanelWindow("RainbowMissionABGRoot", 20, 190, 520, 120, "", missionA) +
        PanelWindow("RainbowMissionBBGRoot", 20, 190, 520, 120, "", missionB) +
        PanelWindow("RainbowMissionCompletedBGRoot", 20, 190, 520, 120, "", completed) +
        PanelButton("RainbowDlg_Mission_Submission", 40, 330, 100, "提交任务") +
        PanelButton("RainbowDlg_Mission_Save", 150, 330, 100, "保留进度") +
        PanelButton("RainbowDlg_Mission_Accept", 260, 330, 100, "接受任务") +
        PanelButton("RainbowDlg_Mission_Reload", 370, 330, 100, "重置任务");
    return PanelScreen(PanelWindow("WinMainEffect", 120, 110, 560, 370, "panel.an", body));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PanelDialogLayouts() {
    return {{COptionDlg::kLayout, OptionLayout()},
            {"lobbydlg\\FriendNoticeDlg.xml", FriendNoticeLayout()},
            {"lobbydlg\\AddFriendDlg\\addfriend.xml", AddFriendLayout()},
            {"RainbowDlg\\RainbowDlg.xml", RainbowLayout()}};
}

// The shade is the key code times an odd constant, cut to 24 bits under full opacity. Because the
// multiplier is odd, no two of the 256 codes share a colour: code 0 gives 0xFF000000 and code 1
// gives 0xFF3779B1.
std::vector<std::pair<std::string, std::string>> OptionKeyPictureFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int code = 0; code < 256; ++code) {
        const std::string file = COptionDlg::KeyPictureFile(static_cast<uint8_t>(code));
        // An empty name marks a code that gets no picture.
        if (file.empty()) continue;
        // Each key its own shade, so a changed binding shows.
        const uint32_t shade = 0xFF000000u | (static_cast<uint32_t>(code) * 0x9E3779B1u & 0x00FFFFFFu);
        // The size matches the 32 by 32 key labels that KeySlotRow places.
        files.push_back({file, EncodePng(SolidPixels(32, 32, shade), 32, 32)});
    }
    return files;
}
