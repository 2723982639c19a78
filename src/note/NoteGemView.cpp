// The gem rows on screen: gems fall into place, hit gems land with their rank's sound and chain
// effect, and cleared gems burst for 650 ms before they leave.
#include <algorithm>

#include "note/NoteGemRows.h"

namespace {

constexpr uint32_t kGemViewBurstMs = 650;
// AddHitGem sets these bits as SHOW_1 to SHOW_3, so the values must stay equal.
constexpr int32_t kGemViewRank1 = 128, kGemViewRank2 = 256, kGemViewRank3 = 512;

}  // namespace

void CNoteGemRows::Animate(uint32_t now, int32_t noteCount, const Sink& sink) {
    // The first frame only sets the clocks; otherwise the step would be the whole clock value and
    // gems would drop to their places at once.
    if (!m_framesStarted) {
        m_sparkleTime = m_glowTime = m_lastFrame = now;
        m_framesStarted = true;
    }
    const uint32_t stepMs = now - m_lastFrame;
    m_lastFrame = now;
    // Adding the period instead of taking now keeps the remainder: after 450 ms two frames pass
    // and 50 ms carry over.
    for (; now - m_sparkleTime >= 200; m_sparkleTime += 200) m_sparkleFrame = (m_sparkleFrame + 1) % 25;
    for (; now - m_glowTime >= 100; m_glowTime += 100) m_glowFrame = (m_glowFrame + 1) % 7;
    std::vector<NoteGem*> landed;
    for (auto& column : m_display) {
        std::vector<NoteGem*> kept;
        for (NoteGem* gem : column) {
            if ((gem->flags & CLEARING) && now - gem->clearStart >= kGemViewBurstMs) {
                // A clearing gem has already left m_rows, or was a hit gem and never stood there,
                // and it is not put in kept. No list points to it once it is freed.
                const auto owned = std::find_if(m_owned.begin(), m_owned.end(),
                                                [gem](const std::unique_ptr<NoteGem>& g) { return g.get() == gem; });
                if (owned != m_owned.end()) m_owned.erase(owned);
                continue;
            }
            // kept holds the gems below this one, so when one bursts, those above get a lower rest
            // and fall again. Index 0 rests at 516, 1 at 459, 9 at 3.
            const int32_t rest = 516 - 57 * int32_t(kept.size());
            // A gem stops at its place; one that starts below it (a hit gem starts at 30, a
            // ninth place rests at 3) is set there, or it would never land and clear.
            if (gem->position != rest) {
                // The sum is 64-bit because queued garbage has a negative position, which an
                // unsigned sum would turn into a huge one.
                gem->position = int32_t(std::min<int64_t>(rest, int64_t(gem->position) + stepMs));
                if (gem->position == rest && (gem->flags & HIT) && !(gem->flags & CLEARING)) landed.push_back(gem);
            }
            kept.push_back(gem);
        }
        column.swap(kept);
    }
    for (NoteGem* gem : landed) {
        // Tested from the highest rank down, since a hit that cleared three or more carries all
        // three bits.
        const int32_t sound = (gem->flags & kGemViewRank1) ? 266 : (gem->flags & kGemViewRank2) ? 265
                            : (gem->flags & kGemViewRank3)                                 ? 264
                                                                                           : 0;
        if (sound && sink.playEffect) sink.playEffect(sound);
        // Dropping HIT keeps the gem from landing twice. The rank 1 bit stays because Draw picks
        // the burst picture by it.
        gem->flags = CLEARING | (gem->flags & kGemViewRank1);
        gem->clearStart = now;
        const int32_t p = gem->cleared;
        if (p > 1 && sink.chainEffect) {
            const int32_t size = p <= 3 ? 0 : p <= 5 ? 1 : 2;
            // Three gems in a chart of 800 notes score 3 * 20 * 5 = 300. The integer division
            // makes the score 0 below 40 notes.
            sink.chainEffect(size, ((1 << (p - 1)) - 1) * (noteCount * 10 / 400) * 5);
        }
        // The marks don't tell which hit made them, so one landing starts the burst of all marked
        // gems on screen.
        for (auto& column : m_display)
            for (NoteGem* other : column)
                if ((other->flags & MARKED) && !(other->flags & CLEARING)) {
                    other->flags |= CLEARING;
                    other->clearStart = now;
                }
    }
}

void CNoteGemRows::Draw(uint32_t now, int32_t view, bool centred, int32_t boardFrame,
                        const std::function<void(const Quad&)>& draw) {
    for (int c = 0; c < ROWS; ++c) {
        const int32_t x = 69 * c + (centred && view != 1 ? 243 : 0);
        for (const NoteGem* gem : m_display[size_t(c)]) {
            // Positions grow downwards; views other than 0 mirror them, so the resting place 516
            // becomes 30.
            const int32_t y = view == 0 ? gem->position : 546 - gem->position;
            const int32_t k = gem->colour;
            Quad q;
            if (gem->flags & CLEARING) {
                if (k < 1 || k > 4) continue;
                const int32_t f = int32_t((now - gem->clearStart) / 50);
                q.additive = true;
                if (gem->flags & kGemViewRank1) {
                    q.picture = 146 + f;
                    q.x = x - 79;
                    q.y = y - 101;
                } else {
                    // Each colour has a stride of 14 pictures, and a burst of 650 ms at 50 ms a
                    // picture uses 0 to 12 of them: colour 1 runs from 104 to 116.
                    q.picture = 90 + 14 * k + f;
                    q.x = x - 15;
                    q.y = y - 37;
                }
                draw(q);
            } else if (gem->flags & (HIT | SPECIAL)) {
                if (k < 1 || k > 4) continue;
                const bool special = (gem->flags & SPECIAL) != 0;
                // AddHitGem has replaced a bomb's colour by its target's, so the SPECIAL flag and
                // not the colour picks these pictures.
                q.picture = special ? 100 + boardFrame : 84 + 4 * k + boardFrame;
                q.x = x - 1;
                q.y = y - 13;
                draw(q);
                q.picture = (special ? 195 : 188) + m_glowFrame;
                q.x = x - 15;
                q.y = y - 37;
                q.additive = true;
                draw(q);
            } else {
                // Alpha rises from 0 at the top to 204 at 600; 300 gives 102. The clamp covers
                // gems queued above the screen.
                auto fade = [](int32_t at) { return uint32_t(0.8f * 255.0f * float(std::clamp(at, 0, 600)) / 600.0f); };
                q.picture = -1;
                q.x = x + 22;
                q.y = y;
                q.topAlpha = fade(y);
                q.bottomAlpha = fade(y + 54);
                draw(q);
                if (k < 1 || k > 3) continue;
                Quad g;
                // Each colour has 25 pictures, so colour 2 runs from 25 to 49; after a loss each
                // shows one still picture, 75 to 77.
                g.picture = m_lost ? 74 + k : 25 * (k - 1) + m_sparkleFrame;
                g.x = x + 22;
                g.y = y;
                draw(g);
            }
        }
    }
}

CNoteGemRows::OpponentPlace CNoteGemRows::PlaceOpponent(int32_t view, bool centred) {
    OpponentPlace p;
    p.x = view == 1 ? 100 : (centred ? 143 : 310);
    p.y = view == 0 ? 70 : 400;
    p.nameLeft = p.x;
    p.nameRight = p.x + 90;
    p.nameTop = view == 0 ? 50 : 380;
    p.nameBottom = p.nameTop + 20;
    return p;
}

void CNoteGemRows::DrawOpponentGems(const std::function<void(const Quad&)>& draw) const {
    for (int c = 0; c < ROWS; ++c) {
        const std::vector<uint8_t>& column = m_received[size_t(c)];
        for (size_t i = 0; i < column.size(); ++i) {
            const int32_t k = column[i];
            if (k < 1 || k > 3) continue;
            Quad q;
            q.picture = m_lost ? 74 + k : 25 * (k - 1) + m_sparkleFrame;
            q.x = 69 * c + 22;
            // The height comes from the index, so a skipped colour leaves a gap instead of moving
            // the gems above it.
            q.y = 516 - 57 * int32_t(i);
            draw(q);
        }
    }
}
