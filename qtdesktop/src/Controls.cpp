#include "qtdesktop/Controls.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace qtdesktop {

void describe(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

QString fourDigitYears(const QString& pattern) {
    QString format;
    bool quoted = false;
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar c = pattern[at];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            format += c;
            ++at;
            continue;
        }
        if (quoted || c != QLatin1Char('y')) {
            format += c;
            ++at;
            continue;
        }
        while (at < pattern.size() && pattern[at] == QLatin1Char('y'))
            ++at;
        format += QStringLiteral("yyyy");
    }
    return format;
}

namespace {
class ClickedSection : public QObject {
public:
    explicit ClickedSection(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The picker settles its section from the click first.
            QTimer::singleShot(0, m_picker,
                               [picker = m_picker] { picker->setSelectedSection(picker->currentSection()); });
        }
        return false;
    }

private:
    QDateTimeEdit* m_picker;
};

// The keyboard's way into a date picker: a figure typed while no section is selected starts the
// date again from its first section, so that a whole date typed replaces the one shown; F4 and
// Alt+Down drop the calendar down, as they do for a combo box.
class DateKeys : public QObject {
public:
    explicit DateKeys(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            m_typing = false;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool drop = key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier;
        const bool altDown = key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier;
        if ((drop || altDown) && m_picker->calendarPopup()) {
            dropCalendar();
            m_typing = false;
            return true;
        }
        const QString typed = key->text();
        if (typed.size() != 1 || !typed[0].isPrint()) {
            m_typing = false; // the cursor may have moved
            return false;
        }
        if (!typed[0].isDigit()) {
            // A separator typed after figures that already filled their section (the picker then
            // moved on by itself) belongs to that section: it must not skip the next one.
            const bool movedOn =
                m_typing && m_figureSection >= 0 && m_picker->currentSectionIndex() != m_figureSection;
            m_figureSection = -1;
            return movedOn;
        }
        QLineEdit* text = m_picker->findChild<QLineEdit*>();
        if (!m_typing && text && !text->hasSelectedText())
            m_picker->setSelectedSection(m_picker->sectionAt(0));
        m_typing = true;
        m_figureSection = m_picker->currentSectionIndex();
        return false;
    }

private:
    // The picker opens its calendar on a press on its arrow; the arrow is found the way the
    // picker finds it.
    void dropCalendar() {
        QStyleOptionComboBox option;
        option.initFrom(m_picker);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow = m_picker->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxArrow, m_picker);
        const QPointF at = arrow.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, m_picker->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_picker, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, m_picker->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_picker, &release);
    }

    QDateTimeEdit* m_picker;
    bool m_typing = false;    // figures are being typed into the section the cursor is in
    int m_figureSection = -1; // the section the last figure was typed into
};
} // namespace

void typeOverClickedSection(QDateTimeEdit* picker) {
    if (QLineEdit* text = picker->findChild<QLineEdit*>())
        text->installEventFilter(new ClickedSection(picker));
}

void setUpDatePicker(QDateTimeEdit* picker, const QString& pattern) {
    picker->setDisplayFormat(fourDigitYears(pattern));
    picker->setCalendarPopup(true);
    typeOverClickedSection(picker);
    auto* keys = new DateKeys(picker);
    picker->installEventFilter(keys);
    if (QLineEdit* text = picker->findChild<QLineEdit*>())
        text->installEventFilter(keys);
}

settings::BoxChange settle(settings::NumberBox& rule, const QString& text,
                           winglue::DesktopServices& desktop) {
    settings::BoxChange change = rule.change(text.toStdString());
    if (change.refused)
        desktop.beep();
    return change;
}

settings::BoxChange settle(settings::NumberBox& rule, QLineEdit* box, winglue::DesktopServices& desktop) {
    settings::BoxChange change = settle(rule, box->text(), desktop);
    const QString shown = QString::fromStdString(change.text);
    if (box->text() != shown) {
        const QSignalBlocker quiet(box);
        box->setText(shown);
    }
    return change;
}

void followRule(QLineEdit* box, settings::NumberBox& rule, winglue::DesktopServices& desktop) {
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, &rule, &desktop] { settle(rule, box, desktop); });
}

} // namespace qtdesktop
