#pragma once

// A fresh folder under the temporary folder that is the working folder while it lives: the
// commands under test write their files (and ~tmpdata.tmp) into the working folder.

#include <filesystem>
#include <string>

namespace kelmo::testing {

class ScratchWorkingFolder {
 public:
  explicit ScratchWorkingFolder(const std::string& name)
      : m_previous(std::filesystem::current_path()),
        m_path(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    std::filesystem::current_path(m_path);
  }
  ~ScratchWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchWorkingFolder(const ScratchWorkingFolder&) = delete;
  ScratchWorkingFolder& operator=(const ScratchWorkingFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_path;
};

}  // namespace kelmo::testing
