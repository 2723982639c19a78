/*
 * Checks the UI picture manager against picture sets built in memory. A test collects file
 * entries, lets helpers write the set's tables (ani.dat and ann.dat among them), and hands the
 * entries to a UIWorld, which has the textures ready before the manager exists. The tests then
 * load sets or frame lists and judge the result by handles, frame rectangles and texture reference
 * counts. A loaded frame holds one reference to its picture, so a count shows at once whether
 * something was loaded twice or left behind. The set lock and the cancel hook are driven from a
 * second thread, with events fixing the order of the steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "PictureFixtures.h"
#include "platform/core/Sync.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

namespace {

// The texture world with the picture manager.
class UIWorld : public TextureWorld {
public:
    // The base class is constructed before m_pics and destroyed after it, so the manager lives and
    // dies while the texture world is still there.
    explicit UIWorld(const std::vector<FixtureEntry>& entries)
        : TextureWorld(entries), m_pics(std::make_unique<CUIPicMgr>()) {}
    CUIPicMgr& Pics() { return *m_pics; }

private:
    std::unique_ptr<CUIPicMgr> m_pics;
};

// The set "Emblem\": a 40 x 30 picture and a 64 x 64 one, an animation "star" of a whole-picture
// frame and a rectangle frame, and "moon" of one frame.
std::vector<FixtureEntry> EmblemSet() {
    std::vector<FixtureEntry> entries = {
        {"UI\\Emblem\\star.png", SolidPng(40, 30, 0xFFFFFF00u)},
        {"UI\\Emblem\\sheet.png", SolidPng(64, 64, 0xFF00FFFFu)},
    };
    // A frame is written as picture index, left, top, right, bottom and rectangle flag. Fields
    // left out, as in "moon", are zero, which asks for the whole of picture 1.
    PicSetTables tables = WritePicSet({"Emblem\\star.png", "Emblem\\sheet.png"},
                                      {{"star", {{0, 5, 5, 9, 9, 0}, {1, 10, 20, 74, 52, 1}}}, {"moon", {{1}}}});
    // The tables are appended after the pictures. The test of a missing table relies on ann.dat
    // being the last entry and simply drops it.
    AddPicSetEntries(entries, "UI\\Emblem\\", tables);
    return entries;
}

// Cancels the group it is told to at the animation it is told to, from another thread: the
// loading thread waits at that point until the main thread has asked for the cancel.
class SteppedCancel : public IUIPicLoadCancel {
public:
    // The call count is compared before the answer is formed, so a request made during the pause
    // is seen by the very call that paused. The exchange clears the flag, so one request cancels
    // one load. The group is compared first, and a request for another group therefore stays
    // pending.
    bool TakeCancel(int group) override {
        if (++m_calls == m_pauseAt) {
            m_paused.Set();
            // The wait is bounded, so a test that stops early does not leave the loading thread
            // blocked for good.
            m_resume.Wait(5000);
        }
        bool cancel = group == m_group && m_requested.exchange(false);
        return cancel;
    }
    void Request(int group) {
        m_group = group;
        m_requested = true;
    }
    // Zero means no pause, because the counter is already 1 at the first comparison. This is a
    // plain int, so set it only while no other thread is loading.
    int m_pauseAt = 0;
    std::atomic<int> m_calls{0};
    plat::Event m_paused, m_resume;
    std::atomic<bool> m_requested{false};
    std::atomic<int> m_group{0};
};

}  // namespace

TEST(UIPicMgr, LoadingTwiceAddsNothingAndOneUnloadReleasesEachFrameOnce) {
    UIWorld world(EmblemSet());
    CUIPicMgr& pics = world.Pics();
    ASSERT_TRUE(pics.LoadPics("Emblem\\", 0));
    std::vector<PicRecord> frames;
    // GetPic fills the vector with the animation's frames and returns the first one.
    pics.GetPic("star", &frames);
    ASSERT_EQ(frames.size(), 2u);
    uint32_t sheet = frames[1].handle;
    EXPECT_EQ(world.Textures().GetRefCount(sheet), 2) << "star and moon both use the sheet";
    ASSERT_TRUE(pics.LoadPics("Emblem\\", 0));
    // One load gives the sheet two references, from star's second frame and from moon. Had the
    // second load added its frames again, the count would be 4.
    EXPECT_EQ(world.Textures().GetRefCount(sheet), 2);
    // Loads of a set are not counted: a single unload undoes both and brings the number of
    // textures to 0.
    pics.UnloadPics("Emblem\\");
    EXPECT_EQ(world.Textures().GetCount(), 0);
    // A name that is no longer known also empties the vector, so the caller does not keep the two
    // frames of the earlier call.
    EXPECT_EQ(pics.GetPic("star", &frames).handle, 0u);
    EXPECT_TRUE(frames.empty());
}

TEST(UIPicMgr, FrameRectanglesAndLookupByAnyCase) {
    UIWorld world(EmblemSet());
    CUIPicMgr& pics = world.Pics();
    pics.LoadPics("Emblem\\", 0);
    std::vector<PicRecord> frames;
    PicRecord first = pics.GetPic("STAR", &frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(first.handle, 0u);
    // Flag 0: the whole picture, whatever rectangle the record holds.
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.right, 40);
    EXPECT_EQ(first.bottom, 30);
    // The record's flag was 0, yet rectSet reads 1: loading has filled the rectangle in from the
    // picture's size.
    EXPECT_EQ(first.rectSet, 1);
    EXPECT_EQ(frames[1].left, 10);
    EXPECT_EQ(frames[1].bottom, 52);

    int32_t w = 0, h = 0;
    // The size comes back through w and h. Moon's single frame is the whole 64 x 64 sheet.
    PicRecord info = pics.GetPicInfo("Moon", w, h);
    EXPECT_EQ(info.handle, 0u) << "the handle is not returned";
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // The name is built from a printf-style format, and null is accepted where the caller does not
    // want the frames.
    PicRecord rect = pics.GetPicF(nullptr, "%s", "star");
    EXPECT_EQ(rect.handle, first.handle);
    EXPECT_EQ(pics.GetPic("unknown", nullptr).handle, 0u);
    // w and h still hold 64 from Moon, so the zeros below show that a failed lookup overwrites
    // them.
    info = pics.GetPicInfo("unknown", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(UIPicMgr, RectangleFrameReportsItsOwnSize) {
    std::vector<FixtureEntry> entries = {{"UI\\S\\p.png", SolidPng(128, 64, 0xFFFFFFFFu)}};
    // The rectangle runs from (10, 20) to (74, 52), so the size must come out as 74 - 10 = 64 by
    // 52 - 20 = 32 and not as the picture's 128 x 64.
    AddPicSetEntries(entries, "UI\\S\\", WritePicSet({"S\\p.png"}, {{"r", {{0, 10, 20, 74, 52, 1}}}}));
    UIWorld world(entries);
    world.Pics().LoadPics("S\\", 0);
    int32_t w = 0, h = 0;
    PicRecord info = world.Pics().GetPicInfo("r", w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(info.left, 10);
}

TEST(UIPicMgr, DamagedTablesAreRefusedPieceByPiece) {
    // The set has one picture, so index 7 in "badindex" points at nothing while its second frame
    // is good.
    PicSetTables tables = WritePicSet({"S\\p.png"}, {{"good", {{0}}},
                                                      {"badindex", {{7}, {0}}},
                                                      {"faroffset", {{0}}},
                                                      {"toomany", {{0}}}});
    // ani.dat: 4 records; point "faroffset" past ann.dat and give "toomany" a huge count.
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        // The number is stored with its low byte first.
        for (int k = 0; k < 4; ++k)
            s[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    // A record of ani.dat takes 268 bytes, with the frame offset at byte 260 and the frame count
    // at 264. "faroffset" is record 2, so its offset lies at 2 * 268 + 260 = 796. In 32 bits,
    // adding 16 to 0xFFFFFFF0 already wraps to 0, so a bounds test on a wrapped sum would let it
    // through.
    put32(tables.ani, 2 * 268 + 260, 0xFFFFFFF0u);
    // Record 3 has its count at 3 * 268 + 264 = 1068. 0x20000000 times 8 is 2 to the 32nd, so a
    // byte size computed in 32 bits can wrap as well.
    put32(tables.ani, 3 * 268 + 264, 0x20000000u);
    tables.ani += std::string(100, 'z');  // trailing bytes beyond whole records are ignored
    tables.pid += std::string(10, 'q');
    std::vector<FixtureEntry> entries = {{"UI\\S\\p.png", SolidPng(8, 8, 0xFFFFFFFFu)}};
    AddPicSetEntries(entries, "UI\\S\\", tables);
    UIWorld world(entries);
    CUIPicMgr& pics = world.Pics();
    // Damage inside the tables does not fail the load: bad frames and animations are dropped and
    // the rest of the set stays usable.
    ASSERT_TRUE(pics.LoadPics("S\\", 0));
    std::vector<PicRecord> frames;
    EXPECT_NE(pics.GetPic("good", &frames).handle, 0u);
    pics.GetPic("badindex", &frames);
    EXPECT_EQ(frames.size(), 1u) << "a frame naming no picture is skipped";
    EXPECT_EQ(pics.GetPic("faroffset", nullptr).handle, 0u);
    EXPECT_EQ(pics.GetPic("toomany", nullptr).handle, 0u);
    std::string log = world.LogText();
    EXPECT_NE(log.find("faroffset"), std::string::npos);
    EXPECT_NE(log.find("toomany"), std::string::npos);
}

TEST(UIPicMgr, AMissingTableIsFatalAndLeavesTheLockFree) {
    std::vector<FixtureEntry> entries = EmblemSet();
    entries.pop_back();  // no ann.dat
    UIWorld world(entries);
    try {
        world.Pics().LoadPics("Emblem\\", 0);
        FAIL() << "no exception";
    } catch (const CVogException& e) {
        EXPECT_STREQ(e.what(), "Fail to Load CUIPics Emblem\\!");
    }
    std::atomic<bool> free{false};
    // The probe needs a thread of its own. The lock lets its holder enter again, so TryEnter here
    // would succeed even if LoadPics had left it held.
    std::thread([&] {
        if (CUIPicMgr::GetPicSetLock().TryEnter()) {
            free = true;
            CUIPicMgr::GetPicSetLock().Leave();
        }
    }).join();
    EXPECT_TRUE(free);
    // Unloading a set that is not loaded throws too, and the message is also written to the log.
    EXPECT_THROW(world.Pics().UnloadPics("Nowhere\\"), CVogException);
    EXPECT_NE(world.LogText().find("Fail to Unload CUIPics Nowhere\\!"), std::string::npos);
}

TEST(UIPicMgr, PreloaderCancelFromTheMainThreadStopsAtTheNextAnimation) {
    std::vector<FixtureEntry> entries = {{"UI\\S\\p.png", SolidPng(8, 8, 0xFFFFFFFFu)}};
    AddPicSetEntries(entries, "UI\\S\\", WritePicSet({"S\\p.png"}, {{"a", {{0}}}, {"b", {{0}}}, {"c", {{0}}}}));
    UIWorld world(entries);
    CUIPicMgr& pics = world.Pics();
    SteppedCancel cancel;
    cancel.m_pauseAt = 2;  // before the second animation
    pics.SetLoadCancel(&cancel);

    std::atomic<int> preloadResult{-1};
    std::thread preloader([&] { preloadResult = pics.LoadPics("S\\", 5) ? 1 : 0; });
    // From here the preloader stands between "a" and "b", inside its load, so the request below
    // cannot come too early or too late.
    ASSERT_TRUE(cancel.m_paused.Wait(5000));
    cancel.Request(5);
    // The main thread's own load waits for the preloader's set to finish.
    std::atomic<bool> mainDone{false};
    std::thread mainLoad([&] {
        pics.LoadPics("S\\", 0);
        mainDone = true;
    });
    // The preloader is still paused inside its load, so the second load must not have got past it.
    EXPECT_FALSE(mainDone);
    cancel.m_resume.Set();
    preloader.join();
    mainLoad.join();
    EXPECT_EQ(preloadResult, 0);
    EXPECT_FALSE(cancel.m_requested) << "the cancel request is taken";
    // The main thread's load (group 0, never cancelled) loaded the rest.
    for (const char* name : {"a", "b", "c"})
        EXPECT_NE(pics.GetPic(name, nullptr).handle, 0u) << name;
    // Three animations of one frame share the picture. The count is 3 and not 4, so "a" was not
    // added a second time after the cancelled load.
    EXPECT_EQ(world.Textures().GetRefCount(pics.GetPic("a", nullptr).handle), 3);

    // A cancel for another group does not stop this one.
    pics.UnloadPics("S\\");
    cancel.m_pauseAt = 0;
    cancel.Request(4);
    EXPECT_TRUE(pics.LoadPics("S\\", 5));
    // The manager keeps a plain pointer, and cancel, declared after world, is destroyed before it.
    // The pointer is therefore taken back here.
    pics.SetLoadCancel(nullptr);
}

TEST(UIPicMgr, TheLockIsReentrantForItsHolder) {
    UIWorld world(EmblemSet());
    // LoadPics enters the same lock on this thread. With a lock that is not re-entrant the test
    // would hang here.
    std::lock_guard<plat::CriticalSection> held(CUIPicMgr::GetPicSetLock());
    EXPECT_TRUE(world.Pics().LoadPics("Emblem\\", 0));
}

TEST(UIPicMgr, CommonAndExitLists) {
    std::vector<FixtureEntry> entries = {{"UI\\p.png", SolidPng(4, 4, 0xFFFFFFFFu)}};
    std::vector<std::string> sets = CUIPicMgr::CommonSets();
    sets.push_back("CohabitDlg\\");
    for (const std::string& set : sets) {
        // The set name loses its trailing backslash and becomes the name of the set's one
        // animation, so "CohabitDlg\" can be looked up as "CohabitDlg". These animations share one
        // picture, whose reference count is thus the number of loaded sets.
        std::string name = set.substr(0, set.size() - 1);
        AddPicSetEntries(entries, "UI\\" + set, WritePicSet({"p.png"}, {{name, {{0}}}}));
    }
    UIWorld world(entries);
    CUIPicMgr& pics = world.Pics();
    EXPECT_EQ(CUIPicMgr::CommonSets().size(), 33u);
    EXPECT_EQ(CUIPicMgr::ExitSets().size(), 17u);
    pics.LoadCommonSets();
    EXPECT_NE(pics.GetPic("WenddingMode", nullptr).handle, 0u);
    EXPECT_EQ(pics.GetPic("CohabitDlg", nullptr).handle, 0u);
    EXPECT_EQ(world.Textures().GetRefCount(pics.GetPic("tips", nullptr).handle), 33);
    pics.UnloadSetsAtExit();
    EXPECT_EQ(pics.GetPic("Emblem", nullptr).handle, 0u);
    EXPECT_NE(pics.GetPic("tips", nullptr).handle, 0u);
    // The exit list has 17 names, but 16 references go. The remaining name has no loaded set at
    // that point, and unlike UnloadPics the exit path passes over it without throwing.
    EXPECT_EQ(world.Textures().GetRefCount(pics.GetPic("tips", nullptr).handle), 33 - 16);
}

TEST(UIPicMgr, FrameListsAreKeptUntilCleared) {
    UIWorld world({
        {"UI\\fx\\glow.an", FrameListText({"g1.png", "g2.png"})},
        {"UI\\fx\\g1.png", SolidPng(4, 4, 0xFFFFFFFFu)},
        {"UI\\fx\\g2.png", SolidPng(8, 6, 0xFFFFFFFFu)},
        {"UI\\fx\\empty.an", "\r\n"},
    });
    // List names are resolved in the selected pack, so this comes before the first GetListPic and
    // is undone at the end of the test.
    SelectPack("datas\\ui.bin");
    CUIPicMgr& pics = world.Pics();
    std::vector<PicRecord> frames;
    // The call that loads a list returns its last frame, here g2.png with 8 x 6. Later calls
    // return the first.
    PicRecord last = pics.GetListPic("fx\\glow.an", &frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(last.right, 8);
    EXPECT_EQ(last.bottom, 6);
    EXPECT_EQ(pics.GetListPic("fx\\glow.an", &frames).handle, frames[0].handle) << "then its first frame";
    EXPECT_EQ(world.Textures().GetRefCount(frames[0].handle), 1) << "loaded once";
    // The file is found under the other spelling, but the list is kept under the name as given. It
    // is loaded anew, and being a first call it returns the last frame again.
    PicRecord other = pics.GetListPic("FX\\GLOW.AN", nullptr);
    EXPECT_NE(other.handle, last.handle) << "no lower-casing: another spelling is another list";
    EXPECT_EQ(other.right, 8);
    EXPECT_EQ(pics.GetListPic("fx\\g1.png", &frames).handle, 0u);
    EXPECT_EQ(pics.GetListPic("fx\\empty.an", &frames).handle, 0u);
    // Asked twice on purpose: the first call meets the empty file, the second whatever was kept
    // for it, and both give handle 0.
    EXPECT_EQ(pics.GetListPic("fx\\empty.an", &frames).handle, 0u);
    pics.ClearLists();
    EXPECT_EQ(world.Textures().GetCount(), 0);
    ResetPack();
}

// A set large enough to be decoded on worker threads: every picture reaches the frames that name
// it, handles are given in the order the set asks for them, a damaged picture is refused with one
// log entry, and nothing decoded ahead outlives the loading.
TEST(UIPicMgr, ALargeSetDecodedAheadMatchesItsPicturesInTheOrderAsked) {
    constexpr uint32_t kPictures = 40;
    std::vector<FixtureEntry> entries;
    std::vector<std::string> names;
    std::vector<PicSetAnimation> animations;
    for (uint32_t i = 0; i < kPictures; ++i) {
        const std::string file = "L\\p" + std::to_string(i) + ".png";
        names.push_back(file);
        // Picture 17 is damaged; the others differ in size so a swapped picture shows.
        const std::string bytes = i == 17 ? std::string("not a picture") : SolidPng(i + 1, 2 * i + 1, 0xFF102030u);
        entries.push_back({"UI\\" + file, bytes});
        // Listed last to first, so the order asked is not the order of the files.
        animations.insert(animations.begin(), PicSetAnimation{"a" + std::to_string(i), {{i}}});
    }
    AddPicSetEntries(entries, "UI\\L\\", WritePicSet(names, animations));
    UIWorld world(entries);
    CUIPicMgr& pics = world.Pics();
    ASSERT_TRUE(pics.LoadPics("L\\", 0));

    // One below the lowest slot, so that slot 0 passes the first comparison.
    int64_t previousSlot = -1;
    // The test comes before the decrement, so i runs from 39 down to 0 without the unsigned
    // counter wrapping in the body. This is the order in which the animations stand in the set.
    for (uint32_t i = kPictures; i-- > 0;) {
        std::vector<PicRecord> frames;
        const PicRecord pic = pics.GetPic("a" + std::to_string(i), &frames);
        ASSERT_EQ(frames.size(), 1u) << i;
        // The damaged picture keeps its frame in the animation, but with handle 0. It takes no
        // part in the slot comparison.
        if (i == 17) {
            EXPECT_EQ(pic.handle, 0u);
            continue;
        }
        EXPECT_EQ(pic.right, int32_t(i + 1)) << i;
        EXPECT_EQ(pic.bottom, int32_t(2 * i + 1)) << i;
        // The slot is the low 16 bits of the handle; the upper bits are masked off because they
        // would disturb the ordering.
        EXPECT_GT(int64_t(pic.handle & 0xFFFFu), previousSlot) << "slots follow the order asked, at " << i;
        previousSlot = pic.handle & 0xFFFFu;
    }
    EXPECT_EQ(world.Textures().GetCount(), int32_t(kPictures - 1));
    const std::string log = world.LogText();
    const size_t bad = log.find("bad picture");
    ASSERT_NE(bad, std::string::npos);
    EXPECT_EQ(log.find("bad picture", bad + 1), std::string::npos) << "the damaged picture is logged once";

    // Loaded again, the set asks nothing new, and its unloading leaves no texture behind.
    ASSERT_TRUE(pics.LoadPics("L\\", 0));
    EXPECT_EQ(world.Textures().GetCount(), int32_t(kPictures - 1));
    pics.UnloadPics("L\\");
    EXPECT_EQ(world.Textures().GetCount(), 0);
}
