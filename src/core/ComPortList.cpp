/*
 * Orders and merges serial port names without asking the system. Under COM numbering an entry is
 * identified and sorted by its last number. Under device naming it is identified by the name in
 * its brackets and sorted in natural order, where digit runs compare as numbers. MergeComPorts
 * adds plain names whose port is not yet listed and then sorts everything. PlainComPorts sorts the
 * system's names or supplies the fallback list.
 */
#include "ComPortList.h"

#include <algorithm>
#include <limits>

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares the digit runs starting at a[i] and b[j] as numbers of any length.
int CompareDigitRuns(const QString& a, int& i, const QString& b, int& j) {
    const int startA = i, startB = j;
    while (i < a.size() && IsDigit(a[i]))
        ++i;
    while (j < b.size() && IsDigit(b[j]))
        ++j;
    QStringView runA = QStringView(a).mid(startA, i - startA);
    QStringView runB = QStringView(b).mid(startB, j - startB);
    while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
        runA = runA.mid(1);
    while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
        runB = runB.mid(1);
    if (runA.size() != runB.size())
        return runA.size() < runB.size() ? -1 : 1;
    const int order = runA.compare(runB);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

TPortNaming NativePortNaming() {
#ifdef Q_OS_WIN
    return TPortNaming::ComNumber;
#else
    return TPortNaming::DeviceName;
#endif
}

// The scan skips trailing non-digits first, so "USB Serial (COM12)" gives 12. Text without digits,
// or a number above the 32-bit limit, gives -1.
int ComPortNumber(const QString& text) {
    int end = text.size();
    while (end > 0 && !IsDigit(text[end - 1]))
        --end;
    int start = end;
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    if (start == end)
        return -1;
    bool ok = false;
    const qlonglong number = text.mid(start, end - start).toLongLong(&ok, 10);
    if (!ok || number > std::numeric_limits<qint32>::max())
        return -1;
    return int(number);
}

// Entries without a number get -1 and so sort before every numbered one.
int CompareComPorts(const QString& a, const QString& b) {
    const int numberA = ComPortNumber(a), numberB = ComPortNumber(b);
    return numberA < numberB ? -1 : (numberA > numberB ? 1 : 0);
}

// "USB adapter (ttyUSB0)" gives "ttyUSB0". Text that does not end in ')' or has no '(' comes back
// whole.
QString ComPortName(const QString& entry) {
    if (!entry.endsWith(QLatin1Char(')')))
        return entry;
    const int open = entry.lastIndexOf(QLatin1Char('('));
    return open < 0 ? entry : entry.mid(open + 1, entry.size() - open - 2);
}

int CompareComPortNames(const QString& a, const QString& b) {
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int order = CompareDigitRuns(a, i, b, j))
                return order;
            continue;
        }
        // Differing non-digit characters compare by UTF-16 code. When one name is a prefix of the
        // other, the shorter sorts first.
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

QStringList MergeComPorts(const QStringList& described, const QStringList& plain,
                          TPortNaming naming) {
    const auto samePort = [naming](const QString& a, const QString& b) {
        return naming == TPortNaming::ComNumber ? ComPortNumber(a) == ComPortNumber(b)
                                                : ComPortName(a) == ComPortName(b);
    };
    // Described entries keep their text. A plain name that repeats an earlier one is skipped too,
    // because the list grows as names are added.
    QStringList result = described;
    for (const QString& name : plain) {
        const bool listed = std::any_of(result.cbegin(), result.cend(), [&](const QString& entry) {
            return samePort(entry, name);
        });
        if (!listed)
            result.append(name);
    }
    std::stable_sort(result.begin(), result.end(), [naming](const QString& a, const QString& b) {
        return naming == TPortNaming::ComNumber
                   ? CompareComPorts(a, b) < 0
                   : CompareComPortNames(ComPortName(a), ComPortName(b)) < 0;
    });
    return result;
}

// names is taken by value and sorted as a copy.
QStringList PlainComPorts(QStringList names, const QStringList& given, TPortNaming naming) {
    if (naming == TPortNaming::DeviceName) {
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return CompareComPortNames(a, b) < 0; });
        return names;
    }
    // No port known to the system: offer the usual first eight.
    if (names.isEmpty()) {
        if (!given.isEmpty())
            return given;
        for (int i = 1; i <= 8; ++i)
            names.append(QStringLiteral("COM%1").arg(i));
        return names;
    }
    // This is a text sort, so "COM10" comes before "COM2".
    names.sort(Qt::CaseInsensitive);
    return names;
}
