#pragma once
// The LAPACK and BLAS routines of OpenBLAS this program uses (Fortran calling
// convention: every argument by address, the lengths of character arguments last).
// OpenBLAS is loaded when they are first needed, not when the program starts: loading it
// starts its thread pool (some milliseconds), which a program that links this folder
// but calculates no large model (the `tarvo` command) should not pay.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvo::solver {

using Z = std::complex<double>;

struct Lapack {
  void (*zgetrf)(const int* m, const int* n, Z* a, const int* lda, int* ipiv, int* info) = nullptr;
  void (*zgetrs)(const char* trans, const int* n, const int* nrhs, const Z* a, const int* lda,
                 const int* ipiv, Z* b, const int* ldb, int* info,
                 std::size_t transLength) = nullptr;
  void (*zlaswp)(const int* n, Z* a, const int* lda, const int* k1, const int* k2, const int* ipiv,
                 const int* incx) = nullptr;
  void (*ztrsm)(const char* side, const char* uplo, const char* transa, const char* diag,
                const int* m, const int* n, const Z* alpha, const Z* a, const int* lda, Z* b,
                const int* ldb, std::size_t, std::size_t, std::size_t, std::size_t) = nullptr;
  void (*zgemm)(const char* transa, const char* transb, const int* m, const int* n, const int* k,
                const Z* alpha, const Z* a, const int* lda, const Z* b, const int* ldb,
                const Z* beta, Z* c, const int* ldc, std::size_t, std::size_t) = nullptr;
  void (*setNumThreads)(int threads) = nullptr;
  int threadLimit = 0;  // the threads the address-space limit holds; 0: no such limit
  std::string error;    // why OpenBLAS could not be loaded; "" when every routine is there
  bool loaded() const { return error.empty(); }
};

// The address space one thread of OpenBLAS takes: its buffer, stack and allocator arena.
inline constexpr std::int64_t blasThreadAddressBytes = std::int64_t(160) << 20;

// Under an address-space limit that leaves `room` bytes, the threads OpenBLAS is started
// with: half the room at most (the threads that call it need a buffer each as well), and
// one at least.
int blasPoolThreadsWithin(std::int64_t room);
// How many threads may call OpenBLAS at once within the address-space limit, its pool
// counted when it is not loaded yet (each caller maps a buffer of its own); without a
// limit, no bound (the largest int).
int blasCallersWithinAddressLimit();

// The routines, loaded on the first call (thread-safe) and unchanged after.
const Lapack& lapack();
// Whether lapack() has been called: OpenBLAS and its thread pool are in the process.
bool lapackLoaded();

}  // namespace tarvo::solver
