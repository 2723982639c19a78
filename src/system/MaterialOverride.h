// Per-instance changes of a shared mesh material: a texture swap, a texture scroll, a texture
// animation, a colour tint, a fixed texture offset and an alpha tint. Each changes the shared material only between Apply and Restore,
// so other instances of the mesh keep their look: Apply saves what it overwrites and Restore puts
// it back, the model restoring its overrides in reverse order.
#pragma once

#include <cstdint>

struct MeshMaterial;
struct MeshTexAnim;

enum MaterialOverrideKind : uint32_t {
    MOK_TEXTURE = 0,
    MOK_SCROLL = 1,
    MOK_ANIM = 2,
    MOK_COLOUR = 3,
    MOK_TEX_OFFSET = 4,
    MOK_TINT = 5,
};

class MaterialOverride {
public:
    explicit MaterialOverride(MeshMaterial* material) : m_pMaterial(material) {}
    virtual ~MaterialOverride() = default;
    MaterialOverride(const MaterialOverride&) = delete;
    MaterialOverride& operator=(const MaterialOverride&) = delete;

    virtual void Update(uint32_t elapsedMs) { (void)elapsedMs; }
    virtual uint32_t GetKind() const = 0;
    virtual void Apply() = 0;
    virtual void Restore() = 0;

    MeshMaterial* m_pMaterial;
};

class TextureSwapOverride : public MaterialOverride {
public:
    TextureSwapOverride(MeshMaterial* material, uint32_t texture) : MaterialOverride(material), m_hTexture(texture) {}
    uint32_t GetKind() const override { return MOK_TEXTURE; }
    void Apply() override;
    void Restore() override;

    uint32_t m_hTexture;

private:
    uint32_t m_hSaved = 0;
};

class TextureScrollOverride : public MaterialOverride {
public:
    TextureScrollOverride(MeshMaterial* material, float uSpeed, float vSpeed)
        : MaterialOverride(material), m_fSpeedU(uSpeed), m_fSpeedV(vSpeed) {}
    void Update(uint32_t elapsedMs) override;
    uint32_t GetKind() const override { return MOK_SCROLL; }
    void Apply() override;
    void Restore() override;

    float m_fSpeedU, m_fSpeedV;
    float m_fOffsetU = 0, m_fOffsetV = 0;

private:
    uint32_t m_nSavedFlags = 0;
    float m_fSavedU = 0, m_fSavedV = 0;
};

class MaterialAnimOverride : public MaterialOverride {
public:
    MaterialAnimOverride(MeshMaterial* material, MeshTexAnim* animation);
    uint32_t GetKind() const override { return MOK_ANIM; }
    // `now` is the local time; Apply() reads the clock.
    void ApplyAt(uint32_t now);
    void Apply() override;
    void Restore() override;

    uint32_t m_nFrame = 0;
    uint32_t m_nLastSwitch = 0xFFFFFFFFu;
    uint32_t m_hSavedTexture;  // the texture the last Apply replaced
    MeshTexAnim* m_pAnimation;
};

class ColourOverride : public MaterialOverride {
public:
    ColourOverride(MeshMaterial* material, uint32_t colour) : MaterialOverride(material), m_nColour(colour) {}
    uint32_t GetKind() const override { return MOK_COLOUR; }
    void Apply() override;
    void Restore() override;

    uint32_t m_nColour;

private:
    uint32_t m_nSavedFlags = 0;
    uint32_t m_nSavedFactor = 0;
};

// The subset's texture shifted by a fixed offset, with the texture transform switched on.
class TextureOffsetOverride : public MaterialOverride {
public:
    TextureOffsetOverride(MeshMaterial* material, float u, float v) : MaterialOverride(material), m_fU(u), m_fV(v) {}
    uint32_t GetKind() const override { return MOK_TEX_OFFSET; }
    void Apply() override;
    void Restore() override;

    float m_fU, m_fV;

private:
    uint32_t m_nSavedFlags = 0;
    float m_fSavedU = 0, m_fSavedV = 0;
};

// The subset drawn blended with the texture multiplied by a colour (the alpha-factor switch).
class TintOverride : public MaterialOverride {
public:
    TintOverride(MeshMaterial* material, uint32_t colour) : MaterialOverride(material), m_nColour(colour) {}
    uint32_t GetKind() const override { return MOK_TINT; }
    void Apply() override;
    void Restore() override;

    uint32_t m_nColour;

private:
    uint32_t m_nSavedFlags = 0;
    uint32_t m_nSavedFactor = 0;
};
