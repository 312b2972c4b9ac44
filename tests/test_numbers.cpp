#include "testenv.h"
#include "ui/messages.h"
#include "core/numbers.h"

#include <QtTest>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    void naLiczbe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        QTest::newRow("empty") << "" << 0.0f;
        QTest::newRow("minus zero comma five") << "-0,5" << -0.5f;
        QTest::newRow("no digits") << "abc" << 0.0f;
        QTest::newRow("full stop") << "2.5" << 2.5f;
        QTest::newRow("comma") << "2,5" << 2.5f;
        QTest::newRow("leading blanks") << "   7" << 7.0f;
        QTest::newRow("unit after") << "1,25 mm" << 1.25f;
        QTest::newRow("second comma ends") << "1,5,7" << 1.5f;
        QTest::newRow("plus sign") << "+1.250\r\n" << 1.25f;
        QTest::newRow("leading point") << ".5" << 0.5f;
        QTest::newRow("exponent") << "1e3" << 1000.0f;
        QTest::newRow("dangling exponent") << "2e" << 2.0f;
        QTest::newRow("letters first") << "XY1,5" << 0.0f;
    }
    void naLiczbe()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QCOMPARE(NaLiczbe(text), value);
    }

    void numeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("comma") << "2,5" << true;
        QTest::newRow("full stop") << "2.5" << true;
        QTest::newRow("negative") << "-3" << true;
        QTest::newRow("blanks") << " 4 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("unit") << "2 mm" << false;
        QTest::newRow("two separators") << "1,2,3" << false;
        QTest::newRow("sign only") << "-" << false;
    }
    void numeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(isNumeric(text), numeric);
    }

    void formatLiczby_data()
    {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("format");
        QTest::newRow("0") << "0" << "0";
        QTest::newRow("1") << "1" << "0.0";
        QTest::newRow("2") << "2" << "0.00";
        QTest::newRow("3") << "3" << "0.000";
        QTest::newRow("empty") << "" << "0.";
    }
    void formatLiczby()
    {
        QFETCH(QString, n);
        QFETCH(QString, format);
        QCOMPARE(FormatLiczby(n), format);
    }

    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 2.5 << "0.00" << "2,50";
        QTest::newRow("hash") << 0.3 << "#0.00" << "0,30";
        QTest::newRow("whole") << 10.4 << "0" << "10";
        QTest::newRow("whole up") << 10.6 << "0" << "11";
        QTest::newRow("half away") << 2.5 << "0" << "3";
        QTest::newRow("negative half away") << -2.5 << "0" << "-3";
        QTest::newRow("single value as typed") << double(10.45f) << "0.0" << "10,5";
        QTest::newRow("four decimals") << double(1.2345f) << "0.0000" << "1,2345";
        QTest::newRow("no negative zero") << -0.001 << "0.00" << "0,00";
        QTest::newRow("carry") << 9.999 << "0.00" << "10,00";
        QTest::newRow("null") << kNull << "0.0" << "";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(::formatNumber(value, format), text);
    }

    void defaultTextForms()
    {
        QCOMPARE(defaultText(QVariant(0.01)), QStringLiteral("0,01"));
        QCOMPARE(defaultText(QVariant(10.0)), QStringLiteral("10"));
        QCOMPARE(defaultText(QVariant(double(0.001f))), QStringLiteral("0,001"));
        QCOMPARE(defaultText(QVariant(100)), QStringLiteral("100"));
        // A computed value stored in 32 bits shows with seven significant digits.
        QCOMPARE(defaultText(QVariant(double(0.20000005f))), QStringLiteral("0,2"));
        QCOMPARE(defaultText(QVariant(double(1234.567f))), QStringLiteral("1234,567"));
        QCOMPARE(defaultText(QVariant(12345678.0)), QStringLiteral("1,234568E+07"));
        QCOMPARE(defaultText(QVariant(0.000015)), QStringLiteral("1,5E-05"));
        QCOMPARE(defaultText(QVariant()), QString());
        QCOMPARE(defaultText(QVariant(QMetaType(QMetaType::Double))), QString());
    }

    void podzielZdania()
    {
        QCOMPARE(PodzielZdania("Pierwsze zdanie. Drugie zdanie."),
                 QStringLiteral("Pierwsze zdanie. \rDrugie zdanie.\r"));
        QCOMPARE(PodzielZdania("Bez kropki"), QStringLiteral("Bez kropki"));
        QCOMPARE(PodzielZdania("Liczba 1.5 dzieli"), QStringLiteral("Liczba 1.5\rdzieli"));
        QCOMPARE(PodzielZdania(""), QString());
    }
};

QTEST_MAIN(TestNumbers)
#include "test_numbers.moc"
