// OpenBLAS is loaded with the settings of this program only where the user set nothing:
// one thread at load (more started when a factorisation asks for them) and a short idle
// timeout; OPENBLAS_CORETYPE, the thread counts and every other variable the user set
// are left alone, and a thread count the user set is the most the factorisation uses.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "solver/factorisation.h"
#include "solver/lapack.h"

namespace tarvo::solver {
namespace {

using Variables = std::map<std::string, std::string>;

std::function<const char*(const char*)> readerOf(const Variables& variables) {
  return [&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(BlasEnvironment, SetOnlyWhatTheUserLeftUnset) {
  const BlasVariable one{"OPENBLAS_NUM_THREADS", "1"};
  const BlasVariable timeout{"OPENBLAS_THREAD_TIMEOUT", kBlasThreadTimeout};
  const struct {
    Variables user;
    int addressLimit;
    std::vector<BlasVariable> settings;
    int userThreads;
  } cases[] = {
      {{}, 0, {one, timeout}, 0},
      {{{"OPENBLAS_CORETYPE", "Sandybridge"}}, 0, {one, timeout}, 0},
      {{{"OPENBLAS_NUM_THREADS", "4"}}, 0, {timeout}, 4},
      {{{"GOTO_NUM_THREADS", "3"}}, 0, {timeout}, 3},
      {{{"OMP_NUM_THREADS", "2"}}, 0, {timeout}, 2},
      // OpenBLAS's order: its own variable first, then GOTO's, then OpenMP's.
      {{{"OMP_NUM_THREADS", "2"}, {"GOTO_NUM_THREADS", "3"}}, 0, {timeout}, 3},
      {{{"OMP_NUM_THREADS", "2"}, {"OPENBLAS_NUM_THREADS", "5"}}, 0, {timeout}, 5},
      // Set but no count: OpenBLAS takes its default, and so is it left.
      {{{"OPENBLAS_NUM_THREADS", ""}}, 0, {timeout}, 0},
      {{{"OPENBLAS_THREAD_TIMEOUT", "26"}}, 0, {one}, 0},
      {{{"OPENBLAS_THREAD_TIMEOUT", "26"}, {"OPENBLAS_NUM_THREADS", "8"}}, 0, {}, 8},
      // More threads than the address-space limit holds would never start: that many.
      {{{"OPENBLAS_NUM_THREADS", "8"}}, 3, {{"OPENBLAS_NUM_THREADS", "3"}, timeout}, 8},
      {{{"OPENBLAS_NUM_THREADS", "2"}}, 3, {timeout}, 2},
      // Set without a count: OpenBLAS's default is a thread per core, more than the limit
      // holds; its variable is given the limit's count.
      {{{"OPENBLAS_NUM_THREADS", "many"}}, 3, {{"OPENBLAS_NUM_THREADS", "3"}, timeout}, 0},
      {{{"OPENBLAS_NUM_THREADS", "0"}}, 2, {{"OPENBLAS_NUM_THREADS", "2"}, timeout}, 0},
      {{{"OMP_NUM_THREADS", "-4"}}, 3, {{"OPENBLAS_NUM_THREADS", "3"}, timeout}, 0},
      {{{"GOTO_NUM_THREADS", ""}, {"OMP_NUM_THREADS", "2"}}, 3, {timeout}, 2},
      {{}, 3, {one, timeout}, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.user) shown += name + "=" + value + " ";
    SCOPED_TRACE(shown + "limit " + std::to_string(c.addressLimit));
    EXPECT_EQ(blasLoadSettings(readerOf(c.user), c.addressLimit), c.settings);
    EXPECT_EQ(userBlasThreads(readerOf(c.user)), c.userThreads);
  }
}

TEST(BlasEnvironment, TheUsersCountIsTheMostTheFactorisationUses) {
  EXPECT_EQ(blasThreadsFor(8, 0, 0), 8);
  EXPECT_EQ(blasThreadsFor(8, 3, 0), 3);
  EXPECT_EQ(blasThreadsFor(2, 3, 0), 2);
  EXPECT_EQ(blasThreadsFor(8, 0, 5), 5);
  EXPECT_EQ(blasThreadsFor(8, 6, 5), 5);
  EXPECT_EQ(blasThreadsFor(0, 0, 0), 1);
}

constexpr int kNoOpenBlas = 50;

// `check` in a child process whose environment holds `variables` when OpenBLAS is first
// loaded; the child's exit status is the number of the first check that failed.
int inChild(const Variables& variables, const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    _exit(check());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool sameVariable(const char* name, const char* expected) {
  const char* value = std::getenv(name);
  if (expected == nullptr) return value == nullptr;
  return value != nullptr && std::strcmp(value, expected) == 0;
}

TEST(BlasEnvironment, TheUsersVariablesReachOpenBlasUnchanged) {
  if (lapackLoaded()) GTEST_SKIP() << "OpenBLAS is loaded in this process already";
  // OpenBLAS takes no more threads than the cores the process may use: the user's count
  // is 2, which a machine of one core cannot tell from the count of 1 set otherwise.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) < 2)
    GTEST_SKIP() << "fewer than 2 cores";
  const Variables user = {{"OPENBLAS_CORETYPE", "Sandybridge"},
                          {"OPENBLAS_NUM_THREADS", "2"},
                          {"OPENBLAS_THREAD_TIMEOUT", "24"}};
  const int failed = inChild(user, [] {
    if (lapackLoaded()) return 1;
    const Lapack& l = lapack();
    if (!l.loaded()) return kNoOpenBlas;
    if (std::strcmp(l.coreName(), "Sandybridge") != 0) return 3;
    if (l.getNumThreads() != 2) return 4;
    setBlasThreads(8);
    if (blasThreads() != 2) return 5;
    setBlasThreads(1);
    if (blasThreads() != 1) return 6;
    if (!sameVariable("OPENBLAS_NUM_THREADS", "2") ||
        !sameVariable("OPENBLAS_THREAD_TIMEOUT", "24") ||
        !sameVariable("OPENBLAS_CORETYPE", "Sandybridge"))
      return 7;
    return 0;
  });
  if (failed == kNoOpenBlas) GTEST_SKIP() << "OpenBLAS cannot be loaded";
  EXPECT_EQ(failed, 0);
}

TEST(BlasEnvironment, WithoutTheUsersVariablesOneThreadAtLoadAndMoreOnRequest) {
  if (lapackLoaded()) GTEST_SKIP() << "OpenBLAS is loaded in this process already";
  const int failed = inChild({}, [] {
    for (const char* name :
         {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS", "OPENBLAS_THREAD_TIMEOUT"})
      unsetenv(name);
    const Lapack& l = lapack();
    if (!l.loaded()) return kNoOpenBlas;
    if (l.getNumThreads() != 1) return 3;
    setBlasThreads(4);
    if (blasThreads() != 4) return 4;
    // The environment is the user's again: programs started from here
    // (the large-model program) choose their own.
    if (!sameVariable("OPENBLAS_NUM_THREADS", nullptr) ||
        !sameVariable("OPENBLAS_THREAD_TIMEOUT", nullptr))
      return 5;
    return 0;
  });
  if (failed == kNoOpenBlas) GTEST_SKIP() << "OpenBLAS cannot be loaded";
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace tarvo::solver
