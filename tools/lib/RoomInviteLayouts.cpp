/*
 * Generates six dialog layouts, each as a path and its XML text. The Ri helpers turn one control
 * each into markup, a builder joins them into a body, and RiScreen or the task board's own code
 * adds the XML header and the outer window. Child positions are relative to the enclosing window,
 * so a group moves with its parent. Several dialogs put alternative panels or buttons in the same
 * place, where only one should be visible at a time.
 */
#include "RoomInviteLayouts.h"

#include "ChatLayouts.h"

namespace {

// The text is placed in a quoted attribute without escaping, so it must be free of double quotes,
// ampersands and less-than signs.
std::string RiLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// A button's picture is as wide as the button ("button86.an"); a check box shows its ticked
// state with the pushed picture ("button86on.an").
std::string RiButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const char* kind = "Button") {
    // The width selects the file name, so a new width also needs a new picture. A check box of
    // width 22 needs both "button22.an" and "button22on.an"; a plain button needs only the first.
    const std::string picture = "button" + std::to_string(w);
    // The kind is converted to std::string because comparing two char pointers would compare
    // addresses, not text.
    const std::string pushed = std::string(kind) == "CheckBox" ? " bgpushed=\"" + picture + "on.an\"" : "";
    return LayoutElement(kind, name, x, y, w, 22,
                         "bgnormal=\"" + picture + ".an\"" + pushed + " color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A picture is a Window with a background, so it can be given any size and falls back to the panel
// picture.
std::string RiPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture = "panel.an") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"" + picture + "\"");
}

std::string RiList(const std::string& name, int x, int y, int w, int h, const std::vector<int>& widths) {
    // The count comes from the same vector as the columns, so the two cannot disagree. A width of
    // 0 keeps a column in the list without giving it any room, which suits a key.
    std::string columns = "<Columns count=\"" + std::to_string(widths.size()) + "\">";
    for (int width : widths) columns += "<Column width=\"" + std::to_string(width) + "\"/>";
    return LayoutElement("ReportList", name, x, y, w, h, "height=\"20\"", columns + "</Columns>\n");
}

// Here x and y place the dialog itself; positions inside the body count from that corner. The
// background is fixed to "panel.an".
std::string RiScreen(const std::string& window, int x, int y, int w, int h, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", window, x, y, w, h, "background=\"panel.an\"", body) + "</Screen>\n";
}

// Three tabs over the hall's players: key, two spare cells, gender, spare, level, name.
std::pair<std::string, std::string> RiInviteLayout() {
    static const char* const kTabs[] = {"所有玩家", "好友", "家族"};
    static const char* const kLists[] = {"AllUserList", "FriendList", "FamilyList"};
    std::string tabs;
    // The number ties a tab's check box to its window: ListTabCheck1, "好友", belongs to
    // ListTabWindow1, which holds FriendList. The check boxes are 86 wide at steps of 90, and the
    // windows all lie at 0, 26.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        tabs += RiButton("ListTabCheck" + n, 10 + i * 90, 0, 86, kTabs[i], "CheckBox");
        tabs += LayoutElement("Window", "ListTabWindow" + n, 0, 26, 380, 250, "",
                              RiList(kLists[i], 10, 0, 360, 240, {0, 0, 24, 0, 60, 220}));
    }
    const std::string body = RiLabel("InviteTitle", 20, 8, 200, "邀请玩家") + RiButton("Close", 340, 6, 30, "X") +
                             LayoutElement("Tab", "ListTab", 0, 34, 380, 280, "", tabs) +
                             RiButton("Invite", 90, 322, 90, "邀请") + RiButton("Close1", 200, 322, 90, "关闭");
    return {"InviteDlg\\InviteDlg.xml", RiScreen("WinMainEffect", 210, 120, 380, 354, body)};
}

std::pair<std::string, std::string> RiMoveUpHelpLayout() {
    std::string body = RiLabel("HelpTitle", 20, 8, 200, "玩法说明");
    // Each name serves three times: as the control name, as the background file and as the visible
    // text. "WinDrum" gives the picture "WinDrum.an" and a label "WinDrumText" that reads
    // "WinDrum".
    static const char* const kWindows[] = {"WinMoveUp", "WinDrum",   "WinQK",      "WinNewYear", "WinValentine",
                                           "WinPic1",   "WinBubble", "WinMonster", "WinRavAdiz"};
    // The festival windows keep their layout state: here they stay empty and out of the way.
    for (const char* window : kWindows) {
        const std::string name = window;
        // These two are still emitted, one pixel in size, so a lookup by name finds them. They
        // name no background, so no picture is needed for them.
        if (name == "WinNewYear" || name == "WinValentine") {
            body += LayoutElement("Window", name, 20, 34, 1, 1);
            continue;
        }
        // The seven remaining windows fill the same rectangle, so only one page can be read at a
        // time.
        body += LayoutElement("Window", name, 20, 34, 360, 220, "background=\"" + name + ".an\"",
                              RiLabel(name + "Text", 10, 10, 300, name));
    }
    body += RiButton("CheckMoveUpHelp", 20, 266, 120, "不再显示", "CheckBox") + RiButton("ButtonOK", 270, 266, 90, "确定");
    return {"MoveUpHelp\\MoveUpHelp.xml", RiScreen("WinMainEffect", 200, 140, 400, 300, body)};
}

std::pair<std::string, std::string> RiCohabitChooserLayout() {
    // The widths 120 and 100 call for "button120.an" and "button100.an"; no pushed pictures are
    // needed, as none of the three is a check box.
    const std::string body = RiLabel("CohabitTitle", 20, 10, 200, "同居") + RiButton("invition", 30, 50, 120, "邀请同屋伙伴") +
                             RiButton("collection", 170, 50, 120, "寻找室友") + RiButton("close", 110, 100, 100, "关闭");
    return {"CohabitDlg\\CohabitCreateDlg\\createcohabition.xml", RiScreen("WinMainEffect", 240, 220, 320, 140, body)};
}

// The love cottage's task board: the task panel (text, rewards, accept or submit) and, in the
// same place, the choice of the three task kinds.
std::pair<std::string, std::string> RiCohabitTaskLayout() {
    // Two pairs share a place: the star icons at 170, 146 and the accept and submit buttons at
    // 125, 214. One of each pair has to be hidden, or the later one covers the earlier.
    std::string task = RiLabel("TaskTitle", 20, 8, 200, "同居任务") + RiButton("TaskDlgClose", 320, 6, 30, "X") +
                       LayoutElement("Label", "TaskInfo", 20, 40, 320, 40,
                                     "color=\"FFFFFFFF\" align=\"left\" labeltext=\"\"") +
                       RiLabel("RewardCaption", 20, 90, 100, "任务奖励") + RiPicture("IconExp", 20, 116, 20, 20, "iconexp.an") +
                       RiLabel("TaskExp", 46, 118, 110) + RiPicture("IconMoneyG", 170, 116, 20, 20, "icong.an") +
                       RiLabel("TaskMoneyG", 196, 118, 110) +
                       LayoutElement("AvtShow", "AvtItem", 20, 146, 48, 48) + RiLabel("TaskItem", 74, 160, 110) +
                       RiPicture("IconZemStar", 170, 146, 20, 20, "iconzem.an") +
                       RiPicture("IconCupidStar", 170, 146, 20, 20, "iconcupid.an") + RiLabel("TaskStar", 196, 148, 130) +
                       RiButton("TaskAccept", 125, 214, 110, "接受任务") + RiButton("TaskSubmit", 125, 214, 110, "提交任务");
    std::string list = RiLabel("TaskListTitle", 20, 8, 200, "选择任务类型") + RiButton("TaskListClose", 320, 6, 30, "X");
    // Rows run Type_1, Type_0, Type_3 from top to bottom, so the kind has to be read from the
    // control name and not from the row. There is no Type_2.
    static const char* const kKinds[][3] = {{"Type_1", "Nike_1", "种植任务"}, {"Type_0", "Nike_0", "胜利任务"},
                                            {"Type_3", "Nike_3", "浇水任务"}};
    // Rows start at 50, 90 and 130. The mark sits 6 pixels right of its check box, which ends at
    // 240, and 2 pixels lower.
    for (int i = 0; i < 3; ++i) {
        const int y = 50 + i * 40;
        list += RiButton(kKinds[i][0], 120, y, 120, kKinds[i][2], "CheckBox") +
                RiPicture(kKinds[i][1], 246, y + 2, 20, 20, "nike.an");
    }
    list += RiButton("TaskListOk", 125, 214, 110, "确定");
    const std::string body = LayoutElement("Window", "WinCohabitTask", 0, 0, 360, 250, "", task) +
                             LayoutElement("Window", "WinTaskList", 0, 0, 360, 250, "", list);
    // RiScreen is not used here because it fixes the background to "panel.an", while this dialog
    // needs "taskpanel.an".
    return {"CohabitDlg\\CohabitCreateDlg\\CohabitTaskDlg.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", 220, 170, 360, 250, "background=\"taskpanel.an\"", body) +
                "</Screen>\n"};
}

// Four tabs over the hall's players (key, gender, level, name) and the three house types.
std::pair<std::string, std::string> RiCohabitInviteLayout() {
    // The three tables run in parallel: index 3 joins the tab "lover", the caption "伴侣" and the
    // list CoupleList. A new tab needs an entry in each and a higher loop bound.
    static const char* const kTabs[] = {"allpeople", "friend", "family", "lover"};
    static const char* const kCaptions[] = {"所有玩家", "好友", "家族", "伴侣"};
    static const char* const kLists[] = {"AllUserList", "FriendUserList", "FamilyList", "CoupleList"};
    std::string body = RiLabel("CohabitInviteTitle", 20, 8, 200, "邀请同屋伙伴") + RiButton("close", 350, 6, 30, "X");
    // Unlike the invite dialog, this one has no Tab element. The check boxes and lists are direct
    // children of the main window, and the four lists overlap at 10, 60.
    for (int i = 0; i < 4; ++i) {
        body += RiButton(kTabs[i], 10 + i * 90, 34, 86, kCaptions[i], "CheckBox");
        // The visible columns take 24 + 60 + 260 = 344 of the 370 pixels; the first has width 0.
        body += RiList(kLists[i], 10, 60, 370, 200, {0, 24, 60, 260});
    }
    for (int i = 0; i < 3; ++i) {
        // House types count from 1, so the controls are housetype1 to housetype3, unlike the tabs
        // and rows numbered from 0.
        const std::string n = std::to_string(i + 1);
        body += RiButton("housetype" + n, 10 + i * 100, 270, 96, "房型" + n, "CheckBox");
    }
    body += RiButton("bnt_OK", 140, 306, 110, "邀请");
    return {"CohabitDlg\\CohabitInvitDlg\\CohabitInvitDlg.xml", RiScreen("WinMainEffect", 205, 130, 390, 340, body)};
}

// The wing on a viewer at the left, the growth bar and level over the two task tabs, five task
// rows with a scroll bar, the paging and action buttons below.
std::pair<std::string, std::string> RiChibangLayout() {
    std::string body = RiLabel("ChibangTitle", 20, 8, 200, "成长翅膀") + RiButton("xButton", 500, 6, 30, "X") +
                       LayoutElement("AvtShow", "Avt_ChiBang", 14, 36, 150, 220) +
                       RiButton("BackButton", 14, 262, 70, "上一个") + RiButton("NextButton", 94, 262, 70, "下一个") +
                       RiButton("Avt_Button", 14, 290, 150, "试穿") + RiLabel("LevelCaption", 180, 36, 40, "等级") +
                       RiLabel("LevelTxt", 222, 36, 40) + RiLabel("experienceTxt", 420, 36, 110) +
                       LayoutElement("ProgressBar", "experienceMap", 270, 38, 140, 14,
                                     "forename=\"bar.an\" backname=\"barback.an\"") +
                       RiButton("ServerNow", 180, 62, 110, "等级任务", "CheckBox") +
                       RiButton("ServerNow1", 294, 62, 110, "额外任务", "CheckBox") +
                       RiPicture("IcomS", 410, 60, 26, 26, "IconE1.an");
    // Five rows at steps of 40, from 92 to 252. The last ends at 252 + 38 = 290, exactly where the
    // scroll bar ends (92 + 198), so a change to the row count or height also affects the bar.
    for (int row = 0; row < 5; ++row) {
        const std::string n = std::to_string(row);
        const int y = 92 + row * 40;
        // Each row is its own window, so the controls inside repeat the same coordinates. The
        // check box of row 2 lies at 40, 8 in the row, which is 220, 180 in the dialog. The
        // pictures start out as "empty.an".
        body += LayoutElement("Window", "TaskRow" + n, 180, y, 330, 38, "background=\"row.an\"",
                              RiPicture("Assignment" + n, 4, 3, 32, 32, "empty.an") +
                                  RiButton("ServerState" + n, 40, 8, 22, "", "CheckBox") +
                                  LayoutElement("Label", "AssignmentT" + n, 66, 10, 180, 18, "color=\"FFFFFFFF\" align=\"left\" labeltext=\"\"") +
                                  RiPicture("BuyLable" + n, 250, 3, 32, 32, "empty.an") +
                                  RiPicture("accomplish" + n, 270, 3, 32, 32, "empty.an") +
                                  RiPicture("accomplishM" + n, 296, 3, 32, 32, "empty.an"));
    }
    body += LayoutElement("ScrollBarV", "ScrollBar", 512, 92, 14, 198, "minrange=\"0\" maxrange=\"5\"", "");
    body += RiButton("immediacyButton", 180, 300, 110, "全部完成") + RiButton("upButton", 300, 300, 110, "升级");
    return {"ChibangDlg\\ChinbangDlg.xml", RiScreen("WinMainEffect", 130, 130, 540, 334, body)};
}

}  // namespace

// The builders are private to this unit, so a new layout reaches callers only when it is added to
// this list.
std::vector<std::pair<std::string, std::string>> RoomInviteLayouts() {
    return {RiInviteLayout(), RiMoveUpHelpLayout(), RiCohabitChooserLayout(), RiCohabitInviteLayout(),
            RiChibangLayout(), RiCohabitTaskLayout()};
}
