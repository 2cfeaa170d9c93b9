// The menu's own look: plain text items, with no image, check-mark or
// shortcut column, in a drop-down with a raised border.
#pragma once

#include <QProxyStyle>

class TMenuStyle : public QProxyStyle {
public:
    // Text starts this far from the item's left edge.
    static constexpr int TextIndent = 6;

    // The drop-down's border is this wide.
    static constexpr int BorderWidth = 2;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};
