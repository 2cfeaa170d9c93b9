#include "style.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QIconEngine>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace {

// An icon made only when it is first drawn.
class TDeferredIconEngine : public QIconEngine {
public:
    explicit TDeferredIconEngine(std::function<QIcon()> make) : Make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QIconEngine* clone() const override { return new TDeferredIconEngine(Make); }

private:
    const QIcon& Real() {
        if (Icon.isNull()) {
            Icon = Make();
        }
        return Icon;
    }

    std::function<QIcon()> Make;
    QIcon Icon;
};

double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// WCAG 2.2 asks a focus mark for 3:1 against what it changes. The mark's
// colour is chosen against the palette's colour for what it covers, and the
// styles draw around that colour (Fusion's gradients, its tint of a focused
// button): a colour that reads on it as text does, 4.5:1, reads 3:1 on those.
constexpr double FocusContrast = 4.5;

// What a control stands on: the colour of the nearest widget that paints its
// own background (the window's controls stand on the button colour).
QColor Behind(const QWidget* widget, const QPalette& fallback) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(w->backgroundRole());
        }
    }
    return fallback.color(QPalette::Window);
}

// The focus mark: a one-pixel outline of `rect`, in the highlight colour where
// that reads on `background`, else in the text colour.
void DrawFocusMark(QPainter* painter, const QRect& rect, const QColor& background,
                   const QColor& text, const QPalette& palette) {
    const QColor colour =
        ReadableOn(background, FocusContrast, {palette.color(QPalette::Highlight), text});
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
    painter->fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
    painter->fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
    painter->fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
    painter->restore();
}

// The side of a choice item's indicator in a row `rowHeight` high: the
// style's `natural` one, or less, so that neighbours keep at least one screen
// pixel clear between them. At a fractional scale a row's edge falls inside a
// screen pixel, and only a gap two screen pixels wide is sure to hold a whole
// one.
int IndicatorSide(int natural, int rowHeight, const QWidget* widget) {
    const qreal ratio = widget != nullptr ? widget->devicePixelRatio() : 1;
    const int gap = ratio == std::floor(ratio) ? 1 : int(std::ceil(2 / ratio));
    return std::max(1, std::min(natural, rowHeight - gap));
}

template <class TOption> TOption WithoutFocus(const TOption& option) {
    TOption plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    return plain;
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableOn(const QColor& background, double ratio,
                  std::initializer_list<QColor> candidates) {
    for (const QColor& colour : candidates) {
        if (ContrastRatio(colour, background) >= ratio) {
            return colour;
        }
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

TStyle::TStyle(QStyle* base) : QProxyStyle(base) {}

// The menu bar asks for its overflow button's icon as soon as it is made, and
// reading that icon would load the image plugins during start-up, although
// the button shows only in a window too narrow for the one menu: that icon is
// made when first drawn.
QIcon TStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                           const QWidget* widget) const {
    if (which != SP_ToolBarHorizontalExtensionButton) {
        return QProxyStyle::standardIcon(which, option, widget);
    }
    return QIcon(
        new TDeferredIconEngine([base = baseStyle(), which] { return base->standardIcon(which); }));
}

// A choice item's indicator fits its row with room to spare, so that the
// items of a group, a row each, keep apart and clear of the group's frame:
// the designed rows are 13 px apart, and Fusion's indicator is 14 px,
// Breeze's 20 (whatever its metric says). Windows' 12 px fits as it is. The
// indicator shrinks into the row, and the text follows it at the style's
// distance.
QRect TStyle::subElementRect(SubElement element, const QStyleOption* option,
                             const QWidget* widget) const {
    if (element != SE_RadioButtonIndicator && element != SE_RadioButtonContents) {
        return QProxyStyle::subElementRect(element, option, widget);
    }
    const QRect natural = QProxyStyle::subElementRect(SE_RadioButtonIndicator, option, widget);
    const int side =
        IndicatorSide(std::min(natural.width(), natural.height()), option->rect.height(), widget);
    if (element == SE_RadioButtonContents) {
        return QProxyStyle::subElementRect(element, option, widget)
            .adjusted(side - natural.width(), 0, 0, 0);
    }
    return {natural.left(), option->rect.top() + (option->rect.height() - side) / 2, side, side};
}

// Every tab stop shows the focus by a mark of the same kind, a one-pixel
// outline at least 3:1 against what it covers: the styles' own marks, a tint
// of the highlight colour (Fusion, 1.7:1 on its light palette), an underline
// (Breeze) or a change of the frame's colour, are fainter than that in some
// palette, and Breeze draws no frame, so no mark, on a field as low as the
// designed ones.
void TStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const bool focus = (option->state & State_HasFocus) != 0;
    if (button != nullptr && element == CE_RadioButton) {
        QStyleOptionButton part = WithoutFocus(*button);
        part.rect = subElementRect(SE_RadioButtonIndicator, button, widget);
        proxy()->drawPrimitive(PE_IndicatorRadioButton, &part, painter, widget);
        part.rect = subElementRect(SE_RadioButtonContents, button, widget);
        proxy()->drawControl(CE_RadioButtonLabel, &part, painter, widget);
        if (focus) {
            const QRect text = itemTextRect(button->fontMetrics, part.rect,
                                            Qt::AlignLeft | Qt::AlignVCenter, true, button->text);
            DrawFocusMark(painter, text.adjusted(-2, -1, 2, 1).intersected(button->rect),
                          Behind(widget, option->palette),
                          option->palette.color(QPalette::WindowText), option->palette);
        }
        return;
    }
    if (button != nullptr && element == CE_PushButton && focus) {
        const QStyleOptionButton plain = WithoutFocus(*button);
        QProxyStyle::drawControl(element, &plain, painter, widget);
        // Clear of the button's border and of its text.
        DrawFocusMark(painter, option->rect.adjusted(3, 3, -3, -3),
                      option->palette.color(QPalette::Button),
                      option->palette.color(QPalette::ButtonText), option->palette);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const auto* field = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (field != nullptr && element == PE_PanelLineEdit && (option->state & State_HasFocus)) {
        const QStyleOptionFrame plain = WithoutFocus(*field);
        QProxyStyle::drawPrimitive(element, &plain, painter, widget);
        // Just inside the frame, clear of the text, which keeps a margin.
        DrawFocusMark(painter, subElementRect(SE_LineEditContents, option, widget),
                      option->palette.color(QPalette::Base), option->palette.color(QPalette::Text),
                      option->palette);
        return;
    }
    // An indicator larger than its place is drawn at its own size, scaled
    // into the place, rather than cut or drawn over its neighbours.
    const auto* indicator = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (indicator != nullptr && element == PE_IndicatorRadioButton) {
        const int natural = baseStyle()->pixelMetric(PM_ExclusiveIndicatorWidth, option, nullptr);
        if (option->rect.width() < natural) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->translate(option->rect.topLeft());
            painter->scale(qreal(option->rect.width()) / natural,
                           qreal(option->rect.height()) / natural);
            QStyleOptionButton whole = *indicator;
            whole.rect = QRect(0, 0, natural, natural);
            QProxyStyle::drawPrimitive(element, &whole, painter, widget);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
