// The virtual trackball: its projection, rotations, compositions, matrix
// and Euler conversions, and the controller's drag, spin, wheel and idle
// steps.
#include "Trackball.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace trivex;

// The products are taken in double, so that the rounding of the sum stays far below the 1e-5
// tolerances it is compared with.
double norm4(const float q[4]) {
    return std::sqrt(double{q[0]} * q[0] + double{q[1]} * q[1] + double{q[2]} * q[2] +
                     double{q[3]} * q[3]);
}

// The same rotation up to the sign of the quaternion.
void expectSameRotation(const float a[4], const float b[4], double tolerance = 1e-5) {
    // By the Cauchy-Schwarz inequality the size of the dot product reaches the product of the two
    // norms just when the quaternions are parallel. Dropping its sign lets q and -q pass as one
    // rotation, and comparing with the norms rather than with 1 allows inputs that are not quite
    // of unit length.
    double dot = 0;
    for (int i = 0; i < 4; ++i) dot += double{a[i]} * b[i];
    EXPECT_NEAR(std::fabs(dot), norm4(a) * norm4(b), tolerance)
        << a[0] << " " << a[1] << " " << a[2] << " " << a[3] << " vs " << b[0] << " " << b[1] << " "
        << b[2] << " " << b[3];
}

TEST(Trackball, ProjectionSwitchesFromSphereToHyperbola) {
    // With radius 0.8 the height is sqrt(0.64 - d*d) near the centre and 0.32 / d further out, d
    // being the distance from the centre. The points (0.5, 0) and (0.3, 0.4) both have d = 0.5 and
    // must get the same height; 0.6 lies past the switch at about 0.5657 and gives 0.5333.
    const struct {
        float x, y;
        double z;
    } cases[] = {
        {0.0f, 0.0f, 0.8},
        {0.5f, 0.0f, std::sqrt(0.64 - 0.25)},
        {0.3f, 0.4f, std::sqrt(0.64 - 0.25)},
        {0.6f, 0.0f, 0.32 / 0.6},
        {0.0f, -0.9f, 0.32 / 0.9},
    };
    for (const auto& c : cases) EXPECT_NEAR(projectToSphere(0.8f, c.x, c.y), c.z, 1e-6) << c.x;
    // Both sides of the switch at 0.8 / sqrt(2) meet.
    EXPECT_NEAR(projectToSphere(0.8f, 0.5656f, 0), projectToSphere(0.8f, 0.5658f, 0), 1e-3);
}

TEST(Trackball, RotationOfADrag) {
    // The array starts as ones, so that a component the call does not write shows up. Two equal
    // points have a zero cross product, which gives no axis; the exact comparisons demand the
    // plain identity for it.
    float same[4] = {1, 1, 1, 1};
    trackballRotation(same, 0.2f, -0.3f, 0.2f, -0.3f);
    EXPECT_EQ(same[0], 0.0f);
    EXPECT_EQ(same[1], 0.0f);
    EXPECT_EQ(same[2], 0.0f);
    EXPECT_EQ(same[3], 1.0f);

    // The first two drags stay on the sphere, the third runs from the sphere out to the hyperbola,
    // and the last is longer than the diameter of 1.6, so that it reaches the clamp.
    const struct {
        float p1x, p1y, p2x, p2y;
    } drags[] = {{0, 0, 0.1f, 0}, {0, 0, 0, -0.2f}, {0.4f, 0.1f, 0.7f, 0.5f}, {-0.9f, 0, 0.9f, 0}};
    for (const auto& d : drags) {
        float q[4];
        trackballRotation(q, d.p1x, d.p1y, d.p2x, d.p2y);
        // The heights come from projectToSphere, which the projection test checks by itself; what
        // is recomputed here, in double, is the step from two points to a quaternion.
        const double p1[3] = {d.p1x, d.p1y, projectToSphere(0.8f, d.p1x, d.p1y)};
        const double p2[3] = {d.p2x, d.p2y, projectToSphere(0.8f, d.p2x, d.p2y)};
        // Axis p2 x p1, angle 2 asin(|p1 - p2| / 1.6) (clamped).
        double axis[3] = {p2[1] * p1[2] - p2[2] * p1[1], p2[2] * p1[0] - p2[0] * p1[2],
                          p2[0] * p1[1] - p2[1] * p1[0]};
        const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        const double gap =
            std::sqrt((p1[0] - p2[0]) * (p1[0] - p2[0]) + (p1[1] - p2[1]) * (p1[1] - p2[1]) +
                      (p1[2] - p2[2]) * (p1[2] - p2[2]));
        // A quaternion holds half the angle, so the asin is not doubled. For the drag from -0.9 to
        // 0.9 both heights are equal and the gap is 1.8; 1.8 / 1.6 = 1.125 lies outside the domain
        // of asin and would give NaN. Clamped to 1, it makes a half turn about -y, with q[3] = 0.
        const double half = std::asin(std::fmin(gap / 1.6, 1.0));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], axis[i] / n * std::sin(half), 1e-5);
        EXPECT_NEAR(q[3], std::cos(half), 1e-5);
        EXPECT_NEAR(norm4(q), 1.0, 1e-5);
    }
}

TEST(Trackball, MatrixOfAQuarterTurnAboutZ) {
    const float s = std::sqrt(0.5f);
    const float q[4] = {0, 0, s, s};
    float m[16];
    buildRotationMatrix(m, q);
    // Read row by row and applied to a column vector, this takes x to y. The transpose, which is
    // also the opposite turn, would swap the -1 at index 1 with the 1 at index 4, so the test pins
    // both the layout and the direction.
    const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
}

TEST(Trackball, QuaternionFromMatrixRoundTrip) {
    const float h = std::sqrt(0.5f);
    // The 3x3 part of a unit quaternion's matrix has the trace 4*w*w - 1. It is 2 for the
    // identity, -1 for the half turns and exactly 0 for the last case, whose three diagonal
    // elements are all 0 as well.
    const float cases[][4] = {
        {0, 0, 0, 1},
        {0.1f, 0.2f, 0.3f, std::sqrt(1 - 0.14f)},
        {1, 0, 0, 0},  // half turns: the trace is not positive
        {0, 1, 0, 0},
        {0, 0, 1, 0},
        {h, h, 0, 0},  // no diagonal element strictly the largest
        {0, h, h, 0},
        {h, 0, h, 0},
        {0.5f, 0.5f, 0.5f, -0.5f},
    };
    for (const auto& q : cases) {
        float m[16];
        buildRotationMatrix(m, q);
        // A component that the conversion left unwritten would still be NAN, and the assertion
        // below stops the test before the comparison.
        float back[4] = {NAN, NAN, NAN, NAN};
        quaternionFromMatrix(m, back);
        for (float v : back) ASSERT_FALSE(std::isnan(v));
        expectSameRotation(q, back);
    }
}

TEST(Trackball, InverseTimesMatrixIsTheIdentityAndSingularIsRefused) {
    // A scaled, sheared and translated matrix: not just a transpose.
    const float m[16] = {2, 0.5f, 0, 3, 0, 1, -1, 0, 0.25f, 0, 4, -2, 0, 0, 0, 1};
    float inverse[16];
    ASSERT_TRUE(invertMatrix(m, inverse));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double{inverse[4 * r + k]} * m[4 * k + c];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-6) << r << "," << c;
        }
    // The second row is twice the first, so the determinant is zero and there is no inverse.
    const float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0};
    // The 7 marks the output: a refused inversion must leave it there.
    float untouched[16] = {7};
    EXPECT_FALSE(invertMatrix(singular, untouched));
    EXPECT_EQ(untouched[0], 7);
}

TEST(Trackball, EulerAnglesRoundTrip) {
    // The middle angle stays within a quarter turn (1.5 is just short of 1.571) and the others
    // within a half turn. Outside these ranges another triple names the same rotation, and the
    // angles read back could differ from those set.
    const double cases[][3] = {
        {0, 0, 0}, {0.3, 0.2, 0.1}, {-1.0, 0.7, 2.5}, {2.0, -1.2, -0.4}, {-3.0, 1.5, 3.0},
    };
    for (const auto& c : cases) {
        rotationController ball;
        ball.init(100, 100);
        // Both flags are raised by hand to show that setting the angles ends a drag and a spin
        // alike.
        ball.spinning = ball.dragging = 1;
        ball.setEulerAngles(c[0], c[1], c[2]);
        EXPECT_EQ(ball.spinning, 0);
        EXPECT_EQ(ball.dragging, 0);
        double a, b, cc;
        ball.getEulerAngles(&a, &b, &cc);
        EXPECT_NEAR(a, c[0], 1e-5);
        EXPECT_NEAR(b, c[1], 1e-5);
        EXPECT_NEAR(cc, c[2], 1e-5);
    }
}

TEST(Trackball, EulerOrderIsXYZAboutRotatingAxes) {
    // A turn about x alone is the first angle; about z alone the third.
    const float s = std::sin(0.25f), c = std::cos(0.25f);
    // The components are the sine and cosine of half the angle, so 0.25 stands for a turn of 0.5
    // radians.
    const float aboutX[4] = {s, 0, 0, c};
    const float aboutZ[4] = {0, 0, s, c};
    double a, b, cc;
    eulerFromQuaternion(aboutX, &a, &b, &cc);
    EXPECT_NEAR(std::fabs(a), 0.5, 1e-5);
    EXPECT_NEAR(b, 0, 1e-5);
    EXPECT_NEAR(cc, 0, 1e-5);
    eulerFromQuaternion(aboutZ, &a, &b, &cc);
    EXPECT_NEAR(a, 0, 1e-5);
    EXPECT_NEAR(std::fabs(cc), 0.5, 1e-5);
    // Building the matrix notes the first angle in degrees.
    eulerFromQuaternion(aboutX, &a, &b, &cc);
    rotationController ball;
    ball.init(10, 10);
    ball.setQuaternion(aboutX);
    float m[16];
    ball.getMatrix(m);
    // The factor is the rounded 57.2958, compared to within a few units in the last place; the
    // full 180 / pi differs in the seventh digit and would fail.
    EXPECT_DOUBLE_EQ(lastEulerADegrees, a * 57.2958);
}

TEST(Trackball, RenormalisesEveryNinetyEighthComposition) {
    rotationController ball;
    ball.init(100, 100);
    // A quaternion with only w set does not turn anything, but its length of 1.001 makes the
    // product grow by that factor at each composition, so current[3] shows how often it was
    // composed since the last renormalisation.
    const float grow[4] = {0, 0, 0, 1.001f};
    for (int i = 0; i < 97; ++i) ball.applyRotation(grow);
    EXPECT_NEAR(ball.current[3], std::pow(1.001, 97), 1e-4);
    ball.applyRotation(grow);
    // Divided by the sum of squares, not by the length.
    EXPECT_NEAR(ball.current[3], 1.0 / std::pow(1.001, 98), 1e-4);
    // At composition 98 w had grown to about 1.103; dividing by its square leaves about 0.907, and
    // the count starts again from zero.
    EXPECT_EQ(ball.composeCount, 0);
}

TEST(Trackball, DragLeavesASpinThatIdleRotationZeroStops) {
    rotationController ball;
    ball.init(200, 100);
    float m[16] = {};
    ball.beginDrag(50, 50, 1000);
    EXPECT_EQ(ball.step(m, 60, 50, 1001), 1);
    EXPECT_EQ(ball.spinning, 1);
    // The last sample: 10 pixels in one tick.
    EXPECT_FLOAT_EQ(ball.samplesX[0], 10.0f / (200 * 2.0f * 1));
    ball.endDrag();
    const float before[4] = {ball.current[0], ball.current[1], ball.current[2], ball.current[3]};
    // The drag has ended, so the pointer position (0, 0) no longer matters: the turn comes from
    // the spin that the drag left. A horizontal drag turns about y, hence the look at current[1].
    EXPECT_EQ(ball.step(m, 0, 0, 1002), 1);
    EXPECT_NE(ball.current[1], before[1]);
    ball.setIdleRotation(0, 0);
    EXPECT_EQ(ball.step(m, 0, 0, 1003), 0);
}

TEST(Trackball, DragStepWithoutTimeUsesAtwentiethTick) {
    rotationController ball;
    ball.init(100, 100);
    float m[16];
    ball.beginDrag(10, 10, 500);
    // The step comes at the same tick as the start of the drag. An elapsed time of 0 would divide
    // by zero; with 0.05 in its place the sample is 10 / (100 * 2 * 0.05) = 1.
    ball.step(m, 20, 10, 500);
    EXPECT_FLOAT_EQ(ball.samplesX[0], 10.0f / (100 * 2.0f * 0.05f));
}

TEST(Trackball, TenStillStepsForgetTheVelocity) {
    rotationController ball;
    ball.init(100, 100);
    float m[16];
    ball.beginDrag(10, 10, 0);
    ball.step(m, 20, 10, 1);
    // The pointer stays at (20, 10) for ticks 2 to 10, which is nine still steps; the velocity
    // must outlast them. The tenth, at tick 11, clears the velocity and the samples together.
    for (uint32_t t = 2; t < 11; ++t) EXPECT_EQ(ball.step(m, 20, 10, t), 0);
    EXPECT_NE(ball.velocityX, 0.0f);
    EXPECT_EQ(ball.step(m, 20, 10, 11), 0);
    EXPECT_EQ(ball.velocityX, 0.0f);
    EXPECT_EQ(ball.samplesX[0], 0.0f);
    EXPECT_EQ(ball.spinning, 0);
}

TEST(Trackball, WheelTurnsAndKeepsItsStepAsTheSpin) {
    rotationController ball;
    ball.init(100, 100);
    ball.wheel(0, -2);
    float expected[4];
    // The wheel step equals a drag from the centre by 0.01 for each unit, so -2 becomes -0.02.
    trackballRotation(expected, 0, 0, 0, -0.02f);
    expectSameRotation(ball.current, expected);
    // The spin is the step itself and is compared exactly, while the orientation has gone through
    // a composition and is compared with a tolerance.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ball.spin[i], expected[i]);
}

TEST(Trackball, RecreationLines) {
    rotationController ball;
    ball.init(100, 50);
    char line[128];
    ball.writeQuaternion(line);
    EXPECT_STREQ(line, "\tModifyTrivex SETQUATERNION={0,0,0,1}");
    EXPECT_FALSE(ball.writeIdleRotation(line));
    ball.setIdleRotation(0.5f, -2);
    ASSERT_TRUE(ball.writeIdleRotation(line));
    EXPECT_STREQ(line, "\tModifyTrivex idleEventRotation={0.5,-2}");
    // Every digit that a float needs to read back the same.
    const float q[4] = {0.1f, 1.0f / 3, -2.5e-8f, 0.9f};
    ball.setQuaternion(q);
    ball.writeQuaternion(line);
    EXPECT_STREQ(line, "\tModifyTrivex SETQUATERNION={0.1,0.33333334,-2.5e-08,0.9}");
}

}  // namespace
