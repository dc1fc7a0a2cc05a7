#pragma once
// The Gauss-Legendre rules of the double-precision kernel, shared by the kernel of one
// stretch (kernel_integral.cpp) and the vector evaluation of many (kernel_integral_points.h),
// which must use the very same numbers to give the same sums.
#include <array>

namespace tarvo::solver {

// One symmetric pair of Gauss-Legendre points on the unit interval: the points lie at
// 0.5 +- offset and each carries `weight`; the weights of a rule sum to 1.
struct GaussPair {
  double offset;
  double weight;
};

// The rules to double precision. The stated digits of the single-precision formulation
// would not do here: with thousands of thin segments the matrix is so ill-conditioned
// that an abscissa off in its eighth digit (or 8-point weights summing to 0.99999995)
// moves the feed impedance by ten per cent.
inline constexpr std::array<GaussPair, 1> kExactGauss2{{{0.28867513459481288225, 0.5}}};
inline constexpr std::array<GaussPair, 2> kExactGauss4{
    {{0.43056815579702628761, 0.17392742256872692869},
     {0.16999052179242813240, 0.32607257743127307131}}};
inline constexpr std::array<GaussPair, 4> kExactGauss8{
    {{0.48014492824876811584, 0.05061426814518812958},
     {0.39833323870681336980, 0.11119051722668723527},
     {0.26276620495816449291, 0.15685332293894364367},
     {0.09171732124782490247, 0.18134189168918099148}}};

// The distance measure h = (|a| + |b|) / s above which four points suffice, and above
// which two do (see ruleForDistance in kernel_integral.cpp).
inline constexpr double kFourPointsBeyond = 12;
inline constexpr double kTwoPointsBeyond = 2000;

}  // namespace tarvo::solver
