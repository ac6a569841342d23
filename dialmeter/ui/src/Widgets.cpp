/*
 * Holds the helpers that the pages share: makers for placed and named controls, spin arrows, a tab
 * bar that remembers its sizes, column fitting, and the message boxes for failures. The pieces are
 * largely independent. The makers give each new control a parent, which then owns it.
 */
#include "Widgets.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "qtdesktop/Accessible.h"
#include "qtdesktop/Controls.h"

namespace ui {

QLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, const char* name) {
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text, const char* name, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Inside a dialog, Qt would otherwise let Enter press a button that merely has the focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect geometry, const QString& toolTip) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    if (!toolTip.isEmpty())
        edit->setToolTip(toolTip);
    return edit;
}

namespace {
// Selects the text after a mouse release. The filter sees the release before the box does, so the
// selection is put off to the next turn of the event loop, where the box's own handling can no
// longer undo it. Returning false lets the event go on to the box, and a box deleted in the
// meantime cancels the call.
class SelectAllOnClick : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
};
} // namespace

void selectAllOnClick(QLineEdit* edit) {
    // The box is the filter's parent, so the filter lives exactly as long as it is needed.
    edit->installEventFilter(new SelectAllOnClick(edit));
}

// The box must already have its final geometry and accessible name, since both are read once here.
UpDown::UpDown(QWidget* parent, const char* name, QLineEdit* buddy, int minimum, int maximum)
    : QWidget(parent), m_buddy(buddy), m_minimum(minimum), m_maximum(maximum) {
    setObjectName(QString::fromLatin1(name));
    QRect box = buddy->geometry();
    // QRect::right() is the last pixel inside the box: at x 10 and width 50 it is 59, so the
    // arrows start at 60.
    setGeometry(box.right() + 1, box.top(), 16, box.height());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton* arrows[2];
    for (int direction : {1, -1}) {
        auto* button = new QToolButton(this);
        button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setObjectName(direction > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        button->setAutoRepeat(true);
        // A press leaves the keyboard focus where it was, and Tab does not stop at the arrows.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
        arrows[direction > 0 ? 0 : 1] = button;
    }
    // The arrows are named with their box, which is described before them.
    qtdesktop::describeArrows(arrows[0], arrows[1], buddy->accessibleName());
}

// Text without a usable whole number counts as 0. The sum is made in 64 bits, so it cannot
// overflow before it is clamped. In a range of 0 to 59, a step up from 59 stays at 59, and a step
// down from 200 lands on 59.
void UpDown::step(int by) {
    const std::optional<settings::BoxNumber> number = settings::typedNumber(ss(m_buddy->text()));
    const int64_t value = int64_t(number ? number->whole.value_or(0) : 0) + by;
    m_buddy->setText(QString::number(std::clamp<int64_t>(value, m_minimum, m_maximum)));
}

QSize MeasuredTabBar::tabSizeHint(int index) const {
    if (index < 0 || index >= count())
        return QTabBar::tabSizeHint(index);
    if (m_measures.size() != size_t(count()))
        m_measures.resize(size_t(count()));
    Measure& measure = m_measures[size_t(index)];
    QString text = tabText(index);
    // A new entry has an invalid size and is measured at its first use. Comparing caption and
    // shape catches a renamed tab without a separate notice.
    if (!measure.size.isValid() || measure.text != text || measure.shape != shape())
        measure = {text, shape(), QTabBar::tabSizeHint(index)};
    return measure.size;
}

void MeasuredTabBar::tabInserted(int index) {
    // The indexes of later tabs shift, so the kept sizes would belong to the wrong captions.
    m_measures.clear();
    QTabBar::tabInserted(index);
}

void MeasuredTabBar::tabRemoved(int index) {
    m_measures.clear();
    QTabBar::tabRemoved(index);
}

void MeasuredTabBar::changeEvent(QEvent* event) {
    // A new font or style changes the sizes while caption and shape stay equal, which the
    // comparison in tabSizeHint cannot see.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measures.clear();
    QTabBar::changeEvent(event);
}

// Works in two passes: the first adds up what the columns want and could spare, the second hands
// out the widths. Without columns it returns early, which also keeps the division by their number
// valid.
void fitColumns(QTreeView* list, const QStringList& samples) {
    QHeaderView* header = list->header();
    const int columns = header->count();
    if (columns == 0)
        return;
    const int room = list->width() - 2 * list->frameWidth() -
                     list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) - 2;
    const QFontMetrics metrics(list->font());
    const QFontMetrics headerMetrics(header->font());
    // A cell's text stands between the margins the style gives an item view's cell.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 8;
    // What a column wants is its heading's size hint (which keeps room for the sort indicator) or
    // its sample; what it needs is its heading's text and its sample. When the list is too narrow
    // for all that is wanted, the columns give up what they want beyond what they need first.
    std::vector<int> wanted(size_t(columns), 0);
    std::vector<int> needed(size_t(columns), 0);
    int total = 0;
    int spare = 0;
    for (int column = 0; column < columns; ++column) {
        const QString heading = header->model()->headerData(column, Qt::Horizontal).toString();
        int need = headerMetrics.horizontalAdvance(heading) + margin;
        if (column < samples.size() && !samples[column].isEmpty())
            need = std::max(need, metrics.horizontalAdvance(samples[column]) + margin);
        const int want = std::max(need, header->sectionSizeHint(column));
        wanted[size_t(column)] = want;
        needed[size_t(column)] = std::min(need, want);
        total += want;
        spare += want - needed[size_t(column)];
    }
    // Take two columns that each want 120 and need 100, so total is 240 and spare 40. With room
    // for 260 each gets 120 + 20 / 2 = 130. With 220 the excess of 20 fits into spare, and each
    // gets 120 - 20 * 20 / 40 - 1 = 109. With 150 it does not, and each gets 100 * 150 / 200 = 75.
    const int excess = total - room;
    int given = 0;
    for (int column = 0; column < columns; ++column) {
        const int want = wanted[size_t(column)];
        const int slack = want - needed[size_t(column)];
        int width = want + (room - total) / columns;
        // The division rounds down what a column gives up; the extra pixel makes up for that, so
        // the sum stays within the room.
        if (excess > 0 && excess <= spare)
            width = want - int(int64_t(slack) * excess / std::max(spare, 1)) - 1;
        else if (excess > 0)
            width = int(int64_t(needed[size_t(column)]) * room / (total - spare));
        // The last column gets no more than the others have left over.
        if (column == columns - 1)
            width = std::min(width, room - given);
        list->setColumnWidth(column, std::max(width, 1));
        given += width;
    }
}

// Stops at the first stored value; with no keys at all the answer is false.
bool anyStored(settings::Settings& settings, std::span<const settings::Key<settings::form::Integer>> keys) {
    for (settings::SettingKey key : keys)
        if (!settings.stored(key).empty())
            return true;
    return false;
}

winglue::Message errorNumberMessage(int number, const std::string& description) {
    return {"Dialmeter", "Error number: " + std::to_string(number) + "\r\n" + description,
            winglue::MsgIcon::Critical, winglue::MsgButtons::Ok};
}

winglue::Message infoMessage(const std::string& text) {
    return {"Dialmeter", text, winglue::MsgIcon::Information, winglue::MsgButtons::Ok};
}

winglue::Message currentFailureMessage() {
    qtdesktop::NumberedFailure failure = qtdesktop::currentFailure();
    return errorNumberMessage(failure.number, failure.description);
}

// Adds only the wording to the shared guard, so a failure caught here reads the same as one
// reported through currentFailureMessage.
bool runHandler(winglue::DesktopServices& desktop, const std::function<void()>& work) noexcept {
    return qtdesktop::runHandler(desktop, work, [](const qtdesktop::NumberedFailure& failure) {
        return errorNumberMessage(failure.number, failure.description);
    });
}

} // namespace ui
