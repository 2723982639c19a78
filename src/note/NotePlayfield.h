// The drawing side of the note engine: the note sprites in the three board directions with the
// item distortions (NoteSprites.cpp, NoteDistort.cpp), the board (PlayfieldBoard.cpp), the lean
// board (LeanBoard.cpp) and the frame's walk over the visible ticks (PlayfieldStep.cpp). One per
// CNewNote, which owns it and reaches it through Playfield().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx/D3DX.h"

class CNewNote;
class CSprite2D;

// The stretch level of the next stretched note, 0..5; the play state's input actions lower and
// raise it.
extern uint8_t g_noteStretchLevel;

// The item distortions' shared curves, by the milliseconds since the item began.
float NoteZoomScale(uint32_t dt);
float NoteVortexAngle(uint32_t dt);
// 20 sin(...) of the swaying items, plus 10 when asked (the board at the left edge).
float NoteSway(uint32_t dt, bool plusTen);
// Matrices applied to row vectors: a translation, a scaling, and T(-from) x middle x T(to).
plat::D3DXMATRIX NoteTranslate(float x, float y);
plat::D3DXMATRIX NoteScale(float x, float y, float z);
plat::D3DXMATRIX NoteThrough(float fromX, float fromY, const plat::D3DXMATRIX& middle, float toX, float toY);

// The sprite operations the playfield draws with; the engine's sprite by default, a recorder in
// tests.
class INoteQuadOps {
public:
    virtual ~INoteQuadOps() = default;
    virtual void Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour) = 0;
    // Corner colours top-left, top-right, bottom-left, bottom-right.
    virtual void QuadColors(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                            uint32_t c2, uint32_t c3) = 0;
    virtual void QuadTransformed(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                                 uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) = 0;
    virtual void Strips(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0,
                        uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) = 0;
    virtual void StripsFade(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                            uint32_t colour, float from, float to) = 0;
    virtual void StripsSine(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                            uint32_t colour, float amplitude, float phase, float period) = 0;
    // Rows strictly between `low` and `high` stay visible; `m` may be null.
    virtual void StripsWindow(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                              uint32_t colour, float low, float high, const plat::D3DXMATRIX* m) = 0;
    // Image size of a picture; 0 x 0 for none.
    virtual void PictureSize(uint32_t picture, int32_t* width, int32_t* height) = 0;
    // The own-size option of the drum board's sprite.
    virtual void SetOwnSize(bool on) = 0;
};

// A held note from the frame its head comes into view until the rules of the walk remove it.
struct PlayfieldLongNote {
    int32_t lane = 0;
    float headY = 0, bottomY = 0, topY = 0;
    uint32_t event = 0;
    int32_t measure = 0;
    int32_t slot = 0;
    int32_t startTick = 0;
    int32_t endTick = 0;
    float pixelLength = 0;
    int32_t state = 0;  // as the lane judge's: 0 new, 2 held, 3/4 failed, 1/5 tail graded
    int32_t drumPad = 0;
    int32_t closed = 0;
};

class CNotePlayfield {
public:
    explicit CNotePlayfield(CNewNote& note);
    ~CNotePlayfield();
    CNotePlayfield(const CNotePlayfield&) = delete;
    CNotePlayfield& operator=(const CNotePlayfield&) = delete;

    // Null restores the engine's sprite.
    void SetQuadOps(INoteQuadOps* ops);

    // Note sprites.
    void DrawNoteSprite(float x, float y, uint32_t picture, plat::RECT* rect, bool isBody, bool isNearEnd,
                        bool isFarEnd, int32_t yLimit, int32_t active, uint32_t colour);
    void DrawSkinPicture(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t active, uint32_t colour,
                         int32_t yLimit);
    void DrawSkinPictureWhite(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t active,
                              int32_t yLimit);

    // Board.
    void DrawBoard(int32_t keyMode);
    // The board picture of an index of the board list (0 when not loaded).
    uint32_t BoardPicture(int32_t index) const;

    // The frame.
    // True when it drew the gem columns (game mode 8, under its effects).
    bool Render(bool drawEffects);
    void DrawLaneNotes(bool flag);
    void DrawLongNotes(bool flag, int32_t firstTick, int32_t firstY);
    void DrawMoveUpLanes();

    // Lean board.
    void ApplyLeanTurn(int32_t turn, bool drawNext, bool apply);
    void StartLeanTurn(int32_t turn);
    void AutoLeanTurn();
    void LeanShrinkStep();
    void LeanSlideStep(int32_t turn);
    void LeanWobbleStep();
    void LeanSlantStep(int32_t turn);
    int32_t GetLeanState() const;
    // The per-frame turn animation step (while a turn runs) and the side-board hiding.
    void LeanFrameStep();
    // A lean event (501) passing the judgement line: the lanes take the target drawn ahead and
    // the board must follow; until it stands there the presses count for nothing.
    void LeanTrigger();
    bool LeanAllowsPress() const;
    // The lean board back where a play starts (the reset event 502): centre position and target,
    // boards at their start places, no turn running; m_leanResetListeners are told 1.
    void ResetLean();

    // Room values the board reads beyond the engine's room view.
    int32_t m_familyRoomFlag = 0;
    int32_t m_intimacyPlay = 0;
    int32_t m_specialDStyle = 0;

    // Sprites and distortions.
    uint32_t m_noteOptions = 0;
    int32_t m_blinkNotes = 0;  // the blinking and swap items: notes pulse red and yellow
    uint8_t m_stretchNext = 0;
    int32_t m_boardSpecialDraw = 0;
    int32_t m_boardZoomOn = 0;
    int32_t m_boardZoomMode = 0;
    float m_boardZoom = 0.0f;
    int32_t m_boardBodyDraw = 0;
    // The lean board's special index in the skin tables: pictures past it come from the second
    // table. Like the lean state's other plain words it starts at 0, and no step moves it.
    int32_t m_specialSkinIndex = 0;

    // Skin pictures. TakeSkinSet gives set 1, 2 or 3 (4: the lean board's second table) the
    // pictures of a loaded skin list (the playfield holds its own reference to each); set 1
    // becomes the active one unless an item's set is showing.
    void TakeSkinSet(int set, const std::vector<uint32_t>& pictures);
    std::vector<uint32_t> m_activeNoteImages;
    std::vector<uint32_t> m_noteImageSet1, m_noteImageSet2, m_noteImageSet3;
    std::vector<uint32_t> m_secondSkinImages;
    int32_t m_imageSet = 0;
    uint32_t m_autoPlayStart = 0;  // when the auto-play item's pictures came

    // Board.
    int32_t m_boardAnimFrame = 0;
    bool m_specialPhase = false;
    uint32_t m_specialPhaseStart = 0;
    bool m_looseJudge = false;
    std::array<int32_t, 3> m_itemSlot{};
    std::array<uint32_t, 3> m_itemSlotTime{};
    std::array<uint8_t, 3> m_itemSlotShown{};
    std::function<void(int32_t)> m_takeItem;  // drops a held item; the default empties the slot
    bool m_intimacySoundPlayed = false;
    bool m_intimacyActive = false;
    std::vector<std::function<void(const bool*)>> m_intimacyListeners;
    uint32_t m_scrollTimer = 0;

    // The frame.
    uint8_t m_hidePlayfield = 0;
    int32_t m_inputLocked = 0;
    int32_t m_animFrame = 0;
    uint32_t m_animTime = 0;
    int32_t m_reverseFrame = 0;
    uint32_t m_reverseTime = 0;
    int32_t m_reverseMode = 0;
    int32_t m_flashingNotes = 0;
    int32_t m_flashStep = 0;
    int32_t m_flashCount = 0;
    uint32_t m_flashTime = 0;
    std::array<int32_t, 7> m_lanePressed{};
    std::array<int32_t, 7> m_lanePressSeen{};
    std::array<int32_t, 7> m_lanePressFlash{};
    std::array<int32_t, 7> m_laneY{};  // the lane's y word of the layout
    int32_t m_currentMeasure = 0;
    std::vector<PlayfieldLongNote> m_longNotes;
    int32_t m_measureLinePicture = 336;
    int32_t m_walkedTicks = 0;  // ticks the last walk covered
    // Item timers (local time the item began, 0 = not running) and the items waiting to start;
    // the speed item keeps its own in the item slots.
    uint32_t m_groupATime = 0, m_groupBTime = 0, m_bonusItemTime = 0;
    int32_t m_groupAPending = 0, m_groupBPending = 0;

    // Lean board.
    int32_t m_leanPos = 1, m_leanTarget = 1, m_leanNext = 1, m_leanSettled = 1;
    float m_leanLeftX = 0, m_leanCentreX = 0, m_leanRightX = 0;
    float m_leanBaseX = 243;
    std::array<int32_t, 3> m_leanPictures{18, 19, 20};
    std::array<int32_t, 14> m_leanPieces{};
    std::array<float, 2> m_leanLimits{-200, 200};
    int32_t m_leanSwap = 0;
    std::array<int32_t, 3> m_leanHidden{};
    int32_t m_leanTurnPending = 0;
    int32_t m_leanShrunk = 0;
    int32_t m_leanDirection = 0;
    float m_leanZoomSpeed = 0;
    float m_leanZoomOffset = 0;
    uint32_t m_leanPauseTime = 0;
    float m_leanZoomFactor = 3.15f;
    int32_t m_leanQueued = 1;
    int32_t m_leanSlant = 0;
    float m_leanHideLeft = 0, m_leanHideRight = 0;
    int32_t m_leanHidePending = 0;
    int32_t m_leanSecondFlag = 0;
    int32_t m_leanBusy = 0;  // a turn asked for and not yet applied: the key row and centre board wait
    uint32_t m_leanEventTime = 0;  // the last lean event that came into view
    int32_t m_leanResetTick = -1;  // the chart tick of the last reset event acted on
    std::vector<std::function<void(int32_t)>> m_leanListeners, m_leanAppliedListeners, m_leanEndListeners,
        m_leanStateListeners, m_leanResetListeners;

    // One call of DrawNoteSprite after the direction flip, blinking and grey.
    struct SpriteCall {
        float x, y;
        uint32_t picture;
        plat::RECT* rect;  // the caller's, rewritten by a body refit
        bool isBody, isNearEnd, isFarEnd;
        int32_t yLimit;
        uint32_t colour;
        int32_t lane;
        float h;
        int32_t w, hImage;  // image size
        float cx, cy;       // centre from the image size
        uint32_t dt;        // ms since the item effect began
        int32_t view;
    };
    // What one draw covers: the whole picture, or in the tilted view a piece of it.
    struct Piece {
        float x, y;
        plat::RECT rect;
        uint32_t top, bottom;  // corner colours
        bool inBand;           // a piece of the fade band (its plain draw has corner colours)
    };
    enum class DistortGroup { All, First, Second };
    // How far the lean room's centre board stands from its resting place; notes and hit effects
    // move with it.
    int32_t LeanShift() const;

private:

    uint32_t Now() const;
    int32_t View() const;
    // The three lean boards at their start places for the view.
    void PlaceLeanBoards();
    void DrawSkin(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t active, uint32_t colour,
                  int32_t yLimit, bool white);
    bool SpecialBoard() const;
    // The tilted or plain pieces of one call; each piece runs the steps of its view.
    void DrawUpOrDown(SpriteCall& call);
    void DrawTilted(SpriteCall& call);
    // Draws the piece with the running distortion; false when it does not apply.
    bool Distort(SpriteCall& call, const Piece& piece, DistortGroup group);
    bool DrawSpecialBoard(SpriteCall& call);
    // Returns false when no darkness option is set (the call goes on).
    bool DrawDarkness(SpriteCall& call, const plat::D3DXMATRIX* stretch);
    void RefitBody(SpriteCall& call, float newTop, float newBottom);
    void StripThrough(const Piece& piece, uint32_t picture, const plat::D3DXMATRIX& m);

    // Board.
    uint32_t BoardColour() const;
    uint32_t FlashingColour() const;
    void DrawLaneBeams(const plat::D3DXMATRIX* m);
    void ExpireFlashes();
    bool IntimacyStep(int32_t view);
    void AdvanceScroll();
    // `width` is the source width; -1 takes the picture's own.
    void DrawScrollLayer(uint32_t picture, int32_t offset, float x, const plat::D3DXMATRIX* m, int32_t width = -1);
    void DrawBattleTilted();
    void DrawBattleBoard(int32_t view);
    void DrawHeldItems(int32_t view, const plat::D3DXMATRIX* m);
    void DrawLeanBoards();
    void DrawLeanTilted();
    void DrawBoardPicture(uint32_t picture, float x, const plat::RECT& rect, uint32_t colour,
                          const plat::D3DXMATRIX* m);

    // The frame.
    void DrawNotePicture(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t lane, uint32_t colour);
    int32_t PictureFamily() const;
    int32_t PictureFor(int32_t lane, int32_t tickInMeasure, uint32_t event, int32_t noteIndex) const;
    void RunItemTimers();
    void DrawFlashingNote(int32_t index, int32_t x, int32_t y);
    void DrawZantuBoard();
    void DrawShields();

    CNewNote& m_note;
    INoteQuadOps* m_ops;
    std::vector<int32_t> m_walkOffsets;
    std::unique_ptr<INoteQuadOps> m_spriteOps;
};
