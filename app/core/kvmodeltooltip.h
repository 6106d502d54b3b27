#pragma once

#include <QString>
#include <QVariant>

namespace KVModelToolTip {
/** The cell's text when it holds a line feed, otherwise an empty text: single-line cells
 *  need no tool tip, the table shows them whole. */
inline QString multiLineText(const QVariant& display)
{
    const QString text = display.toString();
    return text.contains(QLatin1Char('\n')) ? text : QString();
}
} // namespace KVModelToolTip
