/*
 * Fills the engine's conventions from a QLocale, by Qt's getters where one fits and otherwise by
 * inspecting samples: a formatted amount of 1.0 and the short date pattern.
 */
#include "qtdesktop/QtLocale.h"

namespace qtdesktop {

engine::LocaleConventions localeConventions(const QLocale& locale) {
    engine::LocaleConventions conventions;
    if (locale.language() == QLocale::C)
        return engine::LocaleConventions::english();
    conventions.decimalSeparator = locale.decimalPoint().toStdString();
    conventions.groupSeparator = locale.groupSeparator().toStdString();
    // A locale without a group separator gets size 0; any other gets groups of three.
    conventions.groupSize = conventions.groupSeparator.empty() ? 0 : 3;
    conventions.leadingZero = true;
    QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    conventions.currencySymbol = symbol.toStdString();
    QString one = locale.toCurrencyString(1.0);
    bool before = one.startsWith(symbol);
    bool spaced = before ? one.mid(symbol.size(), 1).trimmed().isEmpty()
                         : one.left(one.size() - symbol.size()).right(1).trimmed().isEmpty();
    // An odd value puts the symbol after the amount, and adding 2 means a space between: "$1.00"
    // gives 0, "1,00 €" gives 3.
    conventions.currencyPosition = before ? (spaced ? 2 : 0) : (spaced ? 3 : 1);
    QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    conventions.shortDateFormat = shortDate.toStdString();
    for (QChar c : shortDate)
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')) {
            conventions.dateSeparator = QString(c).toStdString();
            break;
        }
    // Qt numbers Monday 1 to Sunday 7, chrono starts with Sunday at 0: 7 % 7 gives 0.
    conventions.firstDayOfWeek = std::chrono::weekday{unsigned(locale.firstDayOfWeek()) % 7};
    conventions.language = locale.language() == QLocale::Indonesian ? engine::UiLanguage::Indonesian
                                                                    : engine::UiLanguage::English;
    return conventions;
}

} // namespace qtdesktop
