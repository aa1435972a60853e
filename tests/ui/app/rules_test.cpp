// The application shell's pure rules: access keys, the application title, the
// short date and the narrow code page.
#include "ui/app/access_keys.h"
#include "ui/app/app_title.h"
#include "ui/app/code_page.h"
#include "ui/app/short_date.h"

#include <QtTest>

#include <optional>
#include <utility>

class RulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so the codeset override that narrowRoundTrip or
    // narrowFromInvalidBytes sets is replaced before the next test runs.
    void cleanup() { ui::codepage::setCodesetOverride({}); }

    void accessKeys_data();
    void accessKeys();
    void applicationTitle_data();
    void applicationTitle();
    void shortDateText_data();
    void shortDateText();
    void dateLocaleName_data();
    void dateLocaleName();
    void narrowRoundTrip_data();
    void narrowRoundTrip();
    void narrowFromInvalidBytes();
};

// Each row gives the designed captions, whether keys may be appended, and the captions expected
// back; "-" rows stay as they are.
void RulesTest::accessKeys_data() {
    QTest::addColumn<QStringList>("designed");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("menu bar keeps its marked keys")
        << QStringList{"文件(&F)", "查看(&V)", "帮助(&H)"} << true
        << QStringList{"文件(&F)", "查看(&V)", "帮助(&H)"};
    QTest::newRow("file menu with a separator")
        << QStringList{"打开...(&O)", "保存...(&S)", "-", "退出(&E)"} << true
        << QStringList{"打开...(&O)", "保存...(&S)", "-", "退出(&E)"};
    // Traced: "Device" takes D and "1-bit" takes 1, so "15-bit" finds 1 taken and marks 5,
    // "16-bit" marks 6, and "24-bit" and "32-bit" mark their free first digits 2 and 3.
    QTest::newRow("colour depths take the first free character")
        << QStringList{"Device", "1-bit", "4-bit", "8-bit", "15-bit", "16-bit", "24-bit", "32-bit"} << true
        << QStringList{"&Device", "&1-bit", "&4-bit", "&8-bit", "1&5-bit", "1&6-bit", "&24-bit", "&32-bit"};
    // No character here gets a key, so the four non-separator items get W, X, Y and Z appended in
    // order, and the three "-" items stay unmarked.
    QTest::newRow("Chinese items get W X Y Z appended")
        << QStringList{"源图像伸展", "-", "生成", "-", "拷贝到剪贴板", "-", "颜色深度"} << true
        << QStringList{"源图像伸展(&W)", "-", "生成(&X)", "-", "拷贝到剪贴板(&Y)", "-", "颜色深度(&Z)"};
    // With append false a caption that finds no free character stays unmarked instead of gaining
    // "(&W)".
    QTest::newRow("single-byte code page appends nothing")
        << QStringList{"源图像伸展", "生成"} << false << QStringList{"源图像伸展", "生成"};
    // "&Print" already holds P, so "Open" takes O, and "Paste" finds P taken and marks its next
    // character, a.
    QTest::newRow("a marked key is not handed out again")
        << QStringList{"Open", "&Print", "Paste"} << true << QStringList{"&Open", "&Print", "P&aste"};
    // "edit" takes E through its lower-case e, so "Exit" counts E as taken and marks x.
    QTest::newRow("letters compare in upper case")
        << QStringList{"edit", "Exit"} << true << QStringList{"&edit", "E&xit"};
    // "&&" is a literal ampersand, not a mark, so G is still free: "&&Go" gains a mark before G,
    // and "Gone" then marks o.
    QTest::newRow("a doubled ampersand marks nothing")
        << QStringList{"&&Go", "Gone"} << true << QStringList{"&&&Go", "G&one"};
    // The Z already marked in "&Z" is skipped: the two appended keys are X and Y.
    QTest::newRow("appended keys skip those taken")
        << QStringList{"&Z", "中", "文"} << true << QStringList{"&Z", "中(&X)", "文(&Y)"};
}

void RulesTest::accessKeys() {
    QFETCH(QStringList, designed);
    QFETCH(bool, append);
    QFETCH(QStringList, shown);
    QCOMPARE(ui::captionsWithAccessKeys(designed, append), shown);
}

// The folder is dropped, the name is cut before its first full stop, the first character keeps its
// case and the rest go lower case; ".hidden" has nothing before its first stop, so the title is
// empty.
void RulesTest::applicationTitle_data() {
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper-case name with extension") << "PICTEXT.EXE" << "Pictext";
    QTest::newRow("our binary") << "tessarine" << "tessarine";
    QTest::newRow("folder dropped") << "/usr/local/bin/tessarine" << "tessarine";
    QTest::newRow("relative folder") << "build/ui/tessarine" << "tessarine";
    QTest::newRow("cut before the first full stop") << "My.Tool.v2" << "My";
    QTest::newRow("first character kept in lower case") << "tEsSaRiNe" << "tessarine";
    QTest::newRow("first character kept in upper case") << "TeSSarine" << "Tessarine";
    QTest::newRow("non-letter first") << "_Tessarine" << "_tessarine";
    QTest::newRow("leading full stop") << ".hidden" << "";
}

void RulesTest::applicationTitle() {
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(ui::applicationTitle(programFile), title);
}

// In the first group the regional locale is de_DE, but each expected text is m/d/yy. This shows
// that a C or POSIX name, one with a codeset suffix, a null name or an unknown one all ignore the
// regional locale. Month and day are not padded (1/5/27), and the year keeps two digits (2000
// gives 00).
void RulesTest::shortDateText_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QByteArray>("dateLocale");
    QTest::addColumn<QString>("regional");
    QTest::addColumn<QString>("text");
    const QDate day(2026, 12, 17);
    // No regional setting: m/d/yy, whatever Qt's default locale says.
    QTest::newRow("C") << day << QByteArray("C") << "de_DE" << "12/17/26";
    QTest::newRow("POSIX") << day << QByteArray("POSIX") << "de_DE" << "12/17/26";
    QTest::newRow("C with a codeset") << day << QByteArray("C.UTF-8") << "de_DE" << "12/17/26";
    QTest::newRow("nothing set") << day << QByteArray() << "de_DE" << "12/17/26";
    QTest::newRow("a name Qt does not know") << day << QByteArray("xx_YY.UTF-8") << "de_DE" << "12/17/26";
    QTest::newRow("one-digit month and day") << QDate(2027, 1, 5) << QByteArray("C") << "C" << "1/5/27";
    QTest::newRow("year 2000") << QDate(2000, 3, 9) << QByteArray("POSIX") << "C" << "3/9/00";
    // A regional setting: its short date, as Qt gives it.
    QTest::newRow("zh_CN") << day << QByteArray("zh_CN.UTF-8") << "zh_CN" << "2026/12/17";
    QTest::newRow("zh_CN in GB18030") << day << QByteArray("zh_CN.GB18030") << "zh_CN" << "2026/12/17";
    QTest::newRow("de_DE") << day << QByteArray("de_DE.UTF-8") << "de_DE" << "17.12.26";
    QTest::newRow("en_US") << day << QByteArray("en_US.UTF-8") << "en_US" << "12/17/26";
}

void RulesTest::shortDateText() {
    QFETCH(QDate, date);
    QFETCH(QByteArray, dateLocale);
    QFETCH(QString, regional);
    QFETCH(QString, text);
    QCOMPARE(ui::shortDateText(date, dateLocale, QLocale(regional)), text);
}

// The lookup order is LC_ALL, then LC_TIME, then LANG, and an empty value is passed over like an
// unset one; with all three unset the result is a null QByteArray.
void RulesTest::dateLocaleName_data() {
    QTest::addColumn<QByteArray>("all");  // LC_ALL; null: unset
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("LC_ALL first") << QByteArray("C") << QByteArray("de_DE") << QByteArray("zh_CN") << QByteArray("C");
    QTest::newRow("then LC_TIME") << QByteArray() << QByteArray("de_DE") << QByteArray("zh_CN")
                                  << QByteArray("de_DE");
    QTest::newRow("then LANG") << QByteArray() << QByteArray() << QByteArray("zh_CN") << QByteArray("zh_CN");
    QTest::newRow("empty counts as unset") << QByteArray("") << QByteArray("") << QByteArray("POSIX")
                                           << QByteArray("POSIX");
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void RulesTest::dateLocaleName() {
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, time);
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, name);
    const std::pair<const char*, QByteArray> variables[] = {{"LC_ALL", all}, {"LC_TIME", time}, {"LANG", lang}};
    // A variable that was unset is kept as nullopt, so restoring can tell an unset variable from
    // one set to empty.
    QList<std::pair<const char*, std::optional<QByteArray>>> saved;
    for (const auto& [variable, value] : variables) {
        saved.append({variable, qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable))
                                                                    : std::nullopt});
        // A null column value means unset; "" sets the variable to an empty value, which is what
        // the "empty counts as unset" row needs.
        if (value.isNull()) qunsetenv(variable);
        else qputenv(variable, value);
    }
    // The result is taken before the environment is restored, and compared only afterwards,
    // because QCOMPARE returns on failure and would leave LC_ALL, LC_TIME and LANG changed for the
    // tests that follow.
    const QByteArray got = ui::dateLocaleName();
    for (const auto& [variable, value] : saved) {
        if (value) qputenv(variable, *value);
        else qunsetenv(variable);
    }
    QCOMPARE(got, name);
}

// A character the codeset cannot hold becomes '?', and reading back keeps the '?': "a中b" in
// ISO-8859-1 goes out as "a?b" and comes back as "a?b".
void RulesTest::narrowRoundTrip_data() {
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("narrow");
    QTest::addColumn<QString>("back");
    QTest::newRow("UTF-8 ASCII") << QByteArray("UTF-8") << "*" << QByteArray("*") << "*";
    QTest::newRow("UTF-8 Chinese") << QByteArray("UTF-8") << "中" << QByteArray("\xE4\xB8\xAD") << "中";
    QTest::newRow("GB18030 Chinese") << QByteArray("GB18030") << "中文" << QByteArray("\xD6\xD0\xCE\xC4")
                                     << "中文";
    QTest::newRow("GB18030 ideographic space") << QByteArray("GB18030") << "确\u3000定"
                                               << QByteArray("\xC8\xB7\xA1\xA1\xB6\xA8") << "确\u3000定";
    QTest::newRow("Latin-1 cannot hold Chinese") << QByteArray("ISO-8859-1") << "a中b" << QByteArray("a?b")
                                                 << "a?b";
    QTest::newRow("ASCII cannot hold e-acute") << QByteArray("ANSI_X3.4-1968") << "caf\u00e9"
                                               << QByteArray("caf?") << "caf?";
    QTest::newRow("empty") << QByteArray("GB18030") << "" << QByteArray() << "";
}

void RulesTest::narrowRoundTrip() {
    QFETCH(QByteArray, codeset);
    QFETCH(QString, text);
    QFETCH(QByteArray, narrow);
    QFETCH(QString, back);
    // Each row sets its own codeset, so the expected bytes depend on the row's codeset column and
    // not on the locale of the machine running the test.
    ui::codepage::setCodesetOverride(codeset);
    const std::string bytes = ui::codepage::toNarrow(text);
    QCOMPARE(QByteArray::fromStdString(bytes), narrow);
    QCOMPARE(ui::codepage::fromNarrow(bytes), back);
}

// Both multi-byte codesets turn the stray byte into U+FFFD and keep the 'a'; isMultiByte is true
// for GB18030 and false for ISO-8859-1.
void RulesTest::narrowFromInvalidBytes() {
    ui::codepage::setCodesetOverride("UTF-8");
    QCOMPARE(ui::codepage::fromNarrow("a\xFF"), QString("a\uFFFD"));
    ui::codepage::setCodesetOverride("GB18030");
    QCOMPARE(ui::codepage::fromNarrow("a\xFF"), QString("a\uFFFD"));
    QVERIFY(ui::codepage::isMultiByte());
    ui::codepage::setCodesetOverride("ISO-8859-1");
    QVERIFY(!ui::codepage::isMultiByte());
}

QTEST_MAIN(RulesTest)
#include "rules_test.moc"
