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

// The material's texture shifted by an offset, with the texture transform switched on. Kind 4
// keeps the offset it is given; a scroll (kind 1) moves it by its speeds every frame.
class TextureOffsetOverride : public MaterialOverride {
public:
    TextureOffsetOverride(MeshMaterial* material, float u, float v)
        : MaterialOverride(material), m_fOffsetU(u), m_fOffsetV(v) {}
    uint32_t GetKind() const override { return MOK_TEX_OFFSET; }
    void Apply() override;
    void Restore() override;

    float m_fOffsetU, m_fOffsetV;

private:
    uint32_t m_nSavedFlags = 0;
    float m_fSavedU = 0, m_fSavedV = 0;
};

class TextureScrollOverride : public TextureOffsetOverride {
public:
    TextureScrollOverride(MeshMaterial* material, float uSpeed, float vSpeed)
        : TextureOffsetOverride(material, 0, 0), m_fSpeedU(uSpeed), m_fSpeedV(vSpeed) {}
    void Update(uint32_t elapsedMs) override;
    uint32_t GetKind() const override { return MOK_SCROLL; }

    float m_fSpeedU, m_fSpeedV;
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

// One colour-factor switch of the material turned on with a colour while the model draws.
class FactorOverride : public MaterialOverride {
public:
    void Apply() override;
    void Restore() override;

    uint32_t m_nColour;

protected:
    FactorOverride(MeshMaterial* material, uint32_t colour, uint32_t flag, uint32_t MeshMaterial::*factor)
        : MaterialOverride(material), m_nColour(colour), m_nFlag(flag), m_pFactor(factor) {}

private:
    uint32_t m_nFlag;
    uint32_t MeshMaterial::*m_pFactor;
    uint32_t m_nSavedFlags = 0;
    uint32_t m_nSavedFactor = 0;
};

// Kind 3: the colour added smoothly to the texture.
class ColourOverride : public FactorOverride {
public:
    ColourOverride(MeshMaterial* material, uint32_t colour);
    uint32_t GetKind() const override { return MOK_COLOUR; }
};

// Kind 5: drawn blended, the texture multiplied by the colour (the alpha-factor switch).
class TintOverride : public FactorOverride {
public:
    TintOverride(MeshMaterial* material, uint32_t colour);
    uint32_t GetKind() const override { return MOK_TINT; }
};
