#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tarvo::platform {

namespace {

// The port number 1-9 of "LPTn" or "LPTn:" in any case; 0 for other names.
int portNumber(const std::string& name) {
  if (name.size() != 4 && !(name.size() == 5 && name[4] == ':')) return 0;
  if ((name[0] != 'L' && name[0] != 'l') || (name[1] != 'P' && name[1] != 'p') ||
      (name[2] != 'T' && name[2] != 't')) {
    return 0;
  }
  return name[3] >= '1' && name[3] <= '9' ? name[3] - '0' : 0;
}

bool isPipe(const std::string& target) { return !target.empty() && target.front() == '|'; }

// Ignores SIGPIPE while alive, so a command that stops reading makes write() fail with
// EPIPE instead of ending the program.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~SigpipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// Runs `/bin/sh -c command` with the job on its standard input. Delivered only when
// the whole job was taken and the command exited with status 0.
int printToCommand(const std::string& command, const std::vector<std::uint8_t>& job) {
  if (command.empty()) return file_status::kDeviceIo;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return file_status::kDeviceIo;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return file_status::kDeviceIo;
  }
  if (child == 0) {
    // The command's own output would garble the program's screen.
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(ends[0], STDIN_FILENO);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
    }
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[0]);
  bool delivered = true;
  {
    const SigpipeIgnored ignoring;
    std::size_t done = 0;
    while (done < job.size()) {
      const ssize_t count = ::write(ends[1], job.data() + done, job.size() - done);
      if (count < 0) {
        if (errno == EINTR) continue;
        delivered = false;
        break;
      }
      done += static_cast<std::size_t>(count);
    }
    ::close(ends[1]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return file_status::kDeviceIo;
  }
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return delivered && succeeded ? file_status::kOk : file_status::kDeviceIo;
}

}  // namespace

bool isPrinterDevice(const std::string& name) { return portNumber(name) != 0; }

Printer::Printer(const Environment& environment, const Files& files)
    : environment_(environment), files_(files) {}

std::string Printer::target(const std::string& device) const {
  const int port = portNumber(device);
  if (port == 0) return {};
  const std::string number(1, static_cast<char>('0' + port));
  const std::optional<std::string> configured = environment_.get("TARVO_LPT" + number);
  if (configured && !configured->empty()) return *configured;
  return (files_.currentDirectory() / ("LPT" + number + ".PRN")).string();
}

std::string Printer::shownTarget(const std::string& device) const {
  const int port = portNumber(device);
  if (port == 0) return {};
  const std::string number(1, static_cast<char>('0' + port));
  const std::optional<std::string> configured = environment_.get("TARVO_LPT" + number);
  if (configured && !configured->empty()) return *configured;
  return "LPT" + number + ".PRN";
}

bool Printer::ready(const std::string& device) const {
  const std::string where = target(device);
  if (where.empty()) return false;
  if (isPipe(where)) return true;
  if (files_.exists(where) != file_status::kOk) return files_.canCreate(where) == file_status::kOk;
  // An existing file: ready when it opens for appending (nothing is written). A FIFO
  // that nobody reads is offline, not waited for.
  const int descriptor = ::open(files_.resolve(where).c_str(),
                                O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

int Printer::print(const std::string& device, const std::vector<std::uint8_t>& job) const {
  const std::string where = target(device);
  if (where.empty()) return file_status::kDeviceUnavailable;
  if (isPipe(where)) return printToCommand(where.substr(1), job);
  return files_.append(where, job);
}

}  // namespace tarvo::platform
