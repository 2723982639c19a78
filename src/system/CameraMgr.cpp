/*
 * Chooses the camera a frame is seen through and derives the view, projection and culling planes
 * from it. List files become CCamera objects that the manager owns, kept in one sequence per
 * CameraListId; each carries a listener that leads its end back to OnCameraEnd, which starts the
 * next. Update advances the current camera, or the default one when none is set, and rebuilds the
 * matrices and the frustum that IsBoxVisible tests. Overlay projections are built on demand
 * instead, behind a dirty flag.
 */
#include "system/CameraMgr.h"

#include <cstring>

#include "system/ByteReader.h"
#include "system/MeshPart.h"
#include "system/PackFile.h"
#include "system/Resource.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

using plat::D3DXMATRIX;
using plat::D3DXPLANE;
using plat::D3DXVECTOR3;

CCameraMgr* g_pCameraMgr = nullptr;

// The position is the kind passed to LoadCameras, and CameraListOfKind depends on it: 9 is
// showtime.cdt, 74 is ItemED.cdt, 130 to 133 are cam_lm.cdt to cam_rm.cdt. A name inserted in the
// middle would shift the kinds after it into other lists.
const char* const CCameraMgr::s_cameraLists[CAMERA_LIST_KINDS] = {
    "6.cdt", "3.cdt", "2v2v2.cdt", "3Pk3.cdt", "lovers.cdt", "lovers2.cdt", "1.cdt", "3pk3_elw.cdt", "3pk3_erw.cdt",
    "showtime.cdt", "Garage_1.cdt", "Garage.cdt", "sea_1.cdt", "sea.cdt", "Christmas_.cdt", "Christmas.cdt",
    "playground_.cdt", "playground.cdt", "sky_1.cdt", "sky.cdt", "egypt_1.cdt", "egypt.cdt", "palace_1.cdt",
    "palace.cdt", "huache_1.cdt", "huache.cdt", "fifa_1.cdt", "fifa.cdt", "ocean_1.cdt", "ocean.cdt",
    "Ghosthill_1.cdt", "Ghosthill.cdt", "street_1.cdt", "street.cdt", "railway_1.cdt", "railway.cdt",
    "houseboat_1.cdt", "houseboat.cdt", "luoma_3.cdt", "luoma_6.cdt", "underground_3.cdt", "underground_shan.cdt",
    "zhanwei_3.cdt", "zhanwei_6.cdt", "3ren.cdt", "6ren.cdt", "jiaoshi_3.cdt", "jiaoshi_6.cdt", "xuejing_3ren.cdt",
    "xuejing_6ren.cdt", "spring_3g.cdt", "spring_6g.cdt", "basketball_3.cdt", "basketball_6yi.cdt", "narnia_3.cdt",
    "narnia_6yi.cdt", "niaochao_3.cdt", "niaochao_6yi.cdt", "airpot_3.cdt", "airpot_6yi.cdt", "jiedao3.cdt",
    "jiedao6.cdt", "mj3ren.cdt", "mj6ren.cdt", "xk3.cdt", "xk6.cdt", "wansheng_3.cdt", "wansheng_6.cdt",
    "7.9_6ren.cdt", "7.9_6ren.cdt", "zantu_3.cdt", "zantu_6.cdt", "black_white_3.cdt", "black_white_6.cdt",
    "ItemED.cdt", "zhu_6.cdt", "cairen3.cdt", "cairen6yi.cdt", "cairentexie.cdt", "q_avatar.cdt", "avatar_q.cdt",
    "q_dance.cdt", "dance_q.cdt", "q_family.cdt", "family_q.cdt", "q_home.cdt", "home_q.cdt", "q_wedding.cdt",
    "wedding_q.cdt", "q_ranking.cdt", "ranking_q.cdt", "q_playzone.cdt", "playzone_q.cdt", "avater_dance.cdt",
    "avater_fam.cdt", "avater_myhome.cdt", "avater_rank.cdt", "avater_wedding.cdt", "dance_avater.cdt",
    "dance_fam.cdt", "dance_myhome.cdt", "dance_rank.cdt", "dance_wedding.cdt", "fam_avater.cdt", "fam_dance.cdt",
    "fam_myhome.cdt", "fam_rank.cdt", "fam_wedding.cdt", "myhome_avater.cdt", "myhome_dance.cdt", "myhome_fam.cdt",
    "myhome_rank.cdt", "myhome_wedding.cdt", "wedding_avater.cdt", "wedding_dance.cdt", "wedding_fam.cdt",
    "wedding_myhome.cdt", "wedding_rank.cdt", "rank_avater.cdt", "rank_dance.cdt", "rank_fam.cdt",
    "rank_wedding.cdt", "rank_myhome.cdt", "quanjing1.cdt", "quanjing.cdt", "jiazuzhan.cdt", "jiazuzhan_qk.cdt",
    "cam2.cdt", "cam1.cdt", "cam_cj.cdt", "cam_lm.cdt", "cam_ml.cdt", "cam_mr.cdt", "cam_rm.cdt", "space3ren.cdt",
    "space6ren.cdt",
};

// Indexed by stage, not by kind: the two tables agree up to entry 39 and then part, entry 40 being
// 3ren.cdt here and underground_3.cdt above. LoadStageLists singles out stage 9, showtime.cdt.
const char* const CCameraMgr::s_stageCameraLists[STAGE_LISTS] = {
    "6.cdt", "3.cdt", "2v2v2.cdt", "3Pk3.cdt", "lovers.cdt", "lovers2.cdt", "1.cdt", "3pk3_elw.cdt", "3pk3_erw.cdt",
    "showtime.cdt", "Garage_1.cdt", "Garage.cdt", "sea_1.cdt", "sea.cdt", "Christmas_.cdt", "Christmas.cdt",
    "playground_.cdt", "playground.cdt", "sky_1.cdt", "sky.cdt", "egypt_1.cdt", "egypt.cdt", "palace_1.cdt",
    "palace.cdt", "huache_1.cdt", "huache.cdt", "fifa_1.cdt", "fifa.cdt", "ocean_1.cdt", "ocean.cdt",
    "Ghosthill_1.cdt", "Ghosthill.cdt", "street_1.cdt", "street.cdt", "railway_1.cdt", "railway.cdt",
    "houseboat_1.cdt", "houseboat.cdt", "luoma_3.cdt", "luoma_6.cdt", "3ren.cdt", "6ren.cdt", "jiaoshi_3.cdt",
    "jiaoshi_6.cdt", "xuejing_3ren.cdt", "xuejing_6ren.cdt", "spring_3g.cdt", "spring_6g.cdt", "basketball_3.cdt",
    "basketball_6yi.cdt", "narnia_3.cdt", "narnia_6yi.cdt", "niaochao_3.cdt", "niaochao_6yi.cdt", "airpot_3.cdt",
    "airpot_6yi.cdt", "jiedao3.cdt", "jiedao6.cdt", "mj3ren.cdt", "mj6ren.cdt", "xk3.cdt", "xk6.cdt", "xk3.cdt",
    "xk6.cdt", "7.9_6ren.cdt", "7.9_6ren.cdt", "black_white_3.cdt", "black_white_6.cdt", "black_white_3.cdt",
    "black_white_6.cdt", "underground_3.cdt", "underground_shan.cdt", "zhanwei_3.cdt", "zhanwei_6.cdt",
};

// Sorts a kind into the sequence its cameras join, which decides in OnCameraEnd whether they loop.
// Kinds not picked out here go to CL_MAIN.
CameraListId CameraListOfKind(int32_t kind) {
    switch (kind) {
    case 9:
    case 74: return CL_SHOWTIME;
    case 76:
    case 77:
    case 78: return CL_CAIREN;
    case 125:
    case 126: return CL_LIST_A;
    case 134:
    case 135: return CL_LIST_B;
    default: return kind >= 130 && kind <= 133 ? CL_LIST_C : CL_MAIN;
    }
}

// Without a manager every box counts as visible, so nothing is culled.
bool IsOctreeBoxVisible(const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
    return !g_pCameraMgr || g_pCameraMgr->IsBoxVisible(low, high);
}

CCameraMgr::CCameraMgr() {
    g_pCameraMgr = this;
    m_defaultCamera.InitLookAt(D3DXVECTOR3(-3, 46, -181), D3DXVECTOR3(-2, 38, 21));
    m_pSpareCamera = std::make_unique<CCamera>();
    m_pSpareCamera->InitLookAt(D3DXVECTOR3(-3, 46, -181), D3DXVECTOR3(-2, 38, 21));
    for (D3DXMATRIX* m : {&m_matView, &m_matProjection, &m_matNearProjection, &m_matViewProjection, &m_matInverseView})
        plat::D3DXMatrixIdentity(m);
}

void CCameraMgr::Initialize() {
    m_fFov = m_fDefaultFov;
    m_fAspect = 4.0f / 3.0f;
    m_fNear = 5;
    m_fViewWidth = 800;
    m_fViewHeight = 600;
    m_bProjectionDirty = m_bNearProjectionDirty = 1;
    // Release drops the spare camera, so starting again needs a new one.
    if (!m_pSpareCamera) {
        m_pSpareCamera = std::make_unique<CCamera>();
        m_pSpareCamera->InitLookAt(D3DXVECTOR3(-3, 46, -181), D3DXVECTOR3(-2, 38, 21));
    }
}

void CCameraMgr::Release() {
    ClearCameras();
    ClearListC();
    // ClearList forgets m_pCurrent only when it deletes that camera; Reset also lets go of one
    // that came from elsewhere.
    Reset();
    m_switchListeners.clear();
    m_pSpareCamera.reset();
}

CCameraMgr::~CCameraMgr() {
    ClearCameras();
    ClearListC();
    if (g_pCameraMgr == this) g_pCameraMgr = nullptr;
}

void CCameraMgr::Update() {
    CCamera* camera = m_pCurrent ? m_pCurrent : &m_defaultCamera;
    // StartCamera asks for this after a switch; clearing the flag makes the hand-over happen once.
    if (m_bPushOffset) {
        camera->m_vOffset = m_vOffset;
        m_bPushOffset = 0;
    }
    // A camera that ends here may switch to the next one; this frame still shows the one that
    // ended, the next takes over from the following frame.
    camera->Update(LocalTimeNow());
    // These are copies, so the adjustments below shift this frame's view and leave the camera's
    // keys alone.
    D3DXVECTOR3 up = camera->GetUp(), eye = camera->GetEye(), at = camera->GetAt();
    if (m_bArrowCameraAdjust) {
        eye.z -= 5;
        at.y -= 15;
    }
    if (m_bLowView) {
        eye.y -= 15;
        at.y -= 5;
    }
    plat::D3DXMatrixLookAtLH(&m_matView, &eye, &at, &up);
    D3DXVECTOR3 direction = at - eye;
    plat::D3DXVec3Normalize(&m_vViewDirection, &direction);
    if (!plat::D3DXMatrixInverse(&m_matInverseView, nullptr, &m_matView)) plat::D3DXMatrixIdentity(&m_matInverseView);
    // Without its translation the inverse view only rotates: it carries the camera's axes into
    // world space.
    m_matInverseView._41 = m_matInverseView._42 = m_matInverseView._43 = 0;
    plat::D3DXMatrixPerspectiveFovLH(&m_matProjection, m_fFov, m_fAspect, m_fNear, FAR_PLANE);
    m_bProjectionDirty = 0;
    plat::D3DXMatrixMultiply(&m_matViewProjection, &m_matView, &m_matProjection);
    const D3DXMATRIX& m = m_matViewProjection;
    // With row vectors a clip coordinate is the dot product of a point and one matrix column, so
    // sums and differences of the w column with the others give planes that are positive inside.
    // For x = 3, w = 5 the first two yield 2 and 8; for x = 7 the first yields -2, outside.
    auto column = [&m](int c) { return D3DXPLANE(m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]); };
    D3DXPLANE c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    auto plane = [](const D3DXPLANE& a, const D3DXPLANE& b, float sign) {
        D3DXPLANE p(a.a + sign * b.a, a.b + sign * b.b, a.c + sign * b.c, a.d + sign * b.d);
        plat::D3DXPlaneNormalize(&p, &p);
        return p;
    };
    m_frustum[0] = plane(c4, c1, -1);
    m_frustum[1] = plane(c4, c1, 1);
    m_frustum[2] = plane(c4, c2, 1);
    m_frustum[3] = plane(c4, c2, -1);
    m_frustum[4] = plane(c4, c3, -1);
    m_frustum[5] = plane(c4, c3, 1);
}

const D3DXMATRIX& CCameraMgr::GetProjection() {
    if (m_bProjectionDirty) {
        plat::D3DXMatrixPerspectiveFovLH(&m_matProjection, m_fFov, m_fAspect, m_fNear, FAR_PLANE);
        m_bProjectionDirty = 0;
    }
    return m_matProjection;
}

// The three overlay projections share one cache: the first asked for after the dirty flag was
// set is the one kept.
const D3DXMATRIX& CCameraMgr::CachedOverlayProjection(float screenDistance) {
    if (m_bNearProjectionDirty) {
        // The window is scaled to the near plane so that m_fViewWidth by m_fViewHeight units are
        // seen at depth screenDistance: 800 * 5 / 115 is about 34.8 wide at depth 5 and 800 at
        // depth 115. Zero chooses a projection without perspective.
        if (screenDistance > 0)
            plat::D3DXMatrixPerspectiveLH(&m_matNearProjection, m_fViewWidth * m_fNear / screenDistance,
                                          m_fViewHeight * m_fNear / screenDistance, m_fNear, 1000);
        else
            plat::D3DXMatrixOrthoLH(&m_matNearProjection, m_fViewWidth, m_fViewHeight, m_fNear, 1000);
        m_bNearProjectionDirty = 0;
    }
    return m_matNearProjection;
}

const D3DXMATRIX& CCameraMgr::GetNearPlaneProjection() { return CachedOverlayProjection(115); }
const D3DXMATRIX& CCameraMgr::GetNearPlaneProjection42() { return CachedOverlayProjection(42); }
const D3DXMATRIX& CCameraMgr::GetOrthoProjection() { return CachedOverlayProjection(0); }

// Rejects a box only when all eight corners lie on or behind one plane. It may keep a box that is
// just outside a frustum edge, but does not drop one that is partly inside.
bool CCameraMgr::IsBoxVisible(const D3DXVECTOR3& low, const D3DXVECTOR3& high) const {
    for (const D3DXPLANE& plane : m_frustum) {
        bool outside = true;
        for (int corner = 0; corner < 8 && outside; ++corner) {
            // Bits 0, 1 and 2 of the corner number choose high over low for x, y and z: corner 5
            // is high.x, low.y, high.z.
            D3DXVECTOR3 p(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
            if (plat::D3DXPlaneDotCoord(&plane, &p) > 0) outside = false;
        }
        if (outside) return false;
    }
    return true;
}

// The camera is borrowed: one from outside the lists must stay alive until it is replaced or Reset
// is called. Null is refused.
void CCameraMgr::ChangeCamera(CCamera* camera) {
    if (!camera) THROW_ERROR("CCameraMgr::ChangeCamera", "ChangeCamera error!");
    m_pCurrent = camera;
}

void CCameraMgr::Reset() {
    m_vOffset = D3DXVECTOR3(0, 0, 0);
    m_bSequenceActive = 0;
    m_pCurrent = nullptr;
}

// An index past the cameras gives null, which ChangeCamera reports as an error. Restart is needed
// because the camera may still stand at its last key from an earlier round.
void CCameraMgr::StartCamera(CameraListId list, uint32_t index, bool fromSwitching) {
    const CameraList& l = m_lists[list];
    CCamera* camera = index < l.cameras.size() ? l.cameras[index] : nullptr;
    if (camera) camera->Restart();
    ChangeCamera(camera);
    if (fromSwitching) m_bPushOffset = 1;
}

void CCameraMgr::CallSwitchListeners(uint32_t index) {
    std::vector<SwitchListener> listeners = m_switchListeners;
    for (const SwitchListener& listener : listeners) listener.callback(index);
}

// Runs from a camera's NotifyEnd, and directly from the methods that resume a sequence. Listeners
// get the index before it moves on. With three cameras it goes 0, 1, 2 and back to 0 in the
// looping lists; in the others it reaches 3 and the last camera stays on view.
void CCameraMgr::OnCameraEnd(CameraListId list) {
    CameraList& l = m_lists[list];
    // A requested stop ends the main sequence here, leaving the current camera in place and
    // calling no listener.
    if (list == CL_MAIN && m_bStopRequest) {
        m_vOffset = D3DXVECTOR3(0, 0, 0);
        m_bSequenceActive = 0;
        m_bStopped = 1;
        return;
    }
    CallSwitchListeners(l.index);
    ++l.index;
    if (list == CL_MAIN || list == CL_SHOWTIME || list == CL_CAIREN) {
        if (l.index >= l.count) l.index = 0;
    } else if (l.index >= l.count) {
        return;
    }
    StartCamera(list, l.index, true);
}

void CCameraMgr::PlayCurrentCamera() {
    m_bStopped = 0;
    m_bSequenceActive = 1;
    if (m_lists[CL_MAIN].index < m_lists[CL_MAIN].cameras.size()) StartCamera(CL_MAIN, m_lists[CL_MAIN].index, false);
}

// Only switching off has an effect, and only in an active sequence. Stepping back one cancels the
// increment in OnCameraEnd, so at index 2 the listeners are told 1 and camera 2 starts afresh.
void CCameraMgr::SetAutoSwitch(bool on) {
    if (on || !m_bSequenceActive) return;
    CameraList& main = m_lists[CL_MAIN];
    if (main.index > 0) --main.index;
    OnCameraEnd(CL_MAIN);
}

void CCameraMgr::PlayShowtimeCamera() {
    const CameraList& l = m_lists[CL_SHOWTIME];
    if (l.index < l.cameras.size()) StartCamera(CL_SHOWTIME, l.index, false);
}

// Rewinds the list for its next showing, then resumes the main sequence the way SetAutoSwitch
// does; with no active sequence the current camera stays.
void CCameraMgr::StopShowtimeCamera() {
    m_lists[CL_SHOWTIME].index = 0;
    if (!m_bSequenceActive) return;
    if (m_lists[CL_MAIN].index > 0) --m_lists[CL_MAIN].index;
    OnCameraEnd(CL_MAIN);
}

void CCameraMgr::PlayCairenCamera() {
    const CameraList& l = m_lists[CL_CAIREN];
    if (l.index < l.cameras.size()) StartCamera(CL_CAIREN, l.index, false);
}

void CCameraMgr::StopCairenCamera() {
    // Dropped first, so that the default camera shows when no sequence is active to take over.
    m_pCurrent = nullptr;
    m_lists[CL_CAIREN].index = 0;
    if (!m_bSequenceActive) return;
    if (m_lists[CL_MAIN].index > 0) --m_lists[CL_MAIN].index;
    OnCameraEnd(CL_MAIN);
}

void CCameraMgr::PlayListB() {
    m_bListBActive = 1;
    const CameraList& l = m_lists[CL_LIST_B];
    if (l.index < l.cameras.size()) StartCamera(CL_LIST_B, l.index, false);
}

void CCameraMgr::SetListBAuto(bool on) {
    if (on || !m_bListBActive) return;
    if (m_lists[CL_LIST_B].index > 0) --m_lists[CL_LIST_B].index;
    OnCameraEnd(CL_LIST_B);
}

bool CCameraMgr::IsListCFinished() const { return m_lists[CL_LIST_C].index >= m_lists[CL_LIST_C].count; }

// Lowers the flags only: the current camera plays on, but the stop methods no longer resume a
// sequence.
void CCameraMgr::ClearSequence() {
    m_bSequenceActive = 0;
    m_bListBActive = 0;
}

// Deletes the cameras, so pointers to them must not be kept elsewhere; m_pCurrent is cleared
// first, or Update would use a deleted camera.
void CCameraMgr::ClearList(CameraListId list) {
    CameraList& l = m_lists[list];
    for (CCamera* camera : l.cameras) {
        if (camera == m_pCurrent) m_pCurrent = nullptr;
        camera->RemoveListeners(this);
        delete camera;
    }
    l.cameras.clear();
    l.index = 0;
}

// CL_LIST_C is left out and has to be cleared through ClearListC.
void CCameraMgr::ClearCameras() {
    for (CameraListId list : {CL_MAIN, CL_SHOWTIME, CL_CAIREN, CL_LIST_A, CL_LIST_B}) ClearList(list);
}

void CCameraMgr::ClearListC() { ClearList(CL_LIST_C); }

// Takes ownership: ClearList deletes the camera, so it must come from new. The listener remembers
// the list; updating count is left to the caller.
void CCameraMgr::AddCamera(CameraListId list, CCamera* camera) {
    camera->AddListener(this, [this, list](CCamera*) { OnCameraEnd(list); });
    m_lists[list].cameras.push_back(camera);
}

void CCameraMgr::AddSwitchListener(const void* owner, std::function<void(uint32_t)> callback) {
    m_switchListeners.push_back({owner, std::move(callback)});
}

void CCameraMgr::RemoveSwitchListeners(const void* owner) {
    std::erase_if(m_switchListeners, [owner](const SwitchListener& l) { return l.owner == owner; });
}

// Reads a 32-bit count and that many NUL-terminated entries. A missing or damaged file returns
// false with descriptions empty, so a half-read list is not used.
bool CCameraMgr::ReadList(const char* name, std::vector<std::string>& descriptions) {
    descriptions.clear();
    std::vector<uint8_t> data;
    try {
        if (!ReadPackFile(name, data)) return false;
        CByteReader reader(data.data(), static_cast<uint32_t>(data.size()));
        // Even an empty name takes up its NUL, hence at least 1 byte per entry.
        uint32_t count = ReadCount(reader, 1);
        for (uint32_t k = 0; k < count; ++k) {
            const void* end = std::memchr(reader.Here(), 0, reader.Remaining());
            if (!end) throw CVogException("camera name not terminated");
            uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - reader.Here());
            descriptions.emplace_back(reinterpret_cast<const char*>(reader.Take(length + 1)), length);
        }
    } catch (const CVogException& e) {
        LOG_ERROR("CCameraMgr::LoadCameras", std::string("damaged camera list ") + name + ": " + e.what());
        descriptions.clear();
        return false;
    }
    return true;
}

void CCameraMgr::LoadCameras(int32_t kind) {
    if (kind < 0 || kind >= CAMERA_LIST_KINDS) return;
    SelectPack("Datas\\Camera.bin");
    std::vector<std::string> descriptions;
    if (!ReadList(s_cameraLists[kind], descriptions)) return;
    CameraListId list = CameraListOfKind(kind);
    for (const std::string& description : descriptions) AddCamera(list, new CCamera(description));
    // Cameras are appended while count is set from this file alone, so the list must be empty
    // beforehand for the two to agree.
    m_lists[list].count = static_cast<uint32_t>(descriptions.size());
    m_lists[list].index = 0;
}

void CCameraMgr::LoadStageLists(const char* opening, int32_t stage) {
    SelectPack("Datas\\Camera.bin");
    std::vector<std::string> descriptions;
    if (ReadList(opening, descriptions)) {
        for (const std::string& description : descriptions) AddCamera(CL_MAIN, new CCamera(description));
        m_lists[CL_MAIN].count = static_cast<uint32_t>(descriptions.size());
        m_lists[CL_MAIN].index = 0;
    }
    if (stage < 0 || stage >= STAGE_LISTS) return;
    if (!ReadList(s_stageCameraLists[stage], descriptions) || descriptions.empty()) return;
    delete new CCamera(descriptions[0]);  // the stage's opening shot is not played, but must exist
    CameraListId list = stage == 9 ? CL_SHOWTIME : CL_MAIN;
    for (size_t k = 1; k < descriptions.size(); ++k) AddCamera(list, new CCamera(descriptions[k]));
    // Adds to the opening cameras already counted: 2 of them and a stage file of 4 entries give 2
    // + 3 = 5 in CL_MAIN.
    m_lists[list].count += static_cast<uint32_t>(descriptions.size() - 1);
    m_lists[list].index = 0;
}

void CCameraMgr::LoadItemStageCameras(int32_t stage) { LoadStageLists("ItemOP.cdt", stage); }

void CCameraMgr::LoadStageCameras(int32_t stage) { LoadStageLists("chongwukaichang.cdt", stage); }

namespace {
// Sets the camera up at the first call only; later calls return the same object with whatever
// state it has gained. Its storage is static, so it must not go to AddCamera, whose cameras get
// deleted.
CCamera* StaticLookAt(CCamera& camera, bool& made, const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    if (!made) camera.InitLookAt(eye, at);
    made = true;
    return &camera;
}
}  // namespace

CCamera* CCameraMgr::GetDefaultFrontCamera() {
    static CCamera camera;
    static bool made = false;
    return StaticLookAt(camera, made, D3DXVECTOR3(0, 0, -110), D3DXVECTOR3(0, 0, 0));
}

// The plane z = 0 lies at depth 115, the distance GetNearPlaneProjection uses to show m_fViewWidth
// units across.
CCamera* CCameraMgr::GetFrontCamera() {
    static CCamera camera;
    static bool made = false;
    return StaticLookAt(camera, made, D3DXVECTOR3(0, 0, -115), D3DXVECTOR3(0, 0, 0));
}

CCamera* CCameraMgr::GetLowFrontCamera() {
    static CCamera camera;
    static bool made = false;
    return StaticLookAt(camera, made, D3DXVECTOR3(0, -25, -30), D3DXVECTOR3(0, -25, 0));
}
