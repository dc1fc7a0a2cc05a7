#include "shell/description_files.h"

#include <filesystem>
#include <vector>

#include "description/derived_values.h"
#include "description/description_file.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

void afterReading(Program& program) {
  program.range = description::applyFullRange(program.description.pattern,
                                              program.description.groundType);
  program.rebuildLayout();
  program.editor.markAllTablesStale();
}

// Removes the calculated-array files that belong to a description of this name.
void removeCalculatedArrayFiles(const Program& program, const std::string& path) {
  const std::string directory = directoryPart(path);
  for (const char* extension : {"Z*", "V", "I", "DB"}) {
    for (const std::string& name : program.files.find(withExtension(path, extension))) {
      program.files.remove(directory + name);
    }
  }
}

}  // namespace

std::string directoryPart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withExtension(const std::string& path, const std::string& extension) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? path.substr(0, dot) : path) + "." + extension;
}

ReadOutcome readDescriptionInto(Program& program, const std::string& path) {
  auto& d = program.description;
  if (path.empty()) {
    description::setNewDescriptionDefaults(d);
    afterReading(program);
    return ReadOutcome::Defaults;
  }
  std::vector<std::uint8_t> bytes;
  int status = program.files.readAll(path, bytes);
  description::DecodeResult result = description::DecodeResult::Defaults;
  if (status == 0) {
    result = description::decodeDescription(bytes, d);
    if (result == description::DecodeResult::Truncated ||
        result == description::DecodeResult::Defective) {
      status = platform::file_status::kDefective;
    }
  }
  if (status != 0) {
    description::setNewDescriptionDefaults(d);
    ui::MessageArgs args;
    args.text = path;
    args.status = status;
    args.alreadyChecked = true;
    ui::showMessage(program.console, program.files, 125, args);
    afterReading(program);
    return ReadOutcome::Failed;
  }
  // Calculated arrays are not read back yet: the description counts as saved without.
  d.savedArrayBlocks = 0;
  afterReading(program);
  return result == description::DecodeResult::Loaded ? ReadOutcome::Loaded : ReadOutcome::Defaults;
}

int writeDescriptionFile(Program& program, const std::string& path) {
  auto& d = program.description;
  d.savedArrayBlocks = 0;
  description::EncodeContext context;
  context.arrayFormat = 4;
  context.calcState = program.state.calcState;
  context.zebuMode = program.state.zebuInUse(d.pulseCount);
  const int status = program.files.writeAll(path, description::encodeDescription(d, context));
  if (status == 0) removeCalculatedArrayFiles(program, path);
  return status;
}

bool saveDescription(Program& program, const std::string& path) {
  const int status = writeDescriptionFile(program, path);
  if (status == 0) return true;
  program.console.normal();
  program.console.screen.clear();
  ui::showFileError(program.console, status);
  return false;
}

}  // namespace tarvo::shell
