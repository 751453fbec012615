#pragma once

#include <QImage>
#include <QWidget>

class TScreen730;

// The welcome screen as the gauge's LCD shows it, one device pixel a screen
// pixel: dark pixels on the grey-brown glass.
namespace LcdPreview {
// The LCD of lcdSize with screen on it; screen pixels outside it are not drawn.
QImage Render(const TScreen730& screen, const QSize& lcdSize);
} // namespace LcdPreview

// A widget showing a screen it does not own on the LCD at actual size.
class TLcdPreview : public QWidget {
    Q_OBJECT
  public:
    explicit TLcdPreview(QWidget* parent = nullptr);

    void SetScreen(const TScreen730* screen);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // What the widget shows now.
    QImage Rendered() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TScreen730* FScreen = nullptr;
};
