#pragma once
// What C++20 code here needs and the older standard library of the browser build lacks
// (emscripten's libc++ 13): the coroutine names outside <experimental/coroutine>, and bit_cast.
// Code that names these includes this header instead of the standard one.
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The only coroutine support this library has; the compiler's advice to move on cannot be
// followed here, so it is silenced for the files that include this header.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
// clang finds the promise machinery in std::experimental by itself; the names the engine
// spells are made visible where C++20 puts them.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace engine {

// std::bit_cast, for trivially copyable types of the same size.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace engine
