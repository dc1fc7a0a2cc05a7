// The vector loop of kernel_integral_points.h built for AVX2 with FMA (the
// instruction set is given on this file's command line, see CMakeLists.txt).
#define TARVO_GAUSS_BUILD avx2
#include "solver/kernel_integral_points_body.h"
