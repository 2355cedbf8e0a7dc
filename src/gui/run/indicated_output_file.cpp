#include "gui/run/indicated_output_file.h"

#include <QLabel>

#include "core/common/vector_state.h"

namespace kelmo {

void IndicatedOutputFile::endLine() {
  OutputFile::endLine();
  m_indicator->setText(QStringLiteral("NOVI"));  // no repaint when it already says so
  clearUpperVectorState();                       // back to the engine at full speed
}

}  // namespace kelmo
