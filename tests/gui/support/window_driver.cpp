/*
 * Builds the main window through startUp with the fake dialogs, then hides and destroys it at
 * teardown.
 */
#include "support/window_driver.h"

#include "gui/app/ckmapp.h"

namespace kelmo::test {

Session::Session(const QStringList& arguments) { window = startUp(arguments, dialogs); }

Session::~Session() {
  if (window) {
    window->hide();
    window.reset();
  }
}

}  // namespace kelmo::test
