/*
 * Builds the XML text of the family room's screens by joining strings. The small helpers each turn
 * a name, a rectangle and a few attributes into one element through LayoutElement, and the screen
 * builders nest elements by passing the finished markup of the children as the body of the parent.
 * FamilyRoomLayouts pairs each finished screen with its path in the UI pack. The order of siblings
 * carries meaning, since the earlier one is drawn in front. Picture names refer to the set of the
 * same folder that FamilyRoomPictures.cpp writes, so names and sizes have to change in both places
 * together.
 */
#include "FamilyRoomLayouts.h"

#include "ChatLayouts.h"

namespace {

// Opens the Screen element but does not close it: each builder that starts with this has to end
// its string with the closing Screen tag. The encoding named here covers the Chinese captions
// below, so the bytes that reach the file must be in that encoding.
std::string FrlHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Indexed control names are the prefix followed directly by the decimal index, counted from 0:
// "itemname" and 2 give "itemname2".
std::string FrlN(const char* prefix, int i) { return prefix + std::to_string(i); }

// Serves buttons and check boxes alike, because both take the same attributes and differ only in
// the element name passed as kind. The caption goes into a quoted attribute as it stands, so a
// double quote inside it would end the attribute early.
std::string FrlButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                      const char* kind = "Button", const char* picture = "button.an") {
    return LayoutElement(kind, name, x, y, w, h,
                         std::string("bgnormal=\"") + picture + "\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// The text defaults to empty, which leaves a named label with a place and a colour but nothing to
// show. A caller that needs another height has to pass the text first.
std::string FrlLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// A Window draws its picture at the picture's own size, so w and h should equal the size given to
// that picture in FamilyRoomPictures.cpp. The body holds the finished markup of the children,
// whose coordinates count from this window's corner.
std::string FrlPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture,
                       const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"" + picture + "\"", body);
}

std::string FrlEdit(const std::string& name, int x, int y, int w, int h, int limit, const char* picture = "field.an") {
    return LayoutElement("EditBox", name, x, y, w, h,
                         std::string("color=\"FFFFFFFF\" background=\"") + picture + "\" limittext=\"" + std::to_string(limit) + "\"");
}

// The count attribute comes from the number of widths, so it cannot drift from the Column elements
// that follow. The member list passes {22, 38, 108, 40}: four columns, 208 wide together, inside a
// list of 212.
std::string FrlList(const std::string& name, int x, int y, int w, int h, const std::vector<int>& widths) {
    std::string cols = "<Columns count=\"" + std::to_string(widths.size()) + "\">";
    for (int width : widths) cols += "<Column width=\"" + std::to_string(width) + "\" color=\"FFF0F0F0\"/>";
    cols += "</Columns>\n";
    return LayoutElement("ReportList", name, x, y, w, h, "height=\"22\"", cols);
}

// The bar is 14 wide, the width of the "thumb.an" picture used as its handle. Its range runs from
// 0 to max inclusive, so a max of 0 leaves a single position.
std::string FrlScroll(const std::string& name, int x, int y, int h, int max) {
    return LayoutElement("ScrollBarV", name, x, y, 14, h, "minrange=\"0\" maxrange=\"" + std::to_string(max) + "\"",
                         "<Handle background=\"thumb.an\"/>\n");
}

// Makes a pair of effects whose names end in 1 for fading in and 2 for fading out. With n "4" they
// are "tranwin41" and "tranwin42". Each window of the room passes its own digit, which keeps the
// names distinct within the one screen file.
std::string FrlFades(const std::string& n) {
    return "<Effects><AlphaBlend name=\"tranwin" + n + "1\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" elapse=\"20\" "
           "period=\"300\" repeat_times=\"1\"/><AlphaBlend name=\"tranwin" + n +
           "2\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>"
           "</Effects>\n";
}

// Puts the looks of one piece of furniture at the same spot as separate controls, so they cover
// one another completely and a single look is meant to be visible at a time. The index in the
// control's name is also the index in its picture's name.
std::string RoomFurniture() {
    std::string body;
    // The check-in board and the message board have five looks, the notice board, clock and vault
    // three. The loops that write the pictures use the same limits; a look added here alone would
    // name a picture that is not in the set.
    for (int i = 0; i < 5; ++i) {
        // The string behind c_str() is a temporary that lives until the end of this statement, and
        // FrlButton has copied the name into its attributes by then.
        body += FrlButton(FrlN("BnFamCheckIn", i), 20, 60, 120, 150, "", "Button", ("checkin" + std::to_string(i) + ".an").c_str());
        body += FrlButton(FrlN("BnFamBBS", i), 160, 60, 120, 150, "", "Button", ("bbs" + std::to_string(i) + ".an").c_str());
    }
    for (int i = 0; i < 3; ++i) {
        // The detail label becomes a child of its board, so 12, 34 is measured from the board's
        // corner. It starts below the head strip, which covers the board's top 28 rows.
        const std::string detail = LayoutElement("Label", FrlN("affichedetail", i), 12, 34, 176, 100,
                                                 "color=\"FF002F08\" labeltext=\"\"");
        // Earlier siblings lie in front: the head strip before its board.
        body += FrlPicture(FrlN("affichehead", i), 300, 40, 200, 28, "affichehead" + std::to_string(i) + ".an",
                           FrlLabel(FrlN("afficheheadtext", i), 70, 5, 80, "家族公告"));
        body += FrlPicture(FrlN("affiche", i), 300, 40, 200, 150, "affiche" + std::to_string(i) + ".an", detail);
        body += FrlButton(FrlN("clockshow", i), 200, 230, 80, 80, "", "Button", ("clock" + std::to_string(i) + ".an").c_str());
        body += FrlButton(FrlN("BnFamFortune", i), 330, 230, 110, 90, "", "Button", ("vault" + std::to_string(i) + ".an").c_str());
    }
    // Stands just below the notice board, which ends at y 40 + 150 = 190, and shares its right
    // edge at 500. It exists once, whichever look the board has.
    body += FrlButton("afficheamend", 440, 196, 60, 22, "修改");
    return FrlPicture("RoomWin", 20, 50, 540, 330, "floor.an", body + FrlFades("4"));
}

// The three side panels have the same rectangle, 570, 50, 220 by 330, and so cover each other when
// shown together. Each carries its own pair of fades, numbered 1 to 3, so that they can be blended
// in and out separately.
std::string RoomSidePanels() {
    std::string items;
    // Three rows, 60 apart. Row 2 has its check box at y 166, its picture at 150 and its name at
    // 164. The picture starts out as the transparent "empty.an", so an unfilled row shows no
    // image.
    for (int i = 0; i < 3; ++i)
        items += FrlButton(FrlN("itemcheck", i), 10, 46 + i * 60, 16, 16, "", "CheckBox", "check.an") +
                 FrlPicture(FrlN("item", i), 30, 30 + i * 60, 50, 50, "empty.an") + FrlLabel(FrlN("itemname", i), 90, 44 + i * 60, 110);
    std::string kinds;
    const char* kindNames[5] = {"签到", "留言", "公告", "时钟", "金库"};
    // The tabs are 40 wide, the size of "kind.an", and 42 apart: the last one ends at 4 + 4 * 42 +
    // 40 = 212, inside the panel's 220. Their order follows the furniture: check-in, messages,
    // notice, clock, vault.
    for (int i = 0; i < 5; ++i) kinds += FrlButton(FrlN("DisposalType", i), 4 + i * 42, 4, 40, 22, kindNames[i], "CheckBox", "kind.an");
    const std::string disposal = FrlPicture(
        "DisposalWin", 570, 50, 220, 330, "side.an",
        kinds + items + FrlScroll("disposalscroll", 200, 30, 180, 0) + FrlButton("SaveDisposal", 20, 290, 80, 26, "保存") +
            FrlButton("CloseDisposal", 120, 290, 80, 26, "关闭") + FrlFades("1"));
    const std::string players = FrlPicture(
        "HouseListWin", 570, 50, 220, 330, "side.an",
        FrlLabel("listtitle", 10, 6, 120, "会所中的玩家") + FrlList("memberlist", 4, 30, 212, 226, {22, 38, 108, 40}) +
            FrlButton("updatelist", 8, 264, 60, 24, "刷新") + FrlButton("listpageup", 90, 266, 24, 20, "<", "Button", "small.an") +
            FrlLabel("curpage", 120, 268, 20) + FrlLabel("slash", 140, 268, 10) + FrlLabel("totalpage", 152, 268, 20) +
            FrlButton("listpagedown", 180, 266, 24, 20, ">", "Button", "small.an") + FrlFades("2"));
    std::string card = LayoutElement("AvtShow", "AvatarShow", 30, 30, 160, 190) + FrlLabel("HeadName", 10, 6, 200);
    const char* captions[4] = {"等级", "G币", "M币", "荣誉"};
    const char* values[4] = {"ShapeLevel", "ShapeGMoney", "ShapeMMoney", "ShapeHonor"};
    // A fixed caption and a value label share each line, 22 apart. The value labels have names of
    // their own instead of an index, so the two arrays must stay in the same order.
    for (int i = 0; i < 4; ++i)
        card += FrlLabel(FrlN("shapecaption", i), 20, 230 + i * 22, 50, captions[i]) + FrlLabel(values[i], 80, 230 + i * 22, 120);
    const std::string own = FrlPicture("HouseUserShape", 570, 50, 220, 330, "card.an", card + FrlFades("3"));
    return disposal + players + own;
}

// Joins the header line, the furniture, the side panels, the buttons and the chat window into one
// 800 by 600 screen.
std::string RoomScreen() {
    std::string top = FrlLabel("caption0", 20, 14, 40, "家族") + FrlLabel("ListFamilyname", 60, 14, 100) +
                      FrlLabel("caption1", 170, 14, 40, "族长") + FrlLabel("ListFamilyShaikh", 210, 14, 110) +
                      FrlLabel("caption2", 330, 14, 40, "人数") + FrlLabel("ListFamilyPopulation", 370, 14, 50) +
                      FrlLabel("caption3", 430, 14, 40, "人气") + FrlLabel("ListFamilyPop", 470, 14, 80);
    std::string buttons = FrlButton("ReturnToHall", 716, 10, 74, 26, "返回") + FrlButton("FamilyCenter", 566, 10, 74, 26, "家族中心") +
                          FrlButton("MyFamily", 490, 388, 74, 26, "我的家族") + FrlButton("FamilyShop", 641, 10, 74, 26, "家族商店") +
                          FrlButton("BadgeExchange", 566, 388, 74, 26, "徽章兑换", "CheckBox") +
                          FrlButton("RoomDisposal", 641, 388, 74, 26, "装修", "CheckBox") + FrlButton("roomlist", 716, 388, 74, 26, "玩家列表") +
                          FrlButton("usershape", 716, 418, 74, 26, "我的形象") + FrlButton("familyfamily", 566, 530, 74, 26, "消息") +
                          FrlButton("familyhouse", 641, 530, 74, 26, "娱乐") + FrlButton("familyrank", 566, 560, 74, 26, "赛事") +
                          FrlButton("familywedding", 716, 530, 74, 26, "咨询");
    // The order here decides what covers what. The backdrop comes after the other controls and
    // therefore lies behind them; moved to the front of the string, it would hide the room.
    const std::string frame = top + RoomFurniture() + RoomSidePanels() + buttons + ChatPanelWindow(20, 396) +
                              LayoutElement("Label", "shortcut", 0, 0, 1, 1, "labeltext=\"\"") +
                              FrlPicture("roombg", 0, 0, 800, 600, "bg.an") + FrlFades("0");
    // The main window has no picture of its own and gets its look from the "roombg" child.
    return FrlHead() + LayoutElement("Window", "WinMain", 0, 0, 800, 600, "", frame) + "</Screen>\n";
}

// The seal is animated by two groups of effects on the same control, one for its arrival and one
// for its departure. Their names are what starts them, so a renamed effect would no longer be
// found.
std::string CheckInScreen() {
    // Moving, shrinking from double to normal size and fading in share a period of 600, so the
    // seal lands, sharp and opaque, at one moment. The centre 40, 40 is the middle of the 80 by 80
    // picture, which keeps the scaling from shifting it sideways.
    std::string seal = "<Effects>"
                       "<TransForm name=\"TransFormSealMovingCome\" targetx=\"330\" targety=\"60\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>"
                       "<Scale name=\"ScaleSealCome\" start_ratex=\"2\" start_ratey=\"2\" end_ratex=\"1\" end_ratey=\"1\" elapse=\"20\" "
                       "period=\"600\" repeat_times=\"1\" centerx=\"40\" centery=\"40\"/>"
                       "<AlphaBlend name=\"AlphaBlendCome\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>"
                       "</Effects>";
    // The departure moves the seal to the upper right while it shrinks to 0.3 of its size, both
    // over 500. It has no fade, so the seal is still opaque when the effects end.
    std::string sealGo = "<Effects>"
                         "<TransForm name=\"TransFormSealMovingGo\" targetx=\"500\" targety=\"0\" elapse=\"20\" period=\"500\" repeat_times=\"1\"/>"
                         "<Scale name=\"ScaleSealLeave\" start_ratex=\"1\" start_ratey=\"1\" end_ratex=\"0.3\" end_ratey=\"0.3\" elapse=\"20\" "
                         "period=\"500\" repeat_times=\"1\" centerx=\"40\" centery=\"40\"/></Effects>";
    // The seal lies in front of the list: earlier siblings are drawn in front.
    const std::string body =
        FrlPicture("LabelMarkingOfSeal", 340, 30, 80, 80, "seal.an") + FrlPicture("LabelSeals", 340, 30, 80, 80, "seals.an") +
        FrlPicture("LabelEffect_CI", 320, 10, 120, 120, "sealglow.an") +
        LayoutElement("Window", "LabelSeal4CheckIn", 150, 100, 80, 80, "background=\"seal.an\"", seal + sealGo) +
        FrlLabel("titlecheckin", 20, 10, 200, "家族点将台") + FrlButton("BnCloseCheckInDlg", 430, 6, 24, 22, "X", "Button", "small.an") +
        FrlLabel("datecaption", 20, 40, 60, "今天") + FrlLabel("LabelCurDate", 80, 40, 100) +
        FrlLabel("popcaption", 200, 40, 60, "人气") + FrlLabel("LabelPoplarity", 260, 40, 80) +
        FrlLabel("scalecaption", 20, 64, 60, "签到") + FrlLabel("LabelScale", 80, 64, 60) + FrlLabel("NumLabelScale", 150, 64, 30) +
        FrlLabel("percentSn", 180, 64, 14, "%") + FrlPicture("allSigned", 150, 60, 80, 24, "allsigned.an") +
        FrlButton("CBSignedIn", 20, 94, 90, 24, "已签到", "CheckBox") + FrlButton("CBToSignIn", 116, 94, 90, 24, "未签到", "CheckBox") +
        FrlList("FamMemberList", 20, 124, 400, 120, {40, 60, 140, 150}) + FrlScroll("scoll_inCheckInDlg", 424, 124, 120, 0) +
        FrlButton("BnSignIn", 150, 260, 100, 30, "签到") + FrlButton("BnLeaveCheckInDlg", 270, 260, 100, 30, "离开");
    return FrlHead() + FrlPicture("WinCheckIn", 170, 130, 460, 300, "panel.an", body) + "</Screen>\n";
}

std::string BoardScreen() {
    std::string pages;
    // Names count from 0 and captions from 1, so "PGRankNum0" reads 1. The seventh button starts
    // at 110 + 6 * 34 = 314 and ends at 344, just before the ">>" button at 350.
    for (int i = 0; i < 7; ++i) pages += FrlButton(FrlN("PGRankNum", i), 110 + i * 34, 254, 30, 20, std::to_string(i + 1), "CheckBox", "small.an");
    std::string markers;
    // One pin for each of six list rows, in the margin left of the list. The step of 22 is the row
    // height FrlList sets, so the two must change together; the first pin, at y 52, sits one row
    // height plus nothing more below the list's top at 30.
    for (int r = 0; r < 6; ++r) markers += FrlPicture(FrlN("LBSnPutter_", r), 6, 52 + r * 22, 16, 16, "pin.an");
    // "putter" and "CancelPutter" share one rectangle. If both are visible, the earlier one covers
    // the other, so the one that does not apply has to be hidden.
    const std::string main =
        FrlLabel("boardtitle", 20, 6, 200, "家族留言板") + FrlButton("closeMB", 496, 4, 24, 22, "X", "Button", "small.an") +
        FrlList("FamMesList", 24, 30, 490, 160, {40, 100, 220, 130}) + markers +
        FrlButton("BnPrimeInMesBdDlg", 74, 254, 30, 20, "<<", "Button", "small.an") + pages +
        FrlButton("BnNextInMesBdDlg", 350, 254, 30, 20, ">>", "Button", "small.an") +
        FrlButton("SearchMotif", 20, 286, 70, 26, "搜索") + FrlButton("putter", 96, 286, 70, 26, "置顶") +
        FrlButton("CancelPutter", 96, 286, 70, 26, "取消置顶") + FrlButton("DelFamMes", 172, 286, 70, 26, "删除") +
        FrlButton("UpdataFamMes", 248, 286, 70, 26, "刷新") + FrlButton("issue", 324, 286, 70, 26, "发表") +
        FrlButton("GetBack", 430, 286, 70, 26, "返回");
    const std::string issueWin = FrlPicture(
        "WinIsuue", 60, 40, 420, 250, "subpanel.an",
        FrlLabel("issuecaption", 10, 8, 60, "作者") + FrlLabel("LB_FMBdIsuue_Name", 70, 8, 120) + FrlLabel("LB_FMBdIsuue_Time", 200, 8, 120) +
            FrlLabel("issuetitle", 10, 34, 60, "标题") + FrlEdit("Edit_FMBdIssue_Title", 70, 32, 330, 20, 40, "longfield.an") +
            FrlEdit("Edit_FMBdIssue_Content", 10, 60, 400, 140, 400, "textfield.an") + FrlButton("BnIsuue_inIssueDlg", 100, 212, 80, 26, "发表") +
            FrlButton("BnCancel_inIssueDlg", 240, 212, 80, 26, "取消"));
    const std::string searchWin = FrlPicture(
        "WinSearch", 110, 100, 320, 110, "searchpanel.an",
        FrlLabel("searchcaption", 10, 10, 200, "请输入要搜索的标题") + FrlEdit("Edit_FMBdSearch_Title", 10, 36, 300, 20, 40, "longfield.an") +
            FrlButton("BnSearch_inSearch", 60, 72, 80, 26, "搜索") + FrlButton("BnCancel_inSearch", 180, 72, 80, 26, "取消"));
    const std::string replyWin = FrlPicture(
        "WinReply", 60, 40, 420, 250, "subpanel.an",
        FrlLabel("replycaption", 10, 8, 60, "作者") + FrlLabel("LB_FMBdReply_Name", 70, 8, 120) + FrlLabel("LB_FMBdReply_Time", 200, 8, 160) +
            FrlEdit("Edit_FMBdReply_Title", 10, 32, 400, 20, 191, "longfield.an") +
            FrlEdit("Edit_FMBdReply_Content", 10, 60, 400, 140, 400, "textfield.an") +
            FrlButton("BnReply_inReplyDlg", 100, 212, 80, 26, "回复") + FrlButton("BnCancel_inReplyDlg", 240, 212, 80, 26, "关闭"));
    const std::string board = FrlPicture("WinMessageBoard", 0, 0, 540, 330, "panel.an", main);
    // The frame has no picture and only holds the board and its three dialogs as siblings. Because
    // the dialogs are not children of the board, hiding the board leaves them unaffected, and
    // their positions count from the frame's corner.
    return FrlHead() +
           LayoutElement("Window", "WinMessageBoardFrame", 130, 120, 540, 330, "", board + issueWin + searchWin + replyWin) +
           "</Screen>\n";
}

std::string NoticeScreen() {
    const std::string body = FrlLabel("amendcaption", 20, 14, 200, "请输入新的家族公告") +
                             FrlEdit("amendaffiche", 20, 40, 320, 100, 200, "textfield.an") + FrlButton("save", 70, 156, 80, 26, "保存") +
                             FrlButton("cancel", 210, 156, 80, 26, "取消");
    return FrlHead() + FrlPicture("WinMain", 220, 190, 360, 200, "panel.an", body) + "</Screen>\n";
}

// The two pages share the rectangle below the two check boxes, and the close buttons lie outside
// or at the foot of them.
std::string BadgeScreen() {
    std::string special;
    for (int i = 0; i < 5; ++i) {
        const int x = 20 + i * 90;
        // The "able", "unable" and "enable" marks of one badge lie on the same 48 by 18 spot, so
        // they stand for alternatives and showing more than one leaves only the first to be seen.
        special += FrlPicture(FrlN("special", i), x, 40, 64, 64, "empty.an") + FrlPicture(FrlN("equiped", i), x + 44, 36, 24, 16, "equiped.an") +
                   FrlPicture(FrlN("able", i), x + 8, 112, 48, 18, "able.an") + FrlPicture(FrlN("unable", i), x + 8, 112, 48, 18, "unable.an") +
                   FrlPicture(FrlN("enable", i), x + 8, 112, 48, 18, "enable.an");
    }
    std::string grid;
    for (int j = 0; j < 15; ++j) {
        // Fills the grid row by row, five to a row. Badge 7 is column 2 of row 1: x = 20 + 2 * 84
        // = 188 and y = 34 + 78 = 112.
        const int x = 20 + (j % 5) * 84, y = 34 + (j / 5) * 78;
        // The shadow lies over its badge: earlier siblings are drawn in front.
        grid += FrlLabel(FrlN("num", j), x + 58, y + 40, 24) + FrlPicture(FrlN("BadgeShadow", j), x, y, 56, 56, "shadow.an") +
                FrlPicture(FrlN("emblem", j), x, y, 56, 56, "empty.an") +
                FrlButton(FrlN("emblemcheck", j), x + 20, y + 58, 16, 16, "", "CheckBox", "check.an");
    }
    const std::string specialWin = FrlPicture("SpecialExchangeWin", 0, 40, 470, 300, "page.an", special);
    // The scroll bar's maximum of 35 is the 50 badges in the picture set less the 15 cells of the
    // grid. It has to be changed when either number does.
    const std::string familyWin = FrlPicture(
        "FamilyExchangeWin", 0, 40, 470, 300, "page.an",
        FrlLabel("owncaption", 20, 8, 60, "已收集") + FrlLabel("emblemown", 80, 8, 30) + FrlLabel("ownslash", 110, 8, 10, "/") +
            FrlLabel("emblemtotal", 120, 8, 30) + grid + FrlScroll("familycreat_scoll", 446, 36, 240, 35) +
            FrlButton("FamilyExchange", 120, 270, 90, 26, "兑换") + FrlButton("closeFamilyexchange", 260, 270, 90, 26, "关闭"));
    const std::string body = FrlButton("SpecialBadge", 20, 8, 90, 26, "特殊徽章", "CheckBox") +
                             FrlButton("FamilyBadge", 116, 8, 90, 26, "家族徽章", "CheckBox") +
                             FrlButton("closewin", 436, 6, 24, 22, "X", "Button", "small.an") + specialWin + familyWin +
                             FrlButton("close", 190, 346, 90, 26, "关闭");
    return FrlHead() + FrlPicture("WinMain", 165, 100, 470, 380, "panel.an", body) + "</Screen>\n";
}

}  // namespace

// The strings are built anew on each call and nothing is kept between calls. The folder in front
// of each path is also the folder of the picture set that the screen draws from.
std::vector<std::pair<std::string, std::string>> FamilyRoomLayouts() {
    return {{"FamilyRoom\\FamilyRoom.xml", RoomScreen()},
            {"CheckInDlg\\CheckInDlg.xml", CheckInScreen()},
            {"MessageBoardDlg\\MessageBoardDlg.xml", BoardScreen()},
            {"AfficheAmend\\AfficheAmend.xml", NoticeScreen()},
            {"BadgeExchange\\BadgeExchange.xml", BadgeScreen()}};
}
