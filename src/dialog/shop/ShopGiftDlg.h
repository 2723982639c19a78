// The mall's gift dialogs: an item, or a pet, given to another player with a title and a
// message, through 5008 (or 59006 in a flash sale).
#pragma once

#include "dialog/shop/ShopDlg.h"

class CShopGiftDlg : public CShopDlg {
public:
    static constexpr uint32_t HALF_CARD_A = 101036, HALF_CARD_B = 101037;

    CShopGiftDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice);

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    bool IsPetGift() const { return m_pet != 0; }

protected:
    CShopGiftDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice, bool pet);

private:
    float GiftDiscount(bool mOption) const;
    void FillGiftPrices();
    void OnGiftFriendToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGiftPriceToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGiftPriceSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnGiftOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SendGift();

    uint8_t m_pet = 0;
    uint8_t m_giftByte = 0;
};

class CShopPetGiftDlg final : public CShopGiftDlg {
public:
    CShopPetGiftDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice)
        : CShopGiftDlg(item, owner, flashPrice, true) {}
};
