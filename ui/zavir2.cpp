#include "zavir2.h"

#include "accessibility.h"
#include "application.h"
#include "menustyle.h"
#include "radiogroup.h"
#include "style.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QWindow>

using zavir2::TChoice;
using zavir2::TDoseField;

namespace {

// What the window does with a control of each kind.
enum class TKind {
    Field,   // a number field, read into the estimate and corrected by it
    Group,   // a choice group, read into the estimate
    Button,  // runs the calculation
    Caption, // a label naming a number field
    Label,   // a fixed label
    Result,  // the label that shows the result
    Picture, // the photograph
};

enum class TFontKind {
    Control, // designed as "Arial Unicode MS", 8 points
    Window,  // the window's own font, designed as "MS Sans Serif", 8 points
    Heading, // designed as "Arial Unicode MS", 12 points
    HeadingBold,
};

// One control of the window, as designed at 96 pixels per inch. A label's
// size is that of its text.
struct TControl {
    const char* Name;
    TKind Kind;
    QRect Geometry;
    TFontKind Font = TFontKind::Control;
    const char* Text = ""; // labels and the button; what the picture shows
    TDoseField Field{};    // a number field, or the one a caption names
    TChoice Choice{};      // choice groups
    int MaxLength = std::numeric_limits<int>::max(); // number fields: no limit unless set
    bool BlackText = false;                          // labels
};

using enum TFontKind;

// The rows are in tab order: the keyboard visits the fields, the groups and
// the button in the order they come here, and skips labels and the picture.
// clang-format off
constexpr TControl Controls[] = {
    {.Name = "Edit1",        .Kind = TKind::Field,   .Geometry = {110, 16, 33, 23},   .Field = TDoseField::Strength, .MaxLength = 3},
    {.Name = "Edit2",        .Kind = TKind::Field,   .Geometry = {7, 206, 121, 23},   .Field = TDoseField::Weight},
    {.Name = "RadioGroup1",  .Kind = TKind::Group,   .Geometry = {156, 215, 189, 57}, .Choice = TChoice::Smoking},
    {.Name = "RadioGroup2",  .Kind = TKind::Group,   .Geometry = {155, 8, 190, 57},   .Choice = TChoice::Effect},
    {.Name = "RadioGroup3",  .Kind = TKind::Group,   .Geometry = {7, 48, 137, 49},    .Choice = TChoice::Beer},
    {.Name = "RadioGroup4",  .Kind = TKind::Group,   .Geometry = {155, 64, 190, 73},  .Choice = TChoice::Snacks},
    {.Name = "RadioGroup5",  .Kind = TKind::Group,   .Geometry = {7, 96, 137, 49},    .Choice = TChoice::Sex},
    {.Name = "RadioGroup6",  .Kind = TKind::Group,   .Geometry = {156, 136, 189, 73}, .Choice = TChoice::Level},
    {.Name = "Edit3",        .Kind = TKind::Field,   .Geometry = {7, 168, 121, 21},   .Font = Window, .Field = TDoseField::Age},
    {.Name = "RadioGroup7",  .Kind = TKind::Group,   .Geometry = {6, 237, 137, 57},   .Choice = TChoice::Hangovers},
    {.Name = "RadioGroup8",  .Kind = TKind::Group,   .Geometry = {352, 216, 185, 57}, .Font = Window, .Choice = TChoice::Place},
    {.Name = "Button1",      .Kind = TKind::Button,  .Geometry = {352, 312, 129, 25}, .Text = "РАСЧЕТ"},
    {.Name = "RadioGroup9",  .Kind = TKind::Group,   .Geometry = {157, 280, 188, 57}, .Font = Window, .Choice = TChoice::Time},
    {.Name = "Label1",       .Kind = TKind::Caption, .Geometry = {7, 16, 90, 15},     .Text = "Крепость напитка", .Field = TDoseField::Strength, .BlackText = true},
    {.Name = "Label7",       .Kind = TKind::Caption, .Geometry = {7, 152, 65, 15},    .Text = "Ваш возраст", .Field = TDoseField::Age},
    {.Name = "Label6",       .Kind = TKind::Caption, .Geometry = {8, 191, 44, 15},    .Text = "Ваш Вес", .Field = TDoseField::Weight},
    {.Name = "Label2",       .Kind = TKind::Label,   .Geometry = {0, 328, 143, 21},   .Font = Heading, .Text = "Вы можете выпить:"},
    {.Name = "Label3",       .Kind = TKind::Result,  .Geometry = {0, 357, 182, 21},   .Font = HeadingBold, .Text = "ПОКА НЕ ИЗВЕСТНО"},
    {.Name = "VersionLabel", .Kind = TKind::Label,   .Geometry = {9, 400, 81, 13},    .Font = Window, .Text = "Версия " ZAVIR2_VERSION " alfa  "},
    {.Name = "Image2",       .Kind = TKind::Picture, .Geometry = {352, 16, 209, 193}, .Text = "Бутылка и стакан"},
};
// clang-format on

// The window looks up each field and each question through the table, so
// the table must hold each exactly once, a caption only after the field it
// names, and one result label.
constexpr int CountRows(TKind kind, auto matches) {
    int count = 0;
    for (const TControl& row : Controls) {
        count += row.Kind == kind && matches(row) ? 1 : 0;
    }
    return count;
}

// Whether the rows of `kind` hold each of `count` keys (0, 1, ...) exactly
// once, and no other.
constexpr bool EachOnce(TKind kind, std::size_t count, auto key) {
    for (std::size_t i = 0; i < count; ++i) {
        if (CountRows(kind, [&](const TControl& row) { return key(row) == i; }) != 1) {
            return false;
        }
    }
    return CountRows(kind, [](const TControl&) { return true; }) == static_cast<int>(count);
}

constexpr std::size_t FieldOf(const TControl& row) {
    return static_cast<std::size_t>(row.Field);
}

constexpr bool CaptionsFollowTheirFields() {
    std::array<bool, TZavir2::FieldCount> made{};
    for (const TControl& row : Controls) {
        if (row.Kind == TKind::Field) {
            made[FieldOf(row)] = true;
        } else if (row.Kind == TKind::Caption && !made[FieldOf(row)]) {
            return false;
        }
    }
    return true;
}

static_assert(EachOnce(TKind::Field, TZavir2::FieldCount, FieldOf),
              "each number field once in the control table");
static_assert(EachOnce(TKind::Group, zavir2::ChoiceCount,
                       [](const TControl& row) { return static_cast<std::size_t>(row.Choice); }),
              "each question once in the control table");
static_assert(CaptionsFollowTheirFields(), "a caption comes after the field it names");
static_assert(EachOnce(TKind::Result, 1, [](const TControl&) { return std::size_t{0}; }),
              "one result label");

QFont MakeFont(TFontKind kind) {
    return kind == Heading || kind == HeadingBold ? StandInFont(16, kind == HeadingBold)
                                                  : StandInFont();
}

// The photograph at its natural size of 213 x 198, drawn pixel for pixel on
// the screen: at the screen's density, from a render at least that dense
// (the one made at twice the size on any denser screen) scaled down smoothly,
// so that it is never enlarged and never soft. Each render is kept as the
// decoded pixels of its baseline JPEG.
QPixmap Picture(qreal devicePixelRatio) {
    if (devicePixelRatio <= 1) {
        return QPixmap::fromImage(ReadPixels(QStringLiteral(":/picture/bottle.pixels")));
    }
    QImage dense = ReadPixels(QStringLiteral(":/picture/bottle@2x.pixels"));
    const QSize natural = dense.size() / 2;
    const QSize onScreen(qRound(natural.width() * devicePixelRatio),
                         qRound(natural.height() * devicePixelRatio));
    if (onScreen.width() < dense.width()) {
        dense = dense.scaled(onScreen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap sharp = QPixmap::fromImage(dense);
    sharp.setDevicePixelRatio(std::min<qreal>(devicePixelRatio, 2));
    return sharp;
}

// A row's control with its name, font and designed place.
template <class TWidget> TWidget* Place(TWidget* control, const TControl& row) {
    control->setObjectName(QString::fromUtf8(row.Name));
    control->setFont(MakeFont(row.Font));
    control->setGeometry(row.Geometry);
    return control;
}

TRadioGroup* MakeGroup(const TControl& row, QWidget* client) {
    const zavir2::TChoiceGroup& group = zavir2::ChoiceGroup(row.Choice);
    QStringList items;
    for (const zavir2::TChoiceItem& item : group.Items) {
        items << QString::fromUtf8(item.Caption.data(), std::ssize(item.Caption));
    }
    return Place(new TRadioGroup(QString::fromUtf8(group.Caption.data(), std::ssize(group.Caption)),
                                 items, group.Default, client),
                 row);
}

// Sized to its text, which it keeps on one line.
QLabel* MakeLabel(const TControl& row, QWidget* client) {
    auto* label = Place(new QLabel(QString::fromUtf8(row.Text), client), row);
    label->adjustSize();
    return label;
}

QLabel* MakePicture(const TControl& row, QWidget* client) {
    auto* picture = Place(new QLabel(client), row);
    picture->setPixmap(Picture(qApp->devicePixelRatio()));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setAccessibleName(QString::fromUtf8(row.Text));
    return picture;
}

// The credits and the acknowledgements name nobody real.
const char* const VersionText =
    "Автор: Вася Пупкин, Программинг: Петя Огурцов и Коля Рассольников Новые версии прграммы "
    "можно обнаружить на http://zavir2.example.org";
const char* const ThanksText =
    "Особые благодарности: Маша Закусочкина и Федя Стаканов Также компании \"Рога и копыта\" "
    "http://roga-i-kopyta.example.com ";
const char* const WarningText =
    "Господа ! Помните - в учебнике по судебной медицине написано, что 400гр единоразового "
    "приема водки ведет к смертельному исходу ";

} // namespace

TZavir2::TZavir2(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Zavir2"));
    setWindowTitle(QStringLiteral("Zavir2"));
    setFont(MakeFont(Window));

    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("ClientScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("Client"));
    client->setMinimumSize(ClientExtent);
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    CreateControls(client);
    InkBlackLabels();
    scroller->setWidget(client);
    setCentralWidget(scroller);
    CreateMenu();

    move(DesignedFrame.topLeft());
    resize(DesignedFrame.size());

    QLineEdit* first = Field(TDoseField::Strength);
    first->setFocus();
    first->selectAll();
}

void TZavir2::CreateControls(QWidget* client) {
    const zavir2::TDoseInput initial;
    QWidget* previousTabStop = nullptr;
    auto tabStop = [&](QWidget* control) {
        if (previousTabStop != nullptr) {
            setTabOrder(previousTabStop, control);
        }
        previousTabStop = control;
    };
    for (const TControl& row : Controls) {
        switch (row.Kind) {
        case TKind::Field: {
            auto* edit = Place(new TNumberField(client), row);
            edit->setMaxLength(row.MaxLength);
            edit->setText(QString::fromStdString(initial.Text(row.Field)));
            Fields[static_cast<std::size_t>(row.Field)] = edit;
            tabStop(edit);
            break;
        }
        case TKind::Group: {
            TRadioGroup* group = MakeGroup(row, client);
            Groups[static_cast<std::size_t>(row.Choice)] = group;
            tabStop(group);
            break;
        }
        case TKind::Button: {
            auto* button = Place(new QPushButton(QString::fromUtf8(row.Text), client), row);
            // Enter presses the button when it has the focus; it is no default
            // button, so Enter in a field does nothing.
            button->setAutoDefault(true);
            ConnectHandler(button, &QPushButton::clicked, this, &TZavir2::Button1Click);
            tabStop(button);
            break;
        }
        case TKind::Caption:
        case TKind::Label: {
            QLabel* label = MakeLabel(row, client);
            if (row.Kind == TKind::Caption) {
                // The field's name for screen readers; the fields come first.
                label->setBuddy(Field(row.Field));
            }
            if (row.BlackText) {
                BlackLabels.push_back(label);
            }
            break;
        }
        case TKind::Result:
            Label3 = MakeLabel(row, client);
            Announcer = new TAnnouncer(client);
            break;
        case TKind::Picture:
            MakePicture(row, client);
            break;
        }
    }
}

// Black, as designed, wherever black reads on what the label stands on (4.5:1,
// WCAG's least for text); on a dark palette the palette's own text colour.
// The label draws in the colour of the text on its parent's background.
void TZavir2::InkBlackLabels() {
    for (QLabel* label : BlackLabels) {
        const QWidget* parent = label->parentWidget();
        const QColor background = parent->palette().color(parent->backgroundRole());
        const QColor text = parent->palette().color(label->foregroundRole());
        QPalette palette = label->palette();
        palette.setColor(label->foregroundRole(),
                         ReadableOn(background, 4.5, {QColor(Qt::black), text}));
        label->setPalette(palette);
    }
}

void TZavir2::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        InkBlackLabels();
    }
}

void TZavir2::CreateMenu() {
    struct TMenuRow {
        const char* Name;
        const char* Caption;
        void (TZavir2::*Handler)();
    };
    const TMenuRow items[] = {
        {"texct1", "Версия", &TZavir2::texct1Click},
        {"N2", "Благодарности", &TZavir2::N2Click},
        {"N3", "ВАЖНО !!!", &TZavir2::N3Click},
    };

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto* style = new TMenuStyle;
    style->setParent(this);
    bar->setStyle(style);
    QMenu* menu = bar->addMenu(QStringLiteral("О программе"));
    menu->setObjectName(QStringLiteral("N1"));
    menu->setStyle(style);
    for (const TMenuRow& row : items) {
        QAction* action = menu->addAction(QString::fromUtf8(row.Caption));
        action->setObjectName(QString::fromUtf8(row.Name));
        // Queued: the handler waits in a modal notice, and whoever chose the
        // item (the menu, or a screen reader asking over D-Bus) should not
        // wait with it.
        ConnectHandler(action, &QAction::triggered, this, row.Handler, Qt::QueuedConnection);
    }
    // The menu has no mnemonics; F10 opens it from the keyboard, as on other
    // desktops.
    auto* openMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenu, &QShortcut::activated, menu,
            [bar, menu] { bar->setActiveAction(menu->menuAction()); });
}

QLineEdit* TZavir2::Field(TDoseField field) const {
    return Fields[static_cast<std::size_t>(field)];
}

void TZavir2::Button1Click() {
    zavir2::TDoseInput input;
    for (TDoseField field : {TDoseField::Strength, TDoseField::Age, TDoseField::Weight}) {
        input.Text(field) = Field(field)->text().toStdString();
    }
    for (std::size_t i = 0; i < zavir2::ChoiceCount; ++i) {
        input.Choices[i] = Groups[i]->ItemIndex();
    }

    const zavir2::TDoseOutcome outcome = zavir2::CalculateDose(input);
    for (const zavir2::TDoseEvent& event : outcome.Events) {
        const QString text = QString::fromStdString(event.Text);
        if (event.Kind == zavir2::TDoseEvent::TKind::Notice) {
            ShowMessage(text);
        } else {
            Field(event.Field)->setText(text);
        }
    }
    if (const zavir2::TDoseFailure* failure = outcome.Failure()) {
        ShowErrorReport(QString::fromStdString(failure->Message));
        return;
    }
    Label3->setText(QString::fromStdString(outcome.Result()->Sentence));
    Label3->adjustSize();
    // A screen reader's user hears the result too, after the notices, while
    // the focus stays where it was.
    Announcer->Announce(Label3->text());
}

void TZavir2::texct1Click() {
    ShowMessage(QString::fromUtf8(VersionText));
}

void TZavir2::N2Click() {
    ShowMessage(QString::fromUtf8(ThanksText));
}

void TZavir2::N3Click() {
    ShowMessage(QString::fromUtf8(WarningText));
}

QRect TZavir2::StartFrame(const QMargins& frame, int menuBarHeight, const QRect& available) {
    const QSize needed = ClientExtent.grownBy({0, menuBarHeight, 0, 0}).grownBy(frame);
    // A screen being plugged in or out can report no free area for a moment:
    // the window then takes its designed place rather than none at all.
    if (available.isEmpty()) {
        return {DesignedFrame.topLeft(), DesignedFrame.size().expandedTo(needed)};
    }
    const QSize size = DesignedFrame.size().expandedTo(needed).boundedTo(available.size());
    const QPoint lastCorner =
        available.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1);
    return {QPoint(std::clamp(DesignedFrame.left(), available.left(), lastCorner.x()),
                   std::clamp(DesignedFrame.top(), available.top(), lastCorner.y())),
            size};
}

// The designed size is the outer one: once the frame is known, the client
// gives up the frame's share, unless the frame is so thick that the controls
// would no longer fit. A window manager tells the frame's size only after the
// window is shown, when it moves the window into its frame; that is still
// before the first paint, so the window is never seen at another size.
void TZavir2::FitIntoDesignedFrame() {
    const std::optional<QMargins> frame = FrameWait.Known(*this);
    if (!frame) {
        return;
    }
    const QRect outer =
        StartFrame(*frame, menuBar()->sizeHint().height(), screen()->availableGeometry());
    resize(outer.size().shrunkBy(*frame));
    move(outer.topLeft());
}

void TZavir2::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitIntoDesignedFrame();
}

void TZavir2::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitIntoDesignedFrame();
}
