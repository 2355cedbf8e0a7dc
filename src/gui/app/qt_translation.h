#pragma once

// Qt's own texts (the file dialogs, the standard buttons, the overwrite question) in Croatian,
// like the rest of the program.

class QCoreApplication;

namespace kelmo {

// Loads Qt's Croatian translation from Qt's translations folder into `app`. Returns whether it
// was found; without it Qt's texts stay English and the program works as before.
bool installQtTranslation(QCoreApplication& app);

}  // namespace kelmo
