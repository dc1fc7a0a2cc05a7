#pragma once
// The BLACS and ScaLAPACK routines the distributed solve uses (libscalapack-openmpi;
// Fortran calling convention, every argument by address, a character argument's length
// last), and the block-cyclic layout's sizes.
#include <mpi.h>

#include <complex>
#include <cstddef>

extern "C" {
int Csys2blacs_handle(MPI_Comm comm);
void Cfree_blacs_system_handle(int handle);
void Cblacs_gridinit(int* context, const char* order, int rows, int columns);
void Cblacs_gridinfo(int context, int* rows, int* columns, int* myRow, int* myColumn);
void Cblacs_gridexit(int context);
int numroc_(const int* n, const int* block, const int* process, const int* sourceProcess,
            const int* processes);
void descinit_(int* descriptor, const int* m, const int* n, const int* rowBlock,
               const int* columnBlock, const int* sourceRow, const int* sourceColumn,
               const int* context, const int* leadingDimension, int* info);
void pzgetrf_(const int* m, const int* n, std::complex<double>* a, const int* ia, const int* ja,
              const int* descriptorA, int* pivots, int* info);
void pzgetrs_(const char* trans, const int* n, const int* rightHandSides,
              const std::complex<double>* a, const int* ia, const int* ja, const int* descriptorA,
              const int* pivots, std::complex<double>* b, const int* ib, const int* jb,
              const int* descriptorB, int* info, std::size_t transLength);
}

namespace tarvo::mpi {

// The process grid of `ranks` ranks: rows <= columns, as near square as the count allows
// (2 ranks 1 x 2, 3 ranks 1 x 3, 4 ranks 2 x 2, 6 ranks 2 x 3).
struct GridShape {
  int rows = 1, columns = 1;
};
GridShape gridShapeFor(int ranks);

// Rows (or columns) of an n-long dimension that process `process` of `processes` holds in
// blocks of `block` (ScaLAPACK's numroc, blocks starting on process 0).
int localCount(int n, int block, int process, int processes);
// The global index (1-based) of local index `local` (0-based) of process `process`.
int globalIndex(int local, int block, int process, int processes);

}  // namespace tarvo::mpi
