// The effect elements of an Effects list: each reads its attributes in a fixed order, builds the
// timed effect on the target control and names it with the builder's prefix.
#include "2DControl/CtlBase.h"
#include "2DControl/EftAlphaBlend.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/EftScale.h"
#include "2DControl/EftTransform.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

// The attributes the four interpolating effects share, after their own.
struct TimedValues {
    // ApplyTiming copies these over the parameter records, so for the effects built here these
    // defaults count and not those of the records.
    uint32_t startTime = 0;
    uint32_t elapse = 50;
    uint32_t period = 1000;
    int32_t repeat = 1;
    bool backForth = false;
};

void ReadTiming(CXMLInterfacePharse& b, const plat::CXmlNode& e, TimedValues& v, const char* fn, bool periodOnly) {
    b.ReadUInt(e, "start_time", v.startTime, fn);
    b.ReadUInt(e, "elapse", v.elapse, fn);
    b.ReadUInt(e, "period", v.period, fn);
    // Scale reads its centre between the period and the repeat count, so it stops here and calls
    // ReadTail later. An attribute added below this line has to be added to ReadTail too.
    if (periodOnly) return;
    b.ReadInt(e, "repeat_times", v.repeat, fn);
    b.ReadBool(e, "enable_backward", v.backForth, fn);
}

// Copies the shared timing into an effect's parameter record.
template <class Param>
void ApplyTiming(Param& p, const TimedValues& v) {
    // The attribute called elapse is the tick interval in milliseconds: 50 against a period of
    // 1000 gives 20 ticks.
    p.interval = v.elapse;
    p.startTime = v.startTime;
    p.period = v.period;
    p.repeat = v.repeat;
    p.backForth = v.backForth;
}

void ReadTail(CXMLInterfacePharse& b, const plat::CXmlNode& e, TimedValues& v, const char* fn) {
    b.ReadInt(e, "repeat_times", v.repeat, fn);
    b.ReadBool(e, "enable_backward", v.backForth, fn);
}

bool ReadStartDirectly(CXMLInterfacePharse& b, const plat::CXmlNode& e, const char* fn) {
    // Without the attribute the effect is built and attached to its target but not set running.
    bool start = false;
    b.ReadBool(e, "startdirectly", start, fn);
    return start;
}

// Running at once from a first step, without the start operation.
void RunDirectly(CUIEffect* effect) {
    // Unlike StartTimed, this applies no start value and leaves the count alone, so the target
    // keeps its look until the effect first steps. The cleared last tick is what makes that step
    // apply the start and fire the start event.
    effect->SetRunning(true);
    effect->ClearLastTick();
    effect->SetPaused(0);
}

void NameEffect(CXMLInterfacePharse& b, const plat::CXmlNode& e, CUIEffect* effect) {
    std::string name;
    if (b.ReadName(e, name)) effect->SetName(name);
}

CUIEffect* CreateEftAnimation(CXMLInterfacePharse& b, const plat::CXmlNode& e, CCtlBase* target) {
    const char* fn = "Ctl2D::CXMLInterfacePharse::CreateEftAnimation";
    uint32_t startTime = 0, elapse = 50;
    // Differs from the other effects, which default to one pass: -1 lets the animation repeat
    // without limit.
    int32_t repeat = -1;
    b.ReadUInt(e, "start_time", startTime, fn);
    b.ReadUInt(e, "elapse", elapse, fn);
    b.ReadInt(e, "repeat_times", repeat, fn);
    std::string aniName;
    if (!b.ReadPicture(e, "ani_name", aniName)) b.RaiseText(fn, "xml error: ani_name must be specified");
    // The base constructor adds the effect to the target, which owns it from then on. The pointer
    // returned by this and the other creators is for use only; deleting it would leave the target
    // to delete it again.
    auto* effect = new CEftAnimation(target, elapse, aniName, startTime, repeat);
    NameEffect(b, e, effect);
    return effect;
}

CUIEffect* CreateEftTransform(CXMLInterfacePharse& b, const plat::CXmlNode& e, CCtlBase* target) {
    const char* fn = "Ctl2D::CXMLInterfacePharse::CreateEftTransform";
    TransformParam p;
    p.target = target;
    // A provisional start: the first step reads the position again. A control at 100 when the
    // layout is read and at 150 when the move begins starts from 150.
    p.startX = target->m_fX;
    p.startY = target->m_fY;
    int32_t x = 0, y = 0;
    // The destination has no sensible default, so a missing coordinate is raised as an error,
    // unlike the optional timing values.
    if (!b.ReadInt(e, "targetx", x, fn)) b.RaiseValueError(fn, "targetx", "");
    if (!b.ReadInt(e, "targety", y, fn)) b.RaiseValueError(fn, "targety", "");
    TimedValues v;
    ReadTiming(b, e, v, fn, false);
    bool direct = ReadStartDirectly(b, e, fn);
    p.endX = static_cast<float>(x);
    p.endY = static_cast<float>(y);
    ApplyTiming(p, v);
    auto* effect = new CEftTransform(p);
    // Start would first put the target back on the position recorded above; running directly lets
    // the move begin wherever the target is by then.
    if (direct) RunDirectly(effect);
    NameEffect(b, e, effect);
    return effect;
}

CUIEffect* CreateEftAlphaBlend(CXMLInterfacePharse& b, const plat::CXmlNode& e, CCtlBase* target) {
    const char* fn = "Ctl2D::CXMLInterfacePharse::CreateEftAlphaBlend";
    AlphaBlendParam p;
    p.target = target;
    // The target's own alpha is not consulted here: what the attributes leave out comes from the
    // parameter record.
    b.ReadFloat(e, "start_alpha_rate", p.startAlpha, fn);
    b.ReadFloat(e, "end_alpha_rate", p.endAlpha, fn);
    TimedValues v;
    ReadTiming(b, e, v, fn, false);
    bool direct = ReadStartDirectly(b, e, fn);
    ApplyTiming(p, v);
    auto* effect = new CEftAlphaBlend(p);
    if (direct) RunDirectly(effect);
    NameEffect(b, e, effect);
    return effect;
}

CUIEffect* CreateEftScale(CXMLInterfacePharse& b, const plat::CXmlNode& e, CCtlBase* target) {
    const char* fn = "Ctl2D::CXMLInterfacePharse::CreateEftScale";
    ScaleParam p;
    p.target = target;
    b.ReadFloat(e, "start_ratex", p.startX, fn);
    b.ReadFloat(e, "start_ratey", p.startY, fn);
    b.ReadFloat(e, "end_ratex", p.endX, fn);
    b.ReadFloat(e, "end_ratey", p.endY, fn);
    TimedValues v;
    // Stops after the period; the repeat count and the way back follow the centre, in ReadTail.
    ReadTiming(b, e, v, fn, true);
    int32_t cx = 0, cy = 0;
    b.ReadInt(e, "centerx", cx, fn);
    b.ReadInt(e, "centery", cy, fn);
    ReadTail(b, e, v, fn);
    bool direct = ReadStartDirectly(b, e, fn);
    // The centre is read in whole units and widened here, whereas the four factors are read as
    // floats, so that 0.5 is possible.
    p.centreX = static_cast<float>(cx);
    p.centreY = static_cast<float>(cy);
    ApplyTiming(p, v);
    auto* effect = new CEftScale(p);
    if (direct) RunDirectly(effect);
    NameEffect(b, e, effect);
    return effect;
}

CUIEffect* CreateEftCircumgyrate(CXMLInterfacePharse& b, const plat::CXmlNode& e, CCtlBase* target) {
    const char* fn = "Ctl2D::CXMLInterfacePharse::CreateEftCircumgyrate";
    CircumgyrateParam p;
    p.target = target;
    // Angles, centre and axis are whole numbers in the layout. The defaults make one full turn, 0
    // to 360 degrees, about the z axis, which is a spin in the plane of the screen.
    int32_t start = 0, end = 360, cx = 0, cy = 0, ax = 0, ay = 0, az = 1;
    b.ReadInt(e, "start_angle", start, fn);
    b.ReadInt(e, "end_angle", end, fn);
    b.ReadInt(e, "centerx", cx, fn);
    b.ReadInt(e, "centery", cy, fn);
    b.ReadInt(e, "axisx", ax, fn);
    b.ReadInt(e, "axisy", ay, fn);
    b.ReadInt(e, "axisz", az, fn);
    TimedValues v;
    ReadTiming(b, e, v, fn, false);
    bool direct = ReadStartDirectly(b, e, fn);
    p.startAngle = static_cast<float>(start);
    p.endAngle = static_cast<float>(end);
    p.centreX = static_cast<float>(cx);
    p.centreY = static_cast<float>(cy);
    p.axisX = static_cast<float>(ax);
    p.axisY = static_cast<float>(ay);
    p.axisZ = static_cast<float>(az);
    ApplyTiming(p, v);
    auto* effect = new CEftCircumgyrate(p);
    // This kind ticks on the system clock and has a start operation of its own, so it goes through
    // Start instead of RunDirectly.
    if (direct) effect->Start();
    NameEffect(b, e, effect);
    return effect;
}

}  // namespace

void RegisterEffectElements(CXMLInterfacePharse& builder) {
    // The strings are the element names layouts are written with, so the spelling, including the
    // capital F in TransForm, has to stay as it is.
    builder.RegisterEffect("TransForm", &CreateEftTransform);
    builder.RegisterEffect("Scale", &CreateEftScale);
    builder.RegisterEffect("AlphaBlend", &CreateEftAlphaBlend);
    builder.RegisterEffect("Circumgyrate", &CreateEftCircumgyrate);
    builder.RegisterEffect("Animation", &CreateEftAnimation);
}

}  // namespace Ctl2D
