// Textures and targets of the GL back end: uploads at first use, framebuffer objects, and the
// deletion of names that other threads gave up.
#include "platform/d3d9/gl/GlBackend.h"
#include "platform/d3d9/gl/LeakScope.h"

#include <malloc.h>

namespace plat::gl {

// Only queues the name, since the last reference may go away on a thread without the GL context;
// CollectGarbage does the deleting. The queue is shared, hence the lock.
GlTexture::~GlTexture() {
    if (name) {
        std::lock_guard<std::mutex> lock(garbage->mutex);
        garbage->textures.push_back(name);
    }
}

// colorTexture is set just for surfaces without a containing texture. For the others it stays 0,
// and the texture's own GlTexture gives up the name, so no name is queued twice.
GlTarget::~GlTarget() {
    std::lock_guard<std::mutex> lock(garbage->mutex);
    if (framebuffer)
        garbage->framebuffers.push_back(framebuffer);
    if (colorTexture)
        garbage->textures.push_back(colorTexture);
    if (depthBuffer)
        garbage->renderbuffers.push_back(depthBuffer);
}

// Deletes the queued names and must run where the GL context is current. The lock is held until
// the lists are cleared; otherwise a name queued between deletion and clearing would be lost.
void CGlBackend::CollectGarbage() {
    std::lock_guard<std::mutex> lock(m_garbage->mutex);
    if (!m_garbage->textures.empty())
        m_gl.DeleteTextures(GLsizei(m_garbage->textures.size()), m_garbage->textures.data());
    if (!m_garbage->framebuffers.empty()) {
        // GL falls back to framebuffer 0 when the bound one is deleted, and the remembered binding
        // has to follow: a new framebuffer may get the same number.
        for (GLuint fb : m_garbage->framebuffers)
            if (fb == m_boundFramebuffer)
                m_boundFramebuffer = 0;
        m_gl.DeleteFramebuffers(GLsizei(m_garbage->framebuffers.size()), m_garbage->framebuffers.data());
    }
    if (!m_garbage->renderbuffers.empty())
        m_gl.DeleteRenderbuffers(GLsizei(m_garbage->renderbuffers.size()), m_garbage->renderbuffers.data());
    m_garbage->textures.clear();
    m_garbage->framebuffers.clear();
    m_garbage->renderbuffers.clear();
}

namespace {

// How one Direct3D format is handed to GL. Either compressed is set and the other three are 0, or
// the reverse; callers test compressed to choose the upload call.
struct UploadFormat {
    GLint internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLenum compressed = 0;
};

// Returns false and leaves f untouched for a format without a GL match. Download uses the same
// table, so bytes come back in the layout they went up in.
bool FormatFor(D3DFORMAT format, UploadFormat& f) {
    switch (format) {
    // The 32-bit value lies in memory as B, G, R, A, which is GL_BGRA read by bytes.
    case D3DFMT_A8R8G8B8: f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 0}; return true;
    case D3DFMT_X8R8G8B8: f = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 0}; return true;
    case D3DFMT_R8G8B8: f = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 0}; return true;
    case D3DFMT_R5G6B5: f = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0}; return true;
    // The _REV types put the first component in the lowest bits: with BGRA, blue is lowest and
    // alpha on top, as in the Direct3D layout.
    case D3DFMT_A4R4G4B4: f = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0}; return true;
    case D3DFMT_A1R5G5B5: f = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0}; return true;
    case D3DFMT_X1R5G5B5: f = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0}; return true;
    case D3DFMT_A8: f = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 0}; return true;
    case D3DFMT_L8: f = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0}; return true;
    // The RGBA variant keeps DXT1's transparent texels, which the RGB one would turn opaque.
    case D3DFMT_DXT1: f = {0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT}; return true;
    case D3DFMT_DXT3: f = {0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT}; return true;
    case D3DFMT_DXT5: f = {0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT}; return true;
    default: return false;
    }
}

// Whether reading the level back from GL gives its bytes exactly: the padding bits of the X
// formats are not kept by GL, so those levels qualify only when every padding bit is set; the
// 5-6-5 format is stored with five bits of green (GL_RGB5) and never qualifies.
bool GlReadBackIsExact(const CD3DSurface& level) {
    const std::vector<uint8_t>& bytes = level.Bytes();
    switch (level.Format()) {
    case D3DFMT_R5G6B5:
        return false;
    case D3DFMT_X8R8G8B8:
        // The padding is the fourth byte of each pixel. GL stores no alpha for these formats and
        // returns 1 for it, so it reads back as 0xFF.
        for (size_t i = 3; i < bytes.size(); i += 4)
            if (bytes[i] != 0xFF)
                return false;
        return true;
    // Bit 15 is the padding here, the top bit of the second byte of each pixel.
    case D3DFMT_X1R5G5B5:
        for (size_t i = 1; i < bytes.size(); i += 2)
            if (!(bytes[i] & 0x80))
                return false;
        return true;
    default:
        return true;
    }
}

}  // namespace

// Returns the GL name, creating the texture and sending changed levels first. It also leaves the
// texture bound on the active unit, so callers must select the unit beforehand and expect its old
// binding to be gone.
GLuint CGlBackend::TextureName(CD3DTexture& texture) {
    if (!texture.m_backend) {
        auto data = std::make_unique<GlTexture>(m_garbage);
        m_gl.GenTextures(1, &data->name);
        // Versions start at 0 here, so a level is sent once its own version differs from that.
        data->uploadedVersions.assign(texture.GetLevelCount(), 0);
        texture.m_backend = std::move(data);
    }
    auto& t = static_cast<GlTexture&>(*texture.m_backend);
    m_gl.BindTexture(GL_TEXTURE_2D, t.name);
    CD3DSurface* top = texture.Level(0);
    if (texture.Usage() & D3DUSAGE_RENDERTARGET) {
        // Its pixels live on the GPU only; the bytes are what readbacks bring down.
        if (!t.allocated) {
            m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(top->Width()), GLsizei(top->Height()), 0, GL_BGRA,
                            GL_UNSIGNED_BYTE, nullptr);
            // There is one level only; without this limit a mipmapping filter, GL's default, would
            // make the texture incomplete.
            m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            t.allocated = true;
        }
        return t.name;
    }
    UploadFormat f;
    // The name is returned without any image when the format has no match or the driver lacks
    // S3TC.
    if (!FormatFor(texture.Format(), f) || (f.compressed && !m_gl.s3tc))
        return t.name;
    // GL's default of 4 would expect padded rows: three pixels of R8G8B8 take 9 bytes, and GL
    // would skip to 12.
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
        CD3DSurface* s = texture.Level(level);
        uint32_t version = s->Version();
        // Unchanged levels are skipped, so binding a texture again costs no upload.
        if (t.uploadedVersions[level] == version)
            continue;
        if (f.compressed)
            m_gl.CompressedTexImage2D(GL_TEXTURE_2D, GLint(level), f.compressed, GLsizei(s->Width()),
                                      GLsizei(s->Height()), 0, GLsizei(s->Bytes().size()), s->Bytes().data());
        else
            m_gl.TexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, GLsizei(s->Width()), GLsizei(s->Height()), 0,
                            f.format, f.type, s->Bytes().data());
        t.uploadedVersions[level] = version;
    }
    if (!t.allocated) {
        // The chain may stop before 1x1; four levels set the limit to 3, and GL then asks for no
        // smaller ones.
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.GetLevelCount() - 1));
        t.allocated = true;
    }
    // Pictures that are not written while drawn leave their pixels to GL alone: the driver keeps
    // its own copy, and a second one in the surface would double the memory of every picture.
    // A later lock reads them back (CD3DSurface::Bytes).
    if (!(texture.Usage() & D3DUSAGE_DYNAMIC) && texture.Pool() != D3DPOOL_SYSTEMMEM)
        for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
            CD3DSurface* s = texture.Level(level);
            // Levels already handed over, locked by a caller or not exactly recoverable keep their
            // bytes in the surface.
            if (s->BytesHeldByBackend() || s->IsLocked() || !GlReadBackIsExact(*s))
                continue;
            // The size is taken before the hand-over, after which the surface no longer holds the
            // bytes.
            const size_t bytes = s->Bytes().size();
            if (s->HandBytesToBackend())
                m_handedBytes += bytes;
        }
    return t.name;
}

// Trimming walks the heap, so it waits until 1 MiB has been handed over since the last time;
// smaller amounts stay counted for a later call.
void CGlBackend::ReturnHandedBytes() {
    // Freed picture bytes mostly sit inside the heap, where the allocator keeps them for itself;
    // once enough have been freed, the free pages go back to the system.
    constexpr size_t kReturnAfterBytes = size_t(1) << 20;
    if (m_handedBytes < kReturnAfterBytes)
        return;
    m_handedBytes = 0;
    malloc_trim(0);
}

// Fills bytes with one level as GL holds it. False means there is nothing to read this way: no
// containing texture, no GL texture yet, a render target, or an unmapped format; bytes is then
// unchanged.
bool CGlBackend::Download(const CD3DSurface& surface, std::vector<uint8_t>& bytes) {
    CD3DTexture* texture = surface.GetContainer();
    if (!texture || !texture->m_backend || (texture->Usage() & D3DUSAGE_RENDERTARGET))
        return false;
    UploadFormat f;
    if (!FormatFor(texture->Format(), f))
        return false;
    uint32_t level = 0;
    // The surface does not tell its level, so it is found by address among the texture's levels.
    while (level < texture->GetLevelCount() && texture->Level(level) != &surface)
        ++level;
    if (level == texture->GetLevelCount())
        return false;
    DriverAllocations driver;
    FlushBatch();
    // GL writes straight into this memory, so it must have its full size before the call. Pack
    // alignment 1 below makes GL write rows without padding.
    bytes.assign(size_t(surface.Pitch()) * surface.Rows(), 0);
    m_gl.BindTexture(GL_TEXTURE_2D, static_cast<GlTexture&>(*texture->m_backend).name);
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    if (f.compressed)
        m_gl.GetCompressedTexImage(GL_TEXTURE_2D, GLint(level), bytes.data());
    else
        m_gl.GetTexImage(GL_TEXTURE_2D, GLint(level), f.format, f.type, bytes.data());
    return true;
}

// One white pixel for stages without a texture; multiplying by it leaves the other argument as it
// is. It is bound only when first made, so callers bind the returned name themselves.
GLuint CGlBackend::WhiteTexture() {
    if (!m_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        m_gl.GenTextures(1, &m_white);
        m_gl.BindTexture(GL_TEXTURE_2D, m_white);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return m_white;
}

// Returns the surface's GL side, made at first use and then kept in the surface. Depth surfaces
// get a renderbuffer and no framebuffer; colour surfaces get a framebuffer around a texture.
// BindTarget joins the two kinds.
GlTarget& CGlBackend::Target(CD3DSurface& surface) {
    if (surface.m_backend)
        return static_cast<GlTarget&>(*surface.m_backend);
    auto target = std::make_unique<GlTarget>(m_garbage);
    D3DSURFACE_DESC desc;
    surface.GetDesc(&desc);
    if (desc.Usage & D3DUSAGE_DEPTHSTENCIL) {
        m_gl.GenRenderbuffers(1, &target->depthBuffer);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, target->depthBuffer);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(desc.Width), GLsizei(desc.Height));
    } else {
        GLuint color = 0;
        if (CD3DTexture* container = surface.GetContainer()) {
            // Rendering goes into the very texture that stages sample, so no copy is needed
            // afterwards. colorTexture stays 0 because this name belongs to the container.
            color = TextureName(*container);
        } else {
            m_gl.GenTextures(1, &target->colorTexture);
            m_gl.BindTexture(GL_TEXTURE_2D, target->colorTexture);
            m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(desc.Width), GLsizei(desc.Height), 0, GL_BGRA,
                            GL_UNSIGNED_BYTE, nullptr);
            m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            color = target->colorTexture;
        }
        m_gl.GenFramebuffers(1, &target->framebuffer);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        // The new framebuffer is now the bound one, and the remembered binding is kept in step.
        m_boundFramebuffer = target->framebuffer;
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
    surface.m_backend = std::move(target);
    return static_cast<GlTarget&>(*surface.m_backend);
}

// Sends the surface's bytes to the GPU image of a colour target, converting any readable format to
// BGRA. Pending draws are flushed first so that they land under the new pixels and not over them.
void CGlBackend::Upload(CD3DSurface& surface) {
    DriverAllocations driver;
    FlushBatch();
    GLuint name = 0;
    if (CD3DTexture* container = surface.GetContainer()) {
        // Plain textures follow their bytes by version at their next use.
        if (!(container->Usage() & D3DUSAGE_RENDERTARGET) || container->Level(0) != &surface)
            return;
        name = TextureName(*container);
    } else {
        name = Target(surface).colorTexture;
    }
    // Depth surfaces have no colour texture and end here.
    if (!name)
        return;
    uint32_t w = surface.Width(), h = surface.Height(), bpp = BytesPerPixel(surface.Format());
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t argb = ReadPixelArgb(surface.Format(), surface.Bytes().data() + size_t(y) * surface.Pitch() + x * bpp);
            uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
            // Lowest byte first: 0x80FF4020 is stored as 20 40 FF 80, which is B, G, R, A.
            p[0] = uint8_t(argb), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb >> 16), p[3] = uint8_t(argb >> 24);
        }
    m_gl.BindTexture(GL_TEXTURE_2D, name);
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
}

// Binds the colour target and hangs the current depth buffer on it. Without a render target the
// previous binding stays.
void CGlBackend::BindTarget(const DeviceState& state) {
    if (!state.renderTarget)
        return;
    // Both sides are looked up before the bind below, as creating a colour target binds its own
    // framebuffer.
    GlTarget& target = Target(*state.renderTarget);
    GLuint depth = 0;
    if (state.depthStencil)
        depth = Target(*state.depthStencil).depthBuffer;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    m_boundFramebuffer = target.framebuffer;
    // The attachment is part of the framebuffer and survives rebinding, so it is touched only when
    // the depth buffer differs. A depth of 0 detaches the old one.
    if (target.attachedDepth != depth) {
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        target.attachedDepth = depth;
    }
}

}  // namespace plat::gl
