/*
 * Gives the current directory with a trailing slash, read anew on every call.
 */
#include "gui/options/options.h"

#include <QDir>

namespace kelmo {

QString workingDirectory() { return QDir::currentPath() + QLatin1Char('/'); }

}  // namespace kelmo
