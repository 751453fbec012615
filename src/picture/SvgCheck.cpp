/*
 * Unpacks .svgz documents with a bound on their size. It also checks a document in one streaming
 * pass before Qt SVG draws it. While CheckDocument reads the XML, it refuses entities, style-sheet
 * files, deep nesting, too many elements and outside references at once. It also builds a tree of
 * elements, each with its children, its <use> target and its id. After the pass, DrawnElements
 * walks that tree from the root to count what drawing would expand to, counting each <use> as the
 * elements it repeats.
 */
#include "SvgCheck.h"

#include "TAppError.h"

#include <QHash>
#include <QXmlStreamReader>
#include <vector>
#include <zlib.h>

namespace SvgCheck {

// The output grows by 64 KiB a round, and its size is checked against MaxDocumentBytes before each
// round. A bomb is therefore stopped soon after the bound instead of being unpacked whole.
QByteArray Inflate(const QByteArray& compressed) {
    z_stream stream{};
    // 16 + window bits: gzip header and trailer, as .svgz files have.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw TAppError(QStringLiteral("Cannot unpack the svgz picture (zlib failed to start)"));
    QByteArray out;
    constexpr int Chunk = 64 * 1024;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    // Z_STREAM_END ends the loop normally. Any other status ends it as damage.
    while (status == Z_OK) {
        if (out.size() >= MaxDocumentBytes) {
            inflateEnd(&stream);
            throw TAppError(
                QStringLiteral("The svgz picture unpacks to more than %1 bytes").arg(MaxDocumentBytes));
        }
        const qsizetype used = out.size();
        out.resize(used + Chunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = Chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Trims the output to the bytes inflate actually wrote in this round.
        out.resize(used + (Chunk - qsizetype(stream.avail_out)));
        // No input left and no end of stream: the file is cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            status = Z_DATA_ERROR;
    }
    // Uses zlib's own message when it gave one. Otherwise the cause is the cut-short case that was
    // turned into Z_DATA_ERROR above.
    const QString reason = stream.msg ? QString::fromLatin1(stream.msg) : QStringLiteral("cut short");
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw TAppError(QStringLiteral("Damaged svgz picture (%1)").arg(reason));
    return out;
}

namespace {

// One element of the document: what drawing it draws besides itself.
struct TElement {
    // Indices into the element list, in document order.
    std::vector<int> Children;
    QString UseTarget; // the id a <use> repeats
};

// Decodes as Qt SVG does (what follows the last "base64,"; nothing else is
// read) and looks at the result: Qt picks the decoder by the contents,
// whatever the URI says, and an embedded SVG would escape these checks.
bool IsEmbeddedPngOrJpeg(const QString& uri) {
    const QString marker = QStringLiteral("base64,");
    // Only the text after the last marker counts, as the comment above says.
    const int at = uri.lastIndexOf(marker);
    if (at < 0)
        return true; // not read at all
    const QByteArray bytes = QByteArray::fromBase64(uri.mid(at + marker.size()).toLatin1());
    // These are the start of the PNG signature and the JPEG start-of-image marker.
    return bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8\xFF");
}

// Lets through three kinds of href: those of <a>, fragment references, and data: URIs on <image>
// that hold PNG or JPEG. A fragment on <use> is recorded as its target. Anything else is refused,
// quoting at most 80 characters of it.
void CheckReference(const QString& element, const QString& value, QString& useTarget) {
    // A hyperlink is never followed when drawing.
    if (element == QLatin1String("a"))
        return;
    const QString reference = value.trimmed();
    if (reference.startsWith(QLatin1Char('#'))) {
        if (element == QLatin1String("use"))
            useTarget = reference.mid(1);
        return;
    }
    if (element == QLatin1String("image") && reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        if (!IsEmbeddedPngOrJpeg(reference))
            throw TAppError(QStringLiteral("The svg picture embeds a picture that is not PNG or JPEG"));
        return;
    }
    throw TAppError(QStringLiteral("The svg picture refers to another file (\"%1\"); only self-contained "
                                   "documents are read, so embed the picture in the document")
                        .arg(reference.left(80)));
}

// Elements drawn from the root, each <use> counting as what it repeats;
// stops counting at the limit. Iterative, so a long chain of <use> cannot
// exhaust the stack.
qint64 DrawnElements(const std::vector<TElement>& elements, const QHash<QString, int>& ids) {
    // A depth-first walk with three states. Open marks an element on the current path, so reaching
    // an Open element again means a <use> leads back into itself. Children alone form a tree and
    // cannot do this.
    enum class TState : char { New, Open, Done };
    std::vector<TState> states(elements.size(), TState::New);
    // Each element weighs 1 for itself plus what it draws. A finished element adds its whole
    // weight each time it is reached. Example: a <g id="a"> with 3 children weighs 4, and each
    // <use href="#a"> weighs 5.
    std::vector<qint64> weights(elements.size(), 1);
    struct TFrame {
        int Element;
        size_t Next; // children first, then the use target
    };
    std::vector<TFrame> stack;
    // Every element has one more edge than it has children: the slot for its <use> target.
    const auto edges = [&](int element) { return elements[size_t(element)].Children.size() + 1; };
    const auto edge = [&](int element, size_t index) {
        const TElement& e = elements[size_t(element)];
        if (index < e.Children.size())
            return e.Children[index];
        // An id that no element has gives -1, and that edge is skipped.
        return e.UseTarget.isEmpty() ? -1 : ids.value(e.UseTarget, -1);
    };
    // Element 0 is the document's root: everything drawn hangs from it.
    stack.push_back({0, 0});
    states[0] = TState::Open;
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.Next < edges(frame.Element)) {
            const int next = edge(frame.Element, frame.Next++);
            if (next < 0)
                continue;
            if (states[size_t(next)] == TState::Open)
                throw TAppError(QStringLiteral("The svg picture has a <use> that repeats itself"));
            if (states[size_t(next)] == TState::New) {
                states[size_t(next)] = TState::Open;
                stack.push_back({next, 0});
                continue;
            }
            // Already counted: its finished weight is added again. The cap at MaxDrawnElements + 1
            // keeps repeated doubling through chains of <use> from overflowing.
            weights[size_t(frame.Element)] =
                qMin(MaxDrawnElements + 1, weights[size_t(frame.Element)] + weights[size_t(next)]);
            continue;
        }
        const int done = frame.Element;
        states[size_t(done)] = TState::Done;
        stack.pop_back();
        // A finished element passes its weight to its parent on the path.
        if (!stack.empty())
            weights[size_t(stack.back().Element)] =
                qMin(MaxDrawnElements + 1, weights[size_t(stack.back().Element)] + weights[size_t(done)]);
    }
    return weights[0];
}

} // namespace

// Refuses a document on the first rule it breaks. Each refusal is a TAppError with the reason.
void CheckDocument(const QByteArray& document) {
    if (document.size() > MaxDocumentBytes)
        throw TAppError(QStringLiteral("The svg picture is too large (%1 bytes, at most %2)")
                            .arg(document.size())
                            .arg(MaxDocumentBytes));
    QXmlStreamReader reader(document);
    std::vector<TElement> elements;
    QHash<QString, int> ids;
    std::vector<int> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Refused also when the DTD text merely contains ENTITY.
            if (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("ENTITY")))
                throw TAppError(QStringLiteral("The svg picture declares entities, which are not accepted"));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (reader.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                throw TAppError(QStringLiteral("The svg picture refers to a style sheet file, which is not read"));
            break;
        case QXmlStreamReader::StartElement: {
            // Checked before pushing, so at most MaxDepth elements are ever open.
            if (int(open.size()) >= MaxDepth)
                throw TAppError(QStringLiteral("The svg picture nests its elements more than %1 deep").arg(MaxDepth));
            // Bounds the tree itself before DrawnElements walks it.
            if (qint64(elements.size()) >= MaxDrawnElements)
                throw TAppError(QStringLiteral("The svg picture has more than %1 elements").arg(MaxDrawnElements));
            const int index = int(elements.size());
            elements.emplace_back();
            if (!open.empty())
                elements[size_t(open.back())].Children.push_back(index);
            open.push_back(index);
            const QString name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                // The local name matches both href and xlink:href.
                if (attribute.name() == QLatin1String("href"))
                    CheckReference(name, attribute.value().toString(), elements.back().UseTarget);
                else if (attribute.name() == QLatin1String("id"))
                    ids.insert(attribute.value().toString(), index);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    // Malformed XML ends the loop early. Its line and reason are reported here.
    if (reader.hasError())
        throw TAppError(QStringLiteral("Damaged svg picture (line %1: %2)")
                            .arg(reader.lineNumber())
                            .arg(reader.errorString()));
    if (elements.empty())
        throw TAppError(QStringLiteral("Damaged svg picture (no elements)"));
    // Weights are capped at MaxDrawnElements + 1, so this comparison detects any excess.
    if (DrawnElements(elements, ids) > MaxDrawnElements)
        throw TAppError(QStringLiteral("The svg picture draws more than %1 elements (counting what each "
                                       "<use> repeats)")
                            .arg(MaxDrawnElements));
}

} // namespace SvgCheck
