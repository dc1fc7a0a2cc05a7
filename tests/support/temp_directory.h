#pragma once
// A fresh directory for one test, removed afterwards.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace tarvo::testing {

class TempDirectory {
 public:
  TempDirectory() {
    // Short names keep whole paths inside one screen row in the tests that show them.
    std::random_device random;
    char name[24];
    for (;;) {
      std::snprintf(name, sizeof name, "tarvo-%08x", unsigned(random()));
      path_ = std::filesystem::temp_directory_path() / name;
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tarvo::testing
