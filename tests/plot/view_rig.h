/*
 * Runs the antenna view on a second thread so that a test can alternate between typing keys and
 * checking pixels, texts and state. The constructor prepares geometry, pulse layout and currents;
 * a test then adjusts members or adds a pattern, calls start(), types, and reads the results. Both
 * sides share the members of the rig, so it has to stay in place until finish() has joined the
 * thread.
 */
#pragma once
// The antenna view on the headless backend, run on its own thread and driven like a
// user at the keyboard: a small three-element antenna in free space with its layout,
// synthetic currents and an optional synthetic pattern.
#include <complex>
#include <thread>
#include <vector>

#include "plot/antenna_view.h"
#include "plot/antenna_view_geometry.h"
#include "screens/headless_backend.h"
#include "solver/geometry.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace tarvo::plot::testing {

inline description::Wire viewWire(description::Point3 a, description::Point3 b, int segments) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = 0.001f;
  w.segments = segments;
  return w;
}

// Reflector, driven element (source at its centre) and director along x, wires along y.
inline description::AntennaDescription threeElements() {
  description::AntennaDescription d;
  // The defaults come first, because the lines after it replace some of them; called later it
  // could undo the free-space setup.
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  d.wires = {viewWire({-0.2f, -0.26f, 0}, {-0.2f, 0.26f, 0}, 5),
             viewWire({0, -0.24f, 0}, {0, 0.24f, 0}, 5),
             viewWire({0.15f, -0.22f, 0}, {0.15f, 0.22f, 0}, 5)};
  d.sources.resize(1);
  // Wires are numbered from 1, so 2 is the second entry of the list above, and position 50 is
  // halfway along it.
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 0;
  return d;
}

struct ViewRig {
  explicit ViewRig(int mode = 12, std::set<int> modes = {2, 3, 9, 12},
                   description::AntennaDescription d = threeElements())
      : backend(modes), description(std::move(d)) {
    environment.screenMode = mode;
    // Page flipping needs both the flip variant of the mode in the backend's set and at least two
    // pages in that mode.
    environment.canFlip = backend.graphics().supports(viewMode(mode, true)) &&
                          platform::modeSize(viewMode(mode, true)).pages >= 2;
    // The order counts: the layout is built from the checked description, and placement works on
    // both.
    solver::checkGeometry(description);
    layout = solver::buildPulseLayout(description);
    solver::placeAll(description, layout);
    // Pulses count from 1, so there is one element more than pulses and element 0 stays zero.
    // Pulse 3, for example, carries 0.03 - 0.006i.
    currents.assign(static_cast<std::size_t>(layout.pulseCount) + 1, {});
    for (int p = 1; p <= layout.pulseCount; ++p) {
      currents[std::size_t(p)] = {0.01f * float(p), -0.002f * float(p)};
    }
  }
  // Destroying a std::thread that is still joinable ends the program, so the thread is joined here
  // before any member goes away.
  ~ViewRig() { finish(); }

  // A pattern of n points over 0..360 degrees in trace 0.
  void addPattern(int n) {
    traces.recreate(n);
    for (int p = 1; p <= n; ++p) {
      // n must be at least 2, since n - 1 divides. With 73 points the step is 5 degrees; point 37
      // lies at 180 with the peak of 3 dB, and both ends fall to 3 - 0.05 * 180 = -6 dB.
      const float angle = 360.0f * float(p - 1) / float(n - 1);
      traces.sample(p, farfield::kFieldAngle, 0) = angle;
      traces.sample(p, farfield::kFieldTotal, 0) = 3.0f - 0.05f * std::fabs(angle - 180.0f);
    }
    patternValid = true;
  }

  // The two validity flags are turned into pointers or null at this moment, so a test has to set
  // them before start().
  AntennaViewContext context() {
    return AntennaViewContext{console,
                              backend.graphics(),
                              description,
                              layout,
                              currentsValid ? &currents : nullptr,
                              patternValid ? &traces : nullptr,
                              GridStyle::Arrl,
                              environment,
                              configured,
                              0,
                              "3.05N",
                              state,
                              resetPending,
                              [this](int wire) {
                                infoWires.push_back(wire);
                                console.screen.print("Wire info " + std::to_string(wire));
                              },
                              [this](const ViewColours& c) {
                                // The flag is read through the captured rig at each save, so a
                                // test can choose the outcome while the view runs.
                                saved.push_back(c);
                                return saveSucceeds;
                              },
                              printerReady,
                              printScreen};
  }

  // Starts the view on its own thread; returns when it waits for the first key.
  void start() {
    backend.attachDriver();
    // Kept in a member because the thread goes on using the context after start() has returned.
    viewContext = std::make_unique<AntennaViewContext>(context());
    thread = std::thread([this] {
      // An exception leaving a thread function would terminate the process. An end request is
      // therefore taken as a normal way out, and markEnded() follows in both cases.
      try {
        showAntennaView(*viewContext);
      } catch (const platform::EndRequest&) {
      }
      backend.markEnded();
    });
    backend.waitUntilIdle();
  }
  void type(const std::string& keys) { backend.type(keys); }
  void finish() {
    // The backend is told first, as join() waits until the view returns. The joinable() test lets
    // a test call finish() itself before the destructor does, or never start the view at all.
    backend.finish();
    if (thread.joinable()) thread.join();
  }
  bool ended() const { return backend.ended(); }

  std::string text(int row, int column, int length) {
    return backend.screen().text(row, column, length);
  }
  // The pixel of the drawing area at a viewport-relative position, on the visible page.
  int pixelAt(Pixel p) {
    // Viewport positions are shifted by the frame's corner and then turned into a row-by-row
    // index: with top 10, left 20 and width 640, {3, 2} becomes 12 * 640 + 23 = 7703.
    const ViewFrame f = frame();
    const platform::Graphics& g = backend.graphics();
    const std::size_t index =
        static_cast<std::size_t>((f.top() + p.y) * g.width() + f.left() + p.x);
    return g.page(g.visiblePage()).at(index);
  }
  ViewFrame frame() { return viewFrame(backend.graphics().mode(), state.menuShown); }
  WorldWindow window() { return worldWindow(description.wires, state.centred, state.menuShown); }
  // Built from the state as it is now, so the pixel has to be asked for again after keys that move
  // the view or toggle the menu.
  Pixel projected(description::Point3 p) {
    return toPixel(frame(), window(), placedProjection(state, window())(p));
  }
  static description::Point3 midpoint(const description::Wire& w) {
    return {(w.end1.x + w.end2.x) / 2, (w.end1.y + w.end2.y) / 2, (w.end1.z + w.end2.z) / 2};
  }

  // Has to stay declared before console, whose initialiser takes its parts; members are built in
  // declaration order.
  platform::HeadlessBackend backend;
  ui::Console console{backend.screen(), backend.keyboard(), backend.clock(), backend.sound()};
  description::AntennaDescription description;
  solver::PulseLayout layout;
  std::vector<std::complex<float>> currents;
  bool currentsValid = true;
  farfield::TraceStore traces;
  bool patternValid = false;
  ViewEnvironment environment;
  ViewColours configured = kDefaultViewColours;
  AntennaViewState state;
  bool resetPending = true;
  std::vector<int> infoWires;
  std::vector<ViewColours> saved;
  bool saveSucceeds = true;
  std::function<bool()> printerReady;
  std::function<int()> printScreen;
  std::unique_ptr<AntennaViewContext> viewContext;
  std::thread thread;
};

}  // namespace tarvo::plot::testing
