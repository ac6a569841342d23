#include "dialogs/frmHollyday.h"

#include "KeyPreview.h"
#include "ListEditing.h"

#include "engine/DayCategory.h"
#include "qtdesktop/Controls.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

namespace {
QDate toQDate(logformat::Date date) {
    const auto parts = logformat::ymd(date);
    return QDate(int(parts.year()), int(unsigned(parts.month())), int(unsigned(parts.day())));
}
} // namespace

QString holidayPattern(const std::string& dateSeparator) {
    QString separator = QString::fromStdString(dateSeparator);
    if (!separator.isEmpty() && !separator.contains(QLatin1Char('\'')))
        separator = QLatin1Char('\'') + separator + QLatin1Char('\'');
    return QStringLiteral("dd") + separator + QStringLiteral("MM") + separator + QStringLiteral("yyyy");
}

frmHollyday::frmHollyday(engine::Settings& settings, const engine::LocaleConventions& locale,
                         const logformat::Clock& clock, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_locale(locale) {
    setObjectName("frmHollyday");
    setWindowTitle("Holiday list");
    setModal(true);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName("Frame1");
    m_valDate = new QDateEdit(m_frame1);
    m_valDate->setObjectName("valDate");
    // The picker shows its date in the order of the list: day, month, four-figure year.
    qtdesktop::setUpDatePicker(m_valDate, holidayPattern(locale.dateSeparator));
    qtdesktop::describe(m_valDate, "Holiday date", "The date to add, as day, month and year");
    m_list = new QListWidget(m_frame1);
    m_list->setObjectName("HollydayList");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    qtdesktop::describe(m_list, "Holiday list", "The holidays; Delete removes the selected dates");
    auto* frameLayout = new QVBoxLayout(m_frame1);
    frameLayout->addWidget(m_valDate);
    frameLayout->addWidget(m_list);

    m_cmdAdd = new QPushButton("Add", this);
    m_cmdAdd->setObjectName("cmdAdd");
    m_cmdAdd->setDefault(true);
    m_cmdExit = new QPushButton("Exit", this);
    m_cmdExit->setObjectName("cmdExit");
    qtdesktop::describe(m_cmdAdd, "Add holiday", "Adds the date of the picker to the list");
    qtdesktop::describe(m_cmdExit, "Exit", "Closes the holiday list");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdExit);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_frame1, 1);
    layout->addLayout(buttons);
    resize(320, 280);

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmHollyday::cmdAdd_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    for (const std::string& date : m_settings.holidays())
        m_list->addItem(QString::fromStdString(date));
    m_valDate->setDate(toQDate(clock.today()));
    installKeyPreview(this);
}

void frmHollyday::cmdAdd_Click() {
    const QDate picked = m_valDate->date();
    const std::string date = engine::holidayText(
        logformat::makeDate(picked.year(), unsigned(picked.month()), unsigned(picked.day())),
        m_locale.dateSeparator);
    const QString text = QString::fromStdString(date);
    if (listHolds(m_list, text))
        return;
    m_list->addItem(text);
    m_settings.addHoliday(date);
    m_changed = true;
}

void frmHollyday::deleteSelected() {
    std::vector<std::string> remaining;
    if (!removeSelected(m_list, remaining))
        return;
    m_settings.replaceHolidays(remaining);
    m_changed = true;
}

bool frmHollyday::Form_KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdAdd_Click();
        return true;
    }
    if (key == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    return false;
}

bool frmHollyday::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmHollyday::keyPressEvent(QKeyEvent* event) {
    if (!Form_KeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
