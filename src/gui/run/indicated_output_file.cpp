#include "gui/run/indicated_output_file.h"

#include <QLabel>

namespace kelmo {

void IndicatedOutputFile::endLine() {
  OutputFile::endLine();
  m_indicator->setText(QStringLiteral("NOVI"));  // no repaint when it already says so
}

}  // namespace kelmo
