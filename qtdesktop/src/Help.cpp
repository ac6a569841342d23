/*
 * Gives the controls of a window their What's This texts and answers F1 in it. giveHelp fills in
 * the missing texts, stores the topic on the window as a property and filters the window's keys.
 * On F1 the topic is looked up from the focused control outwards and passed to the opener that
 * setHelpOpener stored; with no opener, the nearest What's This text is shown instead. The
 * remaining functions find the help directory and build the page's address.
 */
#include "qtdesktop/Help.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVariant>
#include <QWhatsThis>
#include <QWidget>

namespace qtdesktop {

namespace {

std::function<void(QWidget*, int)>& opener() {
    static std::function<void(QWidget*, int)> open;
    return open;
}

// F1 and Shift+F1 pressed anywhere in the window reach it when the control with the focus leaves
// them alone, which every control does.
class HelpKeys : public QObject {
public:
    explicit HelpKeys(QWidget* window) : QObject(window), m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1)
            return false;
        if (key->modifiers() == Qt::ShiftModifier) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        if (key->modifiers() != Qt::NoModifier)
            return false;
        QWidget* focus = QApplication::focusWidget();
        // Focus that is nowhere or in another window must not decide the topic, so the window
        // itself is asked.
        if (focus == nullptr || !m_window->isAncestorOf(focus))
            focus = m_window;
        if (opener()) {
            opener()(m_window, helpTopicOf(focus));
        } else {
            for (QWidget* at = focus; at != nullptr; at = at->parentWidget())
                if (!at->whatsThis().isEmpty()) {
                    QWhatsThis::showText(at->mapToGlobal(at->rect().center()), at->whatsThis(), at);
                    break;
                }
        }
        return true;
    }

private:
    QWidget* m_window;
};

} // namespace

// Texts already set are kept. The name is sought in the accessible name, then in a button's
// caption, then in the label buddied to the control. A label "&Speed:" and the tooltip "Bits per
// second" give "Speed: Bits per second."
void explainControls(QWidget* root) {
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (!control->whatsThis().isEmpty())
            continue;
        const bool input = control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(control);
        if (!input && !control->property("figureText").isValid())
            continue;
        // The line edit of a spin box is the inside of a control: a text of its own would come up
        // in place of the outer control's.
        bool part = false;
        for (QWidget* up = control->parentWidget(); up != nullptr && up != root && !part;
             up = up->parentWidget())
            part = qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractScrollArea*>(up);
        QString name = control->accessibleName();
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && name.isEmpty())
            name = button->text();
        if (name.isEmpty())
            for (QLabel* label : root->findChildren<QLabel*>())
                if (label->buddy() == control)
                    name = label->text();
        name = name.remove(QLatin1Char('&')).trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        QString description = control->accessibleDescription();
        if (description.isEmpty())
            description = control->toolTip();
        if (part || (name.isEmpty() && description.isEmpty()))
            continue;
        QString text = name.isEmpty()          ? description
                       : description.isEmpty() ? name
                                               : name + QStringLiteral(": ") + description;
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        control->setWhatsThis(text);
    }
}

void giveHelp(QWidget* window, int topic) {
    explainControls(window);
    window->setProperty("helpTopic", topic);
    window->installEventFilter(new HelpKeys(window));
}

// The nearest widget with a topic wins, so a control can override its window, and the walk goes on
// past a window to its parent. 0 means no topic, for which helpPageUrl adds no fragment.
int helpTopicOf(const QWidget* control) {
    for (const QWidget* at = control; at != nullptr; at = at->parentWidget()) {
        const QVariant topic = at->property("helpTopic");
        if (topic.isValid())
            return topic.toInt();
    }
    return 0;
}

void setHelpOpener(std::function<void(QWidget* asking, int topic)> open) {
    opener() = std::move(open);
}

// Topic 12 gives an address ending in index.html#topic12.
QString helpPageUrl(const QString& helpDirectory, int topic) {
    QUrl url = QUrl::fromLocalFile(QDir(helpDirectory).filePath(QStringLiteral("index.html")));
    if (topic > 0)
        url.setFragment(QStringLiteral("topic%1").arg(topic));
    return url.toString();
}

// findHelpDirectory takes the first that fits, so the order is the preference: a help directory
// beside the executable comes before the system-wide ones.
QStringList helpDirectoryCandidates(const std::filesystem::path& executableDirectory) {
    const QString exeDir = QString::fromStdString(executableDirectory.string());
    QStringList candidates{QDir::cleanPath(exeDir + QStringLiteral("/help")),
                           QDir::cleanPath(exeDir + QStringLiteral("/../share/dialmeter/help")),
                           QStringLiteral(DIALMETER_INSTALLED_HELP),
                           QStringLiteral("/usr/share/dialmeter/help"),
                           QStringLiteral(DIALMETER_SOURCE_HELP)};
    candidates.removeDuplicates();
    return candidates;
}

// When no candidate holds index.html the first is still returned, so a result is no proof that the
// page exists; an empty list gives an empty string.
QString findHelpDirectory(const QStringList& candidates) {
    for (const QString& directory : candidates)
        if (QFileInfo(QDir(directory).filePath(QStringLiteral("index.html"))).isFile())
            return directory;
    return candidates.isEmpty() ? QString() : candidates.first();
}

} // namespace qtdesktop
