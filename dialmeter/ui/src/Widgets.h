#pragma once

#include "qtdesktop/Controls.h"
#include "qtdesktop/Guard.h"

#include "settings/NumberBox.h"
#include "settings/Settings.h"
#include "winglue/Desktop.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace ui {

// Texts between the settings (UTF-8) and the widgets.
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text) {
    return text.toStdString();
}

// Positions in the window's design unit: 15 twips to the pixel.
constexpr int tw(int twips) {
    return twips / 15;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, const char* name = nullptr);
QPushButton* makeButton(QWidget* parent, const QString& text, const char* name, QRect geometry);
QLineEdit* makeEdit(QWidget* parent, const char* name, QRect geometry, const QString& toolTip = {});

// Writes a key only when the file does not already hold that value, so that filling the boxes
// at load and a search's reload leave the file alone. A key with a form is written through it.
template <class SomeKey>
void writeChanged(settings::Settings& settings, SomeKey key, const std::string& value) {
    if (settings.stored(key) != value)
        settings.write(key, value);
}

// A change of a number box that stores its text under one key (a free time, the monthly fee): the
// box's rule settles the text, which is then stored in the settings' form through the key's form. The first
// form is for a box kept while its page is not built and returns the settled text; the second for the box on
// the screen.
template <class SomeKey>
QString storeSettled(settings::NumberBox& rule, const QString& text, SomeKey key,
                     settings::Settings& settings, winglue::DesktopServices& desktop) {
    const settings::BoxChange change = qtdesktop::settle(rule, text, desktop);
    writeChanged(settings, key, change.stored);
    return qs(change.text);
}
template <class SomeKey>
void storeSettled(settings::NumberBox& rule, QLineEdit* box, SomeKey key, settings::Settings& settings,
                  winglue::DesktopServices& desktop) {
    writeChanged(settings, key, qtdesktop::settle(rule, box, desktop).stored);
}

// A text box's assignment while its page is not built: the box keeps at most 32767 characters
// and its change handler runs only when the text changes.
template <class Context, class Fields>
void assignField(Context& context, Fields& fields, QString Fields::*box, const QString& text,
                 std::type_identity_t<void (*)(Context&, Fields&)> change) {
    QString kept = text.left(32767);
    if (fields.*box == kept)
        return;
    fields.*box = kept;
    if (change != nullptr)
        change(context, fields);
}

// The same for a number box that stores its text under `key` (a free time, the monthly fee): a
// changed text is settled by the box's rule and stored.
template <class Context, class Fields, class SomeKey>
void assignStored(Context& context, Fields& fields, QString Fields::*box, settings::NumberBox Fields::*rule,
                  SomeKey key, const QString& text) {
    const QString kept = text.left(32767);
    if (fields.*box != kept)
        fields.*box = storeSettled(fields.*rule, kept, key, context.settings, context.desktop);
}

// A click into the box selects its whole text, so that typing replaces it.
void selectAllOnClick(QLineEdit* edit);

// Spin buttons attached to a text box: a press steps the number in the box within the range by
// setting the box's text, so the box's own change handler judges the value.
class UpDown : public QWidget {
public:
    UpDown(QWidget* parent, const char* name, QLineEdit* buddy, int minimum, int maximum);
    UpDown(QWidget* parent, const char* name, QLineEdit* buddy, settings::BoxRange range)
        : UpDown(parent, name, buddy, range.minimum, range.maximum) {}
    void step(int by);

private:
    QLineEdit* m_buddy;
    int m_minimum, m_maximum;
};

// A tab strip that measures each caption once: the strip asks for the size of every tab at each
// layout and paint, while a caption changes only when a tab is added or renamed, or with the shape,
// the font or the style.
class MeasuredTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void changeEvent(QEvent* event) override;

private:
    struct Measure {
        QString text;
        Shape shape = RoundedNorth;
        QSize size;
    };
    mutable std::vector<Measure> m_measures;
};

// Sizes the columns of a list so that all of them show in its width without scrolling sideways:
// each column gets the room its heading and its sample text (`samples`, one per column, may be
// empty) need, and what is left is shared out equally; when that is too wide, the columns give up
// the room their headings keep for the sort indicator first, and only then room in proportion.
// Room is kept for the vertical scroll bar.
void fitColumns(QTreeView* list, const QStringList& samples);
// Whether any of `keys` holds a stored value.
bool anyStored(settings::Settings& settings, std::span<const settings::Key<settings::form::Integer>> keys);

// "Error number: " + number + CR LF + description, critical, titled "Dialmeter".
winglue::Message errorNumberMessage(int number, const std::string& description);
winglue::Message infoMessage(const std::string& text);

// The numbered error box of the failure being handled (call it inside a catch block), as
// currentFailure numbers it.
winglue::Message currentFailureMessage();

// The window's guard (qtdesktop::runHandler) around the work of an event handler: a failure is
// shown as its "Error number" box, and the window goes on. Answers whether the work finished.
bool runHandler(winglue::DesktopServices& desktop, const std::function<void()>& work) noexcept;

// A slot for connect(): the handler run under runHandler.
template <class Owner>
auto guarded(winglue::DesktopServices& desktop, Owner* owner, void (Owner::*handler)()) {
    return [&desktop, owner, handler] { runHandler(desktop, [owner, handler] { (owner->*handler)(); }); };
}
template <class Work> auto guarded(winglue::DesktopServices& desktop, Work work) {
    return [&desktop, work] { runHandler(desktop, work); };
}

} // namespace ui
