/*
 * Builds the 3D note field of a chart: a root node, one scroll node per lane, judge lines, a board
 * and the note nodes. LoadNote checks and parses the chart, clears the former scene, has
 * BuildModels create the fixed parts and then turns each chart item into a node through
 * AddChartItem. The nodes hang below m_pRoot, which owns them, while m_notes and m_specials merely
 * point at them. Nodes also point into the control's texture lists, so ClearModels deletes nodes
 * before it empties those lists. Judged and hit lanes come back from the note engine through
 * listeners guarded by m_pAlive.
 */
#include "2DControl/CtlNotesShow.h"

#include <cmath>
#include <cstdio>

#include "2DControl/Delegate.h"
#include "2DControl/NoteNode.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/d3d9/D3D9.h"
#include "system/HierarchyResource.h"
#include "system/InputEvent.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/SceneNode.h"
#include "system/TextureMgr.h"
#include "system/UserSettings.h"

namespace Ctl2D {

namespace {

constexpr float kNotesShowHalfPi = 1.5707964f;
constexpr float kNotesShowPi = 3.1415927f;
constexpr const char* kNotesShowPack = "Datas\\3DNotes.bin";

plat::D3DXQUATERNION NotesShowTurn(const plat::D3DXVECTOR3& axis, float angle) {
    plat::D3DXQUATERNION q;
    plat::D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

// `first` applied, then `second`.
plat::D3DXQUATERNION NotesShowThen(const plat::D3DXQUATERNION& first, const plat::D3DXQUATERNION& second) {
    plat::D3DXQUATERNION q;
    // D3DXQuaternionMultiply yields the rotation of its first operand followed by that of its
    // second, so the order here matters: swapping them gives a different facing.
    plat::D3DXQuaternionMultiply(&q, &first, &second);
    return q;
}

const plat::D3DXVECTOR3 kNotesShowX(1, 0, 0);
const plat::D3DXVECTOR3 kNotesShowY(0, 1, 0);
const plat::D3DXVECTOR3 kNotesShowZ(0, 0, 1);

void NotesShowScale(CSceneNode* node, float scale) { node->SetScale(plat::D3DXVECTOR3(scale, scale, scale)); }

}  // namespace

// Takes a snapshot of the room and user settings. When either singleton is absent, its fields keep
// their default values.
NoteLanePlacement NoteLanePlacement::FromRoom() {
    NoteLanePlacement p;
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        p.roomMode = room->channelGroup;
        p.kindByte = room->GetKeyMode();
        p.variantByte = room->roomKind;
    }
    if (CUserSettings* settings = CUserSettings::Instance()) {
        p.viewMode = settings->GetViewMode();
        p.notesPadPos = settings->GetNotesPadPos();
    }
    return p;
}

// m_pAlive is a shared cell that holds this pointer. The engine listeners copy the shared_ptr, and
// the destructor nulls the cell, so later engine calls find null and do nothing.
CCtlNotesShow::CCtlNotesShow(bool sSet)
    : m_pRoot(new CSceneNode), m_bSSet(sSet), m_pAlive(std::make_shared<CCtlNotesShow*>(this)) {}

CCtlNotesShow::~CCtlNotesShow() {
    *m_pAlive = nullptr;
    // Must run while m_pRoot still exists, because clearing the scene deletes the nodes below it.
    ReleaseNotes();
    delete m_pRoot;
}

bool CCtlNotesShow::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent) {
    if (rect) m_rect = *rect;
    Listeners<CTL_EVT_KEYDOWN>().PushBack(MakeDelegateAdj(this, &CCtlElement::OnKey));
    return CCtlStatic::Create(picture, rect, parent, -1);
}

CNewNote* CCtlNotesShow::Engine() const { return m_pNoteMgr ? m_pNoteMgr->Note() : nullptr; }

void CCtlNotesShow::AttachNoteEngine(CNoteMgr* notes) {
    // The first manager stays until ReleaseNotes drops it. Without this test a second call would
    // register both listeners again, and each judgement would arrive twice.
    if (m_pNoteMgr || !notes) return;
    m_pNoteMgr = notes;
    CNewNote* engine = Engine();
    if (!engine) return;
    // The engine may outlive the control: its lists reach the control only while it lives.
    std::shared_ptr<CCtlNotesShow*> alive = m_pAlive;
    engine->m_laneJudgedListeners.push_back([alive](int32_t lane, bool hit) {
        if (*alive) (*alive)->OnLaneJudged(lane, hit);
    });
    engine->m_laneHitListeners.push_back([alive](int32_t lane) {
        if (*alive) (*alive)->OnLaneHit(lane);
    });
}

bool CCtlNotesShow::LoadNote(const std::string& songName, const NoteInfo* info) {
    const char* function = "Ctl2D::CCtlNotesShow::LoadNote";
    m_strLastError.clear();
    // The clock's speed goes into the chart parameters below. Without an engine the previous
    // m_fSpeed is used.
    if (CNewNote* engine = Engine()) m_fSpeed = engine->PlayClock().GetSpeed();
    const std::string path = NoteLaneChartPath(songName);
    if (path.empty()) return false;
    m_strChartPath = path;
    // Logs the reason and keeps it in m_strLastError. The plain false returns, for an empty path,
    // a missing file or too many measures, leave that string empty, so a caller can tell the two
    // kinds of failure apart.
    auto refuse = [&](const std::string& why) {
        LOG_ERROR(function, why + " (" + path + ")");
        m_strLastError = why;
        return false;
    };
    if (!IsMusicFolderPath(path)) return refuse("chart path outside the music folder");
    if (!info) return refuse("no check record");
    std::vector<uint8_t> payload;
    const NoteCheck check = ReadNoteContainer(path, NOTE_FILE_HEADER_BYTES, info, payload);
    if (check == NoteCheck::Missing) return false;
    if (check != NoteCheck::Ok) return refuse(NoteCheckText(check));
    NoteLaneParams params;
    params.difficulty = m_nDifficulty;
    params.speed = m_fSpeed;
    params.noteScale = m_fNoteScale;
    params.sSet = m_bSSet;
    params.laneChannelLimit = m_nLaneChannelLimit;
    NoteLaneChart chart;
    switch (ReadNoteLaneChart(payload.data(), payload.size(), params, chart)) {
        case NoteLaneRead::Ok: break;
        case NoteLaneRead::BadTag: return refuse(NOTE_LANE_TAG_ERROR);
        case NoteLaneRead::TooManyMeasures: return false;
        case NoteLaneRead::Damaged: return refuse("damaged chart packages");
    }

    // Every check lies above this point, so a chart that fails one leaves the models and holds of
    // the previous chart in place.
    ClearModels();
    SelectPack(kNotesShowPack);
    BuildModels();
    for (int k = 0; k < LANES; ++k) {
        CNoteNode* line = m_judgeLines[size_t(k)];
        // BuildModels creates the judge lines but does not attach them. Until this call the root
        // does not own them, and ClearModels would not delete them.
        m_pRoot->AttachChild(line);
        NotesShowScale(line, m_fNoteScale);
        SetLaneOrientation(line, k);
        // The direction mirrors the field: 1 puts the line at +JUDGE_Y, -1 at -JUDGE_Y. PlaceNote
        // negates the notes' y in the same way.
        line->SetPositionXYZ(LaneX(k), float(m_nDirection) * JUDGE_Y, 0.0f);
    }
    for (const NoteLaneItem& item : chart.items) AddChartItem(item);
    m_holds = std::move(chart.holds);
    m_bLoaded = true;
    return true;
}

void CCtlNotesShow::SetLaneOrientation(CSceneNode* node, int lane) const {
    // One yaw per lane, in quarter turns: -90, 180, 0 and 90 degrees for lanes 0 to 3. The turn
    // about x then tips the yawed mesh by -90 degrees.
    static constexpr float kYaw[LANES] = {-kNotesShowHalfPi, kNotesShowPi, 0.0f, kNotesShowHalfPi};
    node->SetOrientation(NotesShowThen(NotesShowTurn(kNotesShowY, kYaw[lane & 3]), NotesShowTurn(kNotesShowX, -kNotesShowHalfPi)));
}

// Appends one entry per number, even a 0 when there is no texture manager, so positions in the
// list stay fixed. Numbers may repeat: 0, 1, 0, 1 gives four entries from two files, and entry 2
// shows the same picture as entry 0.
void CCtlNotesShow::LoadTextures(std::vector<uint32_t>& list, const char* format, std::initializer_list<int> numbers) {
    for (int n : numbers) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        list.push_back(g_pTextureMgr ? g_pTextureMgr->Load(name, 1, true, false) : 0);
    }
}

void CCtlNotesShow::BuildModels() {
    // A placement that was set beforehand wins over the room's.
    if (!m_bPlacementSet) m_placement = NoteLanePlacement::FromRoom();
    const bool left = m_placement.LeftPad();
    if (m_nDirection == -1 && DownView()) {
        m_pRoot->SetOrientation(NotesShowTurn(kNotesShowX, m_fTilt));
        m_pRoot->SetPositionXYZ(left ? -39.4f : 0.0f, 2.0f, 0.0f);
    } else if (m_nDirection == -1) {
        m_fTilt = TILT;
        m_pRoot->SetOrientation(NotesShowTurn(kNotesShowX, m_fTilt));
        // The offset makes the tilt pivot around y = -36.225 instead of the origin. With direction
        // -1, that point turns to y = -36.225 cos, z = -36.225 sin; adding -36.225 (1 - cos) and
        // +36.225 sin brings it back to y = -36.225, z = 0.
        m_pRoot->SetPositionXYZ(0.0f, (1.0f - std::cos(m_fTilt)) * float(m_nDirection) * 36.225f,
                                float(m_nDirection) * std::sin(m_fTilt) * -36.225f);
    } else {
        m_pRoot->SetPositionXYZ(left || m_placement.roomMode == 6 ? -39.4f : 0.0f, 1.0f, 0.0f);
    }
    for (int k = 0; k < LANES; ++k) {
        // These nodes must exist before AddChartItem runs, since PlaceNote attaches each note to
        // the one of its lane.
        m_laneScroll[size_t(k)] = new CSceneNode;
        m_pRoot->AttachChild(m_laneScroll[size_t(k)]);
    }
    for (int k = 0; k < 4; ++k) m_boxTextures.push_back(g_pTextureMgr ? g_pTextureMgr->Load("baoxiang.dds", 1, true, false) : 0);

    const bool s = m_bSSet;
    if (g_pResourceMgr) {
        m_pNoteMesh = g_pResourceMgr->GetMesh(s ? "snotes.msh" : "notes.msh");
        m_pNoteHierarchy = g_pResourceMgr->GetHierarchy(s ? "snotes.hrc" : "notes.hrc");
        m_pSpecialHierarchy = g_pResourceMgr->GetHierarchy("fnotes.hrc");
        m_pJudgeMotion = g_pResourceMgr->GetMotion(s ? "sjudgeline1.mot" : "judgeline.mot");
        m_pSpecialMotion = g_pResourceMgr->GetMotion(s ? "snotes2.mot" : "fnotes.mot");
    }
    if (s) {
        // All three sets get the same pictures here, so an item's texSet makes no visible
        // difference in this mode.
        for (auto& set : m_noteTextures) LoadTextures(set, "snotes1_%d_.dds", {0, 1, 0, 1});
        for (auto& set : m_longTextures) LoadTextures(set, "slong1_%d.dds", {0, 1});
        LoadTextures(m_judgeTextures, "sjudgeline1_%d_.dds", {0, 1, 2});
    } else {
        LoadTextures(m_noteTextures[0], "notes_%d.dds", {0, 1, 2, 3});
        LoadTextures(m_noteTextures[1], "notes1_%d.dds", {0, 1, 2, 3});
        LoadTextures(m_noteTextures[2], "notes2_%d.dds", {0, 1, 2, 3});
        LoadTextures(m_longTextures[0], "long_0_%d.dds", {0, 1});
        LoadTextures(m_longTextures[1], "long_1_%d.dds", {0, 1});
        LoadTextures(m_judgeTextures, "judgeline_%d.dds", {0, 1, 2});
    }
    for (auto& line : m_judgeLines) {
        line = MakeNode(s ? "sjudgeline1.msh" : "judgeline.msh", s ? "sjudgeline1.hrc" : "judgeline.hrc");
        // The node keeps a pointer to the list, not a copy, so the list must outlive the node.
        line->m_pTextures = &m_judgeTextures;
    }

    const bool flatBoard = m_nDirection == 1 || DownView();
    m_pBoard = MakeNode(flatBoard ? "notes_board.msh" : "notes_board2.msh", "judgeline.hrc");
    m_pRoot->AttachChild(m_pBoard);
    NotesShowScale(m_pRoot, ROOT_SCALE);
    // The board's facing depends on the direction alone, whereas its mesh above also depends on
    // the view.
    if (m_nDirection == -1)
        m_pBoard->SetOrientation(NotesShowThen(NotesShowTurn(kNotesShowX, kNotesShowHalfPi), NotesShowTurn(kNotesShowZ, kNotesShowPi)));
    else
        m_pBoard->SetOrientation(NotesShowTurn(kNotesShowX, -kNotesShowHalfPi));
    m_pBoard->SetPositionXYZ(0.0f, 0.0f, 0.0f);
    NotesShowScale(m_pBoard, 0.39f);
}

CNoteNode* CCtlNotesShow::MakeNode(const char* mesh, const char* hierarchy) {
    return AdoptNode(g_pResourceMgr ? g_pResourceMgr->GetMesh(mesh) : nullptr, hierarchy);
}

CNoteNode* CCtlNotesShow::MakeLongNode(const char* mesh, const char* hierarchy, float length) {
    // The mesh is loaded for this one length, unlike MakeNode's, which is fetched by name only.
    return AdoptNode(g_pResourceMgr ? g_pResourceMgr->LoadLongNote(mesh, length) : nullptr, hierarchy);
}

CNoteNode* CCtlNotesShow::AdoptNode(CMeshResource* mesh, const char* hierarchy) {
    CHierarchyResource* h = g_pResourceMgr ? g_pResourceMgr->GetHierarchy(hierarchy) : nullptr;
    auto* node = new CNoteNode(mesh, h);
    // The node's model holds its own references from here on.
    if (g_pResourceMgr) {
        g_pResourceMgr->Release(mesh);
        g_pResourceMgr->Release(h);
    }
    return node;
}

// Copies the item's identity to the node and hangs it below its lane's scroll node, so moving that
// node carries all the lane's notes along. With direction -1 a y0 of 10 becomes -10. The tree owns
// the node afterwards.
void CCtlNotesShow::PlaceNote(CNoteNode* node, const NoteLaneItem& item, float z) {
    node->m_nId = item.id;
    node->m_nEvent = item.event;
    node->m_nMeasure = item.measure;
    node->m_nTick = item.tick;
    node->m_nEventIndex = item.eventIndex;
    node->m_nLane = item.lane;
    node->m_fScale = m_fNoteScale;
    node->SetPositionXYZ(LaneX(item.lane), float(m_nDirection) * item.y0, z);
    m_laneScroll[item.lane & 3]->AttachChild(node);
}

void CCtlNotesShow::AddChartItem(const NoteLaneItem& item) {
    // Items past the last lane are dropped; the mask in PlaceNote would otherwise fold them onto
    // another lane.
    if (item.lane >= LANES) return;
    const bool s = m_bSSet;
    switch (item.kind) {
        case NoteLaneItem::LongBody: {
            CNoteNode* body = MakeLongNode(s ? "slong1.msh" : "long.msh", s ? "slong1.hrc" : "long.hrc", item.length);
            body->m_pTextures = &m_longTextures[1];
            PlaceNote(body, item, 0.0f);
            if (body->GetModel()) body->GetModel()->DetachAll();
            body->m_nLink = item.link;
            body->SetLongLength(item.length);
            NotesShowScale(body, m_fNoteScale);
            // The quarter turn brings the mesh's z axis onto +y. For direction -1 the half turn
            // about z points it to -y, in step with the negated positions.
            plat::D3DXQUATERNION turn = NotesShowTurn(kNotesShowX, -kNotesShowHalfPi);
            if (m_nDirection == -1) turn = NotesShowThen(turn, NotesShowTurn(kNotesShowZ, kNotesShowPi));
            body->SetOrientation(turn);
            m_notes.push_back(body);
            return;
        }
        case NoteLaneItem::Companion: {
            CNoteNode* companion = MakeNode("snotes2.msh", "snotes2.hrc");
            PlaceNote(companion, item, -2.0f);
            // Must follow PlaceNote, which has just stored the item's id. The companion goes into
            // m_specials and carries id 0 instead of that id.
            companion->m_nId = 0;
            companion->SetOrientation(NotesShowTurn(kNotesShowX, kNotesShowHalfPi));
            companion->PlayMotion(m_pSpecialMotion, true, false, 0.0f, 0.0f);
            if (companion->GetModel()) companion->GetModel()->DetachAll();
            m_specials.push_back(companion);
            return;
        }
        case NoteLaneItem::Note: {
            CNoteNode* note = MakeNode(s ? "snotes1.msh" : "notes.msh", s ? "snotes1.hrc" : "notes.hrc");
            // texSet has to be 0, 1 or 2, one for each note texture set.
            note->m_pTextures = &m_noteTextures[size_t(item.texSet)];
            PlaceNote(note, item, -2.0f);
            NotesShowScale(note, m_fNoteScale);
            // Notes of the s set face the same way in every lane; the others are yawed by lane.
            if (s)
                note->SetOrientation(NotesShowTurn(kNotesShowX, -kNotesShowHalfPi));
            else
                SetLaneOrientation(note, item.lane);
            m_notes.push_back(note);
            return;
        }
    }
}

// Also lets go of the manager, so AttachNoteEngine accepts a new one. ClearModels alone keeps it,
// which is what a reload in LoadNote needs.
void CCtlNotesShow::ReleaseNotes() {
    ClearModels();
    m_pNoteMgr = nullptr;
}

void CCtlNotesShow::ClearModels() {
    // The nodes' models give their meshes and hierarchies back as they are deleted.
    m_notes.clear();
    m_specials.clear();
    // Deletes the nodes while the texture lists they point to are still filled. The pointers reset
    // below would otherwise dangle.
    if (m_pRoot) m_pRoot->DeleteChildren();
    m_laneScroll.fill(nullptr);
    m_judgeLines.fill(nullptr);
    m_pBoard = nullptr;
    if (g_pTextureMgr) {
        for (auto* list : {&m_noteTextures[0], &m_noteTextures[1], &m_noteTextures[2], &m_longTextures[0],
                           &m_longTextures[1], &m_judgeTextures, &m_boxTextures})
            for (uint32_t texture : *list) g_pTextureMgr->Release(texture);
    }
    for (auto& set : m_noteTextures) set.clear();
    for (auto& set : m_longTextures) set.clear();
    m_judgeTextures.clear();
    m_boxTextures.clear();
    if (g_pResourceMgr) {
        g_pResourceMgr->Release(m_pNoteMesh);
        g_pResourceMgr->Release(m_pNoteHierarchy);
        g_pResourceMgr->Release(m_pSpecialHierarchy);
        g_pResourceMgr->Release(m_pJudgeMotion);
        g_pResourceMgr->Release(m_pSpecialMotion);
    }
    // Nulling the pointers keeps a second ClearModels, such as the destructor's after
    // ReleaseNotes, from giving the same references back twice.
    m_pNoteMesh = nullptr;
    m_pNoteHierarchy = m_pSpecialHierarchy = nullptr;
    m_pJudgeMotion = m_pSpecialMotion = nullptr;
    m_holds.clear();
    m_bLoaded = false;
    m_bSpecialsMade = false;
}

}  // namespace Ctl2D
