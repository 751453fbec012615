#pragma once

#include <QWidget>
#include <functional>

// A plain drawing surface: whatever OnPaint draws is all it shows.
class TPaintBox : public QWidget {
    Q_OBJECT
  public:
    explicit TPaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
