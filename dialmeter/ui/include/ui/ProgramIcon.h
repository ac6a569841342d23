#pragma once

#include <QIcon>

namespace ui {

// The main program's icon in the icon theme's sizes (16 to 256 pixels), compiled in so that the
// window shows it wherever the program runs from.
QIcon programIcon();

} // namespace ui
