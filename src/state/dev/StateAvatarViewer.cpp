/*
 * Builds a dressed avatar, a light and a free camera in the shared scene and lets three lists
 * change what the avatar wears. Initialize fills the gender and part type lists, then reads the
 * records; the two choices, held in m_bMale and m_nPartType, filter those records into the model
 * list. Choosing a model loads its mesh from the avatar pack and puts it in the slot of the
 * current part type. Escape only marks the state as leaving; Leave asks for the menu and frees the
 * scene objects, which the destructor does too.
 */
#include "state/dev/StateAvatarViewer.h"

#include <cstdio>
#include <sstream>

#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlListCtrl.h"
#include "scene/Avatar.h"
#include "state/dev/DevStates.h"
#include "system/CameraMgr.h"
#include "system/DiskFile.h"
#include "system/FreeCamera.h"
#include "system/HierarchyResource.h"
#include "system/InputMgrDInput.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"

namespace {

constexpr uint32_t kAvatarViewerKeyEscape = 1;
constexpr size_t kAvatarViewerListLimit = 1 << 20;
// Index 0 is male. The order gives both the list rows and the words compared with the gender
// column, so OnGenderChanged and FillPartModels depend on it.
const char* const kAvatarViewerGenders[2] = {"boy", "girl"};

Ctl2D::CCtlListCtrl* AvatarViewerList(const char* name) { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(name)); }

}  // namespace

const char* const CStateAvatarViewer::s_partTypes[6] = {"hair", "head", "hand", "body", "leg", "foot"};

std::vector<DevPartRecord> ReadDevPartRecords(const std::string& text) {
    std::vector<DevPartRecord> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        char file[128], gender[32], type[32];
        int number = 0;
        // Each width is one less than its buffer, leaving room for the terminator. "a.msh boy hair
        // 7" converts four fields and is kept; a blank line or a missing number gives another
        // result and is skipped.
        if (std::sscanf(line.c_str(), "%127s %31s %31s %d", file, gender, type, &number) != 4) continue;
        records.push_back({file, gender, type, number});
    }
    return records;
}

int DevPartSlot(const std::string& partType) {
    // Slot numbers differ from the row order of s_partTypes: "hair" is row 0 but slot 1, so a row
    // must go through this table before it reaches the avatar.
    static const struct {
        const char* type;
        int slot;
    } kSlots[] = {{"head", 0}, {"hair", 1}, {"body", 2}, {"leg", 3}, {"hand", 4}, {"foot", 5}};
    for (const auto& s : kSlots)
        if (partType == s.type) return s.slot;
    return -1;
}

CStateAvatarViewer::~CStateAvatarViewer() { Cleanup(); }

void CStateAvatarViewer::Initialize() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("avatar.xml");
    ResetPack();
    ShowViewerHead();
    if (Ctl2D::CCtlListCtrl* genders = AvatarViewerList("Gender")) {
        for (const char* gender : kAvatarViewerGenders) genders->AddItem(gender);
        genders->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateAvatarViewer::OnGenderChanged));
    }
    BuildDefaultAvatar(true);
    if (Ctl2D::CCtlListCtrl* types = AvatarViewerList("PartType")) {
        for (const char* type : s_partTypes) types->AddItem(type);
        types->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateAvatarViewer::OnPartTypeChanged));
    }
    if (Ctl2D::CCtlListCtrl* models = AvatarViewerList("PartModel"))
        models->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateAvatarViewer::OnPartModelChanged));
    m_pCamera = new CFreeCamera();
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 50, -190), plat::D3DXVECTOR3(0, 42, 0));
    m_pPreviousCamera = UseViewerCamera(m_pCamera);
    // The dress list is a loose file of the game folder, read whole (it is small).
    CDiskFile file;
    if (file.Open("datas\\dress.txt")) {
        const uint32_t size = file.GetSize();
        // A file over 1,048,576 bytes, or one read short, leaves the records empty, and the model
        // list then stays empty too.
        if (size <= kAvatarViewerListLimit) {
            std::string text(size, '\0');
            if (file.Read(text.data(), size) == size) m_records = ReadDevPartRecords(text);
        }
        file.Close();
    }
    // Must follow the reading of the records; the first fill shows the "boy" rows of type "hair".
    FillPartModels();
}

// The screen's own view shows the bare male skeleton with the default head, beside the
// avatar dressed in the scene.
void CStateAvatarViewer::ShowViewerHead() {
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"));
    if (!view) return;
    SelectPack("datas\\avatar.bin");
    view->SetModelFile("male.hrc", 1);
    if (CAvatar* model = view->GetAvatar()) {
        CMeshResource* head = LoadPartMesh("m0007_head.msh");
        model->SetPartPlain(0, head, false);
        if (head && g_pResourceMgr) g_pResourceMgr->Release(head);
    }
    ResetPack();
}

void CStateAvatarViewer::BuildDefaultAvatar(bool male) {
    DeleteAvatar();
    m_bMale = male;
    SelectPack("Datas\\Avatar.bin");
    CHierarchyResource* skeleton = LoadAvatarSkeleton(male ? "male.hrc" : "female.hrc");
    m_pAvatar = skeleton ? CreateAvatar(skeleton) : nullptr;
    if (skeleton && g_pResourceMgr) g_pResourceMgr->Release(skeleton);
    if (m_pAvatar) {
        static const struct {
            const char* part;
            int slot;
        } kParts[] = {{"hair.msh", 1}, {"head.msh", 0}, {"upper.msh", 2}, {"under.msh", 3}, {"foot.msh", 5},
                      {"glove.msh", 4}};
        for (const auto& p : kParts) {
            // For a male the first name is "m0007_hair.msh", for a female "w0007_hair.msh". The
            // reference from loading is released once the part is set, so no mesh pointer is kept
            // here.
            CMeshResource* mesh = LoadPartMesh(std::string(male ? "m0007_" : "w0007_") + p.part);
            m_pAvatar->SetPartPlain(p.slot, mesh, false);
            if (mesh && g_pResourceMgr) g_pResourceMgr->Release(mesh);
        }
    }
    SelectPack("Datas\\motion.bin");
    for (int k = 0; k < 3; ++k) {
        char name[32];
        // k = 0 gives "mrest0001.mot" for a male, k = 2 gives "wrest0003.mot" for a female.
        std::snprintf(name, sizeof name, "%crest%04d.mot", male ? 'm' : 'w', k + 1);
        m_restMotions[k] = g_pResourceMgr ? g_pResourceMgr->GetMotion(name) : nullptr;
    }
    // Reset before the early return, so that a failed avatar doesn't leave the motion pack
    // selected.
    ResetPack();
    if (!m_pAvatar) return;
    m_pAvatar->PlayMotion(m_restMotions[0], 1, 0, 0, 0, -1, -1);
    if (g_pSceneMgr) {
        CSceneNode* root = g_pSceneMgr->GetRoot();
        if (m_pAvatar->m_pParent != root) root->AttachChild(m_pAvatar);
        // The light is made once and outlives a change of gender; only Cleanup deletes it.
        if (!m_pLight) {
            m_pLight = new CLightNode();
            m_pLight->SetDirection(-1, -1, 1);
            m_pLight->m_cDiffuse[0] = m_pLight->m_cDiffuse[1] = m_pLight->m_cDiffuse[2] = 1.0f;
            root->AttachChild(m_pLight);
        }
    }
}

void CStateAvatarViewer::DeleteAvatar() {
    // The avatar goes before its motions are released, since it may still be playing the first of
    // them.
    delete m_pAvatar;
    m_pAvatar = nullptr;
    for (CMotionResource*& motion : m_restMotions) {
        if (motion && g_pResourceMgr) g_pResourceMgr->Release(motion);
        motion = nullptr;
    }
}

void CStateAvatarViewer::FillPartModels() {
    // The names and the list rows are rebuilt together in the same order, so a row number indexes
    // m_shownModels directly.
    m_shownModels.clear();
    const std::string gender = kAvatarViewerGenders[m_bMale ? 0 : 1];
    for (const DevPartRecord& record : m_records)
        if (record.gender == gender && record.partType == s_partTypes[m_nPartType])
            m_shownModels.push_back(record.file);
    Ctl2D::CCtlListCtrl* models = AvatarViewerList("PartModel");
    if (!models) return;
    models->DeleteAllItems();
    for (const std::string& file : m_shownModels) models->AddItem(file.c_str());
}

void CStateAvatarViewer::OnGenderChanged(Ctl2D::CCtlElement*, int32_t row) {
    if (row < 0 || row > 1) return;
    // A change of gender also puts the other gender's default avatar on the stand.
    if ((row == 0) != m_bMale) BuildDefaultAvatar(row == 0);
    FillPartModels();
}

void CStateAvatarViewer::OnPartTypeChanged(Ctl2D::CCtlElement*, int32_t row) {
    if (row < 0 || row >= 6) return;
    m_nPartType = row;
    FillPartModels();
}

void CStateAvatarViewer::OnPartModelChanged(Ctl2D::CCtlElement*, int32_t row) {
    if (!m_pAvatar || row < 0 || static_cast<size_t>(row) >= m_shownModels.size()) return;
    const int slot = DevPartSlot(s_partTypes[m_nPartType]);
    if (slot < 0) return;
    SelectPack("Datas\\Avatar.bin");
    CMeshResource* mesh = LoadPartMesh(m_shownModels[static_cast<size_t>(row)]);
    ResetPack();
    // A mesh that fails to load leaves the old part on.
    if (!mesh) return;
    m_pAvatar->SetPartPlain(slot, mesh, false);
    if (g_pResourceMgr) g_pResourceMgr->Release(mesh);
}

void CStateAvatarViewer::MainStep() {
    if (m_pCamera) m_pCamera->Update(LocalTimeNow());
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    if (input && input->WasKeyPressed(kAvatarViewerKeyEscape)) m_nSubState = SUB_LEAVING;
}

void CStateAvatarViewer::Leave() {
    // Runs twice (after Escape and when the state manager switches away); each thing goes once.
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(29);
    Cleanup();
}

void CStateAvatarViewer::Cleanup() {
    DeleteAvatar();
    delete m_pLight;
    m_pLight = nullptr;
    // The camera is put back before the viewer's is deleted, because the check compares it with
    // the current one and the manager would otherwise keep a deleted camera.
    RestoreViewerCamera(m_pCamera, m_pPreviousCamera);
    delete m_pCamera;
    m_pCamera = nullptr;
}
