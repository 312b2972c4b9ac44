/*
 * Table-driven Qt tests pin the number helpers: whether a text is a number, what number its start
 * yields, the leading number with its decimal count, comparison against a limit as displayed,
 * building a format from a decimal count, formatting with a format string, default text for a
 * QVariant, and splitting sentences. Each pair follows the QtTest pattern: a _data slot declares
 * columns and named rows, and the matching slot fetches one row per run and compares. The parsing
 * table is shared, so isNumeric, numberValue, NaLiczbe and leadingNumber are all held to one set
 * of expectations.
 */
#include "testenv.h"
#include "ui/messages.h"
#include "core/numbers.h"

#include <QtTest>

// QtTest runs every private slot in declaration order; a slot with a _data twin runs once per row
// of its table.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test slot, so every row below is checked under what
    // pinTestEnvironment sets up.
    void initTestCase() { pinTestEnvironment(); }

    // One table for both questions: whether a text is a number (isNumeric, numberValue), and what
    // number NaLiczbe reads from its start. Wherever the text is a number, the two agree exactly.
    void numbers_data()
    {
        // text is the input; numeric is the verdict both isNumeric and numberValue().has_value()
        // must give; value is what NaLiczbe must return, which for a non-numeric text is whatever
        // leading part it reads, or 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<float>("value");   // NaLiczbe
        // The no-break space, used below to show that it counts as a blank around a number, just
        // like space and tab.
        const QChar nbsp(0x00A0);
        QTest::newRow("empty") << "" << false << 0.0f;
        QTest::newRow("blank") << "   " << false << 0.0f;
        // Comma and full stop both act as the decimal separator: -0,5 reads -0.5, and 2.5 and 2,5
        // give the same value.
        QTest::newRow("minus zero comma five") << "-0,5" << true << -0.5f;
        QTest::newRow("no digits") << "abc" << false << 0.0f;
        QTest::newRow("full stop") << "2.5" << true << 2.5f;
        QTest::newRow("comma") << "2,5" << true << 2.5f;
        QTest::newRow("negative") << "-3" << true << -3.0f;
        QTest::newRow("plus") << "+3" << true << 3.0f;
        QTest::newRow("blanks around") << " 4 " << true << 4.0f;
        QTest::newRow("leading blanks") << "   7" << true << 7.0f;
        QTest::newRow("tab") << "\t7" << true << 7.0f;
        QTest::newRow("no-break space first") << QString(nbsp) + "5" << true << 5.0f;
        QTest::newRow("no-break spaces around") << QString(nbsp) + "12,5" + nbsp << true << 12.5f;
        // A trailing unit makes the text non-numeric, yet NaLiczbe still reads the leading 1,25;
        // from here on numeric and value can diverge.
        QTest::newRow("unit after") << "1,25 mm" << false << 1.25f;
        QTest::newRow("unit") << "2 mm" << false << 2.0f;
        // Only one separator is taken: a second comma, or a comma after a full stop, ends the
        // number, so 1,5,7 reads 1.5.
        QTest::newRow("second comma ends") << "1,5,7" << false << 1.5f;
        QTest::newRow("comma after full stop ends") << "1.5,7" << false << 1.5f;
        // A device reply with a sign, three decimals and CR LF is numeric: trailing CR and LF
        // count as blanks, and +1.250 reads 1.25.
        QTest::newRow("device reply") << "+1.250\r\n" << true << 1.25f;
        // A number may start or end at the separator: ,5 is 0.5 and 5, is 5. A lone separator or a
        // lone sign has no digits and reads 0.
        QTest::newRow("leading comma") << ",5" << true << 0.5f;
        QTest::newRow("leading point") << ".5" << true << 0.5f;
        QTest::newRow("signed leading point") << "-.5" << true << -0.5f;
        QTest::newRow("trailing separator") << "5," << true << 5.0f;
        QTest::newRow("separator alone") << "," << false << 0.0f;
        QTest::newRow("sign only") << "-" << false << 0.0f;
        // The sign must touch the digits: with a blank after the minus nothing is read, so the
        // value is 0, not 5.
        QTest::newRow("sign and blank") << "- 5" << false << 0.0f;
        // The exponent letter works in either case, after digits or after a fraction: 1,5e2 is 150
        // and 25E-1 is 2.5.
        QTest::newRow("exponent") << "1e3" << true << 1000.0f;
        QTest::newRow("exponent after comma") << "1,5e2" << true << 150.0f;
        QTest::newRow("negative exponent") << "25E-1" << true << 2.5f;
        // An exponent letter without digits is not part of the number: 2e is non-numeric, but
        // NaLiczbe still gives the leading 2. e5 has no leading digits at all and reads 0.
        QTest::newRow("dangling exponent") << "2e" << false << 2.0f;
        QTest::newRow("exponent alone") << "e5" << false << 0.0f;
        QTest::newRow("letters first") << "XY1,5" << false << 0.0f;
        // The float range is the boundary: the largest float and a run of 37 nines (about 1e37)
        // are numbers. 1e39, 39 nines and anything beyond double overflow, count as no number, and
        // make NaLiczbe return 0.
        QTest::newRow("largest 32-bit value") << "3.4028234e38" << true << 3.4028234e38f;
        QTest::newRow("37 digits") << QString(37, '9') << true << 1e37f;
        QTest::newRow("beyond 32 bits") << "1e39" << false << 0.0f;
        QTest::newRow("beyond 32 bits negative") << "-1e39" << false << 0.0f;
        QTest::newRow("beyond 32 bits in a reply") << "+1E99\r\n" << false << 0.0f;
        QTest::newRow("beyond double") << "1e999" << false << 0.0f;
        QTest::newRow("39 digits") << QString(39, '9') << false << 0.0f;
        // Underflow is not refused: 1e-999 is numeric and reads as 0.
        QTest::newRow("too small is 0") << "1e-999" << true << 0.0f;
        // The words for infinity and NaN, hexadecimal, and digits outside ASCII are all refused,
        // each reading 0.
        QTest::newRow("infinity") << "inf" << false << 0.0f;
        QTest::newRow("not a number") << "nan" << false << 0.0f;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0f;
        QTest::newRow("other digits") << QString(QChar(0x0663)) << false << 0.0f;
        QTest::newRow("full-width digit") << QString(QChar(0xFF15)) << false << 0.0f;
    }
    // Per row: isNumeric and numberValue agree with the table, and NaLiczbe gives the table value
    // and is finite. A numeric text's numberValue cast to float equals NaLiczbe, and leadingNumber
    // cast to float equals it on every row.
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(float, value);
        QCOMPARE(isNumeric(text), numeric);
        QCOMPARE(numberValue(text).has_value(), numeric);
        QCOMPARE(NaLiczbe(text), value);
        // This holds on the overflow rows too, so no caller of NaLiczbe ever receives an infinity
        // or NaN.
        QVERIFY(std::isfinite(NaLiczbe(text)));
        // numberValue is dereferenced only when the row says it has a value; the cast to float
        // matches NaLiczbe's precision.
        if (numeric)
            QCOMPARE(static_cast<float>(*numberValue(text)), NaLiczbe(text));
        // leadingNumber reads the same leading part as NaLiczbe, numeric or not, so the two agree
        // after the cast on every row.
        QCOMPARE(static_cast<float>(leadingNumber(text)), NaLiczbe(text));
    }

    // The leading number in double precision with the decimals it was written with: a device's
    // 0,998 stays the decimal it is.
    void leadingNumberKeepsTheDigits_data()
    {
        // decimals is the count of digits after the separator as written, shifted by the exponent
        // and held at 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        // +0.9980 keeps its trailing zero in the count: 4 decimals, although the value is 0.998.
        QTest::newRow("device reply") << "+0.9980\r\n" << 0.998 << 4;
        QTest::newRow("comma, unit after") << "9,994 mm" << 9.994 << 3;
        QTest::newRow("whole") << "7" << 7.0 << 0;
        // The exponent shifts the count: 998e-3 has 0 written decimals plus 3, giving 3; 2,5E-1
        // has 1 plus 1, giving 2; 1,5e2 has 1 minus 2, held at 0.
        QTest::newRow("negative exponent") << "998e-3" << 0.998 << 3;
        QTest::newRow("exponent over the decimals") << "1,5e2" << 150.0 << 0;
        QTest::newRow("exponent under the decimals") << "2,5E-1" << 0.25 << 2;
        QTest::newRow("zero correction") << "-0,010" << -0.01 << 3;
        // With no number, or one beyond the float range, the value is 0.0 and the count 0.
        QTest::newRow("no number") << "Err" << 0.0 << 0;
        QTest::newRow("beyond 32 bits") << "1e39" << 0.0 << 0;
    }
    void leadingNumberKeepsTheDigits()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(int, decimals);
        // Starts at -1, so the comparison below proves that leadingNumber writes the count on
        // every row, including those where it must write 0.
        int d = -1;
        QCOMPARE(leadingNumber(text, &d), value);
        QCOMPARE(d, decimals);
    }

    // Conformity is decided on the values as shown: a result that shows the same as its limit
    // meets it, whatever the stored value's last bits.
    void exceedsAsShown_data()
    {
        // format is the display format both sides are rounded to before they are compared; exceeds
        // is the expected verdict on the shown values.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("exceeds");
        // With format 0 each side rounds to a whole number: 1.99997425 and 2.0000935 both show 2,
        // and 6.0005188 shows 6, so none exceeds. With three decimals, 6.0005188 shows 6,001 and
        // exceeds 6.
        QTest::newRow("1.99997425 / 2") << 1.99997425 << 2.0 << "0" << false;
        QTest::newRow("2.0000935 / 2") << 2.0000935 << 2.0 << "0" << false;
        QTest::newRow("6.0005188 / 6") << 6.0005188 << 6.0 << "0" << false;
        QTest::newRow("6.0005188 / 6, three decimals") << 6.0005188 << 6.0 << "0.000" << true;
        // 2.5 rounds half away from zero to 3 and exceeds 2; 2.4 shows 2 and does not.
        QTest::newRow("2.5 shows 3 / 2") << 2.5 << 2.0 << "0" << true;
        QTest::newRow("2.4 shows 2 / 2") << 2.4 << 2.0 << "0" << false;
        QTest::newRow("1.49 / 1.5 N") << 1.4906 << 1.5 << "0.00" << false;
        // 1.505 shows 1,51 against 1,50 and exceeds; 1.4906 shows 1,49 and does not.
        QTest::newRow("1.505 shows 1,51 / 1.5 N") << 1.505 << 1.5 << "0.00" << true;
        // A value further below a negative limit does not exceed it: -3.0 against -2.0 is false.
        QTest::newRow("below a negative limit") << -3.0 << -2.0 << "0.0" << false;
        // A Null on either side, value or limit, gives false.
        QTest::newRow("Null value") << kNull << 2.0 << "0" << false;
        QTest::newRow("Null limit") << 99.0 << kNull << "0" << false;
    }
    void exceedsAsShown()
    {
        QFETCH(double, value);
        QFETCH(double, limit);
        QFETCH(QString, format);
        QFETCH(bool, exceeds);
        // The leading :: calls the free function rather than this slot of the same name.
        QCOMPARE(::exceedsAsShown(value, limit, format), exceeds);
    }

    // n is a decimal count given as text. The expected format is 0 for a count of zero, and
    // otherwise 0. followed by that many zeros.
    void formatLiczby_data()
    {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("format");
        QTest::newRow("0") << "0" << "0";
        QTest::newRow("1") << "1" << "0.0";
        QTest::newRow("2") << "2" << "0.00";
        QTest::newRow("3") << "3" << "0.000";
        // An empty or negative count gives 0. with no zeros, unlike a count of 0, which gives 0
        // alone.
        QTest::newRow("empty") << "" << "0.";
        // A fractional count is cut, not rounded: 2,9 gives two zeros.
        QTest::newRow("fraction is cut") << "2,9" << "0.00";
        QTest::newRow("negative") << "-3" << "0.";
        // Counts beyond any use are held to the largest (once undefined behaviour, found by fuzzing).
        QTest::newRow("20") << "20" << "0." + QString(20, '0');
        // Huge counts (3e9, 1e38) are held at 20 zeros, like 20 itself; a huge negative count
        // behaves like any negative one.
        QTest::newRow("3e9") << "3e9" << "0." + QString(20, '0');
        QTest::newRow("-3e9") << "-3e9" << "0.";
        QTest::newRow("1e38") << "1e38" << "0." + QString(20, '0');
    }
    void formatLiczby()
    {
        QFETCH(QString, n);
        QFETCH(QString, format);
        QCOMPARE(FormatLiczby(n), format);
    }

    void formatNumber_data()
    {
        // text is the expected output, with a comma as the decimal separator.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 2.5 << "0.00" << "2,50";
        // A # before the digit placeholder does not drop the leading zero: 0.3 shows 0,30.
        QTest::newRow("hash") << 0.3 << "#0.00" << "0,30";
        QTest::newRow("whole") << 10.4 << "0" << "10";
        QTest::newRow("whole up") << 10.6 << "0" << "11";
        // Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("half away") << 2.5 << "0" << "3";
        QTest::newRow("negative half away") << -2.5 << "0" << "-3";
        // A float widened to double still rounds as its typed decimal: 10.45f gives 10,5 and
        // 1.2345f keeps 1,2345, whatever its extra binary digits.
        QTest::newRow("single value as typed") << double(10.45f) << "0.0" << "10,5";
        QTest::newRow("four decimals") << double(1.2345f) << "0.0000" << "1,2345";
        // A negative value that rounds to zero loses its sign: -0.001 shows 0,00.
        QTest::newRow("no negative zero") << -0.001 << "0.00" << "0,00";
        // Rounding carries into the whole part: 9.999 gives 10,00.
        QTest::newRow("carry") << 9.999 << "0.00" << "10,00";
        // Null formats to an empty string.
        QTest::newRow("null") << kNull << "0.0" << "";
        // Format 0. keeps the separator with no decimals after it: 5 shows 5,.
        QTest::newRow("format 0. keeps its separator") << 5.0 << "0." << "5,";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(::formatNumber(value, format), text);
    }

    // defaultText chooses its own form. Ordinary values come out fixed with trailing zeros
    // dropped. Large or small ones come out with seven significant digits and a signed two-digit
    // exponent: 12345678 gives 1,234568E+07 and 0.000015 gives 1,5E-05.
    void defaultTextForms()
    {
        QCOMPARE(defaultText(QVariant(0.01)), QStringLiteral("0,01"));
        QCOMPARE(defaultText(QVariant(10.0)), QStringLiteral("10"));
        QCOMPARE(defaultText(QVariant(double(0.001f))), QStringLiteral("0,001"));
        // An int variant prints as the integer.
        QCOMPARE(defaultText(QVariant(100)), QStringLiteral("100"));
        // A computed value stored in 32 bits shows with seven significant digits.
        QCOMPARE(defaultText(QVariant(double(0.20000005f))), QStringLiteral("0,2"));
        // 1234.567f has seven significant digits and shows all of them.
        QCOMPARE(defaultText(QVariant(double(1234.567f))), QStringLiteral("1234,567"));
        QCOMPARE(defaultText(QVariant(12345678.0)), QStringLiteral("1,234568E+07"));
        QCOMPARE(defaultText(QVariant(0.000015)), QStringLiteral("1,5E-05"));
        // An invalid QVariant and a null QVariant of type Double both give an empty string.
        QCOMPARE(defaultText(QVariant()), QString());
        QCOMPARE(defaultText(QVariant(QMetaType(QMetaType::Double))), QString());
    }

    // A full stop followed by a blank gets a CR after the blank, and the final full stop gets a CR
    // of its own.
    void podzielZdania()
    {
        QCOMPARE(PodzielZdania("Pierwsze zdanie. Drugie zdanie."),
                 QStringLiteral("Pierwsze zdanie. \rDrugie zdanie.\r"));
        // Text without a full stop comes back unchanged, and empty gives empty.
        QCOMPARE(PodzielZdania("Bez kropki"), QStringLiteral("Bez kropki"));
        // A full stop between digits does not end a sentence, yet the blank after the number
        // becomes a CR: 1.5 dzieli becomes 1.5, CR, dzieli.
        QCOMPARE(PodzielZdania("Liczba 1.5 dzieli"), QStringLiteral("Liczba 1.5\rdzieli"));
        QCOMPARE(PodzielZdania(""), QString());
    }
};

// QTEST_MAIN builds the main that runs the slots. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TestNumbers)
#include "test_numbers.moc"
