#include "TSvgPicture.h"

#include "SvgCheck.h"
#include "TAppError.h"

#include <QPainter>
#include <QSvgRenderer>

TSvgPicture::TSvgPicture() = default;
TSvgPicture::~TSvgPicture() = default;
TSvgPicture::TSvgPicture(TSvgPicture&&) noexcept = default;
TSvgPicture& TSvgPicture::operator=(TSvgPicture&&) noexcept = default;

TSvgPicture TSvgPicture::Load(const QByteArray& bytes, bool compressed, qint64 pixelLimit) {
    const QByteArray document = compressed ? SvgCheck::Inflate(bytes) : bytes;
    SvgCheck::CheckDocument(document);
    TSvgPicture picture;
    picture.FRenderer = std::make_unique<QSvgRenderer>();
    // An animated document would otherwise start a repaint timer.
    picture.FRenderer->setFramesPerSecond(0);
    if (!picture.FRenderer->load(document) || !picture.FRenderer->isValid())
        throw TAppError(QStringLiteral("Damaged svg picture (not an SVG document Qt SVG can draw)"));
    const QSize size = picture.FRenderer->defaultSize();
    if (size.width() <= 0 || size.height() <= 0)
        throw TAppError(QStringLiteral("The svg picture has no size (%1x%2 pixels)")
                            .arg(size.width())
                            .arg(size.height()));
    if (qint64(size.width()) * size.height() > pixelLimit)
        throw TAppError(QStringLiteral("The svg picture is too large (%1x%2 pixels, at most %3 pixels)")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelLimit));
    return picture;
}

int TSvgPicture::Width() const { return FRenderer ? FRenderer->defaultSize().width() : 0; }
int TSvgPicture::Height() const { return FRenderer ? FRenderer->defaultSize().height() : 0; }

void TSvgPicture::Play(QPainter& painter, const QRect& target) const {
    if (FRenderer)
        FRenderer->render(&painter, QRectF(target));
}
