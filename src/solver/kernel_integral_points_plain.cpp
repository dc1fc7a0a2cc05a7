// The vector loop of kernel_integral_points.h built for the machine's baseline instructions (the
// instruction set is given on this file's command line, see CMakeLists.txt).
#define TARVO_GAUSS_BUILD plain
#include "solver/kernel_integral_points_body.h"
