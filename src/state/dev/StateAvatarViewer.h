// The avatar viewer (state 30): a default avatar of either gender, dressed part by part from the
// developer dress list ("datas\dress.txt": file, gender, part type, number per line).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/StateBase.h"

class CAvatar;
class CCamera;
class CFreeCamera;
class CLightNode;
class CMotionResource;

namespace Ctl2D {
class CCtlElement;
}

struct DevPartRecord {
    std::string file;
    std::string gender;    // "boy" or "girl"
    std::string partType;  // "hair", "head", "hand", "body", "leg" or "foot"
    int32_t number = 0;
};

// Lines of the dress list that read as "%s %s %s %d"; others are skipped.
std::vector<DevPartRecord> ReadDevPartRecords(const std::string& text);
// The avatar slot of a part type; -1 for an unknown one.
int DevPartSlot(const std::string& partType);

class CStateAvatarViewer : public IState {
public:
    static const char* const s_partTypes[6];

    ~CStateAvatarViewer() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void Render() override {}
    void RenderOverlay() override {}

    // The list handlers (a row was chosen).
    void OnGenderChanged(Ctl2D::CCtlElement* list, int32_t row);
    void OnPartTypeChanged(Ctl2D::CCtlElement* list, int32_t row);
    void OnPartModelChanged(Ctl2D::CCtlElement* list, int32_t row);

    CAvatar* GetAvatar() const { return m_pAvatar; }
    const std::vector<DevPartRecord>& GetRecords() const { return m_records; }
    const std::vector<std::string>& GetShownModels() const { return m_shownModels; }
    bool IsMale() const { return m_bMale; }

private:
    void ShowViewerHead();
    void BuildDefaultAvatar(bool male);
    void DeleteAvatar();
    void Cleanup();
    void FillPartModels();

    CAvatar* m_pAvatar = nullptr;
    CMotionResource* m_restMotions[3] = {};
    CFreeCamera* m_pCamera = nullptr;
    CCamera* m_pPreviousCamera = nullptr;
    CLightNode* m_pLight = nullptr;
    std::vector<DevPartRecord> m_records;
    std::vector<std::string> m_shownModels;
    bool m_bMale = true;
    int32_t m_nPartType = 0;
};
