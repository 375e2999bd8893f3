#pragma once
// The coroutine library names the engine uses, from whichever header the standard library has:
// <coroutine> natively, <experimental/coroutine> in the browser build's libc++ 13. Only the
// library names are brought in; the compiler finds coroutine_traits in the namespace that
// header put it in (defining it in std as well makes clang reject the mix).

#if __has_include(<coroutine>)
#include <coroutine>
namespace housie::engine::coro {
namespace lib = std;
}
#else
#include <experimental/coroutine>
namespace housie::engine::coro {
namespace lib = std::experimental;
}
#endif

namespace housie::engine {

template <class Promise = void>
using coroutine_handle = coro::lib::coroutine_handle<Promise>;
using coro::lib::noop_coroutine;
using coro::lib::suspend_always;
using coro::lib::suspend_never;

}  // namespace housie::engine
