#pragma once
// What the canalizadlg*.cpp files share: the parameters in the order of their lists, the list
// texts and the grid's cell colours. For the analysis dialog's own files only.
#include <QListWidget>
#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/analysis_terms.h"

namespace kelmo::analysis_dialog {

inline constexpr long kWhite = 0xFFFFFF;
inline constexpr long kRed = 0x0000FF;  // red + 256 * green + 65536 * blue

inline constexpr std::array<Parameter, 4> kParameters = {Parameter::V_POP, Parameter::BR_B,
                                                         Parameter::M, Parameter::BR_MUT};

inline int indexOf(Parameter parameter) { return static_cast<int>(parameter); }

inline QString text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString selectedText(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

inline void fillList(QListWidget* list, const std::vector<std::string>& texts) {
  list->clear();
  for (const std::string& value : texts) list->addItem(text(value));
}

}  // namespace kelmo::analysis_dialog
