// Every text of the programs' windows fits its widget in German, the
// language whose words run longest among those shipped.
#include "TOpenPictureDialog.h"
#include "Translations.h"
#include "UnitFormLicense.h"
#include "UnitFormPelmora.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestGermanLayout : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void noTextCutOff_data();
    void noTextCutOff();

  private:
    QTemporaryDir FSettingsDir;
};

namespace {

QString Describe(const QWidget* widget, const QString& text, const QSize& needed) {
    QString path = widget->objectName();
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (!up->objectName().isEmpty()) {
            path = up->objectName() + QLatin1Char('/') + path;
            break;
        }
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(path, text.left(50))
        .arg(needed.width())
        .arg(needed.height())
        .arg(widget->width())
        .arg(widget->height());
}

// A label's or button's text is cut when the widget is narrower than its
// text (for a wrapped label: lower than the lines its width gives, or
// narrower than its longest word), or when it reaches past its parent.
QStringList CutTexts(QWidget& window) {
    QStringList cut;
    const auto check = [&](QWidget* widget, const QString& text, bool fits, const QSize& needed) {
        const QRect inParent =
            widget->parentWidget() ? widget->parentWidget()->rect() : widget->rect();
        if (!fits || !inParent.contains(widget->geometry()))
            cut.append(Describe(widget, text, needed));
    };
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(&window))
            continue;
        label->ensurePolished();
        const bool fits = label->wordWrap()
                              ? label->minimumSizeHint().width() <= label->width() &&
                                    label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width() &&
                                    label->fontMetrics().height() <= label->height();
        check(label, label->text(), fits,
              label->wordWrap()
                  ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                  : label->sizeHint());
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(&window))
            continue;
        button->ensurePolished();
        // A push button's size hint has the style's minimum width and
        // height, more than the window's fixed rows in any language; what a
        // longer language changes is the room its text takes.
        if (button->inherits("QPushButton")) {
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const int textWidth = button->fontMetrics().horizontalAdvance(
                QString(button->text()).remove(QLatin1Char('&')));
            const QSize needed(textWidth + 2 * margin, button->fontMetrics().height());
            check(button, button->text(), needed.width() <= button->width(), needed);
        } else {
            check(button, button->text(), button->sizeHint().width() <= button->width(),
                  button->sizeHint());
        }
    }
    return cut;
}

// Buttons the window's own layout places keep the style's margins to its
// edges and are as wide as the style says their captions need.
QStringList CrampedButtons(QWidget& window) {
    QStringList cramped;
    QStyle* style = window.style();
    const int right = style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &window);
    const int bottom = style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &window);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (button->width() < button->sizeHint().width() ||
            window.width() - 1 - inWindow.right() < right ||
            window.height() - 1 - inWindow.bottom() < bottom)
            cramped.append(QStringLiteral("%1 at %2,%3 %4x%5 (wants %6 wide) in %7x%8")
                               .arg(button->text())
                               .arg(inWindow.x())
                               .arg(inWindow.y())
                               .arg(inWindow.width())
                               .arg(inWindow.height())
                               .arg(button->sizeHint().width())
                               .arg(window.width())
                               .arg(window.height()));
    }
    return cramped;
}

// The widgets of every page of a stack count, not only the page shown.
void ShowAllPages(QWidget& window) {
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->parentWidget() && child->parentWidget()->inherits("QStackedWidget"))
            child->setVisible(true);
}

} // namespace

void TestGermanLayout::initTestCase() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
    QCOMPARE(Translations::Install(*QCoreApplication::instance(),
                                   {QStringLiteral("de_DE"), QStringLiteral("de")},
                                   QStringLiteral(TRANSLATIONS_BUILD_DIR)),
             QStringLiteral("de"));
    // The catalogs are really in use, not only found.
    QCOMPARE(QCoreApplication::translate("TWizard", "&Next >"), QStringLiteral("&Weiter >"));
}

void TestGermanLayout::noTextCutOff_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("wizard pages") << QStringLiteral("wizard");
    QTest::newRow("licence") << QStringLiteral("licence");
    QTest::newRow("open picture") << QStringLiteral("open picture");
    QTest::newRow("designer text") << QStringLiteral("text");
    QTest::newRow("designer scaling") << QStringLiteral("scaling");
}

void TestGermanLayout::noTextCutOff() {
    QFETCH(QString, window);
    std::unique_ptr<QWidget> widget;
    if (window == QLatin1String("wizard"))
        widget = std::make_unique<TFormPelmora>();
    else if (window == QLatin1String("licence"))
        widget = std::make_unique<TFormLicense>();
    else if (window == QLatin1String("text"))
        widget = std::make_unique<TFormText>();
    else if (window == QLatin1String("scaling"))
        widget = std::make_unique<TFormScalingMethod>();
    else
        widget = std::make_unique<TOpenPictureDialog>(nullptr, QStringLiteral("Import Graphic"),
                                                      QString(),
                                                      TOpenPictureDialog::ValidGraphicsFilter());
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    ShowAllPages(*widget);
    QStringList cut = CutTexts(*widget);
    if (qobject_cast<TFormText*>(widget.get()) || qobject_cast<TFormScalingMethod*>(widget.get()))
        cut += CrampedButtons(*widget);
    for (const QString& text : cut)
        qWarning("cut off: %s", qPrintable(text));
    QVERIFY2(cut.isEmpty(),
             qPrintable(QStringLiteral("%1 texts cut off (listed above)").arg(cut.size())));
}

QTEST_MAIN(TestGermanLayout)
#include "tst_german_layout.moc"
