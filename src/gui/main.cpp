/*
 * Entry point: builds the application and returns what its run returns.
 */
#include "gui/app/ckmapp.h"

int main(int argc, char** argv) {
  kelmo::CKmApp app(argc, argv);
  return app.run();
}
