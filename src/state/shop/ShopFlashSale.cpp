// The flash sale panel: the product on sale and the next one, the countdown to the start or the
// end of the sale, and the time asked for every 15 s (and, once a countdown has run out, at most
// once a second until the answer restarts it).
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "dialog/DialogControls.h"
#include "platform/core/Time.h"
#include "state/shop/StateShop.h"

namespace {

// Shows a timed sale from two kinds of answer that meet in m_sale: the goods answer replaces it
// whole and redraws the products, while the time answer updates the phase, the product, the pieces
// left and the countdown. A time answer whose phase differs from the stored one requests the goods
// again. UpdateRushShopCountdown derives the remaining time from the seconds last received and the
// clock at that moment, and sends the time requests itself. Product ids are looked up in the
// catalogue whenever the panel is drawn or hovered.
constexpr uint32_t kSaleTimeRequestMs = 15000;
constexpr uint32_t kSaleRunOutGapMs = 1000;
constexpr float kSaleHoverZoom = 0.07f;
constexpr uint32_t kSaleTurningIds = 100000;
constexpr uint32_t kSaleTurnStepMs = 10;

void SaleSend(uint16_t id) { SendToServer(CMsg(id), 1); }

void SaleNumber(const char* name, int64_t value) { SetLabelText(name, std::to_string(value)); }

void SaleDigits(const char* name, uint32_t value) {
    if (auto* digits = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) digits->SetUnsignedNumber(value);
}

// The format must take exactly one long long, since nothing else is passed; text beyond 63
// characters is cut.
std::string SaleFormat(const char* format, int64_t value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    return text;
}

// Matches the sale's goods ids against record ids, not item ids. Gives null without a catalogue or
// a matching record, so callers test the result first.
const CItemInfo* SaleRecord(uint32_t goodsId) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return nullptr;
    const auto found = CItemCatalog::FindByRecordId(catalog->items, goodsId);
    return found == catalog->items.end() ? nullptr : *found;
}

// The catalogue's text of an item, the product's tooltip.
std::string SaleItemText(uint32_t itemId) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return {};
    const auto found = catalog->descriptions.find(itemId);
    return found == catalog->descriptions.end() ? std::string() : found->second;
}

// Every label that FillSaleProduct sets has to be listed here, or a product missing from the
// catalogue would leave its predecessor's text standing.
constexpr const char* kSaleLabels[] = {"ProductName",     "ProductLv",   "SpecialPrice", "Price",      "Percent",
                                       "CashSave",        "ProductCashSave", "CanBuyCount", "ProductSaled", "ProductLeave",
                                       "NextProductName", "NextProductLv", "NextProductTime", "NextProductBuyCount",
                                       "NextSpecialPrice", "NextPrice",   "NextPercent",  "NextCashSave", "NextProductLeave"};

}  // namespace

void CStateShop::OnXGRushShopAck(CMsg& msg) {
    rush::Goods goods;
    if (rush::ReadGoods(msg, goods) != rush::Read::Ok) return;
    // A sale that ended carries no products: the last ones stay known, so that a purchase still
    // out is answered with their numbers (the per-person limit of a late refusal).
    if (!goods.hasProducts) {
        // Only the phase moves on; the panel is not redrawn here.
        m_sale.phase = goods.phase;
        return;
    }
    // This replaces the phase as well, so a following time answer with the same phase does not
    // request the goods again.
    m_sale = goods;
    ShowRushShopGoods();
}

void CStateShop::OnXGRushShopTimeAck(CMsg& msg) {
    rush::Time time;
    if (rush::ReadTime(msg, time) != rush::Read::Ok) return;
    // The products change with the phase: asked for once per change.
    if (time.phase != m_sale.phase) SaleSend(rush::kGoodsReq);
    // Stored only after the comparison above; stored earlier, a change of phase would go unnoticed
    // and the goods would not be requested.
    m_sale.phase = time.phase;
    const uint32_t now = plat::timeGetTime();
    // Opens the once-a-second requests of the countdown, which hold back until a readable answer
    // has come.
    m_saleAsked = 1;
    if (time.hasSeconds) {
        m_saleSecondsLeft = time.seconds;
        // Both clocks restart together, so the next regular request is measured from this answer
        // and not from the request that led to it.
        m_saleCountdownStart = m_saleLastTimeRequest = now;
    }
    if (time.hasLeft) {
        m_sale.product = time.product;
        m_sale.left = time.left;
        // Sold pieces are derived, not received: a total of 100 with 30 left shows 70. The 64-bit
        // operands keep the difference from wrapping.
        SaleNumber("ProductSaled", int64_t{m_sale.total} - int64_t{m_sale.left});
        SaleNumber("ProductLeave", m_sale.left);
    } else if (time.phase == rush::kEndedPhase) {
        // An ended sale without a piece count drops to zero seconds, which keeps the old countdown
        // from running on.
        m_saleSecondsLeft = 0;
        m_saleCountdownStart = m_saleLastTimeRequest = now;
    }
}

// Counts on ShowRushShopGoods having blanked the labels first. The next product leaves early with
// its duration and piece counts; only the current one goes on to the price digits, the purchase
// limit and the sold count.
void CStateShop::FillSaleProduct(const CItemInfo& item, bool next) {
    const char* prefix = next ? "Next" : "";
    auto name = [prefix](const char* field) { return std::string(prefix) + field; };
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name("avtSpecialProduct"))))
        view->ShowItem(static_cast<int32_t>(item.itemId), item.gender == 1 ? 1 : 0);
    if (Ctl2D::CCtlBase* cell = FindControl(name("SpecialProduct"))) {
        const std::string tip = SaleItemText(item.itemId);
        cell->SetTipText(tip);
        cell->ShowTip(!tip.empty());
    }
    const char* suffix = item.gender == 1 ? "(男)" : item.gender == 0 ? "(女)" : "";
    SetLabelText(name("ProductName"), std::string(item.name) + suffix);
    SetLabelText(name("ProductLv"), SaleFormat("LV%lld", item.level));
    const uint32_t price = next ? m_sale.nextPrice : m_sale.price;
    SetLabelText(name("SpecialPrice"), SaleFormat("%lldM", price));
    SetLabelText(name("Price"), SaleFormat("%lldM", item.price));
    // A record without a full price gives no rate, nor keeps the last product's.
    char percent[32] = "";
    // The rate is in tenths of the full price: 30 against a full price of 120 gives 30 * 10 / 120,
    // shown as 2.5折.
    if (item.price > 0)
        std::snprintf(percent, sizeof percent, "%0.1f折",
                      static_cast<double>(static_cast<float>(price) * 10.0f) / item.price);
    SetLabelText(name("Percent"), percent);
    SaleNumber(next ? "NextCashSave" : "CashSave", int64_t{item.price} - int64_t{price});
    if (next) {
        // A duration of -1 is shown as permanent, any other as a number of days.
        SetLabelText("NextProductTime", item.days == -1 ? std::string("永久") : SaleFormat("%lld天", item.days));
        SetLabelText("NextProductBuyCount", SaleFormat("%lld件", m_sale.nextPieces));
        SaleNumber("NextProductLeave", m_sale.nextLeave);
        return;
    }
    SaleDigits("PriceNum", price);
    ShowControl("PriceX", true);
    SaleNumber("ProductCashSave", int64_t{item.price} - int64_t{price});
    SaleNumber("CanBuyCount", m_sale.buyLimit);
    SaleNumber("ProductSaled", int64_t{m_sale.total} - int64_t{m_sale.left});
    SaleNumber("ProductLeave", m_sale.left);
}

// Blanks everything before filling, so an id without a catalogue record leaves its labels empty.
// It reads only m_sale and the catalogue and can be repeated at will.
void CStateShop::ShowRushShopGoods() {
    for (const char* view : {"avtSpecialProduct", "avtNextSpecialProduct"})
        if (auto* avatar = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(view))) avatar->ShowItem(0, 0);
    for (const char* cell : {"SpecialProduct", "NextSpecialProduct"})
        if (Ctl2D::CCtlBase* control = FindControl(cell)) control->ShowTip(false);
    for (const char* label : kSaleLabels) SetLabelText(label, "");
    SaleDigits("PriceNum", 0);
    HideControl("PriceX");
    HideControl("NextPriceX");
    if (const CItemInfo* item = SaleRecord(m_sale.product)) FillSaleProduct(*item, false);
    if (const CItemInfo* item = SaleRecord(m_sale.nextProduct)) FillSaleProduct(*item, true);
}

void CStateShop::OnFlashProductHover(Ctl2D::CCtlElement* source, uint32_t leaving) {
    const bool next = source == static_cast<Ctl2D::CCtlElement*>(FindControl("NextSpecialProduct"));
    if (!next && source != static_cast<Ctl2D::CCtlElement*>(FindControl("SpecialProduct"))) return;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(next ? "avtNextSpecialProduct" : "avtSpecialProduct"));
    if (!view) return;
    if (leaving != 0) {
        // The zoom is added and taken away, not set, so the scale returns to its start only if
        // each entry is matched by one leave.
        view->m_fScaleX -= kSaleHoverZoom;
        view->m_fScaleY -= kSaleHoverZoom;
        view->SetYaw(0);
        view->StopTimer();
        return;
    }
    view->m_fScaleX += kSaleHoverZoom;
    view->m_fScaleY += kSaleHoverZoom;
    // Worn items turn to show all sides; props and action cards keep still.
    const CItemInfo* item = SaleRecord(next ? m_sale.nextProduct : m_sale.product);
    if (item && item->itemId < kSaleTurningIds) view->StartTimer(kSaleTurnStepMs);
}

// The seconds run to the start before the selling phase and to the end during it; in a later phase
// both windows stay hidden.
void CStateShop::UpdateRushShopCountdown(uint32_t now) {
    const uint8_t phase = m_sale.phase;
    HideControl("SpecialBuyingWin");
    HideControl("SpecialWaitingWin");
    if (phase < rush::kSellingPhase) {
        ShowControl("SpecialWaitingWin", true);
        ShowControl("begintime", true);
        HideControl("leavetime");
    } else if (phase == rush::kSellingPhase) {
        ShowControl("SpecialBuyingWin", true);
        ShowControl("leavetime", true);
        HideControl("begintime");
    }
    int64_t seconds = 0;
    // With 90 s received and 30500 ms gone by, 90 - 30 leaves 60 s, shown as 00:01:00. A clock
    // reading before the start counts as zero.
    if (now >= m_saleCountdownStart) seconds = int64_t{m_saleSecondsLeft} - (now - m_saleCountdownStart) / 1000;
    // Zero itself is not yet run out, so the first extra request waits one more second after the
    // display reaches 00:00:00.
    if (seconds < 0) {
        // Run out: asked again at most once a second until an answer restarts it (before the
        // first answer the 15-s request asks).
        if (m_saleAsked && phase <= rush::kSellingPhase && now - m_saleLastRunOutRequest >= kSaleRunOutGapMs) {
            SaleSend(rush::kTimeReq);
            m_saleLastRunOutRequest = now;
        }
        seconds = std::max<int64_t>(seconds, 0);
    }
    // Only the hours are capped: 1000000 s is 277 h 46 min 40 s and shows as 255:46:40.
    const int64_t hours = std::min<int64_t>(seconds / 3600, 255);
    const int64_t minutes = seconds % 3600 / 60, rest = seconds % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(rest));
    SetLabelText("SpecialWaitLabel", text);
    SaleDigits("startTimeH", static_cast<uint32_t>(hours));
    SaleDigits("startTimeM", static_cast<uint32_t>(minutes));
    SaleDigits("startTimeS", static_cast<uint32_t>(rest));
    // Sent in every phase. The unsigned difference stays right when the millisecond clock wraps
    // round.
    if (now - m_saleLastTimeRequest > kSaleTimeRequestMs) {
        SaleSend(rush::kTimeReq);
        m_saleLastTimeRequest = now;
    }
}
