/*
 * Chooses the process grid and maps local indices to global ones in ScaLAPACK's block-cyclic
 * layout.
 */
#include "mpi/scalapack.h"

namespace tarvo::mpi {

GridShape gridShapeFor(int ranks) {
  GridShape shape{1, ranks < 1 ? 1 : ranks};
  // The last divisor up to the square root wins: 12 ranks give 3 x 4.
  for (int rows = 1; rows * rows <= ranks; ++rows) {
    if (ranks % rows == 0) shape = {rows, ranks / rows};
  }
  return shape;
}

int localCount(int n, int block, int process, int processes) {
  const int source = 0;
  return numroc_(&n, &block, &process, &source, &processes);
}

int globalIndex(int local, int block, int process, int processes) {
  // Block 2, 3 processes: local 3 on process 1 is 6 + 2 + 1 + 1 = 10.
  return (local / block) * block * processes + process * block + local % block + 1;
}

}  // namespace tarvo::mpi
