#include "engine/LocaleConventions.h"

namespace engine {

LocaleConventions LocaleConventions::english() {
    return LocaleConventions{};
}

LocaleConventions LocaleConventions::indonesian() {
    return {.decimalSeparator = ",",
            .groupSeparator = ".",
            .currencySymbol = "Rp",
            .shortDateFormat = "dd/MM/yyyy",
            .firstDayOfWeek = std::chrono::Monday,
            .language = UiLanguage::Indonesian};
}

} // namespace engine
