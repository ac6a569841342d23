#pragma once

#include "engine/LocaleConventions.h"

#include <QLocale>

namespace ui {

// The user's conventions for numbers, money, dates and the week, from a Qt locale.
engine::LocaleConventions localeConventions(const QLocale& locale);

} // namespace ui
