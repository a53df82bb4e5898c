#include "interval_box.h"

#include <QCheckBox>
#include <QStyle>

#include <algorithm>

namespace zentavo {

void PlaceOverBlanks(QCheckBox& checkBox, QWidget& box)
{
    const QString caption = checkBox.text();
    const qsizetype blanks = caption.indexOf(QLatin1String("  "));
    if (blanks < 0)
        return;
    qsizetype end = blanks;
    while (end < caption.size() && caption.at(end) == QLatin1Char(' '))
        ++end;
    const QFontMetrics metrics(checkBox.font());
    const QStyle* style = checkBox.style();
    const int textLeft = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &checkBox)
        + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &checkBox);
    const int runLeft = textLeft + metrics.horizontalAdvance(caption.left(blanks));
    const int runWidth = metrics.horizontalAdvance(caption.mid(blanks, end - blanks));
    const int x = checkBox.x() + runLeft + std::max(0, (runWidth - box.width()) / 2);
    box.move(x, box.y());
    checkBox.resize(std::max(checkBox.width(), checkBox.sizeHint().width()), checkBox.height());
    box.raise();
}

} // namespace zentavo
