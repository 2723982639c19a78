// The mall's set dialogs and the on-sale dialog. A set (suit, recent set or package) bundles up to
// six items under one price: the pack dialog buys it for the player or bills a friend, the pack
// gift dialog gives it to another player. The on-sale dialog buys an item on sale beside its
// normal price.
// ShopPackDlg.cpp: the pack dialogs and their price listing; ShopOnsaleDlg.cpp: the on-sale dialog.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/shop/ShopDlg.h"

namespace shop_pack {

// What a pack's price listing reads.
struct ListingInputs {
    bool pointsFilter = false;  // the "P" button
    bool mFilter = false;       // the "M" button
    uint32_t category = 0;      // the shop's shown category
    uint8_t upgrade = 0;        // percent, 0 none
    uint16_t level = 0;
    float shopDiscount = 10.0f;
};

enum class Listed { Own, M, G };
struct Listing {
    Listed listed = Listed::Own;
    float discount = 10.0f;
    // The first option's preview: amount and kind (0 G, 1 M); no preview when `preview` is false.
    bool preview = false;
    int kind = 0;
    int64_t amount = 0;
};
// Which options a set lists, at which discount, and what its first option previews.
Listing ListOptions(const ListingInputs& in, uint32_t setCategory, int32_t firstPrice, bool hasFirst);
// The M preview of an option at the discount, by level and upgrade; false for none.
bool MPreview(const ListingInputs& in, uint32_t setCategory, int32_t price, float discount, int64_t& amount);
// An option's price line in the listed currency (the row's own currency may differ).
std::string OptionText(const CItemInfo& set, bool mOption, int index, float discount);

}  // namespace shop_pack

class CShopPackDlg : public CShopDlg {
public:
    static constexpr int CONTENTS = 6;
    static constexpr uint32_t PACKAGE_CATEGORY = 14000;

    // The set is copied: the catalogue may rebuild its rows while the dialog is open.
    CShopPackDlg(const CItemSetInfo& set, IShopOwner* owner);

    void Create() override;
    void Activate() override;
    void Deactivate() override;
    void OnMessage(plat::CMsg& msg) override;

    const CItemSetInfo& GetSet() const { return m_set; }

    // The contents' counts and viewers, as both set dialogs show them.
    static void ShowContents(const CItemSetInfo& set, bool male);

private:
    shop_pack::ListingInputs Inputs() const;
    void ListPrices();
    void OnPackPriceToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackPaymentToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackFriendsToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackFriendPicked(Ctl2D::CCtlElement* source, int32_t row);
    void OnPackPriceSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnPackPayModeSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnPackOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    CItemSetInfo m_set;
};

// A set given to another player with a title and a message; the giver pays, at full price when
// the player holds an upgrade discount.
class CShopPackGiftDlg : public CShopDlg {
public:
    CShopPackGiftDlg(const CItemSetInfo& set, IShopOwner* owner);

    void Create() override;
    void Activate() override;
    void Deactivate() override;
    void OnMessage(plat::CMsg& msg) override;

    const CItemSetInfo& GetSet() const { return m_set; }

private:
    void ListGiftPrices();
    void OnPackGiftFriendsToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackGiftFriendPicked(Ctl2D::CCtlElement* source, int32_t row);
    void OnPackGiftPriceToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPackGiftPriceSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnPackGiftOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SendPackGift();

    CItemSetInfo m_set;
};

class CShopOnsaleDlg : public CShopDlg {
public:
    CShopOnsaleDlg(const CItemInfo* item, IShopOwner* owner);

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

private:
    void ListOnsalePrices();
    void OnOnsalePriceSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnOnsaleOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
};
