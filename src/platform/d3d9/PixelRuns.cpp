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

// Where the packed form goes: the first pass only counts its bytes, the second writes them into
// a vector of exactly that size.
struct RunSink {
    uint8_t* at = nullptr;  // null while counting
    size_t size = 0;
    void Put(const void* bytes, size_t count) {
        if (at)
            std::memcpy(at + size, bytes, count);
        size += count;
    }
    void Head(uint32_t head) { Put(&head, 4); }
};

// Units compared a word at a time: a memcmp call for every pixel cost more than the packing
// itself where memcmp is not expanded inline (checked builds).
template <size_t N>
bool SameRunUnit(const uint8_t* a, const uint8_t* b) {
    static_assert(N % 4 == 0);
    for (size_t k = 0; k < N; k += 4) {
        uint32_t x, y;
        std::memcpy(&x, a + k, 4);
        std::memcpy(&y, b + k, 4);
        if (x != y)
            return false;
    }
    return true;
}

template <size_t N>
void RunPutLiteral(RunSink& sink, const uint8_t* bytes, size_t from, size_t to) {
    while (from < to) {
        const size_t units = std::min<size_t>(to - from, kMaxStretch);
        sink.Head(uint32_t(units));
        sink.Put(bytes + from * N, units * N);
        from += units;
    }
}

// False once the sink passes `atMost`.
template <size_t N>
bool PackRunsInto(RunSink& sink, const uint8_t* bytes, size_t count, size_t atMost) {
    const size_t units = count / N;
    size_t literalFrom = 0, i = 0;
    while (i < units) {
        const uint8_t* value = bytes + i * N;
        size_t end = i + 1;
        while (end < units && SameRunUnit<N>(bytes + end * N, value))
            ++end;
        if (end - i < kMinRun) {
            i = end;
            continue;
        }
        RunPutLiteral<N>(sink, bytes, literalFrom, i);
        if (sink.size > atMost)
            return false;
        for (size_t from = i; from < end;) {
            const size_t length = std::min<size_t>(end - from, kMaxStretch);
            sink.Head(kRunBit | uint32_t(length));
            sink.Put(value, N);
            from += length;
        }
        i = literalFrom = end;
    }
    RunPutLiteral<N>(sink, bytes, literalFrom, units);
    sink.Put(bytes + units * N, count - units * N);
    return sink.size <= atMost;
}

template <size_t N>
std::vector<uint8_t> PackRunsOf(const uint8_t* bytes, size_t count, size_t atMost) {
    RunSink counting;
    if (!PackRunsInto<N>(counting, bytes, count, atMost))
        return {};
    std::vector<uint8_t> out(counting.size);
    RunSink writing{out.data(), 0};
    PackRunsInto<N>(writing, bytes, count, atMost);
    return out;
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
