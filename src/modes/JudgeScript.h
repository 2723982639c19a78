// The client's face of the judging and scoring rules that the server sends as script text: one
// script instance per play, one method per script function the play code calls.
#pragma once

#include <cstdint>

struct QkSeqRecord;
struct lua_State;

class CJudgeScript {
public:
    static constexpr int32_t SEQUENCE_KEYS = 22;

    // Loads the server's text at once.
    CJudgeScript();
    // Releases the script when the owner did not.
    ~CJudgeScript();
    CJudgeScript(const CJudgeScript&) = delete;
    CJudgeScript& operator=(const CJudgeScript&) = delete;

    // Without a complete script from the server (or without the manager) it logs and stays
    // unloaded: the play that needs it refuses to start.
    void Load();
    void Release();

    bool IsLoaded() const { return m_bLoaded != 0; }
    int32_t GetSlot() const { return m_nSlot; }
    // 1 when the script's "IsAutoPlay" answered true (test mode).
    int32_t GetAutoPlay() const { return m_nAutoPlay; }

    void InitPanjung();
    void UpdatePanjung(float value);
    int32_t GetCurrPanjung();
    int32_t IsPerfect();
    int32_t IsGreat();
    int32_t IsCool();
    int32_t IsBad();
    int32_t IsMiss();
    int32_t IsNotMiss();
    int32_t SetMiss();
    int32_t IsInvalidIndex(int32_t index);
    int32_t CompareAllKeys(const QkSeqRecord& a, const QkSeqRecord& b);
    int32_t CompareHeadKeys(const QkSeqRecord& a, const QkSeqRecord& b);
    // The grades of the three Chose calls are the script's numbers truncated towards zero; the
    // flag (1 or 0) comes back from the script, and stays as it was when the call failed.
    int32_t ChoseJudge(int32_t offset, uint8_t& flag, int32_t lane, bool f1, bool f2, bool f3, int32_t mode);
    int32_t ChoseDrumJudge(int32_t offset, uint8_t& flag, bool f);
    int32_t ChoseMoveupJudge(int32_t offset, int32_t f);
    // Test mode only (0 without a call otherwise).
    int32_t TestMode0(uint32_t time, float x, float y, int32_t flag, const QkSeqRecord& a, const QkSeqRecord& b);
    int32_t TestMode1(float x, float y, float z, int32_t a, uint32_t b, int32_t c, int32_t d, int32_t e);

private:
    int32_t CallBool(const char* name);

    int32_t m_bLoaded = 0;
    int32_t m_nSlot = -1;
    int32_t m_nAutoPlay = 0;
};

// The client's functions inside every script: a key-down of a direction at a time stamp, and a
// Space key-down now, appended to the input action map's events.
int InputTestMode0(lua_State* L);
int InputTestMode1(lua_State* L);
// The scan code that InputTestMode0 gives a direction (0 for an unknown one).
uint32_t JudgeScanCodeOfDirection(int32_t direction);
