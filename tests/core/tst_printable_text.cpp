#include "PrintableText.h"

#include <QtTest>

class TestPrintableText : public QObject {
    Q_OBJECT
  private slots:
    void escapesControlCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("plain") << QStringLiteral("730 fw 207") << QStringLiteral("730 fw 207");
        // Backslashes and quotes stay as they are, so only control characters are rewritten.
        QTest::newRow("letters and signs kept") << QStringLiteral("Jürgen's Gerät \u20ac \\ \"x\"")
                                                << QStringLiteral("Jürgen's Gerät \u20ac \\ \"x\"");
        QTest::newRow("window title OSC")
            << QStringLiteral("\x1b]0;owned\x07") << QStringLiteral("\\x1b]0;owned\\x07");
        QTest::newRow("clear screen")
            << QStringLiteral("730\x1b[2J\x1b[H") << QStringLiteral("730\\x1b[2J\\x1b[H");
        QTest::newRow("line ends and tab")
            << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\\r\\nb\\tc");
        // The length 4 is passed so that the embedded NUL is kept rather than ending the text.
        QTest::newRow("NUL and DEL")
            << QString::fromUtf16(u"a\u0000b\u007f", 4) << QStringLiteral("a\\x00b\\x7f");
        QTest::newRow("C1 control sequence introducer")
            << QString::fromUtf16(u"\u009b2J") << QStringLiteral("\\u009b2J");
        // U+00A0 lies just past the C1 range U+0080 to U+009F, so it stays as it is, as does the é
        // after it.
        QTest::newRow("first letter after C1 kept")
            << QString::fromUtf16(u"\u00a0\u00e9") << QString::fromUtf16(u"\u00a0\u00e9");
    }
    void escapesControlCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QCOMPARE(PrintableText(text), printed);
    }
};

QTEST_GUILESS_MAIN(TestPrintableText)
#include "tst_printable_text.moc"
