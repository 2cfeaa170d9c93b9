// The estimate window, its dialogs and the application shell, driven in
// process with mouse and key events on the offscreen platform.
#include "accessibility.h"
#include "application.h"
#include "dialog_guard.h"
#include "menustyle.h"
#include "radiogroup.h"
#include "style.h"
#include "zavir2.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using TClose = TDialogGuard::TClose;

namespace {

const QString Initial = QStringLiteral("ПОКА НЕ ИЗВЕСТНО");
const QString Warning = QStringLiteral("Господа ! Помните - в учебнике по судебной медицине "
                                       "написано, что 400гр единоразового приема водки ведет к "
                                       "смертельному исходу ");

// Fusion, saying whether menu bars are used from the keyboard as the style
// named by the row does.
class TBarNavigation : public QProxyStyle {
public:
    explicit TBarNavigation(bool navigates)
        : QProxyStyle(QStringLiteral("Fusion")), Navigates(navigates) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        return hint == SH_MenuBar_AltKeyNavigation
                   ? int(Navigates)
                   : QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    bool Navigates;
};

// The texts an announcer raises while this lives, in order.
class TAnnouncements : public QObject {
public:
    explicit TAnnouncements(TAnnouncer* announcer) {
        connect(announcer, &TAnnouncer::Raised, this,
                [this](const QString& text) { Heard << text; });
    }
    QStringList Texts() const { return Heard; }

private:
    QStringList Heard;
};

// How far apart two pictures of one size are: the root mean square of their
// channels' differences, from 0 (the same) to 1.
double Distance(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size()) {
        return 1;
    }
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QColor p = left.pixelColor(x, y);
            const QColor q = right.pixelColor(x, y);
            for (const double d : {p.redF() - q.redF(), p.greenF() - q.greenF(),
                                   p.blueF() - q.blueF(), p.alphaF() - q.alphaF()}) {
                sum += d * d;
            }
        }
    }
    return std::sqrt(sum / (4.0 * left.width() * left.height()));
}

// `image` made `size` large: smoothly, up or down.
QImage Resized(const QImage& image, const QSize& size) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Sharp at a density between the pictures': one pixel on the screen's pixel,
// close to the denser picture scaled down, and clearly not the sparser one
// enlarged (which is soft).
void CheckDrawnFromTheDenser(const QImage& shown, const QImage& sparse, const QImage& dense) {
    const double fromDense = Distance(shown, Resized(dense, shown.size()));
    const double fromSparse = Distance(shown, Resized(sparse, shown.size()));
    QVERIFY2(fromDense <= 0.01 && fromDense * 2 < fromSparse,
             qPrintable(QStringLiteral("%1 from the denser picture scaled down, %2 from the "
                                       "sparser one enlarged")
                            .arg(fromDense)
                            .arg(fromSparse)));
}

// Desktops' colours: the palette the desktop gave the program (no colours
// given, nor the style's own), the style's own palette, Breeze's light and
// dark schemes, GTK's Adwaita dark and its high contrast themes, and a grey
// dark scheme like qt6ct's "darker".
struct TLook {
    const char* Name;
    bool StylesOwn = false;
    const char* Window = nullptr;
    const char* Text = nullptr;
    const char* Button = nullptr;
    const char* Base = nullptr;
    const char* Highlight = nullptr;
    const char* HighlightedText = nullptr;
};

// clang-format off
constexpr TLook Looks[] = {
    {.Name = "desktop"},
    {.Name = "style's own", .StylesOwn = true},
    {"Breeze",                false, "#eff0f1", "#232629", "#fcfcfc", "#ffffff", "#3daee9", "#ffffff"},
    {"Breeze Dark",           false, "#202326", "#fcfcfc", "#292c30", "#141618", "#3daee9", "#fcfcfc"},
    {"Adwaita dark",          false, "#353535", "#eeeeec", "#353535", "#2d2d2d", "#15539e", "#ffffff"},
    {"grey dark",             false, "#424242", "#ffffff", "#535353", "#303030", "#6c6c6c", "#ffffff"},
    {"high contrast",         false, "#ffffff", "#000000", "#ffffff", "#ffffff", "#000000", "#ffffff"},
    {"inverse high contrast", false, "#000000", "#ffffff", "#000000", "#000000", "#ffffff", "#000000"},
};
// clang-format on

// The style a row names: one of Qt's, or "desktop", the one the desktop chose.
const char* const DesktopStyle = "desktop";

QPalette PaletteOf(const TLook& look, const QPalette& given, const QPalette& stylesOwn) {
    if (look.Window == nullptr) {
        return look.StylesOwn ? stylesOwn : given;
    }
    QPalette palette(QColor(look.Button), QColor(look.Window));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, QColor(look.Text));
    }
    palette.setColor(QPalette::Base, QColor(look.Base));
    palette.setColor(QPalette::Highlight, QColor(look.Highlight));
    palette.setColor(QPalette::HighlightedText, QColor(look.HighlightedText));
    return palette;
}

// The application in one of the desktop's styles and palettes until this
// goes, then back in the program's own style on the palette it had.
class TLookApplied {
public:
    TLookApplied(const QString& style, const TLook& look) : Saved(QApplication::palette()) {
        QApplication::setStyle(style == QLatin1String(DesktopStyle)
                                   ? new TStyle
                                   : new TStyle(QStyleFactory::create(style)));
        QApplication::setPalette(PaletteOf(look, Saved, QApplication::style()->standardPalette()));
    }
    ~TLookApplied() {
        QApplication::setStyle(new TStyle);
        QApplication::setPalette(Saved);
    }
    TLookApplied(const TLookApplied&) = delete;
    TLookApplied& operator=(const TLookApplied&) = delete;

private:
    QPalette Saved;
};

// The window, shown in one of the desktops' looks: its client area, a
// picture of it, and the colour the controls stand on.
struct TDressedWindow {
    TDressedWindow(const QString& style, const TLook& look) : Applied(style, look) {
        Window.show();
    }
    QWidget* Client() const { return Window.findChild<QWidget*>(QStringLiteral("Client")); }
    QImage Picture() const { return Client()->grab().toImage(); }
    QColor Background() const { return Client()->palette().color(QPalette::Button); }

    TLookApplied Applied;
    TZavir2 Window;
};

// Where `widget` is in a picture of `ancestor`, in the picture's pixels.
QRect PlaceIn(const QImage& picture, const QWidget* widget, const QWidget* ancestor,
              QRect rect = {}) {
    if (rect.isNull()) {
        rect = widget->rect();
    }
    const QRectF logical(widget->mapTo(ancestor, rect.topLeft()), rect.size());
    const qreal ratio = picture.devicePixelRatio();
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toRect() & picture.rect();
}

// The least contrast at which the eye tells a pixel from its background.
constexpr double Visible = 1.1;

// The strongest contrast of a pixel in `area` against `background`.
double StrongestContrast(const QImage& picture, const QRect& area, const QColor& background) {
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            strongest = std::max(strongest, ContrastRatio(picture.pixelColor(x, y), background));
        }
    }
    return strongest;
}

// Keeps a picture a look test checked, for people to look at, as NAME.png in
// the folder ZAVIR2_LOOK_PICTURES names, if it names one.
void KeepPicture(const QImage& picture, const char* name) {
    const QString folder = qEnvironmentVariable("ZAVIR2_LOOK_PICTURES");
    if (!folder.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(picture.save(folder + "/" + QLatin1String(name) + ".png"));
    }
}

// How many pixels of `area` a focus mark changes by at least 3:1, what WCAG
// 2.2 asks of one: `focused` against `unfocused`.
int MarkedPixels(const QImage& focused, const QImage& unfocused, const QRect& area) {
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            marked += ContrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3;
        }
    }
    return marked;
}

// The styles Qt offers on this machine, and the one the desktop chose.
QStringList Styles() {
    return QStyleFactory::keys() << QString::fromLatin1(DesktopStyle);
}
} // namespace

class TWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TZavir2> Window;
    TDialogGuard Guard;

    template <class T> T* Find(const char* name) const {
        T* widget = Window->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    QString Text(const char* name) const { return Edit(name)->text(); }
    QString Result() const { return Find<QLabel>("Label3")->text(); }
    void Calculate() { QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton); }
    void SetText(const char* name, const QString& text) { Edit(name)->setText(text); }
    // The style's icon for a critical failure, at the size a message box
    // shows it.
    static QImage CriticalIcon() {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        return QApplication::style()
            ->standardIcon(QStyle::SP_MessageBoxCritical)
            .pixmap(size, size)
            .toImage();
    }
    void Activate() {
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    }
    // On Wayland a compositor that frames no window leaves it to Qt, whose
    // frame the window's margins then are (weston, GNOME); where the
    // compositor frames windows (KWin, sway) they are empty. On X11 and the
    // offscreen platform the window manager's frame is never Qt's.
    bool QtDrawsTheFrames() const {
        return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
               !Window->windowHandle()->frameMargins().isNull();
    }
    // Where Qt would draw a dialog's frame, and so offer minimise and
    // maximise boxes that could strand a modal dialog out of reach, the
    // dialog has no frame and draws its own caption bar: the caption and a
    // close box, nothing else, inside a one-pixel edge. Everywhere else the
    // desktop's frame is the dialog's, with no bar of its own.
    static void CheckCaptionBar(const TSeenDialog& seen, bool own) {
        QDialog* dialog = seen.Dialog;
        auto* bar = dialog->findChild<QWidget*>(QStringLiteral("Caption"));
        const bool frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
        if (!own) {
            QVERIFY2(bar == nullptr, "a caption bar inside the desktop's frame");
            QVERIFY(dialog->findChild<QToolButton*>(QStringLiteral("CloseBox")) == nullptr);
            QVERIFY2(!frameless, "no frame where the desktop would draw one");
            return;
        }
        QVERIFY2(bar != nullptr, "no caption bar where nobody else frames the dialog");
        QVERIFY2(frameless && dialog->windowHandle()->frameMargins().isNull(),
                 "Qt's frame round the dialog's own caption bar");
        QCOMPARE(dialog->frameGeometry(), dialog->geometry());
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(1, 1, dialog->width() - 2, bar->height()));

        QStringList texts;
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            texts << label->text();
        }
        QCOMPARE(texts, QStringList{seen.Caption});
        QStringList boxes;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
            boxes << button->objectName();
        }
        QCOMPARE(boxes, QStringList{"CloseBox"});
        auto* close = bar->findChild<QToolButton*>(QStringLiteral("CloseBox"));
        QVERIFY(close->isVisible() && bar->rect().contains(close->geometry()));
        QCOMPARE(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name),
                 QStringLiteral("Закрыть"));
        // Tab stays on OK, as in a desktop's frame.
        QCOMPARE(close->focusPolicy(), Qt::NoFocus);
        // The dialog's buttons are the close box and OK, no others.
        QCOMPARE(dialog->findChildren<QAbstractButton*>().size(), 2);

        // The edge: the outermost pixels all round, in the palette's shadow.
        const QImage image = dialog->grab().toImage();
        const QRgb edge = dialog->palette().color(QPalette::Shadow).rgb();
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        int off = 0;
        for (int x = 0; x <= right; ++x) {
            off += (image.pixel(x, 0) != edge) + (image.pixel(x, bottom) != edge);
        }
        for (int y = 0; y <= bottom; ++y) {
            off += (image.pixel(0, y) != edge) + (image.pixel(right, y) != edge);
        }
        QVERIFY2(off == 0, qPrintable(QStringLiteral("%1 pixels of the edge are not %2")
                                          .arg(off)
                                          .arg(QColor(edge).name())));
    }

private Q_SLOTS:
    void init() {
        Guard.Reset();
        Window = std::make_unique<TZavir2>();
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() {
        Window.reset();
        QCOMPARE(Guard.Unexpected(), 0);
        QCOMPARE(Guard.Stuck(), 0);
        QCOMPARE(Guard.StillExpected(), 0);
    }

    // --- the window as it opens -------------------------------------------

    void opensWithItsDesignedValues() {
        QCOMPARE(Window->objectName(), QStringLiteral("Zavir2"));
        QCOMPARE(Window->windowTitle(), QStringLiteral("Zavir2"));
        // At the designed place and size, or wholly on a screen smaller than
        // that (the offscreen screen at scale 2).
        const QRect screen = Window->screen()->availableGeometry();
        if (screen.contains(TZavir2::DesignedFrame)) {
            QCOMPARE(Window->frameGeometry(), TZavir2::DesignedFrame);
        } else {
            QCOMPARE(Window->frameGeometry(), screen.intersected(Window->frameGeometry()));
            QCOMPARE(Window->frameGeometry().size(),
                     TZavir2::DesignedFrame.size().boundedTo(screen.size()));
        }
        QCOMPARE(Text("Edit1"), QStringLiteral("40"));
        QCOMPARE(Text("Edit3"), QStringLiteral("20"));
        QCOMPARE(Text("Edit2"), QStringLiteral("70"));
        QCOMPARE(Result(), Initial);
        const int defaults[] = {2, 0, 0, 1, 0, 1, 0, 0, 0}; // RadioGroup1 .. RadioGroup9
        for (int i = 0; i < 9; ++i) {
            const QByteArray name = "RadioGroup" + QByteArray::number(i + 1);
            QCOMPARE(Find<TRadioGroup>(name.constData())->ItemIndex(), defaults[i]);
        }
        QVERIFY(!QApplication::windowIcon().isNull());
        // The designed window has no default button: Enter in a field does
        // nothing, and "РАСЧЕТ" is drawn as any button.
        QVERIFY(!Find<QPushButton>("Button1")->isDefault());
    }

    void layoutIsTheDesigned_data() {
        QTest::addColumn<QRect>("geometry"); // empty size: sized to its text
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text"); // a field's text or a group's caption

        const QString face = QStringLiteral("Liberation Sans");
        auto row = [&](const char* name, QRect geometry, int size, bool bold, const char* text) {
            QTest::newRow(name) << geometry << face << size << bold << QString::fromUtf8(text);
        };
        row("Edit1", {110, 16, 33, 23}, 11, false, "40");
        row("Edit2", {7, 206, 121, 23}, 11, false, "70");
        row("RadioGroup1", {156, 215, 189, 57}, 11, false, "Курю ли я");
        row("RadioGroup2", {155, 8, 190, 57}, 11, false, "Результат");
        row("RadioGroup3", {7, 48, 137, 49}, 11, false, "Пивом запивать будем ?");
        row("RadioGroup4", {155, 64, 190, 73}, 11, false, "Закуска");
        row("RadioGroup5", {7, 96, 137, 49}, 11, false, "Ваш пол");
        row("RadioGroup6", {156, 136, 189, 73}, 11, false, "Ваш уровень");
        row("Edit3", {7, 168, 121, 21}, 11, false, "20");
        row("RadioGroup7", {6, 237, 137, 57}, 11, false, "Похмелье");
        row("RadioGroup8", {352, 216, 185, 57}, 11, false, "Где будем пить");
        row("Button1", {352, 312, 129, 25}, 11, false, "РАСЧЕТ");
        row("RadioGroup9", {157, 280, 188, 57}, 11, false, "За какое время");
        row("Label1", {7, 16, 0, 0}, 11, false, "Крепость напитка");
        row("Label7", {7, 152, 0, 0}, 11, false, "Ваш возраст");
        row("Label6", {8, 191, 0, 0}, 11, false, "Ваш Вес");
        row("Label2", {0, 328, 0, 0}, 16, false, "Вы можете выпить:");
        row("Label3", {0, 357, 0, 0}, 16, true, "ПОКА НЕ ИЗВЕСТНО");
        row("VersionLabel", {9, 400, 0, 0}, 11, false, "Версия " ZAVIR2_VERSION " alfa  ");
        row("Image2", {352, 16, 209, 193}, 11, false, "");
    }

    void layoutIsTheDesigned() {
        QFETCH(QRect, geometry);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        auto* control = Find<QWidget>(QTest::currentDataTag());
        QCOMPARE(control->pos(), geometry.topLeft());
        if (geometry.size().isEmpty()) {
            QCOMPARE(control->size(), control->sizeHint());
        } else {
            QCOMPARE(control->size(), geometry.size());
        }
        const QFontInfo font(control->font());
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
        QString shown;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            shown = edit->text();
        } else if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
            shown = group->title();
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            shown = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(control);
                   label && label->pixmap().isNull()) {
            shown = label->text();
        }
        QCOMPARE(shown, text);
    }

    void choiceGroupsListTheirItemsInOneEvenColumn() {
        auto* group = Find<TRadioGroup>("RadioGroup4");
        const QStringList items{"Без закуски", "Запивать", "Холодная", "Горячая"};
        QCOMPARE(group->Count(), items.size());
        int previousTop = -1;
        int step = -1;
        for (int i = 0; i < group->Count(); ++i) {
            const QRect item = group->Item(i)->geometry();
            QCOMPARE(group->Item(i)->text(), items[i]);
            QCOMPARE(item.left(), group->Item(0)->geometry().left());
            QVERIFY(item.top() > group->fontMetrics().height() / 2);
            QVERIFY(item.bottom() < group->height());
            if (previousTop >= 0) {
                QVERIFY(step < 0 || item.top() - previousTop == step);
                step = item.top() - previousTop;
            }
            previousTop = item.top();
        }
        QVERIFY(step > 0);
    }

    // A group's column of items sits in the middle of its frame: what the
    // even rows leave over is shared out above and below, beyond the fixed
    // margins under the caption (1 px) and above the frame's foot (4 px).
    void choiceGroupCentresItsColumn() {
        TRadioGroup group(QStringLiteral("Вопрос"), QStringList{"a", "b", "c"}, 0,
                          Find<QWidget>("Client"));
        group.show();
        const int caption = group.fontMetrics().height();
        for (int height = 50; height < 56; ++height) {
            group.resize(150, height);
            const int above = group.Item(0)->geometry().top() - caption - 1;
            const int below = height - 4 - group.Item(2)->geometry().bottom() - 1;
            QVERIFY2(above >= 0 && below >= 0 && qAbs(above - below) <= 1,
                     qPrintable(QStringLiteral("%1 px high: %2 px left above, %3 below")
                                    .arg(height)
                                    .arg(above)
                                    .arg(below)));
        }
    }

    // --- each desktop's look ----------------------------------------------

    void choiceItemsKeepApartInEveryStyle_data() {
        QTest::addColumn<QString>("style");
        for (const QString& style : Styles()) {
            QTest::newRow(qPrintable(style)) << style;
        }
    }

    // Down the indicators' column each indicator is a run of drawn pixels of
    // its own, with a clear pixel row before the next one and after the last:
    // none touches another, or the frame below. A pixel is drawn
    // where it stands out from the background (a style's faint shadow under
    // an indicator does not).
    void choiceItemsKeepApartInEveryStyle() {
        QFETCH(QString, style);
        TDressedWindow dressed(style, Looks[0]);
        QVERIFY(QTest::qWaitForWindowExposed(&dressed.Window));
        QWidget* client = dressed.Client();
        const QImage picture = dressed.Picture();
        const QColor background = dressed.Background();
        const qreal ratio = picture.devicePixelRatio();
        for (auto* group : client->findChildren<TRadioGroup*>()) {
            QRect column;
            int below = 0; // the first row below the last indicator
            for (int i = 0; i < group->Count(); ++i) {
                QRadioButton* item = group->Item(i);
                QStyleOptionButton option;
                option.initFrom(item);
                const QRect indicator =
                    item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item);
                QVERIFY2(item->rect().contains(indicator),
                         qPrintable(group->objectName() + " item " + QString::number(i)));
                column |= PlaceIn(picture, item, client, indicator);
                below = item->mapTo(client, QPoint(0, indicator.bottom() + 1)).y();
            }
            // Down to the first pixel row wholly below the last indicator,
            // which must be clear: the items' rows end above the frame's
            // foot, whose line a fractional scale blends into the rows next
            // to it.
            column.setTop(PlaceIn(picture, group->Item(0), client).top());
            column.setBottom(int(std::ceil(below * ratio)));
            QList<int> runStarts;
            bool drawn = false;
            for (int y = column.top(); y <= column.bottom(); ++y) {
                const bool wasDrawn = drawn;
                drawn = false;
                for (int x = column.left(); x <= column.right() && !drawn; ++x) {
                    drawn = ContrastRatio(picture.pixelColor(x, y), background) >= Visible;
                }
                if (drawn && !wasDrawn) {
                    runStarts << y;
                }
            }
            QVERIFY2(runStarts.size() == group->Count() && !drawn,
                     qPrintable(QStringLiteral("%1: %2 runs of drawn pixels down its "
                                               "indicators, the last %3")
                                    .arg(group->objectName())
                                    .arg(runStarts.size())
                                    .arg(drawn ? "running on" : "clear below")));
        }
    }

    void everyTabStopShowsItsFocus_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("look");
        for (const QString& style : Styles()) {
            for (int look = 0; look < int(std::size(Looks)); ++look) {
                QTest::addRow("%s, %s", qPrintable(style), Looks[look].Name) << style << look;
            }
        }
    }

    // Focused, a control changes in pixels at least 3:1 against what they
    // were (WCAG 2.2's focus appearance), at least twice its height of them:
    // a mark that can be seen, not a tint.
    void everyTabStopShowsItsFocus() {
        QFETCH(QString, style);
        QFETCH(int, look);
        TDressedWindow dressed(style, Looks[look]);
        dressed.Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dressed.Window));
        QWidget* client = dressed.Client();
        QList<QWidget*> stops{QApplication::focusWidget()};
        for (int i = 1; i < 13; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        for (int i = 0; i < stops.size(); ++i) {
            QWidget* stop = stops[i];
            stop->setFocus(Qt::TabFocusReason);
            const QImage focused = client->grab().toImage();
            stops[(i + 1) % stops.size()]->setFocus(Qt::TabFocusReason);
            const QImage unfocused = client->grab().toImage();
            const QRect area = PlaceIn(focused, stop, client);
            const int marked = MarkedPixels(focused, unfocused, area);
            auto* item = qobject_cast<QRadioButton*>(stop);
            const QString name = item != nullptr
                                     ? item->parentWidget()->objectName() + " " + item->text()
                                     : stop->objectName();
            QVERIFY2(marked >= 2 * area.height(),
                     qPrintable(QStringLiteral("%1: %2 pixels change 3:1 with the focus")
                                    .arg(name, QString::number(marked))));
        }
    }

    void textsReadOnWhatIsBehindThem_data() {
        QTest::addColumn<int>("look");
        for (int look = 0; look < int(std::size(Looks)); ++look) {
            QTest::newRow(Looks[look].Name) << look;
        }
    }

    // Every text reads 4.5:1 on what is drawn behind it (WCAG 2.2 for text).
    // "Крепость напитка" is black, as designed, wherever black reads so, and
    // otherwise in the palette's text colour.
    void textsReadOnWhatIsBehindThem() {
        QFETCH(int, look);
        TDressedWindow dressed(QString::fromLatin1(DesktopStyle), Looks[look]);
        QVERIFY(QTest::qWaitForWindowExposed(&dressed.Window));
        QWidget* client = dressed.Client();
        const QImage picture = dressed.Picture();
        const QColor background = dressed.Background();
        KeepPicture(dressed.Window.grab().toImage(), "window");
        auto check = [&](const QWidget* widget, const QRect& rect) {
            const double contrast =
                StrongestContrast(picture, PlaceIn(picture, widget, client, rect), background);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 reads %2:1")
                                                     .arg(widget->objectName())
                                                     .arg(contrast, 0, 'f', 2)));
        };
        for (auto* label : client->findChildren<QLabel*>()) {
            if (label->pixmap().isNull()) {
                check(label, {});
            }
        }
        for (auto* group : client->findChildren<TRadioGroup*>()) {
            check(group, {8, 1, group->fontMetrics().horizontalAdvance(group->title()), 11});
            for (int i = 0; i < group->Count(); ++i) {
                QRadioButton* item = group->Item(i);
                QStyleOptionButton option;
                option.initFrom(item);
                check(item,
                      item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item));
            }
        }
        auto* caption = client->findChild<QLabel*>(QStringLiteral("Label1"));
        const QColor ink = caption->palette().color(caption->foregroundRole());
        const bool blackReads = ContrastRatio(Qt::black, background) >= 4.5;
        QCOMPARE(ink, blackReads ? QColor(Qt::black)
                                 : client->palette().color(caption->foregroundRole()));
        // Drawn in that colour: somewhere its full contrast.
        const double drawn =
            StrongestContrast(picture, PlaceIn(picture, caption, client), background);
        QVERIFY2(qAbs(drawn - ContrastRatio(ink, background)) < 0.2,
                 qPrintable(QStringLiteral("drawn at %1:1").arg(drawn)));
    }

    void noticeAndMenuReadInEveryLook_data() { textsReadOnWhatIsBehindThem_data(); }

    // A notice's text reads 4.5:1 and its OK shows the focus as the window's
    // controls do; the menu's items read 4.5:1, the selected one on the
    // highlight.
    void noticeAndMenuReadInEveryLook() {
        QFETCH(int, look);
        const TLookApplied applied(QString::fromLatin1(DesktopStyle), Looks[look]);
        Activate();
        Guard.Expect({TClose::Enter, [](const TSeenDialog& seen) {
                          QDialog* dialog = seen.Dialog;
                          auto* text = dialog->findChild<QLabel*>(QStringLiteral("Text"));
                          auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OK"));
                          QVERIFY(QTest::qWaitFor([ok] { return ok->hasFocus(); }));
                          const QImage focused = dialog->grab().toImage();
                          KeepPicture(focused, "notice");
                          const QColor behind = dialog->palette().color(dialog->backgroundRole());
                          const double reads =
                              StrongestContrast(focused, PlaceIn(focused, text, dialog), behind);
                          QVERIFY2(reads >= 4.5,
                                   qPrintable(QStringLiteral("the notice reads %1:1").arg(reads)));
                          ok->clearFocus();
                          const QImage unfocused = dialog->grab().toImage();
                          ok->setFocus();
                          const QRect area = PlaceIn(focused, ok, dialog);
                          QVERIFY2(MarkedPixels(focused, unfocused, area) >= 2 * area.height(),
                                   "OK shows no focus mark");
                      }});
        Window->N3Click();
        QCOMPARE(Guard.Seen().size(), 1);

        Activate();
        auto* menu = Find<QMenu>("N1");
        QTest::keyClick(Window.get(), Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        const QList<QAction*> items = menu->actions();
        menu->setActiveAction(items[0]);
        const QImage picture = menu->grab().toImage();
        KeepPicture(picture, "menu");
        for (QAction* item : items) {
            const QColor behind =
                menu->palette().color(item == items[0] ? QPalette::Highlight : QPalette::Window);
            const double reads = StrongestContrast(
                picture, PlaceIn(picture, menu, menu, menu->actionGeometry(item)), behind);
            QVERIFY2(reads >= 4.5,
                     qPrintable(QStringLiteral("%1 reads %2:1").arg(item->text()).arg(reads)));
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(Window->menuBar(), Qt::Key_Escape);
    }

    void pictureIsDrawnAtNaturalSizeFromTheTopLeft() {
        auto* image = Find<QLabel>("Image2");
        const QPixmap picture = image->pixmap();
        // 4 columns and 5 rows fall outside
        QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(213, 198));
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }

    // The window shows the photograph's pixels at the screen's density: the
    // render made at its size or, on a screen twice as dense, at twice the
    // size; in between, the latter scaled down. (The files themselves are
    // checked where they are made.)
    void pictureIsThePhotograph() {
        const qreal ratio = qApp->devicePixelRatio();
        const QImage shown =
            Find<QLabel>("Image2")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage natural(QStringLiteral(ZAVIR2_RESOURCES_DIR "/picture/bottle.jpg"), "JPEG");
        const QImage dense(QStringLiteral(ZAVIR2_RESOURCES_DIR "/picture/bottle@2x.jpg"), "JPEG");
        QVERIFY(!natural.isNull() && !dense.isNull());
        if (ratio == 1 || ratio == 2) {
            QImage photograph =
                (ratio == 1 ? natural : dense).convertToFormat(QImage::Format_RGB32);
            photograph.setDevicePixelRatio(ratio);
            QCOMPARE(shown, photograph);
        } else {
            CheckDrawnFromTheDenser(shown, natural, dense);
        }
    }

    // --- keyboard and focus -----------------------------------------------

    void focusStartsInStrengthWithItsTextSelected() {
        Activate();
        QCOMPARE(QApplication::focusWidget(), Edit("Edit1"));
        QCOMPARE(Edit("Edit1")->selectedText(), QStringLiteral("40"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        QCOMPARE(Text("Edit1"), QStringLiteral("7"));
    }

    void strengthTakesAtMostThreeCharacters() {
        Activate();
        QTest::keyClicks(Edit("Edit1"), QStringLiteral("12345"));
        QCOMPARE(Text("Edit1"), QStringLiteral("123"));
        QCOMPARE(Edit("Edit2")->maxLength(), std::numeric_limits<int>::max());
    }

    void enterInAFieldDoesNotCalculate() {
        Activate();
        for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
            Edit(name)->setFocus();
            QTest::keyClick(Edit(name), Qt::Key_Return);
            QTest::keyClick(Edit(name), Qt::Key_Enter);
        }
        QTest::qWait(50);
        QCOMPARE(Result(), Initial);
    }

    // A focused button is pressed by Enter, as everywhere: the keyboard
    // alone gets a result.
    void enterOnTheFocusedButtonCalculates() {
        Activate();
        auto* button = Find<QPushButton>("Button1");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(Result(), QStringLiteral("221 граммов при крепкости напитка 40°"));
        SetText("Edit1", QStringLiteral("50"));
        QTest::keyClick(button, Qt::Key_Enter);
        QCOMPARE(Result(), QStringLiteral("184 граммов при крепкости напитка 50°"));
    }

    void tabVisitsTheControlsInDesignedOrder() {
        Activate();
        const QStringList order{"Edit1",       "Edit2",       "RadioGroup1", "RadioGroup2",
                                "RadioGroup3", "RadioGroup4", "RadioGroup5", "RadioGroup6",
                                "Edit3",       "RadioGroup7", "RadioGroup8", "Button1",
                                "RadioGroup9", "Edit1"};
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // In a choice group the keyboard lands on its selected item.
            if (auto* item = qobject_cast<QRadioButton*>(focus)) {
                QVERIFY(item->isChecked());
                focus = item->parentWidget();
            }
            visited << focus->objectName();
        }
        QCOMPARE(visited, order);
    }

    void keyboardEntrySelectsAllButAClickPlacesTheCaret() {
        Activate();
        QTest::keyClick(Edit("Edit1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Edit("Edit2"));
        QCOMPARE(Edit("Edit2")->selectedText(), QStringLiteral("70"));

        QTest::mouseClick(Edit("Edit3"), Qt::LeftButton, {}, QPoint(40, 10));
        QCOMPARE(QApplication::focusWidget(), Edit("Edit3"));
        QVERIFY(!Edit("Edit3")->hasSelectedText());
    }

    void arrowKeysMoveWithinAChoiceGroup() {
        Activate();
        auto* group = Find<TRadioGroup>("RadioGroup2");
        group->Item(0)->setFocus();
        QTest::keyClick(group->Item(0), Qt::Key_Down);
        QCOMPARE(group->ItemIndex(), 1);
        QTest::keyClick(group->Item(1), Qt::Key_Down);
        QCOMPARE(group->ItemIndex(), 2);
        QTest::keyClick(group->Item(2), Qt::Key_Up);
        QCOMPARE(group->ItemIndex(), 1);
    }

    // --- resizing -----------------------------------------------------------

    void clientScrollsWhenSmallerThanTheControls_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("designed") << QSize(578, 440) << false << false;
        QTest::newRow("exactly the extent") << QSize(561, 413) << false << false;
        QTest::newRow("narrower") << QSize(560, 600) << true << false;
        QTest::newRow("lower") << QSize(700, 412) << false << true;
        QTest::newRow("small") << QSize(300, 200) << true << true;
        QTest::newRow("large") << QSize(1200, 900) << false << false;
    }

    void clientScrollsWhenSmallerThanTheControls() {
        QFETCH(QSize, client);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        auto* scroller = Find<QScrollArea>("ClientScroller");
        auto* edit = Edit("Edit2");
        const QPoint before = edit->mapTo(Window.get(), QPoint());
        Window->resize(client.width(), client.height() + Window->menuBar()->height());
        // Qt 6.8's QTRY_* macros narrow a std::chrono count to int, which
        // -Wconversion refuses: qWaitFor lets events run as they do, for its
        // default five seconds, and the comparisons say what did not come.
        (void)QTest::qWaitFor([&] {
            return scroller->size() == client &&
                   scroller->horizontalScrollBar()->isVisible() == horizontal &&
                   scroller->verticalScrollBar()->isVisible() == vertical;
        });
        QCOMPARE(scroller->size(), client);
        QCOMPARE(scroller->horizontalScrollBar()->isVisible(), horizontal);
        QCOMPARE(scroller->verticalScrollBar()->isVisible(), vertical);
        QCOMPARE(edit->pos(), QPoint(7, 206));
        QCOMPARE(edit->mapTo(Window.get(), QPoint()), before);
        // The controls' area fills the window however large, so that the
        // button colour reaches its edges.
        QCOMPARE(Find<QWidget>("Client")->size(),
                 scroller->viewport()->size().expandedTo(TZavir2::ClientExtent));
    }

    // Frames as window managers draw them (left, top, right, bottom) under a
    // menu bar of 20 pixels: the controls need 561 x 433 inside the frame.
    void startFrameFitsTheControls_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("thin frame: as designed")
            << QMargins(1, 20, 1, 4) << screen << QRect(207, 30, 578, 461);
        QTest::newRow("frame taking exactly the spare room")
            << QMargins(8, 24, 9, 4) << screen << QRect(207, 30, 578, 461);
        QTest::newRow("taller title bar: grows by what is missing")
            << QMargins(5, 29, 5, 5) << screen << QRect(207, 30, 578, 467);
        QTest::newRow("thick sides: grows wider")
            << QMargins(10, 20, 10, 4) << screen << QRect(207, 30, 581, 461);
        QTest::newRow("client-side decoration")
            << QMargins(3, 30, 3, 3) << screen << QRect(207, 30, 578, 466);
        QTest::newRow("screen at an offset")
            << QMargins(1, 20, 1, 4) << QRect(1024, 0, 1280, 1024) << QRect(1024, 30, 578, 461);
        QTest::newRow("too low: moved up")
            << QMargins(1, 20, 1, 4) << QRect(0, 0, 1024, 480) << QRect(207, 19, 578, 461);
        QTest::newRow("too narrow: moved left")
            << QMargins(1, 20, 1, 4) << QRect(0, 0, 640, 768) << QRect(62, 30, 578, 461);
        QTest::newRow("smaller than the window: clamped to it")
            << QMargins(1, 20, 1, 4) << QRect(0, 0, 512, 384) << QRect(0, 0, 512, 384);
        QTest::newRow("panel above: below it")
            << QMargins(1, 20, 1, 4) << QRect(0, 40, 1024, 728) << QRect(207, 40, 578, 461);
        // A screen being plugged in or out reports no free area for a moment.
        QTest::newRow("no free area: as designed")
            << QMargins(1, 20, 1, 4) << QRect() << QRect(207, 30, 578, 461);
        QTest::newRow("no free area, taller title bar: grown, in place")
            << QMargins(5, 29, 5, 5) << QRect() << QRect(207, 30, 578, 467);
    }

    void startFrameFitsTheControls() {
        QFETCH(QMargins, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(TZavir2::StartFrame(frame, 20, available), expected);
    }

    // --- the calculation ------------------------------------------------------

    void calculatesTheInitialValues() {
        const int widthBefore = Find<QLabel>("Label3")->width();
        Calculate();
        QCOMPARE(Result(), QStringLiteral("221 граммов при крепкости напитка 40°"));
        QVERIFY(Find<QLabel>("Label3")->width() > widthBefore);
        QCOMPARE(Find<QLabel>("Label3")->size(), Find<QLabel>("Label3")->sizeHint());
        QVERIFY(Guard.Seen().isEmpty());
    }

    void noticeComesBeforeItsCorrection() {
        SetText("Edit1", QStringLiteral("3"));
        Guard.Expect({TClose::Enter, [this](const TSeenDialog& notice) {
                          QCOMPARE(notice.Text, QStringLiteral("Меньше градус не бывает"));
                          QCOMPARE(Text("Edit1"), QStringLiteral("3"));
                          QCOMPARE(Result(), Initial);
                      }});
        Calculate();
        QCOMPARE(Guard.Seen().size(), 1);
        QCOMPARE(Text("Edit1"), QStringLiteral("5"));
        QCOMPARE(Result(), QStringLiteral("1509 граммов при крепкости напитка 5°"));
    }

    void threeNoticesInTurn() {
        SetText("Edit1", QStringLiteral("100"));
        SetText("Edit3", QStringLiteral("13"));
        SetText("Edit2", QStringLiteral("200"));
        // The fields as each notice shows: only the corrections before it made.
        const QStringList states{"100 13 200", "96 13 200", "96 15 200"};
        const QStringList texts{"Больше в спирте не бывает :)", "Рановато еще пить",
                                "Ты себя переоцениваешь...убавь вес"};
        for (int i = 0; i < 3; ++i) {
            Guard.Expect({i == 1 ? TClose::Escape : TClose::ClickOk,
                          [this, state = states[i], text = texts[i]](const TSeenDialog& notice) {
                              QCOMPARE(notice.Text, text);
                              QCOMPARE(Text("Edit1") + ' ' + Text("Edit3") + ' ' + Text("Edit2"),
                                       state);
                          }});
        }
        Calculate();
        QCOMPARE(Guard.Seen().size(), 3);
        QCOMPARE(Text("Edit1") + ' ' + Text("Edit3") + ' ' + Text("Edit2"),
                 QStringLiteral("96 15 180"));
        QCOMPARE(Result(), QStringLiteral("103 граммов при крепкости напитка 96°"));
    }

    void conversionFailureKeepsResultAndEarlierCorrections() {
        Calculate();
        const QString before = Result();
        SetText("Edit1", QStringLiteral("3"));
        SetText("Edit3", QStringLiteral("abc"));
        Guard.Expect(TClose::Enter);
        Guard.Expect(TClose::Escape);
        Calculate();
        QCOMPARE(Guard.Seen().size(), 2);
        QCOMPARE(Guard.Seen()[0].Kind, QStringLiteral("Notice"));
        const TSeenDialog& report = Guard.Seen()[1];
        QCOMPARE(report.Kind, QStringLiteral("ErrorReport"));
        QCOMPARE(report.Text, QStringLiteral("'abc' is not a valid integer value."));
        QCOMPARE(report.Icon, CriticalIcon());
        QCOMPARE(Text("Edit1"), QStringLiteral("5"));
        QCOMPARE(Text("Edit3"), QStringLiteral("abc"));
        QCOMPARE(Result(), before);

        // The window goes on working.
        SetText("Edit3", QStringLiteral("20"));
        Calculate();
        QCOMPARE(Result(), QStringLiteral("1509 граммов при крепкости напитка 5°"));
    }

    void emptyFieldQuotesNothing() {
        SetText("Edit2", QString());
        Guard.Expect();
        Calculate();
        QCOMPARE(Guard.Seen().value(0).Text, QStringLiteral("'' is not a valid integer value."));
        QCOMPARE(Result(), Initial);
    }

    void answersAreRead() {
        Find<TRadioGroup>("RadioGroup2")->SetItemIndex(0);
        Find<TRadioGroup>("RadioGroup3")->SetItemIndex(0);
        Find<TRadioGroup>("RadioGroup4")->SetItemIndex(0);
        Find<TRadioGroup>("RadioGroup5")->SetItemIndex(1);
        Find<TRadioGroup>("RadioGroup6")->SetItemIndex(0);
        Find<TRadioGroup>("RadioGroup1")->SetItemIndex(2);
        Find<TRadioGroup>("RadioGroup7")->SetItemIndex(1);
        Find<TRadioGroup>("RadioGroup8")->SetItemIndex(1);
        QTest::mouseClick(Find<TRadioGroup>("RadioGroup9")->Item(2), Qt::LeftButton);
        SetText("Edit1", QStringLiteral("96"));
        SetText("Edit3", QStringLiteral("91"));
        SetText("Edit2", QStringLiteral("30"));
        Calculate();
        QCOMPARE(Result(), QStringLiteral("54 граммов при крепкости напитка 96°"));
    }

    // --- hostile input ----------------------------------------------------------

    void hostileTextIsQuotedExactlyAndStaysClosable_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("100,000 digits") << QByteArray("Edit2") << QString(100000, QLatin1Char('7'));
        QTest::newRow("100,000 words")
            << QByteArray("Edit3") << QStringLiteral("водка ").repeated(16667).left(100000);
        QTest::newRow("control characters")
            << QByteArray("Edit3") << QStringLiteral("4\t0\x01\x1b[2J\r");
        QTest::newRow("right-to-left mark") << QByteArray("Edit2") << QStringLiteral("\u200F70");
        QTest::newRow("emoji") << QByteArray("Edit2") << QStringLiteral("🍺🍺");
        QTest::newRow("markup") << QByteArray("Edit3") << QStringLiteral("<b>20</b>");
    }

    void hostileTextIsQuotedExactlyAndStaysClosable() {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QApplication::clipboard()->setText(text);
        Activate();
        QLineEdit* edit = Edit(field.constData());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), text);

        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        Guard.Expect({TClose::Enter, [&](const TSeenDialog& report) {
                          QVERIFY(screen.contains(report.Geometry));
                          QVERIFY(screen.contains(report.OkButton));
                      }});
        Calculate();
        QCOMPARE(Guard.Seen().size(), 1);
        QCOMPARE(Guard.Seen()[0].Text, "'" + text + "' is not a valid integer value.");
        QCOMPARE(edit->text(), text);
        QCOMPARE(Result(), Initial);
    }

    void pastedTextIntoStrengthIsCut() {
        QApplication::clipboard()->setText(QString(100000, QLatin1Char('9')));
        Activate();
        Edit("Edit1")->selectAll();
        QTest::keyClick(Edit("Edit1"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text("Edit1"), QStringLiteral("999"));
        Guard.Expect();
        Calculate();
        QCOMPARE(Guard.Seen().value(0).Text, QStringLiteral("Больше в спирте не бывает :)"));
        QCOMPARE(Text("Edit1"), QStringLiteral("96"));
    }

    // --- the information menu ---------------------------------------------

    void menuShowsItsTexts_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("before a calculation") << QString();
        QTest::newRow("after a result") << QStringLiteral("40");
        QTest::newRow("after a failure") << QStringLiteral("x");
    }

    void menuShowsItsTexts() {
        QFETCH(QString, state);
        if (!state.isEmpty()) {
            SetText("Edit1", state);
            if (state == QStringLiteral("x")) {
                Guard.Expect();
            }
            Calculate();
        }
        const QString result = Result();
        const QString fields = Text("Edit1") + Text("Edit3") + Text("Edit2");

        auto* menu = Find<QMenu>("N1");
        QCOMPARE(menu->title(), QStringLiteral("О программе"));
        QStringList captions;
        for (QAction* action : menu->actions()) {
            captions << action->objectName() + '=' + action->text();
        }
        QCOMPARE(captions, QStringList({"texct1=Версия", "N2=Благодарности", "N3=ВАЖНО !!!"}));

        for (int i = 0; i < 3; ++i) {
            Guard.Expect();
        }
        for (QAction* action : menu->actions()) {
            const qsizetype expected = Guard.Seen().size() + 1;
            action->trigger();
            (void)QTest::qWaitFor([&] { return Guard.Seen().size() == expected; });
            QCOMPARE(Guard.Seen().size(), expected);
        }
        const QList<TSeenDialog> seen = Guard.Seen().mid(Guard.Seen().size() - 3);
        const QRegularExpression credits(QStringLiteral(
            "^Автор: [^,]+, Программинг: \\S.* и \\S.* Новые версии прграммы можно обнаружить на "
            "http://[a-z0-9.-]+\\.example\\.(org|com|net)(/\\S*)?$"));
        const QRegularExpression thanks(
            QStringLiteral("^Особые благодарности: \\S.* и \\S.* Также компании \"[^\"]+\" "
                           "http://[a-z0-9.-]+\\.example\\.(org|com|net)(/\\S*)? $"));
        QVERIFY2(credits.match(seen[0].Text).hasMatch(), qPrintable(seen[0].Text));
        QVERIFY2(thanks.match(seen[1].Text).hasMatch(), qPrintable(seen[1].Text));
        QCOMPARE(seen[2].Text, Warning);
        for (const TSeenDialog& notice : seen) {
            QCOMPARE(notice.Kind, QStringLiteral("Notice"));
        }
        QCOMPARE(Result(), result);
        QCOMPARE(Text("Edit1") + Text("Edit3") + Text("Edit2"), fields);
    }

    void menuIsPlainTextHighlightedOnlyWhenSelected() {
        TMenuStyle style;
        auto colourAt = [&](QStyle::ControlElement element, QStyle::State state) {
            QImage image(80, 20, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            QStyleOptionMenuItem option;
            option.initFrom(Window->menuBar());
            option.rect = image.rect();
            option.text = QStringLiteral("ВАЖНО !!!");
            option.menuItemType = QStyleOptionMenuItem::Normal;
            option.state = QStyle::State_Enabled | state;
            QPainter painter(&image);
            style.drawControl(element, &option, &painter, nullptr);
            return image.pixelColor(1, 1);
        };
        const QPalette palette = Window->menuBar()->palette();
        const QColor highlight = palette.color(QPalette::Highlight);
        const QColor plain = palette.color(QPalette::Window);
        QCOMPARE(colourAt(QStyle::CE_MenuBarItem, {}), plain);
        QCOMPARE(colourAt(QStyle::CE_MenuBarItem, QStyle::State_Selected), plain);
        QCOMPARE(colourAt(QStyle::CE_MenuBarItem, QStyle::State_Selected | QStyle::State_Sunken),
                 highlight);
        QCOMPARE(colourAt(QStyle::CE_MenuItem, {}), plain);
        QCOMPARE(colourAt(QStyle::CE_MenuItem, QStyle::State_Selected), highlight);
    }

    void menuDropsDownWithABorder() {
        auto* menu = Find<QMenu>("N1");
        menu->popup(Window->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
        const QImage image = menu->grab().toImage();
        menu->close();
        // Light along the top and left, dark along the bottom and right, so
        // that the items, in the window's colour, stand out from it.
        const QColor window = menu->palette().color(QPalette::Window);
        for (int x = 0; x < image.width() - 1; ++x) {
            QVERIFY(image.pixelColor(x, 0).lightness() > window.lightness());
            QVERIFY(image.pixelColor(x + 1, image.height() - 1).lightness() < window.lightness());
        }
        for (int y = 0; y < image.height() - 1; ++y) {
            QVERIFY(image.pixelColor(0, y).lightness() > window.lightness());
            QVERIFY(image.pixelColor(image.width() - 1, y + 1).lightness() < window.lightness());
        }
        // The first item starts inside the border.
        const QRect first = menu->actionGeometry(menu->actions().value(0));
        QVERIFY(first.left() >= TMenuStyle::BorderWidth && first.top() >= TMenuStyle::BorderWidth);
    }

    // --- the dialogs ----------------------------------------------------------

    void dialogsCloseEveryWay_data() {
        QTest::addColumn<int>("close");
        QTest::newRow("Enter") << int(TClose::Enter);
        QTest::newRow("Escape") << int(TClose::Escape);
        QTest::newRow("OK") << int(TClose::ClickOk);
        QTest::newRow("close box") << int(TClose::CloseBox);
    }

    void dialogsCloseEveryWay() {
        QFETCH(int, close);
        Guard.Expect(TClose(close));
        Window->N3Click();
        Guard.Expect(TClose(close));
        ShowErrorReport(QStringLiteral("boom"));
        QCOMPARE(Guard.Seen().size(), 2);
    }

    void noticeLooksAsDesigned() {
        Guard.Expect(
            {TClose::Enter, [](const TSeenDialog& seen) {
                 // The long warning wraps within its width, over lines
                 // enough to show it whole.
                 auto* label = seen.Dialog->findChild<QLabel*>(QStringLiteral("Text"));
                 QVERIFY(label != nullptr);
                 const QFontMetrics metrics = label->fontMetrics();
                 QVERIFY(metrics.horizontalAdvance(seen.Text) > label->width());
                 QVERIFY(label->height() >= label->heightForWidth(label->width()));
                 QVERIFY(label->height() >= 2 * metrics.lineSpacing());
                 // OK has the keyboard, centred under the text.
                 auto* ok = seen.Dialog->findChild<QPushButton*>(QStringLiteral("OK"));
                 QCOMPARE(seen.Dialog->focusWidget(), ok);
                 QVERIFY(qAbs(ok->geometry().center().x() - label->geometry().center().x()) <= 1);
             }});
        Window->N3Click();
        const TSeenDialog notice = Guard.Seen().value(0);
        QCOMPARE(notice.Caption, TApplication::Title());
        QCOMPARE(notice.Caption, QStringLiteral("window_test"));
        QVERIFY(notice.Icon.isNull());
        QCOMPARE(notice.Buttons, QStringList{"OK*"});
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(notice.TextWidth <= screen.width() / 2);
        QVERIFY(qAbs(notice.Geometry.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(notice.Geometry.center().y() - screen.center().y()) <= 1);
    }

    // A text the screen holds shows whole, as a label; only one taller than
    // two thirds of the screen scrolls, in a box.
    void longTextScrollsOnlyWhereTheScreenCannotHoldIt_data() {
        QTest::addColumn<double>("share"); // of the screen's height that its lines take
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("half the screen") << 0.5 << false;
        QTest::newRow("the whole screen") << 1.0 << true;
    }

    void longTextScrollsOnlyWhereTheScreenCannotHoldIt() {
        QFETCH(double, share);
        QFETCH(bool, scrolls);
        const int height = QGuiApplication::primaryScreen()->availableGeometry().height();
        const int lines = int(height * share / QFontMetrics(QApplication::font()).lineSpacing());
        const QString text = QStringLiteral("строка\n").repeated(lines - 1) + "строка";
        Guard.Expect({TClose::Enter, [scrolls](const TSeenDialog& seen) {
                          auto* shown = seen.Dialog->findChild<QWidget*>(QStringLiteral("Text"));
                          QVERIFY(shown != nullptr);
                          QCOMPARE(qobject_cast<QPlainTextEdit*>(shown) != nullptr, scrolls);
                      }});
        ShowMessage(text);
        QCOMPARE(Guard.Seen().size(), 1);
        QCOMPARE(Guard.Seen()[0].Text, text);
    }

    // A notice belongs to the window, whichever of the program's windows is
    // active, and when none is (a screen reader pressing "РАСЧЕТ" while
    // another program has the focus).
    void noticeBelongsToTheWindow_data() {
        QTest::addColumn<bool>("active");
        QTest::newRow("window active") << true;
        QTest::newRow("no window active") << false;
    }

    void noticeBelongsToTheWindow() {
        QFETCH(bool, active);
        if (active) {
            Activate();
        } else {
            // Another window takes the focus, and goes.
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QCOMPARE(QApplication::activeWindow() == Window.get(), active);
        Guard.Expect();
        SetText("Edit1", QStringLiteral("3"));
        Calculate();
        QCOMPARE(Guard.Seen().size(), 1);
        QCOMPARE(Guard.Seen()[0].Owner, Window.get());
    }

    void dialogsDrawTheirOwnCaptionOnlyWhereQtFramesThem_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("notice") << false << true;
        QTest::newRow("error report") << true << true;
        QTest::newRow("notice with no window shown") << false << false;
    }

    // With no window to ask on Wayland, whether Qt would frame the dialog is
    // not known: it draws its own caption.
    void dialogsDrawTheirOwnCaptionOnlyWhereQtFramesThem() {
        QFETCH(bool, error);
        QFETCH(bool, windowShown);
        const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        const bool own = windowShown ? QtDrawsTheFrames() : wayland;
        if (!windowShown) {
            Window->hide();
        }
        Guard.Expect(
            {TClose::Enter, [own](const TSeenDialog& seen) { CheckCaptionBar(seen, own); }});
        if (error) {
            ShowErrorReport(QStringLiteral("boom"));
        } else {
            Window->N3Click();
        }
        QCOMPARE(Guard.Seen().size(), 1);
    }

    // A notice closed by its own close box, clicked, lets the calculation go
    // on as OK does: the correction, then the result.
    void closeBoxGoesOnAsOk() {
        if (!QtDrawsTheFrames()) {
            QSKIP("The desktop's frame holds the close box here.");
        }
        SetText("Edit1", QStringLiteral("3"));
        Guard.Expect({TClose::CloseBox, [this](const TSeenDialog& notice) {
                          QCOMPARE(notice.Text, QStringLiteral("Меньше градус не бывает"));
                          QVERIFY2(notice.Dialog->findChild<QToolButton*>(
                                       QStringLiteral("CloseBox")) != nullptr,
                                   "the notice has no close box of its own");
                          QCOMPARE(Text("Edit1"), QStringLiteral("3"));
                          QCOMPARE(Result(), Initial);
                      }});
        Calculate();
        QCOMPARE(Guard.Seen().size(), 1);
        QVERIFY2(Guard.Stuck() == 0, "the close box left the notice open");
        QCOMPARE(Text("Edit1"), QStringLiteral("5"));
        QCOMPARE(Result(), QStringLiteral("1509 граммов при крепкости напитка 5°"));
    }

    // A failure escaping a handler reaches the error report, its message
    // ended by the period rule (the rule itself is the estimate's, tested
    // there with its edge cases); a failure that carries no message is
    // reported as unknown.
    void failureEscapingAHandlerIsReported_data() {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("text");
        QTest::newRow("standard exception") << true << QStringLiteral("an unexpected failure.");
        QTest::newRow("anything else thrown") << false << QStringLiteral("Unknown failure.");
    }

    void failureEscapingAHandlerIsReported() {
        QFETCH(bool, standard);
        QFETCH(QString, text);
        Guard.Expect();
        RunHandler([standard] {
            if (standard) {
                throw std::runtime_error("an unexpected failure");
            }
            throw 42;
        });
        const TSeenDialog report = Guard.Seen().value(0);
        QCOMPARE(report.Kind, QStringLiteral("ErrorReport"));
        QCOMPARE(report.Text, text);
        QCOMPARE(report.Caption, TApplication::Title());
        QCOMPARE(report.Icon, CriticalIcon());
        QCOMPARE(report.Buttons, QStringList{"OK*"});
    }

    // Qt's own texts read in Russian: a field's context menu, opened as a
    // right click opens it. The program's own "OK" stays (see the dialogs).
    void fieldContextMenuIsRussian() {
        QLineEdit* edit = Edit("Edit1");
        Activate();
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &event);
        QVERIFY(QTest::qWaitFor(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList captions;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                captions
                    << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
            }
        }
        menu->close();
        QCOMPARE(captions, (QStringList{"Отменить действие", "Повторить действие", "Вырезать",
                                        "Копировать", "Вставить", "Удалить", "Выделить всё"}));
    }

    // --- the application shell ----------------------------------------------

    void applicationTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/zavir2"
                               << "zavir2";
        QTest::newRow("capitals") << "/opt/ZAVIR2.EXE"
                                  << "Zavir2";
        QTest::newRow("mixed") << "/opt/ZaViR2"
                               << "Zavir2";
        QTest::newRow("several dots") << "/a.b/My.App.exe"
                                      << "My";
        QTest::newRow("Cyrillic") << "/x/ПРОГРАММА"
                                  << "Программа";
        QTest::newRow("first left as is") << "/x/zAVIR"
                                          << "zavir";
        QTest::newRow("dot first") << "/x/.hidden"
                                   << "";
    }

    void applicationTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    // main() hands the shell Qt options that would change it if obeyed.
    void commandLineChangesNothing() {
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style != nullptr);
        QVERIFY(!style->baseStyle()->name().isEmpty());
        QVERIFY(style->baseStyle()->name().compare(QStringLiteral("windows"),
                                                   Qt::CaseInsensitive) != 0);
        QCOMPARE(QApplication::arguments().size(), 1);
    }

    // --- accessibility and high density -----------------------------------

    void everyControlHasANameAScreenReaderSays() {
        auto name = [](QObject* object) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
            return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(Edit("Edit1")), QStringLiteral("Крепость напитка"));
        QCOMPARE(name(Edit("Edit3")), QStringLiteral("Ваш возраст"));
        QCOMPARE(name(Edit("Edit2")), QStringLiteral("Ваш Вес"));
        QCOMPARE(name(Find<TRadioGroup>("RadioGroup9")), QStringLiteral("За какое время"));
        QCOMPARE(name(Find<TRadioGroup>("RadioGroup9")->Item(2)), QStringLiteral("Одним махом"));
        QCOMPARE(name(Find<QPushButton>("Button1")), QStringLiteral("РАСЧЕТ"));
        QCOMPARE(name(Find<QLabel>("Label3")), Initial);
        QCOMPARE(name(Find<QLabel>("Image2")), QStringLiteral("Бутылка и стакан"));
        for (QWidget* widget : Window->findChildren<QWidget*>()) {
            if (widget->focusPolicy() != Qt::NoFocus && widget->isVisible()) {
                QVERIFY2(!name(widget).isEmpty(), qPrintable(widget->objectName()));
            }
        }
    }

    // The menu as a screen reader walks it, from the bar down to its items, and
    // an item chosen through its accessible action.
    void screenReaderWalksAndUsesTheMenu() {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Window->menuBar());
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->childCount(), 1);
        QAccessibleInterface* title = bar->child(0);
        QCOMPARE(title->role(), QAccessible::MenuItem);
        QCOMPARE(title->text(QAccessible::Name), QStringLiteral("О программе"));
        QCOMPARE(title->childCount(), 1);
        QAccessibleInterface* menu = title->child(0);
        QCOMPARE(menu->object(), Find<QMenu>("N1"));

        QStringList items;
        for (int i = 0; i < menu->childCount(); ++i) {
            QCOMPARE(menu->child(i)->role(), QAccessible::MenuItem);
            items << menu->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(items, QStringList({"Версия", "Благодарности", "ВАЖНО !!!"}));

        QAccessibleActionInterface* warning = menu->child(2)->actionInterface();
        QVERIFY(warning != nullptr);
        Guard.Expect();
        warning->doAction(QAccessibleActionInterface::pressAction());
        (void)QTest::qWaitFor([&] { return Guard.Seen().size() == 1; });
        QCOMPARE(Guard.Seen().size(), 1);
        QCOMPARE(Guard.Seen()[0].Text, Warning);
    }

    // A screen reader reads a focused field by its text attribute runs: each
    // must span the whole text, or Orca drops the last digit ("4" for "40").
    void fieldsReadAsOneRunOfText() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QSKIP("Qt's own line-edit interface, which Orca 48 reads whole (desktop.orca).");
#endif
        for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Edit(name));
            QVERIFY(field != nullptr);
            QCOMPARE(field->role(), QAccessible::EditableText);
            QCOMPARE(field->text(QAccessible::Value), Text(name));
            QVERIFY(field->state().editable);
            QAccessibleTextInterface* text = field->textInterface();
            QVERIFY2(text != nullptr, name);
            const int length = static_cast<int>(Text(name).size());
            QCOMPARE(text->characterCount(), length);
            QCOMPARE(text->text(0, length), Text(name));
            for (int offset : {0, length - 1, length}) {
                int start = -2;
                int end = -2;
                text->attributes(offset, &start, &end);
                QVERIFY2(start == 0 && end == length,
                         qPrintable(QStringLiteral("%1 at %2: run %3..%4")
                                        .arg(QLatin1String(name))
                                        .arg(offset)
                                        .arg(start)
                                        .arg(end)));
            }
        }
    }

    // What else a screen reader does with a field through the same interface:
    // the selection, the caret, editing, and where each character is.
    void fieldsAreReadAndEditedThroughTheScreenReader() {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Edit("Edit2"));
        QAccessibleTextInterface* text = field->textInterface();
        QAccessibleEditableTextInterface* editable = field->editableTextInterface();
        QVERIFY(text != nullptr && editable != nullptr);

        // A field that hides what is typed reads what it shows.
        TNumberField secret(Window.get());
        secret.setEchoMode(QLineEdit::Password);
        secret.setText(QStringLiteral("40"));
        QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&secret);
        QVERIFY(!hidden->text(QAccessible::Value).contains(QStringLiteral("40")));
        QVERIFY(!hidden->textInterface()->text(0, 2).contains(QStringLiteral("40")));

        SetText("Edit2", QStringLiteral("400"));
        text->setSelection(0, 1, 2);
        QCOMPARE(Edit("Edit2")->selectedText(), QStringLiteral("0"));
        SetText("Edit2", QStringLiteral("70"));
        text->setSelection(0, 0, 1);
        int start = -1;
        int end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(QPoint(start, end), QPoint(0, 1));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);

        text->setCursorPosition(1);
        QCOMPARE(text->cursorPosition(), 1);
        editable->replaceText(0, 2, QStringLiteral("85"));
        QCOMPARE(Text("Edit2"), QStringLiteral("85"));
        editable->insertText(2, QStringLiteral("0"));
        QCOMPARE(Text("Edit2"), QStringLiteral("850"));
        editable->deleteText(0, 1);
        QCOMPARE(Text("Edit2"), QStringLiteral("50"));

        const QRect first = text->characterRect(0);
        const QRect second = text->characterRect(1);
        const QRect box(Edit("Edit2")->mapToGlobal(QPoint(0, 0)), Edit("Edit2")->size());
        QVERIFY2(box.contains(first) && box.contains(second), "characters outside the field");
        QCOMPARE(second.left(), first.right() + 1);
        QCOMPARE(text->offsetAtPoint(second.topLeft() + QPoint(1, 1)), 1);
        QVERIFY(text->characterRect(2).isEmpty());
    }

    // The result, as it appears, goes to the screen reader as a notification
    // that is never shown: once each calculation, the same result again
    // included.
    void resultIsAnnouncedOnceEachTime() {
        Activate();
        auto* announcer = Find<TAnnouncer>("Announcer");
        TAnnouncements heard(announcer);
        Find<QPushButton>("Button1")->setFocus();
        QTest::keyClick(Find<QPushButton>("Button1"), Qt::Key_Space);
        const QString result = QStringLiteral("221 граммов при крепкости напитка 40°");
        QCOMPARE(heard.Texts(), QStringList{result});
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
        QCOMPARE(notification->role(), QAccessible::Notification);
        QCOMPARE(notification->text(QAccessible::Name), result);
#endif
        QCOMPARE(QApplication::focusWidget(), Find<QPushButton>("Button1"));
        QVERIFY(!announcer->isVisible());
        Calculate();
        QCOMPARE(heard.Texts(), QStringList({result, result}));
    }

    // After a notice the result waits until the window is active again, when
    // the window manager has given it back the keyboard and the screen reader
    // has read it out; and is then said once.
    void resultIsAnnouncedAfterItsNoticesOnceTheWindowIsActive() {
        Activate();
        TAnnouncements heard(Find<TAnnouncer>("Announcer"));
        SetText("Edit1", QStringLiteral("3"));
        Guard.Expect(
            {TClose::Enter, [&heard](const TSeenDialog&) { QVERIFY(heard.Texts().isEmpty()); }});
        Calculate();
        QCOMPARE(Guard.Seen().size(), 1);
        QCOMPARE(Result(), QStringLiteral("1509 граммов при крепкости напитка 5°"));
        QVERIFY(!Window->isActiveWindow());
        QCoreApplication::processEvents();
        QVERIFY(heard.Texts().isEmpty());
        Activate();
        (void)QTest::qWaitFor([&heard] { return !heard.Texts().isEmpty(); });
        QCOMPARE(heard.Texts(), QStringList{Result()});
        QTest::qWait(20);
        QCOMPARE(heard.Texts().size(), 1);
    }

    void conversionFailureAnnouncesNoResult() {
        Activate();
        TAnnouncements heard(Find<TAnnouncer>("Announcer"));
        SetText("Edit3", QStringLiteral("abc"));
        Guard.Expect();
        Calculate();
        QCOMPARE(Guard.Seen().size(), 1);
        Activate();
        QTest::qWait(20);
        QCOMPARE(heard.Texts(), QStringList());
    }

    void f10OpensTheMenuAndEscapeLeavesItStepByStep_data() {
        QTest::addColumn<bool>("styleNavigatesTheBar");
        QTest::newRow("Fusion, Windows") << true;
        QTest::newRow("Breeze, GTK") << false;
    }

    // Each step moves the focus, so that a screen reader follows it: to the
    // bar, then back to the control that had it.
    void f10OpensTheMenuAndEscapeLeavesItStepByStep() {
        QFETCH(bool, styleNavigatesTheBar);
        auto* style = qobject_cast<QProxyStyle*>(Window->menuBar()->style());
        QVERIFY(style != nullptr);
        style->setBaseStyle(new TBarNavigation(styleNavigatesTheBar));
        Activate();
        QLineEdit* strength = Edit("Edit1");
        QCOMPARE(QApplication::focusWidget(), strength);

        QTest::keyClick(Window.get(), Qt::Key_F10);
        QCOMPARE(Window->menuBar()->activeAction(), Find<QMenu>("N1")->menuAction());
        QVERIFY(QTest::qWaitFor([&] { return Find<QMenu>("N1")->isVisible(); }));
        QTest::keyClick(Find<QMenu>("N1"), Qt::Key_Escape);
        QVERIFY(!Find<QMenu>("N1")->isVisible());
        QCOMPARE(QApplication::focusWidget(), Window->menuBar());
        QCOMPARE(Window->menuBar()->activeAction(), Find<QMenu>("N1")->menuAction());
        QTest::keyClick(Window->menuBar(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), strength);
    }

    // Each is drawn pixel for pixel on the screen, from a picture at least as
    // dense as the screen, never enlarged: at a whole scale the exact
    // picture, with crisp edges where an icon enlarged would have
    // half-transparent ones; at a fractional scale a denser one scaled down.
    void pictureAndIconAreSharpAtTheScreensDensity() {
        const qreal ratio = qApp->devicePixelRatio();
        const QPixmap picture = Find<QLabel>("Image2")->pixmap();
        // Above twice the density the denser picture is all there is: shown
        // at its natural size, enlarged by the screen rather than shrunk.
        const qreal drawn = std::min<qreal>(ratio, 2);
        QCOMPARE(picture.size(), QSize(qRound(213 * drawn), qRound(198 * drawn)));
        QCOMPARE(picture.devicePixelRatio(), drawn);
        QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(213, 198));
        // On the screen pixel for pixel (up to twice the density), as far as
        // the label shows it: the 4 columns and 5 rows beyond the label are
        // not the picture, and a comparison of the whole is off by them.
        if (ratio <= 2) {
            auto* label = Find<QLabel>("Image2");
            const QImage shown = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QPointF place = QPointF(label->mapTo(Window.get(), QPoint())) * ratio;
            const QPoint corner(qRound(place.x()), qRound(place.y()));
            const QSize visible = (QSizeF(label->visibleRegion().boundingRect().size()) * ratio)
                                      .toSize()
                                      .boundedTo(picture.size())
                                      .boundedTo(QSize(shown.width(), shown.height()) -
                                                 QSize(corner.x(), corner.y())) -
                                  // the last screen pixels, which the
                                  // label's edge may cut through
                                  QSize(1, 1);
            QVERIFY(!visible.isEmpty());
            const QImage onScreen = shown.copy(QRect(corner, visible));
            const QImage expected =
                picture.toImage().convertToFormat(QImage::Format_RGB32).copy(QRect({}, visible));
            QVERIFY2(Distance(onScreen, expected) < 0.002,
                     qPrintable(
                         QStringLiteral("%1 from the picture").arg(Distance(onScreen, expected))));
        }

        const QIcon icon = QApplication::windowIcon();
        const auto theme = [](int size) {
            return QImage(size == 32 ? QStringLiteral(ZAVIR2_RESOURCES_DIR "/icon/zavir2-32.png")
                                     : QStringLiteral(ZAVIR2_RESOURCES_DIR "/icon/hicolor/%1x%1/"
                                                                           "zavir2.png")
                                           .arg(size));
        };
        QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                 theme(32).convertToFormat(QImage::Format_ARGB32));
        // Up to the largest picture, 64 px: Qt enlarges none.
        const QImage dense = icon.pixmap(QSize(32, 32), ratio).toImage();
        const int side = std::min(qRound(32 * ratio), 64);
        QCOMPARE(dense.size(), QSize(side, side));
        if (ratio == std::floor(ratio)) {
            int partial = 0;
            for (int y = 0; y < dense.height(); ++y) {
                for (int x = 0; x < dense.width(); ++x) {
                    const int alpha = dense.pixelColor(x, y).alpha();
                    partial += alpha != 0 && alpha != 255 ? 1 : 0;
                }
            }
            QCOMPARE(partial, 0);
        } else {
            // The theme's next picture up: 48 px up to 1.5, 64 px beyond.
            CheckDrawnFromTheDenser(dense, theme(32), theme(32 * ratio <= 48 ? 48 : 64));
        }
    }

    void usesTheChosenFallbackFont() {
        QCOMPARE(QFontInfo(Find<QLabel>("Label1")->font()).family(),
                 QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(Window->font()).family(), QStringLiteral("Liberation Sans"));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Options Qt would act on if the shell passed them on.
    char reverse[] = "-reverse";
    char style[] = "-style";
    char windows[] = "windows";
    char* shellArguments[] = {argv[0], reverse, style, windows, nullptr};
    TApplication application(4, shellArguments);
    TWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
