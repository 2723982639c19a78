/*
 * Generates the chat's XML layouts as strings and its bubble pictures as pixels. Small helpers
 * give each control kind its usual attributes and all go through Element, so nesting is done by
 * passing finished child text as the body of a parent. The bubble half draws each size from one
 * table of text rectangles, derives a hit mask from the pixels, and collects pictures and
 * animations until WritePicSet can turn both lists into tables. Results are pairs of path and
 * bytes; nothing is written to disk here.
 */
#include "ChatLayouts.h"

#include <cstdint>
#include <cstdio>

#include "ByteAppend.h"
#include "PictureWriter.h"

namespace {

// Every bubble size is drawn on a canvas of this size, and the text rectangles below are in its
// pixels. Both PutPixel and BubblePixels index rows by this width.
constexpr int kBubbleW = 171, kBubbleH = 111;
// The text rectangles of the eleven bubble sizes (left, top, right, bottom).
constexpr int kBubbleText[11][4] = {
    {63, 48, 109, 64}, {59, 48, 114, 64}, {54, 48, 118, 64}, {50, 48, 122, 64}, {45, 48, 127, 64}, {42, 48, 132, 64},
    {37, 48, 137, 64}, {32, 46, 141, 62}, {39, 41, 134, 73}, {29, 40, 144, 72}, {19, 40, 156, 72},
};

std::string ChatHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Only the opening part goes through the fixed buffer, and snprintf cuts it at 255 characters, so
// kind and name must stay short. The attributes in extra and the children in body are joined as
// strings and may be of any length. An empty body gives a self-closing element. Values are
// inserted as they are, so a double quote inside a name or caption would end its attribute early.
std::string Element(const char* kind, const std::string& name, int x, int y, int w, int h,
                    const std::string& extra = "", const std::string& body = "") {
    char head[256];
    std::snprintf(head, sizeof head, "<%s name=\"%s\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" ", kind, name.c_str(), x, y,
                  w, h);
    if (body.empty()) return head + extra + "/>\n";
    return head + extra + ">\n" + body + "</" + kind + ">\n";
}

// The text in more follows the caption's closing quote and a space, so it must consist of whole
// attributes, such as tip_xml="ChatTip.xml".
std::string ChatButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                       const std::string& more = "") {
    return Element("Button", name, x, y, w, h,
                   "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\" " + more);
}

// The fixed 64 by 20 size equals the tab.an frame in LoudSpeakerAnimations; change the two
// together.
std::string ChatCheck(const std::string& name, int x, int y, const std::string& caption) {
    return Element("CheckBox", name, x, y, 64, 20, "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string ChatLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return Element("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string ChatEdit(const std::string& name, int x, int y, int w, int h, const std::string& extra = "") {
    return Element("EditBox", name, x, y, w, h, "color=\"FFFFFFFF\" " + extra);
}

// The single column is 20 pixels narrower than the list: a width of 292 gives a column of 272.
std::string ChatTextList(const std::string& name, int x, int y, int w, int h) {
    return Element("TextList", name, x, y, w, h, "height=\"16\"",
                   "<Columns count=\"1\"><Column width=\"" + std::to_string(w - 20) + "\"/></Columns>\n");
}

// Same column rule as ChatTextList, but with rows of 18 instead of 16.
std::string ChatReportList(const std::string& name, int x, int y, int w, int h) {
    return Element("ReportList", name, x, y, w, h, "height=\"18\"",
                   "<Columns count=\"1\"><Column width=\"" + std::to_string(w - 20) + "\"/></Columns>\n");
}

// The emote picker: 24 emote buttons on three page backgrounds, the page buttons and counter, and
// the monkey and character views behind their tabs.
std::string EmotePicker() {
    std::string body;
    // The three page backgrounds share one rectangle, so the layout alone does not tell the pages
    // apart; showing one at a time is up to whoever uses it.
    for (int page = 0; page < 3; ++page)
        body += Element("Window", "ExpBg" + std::to_string(page), 0, 24, 216, 144, "background=\"expbg.an\"");
    // Eight buttons to a row, 26 pixels apart. Button 13 is column 5 of row 1, at x 4 + 130 = 134
    // and y 28 + 26 = 54. The last column ends at 210, inside the 216-pixel menu.
    for (int i = 0; i < 24; ++i)
        body += Element("Button", "BtExpSel_" + std::to_string(i), 4 + (i % 8) * 26, 28 + (i / 8) * 26, 24, 24,
                        "bgnormal=\"expbutton.an\" tip_xml=\"ChatTip.xml\"");
    for (int k = 0; k < 4; ++k)
        body += Element("Window", "MonkeyExpBg" + std::to_string(k), 0, 24, 216, 144, "background=\"expbg.an\"");
    // Six buttons in steps of 34: the last starts at 174 and ends at 206.
    for (int i = 0; i < 6; ++i)
        body += Element("Button", "BtMonkeyExpSel_" + std::to_string(i), 4 + i * 34, 60, 32, 32,
                        "bgnormal=\"expbutton.an\" tip_xml=\"ChatTip.xml\"");
    body += Element("Window", "CharacterExpBg0", 0, 24, 216, 144, "background=\"expbg.an\"");
    for (int i = 0; i < 6; ++i)
        body += Element("Button", "BtCharacterExpSel_" + std::to_string(i), 4 + i * 34, 100, 32, 32,
                        "bgnormal=\"expbutton.an\" tip_xml=\"ChatTip.xml\"");
    body += ChatButton("NormalExp", 0, 0, 60, 20, "表情") + ChatButton("MonkeyExp", 62, 0, 60, 20, "猴子") +
            ChatButton("CharacterExp", 124, 0, 60, 20, "人物");
    body += ChatButton("preexp", 40, 172, 30, 20, "<") + ChatLabel("CurrentPage", 80, 174, 20) +
            ChatLabel("TotalPage", 110, 174, 20) + ChatButton("nextexp", 140, 172, 30, 20, ">");
    // The menu carries the same name as the "expression" button of ChatPanelWindow and the horn
    // dialog, though it is a different kind of element. Its 216 by 196 size equals the menubg.an
    // frame.
    return Element("PopMenu", "expression", 300, 200, 216, 196, "background=\"menubg.an\"", body);
}

// Four entries in steps of 22 pixels; the last ends at 86, inside the menu's height of 88.
std::string ChatModeMenu() {
    const std::string body = ChatButton("chatmode_cur", 0, 0, 80, 20, "当前") +
                             ChatButton("chatmode_friend", 0, 22, 80, 20, "好友") +
                             ChatButton("chatmode_family", 0, 44, 80, 20, "家族") +
                             ChatButton("chatmode_talkback", 0, 66, 80, 20, "回复");
    return Element("PopMenu", "chatmodemenu", 20, 400, 80, 88, "background=\"menubg.an\"", body);
}

// Points outside the canvas are dropped, so a larger rectangle in the table or a longer tail
// cannot write past the vector.
void PutPixel(std::vector<uint32_t>& pixels, int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < kBubbleW && y < kBubbleH) pixels[size_t(y) * kBubbleW + size_t(x)] = argb;
}

// A rounded box around the size's text rectangle with a tail below its middle.
std::vector<uint32_t> BubblePixels(int size, uint32_t fill, uint32_t border) {
    std::vector<uint32_t> pixels(size_t(kBubbleW) * kBubbleH, 0);
    // The box extends the text rectangle by 10 pixels at the sides and 8 above and below; right
    // and bottom are exclusive. Size 0 gives left 53, top 40, right 119 and bottom 72.
    const int left = kBubbleText[size][0] - 10, top = kBubbleText[size][1] - 8;
    const int right = kBubbleText[size][2] + 10, bottom = kBubbleText[size][3] + 8;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // dx and dy are zero except in the outer four pixels of each side, where they grow
            // from 1 to 4 towards the edge. Along a straight side one of them is zero, so the sum
            // of squares exceeds 16 only near a corner.
            const int dx = x < left + 4 ? left + 4 - x : (x >= right - 4 ? x - (right - 5) : 0);
            const int dy = y < top + 4 ? top + 4 - y : (y >= bottom - 4 ? y - (bottom - 5) : 0);
            // Cuts the corners: (4, 1) gives 17 and stays transparent, while (4, 0) gives 16 and
            // is kept.
            if (dx * dx + dy * dy > 16) continue;
            // The straight sides are a border one pixel wide. In the corners the border is the
            // band between 9 and 16: (3, 2) gives 13 and is border, (2, 2) gives 8 and is fill.
            const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1 || dx * dx + dy * dy > 9;
            PutPixel(pixels, x, y, edge ? border : fill);
        }
    const int middle = (left + right) / 2;
    // The left end moves in by one pixel per row and the right end by one every second row, so the
    // tail leans. Row 0 runs from middle - 6 to middle + 2, nine pixels; row 5 has two. In rows 6
    // and 7 the start has passed the end and nothing is drawn. The tail has no border of its own.
    for (int row = 0; row < 8; ++row)
        for (int x = middle - 6 + row; x <= middle + 2 - row / 2; ++x) PutPixel(pixels, x, bottom + row, fill);
    return pixels;
}

// One bit per pixel in row order, lowest bit first, set where alpha is not zero; pixel 33 is bit 1
// of word 1. In front stand the bit count, the word count and a zero word. The width is not
// stored, so a reader has to know it.
std::string HitMask(const std::vector<uint32_t>& pixels) {
    const uint32_t bits = uint32_t(pixels.size());
    // Rounds up so that the last partial word is kept: 171 * 111 = 18981 bits need 594 words.
    const uint32_t words = (bits + 31) / 32;
    std::vector<uint32_t> mask(words, 0);
    for (uint32_t i = 0; i < bits; ++i)
        if ((pixels[i] >> 24) != 0) mask[i / 32] |= 1u << (i % 32);
    std::string out;
    AppendLe32(out, bits);
    AppendLe32(out, words);
    AppendLe32(out, 0);
    for (uint32_t word : mask) AppendLe32(out, word);
    return out;
}

}  // namespace

std::string ChatPanelWindow(int x, int y) {
    // The three lists share one rectangle, and so do the three mode buttons. They are alternatives
    // for the current, friend and family views, so moving one means moving its two partners.
    std::string body = ChatTextList("AllChatList", 4, 4, 292, 136) + ChatTextList("FriendChatList", 4, 4, 292, 136) +
                       ChatTextList("FamilyChatList", 4, 4, 292, 136) +
                       ChatButton("chatmode", 4, 146, 44, 20, "当前") + ChatButton("friendchatmode", 4, 146, 44, 20, "好友") +
                       ChatButton("Familychatmode", 4, 146, 44, 20, "家族") + ChatEdit("ChatEdit", 52, 146, 150, 20, "limittext=\"259\"") +
                       ChatButton("expression", 206, 146, 40, 20, "表情") +
                       ChatButton("ChatSendButton", 250, 146, 46, 20, "喇叭", "tip_xml=\"ChatTip.xml\"") +
                       ChatButton("BannerButton", 250, 170, 46, 20, "横幅");
    return Element("Window", "win4", x, y, 300, 194, "background=\"panel.an\"", body);
}

std::vector<ChatFile> ChatPopMenuLayouts() {
    // One text serves every screen, so a change to the picker or the mode menu reaches all the
    // paths below at once.
    const std::string layout = ChatHead() + EmotePicker() + ChatModeMenu() + "</Screen>\n";
    std::vector<ChatFile> files;
    for (const char* path : {"StateCommunityHall\\LobbyPopMenu.xml", "MatchLobby\\MatchLobbyPopMenu.xml",
                             "MatchLobbyStage\\MatchLobbyPopMenu.xml", "Room\\RoomPopMenu.xml",
                             "GamePlay\\ChatSysMgr\\RoomPopMenu.xml", "GamePlay_QK\\ChatSysMgr\\RoomPopMenu.xml",
                             "FamilyRoom\\FamilyRoomPopMenu.xml", "My3dHouse\\CohabitHousePopMenu.xml", "ItemDlg\\ItemPopMenu.xml"})
        files.push_back({path, layout});
    // The tip layout that the emote buttons and the send button name in tip_xml.
    files.push_back({"Tips\\ChatTip.xml", "<Tip x=\"0\" y=\"0\" w=\"120\" h=\"18\"/>"});
    return files;
}

ChatFile LoudSpeakerDlgLayout() {
    // The horn page, with positions relative to its own window. PenColorList starts at y 126, two
    // pixels below the DrawDown button it belongs to.
    std::string speaker = ChatCheck("littleSpeaker", 10, 0, "小喇叭") + ChatCheck("largeSpeaker", 80, 0, "大喇叭") +
                          ChatLabel("littlePrice", 160, 2, 40) + ChatLabel("littleowntimes", 210, 2, 40) +
                          ChatLabel("largePrice", 260, 2, 40) + ChatLabel("largeowntimes", 310, 2, 40) +
                          Element("EditBox", "content", 10, 26, 300, 40, "limittext=\"259\" background=\"edit.an\" color=\"FF000000\"") + ChatButton("expression", 320, 26, 60, 20, "表情") +
                          ChatLabel("TimesText", 10, 76, 40, "次数") + ChatEdit("submittimes", 50, 74, 40, 20, "digitcase=\"true\" limittext=\"11\"") +
                          ChatLabel("IntervalText", 100, 76, 40, "间隔") +
                          ChatEdit("intervaltimes", 140, 74, 40, 20, "digitcase=\"true\" limittext=\"11\"") +
                          ChatButton("DrawDown", 10, 104, 80, 20, "铅笔") + ChatLabel("PenColorName", 100, 106, 80) +
                          ChatLabel("PenPrice", 190, 106, 50) + ChatLabel("PenNum", 250, 106, 50) +
                          ChatReportList("PenColorList", 10, 126, 120, 96) + ChatLabel("TotalPriceText", 10, 230, 60, "总价") +
                          ChatLabel("TotalPrice", 70, 230, 60) + ChatLabel("RemainText", 150, 230, 60, "余额") +
                          ChatLabel("RemainPrice", 210, 230, 80);
    // The banner page. BannerList starts just below BannerDrawDown and lies over the label and the
    // name field there, so it cannot stay visible while those are in use.
    std::string banner = ChatButton("BannerDrawDown", 10, 0, 80, 20, "横幅") + ChatLabel("BannerName", 100, 2, 100) +
                         ChatLabel("BannerPrice", 210, 2, 50) + ChatLabel("BannerNum", 270, 2, 50) +
                         ChatLabel("BannerDefine", 10, 26, 370) + ChatReportList("BannerList", 10, 22, 120, 80) +
                         ChatEdit("PlayerName", 10, 50, 150, 20, "limittext=\"16\"") + ChatButton("BannerFriendList", 170, 50, 60, 20, "好友") +
                         Element("Window", "Friend", 240, 100, 140, 120, "",
                                 ChatReportList("ChatFriendList", 0, 0, 140, 120)) +
                         ChatEdit("BannerContent", 10, 80, 220, 60, "limittext=\"259\"") + ChatLabel("BannerRemainText", 10, 230, 60, "余额") +
                         ChatLabel("BannerRemainPrice", 70, 230, 80);
    // Both pages fill the same rectangle, 40 pixels down in the dialog. The submit button at y 114
    // therefore lines up with the horn's count fields at 40 + 74, and ends at 136, above the
    // friend panel at 40 + 100. Submit and pause share one place, as only one of them applies at a
    // time.
    const std::string body = ChatCheck("Speaker", 10, 10, "喇叭") + ChatCheck("Banner", 80, 10, "横幅") +
                             ChatCheck("Call", 150, 10, "呼叫") +
                             Element("Window", "OptionSpeakerWindow", 0, 40, 400, 260, "", speaker) +
                             Element("Window", "OptionBannerWindow", 0, 40, 400, 260, "", banner) +
                             // Start and stop serve both pages: they lie outside them, beside the horn's
                             // counts and clear of the banner page's friend panel.
                             ChatButton("submit", 300, 114, 80, 22, "发送") + ChatButton("pause", 300, 114, 80, 22, "暂停") +
                             ChatButton("cancel", 220, 306, 80, 22, "取消") + ChatButton("Close", 310, 306, 80, 22, "关闭");
    return {"logindlg\\LoudSpeakerDlg.xml",
            ChatHead() + Element("Window", "WinMainEffect", 200, 120, 400, 340, "background=\"speakerbg.an\"", body) +
                "</Screen>\n"};
}

// Element has internal linkage; this passes it on to other layout builders, such as the
// cohabitation dialogs.
std::string LayoutElement(const char* kind, const std::string& name, int x, int y, int w, int h,
                          const std::string& extra, const std::string& body) {
    return Element(kind, name, x, y, w, h, extra, body);
}

// Every animation is a single frame cut from the top left corner of its picture, and several share
// a picture. For the frames to fit, panel must be at least 400 by 340, control 80 by 24 and field
// 300 by 40.
std::vector<PicSetAnimation> LoudSpeakerAnimations(uint32_t panel, uint32_t control, uint32_t field) {
    // Each frame is the size of the controls that show it.
    const struct {
        const char* name;
        uint32_t picture;
        int32_t w, h;
    } kinds[] = {
        {"speakerbg.an", panel, 400, 340}, {"menubg.an", panel, 216, 196},   {"expbg.an", panel, 216, 144},
        {"button.an", control, 80, 22},    {"tab.an", control, 64, 20},      {"expbutton.an", control, 24, 24},
        {"edit.an", field, 300, 40},
    };
    std::vector<PicSetAnimation> animations;
    for (const auto& kind : kinds)
        animations.push_back(PicSetAnimation{std::string("logindlg\\") + kind.name,
                                             {PicSetFrame{kind.picture, 0, 0, kind.w, kind.h, 1}}});
    return animations;
}

std::vector<ChatFile> BubblePictureFiles() {
    std::vector<ChatFile> files;
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    // Adds the file and its table entry together and returns the entry's index, which animate puts
    // into the frame. Pictures must not be reordered afterwards. Each size adds three, so size
    // index 2 gets pictures 6, 7 and 8.
    auto addPicture = [&](const std::string& file, const std::vector<uint32_t>& pixels, int w, int h) {
        files.push_back({"Bubble2\\" + file, EncodePng(pixels, uint32_t(w), uint32_t(h))});
        pictures.push_back("Bubble2\\" + file);
        return uint32_t(pictures.size() - 1);
    };
    auto animate = [&](const std::string& name, uint32_t picture) {
        animations.push_back(PicSetAnimation{"bubble2\\" + name, {PicSetFrame{picture, 0, 0, 0, 0, 0}}});
    };
    for (int size = 0; size < 11; ++size) {
        const std::string n = std::to_string(size + 1);
        // Kept in a variable because both the picture and the hit mask are made from it.
        const std::vector<uint32_t> normal = BubblePixels(size, 0xF0FFFFFFu, 0xFF5A6E9Eu);
        animate("N" + n + ".an", addPicture("n" + n + ".png", normal, kBubbleW, kBubbleH));
        // The prefixes differ here: picture h1.png belongs to the animation named plain 1.an.
        animate(n + ".an", addPicture("h" + n + ".png", BubblePixels(size, 0xF0FFF6C8u, 0xFF9E7A3Au), kBubbleW, kBubbleH));
        animate("T" + n + ".an", addPicture("t" + n + ".png", BubblePixels(size, 0xF0D8ECFFu, 0xFF3A78B4u), kBubbleW, kBubbleH));
        // One mask per size is enough: the shape depends on the size alone, and the fill and
        // border colours of all three variants have a non-zero alpha.
        files.push_back({"Bubble2\\" + n + ".msk", HitMask(normal)});
    }
    animate("empty.an", addPicture("empty.png", std::vector<uint32_t>(16, 0), 4, 4));
    animate("addani.an", addPicture("addani.png", SolidPixels(8, 8, 0x80FFFFFFu), 8, 8));
    // Must come last, when both lists are complete, since the tables are built from them in one
    // go.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.push_back({"Bubble2\\pid.dat", tables.pid});
    files.push_back({"Bubble2\\ani.dat", tables.ani});
    files.push_back({"Bubble2\\ann.dat", tables.ann});
    return files;
}
