#include "dialogs.h"

#include "framewait.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The text as a label wrapped to at most half the screen's width. A text too
// long for that (a word wider than the limit, or more lines than two thirds of
// the screen hold) goes into a read-only box that wraps anywhere and scrolls,
// so that the dialog and its button always stay on the screen.
QWidget* MakeText(const QString& text, const QRect& screen, QWidget* parent) {
    const int maxWidth = screen.width() / 2;
    const int maxHeight = screen.height() * 2 / 3;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    const QRect bounds =
        label->fontMetrics().boundingRect(QRect(0, 0, maxWidth, maxHeight), Qt::TextWordWrap, text);
    const int width = std::min(bounds.width(), maxWidth);
    if (bounds.width() <= maxWidth && label->heightForWidth(width) <= maxHeight) {
        label->setFixedWidth(width);
        return label;
    }
    delete label;
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("Text"));
    box->setReadOnly(true);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setPlainText(text);
    box->setFixedSize(maxWidth, maxHeight);
    box->setFrameShape(QFrame::NoFrame);
    box->viewport()->setAutoFillBackground(false);
    return box;
}

// A dialog centred on the screen by its frame, rather than by its client area
// alone, at whatever size its layout settles on. The frame is known only once
// the window manager has put it around the shown dialog; until then it is
// taken to be that of the window the dialog opens over (one window manager
// draws both), and should it turn out otherwise (a dialog that cannot be
// resized may have no grip) the dialog is moved, once.
class TCentredDialog : public QDialog {
public:
    TCentredDialog(QWidget* parent, const QRect& area) : QDialog(parent), Area(area) {}

    // Draws an edge round the dialog, as a frame has, where nobody frames it.
    void SetEdged() { Edged = true; }

    // Centres the dialog from now on; called before it is shown.
    void Centre() {
        QWindow* over = parentWidget() != nullptr ? parentWidget()->windowHandle() : nullptr;
        Frame = over != nullptr ? over->frameMargins() : QMargins();
        Centring = true;
        Place();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        if (Edged) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::Shadow));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        if (Centring) {
            Place();
        }
    }

    void moveEvent(QMoveEvent* event) override {
        QDialog::moveEvent(event);
        if (!Centring) {
            return;
        }
        if (const std::optional<QMargins> frame = FrameWait.Known(*this)) {
            Frame = *frame;
            Place();
        }
    }

private:
    // By the frame's corner: the window manager puts the frame there and
    // moves the dialog into it, which tells the dialog its frame.
    void Place() {
        const QPoint corner =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().grownBy(Frame), Area)
                .topLeft();
        if (corner != pos()) {
            move(corner);
        }
    }

    QRect Area;
    QMargins Frame;
    bool Centring = false;
    TFrameWait FrameWait;
    bool Edged = false;
};

// Where Qt frames the windows (Wayland under weston or GNOME), its frame
// offers minimise, and a minimised notice could not be brought back, its
// window blocked: there a dialog draws its own caption bar instead. Qt frames
// them where the window the dialog opens over has frame margins (a compositor
// that frames them, KWin or sway, leaves none); with no window, it is assumed.
bool DrawsOwnCaption(const QWidget* over) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return false;
    }
    const QWindow* window = over != nullptr ? over->windowHandle() : nullptr;
    return window == nullptr || !window->frameMargins().isNull();
}

// The width a caption needs in a title bar: its text in the title font, and
// room on either side for the bar's buttons, as the desktop centres the
// caption over the whole bar and cuts it where it meets them. The desktop's
// title font may be larger than the program's, so the larger of the two.
int CaptionWidth(const QString& caption) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const QFont own = QApplication::font("QMdiSubWindowTitleBar");
    if (QFontInfo(own).pixelSize() > QFontInfo(font).pixelSize()) {
        font = own;
    }
    const QFontMetrics metrics(font);
    const int button = metrics.height() * 2;
    return metrics.horizontalAdvance(caption) + 2 * (2 * button);
}

class TCaptionBar : public QWidget {
public:
    TCaptionBar(const QString& caption, QDialog* dialog) : QWidget(dialog) {
        setObjectName(QStringLiteral("Caption"));
        setBackgroundRole(QPalette::Mid);
        setAutoFillBackground(true);
        auto* title = new QLabel(caption, this);
        title->setTextFormat(Qt::PlainText);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("CloseBox"));
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setAccessibleName(QStringLiteral("Закрыть"));
        QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 2, 2, 2);
        row->addWidget(title, 1);
        row->addWidget(close);
    }

protected:
    // Dragging the bar moves the dialog, as a frame's title bar would.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
            window()->windowHandle()->startSystemMove();
        }
    }
};

// The window a dialog belongs to, so that it stays above it and on its
// screen: the active one, or, when none of the program's windows is active
// (a screen reader pressing a button while another program has the focus),
// the main window.
QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::find_if(windows.begin(), windows.end(), [](QWidget* window) {
        return qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible();
    });
    return main != windows.end() ? *main : nullptr;
}

void ShowDialog(const QString& caption, const QString& text, const QIcon& icon,
                const QString& objectName) {
    QWidget* over = Owner();
    QScreen* screen = over != nullptr ? over->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    TCentredDialog dialog(over, available);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    QVBoxLayout* layout = outer;
    if (DrawsOwnCaption(over)) {
        // The caption bar and the body inside a one-pixel edge.
        dialog.setWindowFlag(Qt::FramelessWindowHint);
        dialog.SetEdged();
        const QMargins margins = outer->contentsMargins();
        outer->setContentsMargins(1, 1, 1, 1);
        outer->setSpacing(0);
        outer->addWidget(new TCaptionBar(caption, &dialog));
        layout = new QVBoxLayout;
        layout->setContentsMargins(margins);
        outer->addLayout(layout);
    } else {
        // The caption shows whole in the desktop's title bar.
        const QMargins margins = outer->contentsMargins();
        outer->addStrut(CaptionWidth(caption) - margins.left() - margins.right());
    }

    auto* row = new QHBoxLayout;
    if (!icon.isNull()) {
        auto* image = new QLabel(&dialog);
        image->setObjectName(QStringLiteral("Icon"));
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        image->setPixmap(icon.pixmap(size, size));
        image->setAlignment(Qt::AlignTop);
        row->addWidget(image);
    }
    row->addWidget(MakeText(text, available, &dialog), 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    ok->setFocus();

    // Centred on the screen rather than on the window, wherever that is.
    dialog.adjustSize();
    dialog.Centre();
    dialog.exec();
}

} // namespace

void ShowNoticeDialog(const QString& caption, const QString& text) {
    ShowDialog(caption, text, QIcon(), QStringLiteral("Notice"));
}

void ShowErrorDialog(const QString& caption, const QString& text) {
    ShowDialog(caption, text, QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical),
               QStringLiteral("ErrorReport"));
}
