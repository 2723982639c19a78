// A row of parts of a scene model that blink like neon letters: each part switches between its
// own texture, drawn blended (lit), and a second texture drawn alpha-tested (off), all together
// (flash) or one after another and back (chase), the pattern chosen at random each time.
#pragma once

#include <cstdint>
#include <vector>

class CModelNode;
class CModelSubsetNode;

class CMeshBlinkGroup {
public:
    enum Mode { MODE_CHOOSE = 0, MODE_FLASH = 1, MODE_CHASE = 2 };

    // `names` holds n names in pairs: the texture file that finds the part, its off texture
    // (loaded through the current pack). An odd last name is ignored.
    CMeshBlinkGroup(CModelNode* model, const char* const* names, uint32_t n);
    ~CMeshBlinkGroup();
    CMeshBlinkGroup(const CMeshBlinkGroup&) = delete;
    CMeshBlinkGroup& operator=(const CMeshBlinkGroup&) = delete;

    void Update();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    int32_t GetMode() const { return m_nMode; }
    int32_t GetPhase() const { return m_nPhase; }
    int32_t GetState(uint32_t entry) const { return m_entries[entry].state; }
    bool HasPart(uint32_t entry) const { return m_entries[entry].material >= 0; }
    // The texture the part shows now, and the one it does not.
    uint32_t GetShownTexture(uint32_t entry) const;
    uint32_t GetSavedTexture(uint32_t entry) const;

private:
    struct Entry {
        int32_t material = -1;  // the part: a material of the model's mesh, -1 when none matched
        CModelSubsetNode* node = nullptr;
        uint32_t own = 0;  // the part's own texture (the mesh keeps it)
        uint32_t off = 0;  // the loaded off texture (the group keeps it)
        int32_t state = 1;
    };

    void SetState(Entry& entry, int32_t state);
    void SetAll(int32_t state);
    void StartFlash();
    int32_t StepFlash();
    void StartChase();
    int32_t StepChase();

    CModelNode* m_pModel;
    std::vector<Entry> m_entries;
    int32_t m_nMode = MODE_CHOOSE;
    int32_t m_nPhase = 0;
    int32_t m_bEnabled = 1;
    uint32_t m_nTimer = 0;
    int32_t m_nLitCount = 0;
    int32_t m_nStep = 0;
};
