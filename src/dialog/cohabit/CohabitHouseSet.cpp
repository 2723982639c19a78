/*
 * Reads the priced decoration lists from a packed file into one shared store, and runs the dialog
 * that shows four slots of a list and buys the chosen one. The dialog holds only a category and a
 * slot number, and looks the entry up again through Selected() for the cost, the question and the
 * request. Both kinds of click end in ShowCategory, which redraws the previews and slots from that
 * pair. A purchase runs from OnBuyClick through the confirmation box to OnBuyConfirm, and its
 * answer comes back through OnMessage. The lists must be loaded before a dialog is created, or its
 * slots stay empty.
 */
#include "dialog/cohabit/CohabitHouseSet.h"

#include <cstdio>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kStyleFile = "CohabitHouseSet.dat";
constexpr const char* kStyleWho = "LoadCohabitHouseSet";

// The one writable store, built on first use. The loader fills it, while the dialogs reach it
// through List() as const.
house_set::Lists& StyleLists() {
    static house_set::Lists lists;
    return lists;
}

// Walks the file's bytes in order. A read that doesn't fit returns false and moves nothing, so
// m_at never passes the end and Left() can't wrap below zero. The reader keeps a reference, so the
// byte vector must outlive it.
class StyleReader {
public:
    explicit StyleReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    size_t Left() const { return m_bytes.size() - m_at; }
    bool U32(uint32_t& value) {
        if (Left() < 4) return false;
        value = 0;
        // Puts the number together low byte first, whatever the machine's own byte order: 64 00 00
        // 00 in hex gives 100.
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += 4;
        return true;
    }
    bool U8(uint8_t& value) {
        if (Left() < 1) return false;
        value = m_bytes[m_at++];
        return true;
    }
    bool Bytes(char* out, size_t n) {
        if (Left() < n) return false;
        std::memcpy(out, m_bytes.data() + m_at, n);
        m_at += n;
        return true;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

bool StyleStop(const std::string& why) {
    LOG_WARNING(kStyleWho, std::string(kStyleFile) + ": " + why);
    return false;
}

// The cast gives null for a missing control or another type, and the call then does nothing.
void StyleCheck(const std::string& name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

void StyleClickSound(Ctl2D::CCtlBase* control) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) button->m_bCommandSoundOn = 1;
}

std::string StyleName(const HouseSetEntry& entry) { return std::string(entry.name, strnlen(entry.name, sizeof entry.name)); }

}  // namespace

namespace house_set {

// Sections must come as 1, 2, 3 and land in lists 0, 1, 2, so category 2 is the file's section 3.
// If entry 5 of section 2 is bad, list 0 stays whole, list 1 keeps entries 0 to 4 and list 2 is
// empty.
bool Parse(const std::vector<uint8_t>& bytes, Lists& lists) {
    for (auto& list : lists) list.clear();
    StyleReader in(bytes);
    uint32_t format = 0;
    if (!in.U32(format) || format != kFormat) return StyleStop("format " + std::to_string(format) + " is not 100");
    for (uint32_t section = 1; section <= kLists; ++section) {
        uint32_t number = 0, count = 0;
        if (!in.U32(number) || number != section)
            return StyleStop("section " + std::to_string(number) + " where " + std::to_string(section) + " belongs");
        if (!in.U32(count)) return StyleStop("section " + std::to_string(section) + " has no count");
        // Dividing the bytes left avoids a product that could overflow: with 81 bytes left one
        // entry of 41 fits, with 82 two do. This check also covers the four reads below, which is
        // why their results aren't tested.
        if (count > in.Left() / kEntryBytes)
            return StyleStop("section " + std::to_string(section) + " counts " + std::to_string(count) + " past the end");
        std::vector<HouseSetEntry>& list = lists[section - 1];
        for (uint32_t i = 0; i < count; ++i) {
            HouseSetEntry entry;
            // Read field by field because the struct isn't the file's layout: 4 + 1 + 4 + 32 makes
            // the 41 bytes, while `reserved` has no bytes in the file and the struct may hold
            // padding.
            in.U32(entry.itemId);
            in.U8(entry.currency);
            in.U32(entry.price);
            in.Bytes(entry.name, sizeof entry.name);
            if (!std::memchr(entry.name, 0, sizeof entry.name))
                return StyleStop("entry " + std::to_string(i) + " of section " + std::to_string(section) +
                                 " has a name without its end");
            list.push_back(entry);
        }
    }
    return true;
}

// A category outside 0 to 2 gives a lasting empty list, so callers need only compare their index
// with its size.
const std::vector<HouseSetEntry>& List(int category) {
    static const std::vector<HouseSetEntry> none;
    return category >= 0 && category < kLists ? StyleLists()[static_cast<size_t>(category)] : none;
}

std::string PriceText(const HouseSetEntry& entry) {
    char text[32];
    std::snprintf(text, sizeof text, entry.currency != 0 ? "%dG币" : "%dM币", static_cast<int32_t>(entry.price));
    return text;
}

}  // namespace house_set

void LoadCohabitHouseSet() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes(kStyleFile, bytes)) return;
    // The result isn't needed here, since Parse logs its own failure.
    house_set::Parse(bytes, StyleLists());
}

CCohabitHouseSetDlg::CCohabitHouseSetDlg() { SetEffectFlags(true, true, true); }

CCohabitHouseSetDlg::~CCohabitHouseSetDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CCohabitHouseSetDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // The pack choice is shared state, and the list loader selects another pack, so it is set
    // again before the layout is opened.
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    CDlgBase* base = this;
    // Escape is the close button.
    m_pCloseControl = BindClick("close", base, &CDlgBase::OnCloseClick);
    StyleClickSound(m_pCloseControl);
    StyleClickSound(BindClick("return", base, &CDlgBase::OnCloseClick));
    StyleClickSound(BindClick("singlebreed", this, &CCohabitHouseSetDlg::OnBuyClick));
    HideControlRange("HouseEft_", 1, 4);
    HideControlRange("WP_", 1, 12);
    StyleClickSound(BindClick("wallpaper", this, &CCohabitHouseSetDlg::OnCategoryClick));
    StyleCheck("wallpaper", true);
    StyleClickSound(BindClick("houseeffect", this, &CCohabitHouseSetDlg::OnCategoryClick));
    StyleCheck("houseeffect", false);
    for (int i = 1; i <= SLOTS; ++i) BindClick("style" + std::to_string(i), this, &CCohabitHouseSetDlg::OnSlotClick);
    if (const CPlayerMgr* players = CPlayerMgr::Instance(); players && players->ownPlayer) {
        SetLabelText("Spare_M", std::to_string(players->ownPlayer->mCoins));
        SetLabelText("Spare_G", std::to_string(players->ownPlayer->gCoins));
    }
    ShowCategory(m_nCategory, m_nSelection);
}

// Redraws everything from a blank state. Callers set m_nCategory and m_nSelection first and pass
// those same values, because the cost at the end comes from Selected(), which reads the members.
void CCohabitHouseSetDlg::ShowCategory(int category, int selection) {
    HideControlRange("HouseEft_", 1, 4);
    HideControlRange("WP_", 1, 12);
    if (category == 2) {
        ShowControl("HouseEft_" + std::to_string(selection + 1), true);
    } else if (category == 1) {
        const CRoomMemberData* house = CRoomMemberData::Instance();
        const int level = house ? house->houseKind : 0;
        // The twelve wallpaper pictures are four for each house level: level 2 with selection 1
        // shows (2 - 1) * 4 + 1 + 1, that is WP_6. Without a house, or at a level outside 1 to 3,
        // none is shown.
        if (level >= 1 && level <= 3) ShowControl("WP_" + std::to_string((level - 1) * SLOTS + selection + 1), true);
    }
    for (int i = 1; i <= SLOTS; ++i) {
        const std::string n = std::to_string(i);
        SetLabelText("ItemName" + n, "");
        SetLabelText("Price" + n, "");
        StyleCheck("style" + n, false);
        EnableControl("style" + n, false);
    }
    const std::vector<HouseSetEntry>& list = house_set::List(category);
    for (int i = 0; i < SLOTS; ++i) {
        // A short list leaves the other slots empty, none pressed and the cost as it was.
        if (static_cast<size_t>(i) >= list.size()) return;
        const std::string n = std::to_string(i + 1);
        SetLabelText("ItemName" + n, StyleName(list[static_cast<size_t>(i)]));
        SetLabelText("Price" + n, house_set::PriceText(list[static_cast<size_t>(i)]));
        EnableControl("style" + n, true);
    }
    StyleCheck("style" + std::to_string(selection + 1), true);
    if (const HouseSetEntry* entry = Selected()) SetLabelText("Cost", house_set::PriceText(*entry));
}

// The pointer leads into the shared list and holds only until that list is loaded again, so
// callers use it at once and don't store it.
const HouseSetEntry* CCohabitHouseSetDlg::Selected() const {
    const std::vector<HouseSetEntry>& list = house_set::List(m_nCategory);
    return m_nSelection >= 0 && static_cast<size_t>(m_nSelection) < list.size() ? &list[static_cast<size_t>(m_nSelection)]
                                                                                : nullptr;
}

// The slot number survives the change of category: with the third slot chosen, the other list also
// opens on its third.
void CCohabitHouseSetDlg::OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const Ctl2D::CCtlBase* sender = dynamic_cast<Ctl2D::CCtlBase*>(source);
    if (sender == FindControl("wallpaper")) {
        m_nCategory = 1;
        StyleCheck("wallpaper", true);
        StyleCheck("houseeffect", false);
    } else if (sender == FindControl("houseeffect")) {
        m_nCategory = 2;
        StyleCheck("wallpaper", false);
        StyleCheck("houseeffect", true);
    }
    ShowCategory(m_nCategory, m_nSelection);
}

void CCohabitHouseSetDlg::OnSlotClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const Ctl2D::CCtlBase* sender = dynamic_cast<Ctl2D::CCtlBase*>(source);
    for (int i = 0; i < SLOTS; ++i)
        if (sender && sender == FindControl("style" + std::to_string(i + 1))) m_nSelection = i;
    for (int i = 0; i < SLOTS; ++i)
        if (i != m_nSelection) StyleCheck("style" + std::to_string(i + 1), false);
    ShowCategory(m_nCategory, m_nSelection);
}

void CCohabitHouseSetDlg::OnBuyClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const HouseSetEntry* entry = Selected();
    if (!entry) {
        // The slot chosen in a longer list names nothing in this one.
        LOG_WARNING("CCohabitHouseSetDlg::OnBuyClick", "slot " + std::to_string(m_nSelection + 1) + " is past the list");
        return;
    }
    const bool gold = entry->currency != 0;
    std::string format = gold ? "您选择了%s风格的装潢,一共花费%dG币,是否真的购买?" : "您选择了%s风格的装潢,一共花费%dM币,是否真的购买?";
    if (m_nCategory == 2) format += "\n（特效需在选项界面中打开场景特效选项才能看到）";
    char text[512];
    // The name goes in as an argument, so a percent sign in it is printed as it stands. Text past
    // the 512 bytes is cut off.
    std::snprintf(text, sizeof text, format.c_str(), StyleName(*entry).c_str(), static_cast<int32_t>(entry->price));
    CNoticeDlg* box = OpenNoticeBox(3, text);
    // The box answers later and the lambda holds a bare `this`, so m_alive, which belongs to this
    // dialog, goes along as the guard.
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnBuyConfirm(answer); }));
}

void CCohabitHouseSetDlg::OnBuyConfirm(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK) return;
    // Looked up afresh instead of being kept from the click, so the request follows the selection
    // as it is when the answer arrives.
    const HouseSetEntry* entry = Selected();
    if (!entry) return;
    uint32_t ids[house_set::kLists] = {};
    // One id per list goes out, zero for the lists not bought from: item 205 as a wallpaper sends
    // 0, 205, 0. The index stays inside the array because m_nCategory starts at 1 and is only ever
    // set to 1 or 2.
    ids[m_nCategory] = entry->itemId;
    plat::CMsg req(MSG_HOUSE_STYLE_REQ);
    for (uint32_t id : ids) CMsgWriteU32(req, id);
    // The reply flag is cleared only once the request has been accepted, so a refused send leaves
    // it as it was.
    if (!m_styleBuy.Send(entry->itemId, req, 0)) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CCohabitHouseSetDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_HOUSE_STYLE_ACK) OnHouseStyleAck(msg);
}

void CCohabitHouseSetDlg::OnHouseStyleAck(plat::CMsg& msg) {
    // Only the answer to a purchase of ours: a late or repeated one changes nothing.
    if (!m_styleBuy.TakeAnswer()) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CCohabitHouseSetDlg::OnHouseStyleAck", "a short purchase answer was dropped");
        return;
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(true);
    if (result == 0) {
        // The purchase changes the player's coins, so the user information is asked for again
        // before the dialog closes. After a refusal the dialog stays open with its selection.
        SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 1);
        Close();
        return;
    }
    // Any other nonzero result, positive ones included, falls through to the unknown error text.
    const char* text = result == -1   ? "对不起，您的资金不足"
                       : result == -2 ? "当前小屋已拥有该风格或您的同屋伙伴刚刚设置了相同风格，您的设置无效"
                       : result == -3 ? "商品信息错误"
                                      : "未知错误";
    OpenNoticeBox(1, text);
}
