/*
 * Writes the layouts of the hall's dialogs as text and tells callers where to click in them. Each
 * layout function joins elements made by small helpers into one or two windows, and
 * HallDialogLayouts pairs the results with their paths. The buttons in kHdPlaces are drawn from
 * that table, and HallDialogControlCentre reads the same table, so a button and its click point
 * move together. This holds only while the windows with these buttons stay at the shared position
 * kHdX, kHdY.
 */
#include "HallDialogLayouts.h"

#include "ChatLayouts.h"

#include <vector>

namespace {

// Place and size of the common dialog window. The click points are worked out from the same
// numbers, so moving the window here moves them too.
constexpr int kHdX = 250, kHdY = 150, kHdW = 300, kHdH = 260;

struct HallDialogPlace {
    const char* name;
    int x, y, w, h;  // inside the dialog window
};

// The controls clicks reach, by their place in the window (every dialog's window sits alike).
constexpr HallDialogPlace kHdPlaces[] = {
    {"Dialog-OK", 50, 220, 80, 24},   {"Dialog-Cancel", 170, 220, 80, 24}, {"mode", 220, 100, 60, 22},
    {"NorHouse", 20, 180, 110, 22},   {"CohHouse", 150, 180, 130, 22},    {"btn_OK", 50, 220, 80, 24},
    {"btn_cancel", 170, 220, 80, 24}, {"dragdown_1", 220, 100, 60, 22},   {"dragdown_2", 220, 50, 60, 22},
    {"enter", 20, 225, 80, 24},       {"close", 110, 225, 80, 24},        {"cancel", 200, 225, 80, 24},
    {"AcceptTask", 20, 225, 80, 24},  {"SubmitTask", 110, 225, 80, 24},   {"CloseDailyTaskDlg", 200, 225, 80, 24},
    {"NoticeOK", 110, 190, 80, 24},
};

// Opens the Screen element without closing it, so each user has to append the closing tag after
// its windows.
std::string HdHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Compares the whole name, including case, and returns the first match, so a name can have only
// one place for all dialogs. The pointer leads into the constant table and stays valid; an unknown
// name gives null.
const HallDialogPlace* HdPlace(const std::string& name) {
    for (const HallDialogPlace& place : kHdPlaces)
        if (name == place.name) return &place;
    return nullptr;
}

std::string HdLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// The name must have an entry in kHdPlaces, because position and size come from there and the
// result of the search is used directly. Add the entry before using a new name. The kind changes
// only the element type, as for the house check boxes.
std::string HdButton(const std::string& name, const std::string& caption, const char* kind = "Button") {
    const HallDialogPlace* p = HdPlace(name);
    return LayoutElement(kind, name, p->x, p->y, p->w, p->h,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string HdEdit(const std::string& name, int x, int y, bool password) {
    // The explicit std::string is needed: the literal and the result of the choice are both plain
    // character pointers, which cannot be added.
    return LayoutElement("EditBox", name, x, y, 180, 20,
                         std::string("color=\"FFFFFFFF\" limittext=\"40\"") + (password ? " ispassword=\"true\"" : ""));
}

// A drop-down list: `count` sub-buttons stacked below (x, y).
std::string HdList(const std::string& name, int x, int y, int count) {
    // The entries are not written as elements of their own; only their number goes out, in
    // combonum.
    return LayoutElement("ComboButton", name, x, y, 120, 20,
                         "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"" + std::to_string(count) +
                             "\" interval=\"12\"");
}

// Makes a complete file around one window. Dialogs built this way share the window name as well as
// the place; those with two windows, or another position, put their text together themselves.
std::string HdWindow(const std::string& body) {
    return HdHead() + LayoutElement("Window", "WinMainEffect", kHdX, kHdY, kHdW, kHdH, "background=\"panel.an\"", body) +
           "</Screen>\n";
}

// The title, name, password and stage-mode controls that room creation and renaming share.
std::string HdStageFields(const char* title) {
    // Returns bare elements without a window, so that each caller can add its own buttons before
    // wrapping them. The mode list starts at y 124, just below the current mode and its button,
    // and the three small marks stand 4 to the right of it, at x 204.
    return HdLabel("title", 100, 10, 100, title) + HdLabel("namecaption", 20, 40, 60, "名称") +
           HdEdit("roomname", 80, 40, false) + HdLabel("passcaption", 20, 70, 60, "密码") + HdEdit("password", 80, 70, true) +
           HdLabel("modecaption", 20, 102, 60, "模式") + HdLabel("currmode", 80, 102, 120) + HdButton("mode", "选择") +
           HdList("gamemode", 80, 124, 4) + LayoutElement("Window", "NewSign4Degree", 204, 146, 12, 12, "background=\"tab.an\"") +
           LayoutElement("Window", "NewSign4Monster", 204, 166, 12, 12, "background=\"tab.an\"") +
           LayoutElement("Window", "NewSign4RavAdiz", 204, 186, 12, 12, "background=\"tab.an\"");
}

std::string RoomCreateLayout() {
    // The two house choices pass "CheckBox" as the kind but take their places from the table like
    // the buttons, so they can be clicked by name too.
    const std::string body = HdStageFields("创建舞台") + HdButton("NorHouse", "普通舞台", "CheckBox") +
                             HdButton("CohHouse", "爱的小屋", "CheckBox") + HdButton("Dialog-OK", "确定") +
                             HdButton("Dialog-Cancel", "取消");
    return HdWindow(body);
}

// The room master's rename dialog: the creation dialog's fields without the houses.
std::string RoomNameEditLayout() {
    return HdWindow(HdStageFields("舞台设置") + HdButton("Dialog-OK", "确定") + HdButton("Dialog-Cancel", "取消"));
}

std::string PasswordLayout() {
    // These buttons have other names than those of the creation dialog but the same places. The
    // edit box is not in the table, so HallDialogControlCentre gives (0, 0) for "password".
    const std::string body = HdLabel("title", 80, 40, 160, "请输入舞台密码") + HdEdit("password", 60, 100, true) +
                             HdButton("btn_OK", "确定") + HdButton("btn_cancel", "取消");
    return HdWindow(body);
}

std::string QuickEnterLayout() {
    // The button numbers run against the order on screen: dragdown_2 belongs to the upper row, the
    // game mode, and dragdown_1 to the lower one, the notes mode. The numbers 5 and 14 are the
    // entries of the two lists.
    const std::string body =
        HdLabel("title", 100, 10, 100, "快速进入") + HdLabel("GameModeName", 80, 52, 120, "任意模式") +
        HdButton("dragdown_2", "类型") + HdList("gamemode_list", 80, 72, 5) +
        HdLabel("NotesModeName", 80, 102, 120, "任意模式") + HdButton("dragdown_1", "模式") +
        HdList("notesmode_list", 80, 122, 14) + HdButton("btn_OK", "确定") + HdButton("btn_cancel", "取消");
    return HdWindow(body);
}

std::string RoomInformationLayout() {
    // The count has to agree with the Column elements that follow. The first and third columns are
    // 1 wide and show next to nothing, but they still take a position, so the readable ones are
    // the second, fourth and fifth.
    std::string cols = "<Columns count=\"5\"><Column width=\"1\"/><Column width=\"30\" color=\"FFE0E0E0\"/>"
                       "<Column width=\"1\"/><Column width=\"50\" color=\"FFE0E0E0\"/>"
                       "<Column width=\"180\" color=\"FFE0E0E0\"/></Columns>\n";
    const std::string body =
        HdLabel("roomname", 20, 10, 200) + HdLabel("gamestate", 220, 10, 60) + HdLabel("gamemode", 20, 32, 140) +
        HdLabel("playersnum", 170, 32, 50) + HdLabel("audinum", 230, 32, 50) + HdLabel("musicname", 20, 54, 260) +
        LayoutElement("ReportList", "RoomPlayerList", 20, 80, 260, 132, "height=\"22\"", cols) + HdButton("enter", "进入") +
        HdButton("close", "关闭") + HdButton("cancel", "取消");
    return HdWindow(body);
}

std::string RoomInformationPopLayout() {
    // Five items of 20 fill the menu's height of 100 exactly. They are named from Pop_Button0 to
    // Pop_Button4 and start without captions.
    std::string buttons;
    for (int i = 0; i < 5; ++i)
        buttons += LayoutElement("Button", "Pop_Button" + std::to_string(i), 0, i * 20, 90, 20,
                                 "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\"");
    return HdHead() + LayoutElement("PopMenu", "Pop_Menu", 300, 200, 90, 100, "background=\"panel.an\"", buttons) +
           "</Screen>\n";
}

// The places menus of the hall bar and the lobby panel, each a column of items.
std::string PlacesMenuLayout() {
    // An item's number is its position in the caption list, so reordering the captions changes
    // which control name each one has. The window grows with the list: five captions make it 110
    // high, four make it 88.
    auto menu = [](const char* window, const char* prefix, const std::vector<const char*>& captions, int x, int y) {
        std::string items;
        for (size_t i = 0; i < captions.size(); ++i)
            items += LayoutElement("Button", prefix + std::to_string(i), 0, static_cast<int>(i) * 22, 90, 22,
                                   std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + captions[i] +
                                       "\"");
        return LayoutElement("Window", window, x, y, 90, static_cast<int>(captions.size()) * 22,
                             "background=\"panel.an\"", items);
    };
    return HdHead() + menu("Formal_Pop_Menu", "Formal_Pop", {"家族", "兑换", "婚礼", "排行", "设置"}, 20, 420) +
           menu("Apply_Pop_Menu", "Apply_Pop", {"舞厅", "商城", "我家", "游乐场"}, 100, 440) + "</Screen>\n";
}

// A daily task: its text and rewards with the star or heart, and the notice of a handed-in task
// laid over it.
std::string DailyTaskLayout() {
    auto mark = [](const char* name, int x, int y) {
        return LayoutElement("Window", name, x, y, 24, 24, "background=\"tab.an\"");
    };
    // The star and the heart take the same place at (20, 130), so they are meant to be shown one
    // at a time.
    const std::string task = HdLabel("title", 100, 10, 100, "每日任务") + HdLabel("TaskContent", 20, 40, 260) +
                             HdLabel("TaskWinExp", 20, 100, 120) + HdLabel("TaskWinMoneyG", 150, 100, 120) +
                             mark("TaskZemstar", 20, 130) + mark("TaskCupidstar", 20, 130) +
                             HdLabel("TaskWinItemNum", 50, 134, 200) + HdButton("AcceptTask", "接受") +
                             HdButton("SubmitTask", "完成") + HdButton("CloseDailyTaskDlg", "关闭");
    // The notice window has the same rectangle as the task window, which is what makes the table's
    // place right for NoticeOK: its centre is x 250 + 110 + 40 = 400 and y 150 + 190 + 12 = 352.
    const std::string notice = mark("NoticeZemstar", 20, 60) + mark("NoticeCupidstar", 20, 60) +
                               HdLabel("NoticeInfo", 50, 64, 230) + HdButton("NoticeOK", "确定");
    return HdHead() +
           LayoutElement("Window", "WinDailyTask", kHdX, kHdY, kHdW, kHdH, "background=\"panel.an\"", task) +
           LayoutElement("Window", "WinNotice", kHdX, kHdY, kHdW, kHdH, "background=\"panel.an\"", notice) +
           "</Screen>\n";
}

// The award exchange: three task rows, the counts, four award slots beside a scroll bar, and the
// hand-in notice.
std::string ExchangeAwardLayout() {
    auto mark = [](const std::string& name, int x, int y) {
        return LayoutElement("Window", name, x, y, 20, 20, "background=\"tab.an\"");
    };
    // Takes its position from the caller instead of kHdPlaces, whose places count from the common
    // window, while the award window stands at (120, 90). Names made here, such as "Exchange_0",
    // are therefore unknown to HallDialogControlCentre.
    auto button = [](const std::string& name, int x, int y, int w, const std::string& caption) {
        return LayoutElement("Button", name, x, y, w, 22,
                             "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
    };
    std::string main = HdLabel("title", 200, 8, 160, "奖品兑换") + button("CloseDlg", 470, 8, 60, "关闭") +
                       HdLabel("CurExchangeANum", 20, 40, 150) + HdLabel("CurExchangeBNum", 180, 40, 150);
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // The rows start at y 70, 96 and 122. The last one's button ends at 144, above the award
        // slots at 160.
        const int y = 70 + 26 * i;
        main += HdLabel("DailyTask_" + n, 20, y, 330) + mark("TaskSmile_" + n, 360, y) + mark("TaskCry_" + n, 360, y) +
                button("TaskSubmit_" + n, 390, y, 60, "交任务");
    }
    for (int j = 0; j < 4; ++j) {
        const std::string n = std::to_string(j);
        // Positions count from the slot's own window. The current style's label lies on the check
        // box, slightly indented, and serves as its text. The style list covers y 138 to 178, the
        // same area as the price icons and the exchange button, so it overlaps them while it is
        // open.
        const std::string slot =
            LayoutElement("AvtShow", "AvtAward_" + n, 5, 5, 100, 90, "") + HdLabel("AwardName_" + n, 5, 98, 110) +
            LayoutElement("CheckBox", "AwardStyle_" + n, 5, 118, 110, 18,
                          "bgnormal=\"tab.an\" color=\"FFFFFFFF\"") +
            HdLabel("AwardCurStyle_" + n, 8, 118, 100) +
            LayoutElement("ReportList", "AwardStyleList_" + n, 5, 138, 110, 40, "height=\"18\"",
                          "<Columns count=\"1\"><Column width=\"100\"/></Columns>\n") +
            mark("ExchangeAIcon_" + n, 5, 140) + HdLabel("ExchangeANum_" + n, 28, 142, 30) +
            mark("ExchangeBIcon_" + n, 60, 140) + HdLabel("ExchangeBNum_" + n, 83, 142, 30) +
            button("Exchange_" + n, 20, 166, 80, "兑换");
        // Slots 120 wide at a step of 125 start at x 20, 145, 270 and 395. The last ends at 515,
        // which leaves room for the scroll bar at 526.
        main += LayoutElement("Window", "WinAward_" + n, 20 + 125 * j, 160, 120, 192, "background=\"tab.an\"", slot);
    }
    main += LayoutElement("ScrollBarV", "AwardScroll", 526, 160, 14, 192, "minrange=\"0\" maxrange=\"1\"", "");
    // This notice keeps the common dialog rectangle although the main window is larger and stands
    // elsewhere, so the click point of NoticeOK is the same as in the daily task dialog.
    const std::string notice = mark("NoticeZemstar", 20, 60) + mark("NoticeCupidstar", 20, 60) +
                               HdLabel("NoticeInfo", 50, 64, 230) + HdButton("NoticeOK", "确定");
    return HdHead() +
           LayoutElement("Window", "WinExchangeAward", 120, 90, 560, 370, "background=\"panel.an\"", main) +
           LayoutElement("Window", "WinNotice", kHdX, kHdY, kHdW, kHdH, "background=\"panel.an\"", notice) +
           "</Screen>\n";
}

}  // namespace

// Builds all nine texts anew on each call. The paths are the keys the layouts are found by, so
// their uneven spelling and case have to be kept.
std::vector<HallDialogFile> HallDialogLayouts() {
    return {{"lobbydlg\\RoomCreateDlg\\RoomCreateDlg.xml", RoomCreateLayout()},
            {"StateCommunityHall\\PasswordDlg.xml", PasswordLayout()},
            {"StateCommunityHall\\QuickEnter.xml", QuickEnterLayout()},
            {"StateCommunityHall\\RoomInFormationDlg.xml", RoomInformationLayout()},
            {"StateCommunityHall\\RoomInFormationPop.xml", RoomInformationPopLayout()},
            {"StateCommunityHall\\PopMenu.xml", PlacesMenuLayout()},
            {"RoomDlg\\RoomNameEditDlg.xml", RoomNameEditLayout()},
            {"DailyTaskDlg\\DailyTaskDlg.xml", DailyTaskLayout()},
            {"DailyTaskDlg\\ExchangeAward.xml", ExchangeAwardLayout()}};
}

// Adds the window's corner, the control's place and half its size: Dialog-OK gives x 250 + 50 + 40
// = 340 and y 150 + 220 + 12 = 382. A name outside the table gives (0, 0), which lies outside the
// dialog window, so a caller can tell it from a real place.
HallDialogPoint HallDialogControlCentre(const std::string& name) {
    const HallDialogPlace* p = HdPlace(name);
    if (!p) return {0, 0};
    return {kHdX + p->x + p->w / 2, kHdY + p->y + p->h / 2};
}
