// Qt's own dialogs speak Croatian: the application loads Qt's translation at start.

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "gui/app/ckmapp.h"

using namespace kelmo;

// Each check asks only that Qt's text differs from its English source, so any loaded translation
// passes, not one particular wording.
class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void qtTextsAreCroatian_data();
  void qtTextsAreCroatian();
  void standardButtonsAreCroatian();
};

void TranslationTest::qtTextsAreCroatian_data() {
  QTest::addColumn<QString>("context");
  QTest::addColumn<QString>("english");
  QTest::newRow("look in") << "QFileDialog"
                           << "Look in:";
  QTest::newRow("file name") << "QFileDialog"
                             << "File &name:";
  QTest::newRow("replace question") << "QFileDialog"
                                    << "%1 already exists.\nDo you want to replace it?";
}

void TranslationTest::qtTextsAreCroatian() {
  QFETCH(QString, context);
  QFETCH(QString, english);
  // translate returns the source text unchanged when no translator has it, so an equal result
  // means the translation is missing.
  const QString shown = QCoreApplication::translate(qPrintable(context), qPrintable(english));
  QVERIFY2(!shown.isEmpty() && shown != english, qPrintable(shown));
}

void TranslationTest::standardButtonsAreCroatian() {
  QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  for (const auto& [which, english] :
       {std::pair{QDialogButtonBox::Save, "Save"}, std::pair{QDialogButtonBox::Cancel, "Cancel"}}) {
    // The mnemonic ampersand is removed before comparing, since the English labels here carry
    // none.
    const QString shown = box.button(which)->text().remove('&');
    QVERIFY2(shown != english, qPrintable(shown));
  }
}

int main(int argc, char** argv) {
  // Set before the application object exists, so the offscreen platform is used and no display is
  // needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application object; its arguments would be read as Kelmo's command line.
  int appArgc = 1;
  // With a count of one the application sees only the program name; the test options in argv go to
  // qExec.
  CKmApp app(appArgc, argv);
  TranslationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "translation_test.moc"
