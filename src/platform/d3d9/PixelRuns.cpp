#include "platform/d3d9/PixelRuns.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Each stretch starts with a 32-bit head: the top bit marks a run (one unit follows, repeated),
// else the units that follow are taken as they are; the low bits count the units.
constexpr uint32_t kRunBit = 0x80000000u;
constexpr uint32_t kMaxStretch = kRunBit - 1;
// Shorter repeats stay in their stretch: a run costs a head and a unit, and splits the stretch.
constexpr size_t kMinRun = 4;

// The packed form, written in one pass into a scratch buffer of the thread and copied out at
// its size: the scan for runs is the cost of packing, so it is not done twice to size the
// output, and stretches are copied in place rather than inserted. A put past `limit` fails: the
// form only grows, so it would end past the bound anyway.
struct RunSink {
    uint8_t* at;
    size_t limit;
    size_t size = 0;
    bool Put(const uint8_t* bytes, size_t count) {
        if (count == 0)
            return true;
        if (count > limit - size)
            return false;
        std::memcpy(at + size, bytes, count);
        size += count;
        return true;
    }
    bool Head(uint32_t head) {
        uint8_t b[4];
        std::memcpy(b, &head, 4);
        return Put(b, 4);
    }
};

// The end of the run of unit `i`: the first unit after it that differs. Units are compared a word
// at a time in one loop: a call or a memcmp per pixel cost more than the rest of the packing in
// checked builds.
template <size_t N>
size_t RunEndOf(const uint8_t* bytes, size_t i, size_t units) {
    static_assert(N % 4 == 0);
    uint32_t value[N / 4];
    std::memcpy(value, bytes + i * N, N);
    size_t end = i + 1;
    for (const uint8_t* at = bytes + end * N; end < units; ++end, at += N) {
        uint32_t word;
        size_t k = 0;
        for (; k < N / 4; ++k) {
            std::memcpy(&word, at + k * 4, 4);
            if (word != value[k]) break;
        }
        if (k < N / 4) break;
    }
    return end;
}

template <size_t N>
bool RunPutLiteral(RunSink& sink, const uint8_t* bytes, size_t from, size_t to) {
    while (from < to) {
        const size_t units = std::min<size_t>(to - from, kMaxStretch);
        if (!sink.Head(uint32_t(units)) || !sink.Put(bytes + from * N, units * N))
            return false;
        from += units;
    }
    return true;
}

template <size_t N>
std::vector<uint8_t> PackRunsOf(const uint8_t* bytes, size_t count, size_t atMost) {
    const size_t units = count / N;
    // No packed form is longer: a run of at least kMinRun units pays for the head of the stretch
    // after it, and every kMaxStretch units may take one more head.
    const size_t longest = count + 8 + 8 * (units / kMaxStretch + 1);
    thread_local std::vector<uint8_t> scratch;
    RunSink sink{nullptr, std::min(atMost, longest)};
    if (scratch.size() < sink.limit)
        scratch.resize(sink.limit);
    sink.at = scratch.data();
    size_t literalFrom = 0, i = 0;
    while (i < units) {
        const size_t end = RunEndOf<N>(bytes, i, units);
        if (end - i < kMinRun) {
            i = end;
            continue;
        }
        if (!RunPutLiteral<N>(sink, bytes, literalFrom, i))
            return {};
        for (size_t from = i; from < end;) {
            const size_t length = std::min<size_t>(end - from, kMaxStretch);
            if (!sink.Head(kRunBit | uint32_t(length)) || !sink.Put(bytes + i * N, N))
                return {};
            from += length;
        }
        i = literalFrom = end;
    }
    if (!RunPutLiteral<N>(sink, bytes, literalFrom, units) || !sink.Put(bytes + units * N, count - units * N))
        return {};
    return std::vector<uint8_t>(sink.at, sink.at + sink.size);
}

template <size_t N>
bool UnpackRunsOf(const std::vector<uint8_t>& packed, uint8_t* out, size_t count) {
    const size_t units = count / N, tail = count - units * N;
    if (packed.size() < tail)
        return false;
    const size_t body = packed.size() - tail;
    size_t at = 0, unit = 0;
    while (at < body) {
        if (body - at < 4)
            return false;
        uint32_t head;
        std::memcpy(&head, packed.data() + at, 4);
        at += 4;
        const size_t length = head & kMaxStretch;
        if (length == 0 || length > units - unit)
            return false;
        if (head & kRunBit) {
            if (body - at < N)
                return false;
            for (size_t k = 0; k < length; ++k)
                std::memcpy(out + (unit + k) * N, packed.data() + at, N);
            at += N;
        } else {
            if ((body - at) / N < length)
                return false;
            std::memcpy(out + unit * N, packed.data() + at, length * N);
            at += length * N;
        }
        unit += length;
    }
    if (unit != units)
        return false;
    if (tail > 0)
        std::memcpy(out + units * N, packed.data() + body, tail);
    return true;
}

}  // namespace

std::vector<uint8_t> PackPixelRuns(const uint8_t* bytes, size_t count, PixelRunUnit unit, size_t atMost) {
    switch (unit) {
    case PixelRunUnit::Block8: return PackRunsOf<8>(bytes, count, atMost);
    case PixelRunUnit::Block16: return PackRunsOf<16>(bytes, count, atMost);
    case PixelRunUnit::Word: break;
    }
    return PackRunsOf<4>(bytes, count, atMost);
}

bool UnpackPixelRuns(const std::vector<uint8_t>& packed, PixelRunUnit unit, uint8_t* out, size_t count) {
    switch (unit) {
    case PixelRunUnit::Block8: return UnpackRunsOf<8>(packed, out, count);
    case PixelRunUnit::Block16: return UnpackRunsOf<16>(packed, out, count);
    case PixelRunUnit::Word: break;
    }
    return UnpackRunsOf<4>(packed, out, count);
}

}  // namespace plat
