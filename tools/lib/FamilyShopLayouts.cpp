/*
 * Builds the family shop's two XML layouts and the files of its picture set in memory, each as a
 * pair of relative path and content. The small helpers wrap LayoutElement, so ShopScreen and
 * FortuneDialog give names, places and captions and nest the resulting strings, children before
 * parents. FslBox, FslHue and FslItem paint pixel arrays; FslSet encodes them and gathers the
 * set's tables, and its Write must follow the last Add. Layouts and pictures share no data, so a
 * name such as "precheck1.an" has to be spelled alike on both sides.
 */
#include "FamilyShopLayouts.h"

#include <cmath>
#include <cstdint>

#include "ChatLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

// Numbered control names: FslN("normal_", 3) is "normal_3". Some groups count from 0 and others
// from 1, so the start of the range belongs to the name.
std::string FslN(const char* prefix, int i) { return prefix + std::to_string(i); }

std::string FslButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                      const char* kind = "Button", const char* picture = "button.an") {
    return LayoutElement(kind, name, x, y, w, h,
                         std::string("bgnormal=\"") + picture + "\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string FslLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18,
                     const char* colour = "FFFFFFFF") {
    return LayoutElement("Label", name, x, y, w, h, std::string("color=\"") + colour + "\" labeltext=\"" + text + "\"");
}

// Serves as a plain image and as a panel: `body` takes the finished text of the children, whose
// coordinates count from this window's corner.
std::string FslPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture,
                       const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"" + picture + "\"", body);
}

std::string FslEdit(const std::string& name, int x, int y, int w, int h, int limit) {
    return LayoutElement("EditBox", name, x, y, w, h,
                         "color=\"FFFFFFFF\" background=\"field.an\" limittext=\"" + std::to_string(limit) + "\"");
}

// Writes a pair of one-shot fades, `in` from 0 to 1 and `out` from 1 to 0. The text has to go
// inside a window's body, as the fades belong to the element that holds them.
std::string FslFade(const char* in, const char* out) {
    return std::string("<Effects><AlphaBlend name=\"") + in +
           "\" start_alpha_rate=\"0\" end_alpha_rate=\"1\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/>"
           "<AlphaBlend name=\"" + out +
           "\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"20\" period=\"300\" repeat_times=\"1\"/></Effects>\n";
}

// Places slot n, counted from 1, in two columns: the remainder of n - 1 picks the column, the
// quotient the row. Slot 2 stands at (290, 40), slot 3 at (20, 210). The steps of 270 and 170
// leave a gap of 10 between slots of 260 by 160. Slot 0 would land at x = -250.
std::string FslSlot(int n) {
    const int x = 20 + (n - 1) % 2 * 270, y = 40 + (n - 1) / 2 * 170;
    // Earlier siblings lie in front: the owned mark over the item's picture.
    std::string body = FslPicture(FslN("LBOwn_", n), 10, 70, 60, 20, "own.an", FslLabel(FslN("LBOwnText_", n), 8, 1, 50, "已拥有")) +
                       FslPicture(FslN("LabelGoodsNormal_", n), 10, 10, 80, 80, "empty.an") +
                       FslLabel(FslN("namenormal_", n), 100, 10, 150) + FslLabel(FslN("pricenormal_", n), 100, 32, 150, "", 18, "FFFFE080") +
                       FslLabel(FslN("popularity_", n), 100, 54, 150) + FslLabel(FslN("Intro_", n), 100, 54, 150, "", 36, "FFD0C8E0") +
                       LayoutElement("Button", FslN("buynormal_", n), 100, 118, 70, 24,
                                     "bgnormal=\"button.an\" bggray=\"grey.an\" color=\"FFFFFFFF\" labeltext=\"购买\"") +
                       FslButton(FslN("CBChoseElem_", n), 180, 118, 70, 24, "选择", "CheckBox") +
                       LayoutElement("AvtShow", FslN("avtnormal_", n), 10, 10, 10, 10) +
                       FslLabel(FslN("LabelEffect_", n), 0, 0, 10) + FslLabel(FslN("LabelSnOwnFor_", n), 0, 0, 10);
    // The six section marks share one spot at the slot's top right, so two visible at once would
    // overprint. `marks` and `markTexts` pair by index, in the order of the shop's tabs.
    const char* marks[6] = {"LBSnSignIn_", "LBSnMesBd_", "LBSnAffiche_", "LBSnClock_", "LBSnCashBox_", "LBSnProp_"};
    const char* markTexts[6] = {"签到", "留言", "公告", "时钟", "金库", "道具"};
    for (int s = 0; s < 6; ++s) body += FslLabel(FslN(marks[s], n), 200, 10, 50, markTexts[s], 18, "FFFFC0E0");
    return FslPicture(FslN("normal_", n), x, y, 260, 160, "slot.an", body);
}

std::string ShopScreen() {
    std::string tabs;
    const char* tabNames[6] = {"CBSignIn_InFS", "CBMessageBoard_InFS", "CBAffiche_InFS", "CBClock_InFS", "CBCashBox_InFS", "CBProp_InFS"};
    const char* tabTexts[6] = {"点将台", "留言板", "公告栏", "时钟", "金库", "道具"};
    // Tabs of 84 step by 88, so the sixth spans 460 to 544 and stays inside the shop window's 580.
    for (int s = 0; s < 6; ++s) tabs += FslButton(tabNames[s], 20 + s * 88, 8, 84, 26, tabTexts[s], "CheckBox", "tab.an");
    std::string slots;
    for (int n = 1; n <= 4; ++n) slots += FslSlot(n);
    const std::string shop = FslPicture(
        "WinFamilyShop", 10, 50, 580, 400, "shop.an",
        tabs + slots + LayoutElement("ScrollBarV", "FamilyShop_scroll", 556, 40, 14, 330, "minrange=\"0\" maxrange=\"0\"",
                                     "<Handle background=\"thumb.an\"/>\n") +
            FslFade("tranwinComeUp", "tranwinLeaveUp"));
    std::string chosen;
    // The sections that can be previewed; props have no row here. Rows step by 24 from 36, so the
    // fifth ends at 150, clear of the preview button at 162.
    const char* chosenNames[5] = {"LBSignIn", "LBMessageBoard", "LBAffiche", "LBClock", "LBCashBox"};
    const char* chosenTexts[5] = {"点将台", "留言板", "公告栏", "时钟", "金库"};
    for (int k = 0; k < 5; ++k)
        chosen += FslLabel(FslN("chosencaption", k), 10, 36 + k * 24, 60, chosenTexts[k], 18, "FFD0C8E0") +
                  FslLabel(chosenNames[k], 70, 36 + k * 24, 110);
    const std::string preview = FslPicture(
        "WinPreview", 600, 50, 190, 200, "preview.an",
        FslLabel("lblTitle", 10, 8, 170, "已选择的装饰") + chosen + FslButton("previewBn", 55, 162, 80, 26, "预览") +
            LayoutElement("AvtShow", "AvtShowPreview", 0, 0, 10, 10) + FslFade("tranwinComeLeft", "tranwinLeaveLeft"));
    std::string hidden;
    for (const char* name : {"CBSignIn", "CBMessageBoard", "CBAffiche", "CBClock", "CBCashBox"})
        hidden += FslButton(name, 0, 0, 10, 10, "", "CheckBox", "small.an");
    const std::string leave = FslPicture(
        "WinLeave", 600, 260, 190, 320, "side.an",
        FslLabel("mymoneycaption", 10, 10, 80, "我的M币") + FslLabel("vaultcaption", 10, 34, 80, "家族金库") +
            // The two sums are black: they sit on light fields.
            FslPicture("MyMMoneyField", 96, 8, 84, 20, "money.an", FslLabel("MyMMoney", 4, 1, 76, "", 18, "FF000000")) +
            FslPicture("FamilyMMoneyField", 96, 32, 84, 20, "money.an", FslLabel("FamilyMMoney", 4, 1, 76, "", 18, "FF000000")) +
            FslButton("Go2FamCenter", 10, 70, 80, 26, "家族中心") + FslButton("Go2MyFam", 100, 70, 80, 26, "我的家族") +
            FslButton("leaveFamilyShopBn", 55, 106, 80, 26, "返回") + FslButton("familyfamily", 10, 200, 80, 26, "消息") +
            FslButton("familyhouse", 100, 200, 80, 26, "娱乐") + FslButton("familyrank", 10, 236, 80, 26, "赛事") +
            FslButton("familywedding", 100, 236, 80, 26, "咨询") + hidden + FslFade("tranwinComeRight", "tranwinLeaveRight"));
    // The club as it would look: the chosen furniture in place.
    std::string club;
    const char* preNames[5] = {"LBFamCheckIn", "LBFamBBS", "LBAffiche", "LBClock", "LBFamFortune"};
    const char* prePictures[5] = {"precheck", "prebbs", "preaffiche", "preclock", "prebank"};
    // The number of looks of each kind, 14 in all. FamilyShopPictureFiles repeats these counts and
    // the picture prefixes; a look counted here alone would name a picture the set does not hold.
    const int looks[5] = {4, 4, 2, 2, 2};
    const int at[5][2] = {{30, 60}, {170, 60}, {310, 50}, {200, 230}, {330, 230}};
    // All looks of a kind lie on the same place, so two visible at once would cover each other.
    // For k = 1 and look = 3 this gives the control LBFamBBS3 with prebbs3.an at (170, 60).
    for (int k = 0; k < 5; ++k)
        for (int look = 1; look <= looks[k]; ++look)
            club += FslPicture(FslN(preNames[k], look), at[k][0], at[k][1], 100, 120,
                               std::string(prePictures[k]) + std::to_string(look) + ".an");
    const char* preCaptions[5] = {"LabelPreSI_inSawPre", "LabelPreMes_inSawPre", "LabelPreAffiche_inSawPre",
                                  "LabelPreClock_inSawPre", "LabelPreCB_inSawPre"};
    for (int k = 0; k < 5; ++k) club += FslLabel(preCaptions[k], at[k][0], at[k][1] - 20, 100);
    const std::string sawPre = FslPicture("WinSawPre", 100, 60, 480, 400, "club.an",
                                          FslButton("sawPre", 390, 366, 80, 26, "关闭") + club);
    // The captions for the own account and the family vault, LB_Payment_Mine and LB_Payment_Fams,
    // share the place (20, 190) beside the one sum M_count, so showing both would overprint.
    const std::string pay = FslPicture(
        "WinPay", 200, 120, 400, 300, "pay.an",
        FslLabel("paytitle", 160, 8, 80, "购买物品") + FslButton("payClose", 366, 6, 26, 22, "X", "Button", "small.an") +
            FslPicture("LabelSawPre_inPaySawPre", 20, 40, 80, 80, "empty.an") + FslLabel("ItemName", 120, 44, 200) +
            FslLabel("CurPrice", 120, 70, 200, "", 18, "FFFFE080") + FslLabel("paycaption", 120, 100, 70, "支付方式") +
            FslLabel("curpayment", 190, 100, 90) + FslButton("payment", 290, 98, 26, 22, "▼", "CheckBox", "small.an") +
            LayoutElement("ReportList", "payment_list", 190, 122, 110, 48, "height=\"22\"",
                          "<Columns count=\"1\"><Column width=\"110\" color=\"FFF0F0F0\"/></Columns>\n") +
            FslLabel("LB_Payment_Mine", 20, 190, 120, "支付后我的M币") + FslLabel("lblMyBill", 20, 190, 10) +
            FslLabel("LB_Payment_Fams", 20, 190, 120, "支付后家族金库") + FslLabel("lblBank", 20, 190, 10) +
            FslLabel("M_count", 150, 190, 100, "", 18, "FFFFE080") + FslButton("confirmPay", 90, 250, 80, 26, "确定") +
            FslButton("cancelPay", 230, 250, 80, 26, "取消"));
    const std::string mail = FslPicture(
        "WinFamMessage", 180, 100, 440, 340, "pay.an",
        FslLabel("mailtitle", 180, 8, 80, "家族邮件") + FslButton("leaveSendFM", 406, 6, 26, 22, "X", "Button", "small.an") +
            FslLabel("toCaption", 20, 44, 60, "收件人") + FslEdit("EditFMailAddress", 90, 42, 320, 20, 16) +
            FslLabel("titleCaption", 20, 74, 60, "主题") + FslEdit("EditFMailTitle", 90, 72, 320, 20, 20) +
            FslEdit("EditFMailText", 20, 104, 400, 180, 200) + FslButton("confirmSendFM", 120, 298, 80, 26, "发送") +
            FslButton("cancelSendFM", 240, 298, 80, 26, "取消") + FslPicture("FamilyMailBG1", 0, 0, 10, 10, "empty.an"));
    // The order decides the stacking: with earlier siblings in front, the pop-up windows come
    // before the shop's panels and the full-size backdrop comes last. Moved forward, shopbg would
    // cover whatever follows it.
    const std::string frame = FslLabel("shopcaption", 20, 14, 200, "家族商店", 20, "FFFFE080") + pay + mail + sawPre + shop +
                              preview + leave + LayoutElement("Label", "shortcut", 0, 0, 1, 1, "labeltext=\"\"") +
                              FslPicture("shopbg", 0, 0, 800, 600, "bg.an");
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMain", 0, 0, 800, 600, "", frame) + "</Screen>\n";
}

// The donation and consumption lists share one rectangle, as do their backgrounds, so one list
// with its background has to be hidden while the other shows. The donation box is finished first,
// as `come`, and joined beside the main window at the end.
std::string FortuneDialog() {
    std::string pages;
    for (int i = 0; i < 6; ++i) pages += FslButton(FslN("CBNum", i), 110 + i * 30, 300, 26, 22, "", "CheckBox", "small.an");
    // The amount field is limited to nine characters, so the largest sum is 999999999, which still
    // fits a signed 32-bit integer.
    const std::string come = FslPicture(
        "WinComeDown", 80, 90, 280, 150, "pay.an",
        FslLabel("comecaption", 20, 14, 240, "请输入捐献的M币数量") + FslLabel("mycaption", 20, 44, 80, "我的M币") +
            FslLabel("LabelMyMoney_inFortuneDlg", 110, 44, 120) +
            LayoutElement("EditBox", "Edit_HowMuch2ComeDown", 20, 72, 240, 20,
                          "color=\"FFFFFFFF\" background=\"field.an\" limittext=\"9\"") +
            FslButton("BnConfirm_inFortune", 40, 110, 80, 26, "确定") + FslButton("BnCancel_inFortune", 160, 110, 80, 26, "取消"));
    // The column count comes from `widths` itself, so the two cannot disagree. The widths have to
    // fit the list's 400: the donation columns sum to 390, the consumption columns to exactly 400.
    const auto list = [](const char* name, const std::vector<int>& widths) {
        std::string cols = "<Columns count=\"" + std::to_string(widths.size()) + "\">";
        for (int width : widths) cols += "<Column width=\"" + std::to_string(width) + "\" color=\"FFF0F0F0\"/>";
        return LayoutElement("ReportList", name, 20, 120, 400, 170, "height=\"30\"", cols + "</Columns>\n");
    };
    const std::string body =
        FslButton("BnCloseFamFortune", 406, 6, 26, 22, "X", "Button", "small.an") +
        FslLabel("fortunetitle", 180, 8, 100, "家族金库") + FslLabel("LabelPlayerName_inFortuneDlg", 20, 40, 180) +
        FslLabel("LabelFamName_inFortuneDlg", 220, 40, 180) + FslLabel("cashcaption", 20, 64, 70, "金库M币") +
        FslLabel("LabelFamCash_inFortuneDlg", 90, 64, 100) + FslButton("BnDonation", 330, 60, 80, 26, "捐献") +
        FslButton("CBDonation", 20, 92, 80, 24, "捐献记录", "CheckBox", "tab.an") +
        FslButton("CBConsume", 104, 92, 80, 24, "消费记录", "CheckBox", "tab.an") +
        FslPicture("WinBG_Donation", 16, 116, 408, 178, "listbg.an") + FslPicture("WinBG_Consume", 16, 116, 408, 178, "listbg.an") +
        list("FamDonationList", {150, 110, 130}) + list("FamConsumeList", {110, 120, 80, 90}) + pages +
        FslButton("BnPrimeInFortuneDlg", 70, 300, 30, 22, "<", "Button", "small.an") +
        FslButton("BnNextInFortuneDlg", 300, 300, 30, 22, ">", "Button", "small.an") +
        FslButton("BnLeaveFamFortune", 180, 332, 80, 26, "离开");
    // The donation box is a sibling of the main window, not inside it: the dialog disables the main
    // window while the box is open.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinFamFortuneFrame", 180, 100, 440, 370, "",
                         FslPicture("WinFamFortune", 0, 0, 440, 370, "panel.an", body) + come) +
           "</Screen>\n";
}

using FslPixels = std::vector<uint32_t>;

// Stores ARGB colours row by row, pixel (x, y) at y * w + x, so callers that draw over the result
// have to use the same formula. A `width` of 0 gives a plain tile, since no x or y passes the edge
// test then.
FslPixels FslBox(int w, int h, uint32_t fill, uint32_t border, int width) {
    FslPixels pixels(static_cast<size_t>(w * h), fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < width || y < width || x >= w - width || y >= h - width) pixels[static_cast<size_t>(y * w + x)] = border;
    return pixels;
}

// Picks step i on a colour wheel of `of` steps: three cosines a third of a turn apart give red,
// green and blue as 150 plus or minus 100, so each stays within its byte. i = 0 gives 250, 100,
// 100, that is 0xFFFA6464. An i above `of` goes round again, as for the props, where it reaches 16
// of 7. `of` must not be 0.
uint32_t FslHue(int i, int of) {
    const double a = 6.2831853 * i / of;
    auto channel = [&](double shift) { return static_cast<uint32_t>(150 + 100 * std::cos(a + shift)); };
    return 0xFF000000u | channel(0) << 16 | channel(2.094) << 8 | channel(4.189);
}

// An item's small picture: a framed tile in the item's colour with `marks` light stripes.
FslPixels FslItem(int size, uint32_t colour, int marks) {
    FslPixels p = FslBox(size, size, colour, 0xFF402818u, 3);
    // Stripe m covers six rows from 14 + 12 * m: rows 14 to 19 for the first, 50 to 55 for the
    // fourth. The second bound keeps stripes off the lower frame; on an 80-pixel tile a sixth one
    // would draw nothing.
    for (int m = 0; m < marks; ++m)
        for (int y = 14 + m * 12; y < 20 + m * 12 && y < size - 6; ++y)
            for (int x = 12; x < size - 12; ++x) p[static_cast<size_t>(y * size + x)] = 0xFFFFF4D0u;
    return p;
}

// Collects one picture set: paths and animations stay here until Write needs them, while finished
// files go straight into the caller's vector. `files` is a reference, so that vector must outlive
// the set. Brace initialization fills the members in this order.
struct FslSet {
    std::string folder;
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>>& files;

    // Stores a picture and a one-frame animation for it. `anim` must end in ".an", because its
    // last three characters are cut off unchecked: "bg.an" gives the file FamilyShop\bg.png and
    // the animation familyshop\bg.an. `pixels` has to hold w * h values.
    void Add(const std::string& anim, const FslPixels& pixels, int w, int h) {
        const std::string file = folder + anim.substr(0, anim.size() - 3) + ".png";
        pictures.push_back(file);
        files.push_back({file, EncodePng(pixels, static_cast<uint32_t>(w), static_cast<uint32_t>(h))});
        std::string lower = folder + anim;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // The frame names its picture by index, so the push to `pictures` has to come first; the
        // first Add thus gets index 0.
        animations.push_back(PicSetAnimation{lower, {PicSetFrame{static_cast<uint32_t>(pictures.size() - 1)}}});
    }
    // A picture added after this call would have its PNG but no entry in the tables, and a second
    // call would append the three tables again.
    void Write() {
        const PicSetTables tables = WritePicSet(pictures, animations);
        files.push_back({folder + "pid.dat", tables.pid});
        files.push_back({folder + "ani.dat", tables.ani});
        files.push_back({folder + "ann.dat", tables.ann});
    }
};

}  // namespace

std::vector<std::pair<std::string, std::string>> FamilyShopLayouts() {
    return {{"FamilyShop\\FamilyShop.xml", ShopScreen()}, {"FamilyFortuneDlg\\FamilyFortuneDlg.xml", FortuneDialog()}};
}

// Each picture's size is given twice, to the painter and to Add, and the two must agree. The set's
// pictures come first, then its three tables, then 24 loose item pictures.
std::vector<std::pair<std::string, std::string>> FamilyShopPictureFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    FslSet set{"FamilyShop\\", {}, {}, files};
    set.Add("bg.an", FslBox(800, 600, 0xFF2E2438u, 0xFF2E2438u, 0), 800, 600);
    set.Add("shop.an", FslBox(580, 400, 0xE0302040u, 0xFFC8A0E0u, 2), 580, 400);
    set.Add("side.an", FslBox(190, 320, 0xE0302040u, 0xFFC8A0E0u, 2), 190, 320);
    set.Add("preview.an", FslBox(190, 200, 0xE0302040u, 0xFFC8A0E0u, 2), 190, 200);
    set.Add("slot.an", FslBox(260, 160, 0xF0403050u, 0xFFE0C8FFu, 2), 260, 160);
    set.Add("pay.an", FslBox(440, 340, 0xF8282038u, 0xFFFFD080u, 3), 440, 340);
    set.Add("club.an", FslBox(480, 400, 0xFF8A6A4Au, 0xFF5A3A2Au, 3), 480, 400);
    set.Add("button.an", FslBox(80, 26, 0xFF7050A0u, 0xFFE0C8FFu, 1), 80, 26);
    set.Add("tab.an", FslBox(84, 26, 0xFF5A4080u, 0xFFE0C8FFu, 1), 84, 26);
    set.Add("grey.an", FslBox(80, 26, 0xFF585060u, 0xFF908898u, 1), 80, 26);
    set.Add("small.an", FslBox(30, 22, 0xFF7050A0u, 0xFFE0C8FFu, 1), 30, 22);
    set.Add("field.an", FslBox(320, 20, 0xFF201830u, 0xFF9080B0u, 1), 320, 20);
    set.Add("thumb.an", FslBox(14, 20, 0xFFE0C8FFu, 0xFF7050A0u, 1), 14, 20);
    set.Add("own.an", FslBox(60, 20, 0xFFC03040u, 0xFFFFE0E0u, 1), 60, 20);
    set.Add("money.an", FslBox(84, 20, 0xFFF4ECD8u, 0xFF9080B0u, 1), 84, 20);
    // Four zero pixels make a fully transparent 2 by 2 picture, used where an item's place has
    // nothing of its own to show.
    set.Add("empty.an", FslPixels(4, 0u), 2, 2);
    const char* pre[5] = {"precheck", "prebbs", "preaffiche", "preclock", "prebank"};
    const int looks[5] = {4, 4, 2, 2, 2};
    // The hue follows look + k, so precheck2 and prebbs1 share a colour and differ by their
    // stripes, two against one.
    for (int k = 0; k < 5; ++k)
        for (int look = 1; look <= looks[k]; ++look)
            set.Add(std::string(pre[k]) + std::to_string(look) + ".an", FslItem(100, FslHue(look + k, 6), look), 100, 100);
    set.Write();
    // The items' small pictures, loaded one by one by name.
    const char* folders[6] = {"SignIn_small\\check", "Message_small\\message", "Affiche_small\\affiche",
                              "Clock_small\\clock", "CashBox_small\\bank", "Prop_small\\prop"};
    // Pictures per section, in the order of the shop's tabs and numbered from 1. They enter no
    // table of the set. The stripe count 1 + i % 4 runs 2, 3, 4, 1 and repeats.
    const int counts[6] = {4, 3, 2, 2, 2, 11};
    for (int s = 0; s < 6; ++s)
        for (int i = 1; i <= counts[s]; ++i)
            files.push_back({std::string("FamilyShop\\") + folders[s] + std::to_string(i) + ".png",
                             EncodePng(FslItem(80, FslHue(i + s, 7), 1 + i % 4), 80, 80)});
    return files;
}

// Compares the whole name, so the closing backslash counts: without it the name does not match.
// Only A to Z are folded, independent of the locale.
bool IsFamilyShopPictureSet(const std::string& set) {
    std::string lower = set;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "familyshop\\";
}
