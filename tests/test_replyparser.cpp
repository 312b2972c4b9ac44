/*
 * Checks how device replies are handled: deciding whether a buffer holds a whole reply, splitting
 * arriving pieces into replies with or without waiting for an LF after a final CR, cutting a reply
 * down to its measured text and reading it as a number, decoding binary frames, and showing bytes
 * one per line or as text in the device's code page. Each case calls the reply functions directly
 * from data rows, with no port or window, so the test runs as a GUI-less application.
 */
#include "measure/replyparser.h"
#include "testenv.h"

#include <QtTest>

namespace {

// Turns a test-data QVariant into the optional the reply functions take: null becomes no value,
// anything else its int.
std::optional<int> field(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Codes above 127 go through char, so 210 or 255 land as those byte values.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(char(c));
    return b;
}

} // namespace

class TestReplyParser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    void completion_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("complete");
        // A text reply is complete once a CR or LF appears anywhere in it, even mid-buffer; an
        // empty buffer never is.
        QTest::newRow("text without line end") << QByteArray("+1.25") << false << false;
        QTest::newRow("text with CR") << QByteArray("+1.25\r") << false << true;
        QTest::newRow("text with LF in the middle") << QByteArray("+1\n.25") << false << true;
        QTest::newRow("empty") << QByteArray() << false << false;
        // A binary reply also needs at least 8 bytes: 7 ending in CR wait, 8 with a CR inside are
        // complete, 8 with no CR or LF wait.
        QTest::newRow("binary 7 chars ending CR") << bytes({0, 0, 0, 0, 4, 210, 13}) << true << false;
        QTest::newRow("binary 8 chars, CR inside") << bytes({0, 0, 0, 0, 4, 13, 3, 7}) << true << true;
        QTest::newRow("binary 8 chars, no line end") << bytes({0, 0, 0, 0, 4, 210, 3, 7}) << true << false;
        QTest::newRow("binary 9 chars ending LF") << bytes({0, 0, 0, 0, 4, 210, 3, 7, 10}) << true << true;
    }
    void completion()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(bool, binary);
        QFETCH(bool, complete);
        QCOMPARE(reply::isComplete(buffer, binary), complete);
    }

    // Pieces arriving one after the other; each reply is noted with the piece after which it came
    // out ("2|..." = after the third piece).
    void assembly_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QList<QByteArray>>("replies");
        // Replies keep their line ends; a line end with no text before it, such as an LF following
        // an already taken CR, is dropped rather than made a reply.
        QTest::newRow("three pieces, LF last: once, whole")
            << QList<QByteArray>{"+1.", "25 m", "m\n"} << false << QList<QByteArray>{"2|+1.25 mm\n"};
        QTest::newRow("CR LF together")
            << QList<QByteArray>{"+1.25\r\n"} << false << QList<QByteArray>{"0|+1.25\r\n"};
        QTest::newRow("LF after its CR is no second reply")
            << QList<QByteArray>{"+1.25\r", "\n"} << false << QList<QByteArray>{"0|+1.25\r"};
        QTest::newRow("LF of the last reply before the next one")
            << QList<QByteArray>{"+1\r", "\n+2.", "5\r\n"} << false
            << QList<QByteArray>{"0|+1\r", "2|+2.5\r\n"};
        QTest::newRow("two replies in one piece")
            << QList<QByteArray>{"+1\r\n-2\r\n"} << false << QList<QByteArray>{"0|+1\r\n", "0|-2\r\n"};
        QTest::newRow("line ends alone")
            << QList<QByteArray>{"\r\n", "\n", "\r"} << false << QList<QByteArray>{};
        // In binary mode a CR or LF within the first 8 bytes does not end the frame: a 10 at the
        // start or a CR in seventh place stays inside it.
        QTest::newRow("binary: 7 chars with CR wait for the 8th")
            << QList<QByteArray>{bytes({1, 2, 0, 0, 4, 210, 13}), bytes({3})} << true
            << QList<QByteArray>{"1|" + bytes({1, 2, 0, 0, 4, 210, 13, 3})};
        QTest::newRow("binary: data byte 10 does not split the frame")
            << QList<QByteArray>{bytes({10, 2, 0, 0, 10, 210, 3, 13})} << true
            << QList<QByteArray>{"0|" + bytes({10, 2, 0, 0, 10, 210, 3, 13})};
        QTest::newRow("binary: 8 chars without line end wait")
            << QList<QByteArray>{bytes({1, 2, 0, 0, 4, 210, 3, 7}), bytes({13})} << true
            << QList<QByteArray>{"1|" + bytes({1, 2, 0, 0, 4, 210, 3, 7, 13})};
    }
    void assembly()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, binary);
        QFETCH(QList<QByteArray>, replies);
        QByteArray buffer;
        QList<QByteArray> got;
        for (int i = 0; i < pieces.size(); ++i) {
            buffer.append(pieces[i]);
            // takeReply removes each whole reply from the front of buffer and returns a null array
            // when none is whole, so this loop drains every reply the piece completed.
            for (QByteArray r = reply::takeReply(buffer, binary); !r.isNull();
                 r = reply::takeReply(buffer, binary))
                got << QByteArray::number(i) + '|' + r;
        }
        QCOMPARE(got, replies);
    }

    // The port's way: while more may follow, a reply whose last line end is a CR at the end of what
    // arrived waits for the LF that may be on its way; once the line is quiet ("q|") it is taken as
    // it is. So a CR LF split between two reads ends its reply with both, as one read would.
    void assemblyWaitingForLf_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::newRow("CR | LF: one reply with both")
            << QList<QByteArray>{"+1.25\r", "\n"} << QList<QByteArray>{"1|+1.25\r\n"};
        QTest::newRow("CR | LF, then the next reply")
            << QList<QByteArray>{"+1\r", "\n+2.", "5\r\n"} << QList<QByteArray>{"1|+1\r\n", "2|+2.5\r\n"};
        QTest::newRow("a device that ends with CR alone: taken when quiet")
            << QList<QByteArray>{"+1.25\r"} << QList<QByteArray>{"q|+1.25\r"};
        // A bare CR is taken once the next data shows no LF followed it; the last one only when
        // the line is quiet.
        QTest::newRow("CR alone, the next reply follows")
            << QList<QByteArray>{"+1\r", "+2\r"} << QList<QByteArray>{"1|+1\r", "q|+2\r"};
        QTest::newRow("CR LF together: at once")
            << QList<QByteArray>{"+1.25\r\n"} << QList<QByteArray>{"0|+1.25\r\n"};
        QTest::newRow("LF alone ends at once")
            << QList<QByteArray>{"+1\n"} << QList<QByteArray>{"0|+1\n"};
        QTest::newRow("CR CR | LF") << QList<QByteArray>{"+1\r\r", "\n"} << QList<QByteArray>{"1|+1\r\r\n"};
    }
    void assemblyWaitingForLf()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<QByteArray>, replies);
        QByteArray buffer;
        QList<QByteArray> got;
        // One pass more than there are pieces: the last appends nothing and passes false for "more
        // may follow", standing for a quiet line.
        for (int i = 0; i <= pieces.size(); ++i) {
            const bool quiet = i == pieces.size();
            if (!quiet)
                buffer.append(pieces[i]);
            for (QByteArray r = reply::takeReply(buffer, false, !quiet); !r.isNull();
                 r = reply::takeReply(buffer, false, !quiet))
                got << (quiet ? QByteArray("q") : QByteArray::number(i)) + '|' + r;
        }
        QCOMPARE(got, replies);
        // Every case must leave the buffer empty once the line is quiet.
        QVERIFY(buffer.isEmpty());
    }

    void measurementCut_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QVariant>("odZnak");
        QTest::addColumn<QVariant>("doZnak");
        QTest::addColumn<QByteArray>("cut");
        QTest::addColumn<double>("value");
        // odZnak is a 1-based start and doZnak a count of bytes; none leaves a field unset.
        const QVariant none;
        // When the reply holds a + or -, the cut starts at that sign and runs to the end whatever
        // the fields say, so all four +1.25 rows keep the whole reply.
        QTest::newRow("+1.25 CR LF, no fields") << QByteArray("+1.25\r\n") << none << none << QByteArray("+1.25\r\n") << 1.25;
        QTest::newRow("+1.25 CR LF, 3/3") << QByteArray("+1.25\r\n") << QVariant(3) << QVariant(3) << QByteArray("+1.25\r\n") << 1.25;
        QTest::newRow("+1.25 CR LF, 10/-") << QByteArray("+1.25\r\n") << QVariant(10) << none << QByteArray("+1.25\r\n") << 1.25;
        QTest::newRow("+1.25 CR LF, -/1") << QByteArray("+1.25\r\n") << none << QVariant(1) << QByteArray("+1.25\r\n") << 1.25;
        // Without a sign the fields apply: from the 3rd byte, 3 bytes give 1,5 read as 1.5, 2
        // bytes give 1, read as 1.0, and XY reads as 0.
        QTest::newRow("XY1,5 CR, 3/3") << QByteArray("XY1,5\r") << QVariant(3) << QVariant(3) << QByteArray("1,5") << 1.5;
        QTest::newRow("XY1,5 CR, 3/2") << QByteArray("XY1,5\r") << QVariant(3) << QVariant(2) << QByteArray("1,") << 1.0;
        QTest::newRow("XY1,5 CR, 3/-") << QByteArray("XY1,5\r") << QVariant(3) << none << QByteArray("1,5\r") << 1.5;
        QTest::newRow("XY1,5 CR, -/2") << QByteArray("XY1,5\r") << none << QVariant(2) << QByteArray("XY") << 0.0;
        QTest::newRow("XY1,5 CR, no fields") << QByteArray("XY1,5\r") << none << none << QByteArray("XY1,5\r") << 0.0;
        // The minus is the 4th byte, before start 5, yet the cut begins there; in A-1+2 the later
        // plus takes precedence over the earlier minus.
        QTest::newRow("minus from the first minus") << QByteArray("M1 -0.500 mm\r\n") << QVariant(5) << none << QByteArray("-0.500 mm\r\n") << -0.5;
        QTest::newRow("a plus wins over an earlier minus") << QByteArray("A-1+2\r") << none << none << QByteArray("+2\r") << 2.0;
        // A start past the end gives nothing; a start of 0 or below counts as 1; a count of 0 or
        // below gives nothing; a count past the end stops at the end.
        QTest::newRow("start past the end") << QByteArray("12\r") << QVariant(9) << QVariant(2) << QByteArray() << 0.0;
        QTest::newRow("start 0 counts as 1") << QByteArray("12\r") << QVariant(0) << none << QByteArray("12\r") << 12.0;
        QTest::newRow("negative start counts as 1") << QByteArray("12\r") << QVariant(-4) << QVariant(1) << QByteArray("1") << 1.0;
        QTest::newRow("count 0") << QByteArray("12\r") << QVariant(1) << QVariant(0) << QByteArray() << 0.0;
        QTest::newRow("negative count") << QByteArray("12\r") << none << QVariant(-3) << QByteArray() << 0.0;
        QTest::newRow("count past the end") << QByteArray("12\r") << QVariant(2) << QVariant(40) << QByteArray("2\r") << 2.0;
    }
    void measurementCut()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QVariant, odZnak);
        QFETCH(QVariant, doZnak);
        QFETCH(QByteArray, cut);
        QFETCH(double, value);
        QCOMPARE(reply::cutForMeasurement(reply, field(odZnak), field(doZnak)), cut);
        QCOMPARE(reply::readMeasurement(reply, field(odZnak), field(doZnak)).value, value);
    }

    void testCut_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QVariant>("odZnak");
        QTest::addColumn<QVariant>("doZnak");
        QTest::addColumn<QByteArray>("cut");
        const QVariant none;
        // cutForTest applies the fields with no sign search: from the 2nd byte, 4 bytes of +1.25
        // give 1.25; a count alone starts at the 1st byte.
        QTest::newRow("no sign search") << QByteArray("+1.25\r\n") << QVariant(2) << QVariant(4) << QByteArray("1.25");
        QTest::newRow("only start") << QByteArray("+1.25\r\n") << QVariant(3) << none << QByteArray(".25\r\n");
        QTest::newRow("only count") << QByteArray("-1.25\r\n") << none << QVariant(2) << QByteArray("-1");
        QTest::newRow("neither") << QByteArray("-1.25\r\n") << none << none << QByteArray("-1.25\r\n");
    }
    void testCut()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QVariant, odZnak);
        QFETCH(QVariant, doZnak);
        QFETCH(QByteArray, cut);
        QCOMPARE(reply::cutForTest(reply, field(odZnak), field(doZnak)), cut);
    }

    void binaryFrame_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // Row names list bytes three to seven; the seventh counts decimals. In 0,0,4,210,3 the
        // fourth to sixth bytes give 4 × 256 + 210 = 1234, and 3 decimals give 1.234, shown with a
        // comma and four decimals.
        QTest::newRow("255,255,255,206,2") << bytes({2, 77, 255, 255, 255, 206, 2, 13}) << true << -0.5 << "-0,5000";
        QTest::newRow("0,0,4,210,3") << bytes({2, 77, 0, 0, 4, 210, 3, 13}) << true << 1.234 << "1,2340";
        QTest::newRow("negative, low byte 0 carries") << bytes({0, 0, 255, 255, 255, 0, 0, 13}) << true << -256.0 << "-256,0000";
        QTest::newRow("largest positive") << bytes({0, 0, 0, 127, 255, 255, 0, 13}) << true << 8388607.0 << "8388607,0000";
        QTest::newRow("sign 254 is positive") << bytes({0, 0, 254, 0, 1, 0, 4, 13}) << true << 0.0256 << "0,0256";
        QTest::newRow("4 decimals") << bytes({0, 0, 0, 1, 226, 64, 4, 13}) << true << 12.3456 << "12,3456";
        // More than 4 decimals, or too few bytes, is refused: no value and an empty display text.
        QTest::newRow("5 decimals refused") << bytes({0, 0, 0, 0, 4, 210, 5, 13}) << false << 0.0 << "";
        QTest::newRow("too short") << bytes({0, 0, 0, 0, 4, 210}) << false << 0.0 << "";
    }
    void binaryFrame()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QFETCH(QString, shown);
        const std::optional<double> got = reply::decodeBinaryFrame(frame);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, value);
        QCOMPARE(reply::binaryFrameText(frame), shown);
    }

    void testDisplay()
    {
        // One line per byte: its 1-based position, the character or a control name such as CR, and
        // its decimal code; 185 shows as the code page's ą.
        const QStringList lines = reply::testDisplayLines(QByteArray("+1\xb9\r\n", 5));
        const QStringList expected{
            QStringLiteral("1\t+\t43"),
            QStringLiteral("2\t1\t49"),
            QStringLiteral("3\tą\t185"),
            QStringLiteral("4\tCR\t13"),
            QStringLiteral("5\tLF\t10"),
        };
        QCOMPARE(lines, expected);
        QCOMPARE(reply::testDisplayLines(QByteArray("\x00\x02\x7f", 3)),
                 (QStringList{"1\tNUL\t0", "2\tSTX\t2", "3\tDEL\t127"}));
        QVERIFY(reply::testDisplayLines(QByteArray()).isEmpty());
    }

    void codePage()
    {
        // Polish letters of the device's code page, one character per byte.
        QCOMPARE(reply::replyText(QByteArray("\xa5\xb9\x8c\x9c\xa3\xb3\xaf\xbf", 8)),
                 QStringLiteral("ĄąŚśŁłŻż"));
        // A NUL byte stays a character, so three bytes give three characters.
        QCOMPARE(reply::replyText(QByteArray("a\0b", 3)).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestReplyParser)
#include "test_replyparser.moc"
