/*
 * Exercises the Direct3D 9 layer on its null backend, so pixels, states and error codes can be
 * checked without a window or a graphics card. Before each test the fixture selects that backend
 * and creates a 64x32 device, and afterwards it releases both objects and clears the choice. The
 * tests write through locks, clears and copies, then read the bytes back from surfaces in memory.
 * Others follow the rules a caller depends on: which draws are refused, when a lost device can be
 * reset, and who may still hold a resource. The last test covers textures that the backend keeps
 * packed until they are read.
 */
#include "platform/d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace plat;

namespace {

class NullDevice : public ::testing::Test {
protected:
    void SetUp() override {
        SetVideoBackend(VideoBackend::Null);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS pp;
        // The tests below build on this size: a viewport 65 wide is refused, a copy into 16x8
        // shrinks by four, and the last pixel is (63, 31).
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 32;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        // Direct3D 9 allows calls from several threads only on a device made with the
        // multithreaded flag, and some tests create or read textures on other threads.
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &m_dev), D3D_OK);
    }
    void TearDown() override {
        // Null when a test has released the device itself, or when creating it failed in SetUp.
        if (m_dev)
            m_dev->Release();
        m_d3d->Release();
        ClearVideoBackendOverride();
    }
    CD3D9* m_d3d = nullptr;
    CD3DDevice* m_dev = nullptr;
};

TEST(PixelFormats, ConvertBothWays) {
    struct Row {
        D3DFORMAT format;
        uint32_t in;
        uint32_t out;
    };
    // Narrow formats keep the top bits of each channel and repeat them when read. In A4R4G4B4,
    // 0x8F1F2F3F is stored as 8, 1, 2, 3 and comes back as 0x88112233. One-bit alpha turns on at
    // 0x80, so 0x7F reads as 0. X8 and the formats without alpha read as opaque, and A8 reads with
    // black colour.
    const Row rows[] = {
        {D3DFMT_A8R8G8B8, 0x80112233, 0x80112233}, {D3DFMT_X8R8G8B8, 0x00112233, 0xFF112233},
        {D3DFMT_R5G6B5, 0xFFFF0000, 0xFFFF0000},   {D3DFMT_R5G6B5, 0xFF00FF00, 0xFF00FF00},
        {D3DFMT_A4R4G4B4, 0x8F1F2F3F, 0x88112233}, {D3DFMT_A1R5G5B5, 0x7FFFFFFF, 0x00FFFFFF},
        {D3DFMT_A1R5G5B5, 0x80FFFFFF, 0xFFFFFFFF}, {D3DFMT_A8, 0x7F123456, 0x7F000000},
        {D3DFMT_L8, 0xFF808080, 0xFF808080},
    };
    for (const Row& row : rows) {
        uint8_t bytes[4] = {};
        WritePixelArgb(row.format, bytes, row.in);
        EXPECT_EQ(ReadPixelArgb(row.format, bytes), row.out) << "format " << row.format;
    }
    // Compressed rows count in blocks of 4x4 pixels, rounded up: width 10 takes 3 blocks of 8
    // bytes, which makes 24. A DXT5 block has 16 bytes, so width 4 takes 16.
    EXPECT_EQ(RowPitch(D3DFMT_DXT1, 10), 24u);
    EXPECT_EQ(RowPitch(D3DFMT_DXT5, 4), 16u);
    EXPECT_EQ(RowPitch(D3DFMT_R5G6B5, 10), 20u);
}

TEST_F(NullDevice, KeepsStatesTexturesAndTheirPixels) {
    m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x11223344);
    uint32_t v = 0;
    m_dev->GetRenderState(D3DRS_TEXTUREFACTOR, &v);
    EXPECT_EQ(v, 0x11223344u);
    D3DVIEWPORT9 vp;
    m_dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u);
    // One column wider than the 64 pixel target.
    D3DVIEWPORT9 tooWide{0, 0, 65, 32, 0, 1};
    EXPECT_EQ(m_dev->SetViewport(&tooWide), D3DERR_INVALIDCALL);

    CD3DTexture* tex = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
    D3DLOCKED_RECT lr;
    // The edges are left, top, right and bottom, with the last two exclusive, so this is two
    // pixels on each of two rows.
    RECT part{2, 1, 4, 3};
    ASSERT_EQ(tex->LockRect(0, &lr, &part, 0), D3D_OK);
    // The pitch is that of the whole level, 8 pixels of 4 bytes, even when only a part is locked.
    EXPECT_EQ(lr.Pitch, 32);
    std::memset(lr.pBits, 0xAB, 8);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    tex->UnlockRect(0);
    // Row 1 begins at byte 32 and column 2 lies 8 bytes further, which shows that pBits pointed at
    // the corner of the locked part.
    EXPECT_EQ(tex->Level(0)->Bytes()[32 + 8], 0xAB);
    RECT outside{6, 0, 9, 1};
    EXPECT_EQ(tex->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
    tex->Release();

    CD3DTexture* dxt = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(16, 16, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &dxt), D3D_OK);
    // Four rows of blocks, each with four blocks of 16 bytes.
    EXPECT_EQ(dxt->Level(0)->Bytes().size(), 4u * 64u);
    dxt->Release();
}

TEST_F(NullDevice, DrawsAreCheckedAgainstTheBuffersAndCounted) {
    CD3DVertexBuffer* vb = nullptr;
    CD3DIndexBuffer* ib = nullptr;
    // Room for four vertices of 16 bytes: a position of 12 and a colour of 4.
    ASSERT_EQ(m_dev->CreateVertexBuffer(16 * 4, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    ASSERT_EQ(m_dev->CreateIndexBuffer(2 * 6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    uint16_t* idx = nullptr;
    ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0);
    const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(idx, quad, sizeof(quad));
    ib->Unlock();
    m_dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_dev->SetStreamSource(0, vb, 0, 16);
    m_dev->SetIndices(ib);
    // Two triangles take all six indices, and the highest, 3, is the last vertex in the buffer.
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL);  // index 3 + 1
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 2), D3DERR_INVALIDCALL);  // 5 indices left
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // A strip of two triangles reads four vertices. From vertex 1 that would be 1 to 4, but the
    // buffer ends at 3.
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
    // This format needs 16 bytes of position, 4 of colour and 8 of texture coordinates. That makes
    // 28, more than the stream's stride of 16.
    m_dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // stride below the format
    // Four vertices of seven floats, so the stride of 28 fits the format. The data comes straight
    // from this array, and the bound buffer plays no part.
    float up[4 * 7] = {};
    EXPECT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, up, 28), D3D_OK);
    DeviceStats stats = m_dev->GetStats();
    // Only the three accepted draws count, with two triangles each; the refused ones leave the
    // numbers alone.
    EXPECT_EQ(stats.drawCalls, 3u);
    EXPECT_EQ(stats.primitives, 6u);
    // More than eight coordinate sets is no format at all (a mesh file may name up to fifteen).
    m_dev->SetFVF(D3DFVF_XYZ | 0xF00);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    vb->Release();
    ib->Release();
}

TEST_F(NullDevice, StateBlocksRecordWithoutApplyingAndResetNeedsDefaultPoolReleased) {
    // From here to EndStateBlock the Set calls go into the block and leave the device's own state
    // as it was.
    ASSERT_EQ(m_dev->BeginStateBlock(), D3D_OK);
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    CD3DStateBlock* block = nullptr;
    ASSERT_EQ(m_dev->EndStateBlock(&block), D3D_OK);
    uint32_t cull = 0;
    m_dev->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, uint32_t(D3DCULL_CCW));  // recording does not apply
    block->Apply();
    m_dev->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, uint32_t(D3DCULL_NONE));

    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    // The device goes through three stages: lost, where even Reset fails; ready to be reset, after
    // AllowReset; and working again after a Reset that succeeds.
    m_dev->SimulateDeviceLost();
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_dev->Reset(&pp), D3DERR_DEVICELOST);
    m_dev->AllowReset();
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_dev->Reset(&pp), D3DERR_INVALIDCALL);  // the block is a default-pool object
    // The block was the last default-pool object alive. While the count is above zero, Reset is
    // refused.
    block->Release();
    EXPECT_EQ(m_dev->LiveDefaultPoolObjects(), 0);
    EXPECT_EQ(m_dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);
    // Apply had left culling at NONE, so reading CCW here proves that the reset put the default
    // back.
    m_dev->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, uint32_t(D3DCULL_CCW));  // a reset restores the device defaults
}

TEST_F(NullDevice, ResourcesComeFromAnyThreadAndMayOutliveTheDevice) {
    std::vector<std::thread> loaders;
    std::vector<CD3DTexture*> made(8, nullptr);
    // Each thread writes only its own slot of a vector that already has its full size, so the
    // slots need no lock. They are read only after the joins.
    for (int i = 0; i < 8; ++i)
        loaders.emplace_back([&, i] { m_dev->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &made[i]); });
    for (auto& t : loaders)
        t.join();
    EXPECT_EQ(m_dev->LiveDefaultPoolObjects(), 8);
    for (int i = 0; i < 7; ++i)
        made[i]->Release();
    EXPECT_EQ(m_dev->LiveDefaultPoolObjects(), 1);
    // The last texture is still bound when the device goes, and the test keeps its own reference
    // to it.
    m_dev->SetTexture(0, made[7]);
    m_dev->Release();
    m_dev = nullptr;
    made[7]->Release();  // after the device: must touch nothing
}

TEST_F(NullDevice, ClearStretchAndFrontBufferKeepPixels) {
    // No rectangles means the whole target. The second clear then paints only the 2x2 corner, so
    // the two colours show where a copy took its pixels from.
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0);
    D3DRECT corner{0, 0, 2, 2};
    m_dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    CD3DTexture* rt = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
    CD3DSurface *bb = nullptr, *level = nullptr;
    m_dev->GetBackBuffer(0, 0, 0, &bb);
    rt->GetSurfaceLevel(0, &level);
    // 64x32 into 16x8 maps 4x4 source pixels to one. Point filtering takes a single pixel without
    // blending, and for target pixel (0, 0) it must lie in the white 2x2 corner.
    ASSERT_EQ(m_dev->StretchRect(bb, nullptr, level, nullptr, D3DTEXF_POINT), D3D_OK);
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, level->Bytes().data()), 0xFFFFFFFFu);  // 4x4 into 1x1
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, level->Bytes().data() + 4 * 5), 0xFF336699u);
    RECT bad{0, 0, 100, 1};
    EXPECT_EQ(m_dev->StretchRect(bb, &bad, level, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);

    // System memory into the target, unscaled; other pools and formats are refused.
    CD3DSurface *photo = nullptr, *wrong = nullptr;
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &photo), D3D_OK);
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(2, 2, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &wrong), D3D_OK);
    for (int i = 0; i < 4; ++i)
        WritePixelArgb(D3DFMT_A8R8G8B8, photo->Bytes().data() + i * 4, 0xFF123456);
    // A 2x2 picture at (14, 6) ends exactly at the 16x8 edge, and its last pixel, (15, 7), is the
    // one checked. Starting at x = 15 it would reach 17 and is refused.
    POINT at{14, 6};
    ASSERT_EQ(m_dev->UpdateSurface(photo, nullptr, level, &at), D3D_OK);
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, level->Bytes().data() + level->Pitch() * 7 + 4 * 15), 0xFF123456u);
    POINT outside{15, 6};
    EXPECT_EQ(m_dev->UpdateSurface(photo, nullptr, level, &outside), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_dev->UpdateSurface(wrong, nullptr, level, &at), D3DERR_INVALIDCALL);
    // The wrong way round: the source must be in system memory and the target in the default pool.
    EXPECT_EQ(m_dev->UpdateSurface(level, nullptr, photo, nullptr), D3DERR_INVALIDCALL);
    photo->Release();
    wrong->Release();

    m_dev->Present(nullptr, nullptr, nullptr, nullptr);
    CD3DSurface* shot = nullptr;
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot), D3D_OK);
    ASSERT_EQ(m_dev->GetFrontBufferData(0, shot), D3D_OK);
    // Pixel (63, 0) lies outside the white corner and shows the colour of the first clear.
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, shot->Bytes().data() + 4 * 63), 0xFF336699u);
    shot->Release();
    level->Release();
    bb->Release();
    rt->Release();
}

// The front buffer shows the last frame presented, whenever it is read and however many frames
// went by unread; a frame drawn but not presented is not on it.
TEST_F(NullDevice, TheFrontBufferHoldsTheLastPresentedFrame) {
    CD3DSurface* shot = nullptr;
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot), D3D_OK);
    // Reads the front buffer afresh on each call, so the test can look before and after a Present.
    // The check inside is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    auto frontPixel = [&](uint32_t x, uint32_t y) {
        EXPECT_EQ(m_dev->GetFrontBufferData(0, shot), D3D_OK);
        return ReadPixelArgb(D3DFMT_A8R8G8B8, shot->Bytes().data() + shot->Pitch() * y + 4 * x);
    };
    for (D3DCOLOR colour : {0xFF102030u, 0xFF405060u, 0xFF708090u}) {
        m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        // The single pixel at the bottom right, (63, 31), catches a copy that is flipped or ends
        // too early.
        D3DRECT dot{63, 31, 64, 32};
        m_dev->Clear(1, &dot, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        m_dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(frontPixel(0, 0), 0xFF708090u);
    EXPECT_EQ(frontPixel(63, 31), 0xFFFFFFFFu);
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(frontPixel(0, 0), 0xFF708090u);  // drawn, not presented
    m_dev->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(frontPixel(0, 0), 0xFF000000u);
    shot->Release();
}

TEST_F(NullDevice, KeepsTheHardwareCursorPicture) {
    CD3DTexture* frame = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &frame), D3D_OK);
    // Pixel 33 of a picture 32 wide is row 1, column 1.
    WritePixelArgb(D3DFMT_A8R8G8B8, frame->Level(0)->Bytes().data() + 4 * 33, 0x80FF0000);
    // Valid rows are 0 to 31, so 32 is just outside.
    EXPECT_EQ(m_dev->SetCursorProperties(0, 32, frame->Level(0)), D3DERR_INVALIDCALL);  // hot spot outside
    ASSERT_EQ(m_dev->SetCursorProperties(0, 0, frame->Level(0)), D3D_OK);
    // ShowCursor returns whether the cursor was shown before the call, hence false here and true
    // on the next line.
    EXPECT_FALSE(m_dev->ShowCursor(true));
    EXPECT_TRUE(m_dev->GetCursor().shown);
    EXPECT_EQ(m_dev->GetCursor().width, 32u);
    // This array holds one entry per pixel, so the index is 33 and not 4 * 33.
    EXPECT_EQ(m_dev->GetCursor().argb[33], 0x80FF0000u);
    frame->Release();
}


// A picture padded to a power of two or flat in parts is kept packed while nothing reads it; any
// thread that reads or locks it again gets the exact image back. Pictures that are written while
// drawn, shaded full ones and small ones stay as they are.
TEST_F(NullDevice, PaddedPicturesKeepOnlyTheirPictureUntilRead) {
    struct Case {
        const char* what;
        uint32_t usage;
        D3DPOOL pool;
        uint32_t pictureWidth, pictureHeight, side;
        bool packed;
        // Cases that leave this out get 0, and then no column is flat.
        uint32_t flatColumns = 0;  // columns at the left in one colour
    };
    // The 300x150 picture fills about a sixth of its 512x512 texture, and the rest is zeros. The
    // full 256x256 picture packs only when half its columns have one colour.
    const Case cases[] = {
        {"padded picture", 0, D3DPOOL_MANAGED, 300, 150, 512, true},
        {"default pool", 0, D3DPOOL_DEFAULT, 100, 256, 256, true},
        {"full picture", 0, D3DPOOL_MANAGED, 256, 256, 256, false},
        {"full picture, flat in half", 0, D3DPOOL_MANAGED, 256, 256, 256, true, 128},
        {"small picture", 0, D3DPOOL_MANAGED, 20, 20, 32, false},
        {"dynamic", D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, 100, 100, 256, false},
        {"system memory", 0, D3DPOOL_SYSTEMMEM, 100, 100, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CD3DTexture* tex = nullptr;
        ASSERT_EQ(m_dev->CreateTexture(c.side, c.side, 1, c.usage, D3DFMT_A8R8G8B8, c.pool, &tex), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Starts as zeros, so the padding, which is not written below, must read back as zero too.
        std::vector<uint8_t> expected(size_t(c.side) * c.side * 4, 0);
        // Zero bytes inside the picture (a transparent black corner) must come back as well.
        for (uint32_t y = 0; y < c.pictureHeight; ++y)
            for (uint32_t x = 0; x < c.pictureWidth; ++x) {
                // The last branch gives neighbouring pixels different values, so there is nothing
                // flat in it to pack. From about row 160 the sum passes 24 bits, but the excess
                // falls into the alpha byte, which is already 0xFF.
                const uint32_t argb = x < 10 && y < 10     ? 0u
                                      : x < c.flatColumns ? 0xFF336699u
                                                          : 0xFF000000u | (x * 7919u + y * 104729u);
                // Rows in the texture are placed by the pitch the lock returned, while the
                // expected copy has rows of exactly side * 4 bytes.
                WritePixelArgb(D3DFMT_A8R8G8B8, static_cast<uint8_t*>(lr.pBits) + y * uint32_t(lr.Pitch) + x * 4, argb);
                WritePixelArgb(D3DFMT_A8R8G8B8, expected.data() + (size_t(y) * c.side + x) * 4, argb);
            }
        tex->UnlockRect(0);
        // Asked before anything reads the bytes, because the read below brings a packed picture
        // back whole.
        EXPECT_EQ(tex->Level(0)->BytesHeldByBackend(), c.packed);
        // Read back on another thread while the drawing thread waits for it.
        std::vector<uint8_t> seen;
        // The reader makes its own copy of the bytes, and join must come before the comparison
        // since seen has no lock.
        std::thread reader([&] { seen = tex->Level(0)->Bytes(); });
        reader.join();
        EXPECT_TRUE(seen == expected);
        EXPECT_FALSE(tex->Level(0)->BytesHeldByBackend());
        // Written again, it stays whole: a picture read once is not packed back and forth.
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Byte 4 belongs to pixel 1 of the top row, which is zero in each case, so the new value
        // cannot be left over from the old picture.
        static_cast<uint8_t*>(lr.pBits)[4] = 0x5A;
        tex->UnlockRect(0);
        EXPECT_FALSE(tex->Level(0)->BytesHeldByBackend());
        EXPECT_EQ(tex->Level(0)->Bytes()[4], 0x5A);
        tex->Release();
    }
}

}  // namespace
