#include "gui/app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelmo {

bool installQtTranslation(QCoreApplication& app) {
  // Owned by the application, which needs it for as long as it runs.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_hr"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return app.installTranslator(translator);
}

}  // namespace kelmo
