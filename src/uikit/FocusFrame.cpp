#include "FocusFrame.h"

#include <QAbstractScrollArea>

void ShowFocusFrame(QAbstractScrollArea& view) {
    // The style draws a scroll area's frame the same with and without the
    // focus; a style sheet on this one widget draws it by the focus state.
    QString selector = QString::fromLatin1(view.metaObject()->className());
    if (!view.objectName().isEmpty())
        selector += QLatin1Char('#') + view.objectName();
    view.setStyleSheet(
        QStringLiteral("%1 { border: 1px solid palette(dark); padding: 1px; }\n"
                       "%1:focus { border: 2px solid palette(highlight); padding: 0px; }")
            .arg(selector));
}
