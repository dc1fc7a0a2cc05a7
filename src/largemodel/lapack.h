/*
 * Declares what is needed to solve a dense complex system by LU factors, either whole or block by
 * block, on matrices stored column after column.
 */
#pragma once
// The LAPACK and BLAS routines of OpenBLAS this program uses (Fortran calling
// convention: every argument by address, the lengths of character arguments last).
#include <complex>
#include <cstddef>

extern "C" {
// Overwrites a with both factors; ipiv counts rows from 1, and a positive info means an exactly
// zero pivot.
void zgetrf_(const int* m, const int* n, std::complex<double>* a, const int* lda, int* ipiv,
             int* info);
// Needs a and ipiv as zgetrf_ left them, and replaces b with the solution.
void zgetrs_(const char* trans, const int* n, const int* nrhs, const std::complex<double>* a,
             const int* lda, const int* ipiv, std::complex<double>* b, const int* ldb, int* info,
             std::size_t transLength);
void zlaswp_(const int* n, std::complex<double>* a, const int* lda, const int* k1, const int* k2,
             const int* ipiv, const int* incx);
void ztrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const std::complex<double>* alpha, const std::complex<double>* a,
            const int* lda, std::complex<double>* b, const int* ldb, std::size_t, std::size_t,
            std::size_t, std::size_t);
void zgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const std::complex<double>* alpha, const std::complex<double>* a, const int* lda,
            const std::complex<double>* b, const int* ldb, const std::complex<double>* beta,
            std::complex<double>* c, const int* ldc, std::size_t, std::size_t);
// A C function of OpenBLAS, not a Fortran routine: its argument goes by value.
void openblas_set_num_threads(int threads);
}
