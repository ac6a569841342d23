/*
 * Adapts the shared day list dialog to holidays. The constructor hands the base its texts and a
 * function that makes the date picker, then fills the list from the settings. pickedEntry turns
 * the chosen date into list text, and the two store methods write one addition or the whole
 * remaining list back.
 */
#include "dialogs/frmHollyday.h"

#include "engine/DayCategory.h"
#include "qtdesktop/Controls.h"
#include "qtdesktop/Help.h"

#include <QDateEdit>
#include <QGroupBox>

namespace dialogs {

namespace {
QDate toQDate(logformat::Date date) {
    const auto parts = logformat::ymd(date);
    return QDate(int(parts.year()), int(unsigned(parts.month())), int(unsigned(parts.day())));
}

constexpr DayListTexts kTexts{"frmHollyday",
                              "Holiday list",
                              "HollydayList",
                              "Holiday list",
                              "The holidays; Delete removes the selected dates",
                              "Add holiday",
                              "Adds the date of the picker to the list",
                              "Closes the holiday list"};
} // namespace

// The separator is put in quotes so that Qt takes it literally even if it holds letters that mean
// something in a date pattern. A "/" gives dd'/'MM'/'yyyy, which shows 5 March 2024 as 05/03/2024.
// An empty separator gives ddMMyyyy, and one that already has a quote is used unchanged.
QString holidayPattern(const std::string& dateSeparator) {
    QString separator = QString::fromStdString(dateSeparator);
    if (!separator.isEmpty() && !separator.contains(QLatin1Char('\'')))
        separator = QLatin1Char('\'') + separator + QLatin1Char('\'');
    return QStringLiteral("dd") + separator + QStringLiteral("MM") + separator + QStringLiteral("yyyy");
}

frmHollyday::frmHollyday(settings::Settings& settings, const engine::LocaleConventions& locale,
                         const logformat::Clock& clock, QWidget* parent)
    : DayListDialog(
          kTexts,
          [&locale](QGroupBox* frame) {
              auto* picker = new QDateEdit(frame);
              picker->setObjectName("valDate");
              // The picker shows its date in the order of the list: day, month,
              // four-figure year.
              qtdesktop::setUpDatePicker(picker, holidayPattern(locale.dateSeparator));
              qtdesktop::describe(picker, "Holiday date", "The date to add, as day, month and year");
              return picker;
          },
          parent),
      m_settings(settings), m_locale(locale), m_valDate(static_cast<QDateEdit*>(picker())) {
    m_valDate->setDate(toQDate(clock.today()));
    showEntries(m_settings.holidays());
    qtdesktop::giveHelp(this, 7);
}

std::string frmHollyday::pickedEntry() const {
    const QDate picked = m_valDate->date();
    // Built from the date's parts with the locale's separator, not copied from the picker's
    // displayed text.
    return engine::holidayText(
        logformat::makeDate(picked.year(), unsigned(picked.month()), unsigned(picked.day())),
        m_locale.dateSeparator);
}

void frmHollyday::storeAdded(const std::string& entry) {
    m_settings.addHoliday(entry);
}

void frmHollyday::storeRemaining(const std::vector<std::string>& entries) {
    m_settings.replaceHolidays(entries);
}

} // namespace dialogs
