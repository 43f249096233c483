// Small value types of the engine: 2D and 3D vectors, colours, and the float helpers game code
// uses for motion and tweens.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Equality compares the components exactly, so results of float arithmetic that should match may
// still differ.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root; compare it with a squared distance: (3, 4) gives 25, where Magnitude
    // gives 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A vector no longer than 1e-6 gives zero instead of a division by almost nothing, so the
    // result is not always of length 1. (3, 4) gives (0.6, 0.8).
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-6f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can stand where a Vector3 is expected, as in Input::mousePosition; z
    // becomes 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: as the game writes it
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Does not clamp t, unlike Mathf::Lerp: from 0 to 10 at t = 1.5, a component gives 15 here and
    // 10 there.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Text colours and tints are given as 0-255 components in the game's tables.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        // Components are not clamped, so values outside 0-255 land outside 0-1.
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    // White with no alpha, so a fade between this and White() changes only the alpha.
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// The tolerance is absolute: near 1000, neighbouring floats lie further apart than 1e-5, so only
// equal values pass.
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < 1e-5f;
}
// Smooth start and end, for tweens that should not pop.
inline constexpr float EaseInOut(float t) {
    // Meant for t from 0 to 1, as it does not clamp: 0.25 gives about 0.16, 0.5 gives 0.5.
    return t * t * (3.f - 2.f * t);
}
// Fast at first, then slowing: FocusRing::Step covers about 0.23 of its way on the first of 8
// ticks and 0.75 by the fourth.
inline constexpr float EaseOut(float t) {
    return 1.f - (1.f - t) * (1.f - t);
}
// EaseOut run backwards: slow at first, with 0.5 giving 0.25.
inline constexpr float EaseIn(float t) {
    return t * t;
}
// Overshoots a little and settles: buttons and popups.
inline float EaseOutBack(float t) {
    // Starts at 0 and ends at 1, but peaks at about 1.1 near t = 0.58, so whatever it scales must
    // have room for a tenth more.
    const float c1 = 1.70158f, c3 = c1 + 1.f;
    return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
}
}  // namespace Mathf

}  // namespace engine
