// Numeric conversion: the eight numeric element types of a wave described as
// (size, kind), conversion of arrays between any two of them (in place too),
// byte-order reversal, and in-place offset, scale, clip and round.
//
// Every routine is a pure computation over the caller's memory: none calls
// Vorn and none allocates.
#pragma once

#include "hostsupport/NumberTypes.h"
#include "hostsupport/ZULTypes.h"

// The kind half of a (size, kind) element description.
enum {
    NUMKIND_SIGNED = 1,
    NUMKIND_UNSIGNED = 2,
    NUMKIND_FLOAT = 3,
};

// Error codes of the number-type routines.
enum {
    VORN_ERR_NO_SUCH_NUMTYPE = 17,
    VORN_ERR_TEXT_NUMTYPE = 374,
};

// Results of ConvertNumericArray and ConvertBetweenNumTypes.
enum {
    NUMCONVERT_DONE = 0,
    NUMCONVERT_SAME_TYPE = -1,  // copied, or nothing to do for the same address
    NUMCONVERT_INVALID = 1,
};

// The parameter record of ScaleClipRoundArray, passed by value.
struct ScaleClipRoundParams {
    int32_t numType;  // NumTypeCode of the data
    void* data;       // the elements, changed in place
    int32_t count;    // number of elements
    double offset;    // x := (x + offset) * scale
    double scale;
    double lowLimit;    // both limits 0: the range of the element type
    double highLimit;   // limits -INF and +INF: no clipping
    int32_t roundFlag;  // non-zero: round halves away from zero
};

extern "C" {

// Splits a number type into element size in bytes, kind and complex flag.
// The complex flag is always stored; size and kind only when the result is 0.
// Returns 0, VORN_ERR_TEXT_NUMTYPE for text, VORN_ERR_NO_SUCH_NUMTYPE for a
// type that is none of the eight numeric types (complex or not).
int SplitNumType(int32_t numType, int32_t* size, int32_t* kind, int32_t* isComplex);

// The number type of a (size, kind) pair; VORN_ERR_NO_SUCH_NUMTYPE (and
// *numType untouched) for a pair that describes none of the eight types.
int JoinNumType(int32_t size, int32_t kind, int32_t* numType);

// Converts count elements from source to destination. The two may be the
// same address (not otherwise overlapping): a widening conversion runs from
// the last element to the first, so a buffer sized for the wider elements can
// be converted in place. Returns NUMCONVERT_DONE, NUMCONVERT_SAME_TYPE (a
// block copy, skipped for the same address) or NUMCONVERT_INVALID for a
// description that is no element type (memory untouched).
int ConvertNumericArray(const void* source, void* destination, int32_t count, int32_t sourceSize,
                        int32_t sourceKind, int32_t destinationSize, int32_t destinationKind);

// ConvertNumericArray with number-type codes; NUMCONVERT_INVALID also for
// complex types and for codes that are not one of the eight numeric types.
int ConvertBetweenNumTypes(const void* source, void* destination, int32_t count, int32_t sourceType,
                           int32_t destinationType);

// Reverses the order of the bytes of each element in place.
void ReverseByteOrder(void* data, int32_t elementSize, int32_t count);

// Each element becomes (x + *offset) * *scale, computed as a double and
// stored back by the conversion rules. Nothing happens for offset 0 and
// scale 1, or for a type that is not one of the eight real numeric types.
void OffsetScaleArray(int32_t numType, void* data, const double* offset, const double* scale,
                      int32_t count);

// Scales, clips and rounds the elements of params.data in place.
void ScaleClipRoundArray(ScaleClipRoundParams params);

// Halves rounded away from zero: floor(x + 0.5), and ceil(x - 0.5) below
// zero, the sum taken as a double (so 0.49999999999999994 gives 1, and an
// odd integer from 2^52 on gives the next even one).
double RoundHalfAway(double x);

// A number taken as a 32-bit integer by truncation toward zero; values
// beyond the range give its nearest end, NaN gives INT32_MIN (the number
// rule's WholeNumberClamped, hostsupport/NumberRule.h).
int32_t TruncateToInt32(double value);

}  // extern "C"
