// Whether long double is the x87 extended format. Its operations are
// correctly rounded to a 64-bit significand, the arithmetic the estimate's
// rules state, so on x86 it can stand as the reference for the portable one.
// A wide long double elsewhere is no such reference: IEEE quad rounds to 113
// bits and IBM double-double is not correctly rounded, so the format is told
// from the processor and the exact layout, not from the width alone.
#pragma once

#include <cfloat>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 &&  \
    LDBL_MIN_EXP == -16381
#define ZAVIR2_X87_LONG_DOUBLE 1
#else
#define ZAVIR2_X87_LONG_DOUBLE 0
#endif
