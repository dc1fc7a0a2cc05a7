// The vector loop of kernel_integral_points.h built for AVX-512 (the
// instruction set is given on this file's command line, see CMakeLists.txt).
#define TARVO_GAUSS_BUILD avx512
#include "solver/kernel_integral_points_body.h"
