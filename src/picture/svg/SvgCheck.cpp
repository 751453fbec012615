/*
 * Checks an SVG document in one QXmlStreamReader pass, refusing at once what is never accepted and
 * noting for each element its children, its <use> target, the names selectors match and its own
 * path, text and layer charges. Style sheet rules are charged to the elements they match only
 * after the whole document is read, since a sheet may follow them. Drawn then walks from the root
 * through children and <use> targets, summing charges to just past each limit and refusing cycles,
 * before the totals meet the limits. Each distinct embedded data: picture is decoded once and
 * returned.
 */
#include "SvgCheck.h"

#include "SvgSheetLayers.h"
#include "TAppError.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <vector>
#include <zlib.h>

namespace SvgCheck {

namespace {
// The refusals' words, translated in the context "SvgCheck".
struct TSvgCheckText {
    Q_DECLARE_TR_FUNCTIONS(SvgCheck)
};
} // namespace

// Unpacks step by step until zlib reports the end of the gzip stream; any other outcome, including
// input that runs out first, is refused with zlib's message or "cut short".
QByteArray Inflate(const QByteArray& compressed) {
    // Zero-initialised so zalloc, zfree and opaque are null and zlib uses its default allocators.
    z_stream stream{};
    // 16 + window bits: gzip header and trailer, as .svgz files have.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw TAppError(TSvgCheckText::tr("Cannot unpack the svgz picture (zlib failed to start)"));
    QByteArray out;
    constexpr int Chunk = 64 * 1024;
    // zlib's input pointer is not const, but inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        // Tested before each step, so output that has reached the limit is refused before more is
        // unpacked.
        if (out.size() >= MaxDocumentBytes) {
            inflateEnd(&stream);
            throw TAppError(TSvgCheckText::tr("The svgz picture unpacks to more than %1 bytes")
                                .arg(MaxDocumentBytes));
        }
        const qsizetype used = out.size();
        out.resize(used + Chunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = Chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Cut back to the bytes written: with 10,000 bytes produced, avail_out is 55,536 and out
        // grows by 65,536 - 55,536 = 10,000.
        out.resize(used + (Chunk - qsizetype(stream.avail_out)));
        // No input left and no end of stream: the file is cut short.
        if (status == Z_BUF_ERROR ||
            (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            status = Z_DATA_ERROR;
    }
    // zlib's own message when it set one; input running out is turned into Z_DATA_ERROR above
    // without a message, so the fallback words are used.
    const QString reason =
        stream.msg ? QString::fromLatin1(stream.msg) : TSvgCheckText::tr("cut short");
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw TAppError(TSvgCheckText::tr("Damaged svgz picture (%1)").arg(reason));
    return out;
}

namespace {

// One element of the document: what drawing it draws besides itself.
struct TElement {
    // Indices into the element list, in document order; Drawn follows them, with UseTarget as one
    // more edge.
    std::vector<int> Children;
    QString UseTarget; // the id a <use> repeats
    // The element's own charges, before Drawn adds anything it draws or repeats.
    qint64 PathWork = 0;
    qint64 TextWork = 0;
    qint64 LayerWork = 0;
    // What a style sheet's rule may pick it by.
    QString Name;
    QString Id;
    QStringList Classes;
};

// What drawing an element costs, itself and all it draws, each figure
// stopping just past its limit.
struct TWeight {
    // Starts at one so every element counts itself in Drawn.
    qint64 Elements = 1;
    qint64 PathWork = 0;
    qint64 TextWork = 0;
    qint64 LayerWork = 0;

    // Sums saturate at limit + 1, which still fails the > tests in CheckDocument: a chain of 70
    // <use> levels each repeating the one below twice would double 70 times past qint64, but here
    // stops at 100,001 elements.
    void Add(const TWeight& other) {
        Elements = qMin(MaxDrawnElements + 1, Elements + other.Elements);
        PathWork = qMin(MaxPathWork + 1, PathWork + other.PathWork);
        TextWork = qMin(MaxTextWork + 1, TextWork + other.TextWork);
        LayerWork = qMin(MaxLayerWork + 1, LayerWork + other.LayerWork);
    }
};

// Count plus count squared over squared, integer division: 1,000 path points with
// PathPointsSquared 50,000 charge 1,000 + 20 = 1,020; 10,000 text characters with
// TextCharactersSquared 1,000 charge 10,000 + 100,000 = 110,000, over MaxTextWork alone.
qint64 Charge(qint64 count, qint64 squared) {
    // Past this the square alone is over every limit; no overflow either.
    constexpr qint64 Huge = qint64(1) << 24;
    count = qMin(count, Huge);
    return count + count * count / squared;
}

bool IsPathElement(const QString& name) {
    return name == QLatin1String("path") || name == QLatin1String("polyline") ||
           name == QLatin1String("polygon");
}

bool IsTextElement(const QString& name) {
    return name == QLatin1String("text") || name == QLatin1String("tspan") ||
           name == QLatin1String("textPath");
}

// A data: address read the way librsvg reads it: a header up to the first
// comma (a media type, ";base64" at its end), then the data, base64 or
// percent-encoded.
TEmbedded EmbeddedPicture(const QString& uri) {
    const int comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0)
        throw TAppError(TSvgCheckText::tr(
            "The svg picture embeds a damaged picture (its data: address has no data)"));
    // The header skips the five characters of "data:", which CheckReference matched in any case:
    // "data:image/PNG;base64,..." gives header "image/png;base64", base64 true and media type
    // "image/png".
    const QString header = uri.mid(5, comma - 5).trimmed().toLower();
    const bool base64 = header.endsWith(QLatin1String(";base64"));
    const QString mediaType = header.section(QLatin1Char(';'), 0, 0).trimmed();
    QByteArray bytes;
    if (base64) {
        QByteArray encoded = uri.mid(comma + 1).toLatin1();
        // White space in wrapped base64 is dropped, since AbortOnBase64DecodingErrors refuses any
        // character outside the alphabet.
        encoded.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw TAppError(TSvgCheckText::tr(
                "The svg picture embeds a damaged picture (its base64 data cannot be read)"));
        bytes = *decoded;
    } else {
        // Any other header means percent-encoded data: %XX sequences become bytes, the rest passes
        // as its UTF-8.
        bytes = QByteArray::fromPercentEncoding(uri.mid(comma + 1).toUtf8());
    }
    // The format is judged by the bytes' signature, not by the declared type.
    const bool png = bytes.startsWith("\x89PNG");
    const bool jpeg = bytes.startsWith("\xFF\xD8\xFF");
    // No media type accepts either format; a named one must fit the bytes, so PNG bytes labelled
    // image/jpeg are refused.
    const bool typeFits = mediaType.isEmpty() || (png && mediaType == QLatin1String("image/png")) ||
                          (jpeg && (mediaType == QLatin1String("image/jpeg") ||
                                    mediaType == QLatin1String("image/jpg") ||
                                    mediaType == QLatin1String("image/pjpeg")));
    if (!(png || jpeg) || !typeFits)
        throw TAppError(
            TSvgCheckText::tr("The svg picture embeds a picture that is not PNG or JPEG"));
    return {png ? TEmbedded::TFormat::Png : TEmbedded::TFormat::Jpeg, bytes};
}

// Only the first 80 characters are quoted, so a long address does not swamp the message.
[[noreturn]] void ThrowOtherFile(const QString& reference) {
    throw TAppError(
        TSvgCheckText::tr("The svg picture refers to another file (\"%1\"); only self-contained "
                          "documents are read, so embed the picture in the document")
            .arg(reference.left(80)));
}

// Every url(...) in an attribute or a style sheet names a part of this
// document: librsvg would load another document from a data: address.
void CheckUrls(QStringView text) {
    // A plain substring test spares the regular expression on most attributes.
    if (!text.contains(QLatin1String("url("), Qt::CaseInsensitive))
        return;
    // Captures what follows url( and an optional quote, up to a quote, parenthesis or white space:
    // url( '#g' ) gives "#g"; url(data:...) gives the address, which is refused; an empty url()
    // captures nothing and is refused too.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?\\s*([^'\"\\)\\s]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = url.globalMatch(text);
    while (matches.hasNext()) {
        const QString reference = matches.next().captured(1);
        if (!reference.startsWith(QLatin1Char('#')))
            ThrowOtherFile(reference);
    }
}

// Called for every href; a <use> target is recorded on checked and each new embedded picture
// appended to pictures.
void CheckReference(const QString& element, const QString& value, TElement& checked,
                    QSet<QString>& embedded, QList<TEmbedded>& pictures) {
    // A hyperlink is never followed when drawing.
    if (element == QLatin1String("a"))
        return;
    const QString reference = value.trimmed();
    // Fragments name parts of this document; only a <use> one matters to Drawn, others cost
    // nothing here.
    if (reference.startsWith(QLatin1Char('#'))) {
        if (element == QLatin1String("use"))
            checked.UseTarget = reference.mid(1);
        return;
    }
    // data: addresses are read only on <image>; on any other element they fall through to the
    // refusal.
    if (element == QLatin1String("image") &&
        reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        // librsvg decodes each address once, however often it is drawn.
        if (!embedded.contains(reference)) {
            embedded.insert(reference);
            pictures.append(EmbeddedPicture(reference));
        }
        return;
    }
    ThrowOtherFile(reference);
}

// What is drawn from the root, each <use> counting as what it repeats;
// stops counting past the limits. Iterative, so a long chain of <use>
// cannot exhaust the stack.
TWeight Drawn(const std::vector<TElement>& elements, const QHash<QString, int>& ids) {
    enum class TState : char { New, Open, Done };
    std::vector<TState> states(elements.size(), TState::New);
    std::vector<TWeight> weights(elements.size());
    // Each weight starts from the element's own charges, capped as in Add, with Elements one.
    for (size_t i = 0; i < elements.size(); ++i) {
        weights[i].PathWork = qMin(MaxPathWork + 1, elements[i].PathWork);
        weights[i].TextWork = qMin(MaxTextWork + 1, elements[i].TextWork);
        weights[i].LayerWork = qMin(MaxLayerWork + 1, elements[i].LayerWork);
    }
    struct TFrame {
        int Element;
        size_t Next; // children first, then the use target
    };
    std::vector<TFrame> stack;
    // An element's edges are its children, then one slot for its use target; edge gives -1 for an
    // empty or unknown target, which is passed over.
    const auto edges = [&](int element) { return elements[size_t(element)].Children.size() + 1; };
    const auto edge = [&](int element, size_t index) {
        const TElement& e = elements[size_t(element)];
        if (index < e.Children.size())
            return e.Children[index];
        return e.UseTarget.isEmpty() ? -1 : ids.value(e.UseTarget, -1);
    };
    // Element 0 is the document's root: everything drawn hangs from it.
    stack.push_back({0, 0});
    states[0] = TState::Open;
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        // A root holding <g id="a"> with three paths and two <use href="#a">: g weighs 1 + 3 = 4,
        // each use 1 + 4 = 5, the root 1 + 4 + 5 + 5 = 15 elements, in whichever order they come,
        // since a use met first pushes g under it.
        if (frame.Next < edges(frame.Element)) {
            const int next = edge(frame.Element, frame.Next++);
            if (next < 0)
                continue;
            if (states[size_t(next)] == TState::Open)
                throw TAppError(
                    TSvgCheckText::tr("The svg picture has a <use> that repeats itself"));
            if (states[size_t(next)] == TState::New) {
                states[size_t(next)] = TState::Open;
                stack.push_back({next, 0});
                continue;
            }
            // A Done child or target is final already, so its weight is added now.
            weights[size_t(frame.Element)].Add(weights[size_t(next)]);
            continue;
        }
        const int done = frame.Element;
        states[size_t(done)] = TState::Done;
        stack.pop_back();
        // A finished element's weight goes to the frame below it, the one whose edge pushed it.
        if (!stack.empty())
            weights[size_t(stack.back().Element)].Add(weights[size_t(done)]);
    }
    return weights[0];
}

} // namespace

// A number starts at a digit outside one, at a sign unless it follows e or E within one, and at a
// dot outside one or in one that already has a dot or exponent; letters, commas and spaces end it.
// In "1.5.5-2e-3" the numbers are 1.5, .5 and -2e-3, whose second sign follows e.
qint64 PathPoints(QStringView data) {
    // Numbers as path data writes them: "1.5.5-2e-3" is three.
    qint64 numbers = 0;
    bool inNumber = false;
    bool dot = false;
    bool exponent = false;
    QChar previous;
    for (const QChar c : data) {
        const bool digit = c.isDigit();
        if (c == QLatin1Char('.')) {
            if (!inNumber || dot || exponent) {
                ++numbers;
                inNumber = true;
                exponent = false;
            }
            dot = true;
        } else if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            if (!(inNumber && (previous == QLatin1Char('e') || previous == QLatin1Char('E')))) {
                ++numbers;
                inNumber = true;
                dot = false;
                exponent = false;
            }
        } else if (inNumber && (c == QLatin1Char('e') || c == QLatin1Char('E'))) {
            exponent = true;
        } else if (digit) {
            if (!inNumber) {
                ++numbers;
                inNumber = true;
                dot = false;
                exponent = false;
            }
        } else {
            inNumber = false;
            dot = false;
            exponent = false;
        }
        previous = c;
    }
    // Two numbers a point, rounding up: 3 numbers give (3 + 1) / 2 = 2.
    return (numbers + 1) / 2;
}

QList<TEmbedded> CheckDocument(const QByteArray& document) {
    if (document.size() > MaxDocumentBytes)
        throw TAppError(TSvgCheckText::tr("The svg picture is too large (%1 bytes, at most %2)")
                            .arg(document.size())
                            .arg(MaxDocumentBytes));
    QXmlStreamReader reader(document);
    std::vector<TElement> elements;
    QHash<QString, int> ids;
    // Indices of the open elements; its back is the parent of the next element and the owner of
    // character data.
    std::vector<int> open;
    QSet<QString> embedded;
    QList<TEmbedded> pictures;
    // How many text elements are open around the characters being read.
    int textDepth = 0;
    // Set only by a <style> start; the next start or end element clears it.
    bool inStyle = false;
    QString styleText;
    SvgSheetLayers::TSheet sheet;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Refused both when Qt lists entity declarations and when the DTD text merely contains
        // ENTITY.
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty() ||
                reader.text().contains(QLatin1String("ENTITY")))
                throw TAppError(
                    TSvgCheckText::tr("The svg picture declares entities, which are not accepted"));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (reader.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                throw TAppError(TSvgCheckText::tr(
                    "The svg picture refers to a style sheet file, which is not read"));
            break;
        case QXmlStreamReader::StartElement: {
            // Tested before pushing, so at most MaxDepth elements are open at once.
            if (int(open.size()) >= MaxDepth)
                throw TAppError(
                    TSvgCheckText::tr("The svg picture nests its elements more than %1 deep")
                        .arg(MaxDepth));
            // This bounds the elements written; Drawn later counts what <use> repeats against the
            // same limit.
            if (qint64(elements.size()) >= MaxDrawnElements)
                throw TAppError(TSvgCheckText::tr("The svg picture has more than %1 elements")
                                    .arg(MaxDrawnElements));
            // An element's index is its place in document order, so the root is 0, where Drawn
            // begins.
            const int index = int(elements.size());
            elements.emplace_back();
            if (!open.empty())
                elements[size_t(open.back())].Children.push_back(index);
            open.push_back(index);
            const QString name = reader.name().toString();
            elements.back().Name = name;
            const bool path = IsPathElement(name);
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QStringView attributeName = attribute.name();
                // Attributes are compared by local name, so href and xlink:href alike reach
                // CheckReference; path data is only charged, not searched for url(.
                if (attributeName == QLatin1String("href"))
                    CheckReference(name, attribute.value().toString(), elements.back(), embedded,
                                   pictures);
                else if (attributeName == QLatin1String("id")) {
                    elements.back().Id = attribute.value().toString();
                    // QHash::insert replaces, so with a repeated id a <use> finds the last element
                    // carrying it.
                    ids.insert(elements.back().Id, index);
                } else if (path && (attributeName == QLatin1String("d") ||
                                    attributeName == QLatin1String("points")))
                    elements.back().PathWork +=
                        Charge(PathPoints(attribute.value()), PathPointsSquared);
                else
                    CheckUrls(attribute.value());
                // Independent of the chain above: style is charged through Declared, class is kept
                // for sheet matching, and any other attribute goes to AttributeCharge, nonzero
                // only for filter, mask, clip-path and opacity: filter="url(#b)" adds 10,
                // opacity="0.5" adds 1, opacity="1" nothing.
                if (attributeName == QLatin1String("style"))
                    elements.back().LayerWork +=
                        SvgSheetLayers::Total(SvgSheetLayers::Declared(attribute.value()));
                else if (attributeName == QLatin1String("class"))
                    elements.back().Classes = attribute.value().toString().simplified().split(
                        QLatin1Char(' '), Qt::SkipEmptyParts);
                else
                    elements.back().LayerWork +=
                        SvgSheetLayers::AttributeCharge(attributeName, attribute.value());
            }
            // A depth rather than a flag, so a <tspan> closing inside <text> leaves text still
            // open.
            if (IsTextElement(name))
                ++textDepth;
            inStyle = name == QLatin1String("style");
            break;
        }
        case QXmlStreamReader::Characters:
            // Style text may arrive in several pieces; each is checked and added to styleText,
            // which the closing element hands to the sheet.
            if (inStyle) {
                if (reader.text().contains(QLatin1String("@import"), Qt::CaseInsensitive))
                    throw TAppError(TSvgCheckText::tr(
                        "The svg picture refers to a style sheet file, which is not read"));
                CheckUrls(reader.text());
                styleText += reader.text();
            } else if (textDepth > 0 && !reader.isWhitespace()) {
                elements[size_t(open.back())].TextWork +=
                    Charge(reader.text().trimmed().size(), TextCharactersSquared);
            }
            break;
        case QXmlStreamReader::EndElement:
            // inStyle still set here means no element started since <style>, so this closes it and
            // the gathered text is a whole sheet.
            open.pop_back();
            if (inStyle)
                sheet.Add(styleText);
            styleText.clear();
            inStyle = false;
            if (textDepth > 0 && IsTextElement(reader.name().toString()))
                --textDepth;
            break;
        default:
            break;
        }
    }
    // The loop also stops at an error, so a damaged document is reported here with its line.
    if (reader.hasError())
        throw TAppError(TSvgCheckText::tr("Damaged svg picture (line %1: %2)")
                            .arg(reader.lineNumber())
                            .arg(reader.errorString()));
    // Guards element 0, which Drawn reads.
    if (elements.empty())
        throw TAppError(TSvgCheckText::tr("Damaged svg picture (no elements)"));
    // Sheet rules apply only now, as a <style> may follow the elements it matches; For keeps each
    // property's highest charge among matching rules and Total sums them.
    if (!sheet.IsEmpty())
        for (TElement& element : elements)
            element.LayerWork +=
                SvgSheetLayers::Total(sheet.For(element.Name, element.Id, element.Classes));
    // Each figure is capped at limit + 1, so these > tests hold even where the true total would
    // overflow.
    const TWeight drawn = Drawn(elements, ids);
    if (drawn.Elements > MaxDrawnElements)
        throw TAppError(
            TSvgCheckText::tr(
                "The svg picture draws more than %1 elements (counting what each <use> repeats)")
                .arg(MaxDrawnElements));
    if (drawn.PathWork > MaxPathWork)
        throw TAppError(
            TSvgCheckText::tr(
                "The svg picture's paths are too long to draw in time (more than %1 points, "
                "counting what each <use> repeats and long paths more)")
                .arg(MaxPathWork));
    if (drawn.TextWork > MaxTextWork)
        throw TAppError(
            TSvgCheckText::tr(
                "The svg picture's text is too long to draw in time (more than %1 characters, "
                "counting what each <use> repeats and long lines more)")
                .arg(MaxTextWork));
    if (drawn.LayerWork > MaxLayerWork)
        throw TAppError(TSvgCheckText::tr(
                            "The svg picture draws too many filters, masks, clip paths or "
                            "see-through groups to draw in time (more than %1, counting what each "
                            "<use> repeats and filters more)")
                            .arg(MaxLayerWork));
    // Distinct pictures in the order their addresses first appear.
    return pictures;
}

} // namespace SvgCheck
