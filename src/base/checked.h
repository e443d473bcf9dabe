// Checked integer arithmetic and the saturating conversions from double and from wide integers.
//
// Every size or offset that comes from a document is computed with these: a result that does not fit
// is std::nullopt, never a wrapped value. The operands may be any integer types; the arithmetic is
// exact (as if in infinite precision) and only the final result is checked. The result is int64_t
// when every operand is signed and uint64_t otherwise, so that CheckedMul(width, 4) yields an unsigned
// size and CheckedAdd(position, delta) with a negative delta is refused only when it goes below zero.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace kx {

template <class T>
concept CheckedOperand = std::integral<T> && !std::same_as<T, bool>;

template <class... Ints>
using CheckedResult = std::conditional_t<(std::is_signed_v<Ints> && ...), int64_t, uint64_t>;

template <CheckedOperand A, CheckedOperand B>
constexpr std::optional<CheckedResult<A, B>> CheckedAdd(A a, B b) {
    CheckedResult<A, B> result;
    if (__builtin_add_overflow(a, b, &result)) return std::nullopt;
    return result;
}

template <CheckedOperand A, CheckedOperand B>
constexpr std::optional<CheckedResult<A, B>> CheckedSub(A a, B b) {
    CheckedResult<A, B> result;
    if (__builtin_sub_overflow(a, b, &result)) return std::nullopt;
    return result;
}

template <CheckedOperand A, CheckedOperand B>
constexpr std::optional<CheckedResult<A, B>> CheckedMul(A a, B b) {
    CheckedResult<A, B> result;
    if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
    return result;
}

// a * b + c, refused when the product or the sum does not fit.
template <CheckedOperand A, CheckedOperand B, CheckedOperand C>
constexpr std::optional<CheckedResult<A, B, C>> CheckedMulAdd(A a, B b, C c) {
    CheckedResult<A, B, C> product;
    CheckedResult<A, B, C> result;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &result))
        return std::nullopt;
    return result;
}

// The one way a double becomes an integer: truncates toward zero, clamps to Int's range, and gives 0
// for NaN.
template <CheckedOperand Int>
constexpr Int SaturateCast(double value) {
    using Limits = std::numeric_limits<Int>;
    // Both bounds are powers of two (or zero) and so exact in a double; max() + 1 is 2 * (max() / 2 + 1).
    constexpr double lowest = static_cast<double>(Limits::min());
    constexpr double pastHighest = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    if (value != value) return 0;
    if (value >= pastHighest) return Limits::max();
    if (value <= lowest) return Limits::min();
    return static_cast<Int>(value);
}

// A wide integer narrowed to 32 bits, clamped to the range.
constexpr int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace kx
