/*
 * Checks lists of delegates: the order of firing, removal by object and method, freeing, and
 * changes made to a list by the handlers it is calling. A test fills a CListenerVector with
 * delegates made on the heap, fires it, and compares what the handlers logged. RemoveCallbackEntry
 * takes a newly made delegate as a pattern and frees it whether or not it matches, so the tests
 * never delete one themselves. The delegates hold plain pointers to handler objects, which must
 * therefore be alive whenever the list fires.
 */
#include "2DControl/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// Several recorders write to one log through the pointer, so the order between different objects
// shows up in it.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void OnEvent(uint32_t code, int32_t value) { log->push_back(name + ":" + std::to_string(code) + "," + std::to_string(value)); }
    // Has the same signature as OnEvent, so a delegate to it differs from the others in its method
    // alone.
    void OnOther(uint32_t, int32_t) { log->push_back(name + ":other"); }
};

// A delegate that notes when it is deleted.
struct NotingDelegate : IDelegate<int> {
    NotingDelegate(std::vector<int>* deleted, int id) : deleted(deleted), id(id) {}
    // Writes to the test's vector, which must therefore outlive the list that deletes this
    // delegate.
    ~NotingDelegate() override { deleted->push_back(id); }
    void Invoke(int) override {}
    const void* GetObject() const override { return this; }
    DelegateMethod GetMethod() const override { return DelegateMethod::Of(&NotingDelegate::Invoke); }
    std::vector<int>* deleted;
    int id;
};

}  // namespace

TEST(Delegate, FiresInOrderAndRemovesOnlyTheFirstMatch) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    CListenerVector<uint32_t, int32_t> list;
    // Firing an empty list must call nothing.
    FireListeners2(list, 1, 2);
    EXPECT_TRUE(log.empty());

    PtrVectorPushBack(list, MakeDelegate(&a, &Recorder::OnEvent));
    PtrVectorPushBack(list, MakeDelegate(&b, &Recorder::OnEvent));
    // The same object and method are added a second time: the list keeps duplicates and calls
    // both.
    PtrVectorPushBack(list, MakeDelegate(&a, &Recorder::OnEvent));
    FireListeners2(list, 7, -3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7,-3", "b:7,-3", "a:7,-3"}));

    // Same object, other method: nothing removed (the probe is still freed: ASan would see a leak).
    EXPECT_FALSE(RemoveCallbackEntry(list, MakeDelegate(&a, &Recorder::OnOther)));
    // Same method, other object of the same class: nothing removed.
    Recorder c{&log, "c"};
    EXPECT_FALSE(RemoveCallbackEntry(list, MakeDelegate(&c, &Recorder::OnEvent)));
    EXPECT_EQ(list.Size(), 3u);

    EXPECT_TRUE(RemoveCallbackEntry(list, MakeDelegate(&a, &Recorder::OnEvent)));
    log.clear();
    FireListeners2(list, 1, 1);
    // Of a, b, a the first a is gone. Removing the last one instead would have left a, b.
    EXPECT_EQ(log, (std::vector<std::string>{"b:1,1", "a:1,1"}));
}

TEST(Delegate, FreeDeletesFromLastToFirstAndLeavesAnEmptyList) {
    std::vector<int> deleted;
    CListenerVector<int> list;
    FreeListenerVector(list);  // empty: harmless
    for (int id = 1; id <= 3; ++id) list.PushBack(new NotingDelegate(&deleted, id));
    FreeListenerVector(list);
    EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(list.Empty());
    // Nothing may be left to call: a stale entry here would be a call on a deleted delegate.
    CallEachListener(list, 5);
}

namespace {

// Fills the first base up to 272 bytes, its hidden virtual table pointer included, so that the
// base after it starts well away from the control's own address.
struct SpritePart {
    virtual ~SpritePart() = default;
    char fields[272 - sizeof(void*)] = {};
};

struct ElementPart {
    virtual ~ElementPart() = default;
    // Stores its own address, which shows whether the call arrived with the pointer moved to this
    // base.
    void OnCommand(uint32_t code, ElementPart*, uint32_t) {
        seenThis = this;
        seenCode = code;
    }
    const void* seenThis = nullptr;
    uint32_t seenCode = 0;
};

// The order of the bases matters: as the second one, ElementPart gets an address different from
// the control's.
struct Control : SpritePart, ElementPart {};

}  // namespace

TEST(Delegate, AdjustedDelegateCallsTheElementPartButReportsTheControl) {
    Control control;
    ElementPart* element = &control;
    // Without this difference the test would pass even if no pointer were adjusted.
    ASSERT_NE(static_cast<const void*>(element), static_cast<const void*>(&control));

    CListenerVector<uint32_t, ElementPart*, uint32_t> list;
    list.PushBack(MakeDelegateAdj(&control, &ElementPart::OnCommand));
    // The list reports the control's address while the call below arrives at the element's;
    // matching for removal works with the reported one.
    EXPECT_EQ(list.At(0)->GetObject(), &control);
    FireListeners3(list, 1, nullptr, 0);
    EXPECT_EQ(control.seenThis, static_cast<const void*>(element));
    EXPECT_EQ(control.seenCode, 1u);

    // A probe for the same control and method finds it.
    EXPECT_TRUE(RemoveCallbackEntry(list, MakeDelegateAdj(&control, &ElementPart::OnCommand)));
    EXPECT_TRUE(list.Empty());
}

namespace {

// Handlers that change the list they are fired from.
struct Changer {
    // Set by the test before firing, since the handlers change the very list that is calling them.
    CListenerVector<int>* list = nullptr;
    std::vector<std::string> log;
    // Removes the delegate that is running at this moment and then one the walk has not reached
    // yet, so neither may be deleted before the walk is over.
    void RemoveSelfAndLast(int v) {
        log.push_back("self" + std::to_string(v));
        RemoveCallbackEntry(*list, MakeDelegate(this, &Changer::RemoveSelfAndLast));
        RemoveCallbackEntry(*list, MakeDelegate(this, &Changer::Last));
    }
    void Middle(int v) { log.push_back("middle" + std::to_string(v)); }
    void Last(int v) { log.push_back("last" + std::to_string(v)); }
    void AddLate(int v) {
        log.push_back("add" + std::to_string(v));
        // Adds on the value 1 only, so firing with another value would leave the list as it is.
        if (v == 1) list->PushBack(MakeDelegate(this, &Changer::Middle));
    }
    // Empties the list while one of its own delegates is still running.
    void FreeAll(int v) {
        log.push_back("free" + std::to_string(v));
        FreeListenerVector(*list);
    }
};

}  // namespace

TEST(Delegate, RemovalWhileFiringSkipsTheRemovedAndFreesThemAfterTheWalk) {
    CListenerVector<int> list;
    Changer changer;
    changer.list = &list;
    list.PushBack(MakeDelegate(&changer, &Changer::RemoveSelfAndLast));
    list.PushBack(MakeDelegate(&changer, &Changer::Middle));
    list.PushBack(MakeDelegate(&changer, &Changer::Last));

    CallEachListener(list, 1);
    EXPECT_EQ(changer.log, (std::vector<std::string>{"self1", "middle1"}));
    // Two of the three entries are gone once the walk has ended, and the second firing reaches
    // only the one that stayed.
    EXPECT_EQ(list.Size(), 1u);
    CallEachListener(list, 2);
    EXPECT_EQ(changer.log.back(), "middle2");
}

TEST(Delegate, AddedWhileFiringIsCalledInTheSameWalk) {
    CListenerVector<int> list;
    Changer changer;
    changer.list = &list;
    list.PushBack(MakeDelegate(&changer, &Changer::AddLate));
    // The list holds one entry when the walk starts and two before it ends. The walk must look at
    // the size as it goes, not just once at the start.
    CallEachListener(list, 1);
    EXPECT_EQ(changer.log, (std::vector<std::string>{"add1", "middle1"}));
    EXPECT_EQ(list.Size(), 2u);
}

TEST(Delegate, FreeingTheListFromAHandlerStopsTheWalkSafely) {
    CListenerVector<int> list;
    Changer changer;
    changer.list = &list;
    list.PushBack(MakeDelegate(&changer, &Changer::FreeAll));
    // Still waiting its turn when the first handler frees the list, so a "last3" in the log would
    // mean that the walk went on.
    list.PushBack(MakeDelegate(&changer, &Changer::Last));
    CallEachListener(list, 3);
    EXPECT_EQ(changer.log, (std::vector<std::string>{"free3"}));
    EXPECT_TRUE(list.Empty());
}
