// A borrowed callable for the wait helpers (run frames until a condition holds, pump until a
// message came) and for other callbacks used only during the call that takes them. A
// std::function made from a lambda compiles its manager, invoker and a dozen wrappers anew for
// every lambda of every test, each instrumented by the sanitizers: a quarter of the functions of
// a test batch. This compiles one small forwarding function per lambda.
//
// It refers to the callable without copying it: take it as a parameter, never keep it.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class CallRef;

template <class R, class... Args>
class CallRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, CallRef> &&
                                                !std::is_function_v<std::remove_reference_t<F>> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    CallRef(F&& callable) noexcept  // NOLINT: converts like std::function
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          m_call(&Call<std::remove_reference_t<F>>) {}

    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    template <class F>
    static R Call(void* object, Args... args) {
        return static_cast<R>((*static_cast<F*>(object))(std::forward<Args>(args)...));
    }

    void* m_object;
    R (*m_call)(void*, Args...);
};
