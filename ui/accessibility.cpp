#include "accessibility.h"

#include <utility>

#include <QAccessibleWidget>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtGlobal>

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

// A line edit presented as Qt's own interface presents it, through the line
// edit's public functions, but for its text attributes: one run, with no
// attribute, over the whole text. What it shows is what it reads: a field
// that echoes no text or stars reads those.
class TFieldAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit TFieldAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    QString Shown() const {
        return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : Edit()->displayText();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Value ? Shown() : QAccessibleWidget::text(type);
    }
    void setText(QAccessible::Text type, const QString& text) override {
        if (type == QAccessible::Value) {
            Edit()->setText(text);
        } else {
            QAccessibleWidget::setText(type, text);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The text interface.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = length;
        return {};
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Edit()->hasSelectedText()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = Edit()->selectionEnd();
        }
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Edit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            Edit()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    // Where a character is drawn, for magnifiers and mouse review: from the
    // start of the text area, as the left-aligned fields draw it while their
    // text fits, which a number's does.
    QRect characterRect(int offset) const override {
        const QString text = Shown();
        if (offset < 0 || offset >= text.size()) {
            return {};
        }
        QStyleOptionFrame option;
        option.initFrom(Edit());
        option.lineWidth =
            Edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, Edit());
        const QRect area = Edit()
                               ->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, Edit())
                               .marginsRemoved(Edit()->textMargins());
        const QFontMetrics metrics = Edit()->fontMetrics();
        // Qt's line edit keeps this much space before its text.
        constexpr int margin = 2;
        const int left = area.left() + margin + metrics.horizontalAdvance(text.left(offset));
        const QRect box(left, area.top() + (area.height() - metrics.height()) / 2,
                        metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return {Edit()->mapToGlobal(box.topLeft()), box.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // The editable text interface.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override {
        Edit()->setCursorPosition(offset);
        Edit()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Edit()->setSelection(startOffset, endOffset - startOffset);
        Edit()->insert(text);
    }
};

QAccessibleInterface* MakeFieldAccessible(const QString&, QObject* object) {
    auto* field = qobject_cast<TNumberField*>(object);
    return field != nullptr ? new TFieldAccessible(field) : nullptr;
}

// A notification, named after what it says.
QAccessibleInterface* MakeAnnouncerAccessible(const QString&, QObject* object) {
    auto* announcer = qobject_cast<TAnnouncer*>(object);
    return announcer != nullptr ? new QAccessibleWidget(announcer, QAccessible::Notification)
                                : nullptr;
}

// Once for the application, however many windows it makes: Qt asks every
// installed factory in turn for each object.
void InstallFactories() {
    static const bool installed = (QAccessible::installFactory(MakeFieldAccessible),
                                   QAccessible::installFactory(MakeAnnouncerAccessible), true);
    (void)installed;
}

#endif

} // namespace

TNumberField::TNumberField(QWidget* parent) : QLineEdit(parent) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    InstallFactories();
#endif
}

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    InstallFactories();
#endif
    setObjectName(QStringLiteral("Announcer"));
    hide();
}

void TAnnouncer::Announce(const QString& text) {
    Pending = text;
    if (window()->isActiveWindow()) {
        Raise();
    } else {
        window()->installEventFilter(this);
    }
}

bool TAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        watched->removeEventFilter(this);
        // Once the window's activation and its focus have reached the screen
        // reader.
        QMetaObject::invokeMethod(this, &TAnnouncer::Raise, Qt::QueuedConnection);
    }
    return false;
}

void TAnnouncer::Raise() {
    if (Pending.isNull()) {
        return;
    }
    const QString text = std::exchange(Pending, QString());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(window(), text);
    QAccessible::updateAccessibility(&announcement);
#else
    // Orca speaks a notification when it is shown. The widget stays hidden,
    // so that nothing changes on the screen; the screen reader is told it
    // appeared.
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
    Q_EMIT Raised(text);
}
