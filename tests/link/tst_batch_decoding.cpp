/*
 * Tests the 730 batch decoding helpers: the reading, batch and detail lists, strict 32-bit hex
 * parsing, the five-byte reading field, the packed-decimal batch date, four-byte floats given in
 * hex, and a whole detail record. The anonymous-namespace helpers build the inputs. PackedDate
 * encodes a date in the decoder's bit layout, NamedBatch gives a batch with two reading names, and
 * GoodDetailFields is a valid 16-field detail record that other tests change one field at a time.
 * Each _data function fills the table that the test of the same name reads with QFETCH.
 */
#include "BatchDecoding730.h"
#include "UnitScreenTransfer730.h"
#include "detailList730.h"
#include "readinglist730.h"

#include <QtTest>
#include <cmath>

namespace {

// Fixed time given to the date decoder as now; the decoder returns it when the field holds no date
// or an invalid one.
const QDateTime PcNow(QDate(2026, 12, 12), QTime(9, 41, 0));

// The packed-decimal date layout, digit by digit, as 8 hexadecimal digits
// of the little-endian value.
QByteArray PackedDate(int year2, int month, int day, int hour, int minute) {
    // Bit layout from the top: year tens in bits 28-31, year units 24-27, month tens in bit 23,
    // month units 19-22, day tens 17-18, day units 13-16, hour tens 11-12, hour units 7-10, minute
    // tens 4-6, minute units 0-3. Example: minute 59 puts 0x59 in the low byte. No digit is
    // masked, so out-of-range rows such as month 13 still encode.
    const quint32 v = quint32(year2 / 10) << 28 | quint32(year2 % 10) << 24 |
                      quint32(month / 10) << 23 | quint32(month % 10) << 19 |
                      quint32(day / 10) << 17 | quint32(day % 10) << 13 | quint32(hour / 10) << 11 |
                      quint32(hour % 10) << 7 | quint32(minute / 10) << 4 | quint32(minute % 10);
    QByteArray bytes;
    // The lowest byte is appended first and then written as upper-case hex, so v = 0x12345678
    // becomes "78563412".
    for (int i = 0; i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xFF));
    return bytes.toHex().toUpper();
}

T730Batch NamedBatch() {
    T730Batch batch;
    batch.Names[0] = QStringLiteral("Left");
    batch.Names[1] = QStringLiteral("Right");
    return batch;
}

QByteArray DetailsText(const QList<QByteArray>& fields) {
    return fields.join(LinkByte::FS);
}

// By position: 1 name, 2 date, 3-4 texts, 5-6 the two reading names with padding and a control
// byte that the decoder strips, 7 and 9 codes, 8 a hex number (1F is 31), 10-12 floats (field 12
// "00" is too short and gives NaN), 13 a flag, 14-15 codes, 16 the reading count (2A is 42).
QList<QByteArray> GoodDetailFields() {
    return {"Batch 7",
            PackedDate(24, 3, 15, 13, 5),
            "t3",
            "t4",
            "  Top\t",
            "\x01"
            "Bottom ",
            "2",
            "1F",
            "5",
            "0000A042",
            "000020C1",
            "00",
            "1",
            "4",
            "9",
            "2A"};
}

} // namespace

class TestBatchDecoding : public QObject {
    Q_OBJECT
  private slots:
    void readingListCounts();
    void batchAndDetailLists();
    void strictHex_data();
    void strictHex();
    void decodeReading_data();
    void decodeReading();
    void readingItemKeepsNameWithoutBatch();
    void batchDate_data();
    void batchDate();
    void hexToSingle_data();
    void hexToSingle();
    void batchDetails();
    void batchDetailCodes_data();
    void batchDetailCodes();
    void batchDetailsWithBadHexLeaveBatchAlone();
};

void TestBatchDecoding::readingListCounts() {
    // The fourth argument marks a reading as not counted, so two of these three count.
    T730ReadingList list;
    list.Add(1, "a", 1.5, false, 0);
    list.Add(2, "b", 2.5, true, 1);
    list.Add(3, "a", 3.5, false, 0);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.CountedReadings(), 2);
    list.Delete(1); // a not-counted reading leaves the count alone
    QCOMPARE(list.CountedReadings(), 2);
    list.Delete(0);
    QCOMPARE(list.CountedReadings(), 1);
    QCOMPARE(list.Items(0).Index, 3);
    QCOMPARE(list.Items(0).Value, 3.5);
    list.Delete(5); // out of range: nothing
    QCOMPARE(list.Count(), 1);
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.CountedReadings(), 0);
}

void TestBatchDecoding::batchAndDetailLists() {
    T730BatchList batches;
    batches.Add(3, "first", 10);
    batches.Add(9, "second", 0);
    QCOMPARE(batches.Count(), 2);
    // IsIndex accepts only 0 to Count() - 1.
    QVERIFY(batches.IsIndex(1));
    QVERIFY(!batches.IsIndex(-1));
    QVERIFY(!batches.IsIndex(2));
    batches.Delete(0);
    QCOMPARE(batches.Items(0).Number, 9);
    QCOMPARE(batches.Items(0).Name, QStringLiteral("second"));

    T730DetailList details;
    // The detail list takes ownership through unique_ptr.
    details.Add(std::make_unique<T730Detail>());
    details.Add(std::make_unique<T730Detail>());
    details.Delete(0);
    QCOMPARE(details.Count(), 1);
    details.Clear();
    QCOMPARE(details.Count(), 0);
}

// The rows show that up to 32 value bits are accepted and leading zeros don't count toward the
// limit. A signed result makes FFFFFFFF read as -1. Empty text, non-hex digits and blanks are
// rejected.
void TestBatchDecoding::strictHex_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("1A") << QByteArray("1A") << true << 26;
    QTest::newRow("lower case") << QByteArray("ff") << true << 255;
    QTest::newRow("all ones") << QByteArray("FFFFFFFF") << true << -1;
    QTest::newRow("leading zeros") << QByteArray("000000001") << true << 1;
    QTest::newRow("33 bits") << QByteArray("100000000") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("not hex") << QByteArray("1G") << false << 0;
    QTest::newRow("blank") << QByteArray(" 1") << false << 0;
}

void TestBatchDecoding::strictHex() {
    QFETCH(QByteArray, field);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> read = StrictHex32(field);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

// A reading is ten hex digits: a flag byte, then a little-endian IEEE single. In the rows, 0x40 is
// a counted reading with the first name, 0x60 uses the second name, 0x00 is not counted, and 0xC0
// is no reading. Bytes 00 A0 EC 42 are 0x42ECA000, which is 118.3125. Any length other than five
// bytes is rejected.
void TestBatchDecoding::decodeReading_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("notCounted");
    QTest::addColumn<int>("nameIndex");
    QTest::addColumn<float>("value");
    QTest::newRow("counted, first name")
        << QByteArray("4000A0EC42") << true << false << 0 << 118.3125f;
    QTest::newRow("counted, second name")
        << QByteArray("6000A0EC42") << true << false << 1 << 118.3125f;
    QTest::newRow("not counted") << QByteArray("0000002041") << true << true << 0 << 10.0f;
    QTest::newRow("flag 0x80: no reading")
        << QByteArray("C000A0EC42") << false << false << 0 << 0.0f;
    QTest::newRow("four bytes only") << QByteArray("4000A0EC") << false << false << 0 << 0.0f;
    QTest::newRow("six bytes") << QByteArray("4000A0EC4200") << false << false << 0 << 0.0f;
}

void TestBatchDecoding::decodeReading() {
    QFETCH(QByteArray, field);
    QFETCH(bool, valid);
    QFETCH(bool, notCounted);
    QFETCH(int, nameIndex);
    QFETCH(float, value);
    const T730Batch batch = NamedBatch();
    TBatchDataItem item;
    // The batch supplies the name for NameIndex; item is updated in place, not reset.
    DecodeReading(field, &batch, item);
    QCOMPARE(item.Valid, valid);
    if (!valid)
        return;
    QCOMPARE(item.NotCounted, notCounted);
    QCOMPARE(item.NameIndex, nameIndex);
    QCOMPARE(item.Name, batch.Names[nameIndex]);
    QCOMPARE(item.Value, value);
}

void TestBatchDecoding::readingItemKeepsNameWithoutBatch() {
    const T730Batch batch = NamedBatch();
    TBatchDataItem item;
    DecodeReading("6000A0EC42", &batch, item);
    // Shows that fields DecodeReading can't fill keep the previous reading's values.
    DecodeReading("4000002041", nullptr, item); // no batch chosen: the name stays
    QVERIFY(item.Valid);
    QCOMPARE(item.Value, 10.0f);
    QCOMPARE(item.Name, QStringLiteral("Right"));
    QCOMPARE(item.NameIndex, 1);
    DecodeReading("40", &batch, item); // too short: only Valid changes
    QVERIFY(!item.Valid);
    QCOMPARE(item.Value, 10.0f);
}

void TestBatchDecoding::batchDate_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<QDateTime>("date");
    // Upper-case FFFFFFFF means no date: not invalid, and the date is the PC time. The lower-case
    // row is not recognised as no date and counts as invalid.
    QTest::newRow("no date") << QByteArray("FFFFFFFF") << false << PcNow;
    QTest::newRow("2024-03-15 13:05")
        << PackedDate(24, 3, 15, 13, 5) << false << QDateTime(QDate(2024, 3, 15), QTime(13, 5));
    // Two-digit years 00-49 become 20xx and 50-99 become 19xx, as the year 49 and year 50 rows
    // show.
    QTest::newRow("year 49") << PackedDate(49, 12, 31, 23, 59) << false
                             << QDateTime(QDate(2049, 12, 31), QTime(23, 59));
    QTest::newRow("year 50") << PackedDate(50, 1, 1, 0, 0) << false
                             << QDateTime(QDate(1950, 1, 1), QTime(0, 0));
    // Any digit or calendar value that can't be a real date sets Invalid and gives back the PC
    // time. In 0000002A the minute units nibble is A.
    QTest::newRow("day 00") << PackedDate(24, 3, 0, 10, 0) << true << PcNow;
    QTest::newRow("month 13") << PackedDate(24, 13, 1, 10, 0) << true << PcNow;
    QTest::newRow("30 February") << PackedDate(24, 2, 30, 10, 0) << true << PcNow;
    QTest::newRow("hour 24") << PackedDate(24, 3, 1, 24, 0) << true << PcNow;
    QTest::newRow("minute 60") << PackedDate(24, 3, 1, 10, 60) << true << PcNow;
    QTest::newRow("digit above 9") << QByteArray("0000002A") << true << PcNow;
    QTest::newRow("three bytes") << QByteArray("FFFFFF") << true << PcNow;
    QTest::newRow("lower-case ffffffff") << QByteArray("ffffffff") << true << PcNow;
}

void TestBatchDecoding::batchDate() {
    QFETCH(QByteArray, field);
    QFETCH(bool, invalid);
    QFETCH(QDateTime, date);
    const TBatchDate decoded = DecodeBatchDate(field, PcNow);
    QCOMPARE(decoded.Invalid, invalid);
    QCOMPARE(decoded.Date, date);
}

// Only exactly four bytes decode, read little-endian: 0x42A00000 is 80 and 0xC1200000 is -10. Any
// other length gives NaN.
void TestBatchDecoding::hexToSingle_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<double>("value");
    QTest::newRow("80") << QByteArray("0000A042") << 80.0;
    QTest::newRow("-10") << QByteArray("000020C1") << -10.0;
    QTest::newRow("three bytes") << QByteArray("0000A0") << qQNaN();
    QTest::newRow("empty") << QByteArray() << qQNaN();
    QTest::newRow("five bytes") << QByteArray("0000A04200") << qQNaN();
}

void TestBatchDecoding::hexToSingle() {
    QFETCH(QByteArray, field);
    QFETCH(double, value);
    const double decoded = HexToSingle(field);
    // NaN never compares equal, so a NaN is checked with isnan rather than QCOMPARE.
    if (std::isnan(value))
        QVERIFY(std::isnan(decoded));
    else
        QCOMPARE(decoded, value);
}

void TestBatchDecoding::batchDetails() {
    T730Batch batch;
    batch.Number = 7;
    // Starts as true so the test shows the decoder clears it for a good date.
    bool dateInvalid = true;
    QVERIFY(DecodeBatchDetails(DetailsText(GoodDetailFields()), batch, PcNow, dateInvalid));
    QVERIFY(!dateInvalid);
    QCOMPARE(batch.Number, 7); // the list's number stays
    QCOMPARE(batch.Name, QStringLiteral("Batch 7"));
    QCOMPARE(batch.Date, QDateTime(QDate(2024, 3, 15), QTime(13, 5)));
    QCOMPARE(batch.DetailText3, QStringLiteral("t3"));
    QCOMPARE(batch.DetailText4, QStringLiteral("t4"));
    // Padding and the leading control byte are removed from both reading names.
    QCOMPARE(batch.Names[0], QStringLiteral("Top"));
    QCOMPARE(batch.Names[1], QStringLiteral("Bottom"));
    QCOMPARE(int(batch.DetailCode7), 2);
    QCOMPARE(batch.DetailNumber8, 31);
    QCOMPARE(int(batch.DetailCode9), 5);
    // Fields 10 and 11 go through the same four-byte decoding as HexToSingle.
    QCOMPARE(batch.DetailValue10, 80.0);
    QCOMPARE(batch.DetailValue11, -10.0);
    QVERIFY(std::isnan(batch.DetailValue12));
    QVERIFY(batch.DetailFlag13);
    QCOMPARE(int(batch.DetailCode14), 4);
    // Field 15 holds 9, and 9 is not kept: it is stored as 0.
    QCOMPARE(int(batch.DetailCode15), 0);
    QCOMPARE(batch.ReadingCount, 42);
}

void TestBatchDecoding::batchDetailCodes_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("code");
    // The rows show which hex values each code field keeps. Field 7 keeps 1 and turns 3 into 0.
    // Field 9 keeps 0 to 8 and turns larger values into 1. Field 13 is true only for 1. Field 15
    // keeps 3 and turns 5 into 0.
    QTest::newRow("7: 1") << 7 << QByteArray("1") << 1;
    QTest::newRow("7: 3 is 0") << 7 << QByteArray("3") << 0;
    QTest::newRow("9: 0") << 9 << QByteArray("0") << 0;
    QTest::newRow("9: 1") << 9 << QByteArray("1") << 1;
    QTest::newRow("9: 8") << 9 << QByteArray("8") << 8;
    QTest::newRow("9: 9 is 1") << 9 << QByteArray("9") << 1;
    QTest::newRow("9: FF is 1") << 9 << QByteArray("FF") << 1;
    QTest::newRow("13: 2 is false") << 13 << QByteArray("2") << 0;
    QTest::newRow("14: 1") << 14 << QByteArray("1") << 1;
    QTest::newRow("14: 0") << 14 << QByteArray("0") << 0;
    QTest::newRow("15: 5 is 0") << 15 << QByteArray("5") << 0;
    QTest::newRow("15: 3") << 15 << QByteArray("03") << 3;
}

void TestBatchDecoding::batchDetailCodes() {
    QFETCH(int, field);
    QFETCH(QByteArray, hex);
    QFETCH(int, code);
    QList<QByteArray> fields = GoodDetailFields();
    // Field numbers are 1-based; the list is 0-based.
    fields[field - 1] = hex;
    T730Batch batch;
    bool dateInvalid = false;
    QVERIFY(DecodeBatchDetails(DetailsText(fields), batch, PcNow, dateInvalid));
    // Indexed by field number, so decoded[7] is DetailCode7; positions with no code are 0.
    const int decoded[] = {0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           batch.DetailCode7,
                           0,
                           batch.DetailCode9,
                           0,
                           0,
                           0,
                           batch.DetailFlag13,
                           batch.DetailCode14,
                           batch.DetailCode15};
    QCOMPARE(decoded[field], code);
}

void TestBatchDecoding::batchDetailsWithBadHexLeaveBatchAlone() {
    // A bad hex digit in any numeric field makes the decode fail before it writes anything: the
    // name and reading names set beforehand stay as they were.
    for (int field : {7, 8, 9, 13, 14, 15, 16}) {
        QList<QByteArray> fields = GoodDetailFields();
        fields[field - 1] = "x1";
        T730Batch batch = NamedBatch();
        batch.Name = QStringLiteral("from the list");
        bool dateInvalid = false;
        QVERIFY(!DecodeBatchDetails(DetailsText(fields), batch, PcNow, dateInvalid));
        QCOMPARE(batch.Name, QStringLiteral("from the list"));
        QCOMPARE(batch.Names[1], QStringLiteral("Right"));
    }
}

// A main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestBatchDecoding)
#include "tst_batch_decoding.moc"
