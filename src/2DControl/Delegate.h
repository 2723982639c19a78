// Event callbacks: a delegate binds one member function to one object, and a listener vector owns
// delegates of one argument list and calls them in the order they were added.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <typeindex>
#include <vector>

namespace Ctl2D {

// Identifies a bound member function, for comparing delegates only.
struct DelegateMethod {
    std::type_index type;
    std::array<unsigned char, 16> bits;

    template <class M>
    static DelegateMethod Of(M method) {
        static_assert(sizeof(M) <= 16, "member function pointers are two words");
        DelegateMethod id{std::type_index(typeid(M)), {}};
        std::memcpy(id.bits.data(), &method, sizeof(M));
        return id;
    }
    bool operator==(const DelegateMethod& other) const { return type == other.type && bits == other.bits; }
};

template <class... Args>
class IDelegate {
public:
    virtual ~IDelegate() = default;
    virtual void Invoke(Args... args) = 0;
    // The object the binder gave, before any adjustment.
    virtual const void* GetObject() const = 0;
    virtual DelegateMethod GetMethod() const = 0;
};

// Plain delegate: calls the method on the object itself.
template <class T, class... Args>
class CDelegate final : public IDelegate<Args...> {
public:
    using Method = void (T::*)(Args...);
    CDelegate(T* object, Method method) : m_pObject(object), m_pMethod(method) {}
    void Invoke(Args... args) override { (m_pObject->*m_pMethod)(args...); }
    const void* GetObject() const override { return m_pObject; }
    DelegateMethod GetMethod() const override { return DelegateMethod::Of(m_pMethod); }

private:
    T* m_pObject;
    Method m_pMethod;
};

// Adjusted delegate: calls a method of a base part of the object (a control's element part)
// while reporting the whole object. The compiler does the pointer adjustment.
template <class T, class B, class... Args>
class CDelegateAdj final : public IDelegate<Args...> {
public:
    using Method = void (B::*)(Args...);
    CDelegateAdj(T* object, Method method) : m_pObject(object), m_pPart(object), m_pMethod(method) {}
    void Invoke(Args... args) override { (m_pPart->*m_pMethod)(args...); }
    const void* GetObject() const override { return m_pObject; }
    DelegateMethod GetMethod() const override { return DelegateMethod::Of(m_pMethod); }
    B* GetPart() const { return m_pPart; }

private:
    T* m_pObject;
    B* m_pPart;
    Method m_pMethod;
};

template <class T, class... Args>
IDelegate<Args...>* MakeDelegate(T* object, void (T::*method)(Args...)) {
    return new CDelegate<T, Args...>(object, method);
}

template <class T, class B, class... Args>
IDelegate<Args...>* MakeDelegateAdj(T* object, void (B::*method)(Args...)) {
    static_assert(std::is_base_of_v<B, T>, "the method must belong to a base part of the object");
    return new CDelegateAdj<T, B, Args...>(object, method);
}

// A growable list of owned delegates for one event. Firing calls them in order, re-reading the
// end after each call, so a delegate added by a handler is called in the same walk. A delegate
// removed while the list fires is not called any more and is deleted once the walk is over, so a
// handler may remove itself.
template <class... Args>
class CListenerVector {
public:
    using Delegate = IDelegate<Args...>;

    CListenerVector() = default;
    ~CListenerVector() { Free(); }
    CListenerVector(const CListenerVector&) = delete;
    CListenerVector& operator=(const CListenerVector&) = delete;

    // Takes ownership; null is ignored.
    void PushBack(Delegate* delegate) {
        if (delegate != nullptr) m_entries.push_back(delegate);
    }

    void Fire(Args... args) {
        ++m_nFiring;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (Delegate* delegate = m_entries[i]) delegate->Invoke(args...);
        }
        if (--m_nFiring == 0) Compact();
    }

    // Deletes the first delegate bound to the probe's object and method; the probe is deleted
    // in every case. Returns whether one was removed.
    bool Remove(Delegate* probe) {
        std::unique_ptr<Delegate> owned(probe);
        if (probe == nullptr) return false;
        for (Delegate*& entry : m_entries) {
            if (entry == nullptr || entry->GetObject() != probe->GetObject() ||
                !(entry->GetMethod() == probe->GetMethod()))
                continue;
            if (m_nFiring > 0) {
                m_removed.push_back(entry);
                entry = nullptr;
            } else {
                delete entry;
                m_entries.erase(m_entries.begin() + (&entry - m_entries.data()));
            }
            return true;
        }
        return false;
    }

    // Deletes every delegate from the last to the first and releases the storage.
    // While the list fires, the delegates are only taken out and deleted after the walk.
    void Free() {
        if (m_nFiring > 0) {
            for (Delegate* d : m_entries) {
                if (d != nullptr) m_removed.push_back(d);
            }
            m_entries.clear();
            return;
        }
        for (size_t i = m_entries.size(); i-- > 0;) delete m_entries[i];
        for (size_t i = m_removed.size(); i-- > 0;) delete m_removed[i];
        std::vector<Delegate*>().swap(m_entries);
        std::vector<Delegate*>().swap(m_removed);
    }

    size_t Size() const {
        size_t n = 0;
        for (const Delegate* d : m_entries) n += d != nullptr ? 1 : 0;
        return n;
    }
    bool Empty() const { return Size() == 0; }
    // The live delegate at a position, in firing order.
    Delegate* At(size_t index) const {
        for (Delegate* d : m_entries) {
            if (d != nullptr && index-- == 0) return d;
        }
        return nullptr;
    }

private:
    void Compact() {
        if (m_removed.empty()) return;
        std::erase(m_entries, nullptr);
        for (Delegate* d : m_removed) delete d;
        m_removed.clear();
    }

    std::vector<Delegate*> m_entries;
    std::vector<Delegate*> m_removed;  // taken out while firing, deleted after the walk
    int m_nFiring = 0;
};

template <class... Args>
void PtrVectorPushBack(CListenerVector<Args...>& list, std::type_identity_t<IDelegate<Args...>>* delegate) {
    list.PushBack(delegate);
}

template <class T>
using Arg = std::type_identity_t<T>;

template <class A>
void CallEachListener(CListenerVector<A>& list, Arg<A> a) {
    list.Fire(a);
}

template <class A, class B>
void CallEachListener2(CListenerVector<A, B>& list, Arg<A> a, Arg<B> b) {
    list.Fire(a, b);
}

template <class A, class B>
void FireListeners2(CListenerVector<A, B>& list, Arg<A> a, Arg<B> b) {
    list.Fire(a, b);
}

template <class A, class B, class C>
void FireListeners3(CListenerVector<A, B, C>& list, Arg<A> a, Arg<B> b, Arg<C> c) {
    list.Fire(a, b, c);
}

template <class... Args>
bool RemoveCallbackEntry(CListenerVector<Args...>& list, std::type_identity_t<IDelegate<Args...>>* probe) {
    return list.Remove(probe);
}

template <class... Args>
void FreeListenerVector(CListenerVector<Args...>& list) {
    list.Free();
}

}  // namespace Ctl2D
