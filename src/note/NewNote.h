// The note engine of the lane modes: one object per play of one chart. It holds the loaded chart,
// the lane queues, the playfield layout, the board pictures and voices, the judge script and the
// playfield's effect player. Loading (NewNoteLoad.cpp), the chart model's operations
// (NewNoteChart.cpp), the keysound bank (NoteKeySounds.cpp) and the layout and key row
// (NoteLayout.cpp) live in files of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "note/ChartData.h"
#include "note/NoteContainer.h"
#include "note/NoteJudgeBook.h"
#include "note/NoteLaneJudge.h"
#include "note/NotePlayClock.h"
#include "platform/win32/Window.h"

class CJudgeScript;
class CNoteEftMgr;
class CNoteGemRows;
class CNoteItemSlots;
class CNotePlayfield;
class CSoundClip;
class CSprite2DEx;
namespace plat {
class ILocalTime;
}

// What the engine reads of the room and the settings when it is made and reset; taken from
// CRoomInfo and CUserSettings by FromRoom, set directly by tests.
struct NoteRoomView {
    int32_t keyType = 0;       // the room's key mode
    int32_t roomKind = 0;      // 2: the Zantu key mode
    int32_t roomClass = 0;     // room type: 4 with key type 7 is the lean board
    int32_t playMode = 0;      // game mode
    int32_t channelGroup = 0;  // room mode
    int32_t showTime = 0;
    int32_t laneOption = 0;     // the room's lane option (1, 16, 256)
    int32_t laneOption2 = 0;    // the room's second option word (0x10000, 0x100000, 0x1000000)
    int32_t roomSeed = 0;       // of the local player record
    int32_t viewMode = 0;       // 0 up, 1 tilted, 2 down
    int32_t notesPadPos = 0;    // 1 centred
    int32_t transparency = 255;
    bool danceMat = false;
    // The mode passes of a load: notes given items, pets and special marks.
    int32_t itemCount = 0;
    int32_t petCount = 0;
    std::array<int32_t, 3> specialCounts{};  // sets A, B, C
    int32_t specialD = 0;                    // the extra special note's switch
    int32_t eventByte = 0;
    int32_t settingsValue = 0;  // the user settings' value (3 allows the extra special note)
    // The local player's equipped pet (item id, 0 without one) and its level: the pet's luck.
    uint32_t petItem = 0;
    int32_t petLevel = 0;
    // The room's three feature switches: while set, charges 5, 6 and 7 reach their lists.
    std::array<bool, 3> featureSwitches{};

    static NoteRoomView FromRoom();
};

// Per chart tick with lane events: [0] measure, [1] tick, [2] the product of the channels with
// events or held long notes, [3..9] per channel 2..8 the note number (800 a long-note start, 900
// its end), [10..16] per channel 2..8 the reversed-note mark (16).
struct NoteTickRecord {
    std::array<int32_t, 17> v{};
};
struct NoteCell {
    int32_t measure = 0;
    int32_t tick = 0;
    int32_t channel = 0;
};

class CNewNote {
public:
    static constexpr int MEASURE_LIMIT_NOTE = 500;
    static constexpr int MEASURE_LIMIT_GN = 300;
    static constexpr int SECOND_BANK_FLAGS = 1000;

    // Reads the room and the settings; `clock` drives the effect player (null: the local time).
    explicit CNewNote(const NoteRoomView& room = NoteRoomView::FromRoom(), plat::ILocalTime* clock = nullptr);
    virtual ~CNewNote();
    CNewNote(const CNewNote&) = delete;
    CNewNote& operator=(const CNewNote&) = delete;

    void Reset();

    // Containers. False with `LastError()` set when the file is missing (empty text) or damaged
    // (the damage text); the payload is the unscrambled chart or music.
    bool DecodeZTN(const std::string& path, std::vector<uint8_t>& payload, const NoteInfo* info);
    bool DecodeZTM(const std::string& path, std::vector<uint8_t>& payload, const NoteInfo* info);
    bool LoadKeySounds(const std::string& chartPath, const uint8_t usedFlags[SECOND_BANK_FLAGS]);

    // Loaders: `name` is the music file's path (its two-character ending is replaced).
    bool LoadNote(const std::string& name, const NoteInfo* info);  // room variant
    bool LoadNote(const std::string& name);                        // tutorial variant
    bool LoadGn(const std::string& name);
    bool ParseGn(const std::string& path, std::vector<uint8_t> payload);
    // The play's end (the note manager's destruction): chart, waiting notes, keysounds, effect player.
    void ReleaseChart();
    // The text a failed load leaves for the play state to show ("" when the file was missing).
    const std::string& LastError() const { return m_lastError; }

    // Header queries of the chosen difficulty.
    int32_t GetNoteCount() const { return m_header.NoteCount(m_difficulty); }
    int32_t GetMeasureCount() const { return m_header.LastMeasure(m_difficulty); }
    int32_t GetSongTime() const { return m_header.SongTime(m_difficulty); }

    // Chart model.
    int32_t PlayChannelEvent(int32_t measure, int32_t channel, int32_t tick);
    int32_t PlayNoteSound(uint32_t event, int32_t channel);
    // Null when the lane is empty or the nearest note is a long-note end.
    const PendingNote* FindNearestNote(int32_t lane) const;
    void LongNoteSpan(int32_t measure, int32_t channel, int32_t tick, uint32_t startEvent, int32_t& lead,
                      int32_t& span) const;
    void ShuffleLaneSegment(int32_t first, int32_t last);
    void SwapLanePackages(size_t slotA, size_t slotB);
    void ScanHoldState(int32_t firstPlace, const NotePackage& package);
    void ShuffleMeasureRuns();

    // Mode passes of a loaded chart (NewNoteModes.cpp). The walk passes adapt one package as it
    // is read (`fileChannel` before lane arrangement); the others run after the walk.
    void AdaptPackage(NotePackage& package, uint16_t fileChannel, LaneLoader loader) const;
    void RunModePasses(LaneLoader loader);
    void DealGemColours();
    void NumberMoveUpNotes();
    void PlaceItemNotes();
    void PlacePetNotes();
    // Set 0..2 = A..C; false when no note qualified for a pick (the set stops there).
    bool PickSpecialSet(int set);
    bool PickSpecialD();
    void ShuffleMeasures(LaneLoader loader);
    int32_t m_gemSeed = 0;  // set by the play state before loading
    std::array<std::vector<int32_t>, 3> m_specialSlots;

    const NotePackage* Package(int32_t measure, int32_t channel) const;
    const NotePackage* LaneTrack(int32_t measure, int32_t lane) const;

    // Layout.
    int32_t LaneX(int lane) const { return m_laneX[size_t(lane)]; }
    int32_t BoardX() const { return m_boardX; }
    int32_t JudgeLineY() const { return m_judgeLineY; }
    const std::array<int32_t, 5>& JudgeWindows() const { return m_judgeWindows; }
    void DrawKeyRow();
    // Starts the flash of every key whose lane became pressed since the last frame.
    void StartKeyFlashes();
    // The tilted view's board: picture `boardIndex` of the board list and "notes_board3.png", each
    // wrapping vertically at its scroll offset and fading in over the top 200 rows.
    void DrawTiltedBoard(int32_t boardIndex);
    void DrawMoveUpKeyBoxes();
    // {0, 0, width, height} of a note picture of the active skin ({0, 0, 0, 0} past its end). The
    // index -1 picks the lane's own: lane + 16 with `flag`, else 4 x lane.
    void GetSkinPictureSize(int32_t lane, bool flag, plat::RECT* out, int32_t index = -1) const;
    // The same for an index, with the count of rectangles (always 11).
    void GetSkinPictureRect(int32_t index, plat::RECT* out, int32_t* count) const;
    // The effect player's animation lists, one ".an" name a line of the effect set.
    bool LoadEffectList(const std::string& fileName);

    // Note skin (NewNoteSkin.cpp): the ".dgn" list of the current pack into the first picture
    // set and the lane positions from its first picture; ShowTime rooms read their two sets too.
    bool LoadNoteSkin(const std::string& fileName);
    void UseAutoPlayImages();
    void UseSwapImages();
    void UseNormalImages();
    // The key row's pictures follow the active set: list 1 the idle frames, list 2 the flashes.
    void TakeKeyPictures();
    std::array<std::vector<uint32_t>, 4> m_noteImageSet1;
    std::array<std::vector<uint32_t>, 3> m_noteImageSet2;
    std::array<std::vector<uint32_t>, 3> m_noteImageSet3;
    std::array<std::vector<uint32_t>, 3> m_activeNoteImages;
    std::vector<uint32_t> m_leanNoteImages;  // the lean board's fourth skin list
    std::vector<uint32_t> m_bubbleImages;
    uint32_t m_bubbleBack = 0;
    // [0..6] active, [7..13] the skin's, [14..20] the ShowTime sets'.
    std::array<NoteXY, 21> m_laneXY{};
    std::array<NoteXY, 6> m_moveUpXY{};
    int32_t m_imageSet = 0;  // 1 while the auto-play pictures are shown
    // Items on the playfield: kinds 1 and 103 show the first item display, 12 the second (kept
    // as 13), 15 is the auto-play item; the start plays the sound effect of the kept kind.
    void BeginItemEffect(int32_t kind);
    void EndItemEffect(int32_t kind);
    // An item from the room's table into its slot: the single table of the game start, or the
    // table of a contest round (`group`). The entry byte when the slot was free, else 0.
    int32_t GrantItem(int32_t row, int32_t column);
    int32_t GrantItemByGroup(int32_t group, int32_t row, int32_t column);
    // The play's window sets: the normal set from the song start on (before StartPlay), the
    // loose set while the drum keys' special phase runs. The drum's hit pictures follow the set.
    void SetNormalJudge();
    void SetLooseJudge();
    // The drum keys' special phase: loose judgement, no drum sounds, the flashing board.
    void BeginDrumSpecial();
    void EndDrumSpecial();
    // Watch only (a spectator, a knocked-out contest player): no key reaches the judge and a
    // missed step plays no sound.
    void SetWatchOnly(bool on);
    bool WatchOnly() const { return m_watchOnly; }
    // The gem colours' seed, before the chart is loaded.
    void SetRandomSeed(int32_t seed) { m_gemSeed = seed; }
    void ShowItemAnimation(int32_t n);
    void ShowBanner(int32_t n, int32_t value);
    void ShowBanner2(int32_t n);
    // The blinking notes of the blink and swap items, drawn by the playfield.
    void SetBlink(bool on);
    bool Blinking() const;

    // The item box and the auto-play, blink and random-speed items (NoteItemSlots.h); the gem
    // rows of the gem battle (NoteGemRows.h).
    CNoteItemSlots& Items() { return *m_pItems; }
    CNoteGemRows& Gems() { return *m_pGems; }
    // Auto-perfect marks (byte 0 of the note records) from the first note ahead of the line.
    void LayAutoPerfectMarks();
    void ClearAutoPerfectMarks();
    int32_t FirstNoteAhead() const;
    uint32_t m_markStartTime = 0;

    // Play: starts the chart clock at local time `now` (returns 2), then one frame at a time
    // with the frame's keys, each judged at the chart position of its own stamp.
    int32_t StartPlay(int32_t startTick, uint32_t now);
    void PlayFrame(uint32_t now, const std::vector<NoteKeyEvent>& keys);
    CNotePlayClock& PlayClock() { return m_play; }
    CNoteJudgeBook& JudgeBook() { return m_judgeBook; }
    CNoteLaneJudge* LaneJudge() const { return m_laneJudge.get(); }
    // The drum's pad presses (pad, chart position, play sound: 0 for auto-play) and the move-up
    // presses (lane, position, play sound), judged by those key types' own judges.
    std::function<void(int32_t, float, bool)> m_drumPress;
    std::function<void(int32_t, float, bool)> m_moveUpPress;
    // The lean board's command: 7 lean left, 8 lean right.
    std::function<void(int32_t)> m_leanCommand;
    int32_t m_autoPlayItem = 0;
    bool m_chatAutoPlay = false;  // set: auto-play as if the chat's flag were on (the chat's own flag is read live)
    uint8_t m_petLuck = 1;        // 0: the play switched the pet's luck off
    uint8_t m_3DNotes = 0;        // the play draws the notes on its 3D lane
    // Written by the play for the engine's other readers: the own power level (0 to 3) after a
    // checkpoint, and the bubble battle's boss knocked out.
    uint8_t m_powerLevel = 0;
    uint8_t m_bossDown = 0;
    // Bytes the play screen leaves for the engine (the item battle sets the first three once its
    // banner effects run); nothing in the engine reads them yet.
    void SetByteSlot(uint8_t index, uint8_t value) { m_byteSlots[index] = value; }
    uint8_t GetByteSlot(uint8_t index) const { return m_byteSlots[index]; }

    // What the 3D note lane follows (NoteLaneFeed.cpp): judged lane notes (lane, hit: graded 3
    // or 4) and long notes taken on their head (lane), installed on the judge at play start; the
    // judge's long-note records; the special notes (sets A to C) of a loaded chart.
    std::vector<std::function<void(int32_t, bool)>> m_laneJudgedListeners;
    std::vector<std::function<void(int32_t)>> m_laneHitListeners;
    const std::vector<NoteLongNote>* HoldRecords() const;
    bool SpecialNotesReady() const { return m_lastMeasure >= 0; }
    std::vector<NoteCell> SpecialNoteCells() const;
    // A lane record's stamp once the judge has graded the note by a key (2 to 4); misses
    // stay on the lane.
    static bool IsLaneStampJudged(uint32_t stamp) { return stamp >= 2 && stamp <= 4; }

    CNoteEftMgr* Effects() const { return m_pEffects.get(); }
    CJudgeScript* JudgeScript() const { return m_pJudgeScript.get(); }

    // Chart state (read by the scheduler, judgement and drawing).
    int32_t m_difficulty = 0;
    int32_t m_laneOption = 0;  // LoadGn: the room's two lane-option words OR-ed together
    const NoteInfo* m_chartInfo = nullptr;
    const NoteInfo* m_musicInfo = nullptr;
    std::string m_chartPath;
    ChartHeader m_header;
    uint32_t m_maxChannel = 0;
    uint8_t m_laneLimit = 5;
    uint16_t m_laneOrder[CHART_LANES] = {0, 1, 2, 3, 4, 5, 6};
    uint8_t m_heldLanes[CHART_LANES] = {};
    int32_t m_laneSound[CHART_LANES] = {};
    std::vector<NoteRecord> m_noteRecords;
    std::array<std::vector<PendingNote>, CHART_LANES> m_laneQueues;
    float m_position = 0.0f;
    int32_t m_musicMarker = 0;
    uint8_t m_bgmStarted = 0;
    int32_t m_delayBank2 = 0;
    int32_t m_state = 0;
    // Raised while the engine judges the song's notes (from the start of play to the song's
    // end): the judgements the play counts as highlights for the result's accuracy.
    bool IsHighlight() const { return m_state == 2; }
    std::vector<std::function<void(int32_t, CNewNote*)>> m_onMusicStart;
    std::vector<std::function<void(int32_t, CNewNote*)>> m_soundListeners;  // before every keysound
    // Bit 0 set: `m_tickHook` runs for every scheduled tick of every lane channel.
    int32_t m_tickHookFlags = 0;
    std::function<void(int32_t tick, int32_t channel)> m_tickHook;
    // The own seat's player, passed by the play at song start for the playfield.
    void SetPlayerName(std::string name) { m_playerName = std::move(name); }
    std::string m_playerName;
    // The engine's name font (SimSun 12, bold); 0 when no font manager runs, then the default font.
    uint32_t m_pFont = 0;
    uint32_t m_petItem = 0;  // the local player's pet (0: the room view's), with the luck chance at play start

    // Reversed keys (key type 2, NewNoteReverse.cpp): the loader picks notes to be played on the
    // mirrored key; the marks are written into the tick map once, before the first opening.
    void PrepareReversedKeys();
    void MarkReversedNotes();
    bool IsReversed(int32_t tick, int32_t channel) const;
    // The players of a room play the same reversed notes: the own picks go out as 60 values
    // (0xFFFF after the last), and the room's block that comes back replaces them until the
    // marks are written. Values after the first 0xFFFF and note numbers no cell holds are
    // dropped; false (nothing taken) once the notes are marked.
    static constexpr size_t REVERSE_BLOCK_VALUES = 60;
    static constexpr uint16_t REVERSE_BLOCK_END = 0xFFFF;
    using ReverseBlock = std::array<uint16_t, REVERSE_BLOCK_VALUES>;
    ReverseBlock ReverseExchangeBlock() const;
    bool TakeReverseExchangeBlock(const ReverseBlock& block);
    std::map<int32_t, NoteTickRecord> m_tickInfo;  // by global tick, in tick order
    std::vector<NoteCell> m_noteCells;              // by note number below 800
    std::vector<uint16_t> m_reversePicks;
    int32_t m_reverseCount = 0;
    uint8_t m_reverseArmed = 0;
    uint8_t m_reverseMarked = 0;

    // Layout state.
    uint8_t m_padCentred = 0;
    std::array<int32_t, CHART_LANES> m_laneX{};
    int32_t m_boardX = 0;
    std::array<int32_t, 14> m_leanBase{};
    std::array<int32_t, 5> m_judgeWindows{};
    uint8_t m_looseJudge = 0;
    std::array<int32_t, 6> m_moveUpWindows{};
    int32_t m_judgeLineY = 484;
    std::array<int32_t, 8> m_laneFlashTime{};
    int32_t m_keyVolume1 = 0;
    int32_t m_keyVolume2 = 0;
    std::vector<uint32_t> m_keyPictures;
    std::vector<uint32_t> m_keyFlashPictures;
    int32_t m_keyBlink = 0;
    uint32_t m_keyBlinkTime = 0;
    std::array<uint8_t, CHART_LANES> m_keyFlashOn{};
    std::array<int32_t, CHART_LANES> m_keyFlashFrame{};
    std::array<uint32_t, CHART_LANES> m_keyFlashTime{};
    std::array<int32_t, CHART_LANES> m_keyDown{};
    int32_t m_itemKind = 0;
    uint32_t m_itemStart = 0;
    std::vector<uint32_t> m_boardPics;
    uint32_t m_medicinePicture = 0;  // "Medicine.png" in the Zantu key mode
    int32_t m_boardSizes[8] = {};
    int32_t m_tiltScroll1 = 0;
    int32_t m_tiltScroll2 = 0;
    int32_t m_moveUpLevel = 0;
    uint8_t m_moveUpBoxesShown = 0;
    uint8_t m_moveUpLineShown = 0;
    int32_t m_moveUpBaseY = 0;
    size_t m_moveUpFirstPic = 0;  // index of "MoveUp_1\Key_0_0.png" in m_boardPics (key mode 3)

    const NoteRoomView& Room() const { return m_room; }

    // The playfield's drawing (NotePlayfield.h); Render draws one frame of it.
    CNotePlayfield& Playfield() { return *m_pPlayfield; }
    void Render(bool drawEffects);
    // Game mode 8: the own gem columns (under the effects) and the opponent's mini board.
    void DrawGemColumns();
    void DrawOpponentBoard();

private:
    std::array<uint8_t, 256> m_byteSlots{};
    friend class CNotePlayfield;
    bool DecodeContainer(const char* function, const std::string& path, std::vector<uint8_t>& payload,
                         const NoteInfo* info);
    bool Refuse(const char* function, const std::string& why);
    std::string ChartPath(const std::string& name, const char* ending) const;
    bool InMusicFolder(const std::string& path) const;
    void PrepareTables(int32_t last);
    void ClearChartTables();
    // The package walk shared by the loaders; false (logged) on any damage.
    bool ReadPackages(const std::vector<uint8_t>& payload, LaneLoader loader, int32_t option, uint8_t* usedFlags);
    void LoadBoardPictures();
    uint32_t LoadPicture(const std::string& name);
    void SetLaneLayout();
    void DrawMoveUpKey();
    // After key k was drawn: the flash runs on every 50 ms, the idle frames swap every 300 ms.
    void StepKeyFrame(size_t k, bool flashing);
    void DrawWrappedLayer(uint32_t picture, int32_t offset, uint32_t colour);
    bool ClockElapsed(uint32_t* stamp, uint32_t intervalMs);
    void CancelDelayedSounds();

    class PlaySink;
    void ScheduleTicks(float seconds);
    // Auto-play of the drum and move-up key types at tick `j` of lane channel `c`.
    void AutoPlayOwnJudge(int32_t m, int32_t c, int32_t j);

    NoteRoomView m_room;
    plat::ILocalTime* m_clock = nullptr;
    CNotePlayClock m_play;
    CNoteJudgeBook m_judgeBook;
    std::unique_ptr<CNoteLaneJudge> m_laneJudge;
    bool m_watchOnly = false;
    std::string m_lastError;
    std::vector<std::unique_ptr<NotePackage>> m_measureTable;      // (last + 1) x 34
    std::vector<std::unique_ptr<NotePackage>> m_laneMeasureTable;  // (last + 1) x 7
    int32_t m_lastMeasure = -1;
    std::unique_ptr<CJudgeScript> m_pJudgeScript;
    std::unique_ptr<CNoteEftMgr> m_pEffects;
    std::unique_ptr<CSprite2DEx> m_pSprite;
    std::array<std::unique_ptr<CSoundClip>, 5> m_voices;
    std::vector<uint32_t> m_delayedSounds;  // timer events of second-bank sounds not yet played
    std::unique_ptr<CNotePlayfield> m_pPlayfield;
    std::unique_ptr<CNoteItemSlots> m_pItems;
    std::unique_ptr<CNoteGemRows> m_pGems;
    std::vector<uint32_t> m_skinPictures;   // every picture the skin and effect sets loaded
};
