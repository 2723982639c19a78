/*
 * Turns the picture sets of the interface pack into named lists of frames, each a texture handle
 * with a rectangle. In a set, ani.dat names the animations and points into ann.dat, whose frame
 * records point into the picture names of pid.dat. LoadPics follows that chain, takes a texture
 * reference per frame and stores the list in m_sets, where the GetPic methods find it; UnloadPics
 * gives the references back. Single frame-list files go through GetListPic into m_lists instead.
 * m_mapLock guards both maps and is not held while pictures load.
 */
#include "system/UIPicMngr.h"

#include <cstdarg>
#include <cstdio>

#include "system/FrameList.h"
#include "system/ByteFields.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"
#include "system/TexturePrefetch.h"

#include <functional>

CUIPicMgr* g_pUIPicMgr = nullptr;

namespace {

constexpr const char* kUiPack = "datas\\ui.bin";
constexpr size_t kNameBytes = 260;
constexpr size_t kPidRecord = 260;
// A name of 260 bytes, then the offset into ann.dat and the frame count, 4 bytes each.
constexpr size_t kAniRecord = 268;
// A picture index at 0, left, top, right and bottom at 4, 8, 12 and 16, and one byte at 20 that
// tells whether the rectangle is set: 4 + 16 + 1 = 21.
constexpr size_t kFrameRecord = 21;

struct AniRecord {
    std::string name;
    uint32_t offset = 0;
    uint32_t frames = 0;
};

// Changes only A to Z, whatever the locale. Stored names and GetPic's requests both pass through
// here, which makes those lookups ignore case.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Offsets and frame counts are passed on as they stand in the file; whoever reads ann.dat with
// them must check them first.
std::vector<AniRecord> ParseAni(const std::vector<uint8_t>& ani) {
    std::vector<AniRecord> records(ani.size() / kAniRecord);  // trailing bytes are ignored
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t* p = ani.data() + i * kAniRecord;
        records[i].name = LowerAscii(bytes::GetText(p, kNameBytes));
        records[i].offset = LoadLe32(p + 260);
        records[i].frames = LoadLe32(p + 264);
    }
    return records;
}

// The three tables of a set, read whole; false when one does not open.
struct SetTables {
    std::vector<uint8_t> ann, ani, pid;
};

bool ReadSetTables(const std::string& set, SetTables& tables) {
    // The set name is put straight before the file name, so it must end in its backslash:
    // "Emblem\" gives "Emblem\ann.dat".
    return ReadPackFileBytes(set + "ann.dat", tables.ann) && ReadPackFileBytes(set + "ani.dat", tables.ani) &&
           ReadPackFileBytes(set + "pid.dat", tables.pid);
}

int32_t Signed(uint32_t v) { return static_cast<int32_t>(v); }

// The pictures the loop below will ask the texture manager for: the frames of animations not
// loaded yet that lie inside ann.dat and name a picture of pid.dat.
std::vector<std::string> PicturesToLoad(const SetTables& tables, const std::vector<AniRecord>& records,
                                        const std::function<bool(const std::string&)>& loaded) {
    const size_t pictures = tables.pid.size() / kPidRecord;
    // One mark per pid.dat record, so a picture used by many frames is listed once.
    std::vector<bool> wanted(pictures, false);
    for (const AniRecord& record : records) {
        // The offset is tested first, so the subtraction cannot wrap, and the product is taken in
        // 64 bits. With 100 bytes and offset 58, 42 remain: two frames (42) fit, three (63) do
        // not.
        if (loaded(record.name) || record.offset > tables.ann.size() ||
            uint64_t(record.frames) * kFrameRecord > tables.ann.size() - record.offset)
            continue;
        for (uint32_t i = 0; i < record.frames; ++i) {
            const uint32_t index = LoadLe32(tables.ann.data() + record.offset + size_t(i) * kFrameRecord);
            if (index < pictures) wanted[index] = true;
        }
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < pictures; ++i)
        if (wanted[i]) names.push_back(bytes::GetText(tables.pid.data() + i * kPidRecord, kNameBytes));
    return names;
}

}  // namespace

CUIPicMgr::CUIPicMgr() { g_pUIPicMgr = this; }

CUIPicMgr::~CUIPicMgr() {
    // The frames' textures belong to the texture manager's own shutdown.
    if (g_pUIPicMgr == this)
        g_pUIPicMgr = nullptr;
}

// Made at the first call and shared by everyone who asks for it.
plat::CriticalSection& CUIPicMgr::GetPicSetLock() {
    static plat::CriticalSection lock;
    return lock;
}

// Returns true when the set was gone through to the end, false when a cancel stopped it.
// Animations already stored are skipped, so loading a set again takes no second references and a
// cancelled set can be continued. The lock lets one set load at a time.
bool CUIPicMgr::LoadPics(const std::string& set, int group) {
    std::unique_lock<plat::CriticalSection> lock(GetPicSetLock());
    SelectPack(kUiPack);
    SetTables tables;
    if (!ReadSetTables(set, tables)) {
        // The pack selection is undone before the error is raised, since the lines at the end are
        // not reached.
        ResetPack();
        lock.unlock();  // the error is raised with the lock already left
        THROW_ERROR("CUIPicMgr::LoadPics", "Fail to Load CUIPics %s!", set.c_str());
    }
    const size_t pictures = tables.pid.size() / kPidRecord;
    const std::vector<AniRecord> records = ParseAni(tables.ani);
    // A set loaded for the screen being shown (group 0) is decoded on every core; a preloaded one
    // may be cancelled between pictures and stays on its own thread.
    struct DiscardLeftovers {
        ~DiscardLeftovers() {
            if (g_pTextureMgr) DiscardPrefetchedTextures(*g_pTextureMgr);
        }
    } discardLeftovers;  // also when a picture's loading throws
    if (group == 0 && g_pTextureMgr) {
        const auto loaded = [this](const std::string& name) {
            std::lock_guard<std::mutex> guard(m_mapLock);
            return m_sets.count(name) != 0;
        };
        // The settings 1 and true must equal those of the Load call below; otherwise the manager
        // would not find the prefetched pictures and would decode them again.
        PrefetchTextures(*g_pTextureMgr, kUiPack, PicturesToLoad(tables, records, loaded), 1, true);
    }
    bool completed = true;
    for (const AniRecord& record : records) {
        // Asked once per animation, so one already begun is finished first. What is stored by then
        // stays loaded.
        if (group != 0 && m_pCancel && m_pCancel->TakeCancel(group)) {
            completed = false;
            break;
        }
        {
            std::lock_guard<std::mutex> guard(m_mapLock);
            if (m_sets.count(record.name))
                continue;
        }
        // Offsets and counts come from the file: an animation whose frames lie outside ann.dat is
        // refused rather than read past its end.
        if (record.offset > tables.ann.size() ||
            uint64_t(record.frames) * kFrameRecord > tables.ann.size() - record.offset) {
            LOG_ERROR("CUIPicMgr::LoadPics",
                      "animation " + record.name + " of " + set + " lies outside ann.dat; skipped");
            continue;
        }
        Frames frames;
        frames.reserve(record.frames);
        for (uint32_t i = 0; i < record.frames; ++i) {
            const uint8_t* p = tables.ann.data() + record.offset + size_t(i) * kFrameRecord;
            uint32_t index = LoadLe32(p);
            // A frame that names no picture is left out, so the stored list can be shorter than
            // the count in ani.dat.
            if (index >= pictures)
                continue;
            // Users measure a frame by subtracting its sides: one whose sides lie further apart
            // than 32 bits hold is damaged.
            const int64_t frameWidth = int64_t{Signed(LoadLe32(p + 12))} - Signed(LoadLe32(p + 4));
            const int64_t frameHeight = int64_t{Signed(LoadLe32(p + 16))} - Signed(LoadLe32(p + 8));
            // For example, left -2000000000 and right 2000000000 lie 4000000000 apart, which does
            // not survive the cast to 32 bits. Frames without a set rectangle are exempt, as their
            // sides are replaced below.
            if (p[20] != 0 && (frameWidth != int32_t(frameWidth) || frameHeight != int32_t(frameHeight)))
                continue;
            PicRecord pic;
            const uint8_t* pidRecord = tables.pid.data() + size_t(index) * kPidRecord;
            // Takes one reference per frame, even when frames share a picture. A picture that
            // fails leaves handle 0 and its frame stays in the list.
            if (g_pTextureMgr)
                pic.handle = g_pTextureMgr->Load(bytes::GetText(pidRecord, kNameBytes), 1, true, false);
            pic.left = Signed(LoadLe32(p + 4));
            pic.top = Signed(LoadLe32(p + 8));
            pic.right = Signed(LoadLe32(p + 12));
            pic.bottom = Signed(LoadLe32(p + 16));
            pic.rectSet = p[20];
            // Without a rectangle the frame covers the whole image. It is filled in here, so
            // stored frames always have rectSet other than 0.
            if (pic.rectSet == 0) {
                pic.left = pic.top = 0;
                pic.right = g_pTextureMgr ? Signed(g_pTextureMgr->GetImageWidth(pic.handle)) : 0;
                pic.bottom = g_pTextureMgr ? Signed(g_pTextureMgr->GetImageHeight(pic.handle)) : 0;
                pic.rectSet = 1;
            }
            frames.push_back(pic);
        }
        std::lock_guard<std::mutex> guard(m_mapLock);
        m_sets.emplace(record.name, std::move(frames));
    }
    ResetPack();
    return completed;
}

// Only ani.dat is needed, for the names. m_sets is keyed by animation name alone, so a name that
// two sets share goes with whichever is unloaded first.
void CUIPicMgr::UnloadPics(const std::string& set) {
    SelectPack(kUiPack);
    std::vector<uint8_t> ani;
    if (!ReadPackFileBytes(set + "ani.dat", ani)) {
        ResetPack();
        THROW_ERROR("CUIPicMgr::UnloadPics", "Fail to Unload CUIPics %s!", set.c_str());
    }
    for (const AniRecord& record : ParseAni(ani)) {
        Frames frames;
        {
            std::lock_guard<std::mutex> guard(m_mapLock);
            auto found = m_sets.find(record.name);
            if (found == m_sets.end())
                continue;
            // The list is moved out under the map lock and its textures are released after it, so
            // the texture manager is not called with the lock held.
            frames = std::move(found->second);
            m_sets.erase(found);
        }
        for (const PicRecord& pic : frames)
            if (g_pTextureMgr)
                g_pTextureMgr->Release(pic.handle);
    }
    ResetPack();
}

const std::vector<std::string>& CUIPicMgr::CommonSets() {
    static const std::vector<std::string> sets = {
        "expressions\\",  "PetExpr\\",         "lobbydlg\\",       "logindlg\\",   "maildlg\\",
        "itemdlg\\",      "tips\\",            "Item2D_Pack\\",    "Item2D_PackUse\\", "Emblem\\",
        "levelEmblem\\",  "PlayerInformationDlg\\", "OptionDlg\\", "MatchItems\\", "DailyTaskDlg\\",
        "RainbowDlg\\",   "TheBossDlg\\",      "virus\\",          "PetInfoDlg\\", "angel\\",
        "RefineDlg\\",    "CertificateDlg\\",  "PiecesDlg\\",      "TreasureHouse\\", "RightsGame\\",
        "ChibangDlg\\",   "BangleSystem\\",    "LoveTreeSys\\",    "VipSystem\\",  "PlutocratSystem\\",
        "RefineExDlg\\",  "StateGarden\\",     "WenddingMode\\",
    };
    return sets;
}

const std::vector<std::string>& CUIPicMgr::ExitSets() {
    // Not simply a part of CommonSets: "CohabitDlg\" stands only here. Animations that are not
    // loaded are passed over, but a set whose ani.dat does not open raises an error.
    static const std::vector<std::string> sets = {
        "Emblem\\",      "DailyTaskDlg\\", "CohabitDlg\\",  "levelEmblem\\",     "angel\\",       "PiecesDlg\\",
        "RainbowDlg\\",  "TheBossDlg\\",   "CertificateDlg\\", "ChibangDlg\\",   "BangleSystem\\", "LoveTreeSys\\",
        "VipSystem\\",   "PlutocratSystem\\", "RefineExDlg\\", "StateGarden\\",  "WenddingMode\\",
    };
    return sets;
}

void CUIPicMgr::LoadCommonSets() {
    // Group 0 means decoding on several threads and no cancelling. A set that cannot be read
    // raises an error, and those after it are not loaded.
    for (const std::string& set : CommonSets())
        LoadPics(set, 0);
}

void CUIPicMgr::UnloadSetsAtExit() {
    for (const std::string& set : ExitSets())
        UnloadPics(set);
}

// Returns the first frame and, if asked, a copy of the whole list. The copy takes no texture
// references, so its handles go stale once the set's textures are released. An unknown name gives
// an empty record and an empty list.
PicRecord CUIPicMgr::GetPic(const std::string& name, std::vector<PicRecord>* frames) {
    std::lock_guard<std::mutex> guard(m_mapLock);
    auto found = m_sets.find(LowerAscii(name));
    if (found == m_sets.end()) {
        if (frames)
            frames->clear();
        return PicRecord{};
    }
    if (frames)
        *frames = found->second;
    return found->second.empty() ? PicRecord{} : found->second.front();
}

PicRecord CUIPicMgr::GetPicF(std::vector<PicRecord>* frames, const char* format, ...) {
    char name[kNameBytes];
    va_list args;
    va_start(args, format);
    // A longer name is cut to 259 characters and still ends in a zero.
    std::vsnprintf(name, sizeof name, format, args);
    va_end(args);
    return GetPic(name, frames);
}

// Measures the first frame: sides 10 and 74 give a width of 64. LoadPics has dropped frames whose
// difference would overflow. An unknown name has rectSet 0 and handle 0, so both sizes come out as
// 0.
PicRecord CUIPicMgr::GetPicInfo(const std::string& name, int32_t& width, int32_t& height) {
    PicRecord pic = GetPic(name, nullptr);
    if (pic.rectSet) {
        width = pic.right - pic.left;
        height = pic.bottom - pic.top;
    } else {
        width = g_pTextureMgr ? Signed(g_pTextureMgr->GetImageWidth(pic.handle)) : 0;
        height = g_pTextureMgr ? Signed(g_pTextureMgr->GetImageHeight(pic.handle)) : 0;
    }
    // The record is returned for its rectangle only and cannot be used to draw.
    pic.handle = 0;
    return pic;
}

// Reads a frame-list file once and answers later calls from m_lists. The name is the key exactly
// as given, so case matters here, unlike in GetPic.
PicRecord CUIPicMgr::GetListPic(const std::string& name, std::vector<PicRecord>* frames) {
    {
        std::lock_guard<std::mutex> guard(m_mapLock);
        auto found = m_lists.find(name);
        if (found != m_lists.end()) {
            if (frames)
                *frames = found->second;
            return found->second.empty() ? PicRecord{} : found->second.front();
        }
    }
    // Such a name leaves the caller's list untouched. Neither it nor an unreadable list is
    // remembered, so the next call tries again.
    if (!IsFrameListName(name))
        return PicRecord{};
    if (frames)
        frames->clear();
    std::vector<std::string> pictures;
    if (!ReadFrameList(name, pictures))
        return PicRecord{};
    Frames loaded;
    // Takes one reference per picture, held until ClearLists. A picture that fails stays as an
    // empty record, which keeps the frame positions.
    for (const std::string& picture : pictures)
        loaded.push_back(g_pTextureMgr ? g_pTextureMgr->LoadPic(picture, 1, true, false) : PicRecord{});
    if (frames)
        *frames = loaded;
    PicRecord last = loaded.empty() ? PicRecord{} : loaded.back();
    std::lock_guard<std::mutex> guard(m_mapLock);
    m_lists.emplace(name, std::move(loaded));
    return last;
}

void CUIPicMgr::ClearLists() {
    std::unordered_map<std::string, Frames> lists;
    {
        std::lock_guard<std::mutex> guard(m_mapLock);
        // Swapping empties the map in one step, and the releases then run without the map lock.
        // Handle 0 from a failed picture is ignored by Release.
        lists.swap(m_lists);
    }
    for (const auto& [name, frames] : lists)
        for (const PicRecord& pic : frames)
            if (g_pTextureMgr)
                g_pTextureMgr->Release(pic.handle);
}
