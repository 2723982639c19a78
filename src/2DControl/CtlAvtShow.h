// The avatar view: a drag view that owns a small 3D scene (up to five models) and draws it into
// its rectangle inside a dialog. It places the models by a view mode, turns and zooms them under
// the pointer, plays their motions, shows an effect and a name label over them, and can show one
// item by id (clothing on a bare avatar, a prop, a pet, a baby, a star or the item's picture).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "2DControl/CtlDragView.h"
#include "data/PlayerInfo.h"
#include "scene/3DEft.h"

class CAvatar;
class CHierarchyResource;
class CSceneNode;

namespace Ctl2D {

class CCtlLabel;

class CCtlAvtShow : public CCtlDragView {
public:
    static constexpr uint8_t kNoFocus = 255;
    // The developer screens (state ids 29 to 32) are the only ones whose keys tune placements.
    static constexpr int kFirstDeveloperState = 29, kLastDeveloperState = 32;

    CCtlAvtShow();
    ~CCtlAvtShow() override;

    int32_t GetType() const override { return 0; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    void OnCommand(uint32_t code, CCtlElement* source, uint32_t argument) override;
    bool Render(CCtlBase* parent) override;
    using CCtlBase::Render;

    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent);

    // Models. Each replaces (and deletes) what it replaces; the view owns avatar, companion,
    // second and extra model.
    void SetModelFile(const std::string& skeleton, uint8_t gender);
    void SetModelResource(CHierarchyResource* skeleton, uint8_t gender);
    void SetModel(CAvatar* model, uint8_t gender);
    void SetModelKeepMode(CAvatar* model);
    void SetModelPair(CAvatar* model, CAvatar* companion, uint8_t mode, uint8_t gender);
    void SetModelPairGender(CAvatar* model, CAvatar* companion, uint8_t mode, uint8_t gender, uint8_t companionGender);
    void SetModelPairMode3(CAvatar* model, CAvatar* companion, uint8_t gender);
    void SetModelPair9(CAvatar* model, CAvatar* companion, uint8_t gender, uint8_t flag);
    void SetModelTrio(CAvatar* avatar, CAvatar* pet, uint8_t gender);
    void SetModelTrioExtra(CAvatar* avatar, CAvatar* baby, uint8_t gender);
    void ClearModels();

    void SetViewMode(uint8_t mode);
    void SetRotating(bool on);
    void ApplyViewMode();
    void SetFocusPart(uint8_t slot);
    void SetModelOffset(float x, float y, float z);
    // Adds `delta` (±1) to offset axis 0 (x), 1 (y) or 2 (z).
    void NudgeOffset(int axis, float delta);
    void SetBabyView(const CPetChildInfo& equipSet);
    void SetPetView(const CPetInfo& look);

    // Motions.
    void SetMotion(int32_t group, bool on);
    void SetMotionLook(int32_t group, const CPetInfo& look, bool on);
    void SetMotionBaby(int32_t group, const CPetChildInfo& equipSet, bool on);
    void SetMotionParams(int32_t babyMotion, int32_t babyId, bool on, bool blend);
    void SetMotionByItem(int32_t index, int32_t itemId, bool on, bool blend);
    void SetMotionByItemEx(int32_t index, int32_t itemId, bool on, bool blend, int32_t variant);

    // Timed rotation and turning.
    void StartTimer(uint32_t lengthMs);
    void StopTimer();
    bool IsTurning() const { return m_nTimerStart != 0xFFFFFFFF; }
    void RotateRight();
    void RotateLeft();

    void PlayEffect(int32_t effectId, float scale, bool showName);
    void ResetEffectAndHideName();

    // One item by id (dispatched by id range); 0 and 0x7fffffff show nothing.
    void ShowItem(int32_t itemId, uint8_t gender);
    void EquipPartModel(int32_t slotOrKind, const std::string& modelFile, bool highlight, int32_t itemId);
    // A garment (ids up to 99999) on the shop figure of its kind, with its own texture when its
    // dress record has one; picture garments show their picture. Leaves "Datas\avatar.bin" selected.
    void TryOnGarment(int32_t itemId);
    void EquipItem(int slot, int32_t itemId, bool highlight);
    void SetFirstPartMesh(const std::string& file);
    void ResetBasicParts();
    void SetPart(int32_t kind, int32_t itemId, bool highlight, int32_t extra);
    void SetHeadPart(int32_t kind, int32_t headItem, const CPetInfo* look);
    // The picture of the current picture folder fitted into the view; empty only removes one.
    void ShowPicture(const std::string& file);
    void SetPictureFolder(const std::string& folder) { m_strPictureFolder = folder; }

    CAvatar* GetAvatar() const { return m_pAvatar; }
    CAvatar* GetCompanion() const { return m_pCompanion; }
    CAvatar* GetSecondModel() const { return m_pSecond; }
    CAvatar* GetExtraModel() const { return m_pExtra; }
    CAvatar* GetHeadOrnament() const { return m_pHeadOrnament; }
    CSceneNode* GetSceneRoot() const { return m_pRoot; }
    CCtlLabel* GetNameLabel() const { return m_pNameLabel; }
    CCtlLabel* GetPictureLabel() const { return m_pPictureLabel; }
    const C3DEft& GetEffect() const { return m_effect; }
    uint8_t GetViewMode() const { return m_nViewMode; }
    uint8_t GetGender() const { return m_nGender; }
    uint8_t GetFocusPart() const { return m_nFocusPart; }
    bool IsAutoRotating() const { return m_bAutoRotate != 0; }
    int32_t GetCurrentItem() const { return m_nCurrentItem; }
    // The pet motion chosen by item: whether it is on, its action index and its item.
    bool IsItemMotionOn() const { return m_bItemMotionOn != 0; }
    int32_t GetItemMotionIndex() const { return m_nItemMotionIndex; }
    int32_t GetItemMotionItem() const { return m_nItemMotionItem; }
    // The evolution stage the pet motion is chosen with.
    int32_t GetItemMotionStage() const { return m_nPetVariant; }
    // Whether the chosen motions blend in from the current one.
    bool GetMotionBlend() const { return m_bMotionBlend != 0; }
    float GetPitch() const { return m_fPitch; }
    float GetYaw() const { return m_fYaw; }
    float GetZoom() const { return m_fZoom; }
    float GetRootScale() const { return m_fRootScale; }
    // The scene root's placement of the last drawing, before the zoom.
    const plat::D3DXVECTOR3& GetRootPosition() const { return m_rootPosition; }
    float GetRootPlacedScale() const { return m_fRootPlacedScale; }
    const float* GetModelOffset() const { return m_modelOffset; }
    const plat::RECT& GetViewport() const { return m_viewport; }
    void SetDragEnabled(bool on) { m_bDragEnabled = on ? 1 : 0; }
    void SetLightKind(uint8_t kind) { m_nLightKind = kind; }
    void SetPitch(float degrees) { m_fPitch = degrees; }
    // The scale of the scene root where the view places models at its offsets.
    void SetRootScale(float scale) { m_fRootScale = scale; }
    void SetYaw(float degrees) { m_fYaw = degrees; }
    // The drag zoom stays within [low, high].
    void SetZoomRange(float low, float high) {
        m_zoomRange[0] = low;
        m_zoomRange[1] = high;
    }
    void SetZoom(float zoom) { m_fZoom = zoom; }

    // The developer tuning of the items 25793 and 25794: position x, y, z and scale.
    static const float* GetTuning();

private:
    void ReplaceModel(CAvatar*& slot, CAvatar* model);
    void ResetUserRotation();
    void StartModelEffects();
    void TakeHeadOrnament(CAvatar* model);
    void UpdateMotions();
    void UpdateIdleGroup();
    void UpdatePairDance();
    void PlayItemPetMotion(CAvatar* model, int32_t index, bool randomLoopKept);
    void PlayBabyMotion(CAvatar* model, int32_t babyId);
    void StartPairPhase(CAvatar* model, bool avatar, bool dancing);
    void PlaceSceneRoot();
    void PlaceByPart();
    void PlaceByPetPart();
    void PlaceAtOffsets();
    void PlaceRoot(float x, float y, float z, float scale);
    void TuneDeveloperPlacement();
    void DrawModel(const plat::RECT& viewport, CAvatar* model);
    void ShowClothing(int32_t itemId, uint8_t gender, int32_t partKind);
    void ShowProp(int32_t itemId);
    void ShowPet(int32_t itemId);
    void ShowPetAccessory(int32_t itemId);
    void ShowBaby(int32_t itemId);
    void ShowStar(int32_t itemId, uint8_t gender, int32_t starKind);
    void PutPetColumn(int slot, int32_t itemId, int column);
    void BuildHeadOrnament(int32_t ornamentId, int32_t petId, int column);

    uint8_t m_nFocusPart = kNoFocus;
    uint8_t m_nViewMode = 2;
    uint8_t m_nGender = 0;
    uint8_t m_nCompanionGender = 0;
    const CPetInfo* m_pHeadLook = nullptr;
    int32_t m_nCurrentItem = -1;
    CSceneNode* m_pRoot = nullptr;
    CAvatar* m_pAvatar = nullptr;
    CAvatar* m_pHeadOrnament = nullptr;
    CAvatar* m_pCompanion = nullptr;
    CAvatar* m_pSecond = nullptr;
    CAvatar* m_pExtra = nullptr;
    int32_t m_nPetVariant = 1;
    std::unique_ptr<CPetInfo> m_pPetLook;
    std::unique_ptr<CPetChildInfo> m_pEquipSet;
    uint8_t m_bMotionOn = 0;
    int32_t m_nActionMotion = -1;
    uint8_t m_bItemMotionOn = 0;
    int32_t m_nItemMotionIndex = -1;
    int32_t m_nItemMotionItem = 0;
    uint8_t m_bMotionBlend = 1;
    uint8_t m_bBabyMotionOn = 0;
    int32_t m_nBabyId = 0;
    int32_t m_nBabyMotion = -1;
    C3DEft m_effect;
    std::unique_ptr<IRenderable> m_pEffectOwner;
    CCtlLabel* m_pNameLabel = nullptr;
    plat::RECT m_viewport{0, 0, 0, 0};
    plat::RECT m_rcStored{0, 0, 0, 0};
    uint32_t m_nTimerStart = 0xFFFFFFFF;
    uint32_t m_nTimerLength = 0;
    uint8_t m_bAutoRotate = 0;
    uint8_t m_bDragEnabled = 0;
    float m_fPitch = 0;
    float m_fYaw = 0;
    float m_fZoom = 1.0f;
    float m_zoomRange[2] = {0.8f, 1.2f};
    float m_fLastDragX = 0;
    float m_fLastDragY = 0;
    float m_fLastZoomStep = 0;
    float m_fRootScale = 1.0f;
    float m_modelOffset[3] = {0, -132, 0};
    // Where the placement last put the scene root, before the user's zoom.
    plat::D3DXVECTOR3 m_rootPosition{0, 0, 0};
    float m_fRootPlacedScale = 1.0f;
    CCtlLabel* m_pPictureLabel = nullptr;
    uint8_t m_nLightKind = 0;
    std::string m_strPictureFolder;
    // Couple dance of view mode 8: each model's phase; both start clear, so the pair first dances.
    bool m_bAvatarDancing = false;
    bool m_bCompanionDancing = false;
};

}  // namespace Ctl2D
