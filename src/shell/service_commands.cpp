/*
 * Each command here clears the screen, writes its rows at fixed positions and returns
 * `After::RedrawAll`, so the menu is drawn afresh. The commands that take a number repeat screen
 * and prompt until the entry is acceptable, and leave with nothing changed on ESC or an empty
 * line. The reports wait for a key instead, because their figures would vanish with the redraw.
 * Settings live in `program.state` and `program.cfgWorking`; a change that makes calculated
 * results wrong must also lower `calcState`.
 */
#include "shell/service_commands.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>

#include "description/number_text.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

// Called again on each pass of a prompt loop, so a refused entry disappears with the old screen.
// The cursor stays hidden until a prompt switches it on.
void startServiceScreen(Program& program) {
  program.console.normal();
  program.console.screen.clear();
  program.console.screen.setCursorVisible(false);
}

// Reads one number at the cursor; nothing on ESC or an empty entry.
std::optional<double> readNumber(Program& program, const std::string& name) {
  program.console.screen.setCursorVisible(true);
  ui::NumberLine number;
  number.name = name;
  const ui::LineInput line = ui::readNumberLine(program.console, number);
  program.console.screen.setCursorVisible(false);
  const std::string text = upperTrim(line.text);
  if (line.terminator == platform::keys::kEscape || text.empty()) return std::nullopt;
  const double value = numericValue(text);
  // Tested as a float because callers store floats: 1E39 is finite as a double but infinite as a
  // float. Such an entry gives nothing, so the caller leaves just as it does on ESC.
  if (!std::isfinite(float(value))) return std::nullopt;
  return value;
}

void waitForKey(Program& program, int row) {
  program.console.at(row, 1);
  ui::pressAnyKey(program.console, 4, ui::key_prompt::kReturnToMainMenu);
}

// The minimum is taken while the count is still unsigned, so a huge count cannot turn negative in
// the conversion.
std::int64_t capped(std::uint64_t bytes) {
  return std::int64_t(std::min<std::uint64_t>(bytes, platform::kMaxByteCount));
}

}  // namespace

After closeWireCommand(Program& program) {
  auto& s = program.state;
  ui::Console& c = program.console;
  const bool on = program.cfg.parallelWireCorrOff == 0;
  for (;;) {
    startServiceScreen(program);
    c.printAt(8, 5, "Current close wire const =" + standardNumber(s.closeWireConst));
    c.printAt(9, 5, "Close wire const when ON =" + standardNumber(s.closeWireConstOn));
    c.printAt(10, 5, std::string("Close wire correction is currently ") + (on ? "ON" : "OFF"));
    c.printAt(
        12, 5,
        "Close-wire constant (when corr ON) [" + standardNumberTrimmed(s.closeWireConstOn) + "]? ");
    const auto value = readNumber(program, "Close-wire constant");
    if (!value) return After::RedrawAll;
    // Zero and negative constants bring the prompt back.
    if (*value <= 0) continue;
    s.closeWireConstOn = float(*value);
    // `closeWireConst` is the value in force and follows the new one only while the correction is
    // on. With it off, the entry is just kept in `closeWireConstOn`.
    if (on) s.closeWireConst = s.closeWireConstOn;
    // Results calculated with the earlier constant must not be reused.
    s.invalidate(CalcState::NothingValid);
    return After::RedrawAll;
  }
}

After monitorTypeCommand(Program& program) {
  ui::Console& c = program.console;
  for (;;) {
    startServiceScreen(program);
    c.printAt(8, 5, "NOTE: This modifies Cfg.MonoFlag, which will become permanent if MP chosen");
    c.printAt(9, 5, "      in the Options Menu.");
    c.printAt(11, 5,
              "Monitor type (0 = color, 1 = mono, 2 = LCD) [" +
                  countText(program.cfgWorking.monoFlag) + "]?");
    c.print(" ");
    const auto value = readNumber(program, "Monitor type");
    if (!value) return After::RedrawAll;
    // Compared before the conversion to int, so 1.5 is refused and not cut to 1.
    if (*value != 0 && *value != 1 && *value != 2) continue;
    program.cfgWorking.monoFlag = int(*value);
    program.applyMonitorType();
    return After::RedrawAll;
  }
}

// Tabs count from 1, so the row is padded to one character less than the tab and the figure starts
// exactly on it. `resize` would also cut a row that had already passed the next tab, hence the
// limit on the figures: 2147483647 / 1024 gives 2097151, seven digits, which a float still holds
// exactly. Negative counts show as 0.
std::string memoryFiguresRow(const std::array<std::int64_t, 6>& bytes) {
  std::string row;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    row.resize(static_cast<std::size_t>(kMemoryTabs[i] - 1), ' ');
    row += standardNumber(float(std::max<std::int64_t>(bytes[i], 0) / 1024));
  }
  return row;
}

After memoryReportCommand(Program& program) {
  auto& s = program.state;
  ui::Console& c = program.console;
  const std::int64_t farMemory = platform::freeMemory();
  // `startFreeMemory` is a running minimum, brought up to date when this report is asked for; it
  // becomes the "Min Far Mem" figure.
  if (farMemory < s.startFreeMemory) s.startFreeMemory = farMemory;
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  const struct mallinfo2 heap = mallinfo2();
  // Both filesystem calls take the error code and so report failure without throwing. The second
  // call overwrites the code, but a failed first call hands it an empty path, which fails as well.
  // The figure is then 0.
  std::error_code error;
  const auto temporary = std::filesystem::space(std::filesystem::temp_directory_path(error), error);

  startServiceScreen(program);
  c.printAt(8, 1, "Memory remaining:");
  c.print(kMemoryUnitText);
  const char* names[] = {"Min Far Mem", "Far Memory", "Stack", "String Seg", "Temp Seg", "DGROUP"};
  // The machine's available memory, the stack limit, the allocator's free bytes and the
  // free space of the temporary directory stand for the old memory pools.
  const std::array<std::int64_t, 6> values = {
      s.startFreeMemory,
      farMemory,
      capped(stack.rlim_cur == RLIM_INFINITY ? platform::kMaxByteCount : stack.rlim_cur),
      capped(heap.fordblks),
      capped(error ? 0 : temporary.available),
      capped(heap.arena)};
  for (int i = 0; i < 6; ++i) c.printAt(10, kMemoryTabs[i], names[i]);
  c.printAt(11, 1, memoryFiguresRow(values));
  waitForKey(program, 14);
  return After::RedrawAll;
}

After zebuProgramCommand(Program& program) {
  auto& s = program.state;
  ui::Console& c = program.console;
  startServiceScreen(program);
  // `exists` returns a status, with 0 meaning the file was found.
  if (program.files.exists(s.zebuProgram) != 0) {
    c.printAt(10, 5, "Zebu program absent.");
    waitForKey(program, 13);
    return After::RedrawAll;
  }
  c.printAt(10, 5, "Zebu program present.");
  if (!s.zebuAvailable) {
    c.printAt(11, 5, "Not available (TARVO not started with 'ZB' switch).");
    waitForKey(program, 14);
    return After::RedrawAll;
  }
  // Taken before the key can change `zebuForced`, for the comparison at the end.
  const bool wasInUse = s.zebuInUse(program.description.pulseCount);
  if (s.zebuForced) {
    c.printAt(11, 5, "Zebu program being used regardless of NP.");
    c.printAt(12, 5, "Want to continue forced use [Y]");
    c.print(" ");
    c.screen.setCursorVisible(true);
    // Only N ends the forced use; any other key keeps the default shown in brackets. The other
    // branch mirrors this with Y.
    if (ui::readKey(c) == "N") s.zebuForced = false;
  } else {
    c.printAt(11, 5, "Force use of Zebu program [N]");
    c.print(" ");
    c.screen.setCursorVisible(true);
    if (ui::readKey(c) == "Y") s.zebuForced = true;
  }
  // A valid matrix lives in memory or in the large-model files, never in both: after a
  // switch it is in the wrong place.
  if (s.zebuInUse(program.description.pulseCount) != wasInUse &&
      s.calcState <= CalcState::MatrixValid) {
    // Lower states mean more is valid, so the test covers a valid matrix and also currents solved
    // from it. If `zebuInUse` gives the same answer before and after the key, the results stay.
    s.calcState = CalcState::NothingValid;
  }
  return After::RedrawAll;
}

After screenModeCommand(Program& program) {
  ui::Console& c = program.console;
  for (;;) {
    startServiceScreen(program);
    c.printAt(10, 5, "Screen mode [" + countText(program.state.screenMode) + "]? ");
    const auto value = readNumber(program, "Screen mode");
    if (!value) return After::RedrawAll;
    // Modes are small whole numbers; a number beyond an int (1E38) must not be converted.
    if (!(*value >= 0 && *value <= 255)) continue;
    const int mode = int(*value);
    // A fraction such as 2.5 becomes 2, differs from the entry and is refused. Mode 0 is accepted
    // without asking the adapter, mode 1 is refused even if the adapter supports it, and other
    // modes need that support.
    if (mode != *value ||
        !(mode == 0 || (mode != 1 && program.backend.graphics().supports(mode)))) {
      continue;
    }
    program.setScreenMode(mode);
    return After::RedrawAll;
  }
}

After timesCommand(Program& program) {
  const auto& s = program.state;
  ui::Console& c = program.console;
  startServiceScreen(program);
  int row = 10;
  // `row` moves on only for lines really printed, so the report has no gaps. The current time is
  // nested because currents are valid only on top of a valid matrix.
  if (s.calcState <= CalcState::MatrixValid) {
    c.printAt(row++, 5, "Z calculation time =" + standardNumber(s.zCalcSeconds) + " seconds");
    if (s.calcState <= CalcState::CurrentsValid) {
      c.printAt(row++, 5, "I calculation time =" + standardNumber(s.iCalcSeconds) + " seconds");
    }
  } else {
    c.printAt(row++, 5, "Z calculation not done.");
  }
  // A start time of 0 means that no total is known, and the line is left out.
  if (s.runStartTime > 0) {
    double total = s.lastRunEndTime - s.runStartTime;
    // Times are seconds of the day: a start at 86390 and an end at 20 give -86370, and adding
    // 86400 makes 30 seconds.
    if (total < 0) total += 86400;  // the run went past midnight
    c.printAt(row++, 5, "Total time including plot =" + standardNumber(float(total)) + " seconds");
  }
  // After three printed lines `row` is 13 and the key prompt stands on row 15.
  waitForKey(program, row + 2);
  return After::RedrawAll;
}

}  // namespace tarvo::shell
