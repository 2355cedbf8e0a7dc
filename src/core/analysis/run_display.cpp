#include "core/analysis/run_display.h"

#include <cstdio>
#include <memory>

#include "core/common/cp1250.h"
#include "core/common/number_text.h"

namespace kelmo {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string runDescription(const SelectedRun& run) {
  std::string text = "V_POP=";
  appendInt(text, run.V_POP);
  text += ", BR_B=";
  appendInt(text, run.BR_B);
  text += ", M=";
  appendInt(text, run.M);
  text += ", BR_MUT=";
  appendInt(text, run.BR_MUT);
  text += ", VRSTA=";
  appendInt(text, run.run);
  return text;
}

bool readRunResultLines(const std::string& path, const SelectedRun& run,
                        std::vector<std::string>& lines) {
  lines.clear();
  std::unique_ptr<std::FILE, FileCloser> file;
  for (int attempt = 0; attempt < 10 && !file; ++attempt)
    file.reset(std::fopen(path.c_str(), "rb"));
  if (!file || run.resultOffset < 0 || std::fseek(file.get(), run.resultOffset, SEEK_SET) != 0)
    return false;
  std::string line;
  for (std::int32_t i = 0; i < run.resultLines; ++i) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::getc(file.get())) != EOF) {
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(cp1250ToUtf8(line));
  }
  return true;
}

std::string runDisplayScript(const std::string& description,
                             const std::vector<std::string>& lines) {
  std::string script = "set title \"" + description + "\"\n";
  for (const std::string& line : lines) script += line + "\n";
  return script;
}

}  // namespace kelmo
