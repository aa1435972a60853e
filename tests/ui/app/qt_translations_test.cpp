// Qt's own texts follow the user's locale: the file dialogs, the error box's
// OK button and the edits' context menus, from Qt's installed translations.
#include "ui/app/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtTest>

class QtTranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translatedTexts_data();
    void translatedTexts();
};

void QtTranslationsTest::translatedTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("translated");
    QTest::newRow("zh_CN") << "zh_CN" << true;
    QTest::newRow("zh_TW") << "zh_TW" << true;
    QTest::newRow("zh (the language alone)") << "zh" << true;
    QTest::newRow("English") << "en_US" << false;
    QTest::newRow("C") << "C" << false;
}

void QtTranslationsTest::translatedTexts() {
    QFETCH(QString, locale);
    QFETCH(bool, translated);
    // Text of each kind the program shows: a dialog's button, the file
    // dialog, the one-line edits' and the text pane's context menus.
    const struct { const char* context; const char* text; } texts[] = {
        {"QPlatformTheme", "OK"},
        {"QFileDialog", "File &name:"},
        {"QLineEdit", "&Paste"},
        {"QWidgetTextControl", "Select All"},
    };
    {
        const std::unique_ptr<QTranslator> installed = ui::installQtTranslations(QLocale(locale));
        QCOMPARE(installed != nullptr, translated);
        for (const auto& text : texts) {
            const QString shown = QCoreApplication::translate(text.context, text.text);
            QVERIFY2((shown != QLatin1String(text.text)) == translated, qPrintable(shown));
        }
    }
    // Gone with its owner.
    for (const auto& text : texts)
        QCOMPARE(QCoreApplication::translate(text.context, text.text), QLatin1String(text.text));
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
