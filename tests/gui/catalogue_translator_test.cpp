// The forms' texts and Qt's own follow the chosen language: German keeps the forms' text and
// loads Qt's German, English takes the catalogue's and leaves Qt's own English.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "base/text_catalogue.h"
#include "gui/catalogue_translator.h"
#include "gui/help_window.h"

using namespace kolbrix;
using namespace kolbrix::gui;

class CatalogueTranslatorTest : public QObject {
    Q_OBJECT

private slots:
    void formsAndQtsOwnTextsSpeakTheLanguage_data();
    void formsAndQtsOwnTextsSpeakTheLanguage();
    void onlyTheFormsTextsAreTranslated();
    void cleanup();
};

void CatalogueTranslatorTest::formsAndQtsOwnTextsSpeakTheLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("German") << false << "Kolbrix-Hilfe" << QString::fromUtf8("Schließen") << "Speichern"
                            << "Abbrechen";
    QTest::newRow("English") << true << "Kolbrix Help" << "Close" << "Save" << "Cancel";
}

void CatalogueTranslatorTest::formsAndQtsOwnTextsSpeakTheLanguage()
{
    QFETCH(bool, english);
    setLanguage(english ? Language::English : Language::German);
    QVERIFY2(installTexts(*qApp), "qt6-translations-l10n is not installed");

    THelpWindow help;
    QFETCH(QString, title);
    QFETCH(QString, close);
    QCOMPARE(help.windowTitle(), title);
    QCOMPARE(help.findChild<QPushButton*>("CloseButton")->text(), close);

    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QFETCH(QString, save);
    QFETCH(QString, cancel);
    QCOMPARE(box.button(QDialogButtonBox::Save)->text().remove('&'), save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove('&'), cancel);
}

void CatalogueTranslatorTest::onlyTheFormsTextsAreTranslated()
{
    setLanguage(Language::English);
    installTexts(*qApp);
    QCOMPARE(QCoreApplication::translate("HelpWindow", "Kein Text des Katalogs"), QString("Kein Text des Katalogs"));
    QCOMPARE(QCoreApplication::translate("HelpWindow", "Inhalt"), QString("Contents"));
    // Qt's own classes keep their own English, even for a text that is also German of ours.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Inhalt"), QString("Inhalt"));
}

void CatalogueTranslatorTest::cleanup()
{
    // A translator leaves the application with itself.
    qDeleteAll(qApp->findChildren<QTranslator*>());
    setLanguage(Language::German);
}

QTEST_MAIN(CatalogueTranslatorTest)
#include "catalogue_translator_test.moc"
