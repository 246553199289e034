// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace saffrel {

// The error of a failed call on its way into a Result: `return Unexpected(error);`.
template <typename E>
class Unexpected {
  public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    E& Error() & { return error_; }
    const E& Error() const& { return error_; }
    E&& Error() && { return std::move(error_); }

  private:
    E error_;
};

template <typename E>
Unexpected(E) -> Unexpected<E>;

// What a fallible call gives: its value, or the error that kept it from one. The same idea as
// std::expected, which the standard library of the fuzz build (libstdc++ 12 under clang 14) lacks.
// True in a condition when there is a value; Value() of an error and Error() of a value throw
// std::bad_variant_access instead of reading the wrong thing.
template <typename T, typename E>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_reference_v<E>);

  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Unexpected<E> failure) : state_(std::in_place_index<1>, std::move(failure).Error()) {}

    bool HasValue() const { return state_.index() == 0; }

    T& Value() & { return std::get<0>(state_); }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    template <typename U>
    T ValueOr(U&& fallback) const& {
        return HasValue() ? Value() : static_cast<T>(std::forward<U>(fallback));
    }

    E& Error() & { return std::get<1>(state_); }
    const E& Error() const& { return std::get<1>(state_); }
    E&& Error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, E> state_;
};

// A call that gives nothing but may fail: a default-constructed Result is the success.
template <typename E>
class [[nodiscard]] Result<void, E> {
    static_assert(!std::is_reference_v<E>);

  public:
    Result() = default;
    Result(Unexpected<E> failure) : error_(std::move(failure).Error()) {}

    bool HasValue() const { return !error_.has_value(); }

    // Throws std::bad_optional_access on a success.
    E& Error() & { return error_.value(); }
    const E& Error() const& { return error_.value(); }
    E&& Error() && { return std::move(error_).value(); }

  private:
    std::optional<E> error_;
};

}  // namespace saffrel
