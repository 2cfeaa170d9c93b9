#include "menustyle.h"

#include "style.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <qdrawutil.h>

void TMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const bool menuItem = element == CE_MenuItem || element == CE_MenuBarItem;
    if (item == nullptr || !menuItem || item->menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A bar item is selected only while its menu is open or the bar is used
    // from the keyboard; merely pointing at it highlights nothing.
    const bool barItem = element == CE_MenuBarItem;
    const bool barActive =
        (option->state & State_Sunken) || (widget != nullptr && widget->hasFocus());
    const bool selected = (option->state & State_Selected) && (!barItem || barActive);
    const QPalette& palette = option->palette;
    painter->fillRect(option->rect, selected ? palette.highlight() : palette.window());
    const QRect textRect = option->rect.adjusted(TextIndent, 0, 0, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
    const QPalette::ColorGroup group =
        option->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
    // A selected item's text reads 4.5:1 on the highlight: where the
    // palette's highlighted text does not (white on Breeze's light blue,
    // 2.3:1), the window's text colour does.
    painter->setPen(selected ? ReadableOn(palette.color(group, QPalette::Highlight), 4.5,
                                          {palette.color(group, QPalette::HighlightedText),
                                           palette.color(group, QPalette::WindowText)})
                             : palette.color(group, QPalette::WindowText));
    painter->drawText(textRect, flags, item->text.section(QLatin1Char('\t'), 0, 0));
}

// The drop-down stands out from the window behind it by a raised edge, light
// at the top and left, dark at the bottom and right, as a native menu has;
// the items alone, in the window's colour, would blend into it.
void TMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    qDrawWinPanel(painter, option->rect, option->palette, false);
}

// Escape in the drop-down goes back to the bar, and Escape there gives the
// focus back to the control, in every style. Breeze and the GTK style say
// no to this: Escape then closes the whole menu, and Qt returns the focus to
// the control without a focus event, so a screen reader stays on the closed
// menu's item.
int TMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == SH_MenuBar_AltKeyNavigation) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int TMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
    if (metric == PM_MenuPanelWidth) {
        return BorderWidth;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
