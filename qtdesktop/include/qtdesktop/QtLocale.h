#pragma once

#include "engine/LocaleConventions.h"

#include <QLocale>

namespace qtdesktop {

// The user's conventions for numbers, money, dates and the week, from a Qt locale.
engine::LocaleConventions localeConventions(const QLocale& locale);

} // namespace qtdesktop
