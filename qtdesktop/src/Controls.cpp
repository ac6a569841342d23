#include "qtdesktop/Controls.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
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
} // namespace

void typeOverClickedSection(QDateTimeEdit* picker) {
    if (QLineEdit* text = picker->findChild<QLineEdit*>())
        text->installEventFilter(new ClickedSection(picker));
}

void setUpDatePicker(QDateTimeEdit* picker, const QString& pattern) {
    picker->setDisplayFormat(fourDigitYears(pattern));
    picker->setCalendarPopup(true);
    typeOverClickedSection(picker);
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
