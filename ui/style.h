// The desktop's own style, fitted to the designed window: its choice items
// keep apart in their rows, and the keyboard's focus is marked so that it can
// be seen in every palette.
#pragma once

#include <initializer_list>

#include <QColor>
#include <QProxyStyle>

// How differently two colours read: the contrast ratio of WCAG 2, from 1 (the
// same light) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Of `candidates`, the first that reads on `background` with at least
// `ratio`; failing them all, black or white, whichever reads better.
QColor ReadableOn(const QColor& background, double ratio, std::initializer_list<QColor> candidates);

class TStyle : public QProxyStyle {
public:
    // On the desktop's style; the style takes `base` over.
    explicit TStyle(QStyle* base = nullptr);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
