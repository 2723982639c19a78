// What the pet brought home from an outing, one find at a time: its picture and name, "next"
// through the finds and "ok" on the last one. The social screens open it from the pet's news.
// Header-only, like the carnival panel: a new source file would reshuffle the unity batches.
#pragma once

#include <algorithm>
#include <cstdint>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "DlgBase.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "scene/CompanionDressTable.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"

class CRiskResultDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "lobbydlg\\RiskResultDlg.xml";
    static constexpr int kItems = 5;
    static constexpr int kOpenSound = 143;

    CRiskResultDlg(int32_t count, uint32_t item0, uint32_t item1, uint32_t item2, uint32_t item3, uint32_t item4)
        : m_nCount(std::clamp<int32_t>(count, 0, kItems)), m_items{item0, item1, item2, item3, item4} {
        SetEffectFlags(true, true, true);
    }
    CRiskResultDlg(int32_t count, const uint32_t (&items)[kItems])
        : CRiskResultDlg(count, items[0], items[1], items[2], items[3], items[4]) {}
    ~CRiskResultDlg() override {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    }

    void Create() override {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (!ui) return;
        SelectPack("Datas\\UI.bin");
        ui->CreateDialogScreen(kLayout, true);
        m_bClosed = 0;
        m_pNext = BindClick("next", this, &CRiskResultDlg::OnNext);
        m_pOk = BindClick("ok", this, &CRiskResultDlg::OnOk);
        if (m_pOk) m_pOk->Show(false);
        m_pName = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("ItemName"));
        if (m_nCount <= 1) {
            if (m_pNext) m_pNext->Show(false);
            if (m_pOk) m_pOk->Show(true);
        }
        m_pView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("ItemEquipped1"));
        ShowItem(0);
        m_nNext = 1;
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kOpenSound);
    }
    void RequestClose() override { Close(); }

    void OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (!IsPress(code)) return;
        // A press after the last find (the button is hidden by then) shows nothing more.
        if (m_nNext >= m_nCount) return;
        if (m_pView) m_pView->ShowPicture("");
        ShowItem(m_nNext);
        if (m_nNext + 1 == m_nCount) {
            if (m_pNext) m_pNext->Show(false);
            if (m_pOk) m_pOk->Show(true);
        }
        ++m_nNext;
    }
    void OnOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (IsPress(code)) Close();
    }

    // The name a find shows; null for an id the dialog has no name for (the label keeps its text).
    static const char* ItemName(uint32_t itemId) {
        static constexpr struct {
            uint32_t id;
            const char* name;
        } kRiskNames[] = {{101127, "浮云碎片"},   {101133, "质感绒布"},   {101136, "神奇药水"},
                          {101139, "轻便粉末"},   {101142, "幻影粉末"},   {1090000, "普通饼干!"},
                          {1090001, "高级饼干!"}, {1090002, "营养饼干!"}, {1090004, "奶酪"},
                          {1090900, "小钱袋!"},   {1090901, "大钱夹!"},   {1090902, "宝盒!"}};
        for (const auto& entry : kRiskNames)
            if (entry.id == itemId) return entry.name;
        return nullptr;
    }
    int32_t GetCount() const { return m_nCount; }
    int32_t GetNextIndex() const { return m_nNext; }

private:
    // The find's picture from the pet table's record, and its name.
    void ShowItem(int32_t index) {
        if (index < 0 || index >= kItems) return;
        const uint32_t id = m_items[index];
        SelectPack("Datas\\daoju.bin");
        if (m_pView) {
            m_pView->SetPictureFolder("Item2D_Pack\\");
            m_pView->ShowPicture(GetPetDressTable()[static_cast<int32_t>(id)].viewModel);
        }
        if (const char* name = ItemName(id); name && m_pName) m_pName->SetText(name);
    }

    Ctl2D::CCtlBase* m_pNext = nullptr;
    Ctl2D::CCtlBase* m_pOk = nullptr;
    Ctl2D::CCtlLabel* m_pName = nullptr;
    Ctl2D::CCtlAvtShow* m_pView = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nNext = 0;
    uint32_t m_items[kItems] = {};
};
