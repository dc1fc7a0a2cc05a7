#pragma once
// The LAPACK and BLAS routines of OpenBLAS this program uses (Fortran calling
// convention: every argument by address, the lengths of character arguments last).
// OpenBLAS is loaded when they are first needed, not when the program starts: loading it
// starts its thread pool (some milliseconds), which a program that links this folder
// but calculates no large model (the `tarvo` command) should not pay.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  int (*getNumThreads)() = nullptr;
  const char* (*coreName)() = nullptr;  // the kernels' processor type
  int threadLimit = 0;  // the threads the address-space limit holds; 0: no such limit
  int userThreads = 0;  // the thread count the user set (OPENBLAS_NUM_THREADS, ...); 0: none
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

// What this program sets while OpenBLAS loads, each only where the user set nothing
// (OPENBLAS_CORETYPE and every other variable of OpenBLAS are left as the user set them):
//  - OPENBLAS_NUM_THREADS=1 when none of OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS and
//    OMP_NUM_THREADS is set: no pool of a thread per core started at load (some
//    milliseconds, and threads spinning while a small system is solved on one);
//    openblas_set_num_threads starts the threads a large factorisation asks for.
//    Under an address-space limit that holds fewer threads than the user's count, that
//    many (more would wait for their buffers for ever).
//  - OPENBLAS_THREAD_TIMEOUT=18: an idle thread sleeps after 2^18 cycles (about 0.1 ms)
//    of waiting instead of 2^28 (about 0.1 s) spent in sched_yield, which took the cores
//    from the fill's threads and from other programs after every factorisation (measured:
//    zgetrf of 1500 on 8 threads, 24 ms either way, CPU time 1.8 s against 1.25).
struct BlasVariable {
  std::string name, value;
  bool operator==(const BlasVariable&) const = default;
};
inline constexpr const char* kBlasThreadTimeout = "18";
// The settings for a load, from `read` (getenv, or a test's) and the address-space
// limit's thread count (0: none).
std::vector<BlasVariable> blasLoadSettings(const std::function<const char*(const char*)>& read,
                                           int threadLimit);
// The thread count the user set, in OpenBLAS's order (OPENBLAS_NUM_THREADS, else
// GOTO_NUM_THREADS, else OMP_NUM_THREADS); 0: none.
int userBlasThreads(const std::function<const char*(const char*)>& read);

// The routines, loaded on the first call (thread-safe) and unchanged after.
const Lapack& lapack();
// Whether lapack() has been called: OpenBLAS and its thread pool are in the process.
bool lapackLoaded();

}  // namespace tarvo::solver
