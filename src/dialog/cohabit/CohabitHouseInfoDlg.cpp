/*
 * Shows a couple's house in two tabs: the residents with the house's data, and the plants in its
 * pots. Create asks for the house of m_strPlayer; its answer fills the pots and the base page,
 * which asks for that player's details, and their arrival asks for the partner's. Only when both
 * have come are the two avatars built and shown together. The detail answers are told apart by
 * their order alone, through m_nDetailCount. The disband and cancel buttons send nothing: they set
 * a flag and close the dialog.
 */
#include "dialog/cohabit/CohabitHouseInfoDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/CohabitInfoTables.h"
#include "dialog/global/BannerPost.h"
#include "dialog/info/PlayerDetail.h"
#include "dialog/plant/PlantSheet.h"
#include "platform/core/Gbk.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "system/RuntimeLog.h"
#include "system/PackTable.h"

namespace {

// The bytes one plant entry takes in the message, used to test the announced count against what is
// left.
constexpr size_t kInfoPlantEntryBytes = 11;

// Gives nullptr both when the layout lacks the control and when it is of another type, so callers
// must test the result.
template <class T>
T* InfoCtl(const std::string& name) {
    return dynamic_cast<T*>(FindControl(name));
}

std::string InfoNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

void InfoCheck(const char* name, bool checked) {
    if (auto* tab = InfoCtl<Ctl2D::CCtl3StateButton>(name)) tab->SetChecked(checked);
}

void InfoText(const char* name, const std::string& text) {
    if (auto* label = InfoCtl<Ctl2D::CCtlLabel>(name)) label->SetText(text);
}

// Stops at the terminator or at the field's end, so a completely filled field is read no further
// than its size.
std::string InfoField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool InfoInLoveHouse() {
    const CStateMgr* states = CStateMgr::Instance();
    return states && states->GetCurStateId() == CCohabitHouseInfoDlg::LOVE_HOUSE_STATE;
}

// Reads one detail record; the shown player's answer is the long form, the partner's the short
// one, and either may come in the other form.
bool InfoReadDetail(plat::CMsg& msg, CPlayerInfo& record, CPetInfo (&pets)[16], bool partner) {
    // The own name and the part type lookup are what the body reader needs besides the message.
    // Without a player manager the name is empty and the lookup stays unset.
    CPlayerMgr* players = CPlayerMgr::Instance();
    const std::string ownName = players ? players->GetOwnName() : std::string();
    PartTypeLookup partType;
    if (players) partType = [players](int32_t id) { return players->GetPartType(id); };
    // Tries the expected form first and the other one second: for the partner short then long, for
    // the player long then short.
    for (bool shortForm : {partner, !partner}) {
        // Each try starts again at the head of the message, which is why the result code is read
        // once more although OnPlayerDetailAck has already taken it.
        msg.Clear();
        int32_t result = 0;
        msg >> result;
        CPlayerInfo read;
        PlayerDetailExtra extra;
        CPetInfo readPets[16];
        if (ReadPlayerDetailBody(msg, read, extra, readPets, shortForm, ownName, partType)) {
            // The old record's pets are released before the assignment overwrites it. The caller's
            // record and pets are touched only after a successful read.
            record.ReleasePets();
            record = read;
            read.ReleasePets();
            std::copy(std::begin(readPets), std::end(readPets), std::begin(pets));
            return true;
        }
        read.ReleasePets();
    }
    return false;
}

}  // namespace

// Fills a local answer and hands it over at the end, so a damaged message leaves the caller's
// untouched. A nonzero result or a house id of 0 is still a valid answer, just one without house
// data.
bool ReadCohabitHouseAck(plat::CMsg& msg, CohabitHouseAck& ack) {
    CohabitHouseAck read;
    msg >> read.result;
    if (!msg.IsBad() && read.result == 0) {
        msg >> read.house.id;
        if (!msg.IsBad() && read.house.id != 0) {
            std::string name, date, partner;
            uint32_t count = 0;
            // These reads follow the order of the message, not that of the names: the first text
            // goes to textB, the second to textA and the third to textC.
            CMsgReadU8(msg, read.house.byteA);
            // One byte less than the field, which leaves room for the terminator.
            CMsgReadText(msg, name, sizeof read.house.textB - 1);
            CMsgReadText(msg, date, sizeof read.house.textA - 1);
            CMsgReadU8(msg, read.house.byteB);
            CMsgReadText(msg, partner, sizeof read.house.textC - 1);
            CMsgReadU8(msg, read.house.byteC);
            msg >> read.house.value;
            msg >> count;
            // Dividing the remaining bytes avoids an overflow that multiplying the count could
            // cause. With 100 bytes left at most 9 entries pass, since 100 / 11 is 9. The cast to
            // a signed count below is harmless after this test.
            if (!msg.IsBad() && count > msg.GetRemaining() / kInfoPlantEntryBytes) {
                LOG_WARNING("CCohabitHouseInfoDlg::OnHouseInfoAck", "plant count " + std::to_string(count) + " past the message");
                return false;
            }
            if (!msg.IsBad()) CRoomMemberData::ParsePlantEntries(msg, static_cast<int32_t>(count), read.plants);
            msg >> read.harvestTotal;
            CopyTextCut(read.house.textB, sizeof read.house.textB, name);
            CopyTextCut(read.house.textA, sizeof read.house.textA, date);
            CopyTextCut(read.house.textC, sizeof read.house.textC, partner);
        }
    }
    // One check here covers the reads above that were not tested singly.
    if (msg.IsBad()) {
        LOG_WARNING("CCohabitHouseInfoDlg::OnHouseInfoAck", "a damaged house information answer was dropped");
        return false;
    }
    ack = std::move(read);
    return true;
}

// Delegates first, so that the effect flags and thresholds are set up in one place, and then
// replaces the empty name with the player's own. Without a player manager the name stays empty.
CCohabitHouseInfoDlg::CCohabitHouseInfoDlg() : CCohabitHouseInfoDlg(std::string()) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    m_strPlayer = players ? plat::CutGbk(players->GetOwnName(), 16) : std::string();
}

CCohabitHouseInfoDlg::CCohabitHouseInfoDlg(const std::string& playerName) : m_strPlayer(plat::CutGbk(playerName, 16)) {
    SetEffectFlags(true, true, true);
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // Without room data the pot kind 255 is looked up instead, so there is a percentage in either
    // case.
    const int32_t percent = cohabit_info::PotPercent(house ? house->potKind : 255);
    // Scaled once here in whole numbers: a base of 250 at 90 percent would give 225. The
    // multiplication comes first because percent / 100 alone would round down to 0 for anything
    // below 100.
    for (int row = 0; row < 14; ++row)
        m_thresholds[static_cast<size_t>(row)] = cohabit_info::BaseThreshold(row) * percent / 100;
}

CCohabitHouseInfoDlg::~CCohabitHouseInfoDlg() {
    ReleaseResidents();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// The pets are released before Clear resets the record that refers to them.
void CCohabitHouseInfoDlg::ReleaseResidents() {
    for (CPlayerInfo& resident : m_residents) {
        resident.ReleasePets();
        resident.Clear();
    }
    for (auto& pets : m_pets) std::fill(std::begin(pets), std::end(pets), CPetInfo{});
}

void CCohabitHouseInfoDlg::Activate() { ShowControl("AvatarShow", true); }

void CCohabitHouseInfoDlg::Deactivate() { ShowControl("AvatarShow", false); }

// Builds the screen in its waiting state and sends the house request last, when the controls its
// answer fills exist. Without the UI manager nothing is built and nothing is asked.
void CCohabitHouseInfoDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    // The close handler is a member of CDlgBase, so the object is passed under that type as well.
    CDlgBase* base = this;
    BindClick("confirm", base, &CDlgBase::OnCloseClick);
    // Escape is the close button.
    m_pCloseControl = BindClick("Close", base, &CDlgBase::OnCloseClick);
    BindClick("disband", this, &CCohabitHouseInfoDlg::OnDisbandClick);
    // Stays hidden until FillBaseInfo knows whether disbanding or taking it back is to be offered.
    HideControl("disband");
    ShowControl("HouseBase", true);
    HideControl("HousePlantInfo");
    BindClick("BaseInfo", this, &CCohabitHouseInfoDlg::OnBaseInfoTab);
    InfoCheck("BaseInfo", true);
    EnableControl("BaseInfo", true);
    ShowControl("BaseInfo", true);
    InfoCheck("BabyInfo", true);
    EnableControl("BabyInfo", false);
    BindClick("PlantInfo", this, &CCohabitHouseInfoDlg::OnPlantInfoTab);
    EnableControl("PlantInfo", true);
    ShowControl("PlantInfo", true);
    ShowControl("UserName1", true);
    ShowControl("UserName2", true);
    BindClick("CHI_CancleDis", this, &CCohabitHouseInfoDlg::OnCancelDisbandClick);
    HideControl("CHI_CancleDis");
    if (auto* view = InfoCtl<Ctl2D::CCtlAvtShow>("AvatarShow")) {
        view->SetModelOffset(0.0f, -4.0f, 50.0f);
        view->SetRootScale(2.7f);
    }
    // Shown by ShowResidentPair once both avatars are ready.
    HideControl("AvatarShow");
    if (auto* text = InfoCtl<Ctl2D::CCtlLabel>("PlantInfoLabel")) text->SetSingleLine(false);
    if (auto* bar = InfoCtl<Ctl2D::CCtlProgressBar>("progressbar"))
        if (Ctl2D::CCtlLabel* label = bar->GetLabel()) {
            label->SetColor(0xffffffff);
            label->SetShadowMode(2);
            label->m_dwShadowColor = 0xff99042b;
        }
    // Each pot has its own viewer, "Show1" for pot 0 and so on; only the selected pot's is made
    // visible.
    HideControlRange("Show", 1, POTS);
    BindClick("rightarrow", this, &CCohabitHouseInfoDlg::ShowNextPlant);
    BindClick("leftarrow", this, &CCohabitHouseInfoDlg::ShowPrevPlant);
    HideControlRange("count", 1, cohabit_info::kMedals);
    HideControlRange("InfoPic_", 1, 3);
    plat::CMsg req(MSG_HOUSE_INFO_REQ);
    req << m_strPlayer;
    SendToServer(req, 1);
}

void CCohabitHouseInfoDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_PLAYER_DETAIL_ACK)
        OnPlayerDetailAck(msg);
    else if (msg.GetID() == MSG_HOUSE_INFO_ACK)
        OnHouseInfoAck(msg);
}

// Stores the house and its pots, picks the pot to show and then fills both tabs. A damaged or
// refused answer changes nothing, so the dialog stays as Create left it.
void CCohabitHouseInfoDlg::OnHouseInfoAck(plat::CMsg& msg) {
    CohabitHouseAck ack;
    if (!ReadCohabitHouseAck(msg, ack) || ack.result != 0) return;
    // The id is taken over even when it is 0, because FillBaseInfo decides by it whether there is
    // a house to describe.
    m_house.id = ack.house.id;
    if (ack.house.id != 0) {
        m_house = ack.house;
        EnableControl("PlantInfo", !ack.plants.empty());
        // Emptied first, since the answer lists single plants and a pot it does not name must
        // count as empty.
        m_pots.fill(HousePlantSlot{});
        for (const HousePlantEntry& entry : ack.plants) {
            // Slots count from 1 in the message and from 0 in m_pots: slot 1 is stored at index 0.
            // Anything outside 1 to POTS is skipped, as it would write past the array.
            if (entry.slot < 1 || entry.slot > POTS) {
                LOG_WARNING("CCohabitHouseInfoDlg::OnHouseInfoAck", "pot " + std::to_string(entry.slot) + " ignored");
                continue;
            }
            m_pots[entry.slot - 1u] = entry.record;
        }
        m_nHarvestTotal = ack.harvestTotal;
        // Only the own house's answer may stand for the love house's pots.
        CRoomMemberData* own = CRoomMemberData::Instance();
        if (own && own->cohabit.id > 0 && own->cohabit.id == ack.house.id)
            own->StorePlantEntries(ack.plants, 1, true);
    }
    // Selects the first pot with a plant. With all pots empty the selection is left alone.
    for (int pot = 0; pot < POTS; ++pot)
        if (m_pots[static_cast<size_t>(pot)].plant != 0) {
            m_nSelectedPot = static_cast<uint8_t>(pot);
            break;
        }
    // NO_POT is no index into m_pots, so the plant page is filled only with a real selection.
    if (m_nSelectedPot != NO_POT) {
        for (int pot = 0; pot < POTS; ++pot) {
            const HousePlantSlot& slot = m_pots[static_cast<size_t>(pot)];
            // All planted pots get their model now; stepping through them later only switches
            // which viewer is visible.
            if (slot.plant != 0) BuildPotPlant(slot.plant, slot.lastByte, pot);
        }
        ShowSelectedPlant();
    }
    // Runs without a house too, because it also hides the disband buttons outside the love house.
    FillBaseInfo();
    const int medals = cohabit_info::MedalsFor(m_nHarvestTotal);
    for (int n = 1; n <= medals; ++n) ShowControl(InfoNumbered("count", n), true);
    if (auto* tip = InfoCtl<Ctl2D::CCtlLabel>("planttip")) tip->SetTextF("收获植物总数：%u", m_nHarvestTotal);
}

// Needs a selected pot: the caller makes sure that m_nSelectedPot is not NO_POT.
void CCohabitHouseInfoDlg::ShowSelectedPlant() {
    const HousePlantSlot& slot = m_pots[m_nSelectedPot];
    const int row = cohabit_info::PlantRow(slot.plant);
    InfoText("PlantName", cohabit_info::PlantName(row));
    if (auto* text = InfoCtl<Ctl2D::CCtlLabel>("PlantInfoLabel")) {
        text->SetAlign(0);
        text->SetVAlign(0);
        text->SetText(cohabit_info::PlantDescription(row));
    }
    InfoText("Income", cohabit_info::PlantIncome(row));
    HideControlRange("Show", 1, POTS);
    ShowControl(InfoNumbered("Show", m_nSelectedPot + 1), true);
    ShowGrowth();
}

// Shows the growth as a bar and as numbers. With a threshold of 100, a value of 130 reads
// "100/100", while a value of 1 reads "1/100" with the bar at its minimum of 2.
void CCohabitHouseInfoDlg::ShowGrowth() {
    const HousePlantSlot& slot = m_pots[m_nSelectedPot];
    const int32_t threshold = Threshold(cohabit_info::PlantRow(slot.plant));
    // The threshold is raised to at least 0 before it becomes unsigned; a negative one would
    // otherwise turn into a huge limit. Past the limit the value is cut, so the cast back to
    // int32_t cannot overflow.
    const int32_t value = slot.value > static_cast<uint32_t>(std::max(threshold, 0)) ? threshold
                                                                                     : static_cast<int32_t>(slot.value);
    auto* bar = InfoCtl<Ctl2D::CCtlProgressBar>("progressbar");
    if (!bar) return;
    constexpr int32_t kBarMinimum = 2;
    // A threshold below the minimum (the newbie tree's 0) leaves the bar at its minimum.
    bar->SetRange(kBarMinimum, std::max(threshold, kBarMinimum));
    bar->SetPos(std::max(kBarMinimum, value));
    bar->SetTextF("%d/%d", value, threshold);
}

void CCohabitHouseInfoDlg::BuildPotPlant(uint8_t kind, uint8_t stage, int pot) {
    auto* view = InfoCtl<Ctl2D::CCtlAvtShow>(InfoNumbered("Show", pot + 1));
    if (!view) return;
    // A kind or stage without a model leaves the viewer empty.
    const char* mesh = cohabit_info::PotMesh(kind, stage);
    if (*mesh)
        if (CAvatar* model = plant_sheet::PlantModel(mesh)) view->SetModelKeepMode(model);
    PlacePotModel(stage, pot);
}

// Offset and scale go by stage: 1 and 2 share one setting and 3 has another. Any other stage
// leaves the viewer as it is.
void CCohabitHouseInfoDlg::PlacePotModel(uint8_t stage, int pot) {
    auto* view = InfoCtl<Ctl2D::CCtlAvtShow>(InfoNumbered("Show", pot + 1));
    if (!view) return;
    if (stage == 1 || stage == 2) {
        view->SetModelOffset(0.0f, 27.5f, 0.0f);
        view->SetRootScale(2.9f);
    } else if (stage == 3) {
        view->SetModelOffset(0.0f, 10.0f, 0.0f);
        view->SetRootScale(2.1f);
    }
}

// Hides all three before showing one, so at most one level picture is visible. A level outside 1
// to 3 shows none.
void CCohabitHouseInfoDlg::ShowLevelPicture() {
    HideControlRange("InfoPic_", 1, 3);
    if (m_house.byteB >= 1 && m_house.byteB <= 3) ShowControl(InfoNumbered("InfoPic_", m_house.byteB), true);
}

// An id of 0 or -1 stands for no house, and then the texts stay as they are and no details are
// asked for.
void CCohabitHouseInfoDlg::FillBaseInfo() {
    ShowLevelPicture();
    if (m_house.id != 0 && m_house.id != -1) {
        // Both buttons are put away before one is offered, since the answer may differ from an
        // earlier one. A nonzero byteC offers taking the disbanding back, 0 offers disbanding.
        HideControl("disband");
        DisableControl("disband");
        HideControl("CHI_CancleDis");
        DisableControl("CHI_CancleDis");
        const char* offered = m_house.byteC != 0 ? "CHI_CancleDis" : "disband";
        ShowControl(offered, true);
        EnableControl(offered, true);
        InfoText("UserName2", m_strPlayer);
        // Starts the chain of detail requests; the partner's follows from OnPlayerDetailAck.
        plat::CMsg req(MSG_PLAYER_DETAIL_REQ);
        req << m_strPlayer;
        SendToServer(req, 0);
        InfoText("UserName1", InfoField(m_house.textC, sizeof m_house.textC));
        InfoText("RoomLv", cohabit_info::LevelName(m_house.byteB));
        if (m_house.byteB >= 1 && m_house.byteB <= 3) InfoText("Exp", cohabit_info::LevelBonus(m_house.byteB));
        InfoText("Address", cohabit_info::DistrictName(m_house.byteA));
        InfoText("Time", InfoField(m_house.textA, sizeof m_house.textA));
    }
    // Has to come after the block above, which may just have shown one of the buttons: outside the
    // love house neither is offered.
    if (!InfoInLoveHouse()) {
        HideControl("disband");
        HideControl("CHI_CancleDis");
    }
}

// The first good answer is taken for the shown player, the next for the partner. A damaged one
// leaves m_nDetailCount unchanged, so it does not use up a turn, while a refusal closes the
// dialog.
void CCohabitHouseInfoDlg::OnPlayerDetailAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result != 0) {
        OpenNoticeBox(1, "读取用户信息失败");
        Close();
        return;
    }
    const int which = m_nDetailCount == 0 ? 0 : 1;
    CPlayerInfo& resident = m_residents[which];
    if (!InfoReadDetail(msg, resident, m_pets[which], which == 1)) {
        LOG_WARNING("CCohabitHouseInfoDlg::OnPlayerDetailAck", "a damaged player detail answer was dropped");
        return;
    }
    CPlayerMgr* players = CPlayerMgr::Instance();
    // Friend and blacklist marks come from the client's own player list and replace whatever the
    // record held. A resident not found there gets 0 for both.
    const CPlayerInfo* listed = players ? players->FindPlayer(resident.name) : nullptr;
    resident.isFriend = listed && listed->isFriend ? 1 : 0;
    resident.isBlacklisted = listed && listed->isBlacklisted ? 1 : 0;
    if (m_nDetailCount == 0) {
        m_nDetailCount = 1;
        plat::CMsg req(MSG_PLAYER_DETAIL_REQ);
        // The partner's name comes from the house answer, so m_house must be filled before the
        // first detail answer is handled.
        req << InfoField(m_house.textC, sizeof m_house.textC);
        SendToServer(req, 1);
        return;
    }
    ShowResidentPair();
}

void CCohabitHouseInfoDlg::ShowResidentPair() {
    // These three worn slots are emptied before the avatars are built, so their items do not
    // appear on them. The stored records themselves are changed.
    for (CPlayerInfo& resident : m_residents)
        for (int slot : {8, 17, 18}) resident.wornItems[slot] = 0;
    auto* view = InfoCtl<Ctl2D::CCtlAvtShow>("AvatarShow");
    if (!view) return;
    // The avatar pack is needed only while the two are created. It is reset before the null test,
    // so the early return restores it as well.
    SelectPack("Datas\\Avatar.bin");
    CAvatar* first = CreateAvatarFromPlayer(m_residents[0], false, true, false);
    CAvatar* second = CreateAvatarFromPlayer(m_residents[1], false, true, false);
    ResetPack();
    // The pair is shown complete or not at all. Deleting the missing one is harmless, as delete
    // ignores null.
    if (!first || !second) {
        delete first;
        delete second;
        return;
    }
    // Each gender is reduced to 1 or 0, with every value other than 1 counting as 0. From here on
    // this function no longer deletes the avatars.
    view->SetModelPairGender(first, second, 9, m_residents[0].gender == 1 ? 1 : 0, m_residents[1].gender == 1 ? 1 : 0);
    view->SetMotion(142, true);
    ShowControl("AvatarShow", true);
}

// Moves to the next planted pot in the direction of delta, skipping empty ones and going round at
// the ends.
void CCohabitHouseInfoDlg::StepPlant(int delta) {
    if (m_nSelectedPot == NO_POT) return;
    // At most one round: with every pot emptied since, the selection stays where it was.
    int pot = m_nSelectedPot;
    for (int step = 0; step < POTS; ++step) {
        // POTS is added to keep the left side from going negative: from pot 0 with delta -1 the
        // result is POTS - 1.
        pot = (pot + delta + POTS) % POTS;
        if (m_pots[static_cast<size_t>(pot)].plant != 0) break;
    }
    if (m_pots[static_cast<size_t>(pot)].plant == 0) return;
    m_nSelectedPot = static_cast<uint8_t>(pot);
    ShowSelectedPlant();
}

void CCohabitHouseInfoDlg::ShowNextPlant(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) StepPlant(+1);
}

void CCohabitHouseInfoDlg::ShowPrevPlant(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) StepPlant(-1);
}

// The level picture and the avatar view are switched separately from "HouseBase", so both tab
// handlers have to set them along with it.
void CCohabitHouseInfoDlg::OnBaseInfoTab(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShowLevelPicture();
    InfoCheck("BaseInfo", true);
    InfoCheck("PlantInfo", false);
    ShowControl("HouseBase", true);
    HideControl("HousePlantInfo");
    ShowControl("AvatarShow", true);
}

void CCohabitHouseInfoDlg::OnPlantInfoTab(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControlRange("InfoPic_", 1, 3);
    InfoCheck("PlantInfo", true);
    InfoCheck("BaseInfo", false);
    HideControl("HouseBase");
    ShowControl("HousePlantInfo", true);
    HideControl("AvatarShow");
}

// The flag is set before Close so that it can already be read when the dialog closes.
void CCohabitHouseInfoDlg::OnDisbandClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_bDisband = 1;
    Close();
}

void CCohabitHouseInfoDlg::OnCancelDisbandClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // -1 stands in when there is no player manager to give an account id.
    const int32_t own = players ? players->accountId : -1;
    // Only the account stored with the house may take the disbanding back. 0xffff is excluded
    // explicitly, so it never counts as a match.
    if (m_house.value != 0xffff && m_house.value == own) {
        m_bCancel = 1;
        Close();
        return;
    }
    OpenNoticeBox(1, "对不起，只有提出解散要求的玩家才能恢复爱的小屋");
}
