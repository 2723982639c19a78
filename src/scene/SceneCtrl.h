// Scene controllers: the per-stage hook for lights, effects and extra drawing that the scene
// builder gives every scene, and the stage-specific controller classes.
#pragma once

#include <cstdint>
#include <memory>

#include "scene/3DEft.h"

class CEntityNode;
class CLensFlare;
class CMeshBlinkGroup;
class CScene;
class CSceneNode;
struct BoneRecord;

class CSceneCtrl {
public:
    virtual ~CSceneCtrl() = default;
    virtual void Init(CEntityNode* root) { (void)root; }
    virtual void Stop() {}
    virtual void Update() {}
    virtual void Draw() {}
};

// Adds the standard light: direction (-1, -1, 1) (or the one given), grey 0.7, attached under the
// root node, which owns it from then on.
void AddStandardLight(CSceneNode* root, float dx = -1, float dy = -1, float dz = 1);

class CLitSceneCtrl : public CSceneCtrl {
public:
    void Init(CEntityNode* root) override;
};

// Scene 1: the neon letters and words of the stage model blink and chase.
class CSignBlinkCtrl : public CSceneCtrl {
public:
    CSignBlinkCtrl();
    ~CSignBlinkCtrl() override;
    void Init(CEntityNode* root) override;
    void Stop() override;
    void Update() override;

    CMeshBlinkGroup* GetLetterGroup() const { return m_pLetters; }
    CMeshBlinkGroup* GetWordGroup() const { return m_pWords; }

private:
    CMeshBlinkGroup* m_pLetters = nullptr;
    CMeshBlinkGroup* m_pWords = nullptr;
};

// Scene 3: six lamps from the start, three rows of beams that light up two seconds apart and
// swing between -10 and 10 degrees.
class CStageLightsCtrl : public CSceneCtrl {
public:
    static constexpr int LAMPS = 6;
    static constexpr int BEAMS = 18;

    CStageLightsCtrl();
    ~CStageLightsCtrl() override;
    void Init(CEntityNode* root) override;
    void Update() override;

    int32_t GetWave() const { return m_nWave; }
    float GetSwingAngle() const { return m_fSwingAngle; }
    const C3DEft& GetBeam(int index) const { return m_beams[index]; }
    const C3DEft& GetLamp(int index) const { return m_lamps[index]; }

private:
    uint32_t m_nWaveTimer;
    uint32_t m_nSwingTimer;
    int32_t m_nWave = 1;
    float m_fSwingAngle = 0;
    float m_fSwingStep = 0.5f;
    C3DEft m_lamps[LAMPS];
    C3DEft m_beams[BEAMS];
};

// Scene 4: a lens flare drawn by the play screens.
class CLensFlareCtrl : public CSceneCtrl {
public:
    ~CLensFlareCtrl() override;
    void Init(CEntityNode* root) override;
    void Draw() override;
    CLensFlare* GetFlare() const { return m_pFlare; }

private:
    CLensFlare* m_pFlare = nullptr;
};

// Scenes 5 and 24: three effects started one after another, two seconds apart, over and over.
class CEffectChainCtrl : public CSceneCtrl {
public:
    CEffectChainCtrl();
    ~CEffectChainCtrl() override;
    void Init(CEntityNode* root) override;
    void Stop() override;
    void Update() override;

    int32_t GetChainPosition() const { return m_nChain; }
    const C3DEft& GetChainEffect(int index) const { return m_chain[index]; }

private:
    C3DEft m_chain[5];
    uint32_t m_nChainTimer;
    int32_t m_nChain = 0;
    int32_t m_bDone = 0;
};

// Scenes 7, 8, 10, 11, 14 and 29: effects at fixed places of the stage.
class CFixedEffectsCtrl : public CSceneCtrl {
public:
    explicit CFixedEffectsCtrl(int32_t sceneId);
    ~CFixedEffectsCtrl() override;
    void Init(CEntityNode* root) override;
    int32_t GetEffectCount() const { return m_nCount; }
    const C3DEft& GetEffect(int index) const { return m_effects[index]; }

private:
    static constexpr int MAX_EFFECTS = 8;
    C3DEft m_effects[MAX_EFFECTS];
    int32_t m_nCount = 0;
};

// Scene 15: a fire, and four book lights that follow animated bones of the scene's props.
class CBoneEffectsCtrl : public CSceneCtrl {
public:
    explicit CBoneEffectsCtrl(CScene* scene);
    ~CBoneEffectsCtrl() override;
    void Init(CEntityNode* root) override;
    void Update() override;
    const C3DEft& GetBoneEffect(int index) const { return m_boneEffects[index]; }
    const BoneRecord* GetBone(int index) const { return m_bones[index]; }

private:
    C3DEft m_fire;
    C3DEft m_boneEffects[4];
    BoneRecord* m_bones[4] = {};
};

// Scenes 39 to 41: the love house's decoration effects (no light).
class CWallpaperEffectsCtrl : public CSceneCtrl {
public:
    ~CWallpaperEffectsCtrl() override;
    void Init(CEntityNode* root) override;
    void Stop() override;
    void ChangeEffects(int32_t decorationId);
    const C3DEft& GetLeft() const { return m_left; }
    const C3DEft& GetRight() const { return m_right; }

private:
    void Start(int32_t decorationId);

    C3DEft m_left;
    C3DEft m_right;
};

// The controller the builder gives a scene id (the wedding stage gets a lit one).
std::unique_ptr<CSceneCtrl> MakeSceneCtrl(int32_t sceneId, bool weddingStage, CScene* scene);
