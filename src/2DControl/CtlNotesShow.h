// The 3D note lane: the chart of the song being danced shown as models on four lanes inside a
// rectangle of the play screen. It reads the chart itself and follows the note engine for the
// rest: scroll speed, position, keys held, judged notes, long notes held, special notes; and it
// plays the judgement, hit and side effects on its lanes.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlDragView.h"
#include "note/NoteLaneChart.h"
#include "scene/3DEft.h"

class CNoteMgr;
class CNewNote;
class CSceneNode;
class CMeshResource;
class CHierarchyResource;
class CMotionResource;
struct NoteInfo;

namespace Ctl2D {

class CNoteNode;

// Where the lane stands: what it reads of the room and the user settings when it builds.
struct NoteLanePlacement {
    int32_t roomMode = 0;     // 6 puts the lanes on the left, direction +1
    int32_t kindByte = 0;     // 5 puts them on the left
    int32_t variantByte = 0;  // 1 puts them on the left
    int32_t viewMode = 0;     // 2: the down view
    int32_t notesPadPos = 1;  // 0: the pad on the left

    static NoteLanePlacement FromRoom();
    bool LeftPad() const { return notesPadPos == 0 || kindByte == 5 || variantByte == 1; }
};

class CCtlNotesShow : public CCtlDragView {
public:
    static constexpr int LANES = 4;
    static constexpr float LANE_STEP = 26.8f;
    static constexpr float LANE_FIRST_X = -40.2f;
    static constexpr float JUDGE_Y = 92.0f;
    static constexpr float ROOT_SCALE = 0.39375f;
    static constexpr float TILT = 0.87266463f;

    explicit CCtlNotesShow(bool sSet);
    ~CCtlNotesShow() override;

    int32_t GetType() const override { return 0; }
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent);
    void AttachNoteEngine(CNoteMgr* notes);
    // False with nothing built for a song name of 256 characters or more, a chart that does not
    // open or a difficulty of more than 500 measures; false with the damage logged (and kept in
    // LastError) for a damaged chart, so the play goes on without the lane.
    bool LoadNote(const std::string& songName, const NoteInfo* info);
    void PlaySideEffects();
    void StopAllEffects();
    void ReleaseNotes();

    void Show(bool visible) override;
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    void OnKey(uint32_t, uint32_t, CCtlElement*) override {}
    void OnCommand(uint32_t, CCtlElement*, uint32_t) override {}
    bool Render(CCtlBase* parent) override;

    void SetDifficulty(int32_t difficulty) { m_nDifficulty = difficulty; }
    void SetDirection(int32_t direction) { m_nDirection = direction < 0 ? -1 : 1; }
    void SetNoteScale(float scale) { m_fNoteScale = scale; }
    void SetPlacement(const NoteLanePlacement& placement) {
        m_placement = placement;
        m_bPlacementSet = true;
    }

    // The judgement (lane, hit) and hit (lane) handlers the engine's lists call.
    void OnLaneJudged(int32_t lane, bool hit);
    void OnLaneHit(int32_t lane);
    void PlayLanePress(int32_t lane);

    // Read by tests and the play screen.
    bool IsLoaded() const { return m_bLoaded; }
    bool IsSSet() const { return m_bSSet; }
    int32_t GetDirection() const { return m_nDirection; }
    float GetTilt() const { return m_fTilt; }
    const std::string& GetChartPath() const { return m_strChartPath; }
    const std::string& LastError() const { return m_strLastError; }
    CSceneNode* Root() const { return m_pRoot; }
    CSceneNode* LaneScroll(int lane) const { return m_laneScroll[size_t(lane)]; }
    CNoteNode* JudgeLine(int lane) const { return m_judgeLines[size_t(lane)]; }
    CNoteNode* Board() const { return m_pBoard; }
    const std::vector<CNoteNode*>& Notes() const { return m_notes; }
    const std::vector<CNoteNode*>& Specials() const { return m_specials; }
    const std::vector<uint32_t>& TextureSet(NoteLaneTexSet set) const { return m_noteTextures[size_t(set)]; }
    const std::vector<uint32_t>& LongTextures(int set) const { return m_longTextures[size_t(set)]; }
    const std::vector<NoteLaneHold>& Holds() const { return m_holds; }
    const C3DEft& Effect(int index) const { return m_effects[size_t(index)]; }
    uint8_t LanePressed(int lane) const { return m_lanePressed[size_t(lane)]; }
    bool SpecialNotesMade() const { return m_bSpecialsMade; }
    // Nodes drawn by the last Render.
    uint32_t DrawnNodes() const { return m_nDrawn; }

private:
    void BuildModels();
    void ClearModels();
    void AddChartItem(const NoteLaneItem& item);
    CNoteNode* MakeNode(const char* mesh, const char* hierarchy);
    CNoteNode* MakeLongNode(const char* mesh, const char* hierarchy, float length);
    CNoteNode* AdoptNode(CMeshResource* mesh, const char* hierarchy);
    void PlaceNote(CNoteNode* node, const NoteLaneItem& item, float z);
    void SetLaneOrientation(CSceneNode* node, int lane) const;
    void LoadTextures(std::vector<uint32_t>& list, const char* format, std::initializer_list<int> numbers);
    void DrawNode(CNoteNode* node);
    void UpdateNotes(CNewNote& engine);
    void UpdateSpecials(CNewNote& engine);
    bool NoteJudged(CNewNote& engine, const CNoteNode& node) const;
    void DropNode(std::vector<CNoteNode*>& list, size_t index);
    void MakeSpecialNotes(CNewNote& engine);
    void AimEffectCamera(plat::D3DXMATRIX* view, plat::D3DXMATRIX* projection) const;
    void PlayEffect(C3DEft& effect, int32_t id, const plat::D3DXVECTOR3& at, const plat::D3DXVECTOR3& rotation,
                    const plat::D3DXVECTOR3& scale);
    plat::RECT ScreenRect() const;
    CNewNote* Engine() const;
    float LaneX(int lane) const { return float(lane) * LANE_STEP + LANE_FIRST_X; }
    bool DownView() const { return m_placement.viewMode == 2; }
    float TiltDegrees() const { return m_fTilt * 57.29578f; }

    plat::RECT m_rect{};
    CSceneNode* m_pRoot = nullptr;
    std::array<CSceneNode*, LANES> m_laneScroll{};
    std::array<CNoteNode*, LANES> m_judgeLines{};
    CNoteNode* m_pBoard = nullptr;
    std::vector<CNoteNode*> m_notes;
    std::vector<CNoteNode*> m_specials;
    std::array<std::vector<uint32_t>, 3> m_noteTextures;
    std::array<std::vector<uint32_t>, 2> m_longTextures;
    std::vector<uint32_t> m_judgeTextures;
    std::vector<uint32_t> m_boxTextures;
    CMeshResource* m_pNoteMesh = nullptr;
    CHierarchyResource* m_pNoteHierarchy = nullptr;
    CHierarchyResource* m_pSpecialHierarchy = nullptr;
    CMotionResource* m_pJudgeMotion = nullptr;
    CMotionResource* m_pSpecialMotion = nullptr;
    CNoteMgr* m_pNoteMgr = nullptr;
    bool m_bLoaded = false;
    bool m_bSSet = false;
    int32_t m_nDifficulty = 0;
    int32_t m_nDirection = 1;
    float m_fSpeed = 1.0f;
    float m_fNoteScale = 1.0f;
    float m_fTilt = 0.0f;
    std::array<uint8_t, LANES> m_lanePressed{};
    std::array<C3DEft, 6> m_effects;  // lanes 0 to 3, left side, right side
    uint8_t m_nLaneChannelLimit = 5;
    bool m_bSpecialsMade = false;
    NoteLanePlacement m_placement;
    bool m_bPlacementSet = false;
    std::vector<NoteLaneHold> m_holds;
    std::shared_ptr<CCtlNotesShow*> m_pAlive;
    std::string m_strChartPath;
    std::string m_strLastError;
    uint32_t m_nDrawn = 0;
};

}  // namespace Ctl2D
