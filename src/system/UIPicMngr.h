// Named UI animations: picture sets (pid.dat, ani.dat, ann.dat in a folder of the UI pack) and
// ".an" frame lists, each name giving its frames as picture records.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Sync.h"
#include "system/TextureMgr.h"

// What LoadPics asks the UI picture preloader while it loads for one of its groups.
class IUIPicLoadCancel {
public:
    virtual ~IUIPicLoadCancel() = default;
    // True when the preloader is loading `group` and has been asked to cancel it; clears the
    // request. Called from the loading thread.
    virtual bool TakeCancel(int group) = 0;
};

class CUIPicMgr {
public:
    CUIPicMgr();
    ~CUIPicMgr();
    CUIPicMgr(const CUIPicMgr&) = delete;
    CUIPicMgr& operator=(const CUIPicMgr&) = delete;

    // Loads every animation of the set ("Emblem\") not loaded yet; false only when the preloader
    // cancelled the group. A set without its three tables is a fatal error (CVogException).
    bool LoadPics(const std::string& set, int group);
    void UnloadPics(const std::string& set);
    void LoadCommonSets();
    void UnloadSetsAtExit();

    PicRecord GetPic(const std::string& name, std::vector<PicRecord>* frames);
    PicRecord GetPicF(std::vector<PicRecord>* frames, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The first frame's rectangle and flag (handle 0) and its size.
    PicRecord GetPicInfo(const std::string& name, int32_t& width, int32_t& height);
    PicRecord GetListPic(const std::string& name, std::vector<PicRecord>* frames);
    void ClearLists();

    void SetLoadCancel(IUIPicLoadCancel* cancel) { m_pCancel = cancel; }
    // The program-wide picture-set lock; re-entrant for the thread that holds it.
    static plat::CriticalSection& GetPicSetLock();

    static const std::vector<std::string>& CommonSets();
    static const std::vector<std::string>& ExitSets();

private:
    using Frames = std::vector<PicRecord>;

    // The maps are written by the loading thread and read by the main thread: each access is a
    // short section under this lock (never held while pictures load).
    mutable std::mutex m_mapLock;
    std::unordered_map<std::string, Frames> m_sets;
    std::unordered_map<std::string, Frames> m_lists;
    IUIPicLoadCancel* m_pCancel = nullptr;
};

extern CUIPicMgr* g_pUIPicMgr;
