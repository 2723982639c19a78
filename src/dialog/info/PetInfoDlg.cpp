/*
 * Shows the player's pets one at a time, with model, level, bars, state marks and perk text, plus
 * a timed speech bubble and a gift countdown. Create builds the screen and binds the buttons,
 * Activate asks the server for the pet list, and OnPetInfoNtf replaces the records held by the own
 * CPlayerInfo whenever a list arrives. Most drawing goes through ShowPetDetails, which reads the
 * record that Selected finds for m_nSelected. The pet on view and own->currentPet, the carried
 * one, can differ, so the bubble runs only while they match. OnMessage hands server answers to
 * their handlers, and Update moves the clocks.
 */
#include "dialog/info/PetInfoDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BabyInfoDlg.h"
#include "platform/core/Time.h"
#include "scene/CompanionAvatars.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

namespace {

constexpr uint32_t kPetNameColour = 0xFF99EFFF;
constexpr uint32_t kPetNameShadow = 0xFF452C8D;
// Values of petState. The remaining value, 0, is a pet at rest and appears as a bare literal in
// ShowPetDetails.
constexpr uint8_t kPetCarried = 1, kPetAway = 2, kPetAdventure = 3;
constexpr const char* kPetHungryFace = "PetExpr\\expr10.an";
constexpr const char* kPetFullFace = "PetExpr\\expr9.an";
constexpr const char* kPetUnhappyFace = "PetExpr\\expr6.an";
constexpr const char* kPetHappyFace = "PetExpr\\expr4.an";
constexpr int kPetHappySound = 140, kPetUnhappySound = 141;

struct PetBar {
    const char* name;
    uint32_t shadow;
};
// The low satiety and mood bars keep their layout's text look: shadow 0 leaves it alone.
constexpr PetBar kPetBars[] = {{"pro_exp", 0xFF045C99}, {"pro_hunger", 0xFFB65100}, {"pro_hunger2", 0},
                               {"pro_happy", 0xFF99042B}, {"pro_happy2", 0}, {"pro_pow", 0xFF198B7A}};
// Hidden as a group before a state shows its own mark, so the mark of a pet seen earlier cannot
// linger.
constexpr const char* kPetStateMarks[] = {"xiedaiing", "resting", "risking", "petbeaway", "guoqi"};

// Slots count from 0 but the layout's controls count from 1: slot 0 is "PetShow1".
std::string PetSlotName(int slot) { return "PetShow" + std::to_string(slot + 1); }

// Null both when the control is absent and when it is of another type, so callers test the result.
Ctl2D::CCtlAvtShow* PetViewer(int slot) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(PetSlotName(slot))); }

// Clamps to the 0 to 100 range that Create gives the bars; a value of 130 fills the bar and a
// negative one empties it.
void PetBarValue(const char* name, int32_t value) {
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) bar->SetPos(std::clamp(value, 0, 100));
}

void PetLabelLook(const char* name) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetColor(kPetNameColour);
        label->SetBold();
    }
    SetControlShadow(name, kPetNameShadow);
}

void PetPlaceY(const char* name, float y) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->m_fY = y;
}

// Null while there is no player manager or no own player; each caller has to test for it.
CPlayerInfo* PetOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// A year after 2030 before "年" marks a pet that does not expire.
bool PetNeverExpires(const char* expiry) {
    const std::string text(expiry);
    // The number in front of the mark is what counts: "2035年1月1日" gives 2035 and true, "2030年1月1日"
    // gives false. Text without the mark, or with no number before it, gives false too.
    const size_t year = text.find("年");
    return year != std::string::npos && std::atoi(text.substr(0, year).c_str()) > 2030;
}

// Both ends of the kind range are included; y and zoom replace the default offset and scale in
// PetPlaceModel.
struct MonsterPlace {
    int32_t first, last;
    float y, zoom;
};
// The ranges do not overlap, so their order is free. PetPlaceModel scans them without a break,
// which means that in an overlap the later entry would win.
constexpr MonsterPlace kMonsterPlaces[] = {{1000145, 1000150, 80, 5.2f}, {1000154, 1000154, 80, 5.2f},
                                           {1000156, 1000156, 80, 5.2f}, {1000160, 1000161, 80, 5.2f},
                                           {1000151, 1000152, 60, 4.6f}, {1000153, 1000153, 70, 5.2f},
                                           {1000162, 1000162, 70, 5.2f}, {1000155, 1000155, 60, 5.2f},
                                           {1000157, 1000157, 70, 4.3f}, {1000158, 1000159, 0, 2.3f},
                                           {1000167, 1000167, 0, 2.3f},  {1000163, 1000164, 50, 4.3f},
                                           {1000165, 1000166, 30, 3.6f}};

// Starts from offset 0 and scale 3, which a listed kind overrides. Kind 1000152 falls in the range
// 1000151 to 1000152 and gets offset 60 and scale 4.6; kind 1000001 matches nothing and keeps the
// defaults.
void PetPlaceModel(Ctl2D::CCtlAvtShow& view, int32_t kind) {
    float y = 0.0f, scale = 3.0f;
    if (kind >= 1000137 && kind <= 1000139) {
        y = -120.0f;
        scale = 2.0f;
    } else if (kind == 1000140) {
        y = -160.0f;
        scale = 2.0f;
    }
    for (const MonsterPlace& place : kMonsterPlaces)
        if (kind >= place.first && kind <= place.last) {
            y = place.y;
            scale = place.zoom;
        }
    view.SetModelOffset(0.0f, y, 0.0f);
    view.SetRootScale(scale);
}

}  // namespace

// Picks the perk by kind and its strength by level. Level 23 is band 4, so a kind using kOdd shows
// 13 percent. Numbered texts share one static buffer that the next such call overwrites, so use or
// copy the result before asking again.
const char* CPetInfoDlg::GetPetPerkText(int32_t kind, int32_t level) {
    // Keeps the band inside the eleven-entry tables below.
    if (level > 50 || level < 0) return "";
    // Five levels share a band: 0 to 4 give 0, 45 to 49 give 9, and level 50 alone gives 10, the
    // last index.
    const int band = level == 50 ? 10 : level / 5;
    static char text[96];
    // The format must take exactly one int. The reference to an array of 11 makes a table of
    // another length fail to compile instead of being read past its end.
    auto numbered = [band](const char* format, const int (&numbers)[11]) {
        std::snprintf(text, sizeof text, format, numbers[band]);
        return static_cast<const char*>(text);
    };
    static constexpr int kOdd[11] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25};
    static constexpr int kShowtime[11] = {5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20};
    switch (kind) {
    case 1000000: case 1000001: case 1000015: case 1000305: case 1000308: case 1000310:
        return numbered("增加百分之%d的经验获取", kOdd);
    case 1000002: case 1000008: case 1000017: return numbered("Showtime蓄力所需notes减少%d%%", kShowtime);
    case 1000003: case 1000009: case 1000010: case 1000307: case 1000309:
        return numbered("%d%%概率将Bad或Miss替换成Perfect。", kOdd);
    case 1000004: case 1000005: case 1000016: return numbered("%d%%机率抵挡道具攻击", kOdd);
    case 1000006: case 1000007: {
        // These are finished strings, so this branch leaves the shared buffer alone.
        static const char* const kDiscount[11] = {"购物时享受99折。", "购物时享受98折。", "购物时享受97折。", "购物时享受96折。",
                                                  "购物时享受95折。", "购物时享受94折。", "购物时享受93折。", "购物时享受92折。",
                                                  "购物时享受91折。", "购物时享受9折。",  "购物时享受88折。"};
        return kDiscount[band];
    }
    case 1000011: case 1000012: case 1000013: case 1000014: case 1000018: return "开朗活泼，心情值减少速度减半";
    case 1000122: return "性感妖娆的猫女，可以进化2次";
    case 1000123: return "可爱无敌的小公主，可以进化2次";
    default: return "";
    }
}

// Pets and pet children grow by the same experience table.
int32_t CPetInfoDlg::ExperienceForLevel(int32_t level) { return CBabyInfoDlg::ExperienceForLevel(level); }

int32_t CPetInfoDlg::ExperiencePercent(int32_t experience, int32_t level) {
    // Level 0 and the levels past the table have nothing to measure against: the bar stays empty.
    const int32_t needed = ExperienceForLevel(level);
    // Experience 100 of 400 needed gives 25. The product is formed in 64 bits because experience
    // above 21474836 times 100 would overflow an int32_t; the clamp holds surplus experience at
    // 100 and a negative one at 0.
    return needed > 0 ? static_cast<int32_t>(std::clamp<int64_t>(int64_t{experience} * 100 / needed, 0, 100)) : 0;
}

// A kind-3 question: only its OK runs the action, and only while the dialog lives.
void CPetInfoDlg::Confirm(const std::string& text, std::function<void()> onOk) {
    CNoticeDlg* box = OpenNoticeBox(3, text);
    // When no box could be opened the action is dropped, not run unasked.
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [ok = std::move(onOk)](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) ok();
        }));
}

CPetInfoDlg::CPetInfoDlg() {
    SetEffectFlags(true, true, true);
    m_bSilent = 1;
    // Gives StepBubble a valid starting point; Create sets it again when the player has pets.
    m_nCycleStart = plat::timeGetTime();
}

// The screen is closed even when the texture manager is already gone; only the release of the
// pictures taken by LoadFrames depends on it.
CPetInfoDlg::~CPetInfoDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    if (!g_pTextureMgr) return;
    g_pTextureMgr->Release(m_emptyFrame.handle);
    for (const PicRecord& digit : m_digitFrames) g_pTextureMgr->Release(digit.handle);
}

// The pictures of the UI pack that the adventure time is drawn with.
void CPetInfoDlg::LoadFrames() {
    if (!g_pTextureMgr) return;
    SelectPack("Datas\\UI.bin");
    m_emptyFrame = g_pTextureMgr->LoadPic("PetInfoDlg\\empty.png", 1, true, false);
    // The array index equals the digit drawn, which lets ShowPetDetails index it with the result
    // of a division by ten.
    for (int digit = 0; digit < 10; ++digit)
        m_digitFrames[digit] =
            g_pTextureMgr->LoadPic("PetInfoDlg\\num\\" + std::to_string(digit) + ".png", 1, true, false);
}

void CPetInfoDlg::ShowFrame(const std::string& control, const PicRecord& frame) {
    if (auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(control))) target->SetFrame(frame);
}

// Null without an own player, for a selection outside the slots and for an empty slot. The record
// belongs to CPlayerInfo and is deleted when OnPetInfoNtf takes in a new list, so do not keep the
// pointer across messages.
CPetInfo* CPetInfoDlg::Selected() const {
    const CPlayerInfo* own = PetOwn();
    return own && m_nSelected >= 0 && m_nSelected < kPetSlots ? own->pets[m_nSelected] : nullptr;
}

// Searches by id because a pet's slot is just its position in the latest list and can change with
// the next one.
CPetInfo* CPetInfoDlg::OwnPet(uint32_t petId) {
    const CPlayerInfo* own = PetOwn();
    for (int slot = 0; own && slot < kPetSlots; ++slot)
        if (own->pets[slot] && static_cast<uint32_t>(own->pets[slot]->petId) == petId) return own->pets[slot];
    return nullptr;
}

// The flag is inverted on the way: locking disables the screen. OnPetInfoNtf enables it again once
// a list has been taken in.
void CPetInfoDlg::LockDialogScreen(bool locked) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(!locked);
}

void CPetInfoDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    // The layout's controls come from this call, so the lookups and bindings below have to follow
    // it.
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    ShowControl("WinNormal", true);
    HideControl("WinPetJinghua");
    for (int slot = 0; slot < kPetSlots; ++slot)
        if (Ctl2D::CCtlAvtShow* view = PetViewer(slot)) view->SetViewMode(5);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "lev" + std::to_string(i);
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetColor(kPetNameColour);
        SetControlShadow(name, kPetNameShadow);
    }
    for (int i = 0; i < 3; ++i) HideControl("back" + std::to_string(i));
    for (const PetBar& bar : kPetBars) {
        auto* control = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(bar.name));
        if (!control) continue;
        // Must agree with the clamp in PetBarValue.
        control->SetRange(0, 100);
        if (Ctl2D::CCtlLabel* text = bar.shadow != 0 ? control->GetLabel() : nullptr) {
            text->SetColor(0xFFFFFFFF);
            text->SetShadowMode(2);
            text->m_dwShadowColor = bar.shadow;
        }
    }
    for (const char* low : {"pro_hunger2", "pro_happy2", "Bubble", "win_gift_counter"}) HideControl(low);
    for (const char* mark : kPetStateMarks) HideControl(mark);
    m_pCloseControl = BindClick("close", this, &CPetInfoDlg::OnCloseClick);
    BindClick("ok", this, &CPetInfoDlg::OnCloseClick);
    // Both buttons share one handler, which tells them apart by the control that sent the click.
    BindClick("prev", this, &CPetInfoDlg::OnStepClick);
    BindClick("next", this, &CPetInfoDlg::OnStepClick);
    if (auto* gift = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("lblGift"))) gift->SetColor(0xFFEC27B7);
    SetControlShadow("lblGift", 0xFFFFFFFF);
    // Stays disabled until StepGiftCountdown reaches zero.
    DisableControl("btnGiftCounter");
    const CPlayerInfo* own = PetOwn();
    if (own) {
        SetLabelText("G_count", std::to_string(own->gCoins) + " G");
        SetLabelText("M_count", std::to_string(own->mCoins) + " M");
    }
    // Has to come before the ShowFrame calls, which hand over the empty picture it loads.
    LoadFrames();
    ShowFrame("time1", m_emptyFrame);
    ShowFrame("time2", m_emptyFrame);
    if (own && own->currentPet) PlaceBubble(own->currentPet->petByteB);
    // Opens on the carried pet. Without one, m_nSelected keeps the value it had.
    for (int slot = 0; own && slot < kPetSlots; ++slot)
        if (own->pets[slot] && own->pets[slot]->petState == kPetCarried) {
            m_nSelected = slot;
            break;
        }
    // Restarting the cycle here counts the first bubble from the opening of the dialog, not from
    // its construction.
    if (own && own->petCount > 0) {
        PlayVoice();
        m_nCycleStart = plat::timeGetTime();
    }
    CreateActions();
    CreateCabinet();
    CreateMotions();
    CreateRenewal();
}

namespace {

// 3D viewers are not drawn while the dialog fades in or out.
void PetShowSmallViewers(bool show) {
    // The two groups are numbered differently: the equipment viewers from 0, the cabinet items
    // from 1 up to and including kCabinetSlots.
    for (int i = 0; i < CPetInfoDlg::kEquipViewers; ++i) ShowControl("Equip" + std::to_string(i), show);
    for (int i = 1; i <= CPetInfoDlg::kCabinetSlots; ++i) ShowControl("CabinetItem" + std::to_string(i), show);
}

}  // namespace

void CPetInfoDlg::Activate() {
    for (int slot = 0; slot < kPetSlots; ++slot) ShowViewer(slot, true);
    SendToServer(plat::CMsg(MSG_PET_LIST_REQ), 1);
    // Leaves just the selected slot's viewer visible, undoing the loop that showed them all.
    HideViewers();
    ShowViewer(m_nSelected, true);
    PetShowSmallViewers(true);
}

void CPetInfoDlg::Deactivate() {
    HideViewers();
    PetShowSmallViewers(false);
}

void CPetInfoDlg::RequestClose() {
    m_evolveEffect.Stop();
    Close();
}

void CPetInfoDlg::OnCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) RequestClose();
}

void CPetInfoDlg::ShowViewer(int slot, bool show) {
    if (Ctl2D::CCtlAvtShow* view = PetViewer(slot)) view->Show(show);
}

void CPetInfoDlg::HideViewers() {
    for (int slot = 0; slot < kPetSlots; ++slot) ShowViewer(slot, false);
}

// A higher stage gets a smaller y. Stage 0 or 1 puts the text at 220, the bubble at 225 and the
// face at 215; stage 2 starts from 150 and later ones from 80. The three controls keep their
// distances to each other.
void CPetInfoDlg::PlaceBubble(uint8_t stage) {
    const float base = stage <= 1 ? 220.0f : stage == 2 ? 150.0f : 80.0f;
    PetPlaceY("labeltext", base);
    PetPlaceY("Bubble", base + 5.0f);
    PetPlaceY("expre", base - 5.0f);
}

// A pet that is away or on an adventure makes no sound, in line with ShowPetDetails, which hides
// its model.
void CPetInfoDlg::PlayVoice() {
    const CPetInfo* pet = Selected();
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (!pet || !sound || pet->petState == kPetAway || pet->petState == kPetAdventure) return;
    sound->PlayPetSound(static_cast<uint32_t>(pet->petValueA), pet->petByteB);
}

// --- the list -------------------------------------------------------------------------------------

void CPetInfoDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_ITEM_QUOTE_ACK: OnItemQuote(msg); break;
    case MSG_RENEW_ITEM_ACK: OnRenewItemAck(msg); break;
    case MSG_PET_BUY_ACK: OnBuyAck(msg); break;
    case MSG_PET_ABANDON_ACK: OnAbandonAck(msg); break;
    case MSG_PET_ITEM_ACK: OnPetItemAck(msg); break;
    case MSG_PET_EXPLORE_ACK: OnExploreAck(msg); break;
    case MSG_PET_SPACE_ACK: OnSpaceAck(msg); break;
    case MSG_PET_INFO_NTF: OnPetInfoNtf(msg); break;
    // The notice's content is not read; a fresh list is requested instead, so the records are
    // still replaced in one place.
    case MSG_PET_EVENT_NTF: SendToServer(plat::CMsg(MSG_PET_LIST_REQ), 1); break;
    case MSG_PET_BAG_ACK: OnPetBagAck(msg); break;
    case MSG_PET_SPACE2_ACK: OnSpace2Ack(msg); break;
    case MSG_PET_STATUS_NTF: OnPetStatusNtf(msg); break;
    case MSG_PET_RENEW_ACK: OnPetRenewAck(msg); break;
    case MSG_PET_RECALL_ACK: OnRecallAck(msg); break;
    case MSG_PET_EVOLVE_ACK: OnEvolveAck(msg); break;
    case MSG_PET_LEARN_ACK: OnLearnAck(msg); break;
    default: break;
    }
}

// The whole list is read before the record changes, so a damaged list leaves the pets as they were.
void CPetInfoDlg::OnPetInfoNtf(plat::CMsg& msg) {
    CPlayerInfo* own = PetOwn();
    if (!own) return;
    uint8_t count = 0;
    msg >> count;
    // The count is checked before it bounds the loop, since read has just kPetSlots entries.
    if (msg.IsBad() || count > kPetSlots) return LOG_WARNING("CPetInfoDlg::OnPetInfoNtf", "damaged pet list");
    CPetInfo read[kPetSlots];
    bool adventure = false, monster = false;
    for (int i = 0; i < count; ++i) {
        if (!ReadPetRecord(msg, read[i])) return LOG_WARNING("CPetInfoDlg::OnPetInfoNtf", "damaged pet list");
        // These two flags decide which extra fields follow the records, so the whole list must be
        // read before the tail can be.
        adventure = adventure || read[i].petState == kPetAdventure;
        monster = monster || IsMonsterPet(read[i].petValueA);
    }
    uint32_t adventureTime = 0, giftMinutes = 0;
    // Each tail field is present only if some pet calls for it, adventure time first. With a
    // monster pet and nobody on an adventure, the gift minutes follow the last record directly.
    if (adventure) msg >> adventureTime;
    if (monster) msg >> giftMinutes;
    if (msg.IsBad()) return LOG_WARNING("CPetInfoDlg::OnPetInfoNtf", "damaged pet list");

    HideControl("win_gift_counter");
    m_bGiftRunning = false;
    m_nPetCount = count;
    own->petCount = count;
    // currentPet points into the records about to be deleted, so it is cleared first and set again
    // when the new list contains a carried pet.
    own->currentPet = nullptr;
    own->petValue = -1;
    if (count == 0) {
        for (CPetInfo*& pet : own->pets) {
            delete pet;
            pet = nullptr;
        }
        ShowNoPet();
        SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 1);
    } else {
        own->maxPetLevel = 0;
        // Runs over all slots, not just the first count, so records left in slots the new list no
        // longer fills are freed as well.
        for (int slot = 0; slot < kPetSlots; ++slot) {
            delete own->pets[slot];
            own->pets[slot] = nullptr;
            if (slot >= count) continue;
            auto* pet = new CPetInfo(read[slot]);
            own->pets[slot] = pet;
            own->maxPetLevel = std::max(own->maxPetLevel, pet->petLevel);
            if (pet->petState == kPetCarried) {
                own->currentPet = pet;
                own->petValue = pet->petId;
            }
            // Reads the record back from own->pets, so the slot must be filled by now.
            RebuildViewer(slot);
        }
        HideViewers();
        if (adventure) m_nAdventureTime = adventureTime;
        if (monster) {
            // Taken only while the time is still -1; later lists do not reset a countdown under
            // way. Thirty minutes become 1800000 ms. The cap of 35000 minutes gives 2100000000,
            // which still fits an int32_t, whereas 36000 would not.
            if (m_nGiftRemaining == -1) m_nGiftRemaining = static_cast<int32_t>(std::min<uint32_t>(giftMinutes, 35000) * 60000);
            ShowControl("win_gift_counter", true);
            m_nGiftStep = plat::timeGetTime();
            m_bGiftRunning = true;
        }
        // A new list keeps the slot the user was looking at as long as it is filled; otherwise the
        // selection moves to the carried pet.
        if (!Selected())
            for (int slot = 0; slot < count; ++slot)
                if (own->pets[slot]->petState == kPetCarried) {
                    m_nSelected = slot;
                    break;
                }
        ShowViewer(m_nSelected, true);
        ShowPetDetails();
        // A list that grew past one pet (a pet bought, or the first after none) steps again.
        ShowControl("prev", count > 1);
        ShowControl("next", count > 1);
    }
    SendToServer(plat::CMsg(MSG_PET_BAG_REQ), 1);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(true);
}

// The slot's model from its record, placed and moving as its kind does.
void CPetInfoDlg::RebuildViewer(int slot) {
    const CPlayerInfo* own = PetOwn();
    CPetInfo* pet = own && slot >= 0 && slot < kPetSlots ? own->pets[slot] : nullptr;
    Ctl2D::CCtlAvtShow* view = PetViewer(slot);
    if (!pet || !view) return;
    // The avatar pack is selected just for building the model and reset right after, so later
    // loads do not search it by accident.
    SelectPack("Datas\\PetAvatar.bin");
    if (IsMonsterPet(pet->petValueA)) view->ClearModels();
    if (CAvatar* model = CreatePetAvatar(*pet, true, 0)) view->SetModelKeepMode(model);
    ResetPack();
    PetPlaceModel(*view, pet->petValueA);
    // The monster test comes first and overrides the number ranges. Of the rest, kinds below
    // 1000120 move by kind alone and those from 1000122 on also by stage; 1000120 and 1000121
    // match neither range and get no motion set here.
    if (IsMonsterPet(pet->petValueA)) view->SetMotionByItemEx(0, pet->petValueA, true, true, pet->petByteB);
    else if (pet->petValueA < 1000120) view->SetMotionByItem(0, pet->petValueA, true, true);
    else if (pet->petValueA >= 1000122)
        // Every grown kind moves by its stage; kind 1000308 plays its second motion set.
        view->SetMotionByItemEx(pet->petValueA == 1000308 ? 1 : 0, pet->petValueA, true, true, pet->petByteB);
}

void CPetInfoDlg::OnPetStatusNtf(plat::CMsg& msg) {
    uint8_t level = 0;
    uint32_t experience = 0;
    uint16_t satiety = 0, mood = 0, points = 0;
    msg >> level >> experience >> satiety >> mood >> points;
    // All fields are read before any is stored, so a short message changes nothing.
    if (msg.IsBad()) return LOG_WARNING("CPetInfoDlg::OnPetStatusNtf", "damaged pet status");
    CPlayerInfo* own = PetOwn();
    if (!own) return;
    // The message names no pet: it applies to the carried one. The redraw below is of the selected
    // pet, which may be another.
    if (CPetInfo* pet = own->currentPet) {
        pet->petLevel = level;
        pet->petValueB = static_cast<int32_t>(experience);
        // petShorts holds satiety, mood and action points in this order; ShowPetDetails and
        // StepBubble rely on these indexes.
        pet->petShorts[0] = static_cast<int16_t>(satiety);
        pet->petShorts[1] = static_cast<int16_t>(mood);
        pet->petShorts[2] = static_cast<int16_t>(points);
    }
    ShowPetDetails();
}

// --- details --------------------------------------------------------------------------------------

void CPetInfoDlg::ShowNoPet() {
    for (const char* hidden : {"petname", "level", "pro_exp", "pro_pow", "prev", "next", "xufei", "claim", "callback"})
        HideControl(hidden);
    for (const char* mark : kPetStateMarks) HideControl(mark);
    for (const char* disabled : {"takeon", "goRisk", "gorest", "risking", "yiqi"}) DisableControl(disabled);
    // The buttons stay in view though disabled, so the dialog keeps its shape without a pet.
    for (const char* shown : {"takeon", "goRisk", "yiqi"}) ShowControl(shown, true);
    HideViewers();
    for (int i = 0; i < 3; ++i) HideControl("back" + std::to_string(i));
}

// First puts the controls back to a neutral look, then lets petState change what differs. A
// control that a new state shows, hides or disables must also be reset in the first part, or it
// carries over to the next pet viewed.
void CPetInfoDlg::ShowPetDetails() {
    const CPetInfo* pet = Selected();
    if (!pet) return;
    PlaceBubble(pet->petByteB);
    // Update reads this to run the bubble only while the carried pet is on view.
    m_bSelectedCarried = pet->petState == kPetCarried;
    // Stage 0 uses one window and the later stages the other; exactly one of them is visible.
    const bool normal = pet->petByteB == 0;
    ShowControl("WinNormal", normal);
    ShowControl("WinPetJinghua", !normal);
    RefreshEvolveButton(*pet);
    for (const char* enabled : {"takeon", "goRisk", "gorest"}) EnableControl(enabled, true);
    for (const char* hidden : {"pro_hunger", "pro_hunger2", "pro_happy", "pro_happy2", "xufei", "claim", "callback"})
        HideControl(hidden);
    for (const char* mark : kPetStateMarks) HideControl(mark);
    ShowFrame("time1", m_emptyFrame);
    ShowFrame("time2", m_emptyFrame);
    ShowViewer(m_nSelected, true);
    for (const char* shown : {"takeon", "goRisk", "petname", "level"}) ShowControl(shown, true);
    PetLabelLook("petname");
    PetLabelLook("level");
    SetLabelText("petname", pet->petName);
    char level[32];
    std::snprintf(level, sizeof level, "level:%2d", pet->petLevel);
    SetLabelText("level", level);
    for (int i = 0; i < 10; ++i) ShowFrame("lev" + std::to_string(i), m_emptyFrame);
    for (int i = 0; i < 3; ++i) HideControl("back" + std::to_string(i));
    SetLabelText("ability", GetPetPerkText(pet->petValueA, pet->petLevel));
    SetLabelText("ability1", GetPetPerkText(pet->petValueA, pet->petLevel));
    SetControlTipText("PetTip", std::string("到期日期：") + (PetNeverExpires(pet->petText) ? "永久" : pet->petText));

    switch (pet->petState) {
    case kPetAway:
        ShowViewer(m_nSelected, false);
        for (const char* disabled : {"takeon", "goRisk", "gorest"}) DisableControl(disabled);
        ShowControl("claim", true);
        ShowControl("yiqi", true);
        HideControl("petbeaway");
        break;
    // Of the four states handled here, this is the one that leaves both goRisk and gorest enabled:
    // a pet has to be carried before it can be sent out or put to rest.
    case kPetCarried:
        DisableControl("takeon");
        ShowControl("xiedaiing", true);
        break;
    case 0:
        ShowViewer(m_nSelected, true);
        // A nonzero petByteA marks a resting pet as expired: all three actions are blocked, and
        // renewal is offered unless it is a monster pet.
        if (pet->petByteA != 0) {
            for (const char* disabled : {"takeon", "gorest", "goRisk"}) DisableControl(disabled);
            if (!IsMonsterPet(pet->petValueA)) ShowControl("xufei", true);
            ShowControl("guoqi", true);
        } else {
            DisableControl("gorest");
            ShowControl("resting", true);
            DisableControl("goRisk");
        }
        break;
    case kPetAdventure:
        DisableControl("takeon");
        HideControl("goRisk");
        DisableControl("gorest");
        ShowControl("callback", true);
        ShowViewer(m_nSelected, false);
        ShowControl("risking", true);
    {
        // Two digits: a longer time shows 99.
        const uint32_t shown = std::min<uint32_t>(m_nAdventureTime, 99);
        // A time of 37 shows the pictures 3 and 7, a time of 5 shows 0 and 5.
        ShowFrame("time1", m_digitFrames[shown / 10]);
        ShowFrame("time2", m_digitFrames[shown % 10]);
        break;
    }
    default: break;
    }
    SetControlTipText("exp", "伙伴升级所需经验值 ");
    SetControlTipText("hunger", "饱食度随时间消耗，喂食可以提高饱食度，饱食到0则伙伴不会再获得经验 ");
    SetControlTipText("happy", "心情值可以提高探险中获取道具的概率，并能加快行动力回复速度 ");
    SetControlTipText("pow", "探险及打折等行为会消耗行动力，携带伙伴可以恢复行动力 ");
    SetControlTipText("labab", "伙伴拥有的特殊功能，伙伴等级越高能力越强 ");
    PetBarValue("pro_exp", ExperiencePercent(pet->petValueB, pet->petLevel));
    const int32_t satiety = pet->petShorts[0], mood = pet->petShorts[1];
    // Both bars were hidden above, so one of the pair is visible: satiety 29 shows pro_hunger2, 30
    // shows pro_hunger. The mood bars below switch at the same value.
    ShowControl(satiety < 30 ? "pro_hunger2" : "pro_hunger", true);
    const char* hunger = satiety <= 30 ? "饥饿" : satiety < 90 ? "暂时不饿" : "吃得很撑";
    // Both bars get the value and the tip, so it does not matter here which one is visible.
    for (const char* bar : {"pro_hunger", "pro_hunger2"}) {
        PetBarValue(bar, satiety);
        SetControlTipText(bar, hunger);
    }
    ShowControl(mood < 30 ? "pro_happy2" : "pro_happy", true);
    const char* happy = mood <= 30 ? "不高兴" : mood < 70 ? "心情一般" : "很高兴";
    for (const char* bar : {"pro_happy", "pro_happy2"}) {
        PetBarValue(bar, mood);
        SetControlTipText(bar, happy);
    }
    PetBarValue("pro_pow", pet->petShorts[2]);
}

void CPetInfoDlg::OnStepClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    const CPlayerInfo* own = PetOwn();
    // The test for zero pets also protects the remainder below from a division by zero.
    if (!IsPress(code) || !own || own->petCount == 0) return;
    // Any source other than "prev" steps forward.
    const bool back = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("prev"));
    // Emptied before the selection moves; FillSelectedPage fills it again for the new pet.
    ClearCabinet();
    HideViewers();
    const int32_t count = own->petCount;
    // Wraps at both ends. With three pets, stepping back from 0 gives -1, whose remainder is -1 in
    // C++; adding 3 and taking the remainder again gives 2. Stepping forward from 2 gives 0.
    m_nSelected = ((m_nSelected + (back ? -1 : 1)) % count + count) % count;
    ShowViewer(m_nSelected, true);
    ShowPetDetails();
    PlayVoice();
    RefreshEquipViewers();
    FillSelectedPage();
    // The face, bubble and words belong to the pet just left.
    HideControl("expre");
    HideControl("Bubble");
    SetLabelText("labeltext", "");
}

// --- every frame ----------------------------------------------------------------------------------

void CPetInfoDlg::Update() {
    for (CPaidRequestBase* paid : std::initializer_list<CPaidRequestBase*>{&m_keepForever, &m_evolve, &m_learn, &m_renew, &m_abandon})
        paid->Update();
    const uint32_t now = plat::timeGetTime();
    if (m_bSelectedCarried) StepBubble(now);
    StepReaction(now);
    StepGiftCountdown(now);
    // The unsigned difference stays right when the millisecond counter wraps around to zero; the
    // other timers here depend on the same property.
    if (m_bRenewQuote && now - m_nRenewQuoteStart >= kRenewQuoteTimeoutMs) m_bRenewQuote = false;
}

// After candy: the bubble at once, the happy face half a second later, all gone after three.
void CPetInfoDlg::StepReaction(uint32_t now) {
    // m_nReaction runs 0 idle, 1 requested, 2 bubble shown, 3 face shown, and moves at most one
    // step per call. Both delays count from the same start, so the face is visible for about two
    // and a half seconds.
    if (m_nReaction == 1) {
        ShowControl("Bubble", true);
        m_nReactionStart = now;
        m_nReaction = 2;
    } else if (m_nReaction == 2 && now - m_nReactionStart >= 500) {
        SetControlPicture("expre", kPetHappyFace);
        ShowControl("expre", true);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kPetHappySound);
        m_nReaction = 3;
    } else if (m_nReaction == 3 && now - m_nReactionStart >= 3000) {
        HideControl("expre");
        HideControl("Bubble");
        m_nReaction = 0;
    }
}

// The carried pet says how it feels about its satiety and its mood once every 68 seconds.
void CPetInfoDlg::StepBubble(uint32_t now) {
    const CPlayerInfo* own = PetOwn();
    const CPetInfo* pet = own ? own->currentPet : nullptr;
    if (!pet) return;
    const uint32_t t = now - m_nCycleStart;
    const int32_t satiety = pet->petShorts[0], mood = pet->petShorts[1];
    // In between the pet has nothing to say: satiety 41 to 90 and mood 30 to 70 produce no bubble,
    // face or words.
    const bool hungry = satiety >= 0 && satiety <= 40, full = satiety > 90;
    const bool sad = mood >= 0 && mood <= 29, glad = mood > 70;
    // True on the first call after the given time in a cycle, then false until the flags are set
    // again. It stands to the left of && below, so a step is used up even if the pet has no
    // feeling to show; a change of satiety a moment later waits for the next cycle.
    auto once = [this, t](int step, uint32_t after) {
        if (t <= after || !m_bCycleSteps[step]) return false;
        m_bCycleSteps[step] = false;
        return true;
    };
    if (once(0, 29500) && (hungry || full)) ShowControl("Bubble", true);
    if (once(1, 30000) && (hungry || full)) {
        SetControlPicture("expre", hungry ? kPetHungryFace : kPetFullFace);
        ShowControl("expre", true);
    }
    if (once(2, 35000)) {
        HideControl("expre");
        if (hungry) SetLabelText("labeltext", "主人，我好饿啊!\n去商城给我买点吃的好吗~ ");
        else if (full) SetLabelText("labeltext", "吃的好撑，好满足啊！\n主人你真好~");
    }
    // Not a single step but repeated on each call in this window. It ends before the mood part
    // begins at 59500, so it cannot wipe that bubble away.
    if (t > 38000 && t < 59000) {
        SetLabelText("labeltext", "");
        HideControl("Bubble");
    }
    if (once(3, 59500) && (sad || glad)) {
        ShowControl("Bubble", true);
        if (auto* bubble = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("Bubble"))) bubble->RestartAnimation();
    }
    if (once(4, 60000) && (sad || glad)) {
        SetControlPicture("expre", sad ? kPetUnhappyFace : kPetHappyFace);
        ShowControl("expre", true);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(sad ? kPetUnhappySound : kPetHappySound);
        SetLabelText("labeltext", "");
    }
    if (once(5, 65000)) {
        HideControl("expre");
        if (sad) SetLabelText("labeltext", "不开心！\n我要跳宠舞模式啦~ ");
        else if (glad) SetLabelText("labeltext", "心情真好，\n亲爱的主人，么么~");
    }
    // Arms all steps again and counts from now, so a cycle lasts 68 seconds plus the time until
    // the next call.
    if (t > 68000) {
        HideControl("Bubble");
        std::fill(std::begin(m_bCycleSteps), std::end(m_bCycleSteps), true);
        SetLabelText("labeltext", "");
        m_nCycleStart = now;
    }
}

void CPetInfoDlg::StepGiftCountdown(uint32_t now) {
    // With no countdown running, a visible window is held at zero.
    if (!m_bGiftRunning) {
        if (Ctl2D::CCtlBase* window = FindControl("win_gift_counter"); window && window->IsShown())
            SetLabelText("lblGift", "00:00");
        return;
    }
    char text[16];
    // 754000 ms gives 12 minutes and 754 % 60 = 34 seconds, shown as "12:34". Minutes are not
    // limited to two digits: 6000000 ms shows "100:00".
    std::snprintf(text, sizeof text, "%02d:%02d", m_nGiftRemaining / 60000, m_nGiftRemaining / 1000 % 60);
    SetLabelText("lblGift", text);
    // Tested after the label is written, so "00:00" is on screen when the button becomes usable.
    if (m_nGiftRemaining <= 0) {
        EnableControl("btnGiftCounter", true);
        m_bGiftRunning = false;
        return;
    }
    if (now - m_nGiftStep >= 1000) {
        m_nGiftStep = now;
        // The floor at 0 keeps the time away from -1, which OnPetInfoNtf takes to mean that no
        // time has been set yet.
        m_nGiftRemaining = std::max(m_nGiftRemaining - 1000, 0);
    }
}
