#include "engine/LocaleConventions.h"

namespace engine {

LocaleConventions LocaleConventions::english() { return LocaleConventions{}; }

LocaleConventions LocaleConventions::indonesian() {
    LocaleConventions c;
    c.decimalSeparator = ",";
    c.groupSeparator = ".";
    c.currencySymbol = "Rp";
    c.currencyPosition = 0;
    c.shortDateFormat = "dd/MM/yyyy";
    c.dateSeparator = "/";
    c.firstDayOfWeek = std::chrono::Monday;
    c.language = UiLanguage::Indonesian;
    return c;
}

} // namespace engine
