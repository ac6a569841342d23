#pragma once

#include <QPixmap>

namespace dialogs {

// The program's picture: a meter dial, drawn so that it needs no image file.
QPixmap dialLogo(int size);

} // namespace dialogs
