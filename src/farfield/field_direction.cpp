#include "farfield/field_direction.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace tarvo::farfield {

namespace {

using Complex = std::complex<float>;
using description::Point3;

constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kSmallCosine = 1e-5f;
constexpr float kHorizonTangent = 100000.0f;
constexpr float kFieldToGain = 29.979237f;  // eta0 / (4 pi)
constexpr float kGainFloor = 1e-10f;
constexpr float kLn10 = 2.302585f;

struct Direction {
  float cosPhi = 0, sinPhi = 0;
  float cosTheta = 0, sinTheta = 0;
  Point3 r, theta, phi;  // unit vectors: outwards, along theta, along phi
  float tanTheta = 0;    // for the reflection points
};

Direction directionOf(float elevationDeg, float azimuthDeg) {
  Direction d;
  const float phi = azimuthDeg * kDegreesToRadians;
  const float theta = (90.0f - elevationDeg) * kDegreesToRadians;  // from the zenith
  d.cosPhi = std::cos(phi);
  d.sinPhi = std::sin(phi);
  d.cosTheta = std::cos(theta);
  d.sinTheta = std::sin(theta);
  d.r = {d.sinTheta * d.cosPhi, d.sinTheta * d.sinPhi, d.cosTheta};
  d.theta = {d.cosTheta * d.cosPhi, d.cosTheta * d.sinPhi, -d.sinTheta};
  d.phi = {-d.sinPhi, d.cosPhi, 0.0f};
  // Along the horizon the reflection point is far away but finite.
  d.tanTheta = std::fabs(d.cosTheta) < kSmallCosine ? kHorizonTangent : std::tan(theta);
  return d;
}

float dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Principal square root: t = sqrt((|re| + |z|) / 2), u = |im| / (2t), the imaginary part
// taking the sign of im.
Complex principalRoot(Complex z) {
  const float re = z.real();
  const float im = z.imag();
  if (re == 0 && im == 0) return {0.0f, 0.0f};
  const float t = std::sqrt((std::fabs(re) + std::sqrt(re * re + im * im)) / 2.0f);
  const float u = std::fabs(im) / (2.0f * t);
  float rootRe = re >= 0 ? t : u;
  float rootIm = re >= 0 ? u : t;
  if (im < 0) rootIm = -rootIm;
  return {rootRe, rootIm};
}

// a / b; a vanishing b (a perfect conductor exactly at grazing incidence) gives the
// perfect conductor's coefficient 1 rather than NaN.
Complex ratioOrOne(Complex a, Complex b) {
  if (b.real() == 0 && b.imag() == 0) return {1.0f, 0.0f};
  return a / b;
}

struct Reflection {
  Complex vertical;                 // R_v
  Complex horizontalMinusVertical;  // R_h - R_v
};

// Plane-wave reflection coefficients for a ground of 1/sqrt(permittivity) delta.
Reflection reflectionCoefficients(Complex delta, const Direction& d) {
  const Complex q = principalRoot(1.0f - delta * delta * (d.sinTheta * d.sinTheta));
  const Complex deltaQ = delta * q;
  const Complex deltaCos = delta * d.cosTheta;
  const Complex rv = ratioOrOne(d.cosTheta - deltaQ, d.cosTheta + deltaQ);
  const Complex rh = ratioOrOne(q - deltaCos, q + deltaCos);
  return {rv, rh - rv};
}

// The ground in parallel with the impedance of a radial screen seen at distance rho
// from its centre.
Complex withRadialScreen(Complex delta, const description::RadialScreen& radials, float rho,
                         float k) {
  const float count = static_cast<float>(radials.count);
  const float equivalentRadius = count * radials.wireDiameter / 2.0f;
  const float distance = rho + equivalentRadius;
  const float reactance = k * distance * std::log(distance / equivalentRadius) / count;
  const Complex screen(0.0f, reactance);
  const Complex sum = delta + screen;
  if (sum.real() == 0 && sum.imag() == 0) return {0.0f, 0.0f};  // both short circuits
  return delta * screen / sum;
}

// Reflection coefficients known so far in one call, per medium 1..M. Small media lists
// live on the stack so a pattern loop does not allocate per direction.
class ReflectionCache {
 public:
  explicit ReflectionCache(int mediaCount) {
    const auto slots = static_cast<std::size_t>(mediaCount) + 1;
    if (slots > inline_.size()) overflow_.resize(slots);
  }
  bool known(int m) const { return slot(m).known; }
  const Reflection& get(int m) const { return slot(m).value; }
  const Reflection& put(int m, const Reflection& r) {
    Entry& e = slot(m);
    e.known = true;
    e.value = r;
    return e.value;
  }

 private:
  struct Entry {
    bool known = false;
    Reflection value;
  };
  Entry& slot(int m) {
    return overflow_.empty() ? inline_[static_cast<std::size_t>(m)]
                             : overflow_[static_cast<std::size_t>(m)];
  }
  const Entry& slot(int m) const {
    return overflow_.empty() ? inline_[static_cast<std::size_t>(m)]
                             : overflow_[static_cast<std::size_t>(m)];
  }
  std::array<Entry, 16> inline_{};
  std::vector<Entry> overflow_;
};

struct GroundView {
  const std::vector<description::Medium>& media;  // medium m at media[m - 1]
  bool straightBoundaries = false;
  bool radialScreen = false;
  int mediaCount() const { return static_cast<int>(media.size()); }
  const description::Medium& medium(int m) const { return media[static_cast<std::size_t>(m - 1)]; }
};

// A zero wire diameter or radial count leaves the screen without effect (its reactance
// grows without bound as the wires get thinner); it must not turn the field into NaN.
bool hasRadialScreen(const description::AntennaDescription& d) {
  return description::radialsInUse(d) > 0 && d.radials.wireDiameter > 0;
}

// Distance used for the boundaries of medium n: the x coordinate of the reflection point
// (straight boundaries) or its distance from the origin (circular boundaries).
float reflectionCoordinate(const GroundView& ground, const Point3& c, float surfaceHeight,
                           const Direction& d) {
  const float reach = (c.z - surfaceHeight) * d.tanTheta;
  const float x = c.x + reach * d.cosPhi;
  if (ground.straightBoundaries) return x;
  const float y = c.y + reach * d.sinPhi;
  return std::sqrt(x * x + y * y);
}

struct MediumChoice {
  int medium = 1;
  float rho = 0;  // distance of the reflection point in medium 1 (for the radial screen)
};

// The innermost medium whose outer boundary lies beyond the pulse's reflection point.
MediumChoice mediumUnder(const GroundView& ground, const Point3& c, const Direction& d) {
  MediumChoice choice;
  const int count = ground.mediaCount();
  if (count == 1) {
    if (ground.radialScreen) choice.rho = reflectionCoordinate(ground, c, 0.0f, d);
    return choice;
  }
  choice.medium = count;
  for (int n = count - 1; n >= 1; --n) {
    const float rho = reflectionCoordinate(ground, c, ground.medium(n).height, d);
    choice.rho = rho;
    if (rho <= ground.medium(n + 1).boundaryCoord) choice.medium = n;
  }
  return choice;
}

// The field sums and the gains are taken in double precision: currents as large as a
// single holds (a source of 1e38 V) would overflow single-precision sums and squares,
// and a gain that is not finite must never reach a table.
using WideComplex = std::complex<double>;

struct Sums {
  WideComplex x, y, z;
};

double squaredMagnitude(WideComplex z) { return z.real() * z.real() + z.imag() * z.imag(); }

float gainDb(double linearGain) {
  if (!(linearGain > kGainFloor)) return kNoGainDb;
  return static_cast<float>(10.0 * std::log(linearGain) / kLn10);
}

// The sum pulse by pulse; the formulas and the letters are in field_direction.h.
Sums sumByPulse(const FieldInputs& inputs, const Direction& d) {
  const solver::PulseLayout& layout = inputs.layout;
  const description::AntennaDescription& desc = inputs.description;
  const float k = inputs.waveNumber;

  const description::GroundType groundType = desc.groundType;
  // Real ground without any medium cannot be evaluated; its images are taken as over a
  // perfect ground instead of reading a medium that does not exist.
  const bool realGround = groundType == description::GroundType::Real && !desc.media.empty();
  const GroundView ground{desc.media, desc.boundaryType == 'X', hasRadialScreen(desc)};
  ReflectionCache cache(realGround ? ground.mediaCount() : 0);

  Sums a;
  const int passes = groundType == description::GroundType::FreeSpace ? 1 : 2;
  for (int pass = 0; pass < passes; ++pass) {
    const bool image = pass == 1;
    const float sigma = image ? -1.0f : 1.0f;
    for (int p = 1; p <= layout.pulseCount; ++p) {
      const solver::Pulse& pulse = layout.pulses[static_cast<std::size_t>(p)];
      const bool groundPulse = solver::isGroundPulse(pulse);
      if (image && groundPulse) continue;  // its image is already in the doubled upper half
      const Point3& c = layout.points[static_cast<std::size_t>(layout.centrePoint(p))];
      const Complex current = inputs.solution.currents[static_cast<std::size_t>(p)];

      // Over real ground the medium and its coefficients are the pulse's, for both halves.
      int m = 1;
      Reflection reflection;
      if (image && realGround) {
        const MediumChoice choice = mediumUnder(ground, c, d);
        m = choice.medium;
        const bool screened = ground.radialScreen && m == 1;
        if (!screened && cache.known(m)) {
          reflection = cache.get(m);
        } else {
          Complex delta = ground.medium(m).invSqrtPermittivity;
          if (screened) delta = withRadialScreen(delta, desc.radials, choice.rho, k);
          reflection = cache.put(m, reflectionCoefficients(delta, d));
        }
      }

      // The phase of the pulse centre, or of its image mirrored in the medium's surface.
      const float mirroredZ =
          image && realGround ? 2.0f * ground.medium(m).height - c.z : sigma * c.z;
      const float psi = k * (c.x * d.r.x + c.y * d.r.y + mirroredZ * d.r.z);
      const Complex phasor = current * std::polar(1.0f, psi);

      for (const int half : {pulse.halfWire1, pulse.halfWire2}) {
        const int w = half < 0 ? -half : half;
        const float tau = half < 0 ? -1.0f : 1.0f;
        const float s = tau * layout.segmentLength[static_cast<std::size_t>(w)] * k / 2.0f;
        if (groundPulse && s < 0) continue;  // the half below the ground
        const Point3& u = layout.unitVector[static_cast<std::size_t>(w)];
        const WideComplex contribution = WideComplex(phasor) * static_cast<double>(s);

        if (image && realGround) {
          // Horizontal current across the plane of incidence imaged with -R_h, in it with
          // -R_v; the vertical current with +R_v.
          const WideComplex b = WideComplex(reflection.vertical) * contribution;
          const WideComplex across = WideComplex(reflection.horizontalMinusVertical) *
                                     contribution * static_cast<double>(dot(u, d.phi));
          a.x -= double(u.x) * b + double(d.phi.x) * across;
          a.y -= double(u.y) * b + double(d.phi.y) * across;
          a.z += double(u.z) * b;
        } else if (groundPulse) {
          // The half below the ground is the perfect image of the half above it.
          a.z += 2.0 * double(u.z) * contribution;
        } else {
          // The image of a horizontal current is reversed, of a vertical current kept.
          a.x += double(sigma * u.x) * contribution;
          a.y += double(sigma * u.y) * contribution;
          a.z += double(u.z) * contribution;
        }
      }
    }
  }
  return a;
}

// The reflection of a real ground under pulse p's centre c, as sumByPulse finds it.
struct PulseReflection {
  int medium = 1;
  Reflection reflection;
};

PulseReflection reflectionUnder(const GroundView& ground,
                                const description::AntennaDescription& desc, const Point3& c,
                                const Direction& d, float k, ReflectionCache& cache) {
  const MediumChoice choice = mediumUnder(ground, c, d);
  PulseReflection r;
  r.medium = choice.medium;
  const bool screened = ground.radialScreen && r.medium == 1;
  if (!screened && cache.known(r.medium)) {
    r.reflection = cache.get(r.medium);
  } else {
    Complex delta = ground.medium(r.medium).invSqrtPermittivity;
    if (screened) delta = withRadialScreen(delta, desc.radials, choice.rho, k);
    r.reflection = cache.put(r.medium, reflectionCoefficients(delta, d));
  }
  return r;
}

// Partial sums per lane: the n-th pulse of a pass goes to lane n mod kLanes, and the lanes
// are added in their order at the end, so the sum is the same on every build.
constexpr std::size_t kLanes = 8;

// What a pass needs of each pulse, in arrays: its number, centre (z mirrored), current
// and, in free space and over perfect ground, its halves' weights; and, per direction,
// the phase factors (and over real ground the image's z and reflection).
struct PulseArrays {
  std::vector<int> pulse;
  std::vector<float> x, y, z, currentRe, currentIm;
  std::vector<double> wx, wy, wz;  // sum over the halves of u s (sigma applied later)
  std::vector<double> phase, sine, cosine;
  std::vector<Reflection> reflections;
  std::size_t count = 0;

  explicit PulseArrays(std::size_t n)
      : pulse(n),
        x(n),
        y(n),
        z(n),
        currentRe(n),
        currentIm(n),
        wx(n),
        wy(n),
        wz(n),
        phase(n),
        sine(n),
        cosine(n) {}
};

// The halves' weights of pulse p: sum over halves of u s, a ground pulse 2 u.z s of its
// upper half only.
void halfWeights(const solver::PulseLayout& layout, int p, float k, double& wx, double& wy,
                 double& wz) {
  const solver::Pulse& pulse = layout.pulses[static_cast<std::size_t>(p)];
  const bool groundPulse = solver::isGroundPulse(pulse);
  wx = wy = wz = 0;
  for (const int half : {pulse.halfWire1, pulse.halfWire2}) {
    const int w = half < 0 ? -half : half;
    const float tau = half < 0 ? -1.0f : 1.0f;
    const float s = tau * layout.segmentLength[static_cast<std::size_t>(w)] * k / 2.0f;
    if (groundPulse && s < 0) continue;
    const Point3& u = layout.unitVector[static_cast<std::size_t>(w)];
    if (groundPulse) {
      wz += 2.0 * double(u.z) * double(s);
    } else {
      wx += double(u.x) * double(s);
      wy += double(u.y) * double(s);
      wz += double(u.z) * double(s);
    }
  }
}

// The phase factors e^(j psi) of the pass's pulses: the vector sine on the singles' psi,
// rounded to singles (the library's single sine for phases beyond its range).
void phaseFactors(const FieldInputs& inputs, const Direction& d, PulseArrays& pass) {
  const float k = inputs.waveNumber;
  bool inRange = true;
  for (std::size_t n = 0; n < pass.count; ++n) {
    const float psi = k * (pass.x[n] * d.r.x + pass.y[n] * d.r.y + pass.z[n] * d.r.z);
    pass.phase[n] = double(psi);
    inRange = inRange && std::fabs(psi) < float(solver::kLargestVectorPhase);
  }
  if (inRange) {
    solver::vectorSinCos(inputs.vectorLevel, pass.phase.data(), pass.sine.data(),
                         pass.cosine.data(), static_cast<int>(pass.count));
    return;
  }
  for (std::size_t n = 0; n < pass.count; ++n) {
    const Complex unit = std::polar(1.0f, float(pass.phase[n]));
    pass.cosine[n] = unit.real();
    pass.sine[n] = unit.imag();
  }
}

// I e^(j psi) of the n-th pulse, as the single-precision product of the sum pulse by pulse.
WideComplex phasorOf(const PulseArrays& pass, std::size_t n) {
  const Complex unit(static_cast<float>(pass.cosine[n]), static_cast<float>(pass.sine[n]));
  return WideComplex(Complex(pass.currentRe[n], pass.currentIm[n]) * unit);
}

// The pass's sum I e^(j psi) (sigma wx, sigma wy, wz) in lanes.
void addInLanes(const PulseArrays& pass, float sigma, Sums& a) {
  std::array<double, kLanes> xr{}, xi{}, yr{}, yi{}, zr{}, zi{};
  const double flip = double(sigma);
  const auto add = [&](std::size_t n, std::size_t lane) {
    const float ur = static_cast<float>(pass.cosine[n]), ui = static_cast<float>(pass.sine[n]);
    const float ir = pass.currentRe[n], ii = pass.currentIm[n];
    const double pr = double(ir * ur - ii * ui);
    const double pi = double(ir * ui + ii * ur);
    const double wx = flip * pass.wx[n], wy = flip * pass.wy[n], wz = pass.wz[n];
    xr[lane] += pr * wx;
    xi[lane] += pi * wx;
    yr[lane] += pr * wy;
    yi[lane] += pi * wy;
    zr[lane] += pr * wz;
    zi[lane] += pi * wz;
  };
  std::size_t n = 0;
  for (; n + kLanes <= pass.count; n += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) add(n + lane, lane);
  }
  for (std::size_t lane = 0; n < pass.count; ++n, ++lane) add(n, lane);
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    a.x += WideComplex(xr[lane], xi[lane]);
    a.y += WideComplex(yr[lane], yi[lane]);
    a.z += WideComplex(zr[lane], zi[lane]);
  }
}

// The image pass over real ground, pulse by pulse with the reflection under each.
void addReflected(const FieldInputs& inputs, const Direction& d, const PulseArrays& pass, Sums& a) {
  const solver::PulseLayout& layout = inputs.layout;
  const float k = inputs.waveNumber;
  for (std::size_t n = 0; n < pass.count; ++n) {
    const solver::Pulse& pulse = layout.pulses[static_cast<std::size_t>(pass.pulse[n])];
    const Reflection& reflection = pass.reflections[n];
    const WideComplex phasor = phasorOf(pass, n);
    for (const int half : {pulse.halfWire1, pulse.halfWire2}) {
      const int w = half < 0 ? -half : half;
      const float tau = half < 0 ? -1.0f : 1.0f;
      const float s = tau * layout.segmentLength[static_cast<std::size_t>(w)] * k / 2.0f;
      const Point3& u = layout.unitVector[static_cast<std::size_t>(w)];
      const WideComplex contribution = phasor * static_cast<double>(s);
      const WideComplex b = WideComplex(reflection.vertical) * contribution;
      const WideComplex across = WideComplex(reflection.horizontalMinusVertical) * contribution *
                                 static_cast<double>(dot(u, d.phi));
      a.x -= double(u.x) * b + double(d.phi.x) * across;
      a.y -= double(u.y) * b + double(d.phi.y) * across;
      a.z += double(u.z) * b;
    }
  }
}

// The same sum with the pulses' phase factors computed all at once. In free space and
// over perfect ground each pulse's halves combine into one weight per axis,
// sigma' (sum over halves of u s) (sigma' = sigma on x and y, 1 on z; a ground pulse
// 2 u.z s of its upper half), and the pulses' terms I e^(j psi) W add in lanes; over real
// ground the image pass adds them pulse by pulse with the reflection of each.
bool overRealGround(const description::AntennaDescription& desc) {
  return desc.groundType == description::GroundType::Real && !desc.media.empty();
}

int passCount(const description::AntennaDescription& desc) {
  return desc.groundType == description::GroundType::FreeSpace ? 1 : 2;
}

// The direction's part of a pass: over real ground the image's z and the reflection under
// each pulse.
void reflectIn(const FieldInputs& inputs, const Direction& d, PulseArrays& pass) {
  const description::AntennaDescription& desc = inputs.description;
  const GroundView ground{desc.media, desc.boundaryType == 'X', hasRadialScreen(desc)};
  ReflectionCache cache(ground.mediaCount());
  pass.reflections.clear();
  for (std::size_t n = 0; n < pass.count; ++n) {
    const Point3& c =
        inputs.layout.points[static_cast<std::size_t>(inputs.layout.centrePoint(pass.pulse[n]))];
    const PulseReflection r = reflectionUnder(ground, desc, c, d, inputs.waveNumber, cache);
    pass.reflections.push_back(r.reflection);
    pass.z[n] = 2.0f * ground.medium(r.medium).height - c.z;
  }
}

// The sum of the passes, each prepared by preparePass, in the direction d.
Sums sumOfPasses(const FieldInputs& inputs, const Direction& d, std::vector<PulseArrays>& passes) {
  const bool realGround = overRealGround(inputs.description);
  Sums a;
  for (std::size_t image = 0; image < passes.size(); ++image) {
    PulseArrays& pass = passes[image];
    const bool reflected = image == 1 && realGround;
    if (reflected) reflectIn(inputs, d, pass);
    phaseFactors(inputs, d, pass);
    if (reflected) {
      addReflected(inputs, d, pass, a);
    } else {
      addInLanes(pass, image == 1 ? -1.0f : 1.0f, a);
    }
  }
  return a;
}

// The pass's pulses, centres, currents and (but for the image over real ground) weights:
// the same for every direction.
PulseArrays preparePass(const FieldInputs& inputs, int image) {
  const solver::PulseLayout& layout = inputs.layout;
  const float k = inputs.waveNumber;
  const bool reflected = image == 1 && overRealGround(inputs.description);
  const float sigma = image == 1 ? -1.0f : 1.0f;
  PulseArrays pass(static_cast<std::size_t>(layout.pulseCount));
  for (int p = 1; p <= layout.pulseCount; ++p) {
    const auto at = static_cast<std::size_t>(p);
    if (image == 1 && solver::isGroundPulse(layout.pulses[at])) continue;
    const Point3& c = layout.points[static_cast<std::size_t>(layout.centrePoint(p))];
    const std::size_t n = pass.count++;
    pass.pulse[n] = p;
    pass.x[n] = c.x;
    pass.y[n] = c.y;
    pass.z[n] = sigma * c.z;
    if (!reflected) halfWeights(layout, p, k, pass.wx[n], pass.wy[n], pass.wz[n]);
    const Complex current = inputs.solution.currents[at];
    pass.currentRe[n] = current.real();
    pass.currentIm[n] = current.imag();
  }
  return pass;
}

// The same sum with the pulses' phase factors computed all at once, the passes prepared
// for this one direction.
Sums sumInVectors(const FieldInputs& inputs, const Direction& d) {
  std::vector<PulseArrays> passes;
  for (int image = 0; image < passCount(inputs.description); ++image)
    passes.push_back(preparePass(inputs, image));
  return sumOfPasses(inputs, d, passes);
}

// The gains of the sums; the formulas and the letters are in field_direction.h.
FieldGains gainsOf(const FieldInputs& inputs, const Direction& d, const Sums& a) {
  const WideComplex alongTheta =
      a.x * double(d.theta.x) + a.y * double(d.theta.y) + a.z * double(d.theta.z);
  const WideComplex alongPhi =
      a.x * double(d.phi.x) + a.y * double(d.phi.y) + a.z * double(d.phi.z);
  const double power = inputs.solution.totalPower;
  const double verticalGain = double(kFieldToGain) * squaredMagnitude(alongTheta) / power;
  const double horizontalGain = double(kFieldToGain) * squaredMagnitude(alongPhi) / power;

  FieldGains gains;
  gains.verticalDb = gainDb(verticalGain);
  gains.horizontalDb = gainDb(horizontalGain);
  gains.totalDb = gainDb(verticalGain + horizontalGain);
  return gains;
}

}  // namespace

FieldGains fieldAt(const FieldInputs& inputs, float elevationDeg, float azimuthDeg) {
  const Direction d = directionOf(elevationDeg, azimuthDeg);
  return gainsOf(inputs, d, inputs.vectorSum ? sumInVectors(inputs, d) : sumByPulse(inputs, d));
}

struct FieldPattern::Passes {
  std::vector<PulseArrays> passes;
};

FieldPattern::FieldPattern(const FieldInputs& inputs)
    : inputs_(inputs), prepared_(std::make_unique<Passes>()) {
  if (!inputs.vectorSum) return;
  for (int image = 0; image < passCount(inputs.description); ++image)
    prepared_->passes.push_back(preparePass(inputs, image));
}

FieldPattern::~FieldPattern() = default;

FieldGains FieldPattern::at(float elevationDeg, float azimuthDeg) {
  const Direction d = directionOf(elevationDeg, azimuthDeg);
  if (!inputs_.vectorSum) return gainsOf(inputs_, d, sumByPulse(inputs_, d));
  return gainsOf(inputs_, d, sumOfPasses(inputs_, d, prepared_->passes));
}

FieldGains FieldPattern::inDirection(float variableAngleDeg) {
  const description::PatternSpec& pattern = inputs_.description.pattern;
  if (pattern.plotType == description::PlotType::Azimuth) {
    return at(pattern.fixedAngle, variableAngleDeg);
  }
  return at(variableAngleDeg, pattern.fixedAngle);
}

FieldGains fieldInDirection(const FieldInputs& inputs, float variableAngleDeg) {
  const description::PatternSpec& pattern = inputs.description.pattern;
  if (pattern.plotType == description::PlotType::Azimuth) {
    return fieldAt(inputs, pattern.fixedAngle, variableAngleDeg);
  }
  return fieldAt(inputs, variableAngleDeg, pattern.fixedAngle);
}

}  // namespace tarvo::farfield
