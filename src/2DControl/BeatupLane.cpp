/*
 * Runs a board of worm lanes: a byte grid fills the lanes with worms, and each Update judges
 * latched key presses, advances the animation, updates the worms and removes those that are gone
 * or have escaped. The base class holds the lanes, the timing and the frame choice, while the
 * derived lane class supplies Judge and HasEscaped, places the worms and takes the keys. Keys only
 * set flags in OnKey; the next Update on a board with lanes consumes them through Judge. Build has
 * to succeed before Update does anything, and results go out through the panel's Fire calls when a
 * panel is set.
 */
#include "2DControl/BeatupLane.h"

#include "2DControl/BeatupWorm.h"
#include "2DControl/CtlBeatupNote.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "system/TextureMgr.h"

#include <algorithm>

namespace Ctl2D {

CBeatupLaneBase::~CBeatupLaneBase() { ClearLanes(); }

// Bad arguments leave the current lanes untouched, but a missing factory is noticed only after
// they have been cleared. The grid must hold laneCount * columnCount bytes.
bool CBeatupLaneBase::Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount) {
    if (grid == nullptr || laneCount < 0 || columnCount < 0) return false;
    ClearLanes();
    if (m_pFactory == nullptr) return false;
    m_lanes.resize(static_cast<size_t>(laneCount));
    // One slot per lane is enough, since a lane can score at most once per judgement; -1 marks a
    // free slot.
    m_hits.assign(static_cast<size_t>(laneCount), -1);
    for (int32_t r = 0; r < laneCount; ++r) {
        for (int32_t c = 0; c < columnCount; ++c) {
            // The grid is stored row by row and zero means no worm. With 8 columns, lane 2 column
            // 3 reads byte 19.
            if (grid[static_cast<size_t>(r) * static_cast<size_t>(columnCount) + static_cast<size_t>(c)] == 0)
                continue;
            IBeatupWorm* worm = m_pFactory->Create();
            worm->SetGridPos(c, r);
            worm->SetEngine(this);
            m_lanes[static_cast<size_t>(r)].push_back(worm);
        }
    }
    m_nLaneCount = laneCount;
    m_nColumnCount = columnCount;
    return true;
}

// The lanes own their worms, and the destructor comes through here too, so a factory that is set
// must outlive this object.
void CBeatupLaneBase::ClearLanes() {
    for (Lane& lane : m_lanes) {
        for (IBeatupWorm* worm : lane) {
            if (m_pFactory != nullptr)
                m_pFactory->Destroy(worm);
            else
                delete worm;
        }
    }
    m_lanes.clear();
    m_hits.clear();
}

void CBeatupLaneBase::TickFrameTimer() {
    m_nThisTick = plat::timeGetTime();
    // Milliseconds become seconds, so a 16 ms gap gives 0.016. The first tick has no predecessor
    // and counts as one full second.
    m_fFrameTime = m_bHasLastTick ? static_cast<float>(m_nThisTick - m_nLastTick) * 0.001f : 1.0f;
    m_nLastTick = m_nThisTick;
    m_bHasLastTick = true;
}

void CBeatupLaneBase::SetAnimationStart(int64_t time) {
    // -1 stands for the current time; other values are cut to 32 bits.
    m_nAniStart = time == -1 ? plat::timeGetTime() : static_cast<uint32_t>(time);
}

// The pointer refers into m_lanes, so it must not be kept across Build or ClearLanes.
IBeatupLane::Lane* CBeatupLaneBase::GetLane(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_lanes.size()) return nullptr;
    return &m_lanes[static_cast<size_t>(index)];
}

int32_t CBeatupLaneBase::WormsLeft() const {
    size_t count = 0;
    for (const Lane& lane : m_lanes) count += lane.size();
    return static_cast<int32_t>(count);
}

int32_t CBeatupLaneBase::GetPanelWidth() const { return m_pPanel != nullptr ? m_pPanel->GetSourceWidth() : 0; }

int32_t CBeatupLaneBase::GetPanelHeight() const { return m_pPanel != nullptr ? m_pPanel->GetSourceHeight() : 0; }

// The index must be valid. Erasing keeps the order of the remaining worms, which Judge relies on,
// and moves the next worm into this index.
void CBeatupLaneBase::DestroyAt(Lane& lane, size_t index) {
    IBeatupWorm* worm = lane[index];
    lane.erase(lane.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_pFactory != nullptr)
        m_pFactory->Destroy(worm);
    else
        delete worm;
}

bool CBeatupLaneBase::RemoveWorm(IBeatupWorm* worm) {
    if (worm == nullptr) return false;
    int32_t column = 0;
    int32_t laneIndex = 0;
    // The worm is asked for its row before it is looked up, so it must still be alive. Only that
    // lane is searched.
    worm->GetGridPos(&column, &laneIndex);
    Lane* lane = GetLane(laneIndex);
    if (lane == nullptr) return false;
    for (size_t i = 0; i < lane->size(); ++i) {
        if ((*lane)[i] == worm) {
            DestroyAt(*lane, i);
            return true;
        }
    }
    return false;
}

void CBeatupLaneBase::Update() {
    if (m_lanes.empty()) return;
    std::fill(m_hits.begin(), m_hits.end(), -1);
    // Judging comes before the worms are updated, so a press is measured against the positions
    // left by the previous Update.
    if (Judge(m_hits) && m_pPanel != nullptr) m_pPanel->FireHit(this, m_hits);
    TickFrameTimer();
    // At most one animation step is taken per Update, however long the frame was. Both counters
    // share this interval but wrap at their own frame counts.
    if (m_nThisTick - m_nAniStart >= m_nAniInterval) {
        m_nAniStart = m_nThisTick;
        m_nAniCounter = (m_nAniCounter + 1) % m_nTexEachAni;
        m_nAniCounterRef = (m_nAniCounterRef + 1) % m_nTexEachAniRef;
    }
    static const std::vector<PicRecord> kNoFrames;
    const std::vector<PicRecord>& styles = m_pPanel != nullptr ? m_pPanel->StyleFrames() : kNoFrames;
    const std::vector<PicRecord>& beaten = m_pPanel != nullptr ? m_pPanel->BeatenFrames() : kNoFrames;
    // A style without enough frames shows none rather than another style's.
    auto frameAt = [](const std::vector<PicRecord>& frames, int64_t index) -> const PicRecord* {
        return index >= 0 && static_cast<size_t>(index) < frames.size() ? &frames[static_cast<size_t>(index)]
                                                                          : nullptr;
    };
    int32_t visited = 0;
    for (int32_t r = 0; r < static_cast<int32_t>(m_lanes.size()); ++r) {
        Lane& lane = m_lanes[static_cast<size_t>(r)];
        for (size_t i = 0; i < lane.size();) {
            IBeatupWorm* worm = lane[i];
            ++visited;
            worm->Update();
            const int64_t style = worm->GetStyle();
            switch (worm->GetState()) {
            case CBeatupWorm::kGone:
                // The next worm has slid into index i, so the loop continues without advancing it.
                DestroyAt(lane, i);
                continue;
            case CBeatupWorm::kBeaten:
                // Frames lie style after style: with 4 per style, style 2 at counter 1 uses index
                // 9. Without beaten frames the ordinary ones stand in, with their own stride and
                // counter.
                if (!beaten.empty())
                    worm->SetFrame(frameAt(beaten, style * m_nTexEachAniRef + m_nAniCounterRef));
                else
                    worm->SetFrame(frameAt(styles, style * m_nTexEachAni + m_nAniCounter));
                break;
            default: {
                worm->SetFrame(frameAt(styles, style * m_nTexEachAni + m_nAniCounter));
                float x = 0.0f;
                float y = 0.0f;
                worm->GetPos(&x, &y);
                // Beaten worms never get this check, so they cannot be reported as escaped.
                if (HasEscaped(r, x, y)) {
                    DestroyAt(lane, i);
                    // The worm is already destroyed here, so WormsLeft no longer counts it when
                    // the panel is told.
                    if (m_pPanel != nullptr) m_pPanel->FireEscaped(this, r);
                    continue;
                }
                break;
            }
            }
            ++i;
        }
    }
    // No worm visited means nothing moved.
    const float mean = visited > 0 ? m_fDistanceSum / static_cast<float>(visited) : 0.0f;
    // The mean also counts worms removed during this pass: a sum of 12 over 4 visited worms gives
    // 3.
    if (m_pPanel != nullptr) m_pPanel->FireStep(this, mean);
    m_fDistanceSum = 0.0f;
}

void CBeatupLaneBase::Draw() {
    for (Lane& lane : m_lanes)
        for (IBeatupWorm* worm : lane) worm->Draw();
}

bool CBeatupWormLane::Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount) {
    if (!CBeatupLaneBase::Build(grid, laneCount, columnCount)) return false;
    plat::srand(plat::timeGetTime());
    const uint32_t frameCount = m_pPanel != nullptr ? static_cast<uint32_t>(m_pPanel->StyleFrames().size()) : 0;
    // Leftover frames form no style: 10 frames at 4 per style give 2 styles. m_nTexEachAni must
    // not be zero, even without a panel.
    const uint32_t styleCount = frameCount / static_cast<uint32_t>(m_nTexEachAni);
    const float panelWidth = static_cast<float>(GetPanelWidth());
    for (int32_t r = 0; r < laneCount; ++r) {
        for (IBeatupWorm* worm : m_lanes[static_cast<size_t>(r)]) {
            int32_t c = 0;
            worm->GetGridPos(&c, nullptr);
            // Fewer frames than one style needs: every worm takes the first style.
            if (frameCount != 0) {
                const uint32_t draw = static_cast<uint32_t>(plat::rand());
                worm->SetStyle(styleCount != 0 ? static_cast<int32_t>(draw % styleCount) : 0);
            }
            worm->SetPanel(m_pPanel);
            worm->SetFactor(m_fFactor);
            const float width = static_cast<float>(m_nColumnWidth);
            const float height = static_cast<float>(m_nColumnHeight);
            if (IsLeftLane(r)) {
                worm->SetSide(0);
                // Higher columns start further left here and further right in the other branch.
                // With width 50, origin 0 and panel width 800, column 2 starts at -100 or 900.
                worm->SetPos(m_fOriginX - width * static_cast<float>(c), height * static_cast<float>(r) + m_fOriginY);
            } else {
                worm->SetSide(1);
                // Right lanes count their rows from the top again: with 6 lanes, lane 3 is at row
                // 0 and lane 4 at row 1.
                worm->SetPos(panelWidth + width * static_cast<float>(c) + m_fOriginX,
                             height * static_cast<float>(r - laneCount / 2) + m_fOriginY);
            }
        }
    }
    return true;
}

// Expects hits to be filled with -1. If lanes 1 and 4 of six score, it becomes 1, 4, -1, -1, -1,
// -1.
bool CBeatupWormLane::Judge(std::vector<int32_t>& hits) {
    bool hit = false;
    const float w = static_cast<float>(m_nColumnWidth);
    for (int32_t r = 0; r < static_cast<int32_t>(m_lanes.size()); ++r) {
        IBeatupWorm* first = nullptr;
        for (IBeatupWorm* worm : m_lanes[static_cast<size_t>(r)]) {
            // Build adds worms in column order, so the first crawling one is the lowest column
            // left. Beaten worms still in the lane are passed over.
            if (worm->GetState() == CBeatupWorm::kCrawling) {
                first = worm;
                break;
            }
        }
        if (first == nullptr) continue;
        float x = 0.0f;
        first->GetPos(&x, nullptr);
        auto between = [](float v, float low, float high) { return v > low && v < high; };
        const bool reachable = IsLeftLane(r)
                                   ? between(x + w, m_fLeftLimit, m_fLeftLine) || between(x, m_fLeftLimit, m_fLeftLine)
                                   : between(x, m_fRightLine, m_fRightLimit) || between(x + w, m_fRightLine, m_fRightLimit);
        if (reachable && r < kKeyLanes && m_pressed[r] != 0) {
            // The list keeps every lane's slot; the lanes that scored come first.
            for (int32_t& slot : hits) {
                if (slot == -1) {
                    slot = r;
                    break;
                }
            }
            first->SetState(CBeatupWorm::kBeaten);
            hit = true;
        }
    }
    // Presses that hit nothing are dropped as well, so an early press cannot score later.
    for (uint8_t& pressed : m_pressed) pressed = 0;
    return hit;
}

bool CBeatupWormLane::HasEscaped(int32_t lane, float x, float) const {
    // The whole worm must be past the line. With width 50 and a right line of 600, x = 549 has
    // escaped but x = 550 has not.
    return IsLeftLane(lane) ? x > m_fLeftLine : x + static_cast<float>(m_nColumnWidth) < m_fRightLine;
}

void CBeatupWormLane::OnKey(const InputEvent& input) {
    if (input.type != INPUT_KEY_DOWN && input.type != INPUT_KEY_UP) return;
    // The position in this table is the lane number, so 73 belongs to lane 3.
    static constexpr uint32_t kLaneKeys[kKeyLanes] = {71, 75, 79, 73, 77, 81};
    for (int32_t lane = 0; lane < kKeyLanes; ++lane) {
        if (input.param1 != kLaneKeys[lane]) continue;
        // A press stays latched until the next judgement, so a tap shorter than a frame
        // still counts; the judgement clears it, so holding the key scores only once.
        if (input.type == INPUT_KEY_DOWN) {
            m_pressed[lane] = 1;
            // The panel hears of the press at once, whether or not it later hits a worm.
            if (m_pPanel != nullptr) m_pPanel->FireKey(this, lane);
        }
        return;
    }
}

}  // namespace Ctl2D
