// The virtual trackball of a plot window: the view orientation as a unit
// quaternion, turned by mouse drags (the mouse projected onto a sphere of
// radius 0.8 that becomes a hyperbolic sheet beyond r/sqrt(2)), kept
// spinning after a drag or at an idle speed, turned by wheel and key steps,
// and converted to a rotation matrix and to Euler angles (order x, y, z
// about rotating axes). Computed in 32-bit floats except inside the Euler
// conversions.
//
// Host-free: the window hands in the cursor position and the tick count,
// and captures the mouse itself.
#pragma once

#include <cstdint>

namespace trivex {

// x, y, z, w
using quaternion = float[4];
// Sixteen floats in the order OpenGL's glMultMatrixf takes them.
using rotationMatrix = float[16];

// Radius of the trackball sphere, in the normalised window coordinates
// from -1 to 1.
constexpr float kTrackballRadius = 0.8f;
// Compositions between two renormalisations: the 98th renormalises.
constexpr int32_t kRenormalizeCount = 97;
// Radians to the degrees of lastEulerADegrees.
constexpr double kDegreesPerRadian = 57.2958;

void normalizeVector(float v[3]);
float projectToSphere(float r, float x, float y);
void axisToQuaternion(const float axis[3], float angle, quaternion q);
// The rotation that carries p1 to p2 on the trackball; the identity when
// they are the same point.
void trackballRotation(quaternion q, float p1x, float p1y, float p2x, float p2y);
// Divides each component by the sum of their squares when that is above 0.
void renormalizeQuaternion(quaternion q);
void buildRotationMatrix(rotationMatrix m, const quaternion q);
// The quaternion of a rotation matrix; when no diagonal element is
// strictly the largest and the trace is not positive, the first of the
// largest elements decides (x before y before z).
void quaternionFromMatrix(const rotationMatrix m, quaternion q);
// The inverse of a 4 by 4 matrix (either storage order: the inverse keeps
// it); false, with the output left as it was, when the matrix is singular.
bool invertMatrix(const rotationMatrix m, rotationMatrix inverse);
// Euler angles in radians, order x, y, z about rotating axes.
void eulerToQuaternion(double a, double b, double c, quaternion q);
// m is the 3 by 3 rotation as rows of a 4 by 4 matrix (m[row * 4 + col]).
void eulerFromMatrix(const double m[16], double* a, double* b, double* c);
void eulerFromQuaternion(const quaternion q, double* a, double* b, double* c);

// The first Euler angle of the last orientation that any trackball turned
// into a matrix, in degrees (times 57.2958); 0 at start.
extern double lastEulerADegrees;

class rotationController {
public:
    // Mass 2, the size, and the identity orientation; the flags are left
    // as they are.
    void init(int32_t width, int32_t height);
    void setSize(int32_t width, int32_t height);

    // A drag starts at (x, y) at tick now; the caller captures the mouse.
    void beginDrag(int32_t x, int32_t y, uint32_t now);
    // The caller releases the mouse.
    void endDrag() { dragging = 0; }
    // The periodic step with the cursor at (x, y) in client coordinates at
    // tick now: 1 when the orientation changed. The matrix is rebuilt only
    // by a spinning step.
    int step(rotationMatrix matrix, int32_t x, int32_t y, uint32_t now);

    void wheel(float dx, float dy);
    void applyRotation(const quaternion q);
    void setIdleRotation(float a, float b);
    void setQuaternion(const quaternion q);
    void setEulerAngles(double a, double b, double c);
    void getEulerAngles(double* a, double* b, double* c) const;
    // Builds the matrix from the orientation and notes its first Euler
    // angle in lastEulerADegrees.
    void getMatrix(rotationMatrix matrix) const;
    // current = q1 followed by q2; every 98th composition renormalises.
    void addQuaternions(const quaternion q1, const quaternion q2, quaternion out);
    // Stops dragging and spinning.
    void stop() { dragging = spinning = 0; }

    // "\tModifyTrivex SETQUATERNION={x,y,z,w}" into the buffer (128 bytes).
    void writeQuaternion(char* buffer) const;
    // "\tModifyTrivex idleEventRotation={a,b}" into the buffer (128 bytes)
    // while spinning; false (nothing written) otherwise.
    bool writeIdleRotation(char* buffer) const;

    int32_t width = 0, height = 0;
    int32_t lastX = 0, lastY = 0;
    int32_t dragging = 0;
    int32_t spinning = 0;
    uint32_t lastTick = 0;
    quaternion current = {0, 0, 0, 1};
    quaternion dragStep = {0, 0, 0, 1};
    quaternion spin = {0, 0, 0, 1};
    int32_t composeCount = 0;
    float velocityX = 0, velocityY = 0;
    float samplesX[5] = {}, samplesY[5] = {};
    int32_t sampleIndex = 0;
    int32_t stillCount = 0;
    float idleSpeedA = 0, idleSpeedB = 0;
    double mass = 2.0;

private:
    void clearSamples();
    float normalX(float x) const;
    float normalY(float y) const;
};

}  // namespace trivex
