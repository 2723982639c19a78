/*
 * Shows a growing plant with its progress and needs, and sends the care, harvest and destroy
 * requests for it. Create reads the pot records, fills the texts and models, and in the own house
 * adds the wetness bar and tools through SetUpTools. The ticked care plan is kept in m_care, which
 * OnSolo and OnTogether turn into a care code, while the tool buttons send codes of their own.
 * Care requests from the solo, partner and tool buttons all pass through SendCare. Whether the
 * last solo or partner care was a shared one is noted in the garden store.
 */
#include "dialog/plant/PlantDoDlg.h"

#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "MsgHelpers.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/plant/PlantSheet.h"
#include "scene/Avatar.h"
#include "state/social/SocialBox.h"

using Ctl2D::CCtlElement;

namespace {

// By need flag: insects, unhappy, fertiliser, water; the mark of each is "gou" 4, 3, 2, 1.
const char* const kPlantDoNeedTexts[4] = {"虫蚊叮咬", "不高兴", "需施肥", "需浇水"};

// A bar's label in white with the dark red shadow.
void PlantDoBarLabel(Ctl2D::CCtlProgressBar* bar) {
    if (!bar || !bar->GetLabel()) return;
    bar->GetLabel()->SetColor(0xFFFFFFFF);
    bar->GetLabel()->SetShadowMode(2);
    bar->GetLabel()->m_dwShadowColor = CPlantDoDlg::kBarShadow;
}

// Range lo..hi with the position held inside it, and the "%d/%d" text.
void PlantDoFillBar(Ctl2D::CCtlProgressBar* bar, int32_t lo, int32_t hi, int32_t value) {
    if (!bar) return;
    bar->SetRange(lo, hi);
    // Only the position is held in range, the text keeps the true value: 250 in a range of 2 to
    // 200 fills the bar and reads 250/200.
    bar->SetPos(std::max(std::min(value, hi), lo));
    bar->SetLabelText(social::Format("%d/%d", value, hi));
}

}  // namespace

// Kinds 19 to 22 are the flowers that must be watered first. Any other kind gets 255, which serves
// only as the top of the wetness bar, since SetUpTools leaves before comparing it.
uint8_t CPlantDoDlg::WetnessNeeded(uint8_t kind) {
    switch (kind) {
    case 19: return 2;
    case 20: return 5;
    case 21: return 10;
    case 22: return 20;
    default: return 255;
    }
}

CPlantDoDlg::CPlantDoDlg(uint8_t pot) : m_pot(pot), m_own(plant_sheet::OwnHouse() ? 1 : 0) {
    const int growth = plant_sheet::GrowthPercent(plant_sheet::PotKind(), plant_sheet::ReadPot(pot).kind);
    for (int i = 0; i < plant_tables::kMappedKinds; ++i) m_needed[i] = plant_tables::GrowPoints(i) * growth / 100;
    // In the own house only the first pot is looked at, elsewhere every shared one. Kind 0 marks
    // an empty pot, which adds no texts.
    const int pots = m_own ? 1 : plant_sheet::kLovePots;
    for (int p = 0; p < pots; ++p) {
        const plant_sheet::PlantPot record = plant_sheet::ReadPot(p + 1);
        if (record.kind == 0) continue;
        for (int n = 0; n < 4; ++n)
            if (record.needs[n] == 1) m_needTexts[static_cast<size_t>(p)].push_back(kPlantDoNeedTexts[n]);
    }
}

CPlantDoDlg::~CPlantDoDlg() { plant_sheet::CloseScreen(); }

void CPlantDoDlg::Create() {
    plant_sheet::OpenScreen(plant_sheet::Layout("PlantDo.xml"));
    plant_sheet::StyleLabel("plantname", 0xFF000000, 12, true);
    HideControl("period");
    HideControl("state");
    PlantDoBarLabel(dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_Growing_bak")));
    BindClick("SoloPlant", this, &CPlantDoDlg::OnSolo);
    BindClick("CancelPlant", this, &CPlantDoDlg::OnCancelPlant);
    HideControl("PlantRightArrow");
    HideControl("PlantLeftArrow");
    BindClick("DoublePlant", this, &CPlantDoDlg::OnTogether);
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    HideControlRange("plantshow", 1, 6);
    for (int i = 1; i <= 4; ++i) {
        BindClick("CheckPlan" + std::to_string(i), this, &CPlantDoDlg::OnCarePlan);
        plant_sheet::SetChecked("CheckPlan" + std::to_string(i), false);
    }
    HideControlRange("dotype", 1, 4);
    ShowControl("dotype1", true);
    plant_sheet::SetChecked("CheckPlan1", true);
    // This must agree with the box ticked just above, because the care buttons read m_care and not
    // the boxes.
    m_care = 1;

    FillTexts();
    if (m_own) {
        const plant_sheet::PlantPot pot = plant_sheet::ReadPot(m_pot);
        if (pot.kind != 0) ShowPlantModel(pot.kind, pot.stage, 0);
    } else {
        for (int p = 0; p < plant_sheet::kLovePots; ++p) {
            const plant_sheet::PlantPot pot = plant_sheet::ReadPot(p + 1);
            if (pot.kind != 0) ShowPlantModel(pot.kind, pot.stage, p);
        }
    }
    // Every planted pot got its model while the views were hidden; now only the view of the chosen
    // pot appears.
    ShowControl("plantshow" + std::to_string(m_pot), true);

    const plant_sheet::PlantPot pot = plant_sheet::ReadPot(m_pot);
    // Flags and marks run in opposite directions: flag 0 belongs to gou4 and flag 3 to gou1. A
    // need that is not set hides its mark.
    for (int n = 0; n < 4; ++n)
        if (pot.needs[n] == 0) HideControl("gou" + std::to_string(4 - n));
    if (m_own) SetUpTools();
}

// Fills the name, stage and growth bar from the pot record as it is now, and returns the numbers
// it used. The mapped kind counts from 1, and a kind outside the table needs 0 points.
CPlantDoDlg::Growth CPlantDoDlg::FillTexts() {
    const plant_sheet::PlantPot pot = plant_sheet::ReadPot(m_pot);
    const int mapped = plant_tables::MappedKind(pot.kind);
    SetLabelText("plantname", plant_tables::NameByKind(mapped - 1));
    SetLabelText("period", plant_tables::StageName(pot.stage));
    const int32_t needed = mapped >= 1 && mapped <= plant_tables::kMappedKinds ? m_needed[mapped - 1] : 0;
    PlantDoFillBar(dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_Growing_bak")), 2, needed,
                   static_cast<int32_t>(pot.growth));
    return {pot.growth, needed, mapped};
}

// The pot index counts from 0 and the views from 1. Without a mesh for this stage or without a
// view nothing changes; if only the model fails to load, the view is still fitted for the stage.
void CPlantDoDlg::ShowPlantModel(uint8_t kind, uint8_t stage, int potIndex) {
    const char* mesh = plant_tables::StageMesh(plant_sheet::PotKind(), stage, kind);
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("plantshow" + std::to_string(potIndex + 1)));
    if (!mesh || !view) return;
    if (CAvatar* model = plant_sheet::PlantModel(mesh)) view->SetModelKeepMode(model);
    FitModelView(stage, potIndex);
}

void CPlantDoDlg::FitModelView(uint8_t stage, int potIndex) {
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("plantshow" + std::to_string(potIndex + 1)));
    if (!view) return;
    const bool ripe = stage == 3;
    view->SetModelOffset(0.0f, ripe ? 10.0f : 27.5f, 0.0f);
    view->SetRootScale(ripe ? 2.1f : 2.9f);
}

void CPlantDoDlg::SetUpTools() {
    BindClick("Btn_GrowJiaoShuiQi", this, &CPlantDoDlg::OnWaterTool);
    BindClick("Btn_GrowShiFeiJi", this, &CPlantDoDlg::OnFertiliseTool);
    BindClick("Btn_GrowShouHuoQi", this, &CPlantDoDlg::OnHarvestTool);
    auto* wet = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_GrowingWetness_bak"));
    // Without the wetness bar the tools are bound but stay as the layout has them, and no care
    // plan is locked.
    if (!wet) return;
    const plant_sheet::PlantPot pot = plant_sheet::ReadPot(m_pot);
    const CGardenStore* garden = CGardenStore::Instance();
    const uint8_t wetness = garden ? garden->wetness : 0;
    const uint8_t need = WetnessNeeded(pot.kind);
    PlantDoBarLabel(wet);
    PlantDoFillBar(wet, 0, need, wetness);
    // All tools start disabled, so plants other than the flowers leave below with none of them
    // usable and only raising together enabled.
    for (const char* tool : {"Btn_GrowJiaoShuiQi", "Btn_GrowShiFeiJi", "Btn_GrowShouHuoQi"}) DisableControl(tool);
    if (pot.kind < 19 || pot.kind > 22) {
        EnableControl("DoublePlant", true);
        return;
    }
    // A flower is watered until it is wet enough; then it is fertilised and harvested.
    DisableControl("DoublePlant");
    // Kind 21 needs a wetness of 10. At 9 only the watering tool and the first plan can be used;
    // at 10 those two lock, and fertilising, harvesting and plans 2 to 4 open.
    const bool wetEnough = wetness >= need;
    EnableControl("Btn_GrowShiFeiJi", wetEnough);
    EnableControl("Btn_GrowShouHuoQi", wetEnough);
    EnableControl("Btn_GrowJiaoShuiQi", !wetEnough);
    EnableControl("CheckPlan1", !wetEnough);
    for (int i = 2; i <= 4; ++i) EnableControl("CheckPlan" + std::to_string(i), wetEnough);
}

void CPlantDoDlg::OnCarePlan(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // Everything is cleared before the pressed plan is set again, so one plan at most stays ticked
    // and pressing the ticked one keeps it ticked.
    for (int i = 1; i <= 4; ++i) {
        plant_sheet::SetChecked("CheckPlan" + std::to_string(i), false);
        HideControl("dotype" + std::to_string(i));
    }
    for (int i = 1; i <= 4; ++i) {
        if (source->GetName() != "CheckPlan" + std::to_string(i)) continue;
        plant_sheet::SetChecked(source->GetName(), true);
        m_care = static_cast<uint8_t>(i);
        ShowControl("dotype" + std::to_string(i), true);
    }
}

// The one place that builds a care request, with its fields in a fixed order. The marker is 1 when
// a partner takes part, and the last two values say whether the kettle and the fertiliser tool are
// used.
void CPlantDoDlg::SendCare(uint8_t code, uint8_t marker, uint8_t kettle, uint8_t fertiliser) {
    plat::CMsg req(plant_sheet::MSG_PLANT_CARE_REQ);
    req << m_pot << code << plant_sheet::HouseFlag() << marker << plant_sheet::OwnName() << kettle << fertiliser;
    SendToServer(req, 1);
}

void CPlantDoDlg::OnSolo(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SendCare(CareCode(m_care), 0, 0, 0);
    // Clears the mark that an earlier care with a partner may have left in the store.
    if (CGardenStore* garden = CGardenStore::Instance()) garden->togetherMarker = 0;
}

void CPlantDoDlg::OnTogether(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Outside the own house only the wish to raise together is sent, with the pot and the care
    // code; no care request goes out from here.
    if (!m_own) {
        plant_sheet::SendBytes(plant_sheet::MSG_PLANT_RAISE_TOGETHER_REQ, {m_pot, CareCode(m_care)}, 0);
        return;
    }
    // Raising together in the own house takes the carried partner.
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Each link is checked before the next is read, and a negative pet id counts as no partner.
    // The player then gets a notice and nothing is sent.
    if (!own || !own->currentPet || own->currentPet->petId < 0) {
        social::ShowBox(social::kBoxNotice, "请携带伙伴之后，再一起培养~");
        return;
    }
    CGardenStore* garden = CGardenStore::Instance();
    if (garden) garden->togetherMarker = 1;
    SendCare(CareCode(m_care), 1, garden ? garden->careTools[0] : 0, garden ? garden->careTools[1] : 0);
}

void CPlantDoDlg::OnWaterTool(uint32_t code, CCtlElement*, uint32_t) {
    // The tools ignore the ticked plan: watering always sends code 4 with the kettle set,
    // fertilising code 3 with the fertiliser set. Neither touches the together mark.
    if (IsPress(code)) SendCare(4, 0, 1, 0);
}

void CPlantDoDlg::OnFertiliseTool(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SendCare(3, 0, 0, 1);
}

void CPlantDoDlg::OnHarvestTool(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const std::string name = plant_sheet::OwnName();
    plat::CMsg req(plant_sheet::MSG_PLANT_HARVEST_REQ);
    // The own name goes in twice, at the start and at the end, and the house flag is widened to 32
    // bits here, unlike in the care request. The kind is read from the pot at the moment of the
    // press.
    req << name << m_pot << plant_sheet::ReadPot(m_pot).kind << static_cast<uint32_t>(plant_sheet::HouseFlag()) << name;
    SendToServer(req, 1);
}

void CPlantDoDlg::OnCancelPlant(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Nothing is sent until the player answers, and OnDestroyConfirmed drops every answer but OK.
    social::AskBox(social::kBoxOkCancel, "确定要销毁该植物吗？", m_guard, [this](int answer) { OnDestroyConfirmed(answer); });
}

// The pot is emptied at once; the server's word is not waited for.
void CPlantDoDlg::OnDestroyConfirmed(int answer) {
    if (answer != social::kAnswerOk) return;
    plant_sheet::SendBytes(plant_sheet::MSG_PLANT_DESTROY_REQ, {m_pot, plant_sheet::HouseFlag()}, 0);
    // The pot number is still read on the next line, so Close must leave this object alive until
    // the handler returns.
    Close();
    plant_sheet::ClearPot(m_pot);
}
