/*
 * Checks how binary effect files are read and how they fill the numbered slots of the effect
 * library. The parse tests stay in memory: a sample definition is written to a byte string, which
 * is then examined at raw offsets, parsed back, or damaged in one place and parsed again. The
 * loading tests write files to a folder on disk and let the manager find them through the pack
 * functions. That pack selection outlasts a test, so the fixture resets it afterwards.
 */
#include "scene/3DEftFile.h"
#include "scene/3DEftMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include "EftFixture.h"
#include "EftWriter.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Copies the bytes because an offset into the string need not be aligned for a 32-bit read.
// Nothing checks the range here, so the caller has to know that offset + 4 lies within the file.
uint32_t EftU32At(const std::string& file, size_t offset) {
    uint32_t v;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}
float EftF32At(const std::string& file, size_t offset) {
    float v;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

// The size is passed along with the pointer, since the file is full of zero bytes and cannot be
// measured as a C string.
bool ParseEft(const std::string& file, C3DEftDef& def, C3DEftPreview& preview) {
    return eftfile::ParseEftFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), def, preview, nullptr);
}

std::unique_ptr<C3DEftDef> SampleEftDef() {
    C3DEftElement a = QuadTemplate(-50);
    a.m_nFlags = EFT_FULL_CURVE | EFT_BILLBOARD;
    a.m_nInstances = 3;
    a.m_vVelocity = plat::D3DXVECTOR3(1.5f, -2, 3);
    a.m_texRect[2][1] = 0.25f;
    a.m_fGravity = 0.75f;
    a.m_nRingSegments = 12;
    a.m_bMoveScaleOn = 1;
    C3DEftElement b = QuadTemplate(7);
    b.m_nTrigger = 3;
    b.m_fChildPeriod = 4;
    auto def = DefOf({a, b});
    // DefOf makes its templates roots, so the count is cut to one here; the second template is
    // then reached through the link and not started by itself.
    def->m_header.m_nRoots = 1;
    def->m_header.m_rootDelays[0] = 5;
    Link(*def, 0, 1);
    return def;
}

}  // namespace

// The writer and the reader share one field list, so the layout is pinned by raw offsets here.
TEST(EftFile, GoodFileFieldsSitAtTheirOffsetsAndReadBack) {
    auto def = SampleEftDef();
    C3DEftPreview preview;
    preview.position = plat::D3DXVECTOR3(1, 2, 3);
    preview.scale = plat::D3DXVECTOR3(2, 2, 2);
    const std::string file = WriteEftFile(*def, 3, 2, preview);
    // The fixed part ends at 0x19BA0, behind the name count. Two names of 260 bytes follow, then
    // the preview's three vectors of three floats, 36 bytes.
    ASSERT_EQ(file.size(), 0x19BA0u + 2 * 260 + 36);
    // A template takes 2248 bytes, and there is room for 32 whether used or not: 0x8004 + 32 *
    // 2248 = 0x19904, which is where the header with the roots and links begins.
    const size_t t0 = 0x8004, t1 = 0x8004 + 2248;
    EXPECT_EQ(EftU32At(file, 0), 3u);
    EXPECT_EQ(EftU32At(file, t0 + 0x4), EFT_FULL_CURVE | EFT_BILLBOARD);
    EXPECT_EQ(EftU32At(file, t0 + 0x30), 3u);
    EXPECT_EQ(static_cast<int32_t>(EftU32At(file, t0 + 0x38)), -50);
    EXPECT_EQ(EftF32At(file, t0 + 0x54), -2.0f);
    // A rectangle is four floats, 16 bytes, so [2][1] lies two rows and one float in.
    EXPECT_EQ(EftF32At(file, t0 + 0x15C + 2 * 16 + 4), 0.25f);
    // Curves are 76 bytes apart, so this is the point count of curve 1.
    EXPECT_EQ(EftU32At(file, t0 + 0x2AC + 76), 2u);          // alpha curve's point count
    EXPECT_EQ(EftF32At(file, t0 + 0x2AC + 76 + 0x48), 255.0f);  // and its maximum
    EXPECT_EQ(EftF32At(file, t0 + 0x86C), 0.75f);
    EXPECT_EQ(EftU32At(file, t0 + 0x87C), 12u);
    EXPECT_EQ(EftU32At(file, t0 + 0x8B8), 1u);
    EXPECT_EQ(EftU32At(file, t1 + 0xD8), 3u);
    EXPECT_EQ(EftF32At(file, t1 + 0xEC), 4.0f);
    EXPECT_EQ(EftU32At(file, 0x19904), 1u);
    // The root count is followed by 32 root indices of 4 bytes, which puts the first delay at 4 +
    // 128 = 0x84. The 32 delays then end at 0x104, where the link count stands.
    EXPECT_EQ(EftU32At(file, 0x19904 + 0x84), 5u);
    EXPECT_EQ(EftU32At(file, 0x19904 + 0x104), 1u);
    EXPECT_EQ(EftU32At(file, 0x19904 + 0x188), 1u);
    EXPECT_EQ(EftU32At(file, 0x19B9C), 2u);
    // The preview starts after the two names, 520 bytes, and 8 bytes further is the z of its
    // position.
    EXPECT_EQ(EftF32At(file, 0x19BA0 + 520 + 8), 3.0f);

    auto read = std::make_unique<C3DEftDef>();
    C3DEftPreview readPreview;
    ASSERT_TRUE(ParseEft(file, *read, readPreview));
    const C3DEftElement& e = read->m_templates[0];
    EXPECT_EQ(e.m_nLife, -50);
    EXPECT_EQ(e.m_nInstances, 3);
    EXPECT_EQ(e.m_vVelocity.z, 3.0f);
    EXPECT_EQ(e.m_curves[1].m_nPoints, 2);
    EXPECT_EQ(read->m_templates[1].m_nTrigger, 3);
    EXPECT_EQ(read->m_header.m_nLinks, 1);
    EXPECT_EQ(readPreview.position.y, 2.0f);
    EXPECT_EQ(readPreview.scale.z, 2.0f);
}

TEST(EftFile, PreviewOnlyFromVersionThree) {
    auto def = SampleEftDef();
    C3DEftPreview preview;
    preview.rotation = plat::D3DXVECTOR3(0, 90, 0);
    C3DEftPreview read;
    // Starts with values that are no defaults, to show that reading a file without a preview
    // resets the transform to rotation 0 and scale 1 instead of leaving the old one.
    read.rotation = plat::D3DXVECTOR3(5, 5, 5);
    auto out = std::make_unique<C3DEftDef>();
    // Version 2 carries none, even with bytes after the names.
    std::string v2 = WriteEftFile(*def, 2, 0, preview) + std::string(36, '\x7f');
    ASSERT_TRUE(ParseEft(v2, *out, read));
    EXPECT_EQ(read.rotation.y, 0.0f);
    EXPECT_EQ(read.scale.x, 1.0f);
    // No names: the transform follows the count at once.
    ASSERT_TRUE(ParseEft(WriteEftFile(*def, 4, 0, preview), *out, read));
    EXPECT_EQ(read.rotation.y, 90.0f);
}

TEST(EftFile, DamagedFilesAreRefused) {
    auto def = SampleEftDef();
    const std::string good = WriteEftFile(*def, 3, 1);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Overwrites four bytes in place, so the file keeps its length and just the one field is
    // wrong. Negative fields are given as their bit patterns: 0xFFFFFFFF is -1 and 0xFFFFFFF0 is
    // -16.
    auto put = [](std::string& f, size_t offset, uint32_t v) { std::memcpy(f.data() + offset, &v, 4); };
    const size_t t0 = 0x8004;
    // Counts are tried just past their room, such as 33 roots, and indices at the first value
    // outside, such as 32. The name count 0x7FFFFFFF also tests the size sum: times 260 it would
    // wrap to -260 in 32 bits and seem to fit.
    const Case cases[] = {
        {"short of the name count", [](std::string& f) { f.resize(0x19B9C); }},
        {"names past the end", [&](std::string& f) { put(f, 0x19B9C, 0x7FFFFFFF); }},
        {"preview cut", [](std::string& f) { f.resize(f.size() - 1); }},
        {"33 roots", [&](std::string& f) { put(f, 0x19904, 33); }},
        {"negative links", [&](std::string& f) { put(f, 0x19904 + 0x104, 0xFFFFFFFF); }},
        {"root index 32", [&](std::string& f) { put(f, 0x19904 + 4, 32); }},
        {"link child -1", [&](std::string& f) { put(f, 0x19904 + 0x188, 0xFFFFFFFF); }},
        {"9 curve points", [&](std::string& f) { put(f, t0 + 0x2AC + 5 * 76, 9); }},
        {"17 texture frames", [&](std::string& f) { put(f, t0 + 0x114, 17); }},
        {"frame 16", [&](std::string& f) { put(f, t0 + 0x118, 16); }},
        {"huge ring", [&](std::string& f) { put(f, t0 + 0x87C, 0x40000000); }},
        {"negative life variation", [&](std::string& f) { put(f, t0 + 0x7B8, 0xFFFFFFF0); }},
        {"negative extra delay", [&](std::string& f) { put(f, t0 + 0x40, 0x80000000); }},
        {"negative root delay", [&](std::string& f) { put(f, 0x19904 + 0x84, 0xFFFFFFFF); }},
    };
    auto out = std::make_unique<C3DEftDef>();
    C3DEftPreview preview;
    // The undamaged file must parse first; otherwise a mistake in the sample would make the
    // refusals below pass for the wrong reason.
    ASSERT_TRUE(ParseEft(good, *out, preview));
    for (const Case& c : cases) {
        // Damage goes into a fresh copy, so the cases do not add up.
        std::string file = good;
        c.damage(file);
        EXPECT_FALSE(ParseEft(file, *out, preview)) << c.what;
    }
}

// Effect files in the effect pack's folder on disk, as the start-up finds them.
class EftLoading : public ::testing::Test {
protected:
    void TearDown() override { ResetPack(); }
    void Write(const std::string& name, const std::string& bytes) { m_folder.WriteFile("Datas/3DEft/" + name, bytes); }

    GameFolder m_folder;
    CRuntimeLog m_log;
    EffectWorld m_world;
};

TEST_F(EftLoading, LoadAllFillsTheSlotsOfTheTable) {
    // The lists may be empty but have to exist: the next test leaves them out and gets no effect.
    Write("xmesh/list.txt", WriteEftList({}));
    Write("generic/list.txt", WriteEftList({}));
    Write("yuanpan_b.eft", WriteEftFile(*DefOf({QuadTemplate(3)})));
    // A damaged file loads nothing and stops nothing else.
    Write("snow.eft", "short");
    m_world.Mgr().LoadAll();
    ASSERT_NE(m_world.Mgr().GetLib().GetDef(7), nullptr);
    EXPECT_EQ(m_world.Mgr().GetLib().GetDef(7)->m_templates[0].m_nLife, 3);
    EXPECT_EQ(m_world.Mgr().GetLib().GetDef(8), nullptr);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
    // The first start on an unused pool takes record 0.
    EXPECT_EQ(m_world.Mgr().Start(7, nullptr, nullptr, nullptr, 1, 0, 0, nullptr, nullptr, nullptr), 0);
}

TEST_F(EftLoading, WithoutListsNoEffectLoads) {
    Write("yuanpan_b.eft", WriteEftFile(*DefOf({QuadTemplate(3)})));
    m_world.Mgr().LoadAll();
    EXPECT_EQ(m_world.Mgr().GetLib().GetDef(7), nullptr);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
}

TEST_F(EftLoading, ADamagedReloadKeepsTheSlot) {
    Write("a.eft", WriteEftFile(*DefOf({QuadTemplate(3)})));
    Write("b.eft", WriteEftFile(*DefOf({QuadTemplate(3)})).substr(0, 1000));
    // LoadEft is called directly here, so the test selects the effect pack itself, which the
    // LoadAll tests do not do.
    SelectPack("Datas\\3DEft.bin");
    ASSERT_TRUE(m_world.Mgr().LoadEft("a.eft", 9));
    // Neither a cut file nor a missing one may clear the slot, so the definition with life 3 from
    // a.eft has to survive both.
    EXPECT_FALSE(m_world.Mgr().LoadEft("b.eft", 9));
    EXPECT_FALSE(m_world.Mgr().LoadEft("missing.eft", 9));
    ASSERT_NE(m_world.Mgr().GetLib().GetDef(9), nullptr);
    EXPECT_EQ(m_world.Mgr().GetLib().GetDef(9)->m_templates[0].m_nLife, 3);
}

TEST_F(EftLoading, ListLinesKeepTheirIndices) {
    // A blank line of spaces ends the list; an empty line does not.
    Write("xmesh/list.txt", "0 nomesh 0\r\n1 ..\\other 0\r\n\r\n2 ..\\..\\outside 0\n3 /fourth 0\r\n   \r\n4 after 0\r\n");
    Write("generic/list.txt", "0 spark 0\r\n1 C:\\spark 0\r\n2 \\spark 0\r\n");
    m_world.Mgr().LoadAll();
    // Indices 0 to 3 are read across the empty line. The line of spaces then ends the list, so "4
    // after" gets no place.
    EXPECT_EQ(m_world.Mgr().GetLib().GetMeshCount(), 4);
    EXPECT_EQ(m_world.Mgr().GetLib().GetTextureCount(), 3);
    // A name that is not loaded still has its entry, with a null entity, so later indices do not
    // shift; an index past the end gives no entry at all.
    EXPECT_EQ(m_world.Mgr().GetLib().GetMesh(3)->entity, nullptr);
    EXPECT_EQ(m_world.Mgr().GetLib().GetMesh(4), nullptr);

    // Names outside the effect folder keep their places and make one log entry per list.
    const int logged = m_log.MainWriter()->m_nEventCount;
    SelectPack("Datas\\3DEft.bin");
    EXPECT_EQ(m_world.Mgr().GetLib().LoadLists(nullptr), 0);
    // The difference is taken because LoadAll has already logged. Two textures with outside names
    // share one entry, which leaves one for each of the two lists.
    EXPECT_EQ(m_log.MainWriter()->m_nEventCount - logged, 2);
}
