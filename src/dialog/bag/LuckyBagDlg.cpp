// The bag's lucky-bag exchange: one of three lucky bags for fortune coins, and the prize it held.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "sound/SoundPlayer.h"
#include "system/RuntimeLog.h"

namespace {

// Offers three lucky bags as check boxes, sends the ticked one as an exchange and shows the prize
// the answer names. OnCheck unticks the other boxes, and OnConfirm reads the boxes themselves, not
// the remembered choice. m_exchange keeps the choice that was sent, so that OnMessage can pair the
// answer with it and drop one nobody asked for. Open and OnClose mirror each other: what one hides
// or disables in the bag window, the other brings back.
constexpr uint32_t kLuckyFirstPrize = 100969;
constexpr int kLuckyPrizeSound = 261;
constexpr const char* kLuckyHiddenViews[] = {"ItemEquipped2", "ItemEquipped4", "ItemEquipped6"};

std::string LuckyBox(int choice) { return "ConfirmChangeCheck" + std::to_string(choice + 1); }


}  // namespace

// Some prizes have two ids under one name; a prize with a single id repeats it in the table.
// 100966 stands outside the table because its name depends on the choice too: 0 gives 5, 1 gives
// 10 and any other value 30. An unlisted id gets the last text, so the result is never null.
const char* CLuckyBagWin::PrizeName(uint32_t itemId, int32_t ticked) {
    static const struct {
        uint32_t first, second;
        const char* name;
    } kPairs[] = {{12828, 12829, "钻石手镯"}, {12830, 12831, "胡子表情"}, {12832, 12834, "尖刺项圈"}, {12833, 12835, "尖刺手环"},
                  {12845, 12846, "护心镜"},   {12868, 12869, "牛角帽"},   {12872, 12873, "兔子项链"}, {12875, 12876, "大哥大手机"},
                  {12880, 12881, "鲜花手镯"}, {12884, 12885, "小熊项链"}, {100963, 100963, "拜年卡"}, {100964, 100964, "拜天地卡"},
                  {101227, 101227, "恭贺新春"}, {1000132, 1000132, "雪人"}};
    for (const auto& pair : kPairs)
        if (itemId == pair.first || itemId == pair.second) return pair.name;
    if (itemId == 100966) return ticked == 0 ? "5个胖红包" : ticked == 1 ? "10个胖红包" : "30个胖红包";
    return "不知道了";
}

void CLuckyBagWin::Bind() {
    for (int choice = 0; choice < kChoices; ++choice) BindClick(LuckyBox(choice), this, &CLuckyBagWin::OnCheck);
    BindClick("ConfirmChange", this, &CLuckyBagWin::OnConfirm);
    BindClick("ChangeClose", this, &CLuckyBagWin::OnClose);
    for (int choice = 0; choice < kChoices; ++choice) {
        // Labels count from 1 and prices from 0: PrizeExplain1 shows kPrices[0].
        const std::string label = "PrizeExplain" + std::to_string(choice + 1);
        SetLabelText(label, "所需福币" + std::to_string(kPrices[choice]));
        if (auto* text = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(label))) text->SetColor(0xFF3E074C);
    }
}

void CLuckyBagWin::Open(uint32_t) {
    bag_win::Open("NewYear_Change", true);
    ShowControl("ConfirmChange", true);
    ShowControl("ChangeClose", true);
    DisableControl("WinItemMain");
    // The first box is ticked; the remembered choice stays as it was.
    for (int choice = 0; choice < kChoices; ++choice) bag_win::SetChecked(LuckyBox(choice), choice == 0);
    for (const char* view : kLuckyHiddenViews) HideControl(view);
    // No message tells the client its fortune coins: the server weighs the price.
    EnableControl("ConfirmChange", !m_exchange.IsPending());
    // The shown items run downwards from the first one: choice 0 shows 100969, choice 1 shows
    // 100968 and choice 2 shows 100967.
    for (int choice = 0; choice < kChoices; ++choice) {
        const std::string n = std::to_string(choice + 1);
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("GetPrizeAvt" + n)))
            view->ShowItem(static_cast<int32_t>(kLuckyFirstPrize - static_cast<uint32_t>(choice)), 1);
        ShowControl("GetPrizeAvt" + n, true);
        ShowControl("PrizeExplain" + n, true);
    }
}

void CLuckyBagWin::OnCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    int clicked = -1;
    for (int choice = 0; choice < kChoices; ++choice)
        if (bag_win::Is(source, LuckyBox(choice))) clicked = choice;
    if (clicked < 0) return;
    for (int choice = 0; choice < kChoices; ++choice)
        if (choice != clicked) bag_win::SetChecked(LuckyBox(choice), false);
    // A second click on the remembered choice flips its box here and stores kChoices, which
    // matches no box, so the next click on any of them is remembered as a new choice.
    if (m_choice == clicked) {
        bag_win::SetChecked(LuckyBox(clicked), !bag_win::IsChecked(LuckyBox(clicked)));
        m_choice = kChoices;
    } else {
        m_choice = clicked;
    }
}

void CLuckyBagWin::OnConfirm(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    // The loop runs downwards and overwrites, so the lowest ticked choice wins; -1 is left when
    // none is ticked.
    int ticked = -1;
    for (int choice = kChoices - 1; choice >= 0; --choice)
        if (bag_win::IsChecked(LuckyBox(choice))) ticked = choice;
    if (ticked < 0) {
        OpenNoticeBox(1, "请选择一种福袋！");
        return;
    }
    // The choice goes out as one byte and is also given to m_exchange, from which OnMessage gets
    // it back. A Send that gives false has sent nothing.
    if (!m_exchange.Send(ticked, plat::CMsg(MSG_LUCKY_BAG_REQ) << static_cast<uint8_t>(ticked), 1))
        LOG_INFO("CLuckyBagWin::OnConfirm", "an exchange is already out");
}

void CLuckyBagWin::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_LUCKY_BAG_ACK) return;
    // Taken before the message is read, so a damaged or refused answer uses up the exchange as
    // well.
    const std::optional<int32_t> asked = m_exchange.TakeAnswer();
    if (!asked) {
        LOG_WARNING("CLuckyBagWin::OnMessage", "lucky-bag answer without an exchange out dropped");
        return;
    }
    // The coins are spent whether or not the window is still open: the prize is shown all the same.
    int32_t result = 0;
    uint32_t itemId = 0;
    msg >> result;
    // The item id is read for result 0 alone, and the test below covers both reads.
    if (result == 0) msg >> itemId;
    if (msg.IsBad()) {
        LOG_WARNING("CLuckyBagWin::OnMessage", "damaged lucky-bag answer dropped");
        return;
    }
    if (result != 0) return;
    // Named by the choice that was sent, not by the boxes as they are now: 100966 for choice 1 is
    // "10个胖红包" even if another box has been ticked since.
    if (CNoticeDlg* box = OpenNoticeBox(12, "")) box->SetNewYearAward(static_cast<int32_t>(itemId), PrizeName(itemId, *asked), 0);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kLuckyPrizeSound);
    bag_win::AskForBag();
}

// m_exchange is left alone, so closing the window does not forget an exchange that is still out.
void CLuckyBagWin::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    bag_win::Open("NewYear_Change", false);
    HideControl("ConfirmChange");
    HideControl("ChangeClose");
    EnableControl("WinItemMain", true);
    for (const char* view : kLuckyHiddenViews) ShowControl(view, true);
}
