/*
 * Exercises the texture manager's handles, reference counts, picture loading, frame lists and
 * device reset on small pictures packed for each test. A handle carries a slot number in its low
 * 16 bits and a generation in its high 16, so a handle kept after its texture was freed no longer
 * matches. Loading or creating under a name already held returns the same handle, and normally
 * adds a reference that a Release must pay back. A PackWorld has to exist before the first load,
 * because it supplies the archive and selects the pack for the thread that builds it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "PictureFixtures.h"
#include "platform/d3d9/D3D9.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"

namespace {

// Encodes a white DDS picture. The width and height are the real texture size, while wordW and
// wordH are written to the header as the image size; 0 in both leaves the texture size to count as
// the image size.
std::string Dds(uint32_t width, uint32_t height, uint32_t wordW, uint32_t wordH,
                plat::D3DFORMAT format = plat::D3DFMT_DXT1) {
    DdsOptions options;
    options.format = format;
    options.imageWidth = wordW;
    options.imageHeight = wordH;
    return EncodeDds(SolidPixels(width, height, 0xFFFFFFFFu), width, height, options);
}

// The texture tests read from the pack "Datas.bin", the archive's root.
class PackWorld : public TextureWorld {
public:
    // The choice of pack belongs to the calling thread, so any other thread that loads must select
    // the pack itself.
    explicit PackWorld(const std::vector<FixtureEntry>& entries) : TextureWorld(entries) { SelectPack("Datas.bin"); }
};

}  // namespace

TEST(TextureMgr, SameNameSharesOneTextureAndCountsReferences) {
    PackWorld world({{"pic\\a.png", SolidPng(4, 4, 0xFFFF0000u)}});
    CTextureMgr& t = world.Textures();
    uint32_t a = t.Load("pic\\a.png", 1, true, false);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(t.Load("pic\\a.png", 1, true, false), a);
    EXPECT_EQ(t.GetCount(), 1);
    // The first load counted 1 and the second added 1, so it takes two releases to free the
    // texture.
    EXPECT_EQ(t.GetRefCount(a), 2);
    t.Release(a);
    EXPECT_NE(t.GetD3DTexture(a), nullptr);
    t.Release(a);
    EXPECT_EQ(t.GetD3DTexture(a), nullptr);
    EXPECT_EQ(t.GetCount(), 0);

    // noRef adds nothing: a texture first loaded so is freed by the first Release.
    uint32_t b = t.Load("pic\\a.png", 1, true, true);
    EXPECT_EQ(t.GetRefCount(b), 0);
    EXPECT_EQ(t.Load("pic\\a.png", 1, true, true), b);
    t.Release(b);
    EXPECT_EQ(t.GetD3DTexture(b), nullptr);

    uint32_t c = t.Load("pic\\a.png", 1, true, false);
    t.AddRef(c);
    // The count goes 1, 2, 1, so the texture is still held after this release.
    t.Release(c);
    EXPECT_NE(t.GetD3DTexture(c), nullptr);
}

TEST(TextureMgr, FreedSlotIsReusedWithANewGenerationAndOldHandlesAreStale) {
    PackWorld world({{"a.png", SolidPng(4, 4, 0xFF00FF00u)}, {"b.png", SolidPng(8, 2, 0xFF0000FFu)}});
    CTextureMgr& t = world.Textures();
    uint32_t a = t.Load("a.png", 1, true, false);
    t.Release(a);
    uint32_t b = t.Load("b.png", 1, true, false);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(b & 0xFFFF, a & 0xFFFF) << "the freed slot is taken again";
    EXPECT_NE(b >> 16, a >> 16);
    EXPECT_NE(b >> 16, 0u);

    // The stale handle touches nothing, and neither does 0.
    for (uint32_t stale : {a, 0u, b + 1, b ^ 0x10000u}) {
        EXPECT_EQ(t.GetD3DTexture(stale), nullptr);
        EXPECT_EQ(t.GetImageWidth(stale), 0u);
        EXPECT_EQ(t.GetImageHeight(stale), 0u);
        EXPECT_EQ(t.GetTextureWidth(stale), 0u);
        EXPECT_EQ(t.GetTextureHeight(stale), 0u);
        t.AddRef(stale);
        t.Release(stale);
        // The record starts with nonzero fields, so the checks show that a stale handle is cleared
        // from it and its rectangle marked as not set.
        PicRecord record{stale, 1, 2, 3, 4, 1};
        t.FillPicRecord(record);
        EXPECT_EQ(record.handle, 0u);
        EXPECT_EQ(record.rectSet, 0);
    }
    EXPECT_EQ(t.GetRefCount(b), 1);
    EXPECT_EQ(t.GetImageWidth(b), 8u);
}

TEST(TextureMgr, GenerationsWrapFrom65535ToOneNeverZero) {
    PackWorld world({});
    CTextureMgr& t = world.Textures();
    uint32_t last = 0;
    // Each release frees the only texture, so the same slot is taken every time and its generation
    // rises by one. Pass 65534 reaches 65535, the most 16 bits hold, and the next pass must give
    // 1, because a generation of 0 in slot 0 would make the handle 0, which means no texture.
    for (uint32_t i = 0; i < 65536; ++i) {
        uint32_t h = t.CreateTexture("blank", 1, 1, TEXTURE_PLAIN, plat::D3DFMT_A8R8G8B8);
        ASSERT_NE(h >> 16, 0u);
        if (i == 65534) {
            EXPECT_EQ(h >> 16, 65535u);
        }
        t.Release(h);
        last = h;
    }
    EXPECT_EQ(last >> 16, 1u);
}

TEST(TextureMgr, PngNameLoadsItsDdsTwinWhenThePackHasOne) {
    PackWorld world({
        {"ui\\both.png", SolidPng(10, 10, 0xFFFFFFFFu)},
        {"ui\\both.dds", Dds(16, 16, 12, 12)},
        {"ui\\only.png", SolidPng(10, 6, 0xFFFFFFFFu)},
        {"ui\\upper.dds", Dds(16, 16, 0, 0)},
        {"ui\\upper.PNG", SolidPng(6, 6, 0xFFFFFFFFu)},
    });
    CTextureMgr& t = world.Textures();
    uint32_t both = t.Load("ui\\both.png", 1, true, false);
    ASSERT_NE(both, 0u);
    // The compressed format proves that the DDS was read and not the PNG of the same name.
    EXPECT_EQ(t.GetD3DTexture(both)->Format(), plat::D3DFMT_DXT1);
    // The twin does not take the size words: the image size is what the decoder reports.
    EXPECT_EQ(t.GetImageWidth(both), 16u);

    uint32_t only = t.Load("ui\\only.png", 1, true, false);
    ASSERT_NE(only, 0u);
    EXPECT_EQ(t.GetD3DTexture(only)->Format(), plat::D3DFMT_X8R8G8B8);
    EXPECT_EQ(t.GetImageWidth(only), 10u);
    EXPECT_EQ(t.GetImageHeight(only), 6u);
    // PNG pictures are placed in a texture rounded up to powers of two, so 10 by 6 becomes 16 by 8
    // while the image size stays as it was.
    EXPECT_EQ(t.GetTextureWidth(only), 16u);
    EXPECT_EQ(t.GetTextureHeight(only), 8u);

    // Only ".png" in this exact case has a twin.
    uint32_t upper = t.Load("ui\\upper.PNG", 1, true, false);
    // A DDS of that name is in the pack, but the capital extension must still load the PNG, which
    // shows in the uncompressed format.
    EXPECT_EQ(t.GetD3DTexture(upper)->Format(), plat::D3DFMT_X8R8G8B8);
}

TEST(TextureMgr, DdsSizeWordsGiveTheImageSize) {
    PackWorld world({
        {"w.dds", Dds(256, 128, 200, 100)},
        {"z.dds", Dds(64, 32, 0, 0)},
    });
    CTextureMgr& t = world.Textures();
    // The pack entry is "w.dds", so this also checks that names are found whatever their case. The
    // rectangle covers the 200 by 100 image from the header words, not the 256 by 128 texture.
    PicRecord w = t.LoadPic("W.DDS", 1, true, false);
    ASSERT_NE(w.handle, 0u);
    EXPECT_EQ(t.GetTextureWidth(w.handle), 256u);
    EXPECT_EQ(t.GetTextureHeight(w.handle), 128u);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.right, 200);
    EXPECT_EQ(w.bottom, 100);
    EXPECT_EQ(w.rectSet, 1);
    uint32_t z = t.Load("z.dds", 1, true, false);
    EXPECT_EQ(t.GetImageWidth(z), 64u);
    EXPECT_EQ(t.GetImageHeight(z), 32u);
}

TEST(TextureMgr, MissingAndDamagedPicturesGiveZero) {
    // The DDS header takes 128 bytes, so 12 bytes of pixel data remain where a 16 by 16 DXT1
    // picture needs 128.
    std::string cutDds = Dds(16, 16, 0, 0).substr(0, 140);
    // Signature and header chunk of a PNG take 33 bytes, so 30 end inside the header.
    std::string cutPng = SolidPng(16, 16, 0xFF112233u).substr(0, 30);
    PackWorld world({{"cut.dds", cutDds}, {"cut.png", cutPng}});
    CTextureMgr& t = world.Textures();
    PicRecord missing = t.LoadPic("nowhere.png", 1, true, false);
    EXPECT_EQ(missing.handle, 0u);
    EXPECT_EQ(missing.right, 0);
    EXPECT_EQ(missing.rectSet, 0);
    EXPECT_EQ(t.Load("cut.dds", 1, true, false), 0u);
    EXPECT_EQ(t.Load("cut.png", 1, true, false), 0u);
    // Failed loads must not leave an entry behind.
    EXPECT_EQ(t.GetCount(), 0);
    std::string log = world.LogText();
    EXPECT_NE(log.find("cut.dds"), std::string::npos);
    EXPECT_NE(log.find("cut.png"), std::string::npos);
    EXPECT_EQ(log.find("nowhere.png"), std::string::npos) << "a missing file is not logged";
}

TEST(TextureMgr, NamesThatLeaveTheGameFolderAreRefused) {
    TempFolder outside;
    // The picture really exists outside the game folder, so the load can't fail merely because
    // there is no such file.
    outside.WriteFile("p.png", SolidPng(4, 4, 0xFFFFFFFFu));
    // Takes the last part of the path, the folder's own name, which the name below needs to reach
    // it from the common parent.
    std::string sibling = outside.Path().substr(outside.Path().rfind('/') + 1);
    PackWorld world({});
    CTextureMgr& t = world.Textures();
    // The pack's folder stands in the name, so the name is used as written: two levels up is the
    // folder that holds the game folder and the sibling.
    std::string name = "datas\\..\\..\\" + sibling + "\\p.png";
    EXPECT_EQ(t.Load(name, 1, true, false), 0u);
    EXPECT_NE(world.LogText().find("leaves the game folder"), std::string::npos);
}

TEST(TextureMgr, UnderTheStartFoldersPackAPictureInTheGameFolderLoads) {
    PackWorld world({});
    std::filesystem::create_directories("Items");
    // The stream is a temporary that closes at the end of this statement, so the whole picture is
    // on disk before it is loaded.
    std::ofstream("Items/Item0.png", std::ios::binary) << SolidPng(4, 4, 0xFFFFFFFFu);
    RememberStartFolder();
    // The PackWorld selected "Datas.bin", so the pack has to be reset before a plain file in the
    // start folder can be the one loaded.
    ResetPack();
    EXPECT_NE(world.Textures().Load("Items\\Item0.png", 1, true, false), 0u);
    EXPECT_EQ(world.LogText().find("leaves the game folder"), std::string::npos);
}

TEST(TextureMgr, FrameListLoadsEveryLineRelativeToItsFolder) {
    PackWorld world({
        {"anim\\walk.an", FrameListText({"f1.png", "", "sub\\f2.png", "missing.png", "f1.png"})},
        {"anim\\f1.png", SolidPng(2, 2, 0xFFFFFFFFu)},
        {"anim\\sub\\f2.png", SolidPng(4, 4, 0xFFFFFFFFu)},
        {"anim\\long.an", std::string(300, 'x') + "\r\n"},
        {"anim\\empty.an", ""},
    });
    CTextureMgr& t = world.Textures();
    // The old entry 99 must be gone after the load, which replaces the contents of the vector.
    std::vector<uint32_t> frames = {99};
    uint32_t last = t.LoadAnimation("anim\\walk.an", &frames, 1, true);
    // Five lines give four frames: the empty line is skipped, but the missing picture keeps a 0 so
    // that later frames don't move up.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NE(frames[0], 0u);
    EXPECT_NE(frames[1], 0u);
    EXPECT_EQ(frames[2], 0u) << "a frame that fails keeps its place";
    EXPECT_EQ(frames[3], frames[0]);
    EXPECT_EQ(last, frames[3]);
    // f1.png is listed twice, and each mention takes its own reference.
    EXPECT_EQ(t.GetRefCount(frames[0]), 2);

    frames = {7};
    EXPECT_EQ(t.LoadAnimation("anim\\f1.png", &frames, 1, true), 0u);
    EXPECT_EQ(frames, std::vector<uint32_t>{7}) << "not a frame list: the vector is left alone";
    // The capital extension still counts as a frame list, so here the vector is emptied even
    // though the file does not exist.
    EXPECT_EQ(t.LoadAnimation("anim\\none.AN", &frames, 1, true), 0u);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(t.LoadAnimation("anim\\empty.an", &frames, 1, true), 0u);
    // A line of 300 characters is refused and the list's name is logged.
    EXPECT_EQ(t.LoadAnimation("anim\\long.an", &frames, 1, true), 0u);
    EXPECT_TRUE(frames.empty());
    EXPECT_NE(world.LogText().find("long.an"), std::string::npos);
    // The vector is optional; without it the handle of the last frame is still returned. The
    // earlier load still holds that frame, so the handle is the same.
    EXPECT_EQ(t.LoadAnimation("anim\\walk.an", nullptr, 1, true), last);
}

TEST(TextureMgr, BlankTexturesAndTheDeviceReset) {
    PackWorld world({{"a.png", SolidPng(20, 10, 0xFFFFFFFFu)}});
    CTextureMgr& t = world.Textures();
    uint32_t target = t.CreateTexture("target", 64, 32, TEXTURE_RENDER_TARGET, plat::D3DFMT_A8R8G8B8);
    uint32_t dynamic = t.CreateTexture("Dynamic", 800, 600, TEXTURE_DYNAMIC, plat::D3DFMT_A8R8G8B8);
    // Loaded first and as unmanaged, so the texture lives in the default pool. The managed request
    // after it only shares this texture and does not move it, which is why it is lost with the
    // device below.
    uint32_t unmanaged = t.Load("a.png", 1, false, false);
    uint32_t managed = t.Load("a.png", 1, true, false);
    ASSERT_EQ(managed, unmanaged) << "one texture per name, whatever the pool asked later";
    // The name is already taken, so the size, kind and format given here are ignored and only a
    // reference is added.
    EXPECT_EQ(t.CreateTexture("target", 1, 1, TEXTURE_PLAIN, plat::D3DFMT_A8R8G8B8), target);
    EXPECT_EQ(t.GetRefCount(target), 2);
    EXPECT_EQ(t.GetD3DTexture(target)->Usage(), plat::D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(t.GetD3DTexture(target)->Pool(), plat::D3DPOOL_DEFAULT);
    EXPECT_EQ(t.GetD3DTexture(dynamic)->Pool(), plat::D3DPOOL_SYSTEMMEM);
    PicRecord pic = t.CreatePic("Dynamic", 800, 600, TEXTURE_DYNAMIC, plat::D3DFMT_A8R8G8B8);
    EXPECT_EQ(pic.right, 800);

    plat::CD3DTexture* dynamicBefore = t.GetD3DTexture(dynamic);
    // Direct3D 9 can't reset a device while default-pool resources are alive, so all of them must
    // be let go here, which the live count of 0 confirms. The handles stay valid and just have no
    // texture for the time being.
    t.OnLostDevice();
    EXPECT_EQ(t.GetD3DTexture(target), nullptr);
    EXPECT_EQ(t.GetD3DTexture(unmanaged), nullptr);
    EXPECT_EQ(t.GetD3DTexture(dynamic), dynamicBefore) << "managed textures survive";
    EXPECT_EQ(world.Device()->LiveDefaultPoolObjects(), 0);
    // The same handles get textures again: the render target is rebuilt with its old usage and
    // size, and the picture gets its texture back with its image width of 20.
    t.OnResetDevice();
    ASSERT_NE(t.GetD3DTexture(target), nullptr);
    EXPECT_EQ(t.GetD3DTexture(target)->Usage(), plat::D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(t.GetTextureWidth(target), 64u);
    ASSERT_NE(t.GetD3DTexture(unmanaged), nullptr);
    EXPECT_EQ(t.GetImageWidth(unmanaged), 20u);
}

TEST(TextureMgr, TwoThreadsLoadingTheSameNamesShareEachTexture) {
    std::vector<FixtureEntry> entries;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("t\\p" + std::to_string(i) + ".png");
        entries.push_back({names.back(), SolidPng(8, 8, 0xFF000000u + uint32_t(i))});
    }
    PackWorld world(entries);
    CTextureMgr& t = world.Textures();
    std::vector<uint32_t> mine, theirs;
    // The thread writes only to its own vector, and the results are compared after the join, so
    // the manager is the only thing both threads use at the same time.
    std::thread preloader([&] {
        SelectPack("Datas.bin");  // each thread loads in its own pack
        for (const std::string& name : names)
            theirs.push_back(t.Load(name, 1, true, false));
    });
    for (const std::string& name : names)
        mine.push_back(t.Load(name, 1, true, false));
    preloader.join();
    // Equal handles at every position show that whichever thread came second for a name received
    // the first one's texture. The count of 40 rules out duplicates, and two references each mean
    // no increment was lost.
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(t.GetCount(), 40);
    for (uint32_t handle : mine)
        EXPECT_EQ(t.GetRefCount(handle), 2);
}

TEST(TextureMgr, PowerOfTwoBelow) {
    // The result is strictly below n, so an exact power goes down one step: 1024 gives 512, while
    // 1025 gives 1024. For 0 and 1 no smaller power exists, and 1 is the floor.
    struct Case {
        uint32_t n, expected;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {800, 512}, {1024, 512}, {1025, 1024}, {600, 512}};
    for (const Case& c : cases)
        EXPECT_EQ(PowerOfTwoBelow(c.n), c.expected) << c.n;
}
