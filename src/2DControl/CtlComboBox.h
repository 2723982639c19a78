// A label showing the chosen entry that unfolds a report list above itself when pressed. Entries
// added before the list exists wait in the combo and are handed over when it is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"

namespace plat {
class CXmlNode;
}

namespace Ctl2D {

class CCtlReportList;

using ComboSelListeners = CListenerVector<CCtlElement*, int32_t, int32_t>;  // combo, new index twice

class CCtlComboBox : public CCtlLabel {
public:
    static constexpr uint32_t kChoiceDelayMs = 100;
    static constexpr uint32_t kOpenMs = 300;
    static constexpr int32_t kDefaultRowHeight = 20;
    static constexpr int32_t kScrollBarRoom = 16;
    enum PendingFlag : uint8_t { kHasData = 2, kHasColour = 4, kHasFont = 8 };

    struct PendingEntry {
        std::string text;
        void* data = nullptr;
        uint32_t colour = 0xFFFFFFFF;
        uint32_t font = 0;
        uint8_t flags = 0;
    };

    CCtlComboBox() = default;
    ~CCtlComboBox() override = default;

    int32_t GetType() const override { return 5; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    virtual void OnListChoice(CCtlElement* list, int32_t row);

    // `node` is the ComboBox element, whose ListBox child describes the drop list.
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const plat::CXmlNode& node);
    bool CreateSubControls(const plat::CXmlNode& node);
    bool CreateListBox(const plat::CXmlNode* node);

    int32_t AddString(const char* text);
    void SetItemData(int32_t index, void* data);
    void SetItemColor(int32_t index, uint32_t colour);
    void SetItemFont(int32_t index, uint32_t font);
    void ToggleList();

    CCtlReportList* GetListBox() const { return m_pList; }
    const std::string& GetSelectedText() const { return m_strSelected; }
    int32_t GetSelection() const { return m_nSelection; }
    bool IsOpen() const { return m_bOpen != 0; }
    const std::vector<PendingEntry>& GetPending() const { return m_pending; }
    ComboSelListeners& SelectionListeners() { return m_selListeners; }
    void SetHoverPicName(const std::string& name) { m_strHoverPic = name; }
    const std::string& GetHoverPicName() const { return m_strHoverPic; }

private:
    void OnCloseFinished(CUIEffect* effect);
    PendingEntry* Pending(int32_t index);

    CCtlReportList* m_pList = nullptr;
    std::string m_strSelected;
    uint8_t m_bOpen = 0;
    plat::RECT m_rcPicture{};
    uint32_t m_nChoiceTime = 0;
    uint32_t m_nOpenTime = 0;
    int32_t m_nSelection = 0;
    uint8_t m_bCloseFinished = 0;
    uint8_t m_bCloseRequested = 0;
    std::vector<PendingEntry> m_pending;
    ComboSelListeners m_selListeners;
    std::string m_strHoverPic;
};

}  // namespace Ctl2D
