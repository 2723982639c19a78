/*
 * Turns server answers into plain records and puts bangle pictures, captions and gift rows onto
 * named controls. The readers fill a local record and hand it over after the last successful read,
 * so a caller's data is never half replaced. For the gift list, ReadBangleGifts supplies the
 * records, GiftRow turns one into five texts, and ShowGiftRows writes them to the labels
 * GiftLabelName names. No state is kept between calls, and a missing picture or placement target
 * is skipped.
 */
#include "dialog/bangle/BangleParts.h"

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "dialog/DialogControls.h"
#include "MsgHelpers.h"
#include "platform/core/Gbk.h"

namespace bangle_parts {

std::string BanglePicture(uint32_t itemId, const char* suffix) {
    return kPicturePrefix + std::to_string(itemId) + suffix;
}

const char* BangleName(uint32_t itemId) {
    switch (itemId) {
    case 102005: return "星耀独角兽";
    case 102006: return "美秒音乐";
    case 102027: return "暖暖爱心";
    case 102080: return "星月传奇";
    default: return nullptr;
    }
}

// A true return means the message was readable, not that the request succeeded: with a non-zero
// code, result is set and counts keeps its earlier values, so callers must check result too.
bool ReadBangleCounts(plat::CMsg& msg, uint32_t& result, BangleCounts& counts) {
    uint32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return false;
    if (code != 0) {
        result = code;
        return true;
    }
    BangleCounts read;
    msg >> read.boxes >> read.categoryOne >> read.categoryZero >> read.workshop;
    if (msg.IsBad()) return false;
    result = 0;
    counts = read;
    return true;
}

bool ReadBangleEntry(plat::CMsg& msg, BangleEntry& entry) {
    BangleEntry read;
    msg >> read.result;
    if (msg.IsBad()) return false;
    if (read.result == 0) {
        msg >> read.category >> read.bangleId;
        if (msg.IsBad()) return false;
        // An id of 0 ends the entry, so neither title nor texts may be read after it; trying would
        // fail on a message that is complete.
        if (read.bangleId != 0) {
            msg >> read.titleId;
            if (msg.IsBad() || !CMsgReadText(msg, read.first, kEntryTextBytes) ||
                !CMsgReadText(msg, read.second, kEntryTextBytes))
                return false;
        }
    }
    entry = std::move(read);
    return true;
}

bool ReadBangleGifts(plat::CMsg& msg, std::vector<BangleGift>& gifts, std::string* notes) {
    uint32_t count = 0;
    msg >> count;
    // Checked before the vector is sized, so a false count cannot cause a large allocation. Three
    // gifts need at least 24 bytes. The 64-bit product matters: 0x20000000 * 8 would wrap to 0 in
    // 32 bits and pass.
    if (msg.IsBad() || uint64_t{count} * kGiftRecordMinBytes > msg.GetRemaining()) return false;
    std::vector<BangleGift> read(count);
    size_t cut = 0;
    // Reads one name and counts it when it is over the limit: a 300-byte name is cut to at most
    // 254 bytes and the message reading goes on.
    auto name = [&](std::string& text) {
        std::string raw;
        if (!msg.ReadString(raw)) return false;
        if (raw.size() > kGiftNameBytes) ++cut;
        text = plat::CutGbk(raw, kGiftNameBytes);
        return true;
    };
    for (BangleGift& gift : read) {
        if (!name(gift.giver) || !name(gift.receiver)) return false;
        msg >> gift.bangleId;
        if (msg.IsBad()) return false;
    }
    gifts = std::move(read);
    if (notes != nullptr && cut > 0) *notes += std::to_string(cut) + " gift names cut to " + std::to_string(kGiftNameBytes) + " bytes";
    return true;
}

std::string GiftLabelName(int row, int column) {
    return "Broadcast" + std::to_string(row) + std::to_string(column);
}

GiftRowTexts GiftRow(const std::vector<BangleGift>& gifts, int position, int row) {
    GiftRowTexts texts;
    // Position 5 and row 4 give index 9. The 64-bit sum cannot overflow, and a negative index is
    // rejected before the unsigned comparison.
    const int64_t index = int64_t{position} + row;
    if (index < 0 || static_cast<uint64_t>(index) >= gifts.size()) {
        texts.fill(std::string());
        return texts;
    }
    const BangleGift& gift = gifts[static_cast<size_t>(index)];
    texts[0] = gift.giver;
    texts[1] = "赠送";
    texts[2] = gift.receiver;
    texts[3] = "手镯给";
    if (const char* name = BangleName(gift.bangleId)) texts[4] = name;
    return texts;
}

void ShowGiftRows(const std::vector<BangleGift>& gifts, int position) {
    if (position < 0 || position > kGiftLastPosition) return;
    for (int row = 0; row < kGiftRows; ++row) {
        const GiftRowTexts texts = GiftRow(gifts, position, row);
        for (int column = 0; column < kGiftColumns; ++column)
            if (texts[static_cast<size_t>(column)]) SetLabelText(GiftLabelName(row, column), *texts[static_cast<size_t>(column)]);
    }
}

void PutBanglePicture(const std::string& control, const std::string& picture) {
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(control));
    if (target == nullptr) return;
    const std::string shown = picture.empty() ? std::string(kEmptyPicture) : picture;
    // A plain label of the layout has no animation to take frames yet.
    if (target->GetAnimation() == nullptr) {
        target->AttachAnimation(shown.c_str(), nullptr);
        return;
    }
    // A picture that is not loaded must not leave the previous bangle standing.
    target->SetFrames({});
    SetControlPicture(control, shown);
}

void PlaceBangleControl(const std::string& control, int x, int y) {
    Ctl2D::CCtlBase* target = FindControl(control);
    if (target == nullptr) return;
    plat::D3DXVECTOR2 local(static_cast<float>(x), static_cast<float>(y));
    // Control coordinates are relative to the parent, so the screen position is converted first;
    // without a parent it is used as given.
    if (Ctl2D::CCtlBase* parent = target->GetParent()) local = parent->ToLocal(local);
    target->m_fX = local.x;
    target->m_fY = local.y;
}

void StyleBangleText(const std::string& label) {
    constexpr uint32_t kTextColour = 0xFFFFE23D, kShadowColour = 0xFF4A2B5E;
    if (auto* text = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(label))) text->SetColor(kTextColour);
    SetControlShadow(label, kShadowColour);
}

}  // namespace bangle_parts
