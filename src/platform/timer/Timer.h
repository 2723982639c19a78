// The two clocks of the timer library. Both read plat::timeGetTime (Time.h), so a test or the
// headless run drives them with plat::SetTimeSource / plat::ManualClock. They are advanced once
// per frame on the main thread; readings between two advances return the frame's value, so
// every caller in a frame sees the same time. Other threads may read the time.
#pragma once

#include <cstdint>

namespace plat {

// The local clock: milliseconds, wrapping at 2^32. It follows timeGetTime until SetTime moves
// it; from then on it runs on from the value set.
class ILocalTime {
public:
    virtual ~ILocalTime() = default;

    // The current local time in ms (as of the last Advance, SetTime or SetFixedStep).
    virtual uint32_t GetTime() const = 0;
    // The ms the current frame covers.
    virtual uint32_t GetFrameTime() const = 0;
    // True when at least `intervalMs` have passed since `*stamp` (unsigned difference). With
    // `restart` 1 a true answer also stores the current time in `*stamp`, so a test made every
    // frame answers true once per interval. A null stamp answers false.
    virtual bool CheckInterval(uint32_t* stamp, uint32_t intervalMs, int restart) = 0;
    bool IsElapsed(uint32_t* stamp, uint32_t intervalMs, int restart) { return CheckInterval(stamp, intervalMs, restart); }
    // Once per frame: reads the time source; the frame time is the distance to the previous read.
    virtual void Advance() = 0;
    // Sets the clock to `timeMs`; later advances run on from there.
    virtual void SetTime(uint32_t timeMs) = 0;
    // Makes this frame's step exactly `stepMs` (the frame time), whatever time really passed.
    // Used with SetTime instead of Advance while a video is recorded; the next Advance measures
    // the step from the time source again.
    virtual void SetFixedStep(uint32_t stepMs) = 0;
};

// The game clock, kept in step with the server. It reads the local source plus an offset.
//
// Synchronisation: the client sends its raw clock value v as a time sample (message 2029); the
// server answers with (v, its own time s) (message 2030), which the router hands to
// PutTimeSample. With round trip r = now - v the server's time now is s + r/2; the sample with
// the shortest round trip since ResetSync wins (a slower one only when the best is a minute old).
// Sampling runs only between ResetSync (after a channel is entered) and SuspendSync (a new link):
// a sample is due at once, then a few more a second apart, then every sample interval; one
// sample is outstanding at a time, and one unanswered for 5 s is given up.
class INormalTimer {
public:
    virtual ~INormalTimer() = default;

    // Once per frame.
    virtual void Advance() = 0;
    // The game time in ms as of the last Advance (or the last accepted sample).
    virtual uint32_t GetTime() const = 0;
    // The ms the current frame covers (the source's step; a sample never makes it jump).
    virtual uint32_t GetFrameTime() const = 0;
    // Starts the clock reading `startTime` now; `sampleIntervalMs` 0 keeps the default (30 s).
    virtual void Start(uint32_t startTime, uint32_t sampleIntervalMs) = 0;
    // A server sample (the client value echoed, the server time). 1 when it was taken, 0 when it
    // answers no outstanding sample or came too late.
    virtual uint32_t PutTimeSample(uint32_t clientValue, uint32_t serverTime) = 0;
    // Forgets the synchronisation and starts sampling again.
    virtual void ResetSync() = 0;
    // Stops sampling until the next ResetSync (the clock keeps its offset).
    virtual void SuspendSync() = 0;
    // Asks for a fresh sample at the next chance.
    virtual void Refresh() = 0;
    // The sample value to send now, or 0 when no sample is due.
    virtual uint32_t GetDueSample() = 0;
    // The sample `value` went out; it is now the outstanding one.
    virtual void OnSampleSent(uint32_t value) = 0;
    // True once a sample was taken since the last ResetSync.
    virtual bool IsSynced() const = 0;
};

INormalTimer* CreateNormalTimer();
ILocalTime* CreateLocalTime();

}  // namespace plat
