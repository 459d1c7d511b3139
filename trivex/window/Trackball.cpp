/*
 * Turns mouse movement into a rotation held as a quaternion, and converts between quaternions, 4
 * by 4 matrices and Euler angles in radians. After beginDrag, each step with a moved mouse
 * composes the movement into current and derives from recent speeds a second rotation, spin. Once
 * dragging is off, step goes on composing spin into current, which keeps the window turning. The
 * wheel and applyRotation compose into current in the same way, while setQuaternion and
 * setEulerAngles replace it.
 */
#include "Trackball.h"

#include "ExactNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace trivex {

// One value shared by all controllers: each getMatrix call overwrites it with the first Euler
// angle, in degrees.
double lastEulerADegrees = 0;

namespace {

constexpr float kSphereSwitch = 0.70710677f;  // 1/sqrt(2)
constexpr float kSqrt2 = 1.4142135f;
constexpr float kSpinThreshold = 0.00001f;
constexpr float kStillDt = 0.05f;
constexpr int32_t kStillStepsToForget = 10;
constexpr int32_t kSamples = 5;
// The degenerate branch of the Euler conversion: the cosine of the middle
// angle at or below this.
constexpr double kEulerDegenerate = 0.000016;

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float length(const float v[3]) {
    return std::sqrt(dot(v, v));
}

// The axes of the Euler order x, y, z about rotating axes, as the
// conversions address the matrix: first axis z, then y, then x, with odd
// parity (the angles change sign) and the first and third angle swapped.
constexpr int kI = 2, kJ = 1, kK = 0;

// Array parameters are pointers, so the size has to come from the type and not from an argument.
void copyQuaternion(const quaternion from, quaternion to) {
    std::memcpy(to, from, sizeof(quaternion));
}

}  // namespace

// The vector must not be zero, or the division yields NaN.
void normalizeVector(float v[3]) {
    const float n = length(v);
    v[0] /= n;
    v[1] /= n;
    v[2] /= n;
}

// Near the centre the point lies on a sphere, farther out on a hyperbola, so z stays defined at
// any distance. The two meet at d = r/sqrt(2), where both give r/sqrt(2), so a drag across the
// border does not jump. With r = 1, d = 0.6 gives 0.8 and d = 2 gives 0.25.
float projectToSphere(float r, float x, float y) {
    const float d = std::sqrt(x * x + y * y);
    if (d < r * kSphereSwitch) return std::sqrt(r * r - d * d);
    const float t = r / kSqrt2;
    return t * t / d;
}

void axisToQuaternion(const float axis[3], float angle, quaternion q) {
    float a[3] = {axis[0], axis[1], axis[2]};
    normalizeVector(a);
    const float s = std::sin(angle / 2.0f);
    q[0] = a[0] * s;
    q[1] = a[1] * s;
    q[2] = a[2] * s;
    q[3] = std::cos(angle / 2.0f);
}

void trackballRotation(quaternion q, float p1x, float p1y, float p2x, float p2y) {
    // Equal points span no axis: the cross product would be zero and could not be normalized, so
    // the identity is returned.
    if (p1x == p2x && p1y == p2y) {
        q[0] = q[1] = q[2] = 0;
        q[3] = 1;
        return;
    }
    const float p1[3] = {p1x, p1y, projectToSphere(kTrackballRadius, p1x, p1y)};
    const float p2[3] = {p2x, p2y, projectToSphere(kTrackballRadius, p2x, p2y)};
    float axis[3];
    cross(p2, p1, axis);
    const float d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    // Half the chord over the radius is the sine of half the angle. A chord as long as the radius
    // gives t = 0.5, so a turn of 60 degrees. Points far outside the sphere can make the chord
    // longer than the diameter, and asin would return NaN without the clamp.
    float t = length(d) / (2.0f * kTrackballRadius);
    if (t > 1.0f) t = 1.0f;
    if (t < -1.0f) t = -1.0f;
    axisToQuaternion(axis, 2.0f * std::asin(t), q);
}

void renormalizeQuaternion(quaternion q) {
    const float s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Written as a negation so that a NaN sum returns too; a zero quaternion is left as it is.
    if (!(s > 0)) return;
    for (int i = 0; i < 4; ++i) q[i] /= s;
}

// Elements are addressed as 4 * row + column. The formulas expect a quaternion of length 1. A
// quarter turn about z, (0, 0, 0.707, 0.707), gives m[1] = -1 and m[4] = 1.
void buildRotationMatrix(rotationMatrix m, const quaternion q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - z * w);
    m[2] = 2.0f * (z * x + y * w);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y + z * w);
    m[5] = 1.0f - 2.0f * (z * z + x * x);
    m[6] = 2.0f * (y * z - x * w);
    m[7] = 0.0f;
    m[8] = 2.0f * (z * x - y * w);
    m[9] = 2.0f * (y * z + x * w);
    m[10] = 1.0f - 2.0f * (y * y + x * x);
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// Reverses buildRotationMatrix. A component known to be large is taken from the diagonal first and
// the others are divided by it: for a rotation matrix that component is at least 0.5 in size, so
// no divisor is near zero. The identity has t = 3 and gives w = 1; a half turn about x has t = -1
// and gives x = 1.
void quaternionFromMatrix(const rotationMatrix e, quaternion q) {
    const float t = e[0] + e[5] + e[10];
    if (t > 0) {
        const float s = std::sqrt(t + e[15]) / 2.0f;
        q[3] = s;
        q[0] = (e[9] - e[6]) / (4.0f * s);
        q[1] = (e[2] - e[8]) / (4.0f * s);
        q[2] = (e[4] - e[1]) / (4.0f * s);
    } else if (e[0] >= e[5] && e[0] >= e[10]) {
        const float x = std::sqrt(e[0] - e[5] - e[10] + 1.0f) / 2.0f;
        q[0] = x;
        q[3] = (e[9] - e[6]) / (4.0f * x);
        q[1] = (e[4] + e[1]) / (4.0f * x);
        q[2] = (e[8] + e[2]) / (4.0f * x);
    } else if (e[5] >= e[10]) {
        const float y = std::sqrt(e[5] - e[0] - e[10] + 1.0f) / 2.0f;
        q[1] = y;
        q[3] = (e[2] - e[8]) / (4.0f * y);
        q[0] = (e[4] + e[1]) / (4.0f * y);
        q[2] = (e[9] + e[6]) / (4.0f * y);
    } else {
        // The negative root is as good as the positive one, since q and -q describe the same
        // rotation.
        const float z = -std::sqrt(e[10] - e[0] - e[5] + 1.0f) / 2.0f;
        q[2] = z;
        q[3] = (e[4] - e[1]) / (4.0f * z);
        q[0] = (e[8] + e[2]) / (4.0f * z);
        q[1] = (e[9] + e[6]) / (4.0f * z);
    }
}

bool invertMatrix(const rotationMatrix m, rotationMatrix inverse) {
    // Gauss-Jordan elimination with partial pivoting, in double precision,
    // on the matrix beside the identity.
    double a[4][8] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) a[r][c] = m[4 * r + c];
        a[r][4 + r] = 1;
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // A zero or NaN pivot ends the elimination with inverse unwritten. As m is read completely
        // beforehand, both arguments may be the same array.
        if (!(std::fabs(a[pivot][col]) > 0)) return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        // Copied first, because the loop overwrites a[col][col] with 1 and later columns would be
        // divided by that; f below is copied for the same reason.
        const double p = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inverse[4 * r + c] = static_cast<float>(a[r][4 + c]);
    return true;
}

void eulerToQuaternion(double a, double b, double c, quaternion q) {
    // Rotating axes: the first and third angle trade places; odd parity:
    // the middle one changes sign.
    const double hi = c * 0.5, hj = -b * 0.5, hh = a * 0.5;
    const double ci = std::cos(hi), cj = std::cos(hj), ch = std::cos(hh);
    const double si = std::sin(hi), sj = std::sin(hj), sh = std::sin(hh);
    const double cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    double v[3];
    // With a single angle set, one component remains: a alone gives q[0] = sin(a/2), b alone q[1]
    // = sin(b/2), c alone q[2] = sin(c/2), each with q[3] the cosine of the half angle.
    v[kI] = cj * sc - sj * cs;
    v[kJ] = -(cj * ss + sj * cc);
    v[kK] = cj * cs - sj * sc;
    q[0] = static_cast<float>(v[0]);
    q[1] = static_cast<float>(v[1]);
    q[2] = static_cast<float>(v[2]);
    q[3] = static_cast<float>(cj * cc + sj * ss);
}

void eulerFromMatrix(const double m[16], double* a, double* b, double* c) {
    auto at = [m](int row, int col) { return m[row * 4 + col]; };
    // cy is the size of the cosine of the middle angle and never negative, so b stays within -90
    // to 90 degrees. For b = 60 degrees, m[2] is 0.866 and cy is 0.5.
    const double cy = std::sqrt(at(kI, kI) * at(kI, kI) + at(kJ, kI) * at(kJ, kI));
    double x, y, z;
    if (cy > kEulerDegenerate) {
        x = std::atan2(at(kK, kJ), at(kK, kK));
        y = std::atan2(-at(kK, kI), cy);
        z = std::atan2(at(kJ, kI), at(kI, kI));
    } else {
        // With the middle angle at about 90 degrees the outer two turn about the same axis and
        // cannot be told apart, so a is set to zero and c takes the whole turn.
        x = std::atan2(-at(kJ, kK), at(kJ, kJ));
        y = std::atan2(-at(kK, kI), cy);
        z = 0;
    }
    // Odd parity negates, rotating axes swap the first and third angle.
    *a = -z;
    *b = -y;
    *c = -x;
}

void eulerFromQuaternion(const quaternion q, double* a, double* b, double* c) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double n = x * x + y * y + z * z + w * w;
    // Scaling by 2/n accepts quaternions of any length; a zero quaternion becomes the identity
    // matrix and so three zero angles.
    const double s = n > 0 ? 2.0 / n : 0.0;
    const double xs = x * s, ys = y * s, zs = z * s;
    const double wx = w * xs, wy = w * ys, wz = w * zs;
    const double xx = x * xs, xy = x * ys, xz = x * zs;
    const double yy = y * ys, yz = y * zs, zz = z * zs;
    double m[16] = {};
    m[0] = 1.0 - (yy + zz);
    m[1] = xy - wz;
    m[2] = xz + wy;
    m[4] = xy + wz;
    m[5] = 1.0 - (xx + zz);
    m[6] = yz - wx;
    m[8] = xz - wy;
    m[9] = yz + wx;
    m[10] = 1.0 - (xx + yy);
    m[15] = 1.0;
    eulerFromMatrix(m, a, b, c);
}

// ---- the controller ------------------------------------------------------------

void rotationController::init(int32_t w, int32_t h) {
    mass = 2.0;
    width = w;
    height = h;
    trackballRotation(current, 0, 0, 0, 0);
}

void rotationController::setSize(int32_t w, int32_t h) {
    width = w;
    height = h;
}

// The step sums the whole ring, so old entries must go, or an earlier drag would add to the speed
// of the next.
void rotationController::clearSamples() {
    velocityX = velocityY = 0;
    for (int i = 0; i < kSamples; ++i) samplesX[i] = samplesY[i] = 0;
    sampleIndex = 0;
}

void rotationController::beginDrag(int32_t x, int32_t y, uint32_t now) {
    lastX = x;
    lastY = y;
    dragging = 1;
    lastTick = now;
    clearSamples();
    stillCount = 0;
}

// Maps 0 to width onto -1 to 1: at width 400, x = 300 gives 0.5. The width must not be zero.
float rotationController::normalX(float x) const {
    const float w = static_cast<float>(width);
    return (2.0f * x - w) / w;
}

// Mouse y grows downwards, so the sign is turned: the top edge gives 1, the bottom edge -1.
float rotationController::normalY(float y) const {
    const float h = static_cast<float>(height);
    return (h - 2.0f * y) / h;
}

// Returns 1 when current has changed. The matrix is written only in the spinning branch; after a
// drag step the new rotation is available from getMatrix.
int rotationController::step(rotationMatrix matrix, int32_t x, int32_t y, uint32_t now) {
    if (dragging) {
        // The unsigned difference stays right when the tick counter wraps around to zero.
        float dt = static_cast<float>(now - lastTick);
        lastTick = now;
        // Two steps within one tick would otherwise divide by zero below.
        if (!(dt > 0)) dt = kStillDt;
        if (x == lastX && y == lastY) {
            // The tenth step without movement in a drag drops the collected speeds. Clearing
            // spinning makes a drag that ends at rest leave the window at rest.
            if (++stillCount == kStillStepsToForget) clearSamples();
            spinning = 0;
            return 0;
        }
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // Speed as a fraction of the window per tick, damped by mass: 40 pixels in 5 ticks at
        // width 400 and mass 2 give 0.01.
        samplesX[sampleIndex] = static_cast<float>((x - lastX) / (w * mass * dt));
        samplesY[sampleIndex] = static_cast<float>((y - lastY) / (h * mass * dt));
        sampleIndex = (sampleIndex + 1) % kSamples;
        velocityX = velocityY = 0;
        for (int i = 0; i < kSamples; ++i) {
            velocityX += samplesX[i];
            velocityY += samplesY[i];
        }
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Five samples of 0.01 sum to 0.05, and 400 * 0.05 / 5 makes spin a drag of 4 pixels.
        // Unfilled samples count as zero, so a single one gives 0.8 pixels.
        trackballRotation(spin, normalX(fx), normalY(fy), normalX(fx + w * velocityX / kSamples),
                          normalY(fy + h * velocityY / kSamples));
        trackballRotation(dragStep, normalX(static_cast<float>(lastX)),
                          normalY(static_cast<float>(lastY)), normalX(fx), normalY(fy));
        quaternion next;
        addQuaternions(dragStep, current, next);
        copyQuaternion(next, current);
        spinning = 1;
        lastX = x;
        lastY = y;
        return 1;
    }
    if (spinning) {
        const float size =
            std::fabs(spin[0]) + std::fabs(spin[1]) + std::fabs(spin[2]) + std::fabs(spin[3]);
        if (size < kSpinThreshold) {
            spinning = 0;
            return 0;
        }
        // One spin is applied per call whatever time has passed, so the turning speed follows the
        // call rate.
        quaternion next;
        addQuaternions(spin, current, next);
        copyQuaternion(next, current);
        buildRotationMatrix(matrix, current);
        return 1;
    }
    return 0;
}

// Forms the product q2 times q1. The order matters: callers pass the new turn first and current
// second. Two quarter turns about z give (0, 0, 1, 0), a half turn.
void rotationController::addQuaternions(const quaternion q1, const quaternion q2, quaternion out) {
    float t1[3] = {q1[0] * q2[3], q1[1] * q2[3], q1[2] * q2[3]};
    float t2[3] = {q2[0] * q1[3], q2[1] * q1[3], q2[2] * q1[3]};
    float t3[3];
    cross(q2, q1, t3);
    const float w = q1[3] * q2[3] - dot(q1, q2);
    out[0] = t1[0] + t2[0] + t3[0];
    out[1] = t1[1] + t2[1] + t3[1];
    out[2] = t1[2] + t2[2] + t3[2];
    out[3] = w;
    if (++composeCount > kRenormalizeCount) {
        composeCount = 0;
        renormalizeQuaternion(out);
    }
}

void rotationController::wheel(float dx, float dy) {
    // Replaces spin but leaves spinning alone, so a window already turning continues with the
    // wheel's rotation.
    trackballRotation(spin, 0, 0, -0.01f * dx, 0.01f * dy);
    quaternion next;
    addQuaternions(spin, current, next);
    copyQuaternion(next, current);
}

void rotationController::applyRotation(const quaternion q) {
    quaternion next;
    addQuaternions(q, current, next);
    copyQuaternion(next, current);
}

void rotationController::setIdleRotation(float a, float b) {
    if (a == 0 && b == 0) {
        spinning = 0;
        return;
    }
    idleSpeedA = a;
    idleSpeedB = b;
    // A window without size yet turns as if it were one pixel wide.
    const float w = width > 0 ? static_cast<float>(width) : 1.0f;
    const float h = height > 0 ? static_cast<float>(height) : 1.0f;
    // At width 400, a = 2 gives 0.005, which equals a drag of one pixel from the centre on each
    // step. A later setSize does not recompute spin.
    trackballRotation(spin, 0, 0, a / w, b / h);
    spinning = 1;
}

void rotationController::setQuaternion(const quaternion q) {
    // A running spin is not stopped here and continues from the new orientation.
    copyQuaternion(q, current);
}

void rotationController::setEulerAngles(double a, double b, double c) {
    eulerToQuaternion(a, b, c, current);
    // Both flags are cleared so that the next step does not turn the window away from the angles
    // just set.
    spinning = dragging = 0;
}

void rotationController::getEulerAngles(double* a, double* b, double* c) const {
    eulerFromQuaternion(current, a, b, c);
}

void rotationController::getMatrix(rotationMatrix matrix) const {
    buildRotationMatrix(matrix, current);
    double a, b, c;
    eulerFromQuaternion(current, &a, &b, &c);
    lastEulerADegrees = a * kDegreesPerRadian;
}

void rotationController::writeQuaternion(char* buffer) const {
    // The buffer must hold 128 bytes. The exactFloat temporaries live until the end of the full
    // statement, so their text is valid throughout the call.
    std::snprintf(buffer, 128, "\tModifyTrivex SETQUATERNION={%s,%s,%s,%s}",
                  exactFloat(current[0]).text, exactFloat(current[1]).text,
                  exactFloat(current[2]).text, exactFloat(current[3]).text);
}

bool rotationController::writeIdleRotation(char* buffer) const {
    // Without a spin the buffer stays unwritten, so the caller must test the result before using
    // it.
    if (!spinning) return false;
    std::snprintf(buffer, 128, "\tModifyTrivex idleEventRotation={%s,%s}",
                  exactFloat(idleSpeedA).text, exactFloat(idleSpeedB).text);
    return true;
}

}  // namespace trivex
