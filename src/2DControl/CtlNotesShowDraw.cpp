// The 3D note lane's frame: the lanes scrolled by the engine's position, judged notes taken off,
// long notes pinned and shortened while held, the judge lines bouncing under pressed keys, and
// the effects played on the lanes.
#include "2DControl/CtlNotesShow.h"

#include <cmath>

#include "2DControl/NoteNode.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/d3d9/D3D9.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InputEvent.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/SceneNode.h"
#include "system/UserSettings.h"

namespace Ctl2D {

namespace {

void NotesDrawSetDevice(plat::D3DRENDERSTATETYPE state, uint32_t value) {
    if (plat::CD3DDevice* device = CurrentRenderDevice()) device->SetRenderState(state, value);
}

// The kind is the low two bits of the event's top byte, so 0x02000000 gives 2. UpdateNotes drops
// kind 0 once judged, pins kind 2 as the start of a long note and shortens kind 3 as its body.
int32_t NotesDrawKind(const CNoteNode& node) { return (node.m_nEvent >> 24) & 3; }

// Stands in when the engine has no hold records, so UpdateNotes can loop over a reference without
// a null test.
const std::vector<NoteLongNote> kNotesDrawNoHolds;

// A node's place from its parent's, without posing its model or walking its children: a chart
// holds far more notes than the few in view, and only those drawn need their bones.
void NotesDrawPlace(CSceneNode* node) {
    // The parent must be placed first in the same frame: root, then lane scroll, then note.
    // Otherwise the note is worked out from the parent's previous place.
    node->ComputeWorldTransform();
    node->m_bDirty = 1;
}

// The model posed at its place, just before it is drawn.
void NotesDrawPose(CSceneNode* node) {
    node->Update();
    node->m_bDirty = 0;
}

}  // namespace

// The lane's rectangle is moved to its own origin before the conversion, since LocalRectToScreen
// is given local coordinates.
plat::RECT CCtlNotesShow::ScreenRect() const {
    return LocalRectToScreen(plat::RECT{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top});
}

void CCtlNotesShow::DrawNode(CNoteNode* node) {
    IRenderable* renderable = node->Renderable();
    // Direction +1 takes view 1 even when the down view is set; only direction -1 tells the down
    // view (255) from the tilted one (2).
    const uint32_t view = m_nDirection == 1 ? 1 : DownView() ? 255 : 2;
    DrawModels(ScreenRect(), &renderable, 1, view, 0);
    ++m_nDrawn;
}

// A missing track or an event index outside the package counts as not judged, so such a note stays
// in the scene and goes on scrolling.
bool CCtlNotesShow::NoteJudged(CNewNote& engine, const CNoteNode& node) const {
    const NotePackage* package = engine.LaneTrack(node.m_nMeasure, node.m_nLane);
    if (!package || node.m_nEventIndex < 0 || size_t(node.m_nEventIndex) >= package->events.size()) return false;
    return CNewNote::IsLaneStampJudged(package->events[size_t(node.m_nEventIndex)]);
}

void CCtlNotesShow::DropNode(std::vector<CNoteNode*>& list, size_t index) {
    // A judged note is never shown again: it leaves the scene with its model and resources.
    delete list[index];
    // The next note slides into this index, so the calling loops must go on without advancing it.
    list.erase(list.begin() + std::ptrdiff_t(index));
}

bool CCtlNotesShow::Render(CCtlBase* parent) {
    // Reset before the early returns, so a hidden or unloaded lane reports 0 drawn nodes instead
    // of the last frame's count.
    m_nDrawn = 0;
    if (!IsVisible() || !CCtlBase::Render(parent)) return false;
    CNewNote* engine = Engine();
    // Nothing is drawn without a chart or an engine, or in engine states 4 and 5, yet the result
    // is still true; false is kept for a hidden control or a failed base Render.
    if (!m_bLoaded || !engine || engine->m_state == 4 || engine->m_state == 5) return true;
    const bool tilted = m_nDirection == -1 && !DownView();

    NotesDrawPlace(m_pRoot);
    m_pBoard->UpdateTransform(1);
    if (tilted) {
        // Diffuse comes from the vertex colours for all the tilted drawing that follows. The end
        // of Render sets the source back to the material.
        NotesDrawSetDevice(plat::D3DRS_DIFFUSEMATERIALSOURCE, plat::D3DMCS_COLOR1);
        m_pBoard->ScrollBoard(0.002f);
    }
    DrawNode(m_pBoard);

    for (int i = 0; i < LANES; ++i) {
        const int32_t down = m_pNoteMgr->m_laneKeyDown[size_t(i)];
        // m_lanePressed is a latch: it clears only when the key value is back to 0, so a key that
        // stays at 1 over many frames starts the bounce once.
        if (down == 0) {
            m_lanePressed[size_t(i)] = 0;
        } else if (down == 1) {
            PlayLanePress(i);
            engine->m_keyFlashOn[size_t(i)] = 0;
        }
        CNoteNode* line = m_judgeLines[size_t(i)];
        line->AnimateTexture();
        line->UpdateTransform(1);
        if (tilted) line->FadeByDepth(0.0f);
        DrawNode(line);
    }

    if (!m_notes.empty()) {
        // Notes sit at minus their tick times speed times 0.8, so this scroll brings a note to
        // JUDGE_Y when the position equals its tick. At speed 1, direction +1 and position 192 the
        // lane is at 153.6 + 92 = 245.6, and a note of tick 192 at -153.6 ends up at 92. Direction
        // -1 mirrors both signs.
        const float y = float(m_nDirection) * (m_fSpeed * 0.8f * engine->m_position + JUDGE_Y);
        for (CSceneNode* lane : m_laneScroll) {
            lane->SetPositionXYZ(0.0f, y, 0.0f);
            NotesDrawPlace(lane);
        }
    }
    UpdateNotes(*engine);
    UpdateSpecials(*engine);

    // Leaves the device with alpha as texture times diffuse and with diffuse from the material, so
    // the lane's vertex colour setting does not carry over into later drawing.
    if (plat::CD3DDevice* device = CurrentRenderDevice()) {
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, plat::D3DTA_TEXTURE);
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
    }
    NotesDrawSetDevice(plat::D3DRS_DIFFUSEMATERIALSOURCE, plat::D3DMCS_MATERIAL);
    return true;
}

void CCtlNotesShow::UpdateNotes(CNewNote& engine) {
    const std::vector<NoteLongNote>* engineHolds = engine.HoldRecords();
    const std::vector<NoteLongNote>& holds = engineHolds ? *engineHolds : kNotesDrawNoHolds;
    // Multiplying by the direction mirrors heights, so the same comparisons serve lanes running
    // either way.
    const float judge = float(m_nDirection) * m_judgeLines[0]->m_vWorldPosition.y;
    // Holds, per lane, the id of the long-note start matched to a hold record so far in this pass.
    // A body is updated only if its link equals that id, so a start must stand before its body in
    // m_notes.
    std::array<int32_t, LANES> startId;
    startId.fill(-1);
    for (size_t i = 0; i < m_notes.size();) {
        CNoteNode* node = m_notes[i];
        const int32_t kind = NotesDrawKind(*node);
        const int32_t lane = node->m_nLane & 3;
        CSceneNode* scroll = m_laneScroll[size_t(lane)];
        if (kind == 0) {
            node->AnimateTexture();
            NotesDrawPlace(node);
            node->m_nState = NoteJudged(engine, *node) ? 1 : 0;
            if (node->m_nState == 1) {
                DropNode(m_notes, i);
                // No advance of i here: DropNode has already moved the next note into this slot.
                continue;
            }
        } else if (kind == 2) {
            NotesDrawPlace(node);
            // Hold records count ticks from the start of the song, 192 to a measure: measure 2,
            // tick 48 is 432.
            const int32_t start = node->m_nMeasure * 192 + node->m_nTick;
            for (const NoteLongNote& hold : holds) {
                if (hold.lane != lane || hold.measure != node->m_nMeasure || hold.startTick != start) continue;
                startId[size_t(lane)] = node->m_nId;
                node->m_nState = hold.state;
                if (hold.state == 2) {
                    // Cancels the lane's scroll so the head of a held note stays on the judge
                    // height. With direction +1 and the scroll at 245.6, the local y becomes 92 -
                    // 245.6 = -153.6. The node was placed before this move, so it has to be placed
                    // again.
                    node->SetPositionXYZ(node->m_vLocalPosition.x, float(m_nDirection) * JUDGE_Y - scroll->m_vLocalPosition.y,
                                         node->m_vLocalPosition.z);
                    NotesDrawPlace(node);
                } else if (hold.state == 1 || hold.state == 5) {
                    // Hiding is final as far as this method goes: nothing here turns the flag on
                    // again.
                    node->m_bVisible = 0;
                }
            }
        } else if (kind == 3) {
            NotesDrawPlace(node);
            if (startId[size_t(lane)] == node->m_nLink) {
                const int32_t end = node->m_nMeasure * 192 + node->m_nTick;
                for (const NoteLongNote& hold : holds) {
                    if (hold.lane != lane || hold.endTick != end) continue;
                    node->m_nState = hold.state;
                    break;
                }
                const float d = float(m_nDirection) * node->m_vWorldPosition.y;
                if (node->m_nState == 2 && d < 230.0f && d + node->m_fLength >= judge) {
                    // What is left of a held body is the height between its end and the judge
                    // line. Dividing by the cosine of the tilt turns that height into a distance
                    // along the lane.
                    const float length = (judge - d) / std::cos(m_fTilt);
                    // Goes from world units to the node's own: 2.5396824 is 1 / ROOT_SCALE. With
                    // no tilt and a note scale of 1, 20 world units left give a length of about
                    // 50.8.
                    node->SetLongLength(length / node->m_fScale * 2.5396824f);
                    if (length <= 0.0f) node->m_bVisible = 0;
                }
                if (node->m_nState != 0 && node->m_nState != 2) node->ApplySubsetTextures();
                if (node->m_nState == 1 || node->m_nState == 5) node->m_bVisible = 0;
            }
        } else {
            NotesDrawPlace(node);
        }
        // Advanced before the visibility and view tests, so their continue statements cannot stall
        // the loop on one note.
        ++i;
        if (!node->m_bVisible) continue;
        // Long-note parts far out of view are left undrawn too: a chart's long notes ahead would
        // otherwise all be drawn every frame.
        const float y = node->m_vWorldPosition.y;
        const float d = float(m_nDirection) * y;
        // The body's length in world units, the reverse of the conversion used when shortening:
        // 100 at scale 1 reaches 39.375.
        const float reach = node->m_fLength * node->m_fScale * ROOT_SCALE;
        // A body is drawn while any part of its span lies between -120 and 120, other notes only
        // while their own origin does. A body at d = -150 with a reach of 39.375 ends at about
        // -110.6 and is still drawn.
        const bool inView = kind == 3 ? (d < 120.0f && d + reach > -120.0f) : (y > -120.0f && y < 120.0f);
        if (!inView) continue;
        if (m_nDirection == -1) node->FadeByDepth(scroll->m_vLocalPosition.y);
        NotesDrawPose(node);
        DrawNode(node);
    }
}

// Specials share the lane scrolls, so Render must have placed the lanes before this runs. They
// have no hold states: a note is either judged and deleted or drawn when in view.
void CCtlNotesShow::UpdateSpecials(CNewNote& engine) {
    const bool tilted = m_nDirection == -1 && !DownView();
    for (size_t i = 0; i < m_specials.size();) {
        CNoteNode* node = m_specials[i];
        node->m_nState = NoteJudged(engine, *node) ? 1 : 0;
        if (node->m_nState == 1) {
            DropNode(m_specials, i);
            continue;
        }
        ++i;
        NotesDrawPlace(node);
        const float y = node->m_vWorldPosition.y;
        if (y <= -120.0f || y >= 120.0f) continue;
        if (tilted) node->FadeByDepth(m_laneScroll[size_t(node->m_nLane & 3)]->m_vLocalPosition.y);
        NotesDrawPose(node);
        DrawNode(node);
    }
}

void CCtlNotesShow::PlayLanePress(int32_t lane) {
    // The latch is set here and cleared by Render on key release, so repeated calls during one
    // press do not restart the motion. With m_bSSet nothing plays and the latch stays clear.
    if (lane < 0 || lane >= LANES || m_lanePressed[size_t(lane)] || m_bSSet) return;
    m_judgeLines[size_t(lane)]->PlayMotion(m_pJudgeMotion, false, false, 0.0f, 0.0f);
    m_lanePressed[size_t(lane)] = 1;
}

// UpdateElement calls this on every update. It does nothing until the engine has its special notes
// ready, then builds them once and sets m_bSpecialsMade.
void CCtlNotesShow::MakeSpecialNotes(CNewNote& engine) {
    if (m_bSpecialsMade || !m_bLoaded || !engine.SpecialNotesReady()) return;
    SelectPack("Datas\\3DNotes.bin");
    for (const NoteCell& cell : engine.SpecialNoteCells()) {
        // Channels 2 to 5 become lanes 0 to 3; cells of other channels are skipped.
        const int32_t lane = cell.channel - 2;
        if (lane < 0 || lane >= LANES) continue;
        const NotePackage* package = engine.LaneTrack(cell.measure, lane);
        // The event index is the tick divided by the spacing of the track's events. With 16 events
        // the spacing is 192 / 16 = 12, so tick 36 gives index 3. NoteJudged later reads that
        // event, so a wrong index would tie the note to another one's judgement.
        const int32_t n = package && package->count ? package->count : 192;
        CNoteNode* node = MakeNode("fnotes.msh", "fnotes.hrc");
        node->m_nMeasure = cell.measure;
        node->m_nTick = cell.tick;
        // More than 192 events would make the spacing 0: such a note keeps index 0.
        const int32_t spacing = 192 / n;
        node->m_nEventIndex = spacing > 0 ? cell.tick / spacing : 0;
        node->m_nLane = uint8_t(lane);
        node->m_fScale = m_fNoteScale;
        // Must use the same speed and 0.8 factor as the scroll in Render, or the note would miss
        // the judge line at its tick.
        node->SetPositionXYZ(LaneX(lane), float(m_nDirection) * -float(cell.measure * 192 + cell.tick) * m_fSpeed * 0.8f,
                             -2.0f);
        plat::D3DXQUATERNION turn;
        const plat::D3DXVECTOR3 x(1, 0, 0);
        // A quarter turn about the x axis.
        plat::D3DXQuaternionRotationAxis(&turn, &x, 1.5707964f);
        node->SetOrientation(turn);
        m_laneScroll[size_t(lane)]->AttachChild(node);
        node->PlayMotion(m_pSpecialMotion, true, false, 0.0f, 0.0f);
        if (node->GetModel()) node->GetModel()->DetachAll();
        m_specials.push_back(node);
    }
    m_bSpecialsMade = true;
}

void CCtlNotesShow::UpdateElement() {
    if (CNewNote* engine = Engine()) MakeSpecialNotes(*engine);
    CCtlElement::UpdateElement();
}

bool CCtlNotesShow::HandleInput(const InputEvent& input) {
    // Key presses go to the listeners, but the result is false for every input, so the control
    // never claims one.
    if (input.type == INPUT_KEY_DOWN)
        FireListeners3(Listeners<CTL_EVT_KEYDOWN>(), input.param1, input.param2, static_cast<CCtlElement*>(this));
    return false;
}

void CCtlNotesShow::Show(bool visible) {
    // Stops the four lane effects on showing as well as hiding; the two side effects are left as
    // they are.
    for (int i = 0; i < LANES; ++i) m_effects[size_t(i)].Stop();
    CCtlDragView::Show(visible);
}

// Gives the view and projection for effects drawn inside the lane's rectangle. Both stay identity
// when there is no camera manager or the rectangle has no width.
void CCtlNotesShow::AimEffectCamera(plat::D3DXMATRIX* view, plat::D3DXMATRIX* projection) const {
    plat::D3DXMatrixIdentity(view);
    plat::D3DXMatrixIdentity(projection);
    CCameraMgr* cameras = g_pCameraMgr;
    if (!cameras) return;
    const plat::RECT rect = ScreenRect();
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0) return;
    // The shared camera manager is borrowed: its view becomes 128 wide with the rectangle's
    // proportions, so 256 by 512 gives 128 by 256. The dirty flags make it work out the projection
    // again from that size.
    cameras->m_fViewWidth = 128.0f;
    cameras->m_fViewHeight = float(128 * height / width);
    cameras->m_bProjectionDirty = cameras->m_bNearProjectionDirty = 1;
    // The camera and projection must be chosen together: the front pair for direction +1 and the
    // down view, the low front pair for the tilted lane.
    const bool front = m_nDirection == 1 || DownView();
    CCamera* camera = front ? CCameraMgr::GetFrontCamera() : CCameraMgr::GetLowFrontCamera();
    const plat::D3DXVECTOR3 eye = camera->GetEye(), at = camera->GetAt(), up = camera->GetUp();
    plat::D3DXMatrixLookAtLH(view, &eye, &at, &up);
    *projection = front ? cameras->GetNearPlaneProjection() : cameras->GetNearPlaneProjection42();
    uint32_t screenWidth = 800, screenHeight = 600;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        screenWidth = uint32_t(settings->m_nScreenWidth);
        screenHeight = uint32_t(settings->m_nScreenHeight);
    }
    // The manager goes back to the screen size from the user settings, or 800 by 600 without them,
    // and is marked dirty again so later users do not get the lane's projection.
    cameras->m_fViewWidth = float(screenWidth);
    cameras->m_fViewHeight = float(screenHeight);
    cameras->m_bProjectionDirty = cameras->m_bNearProjectionDirty = 1;
}

void CCtlNotesShow::PlayEffect(C3DEft& effect, int32_t id, const plat::D3DXVECTOR3& at,
                               const plat::D3DXVECTOR3& rotation, const plat::D3DXVECTOR3& scale) {
    plat::D3DXMATRIX view, projection;
    // Aimed afresh at each play, so the effect follows the lane's present rectangle and direction.
    AimEffectCamera(&view, &projection);
    effect.Play(id, 2, 2, 1, &view, &projection);
    const plat::RECT rect = ScreenRect();
    effect.SetViewport(rect.left, rect.top, rect.right, rect.bottom);
    effect.SetTransform(at.x, at.y, at.z, rotation.x, rotation.y, rotation.z, scale.x, scale.y, scale.z);
}

namespace {
// Turn about z in degrees for lanes 0 to 3, so one effect serves all four lanes.
constexpr float kNotesDrawLaneAngle[4] = {90.0f, 180.0f, 0.0f, -90.0f};
}

void CCtlNotesShow::OnLaneJudged(int32_t lane, bool hit) {
    // A judgement that arrives while the lane is hidden or its judge line is not built is dropped.
    if (lane < 0 || lane >= LANES || !IsVisible() || !m_judgeLines[size_t(lane)]) return;
    C3DEft& effect = m_effects[size_t(lane)];
    const plat::D3DXVECTOR3 at = m_judgeLines[size_t(lane)]->m_vWorldPosition;
    if (m_bSSet) {
        PlayEffect(effect, hit ? 63 : 62, at, plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR3(10, 10, 10));
        return;
    }
    // Only a miss cuts off the lane's running effect before the new one starts.
    if (!hit) effect.Stop();
    PlayEffect(effect, hit ? 59 : 58, at, plat::D3DXVECTOR3(TiltDegrees(), 0, kNotesDrawLaneAngle[lane]),
               plat::D3DXVECTOR3(18, 18, 18));
}

void CCtlNotesShow::OnLaneHit(int32_t lane) {
    // Comes before the checks, so even a call with a lane out of range ends the effects of all
    // four lanes.
    for (int i = 0; i < LANES; ++i) m_effects[size_t(i)].Stop();
    if (lane < 0 || lane >= LANES || !IsVisible() || m_bSSet || !m_judgeLines[size_t(lane)]) return;
    PlayEffect(m_effects[size_t(lane)], 60, m_judgeLines[size_t(lane)]->m_vWorldPosition,
               plat::D3DXVECTOR3(TiltDegrees(), 0, kNotesDrawLaneAngle[lane]), plat::D3DXVECTOR3(18, 18, 18));
}

void CCtlNotesShow::PlaySideEffects() {
    C3DEft& left = m_effects[4];
    C3DEft& right = m_effects[5];
    left.Stop();
    right.Stop();
    const bool tilted = m_nDirection == -1 && !DownView();
    // In the tilted view the two effects stand evenly about x = 0; otherwise both lie to the left,
    // about a centre near -37.8.
    const float xl = tilted ? -25.59375f : -58.892498f;
    const float xr = tilted ? 25.59375f : -16.682499f;
    const float y = tilted ? -43.3125f : -47.25f;
    const plat::D3DXVECTOR3 rotation(TiltDegrees(), 0, 0), scale(5, 10, 5);
    PlayEffect(left, 39, plat::D3DXVECTOR3(xl, y, 0), rotation, scale);
    PlayEffect(right, 39, plat::D3DXVECTOR3(xr, y, 0), rotation, scale);
}

void CCtlNotesShow::StopAllEffects() {
    for (C3DEft& effect : m_effects) effect.Stop();
}

}  // namespace Ctl2D
