/*
 * Makes figures and tab strips readable to assistive tools. The describe functions mark a widget
 * with a dynamic property, install a factory with Qt and set the name and description. When Qt
 * later asks for the widget's accessible interface, the factory reads the mark and picks the class
 * that answers; an unmarked widget falls through to Qt's own interface. The figure is read from
 * the widget at each query, and setFigureText changes it and announces the new value.
 */
#include "qtdesktop/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTabBar>

#include <algorithm>
#include <vector>

namespace qtdesktop {

namespace {

// The property holds the figure as text; that it exists at all, even as an empty string, makes the
// factory choose FigureInterface. explainControls in Help.cpp looks it up by the same literal, so
// the two must change together.
const char* const kFigure = "figureText";
const char* const kNamedStrip = "namedTabStrip";

// A label's own text wins over the property, so a label changed directly still reads out what it
// shows. For other widgets a missing property gives an empty string.
QString figureOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return control->property(kFigure).toString();
}

// A figure: its name and description are the control's, its value and its text the figure.
class FigureInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FigureInterface(QWidget* control)
        : QAccessibleWidget(control,
                            qobject_cast<QLabel*>(control) ? QAccessible::StaticText : QAccessible::Chart) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return figure();
        return QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface: the figure, read only, with no selection.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The start is clamped first, so that it is a legal lower bound for the end; a negative end
    // means the end of the text. With the figure "42.5", text(1, 99) cuts the end to 4 and returns
    // "2.5", while text(3, 1) raises the end to 3 and returns nothing.
    QString text(int startOffset, int endOffset) const override {
        const QString whole = figure();
        startOffset = std::clamp(startOffset, 0, int(whole.size()));
        endOffset = endOffset < 0 ? int(whole.size()) : std::clamp(endOffset, startOffset, int(whole.size()));
        return whole.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(figure().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString figure() const { return figureOf(widget()); }
};

// One tab of a named strip: its caption, its tooltip, selected when its page shows; pressing it
// shows its page.
class TabInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabInterface(QTabBar* strip, int index) : m_strip(strip), m_index(index) {}

    // The strip pointer clears itself when the strip is destroyed, and the index can outlast its
    // tab when tabs are removed. The text, rect, state and action methods test both here before
    // they touch the strip.
    bool isValid() const override { return m_strip != nullptr && m_index < m_strip->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        // The & that marks the shortcut letter is dropped, or it would become part of the name:
        // "&Graph" is named "Graph".
        if (kind == QAccessible::Name)
            return m_strip->tabText(m_index).remove(QLatin1Char('&'));
        if (kind == QAccessible::Description)
            return m_strip->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // tabRect answers in the strip's coordinates, while an accessible rectangle is in screen
        // coordinates.
        const QRect tab = m_strip->tabRect(m_index);
        return QRect(m_strip->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.selected = m_strip->currentIndex() == m_index;
        state.disabled = !m_strip->isTabEnabled(m_index);
        state.invisible = !m_strip->isVisible() || !m_strip->isTabVisible(m_index);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            m_strip->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_strip;
    int m_index;
};

// The strip: its own name and description, its tabs as children.
class StripInterface : public QAccessibleWidget {
public:
    explicit StripInterface(QTabBar* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    ~StripInterface() override {
        // Registering handed the tab interfaces to Qt under their ids, so they are freed by id
        // here and not with delete.
        for (QAccessible::Id id : m_tabs)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count(); }
    // Tab interfaces are made on demand and in order, so that a position in m_tabs equals the tab
    // index: asking for child 2 first makes 0, 1 and 2. Entries stay when the strip loses tabs;
    // the check against count() keeps them from being handed out.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= strip()->count())
            return nullptr;
        while (int(m_tabs.size()) <= index)
            m_tabs.push_back(
                QAccessible::registerAccessibleInterface(new TabInterface(strip(), int(m_tabs.size()))));
        return QAccessible::accessibleInterface(m_tabs[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t index = 0; index < m_tabs.size(); ++index)
            if (QAccessible::accessibleInterface(m_tabs[index]) == child)
                return int(index);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = strip()->tabAt(strip()->mapFromGlobal(QPoint(x, y)));
        return index < 0 ? nullptr : child(index);
    }
    QAccessibleInterface* focusChild() const override {
        // Without a current tab the index is -1, which child answers with null.
        return strip()->hasFocus() ? child(strip()->currentIndex()) : nullptr;
    }

private:
    QTabBar* strip() const { return static_cast<QTabBar*>(widget()); }
    mutable std::vector<QAccessible::Id> m_tabs;
};

// Null passes the object on to Qt's other factories. The figure is tested first, so a tab bar
// bearing both marks is treated as a figure.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->property(kFigure).isValid())
        return new FigureInterface(widget);
    if (auto* strip = qobject_cast<QTabBar*>(widget); strip && strip->property(kNamedStrip).toBool())
        return new StripInterface(strip);
    return nullptr;
}

void installFactory() {
    // A local static is initialised once, so describing many widgets installs the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace

void describeFigure(QWidget* control, const QString& name, const QString& description) {
    installFactory();
    // This keeps a figure set earlier and otherwise stores an empty string, which still counts as
    // a valid property. It goes in before the name because setting a name can make Qt query the
    // interface, which the factory chooses by this property.
    control->setProperty(kFigure, figureOf(control));
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// For a label an unchanged text ends the call, so repeated updates announce nothing; other widgets
// announce each call. The figure is stored before the event goes out, since a listener may read it
// back while handling the event.
void setFigureText(QWidget* control, const QString& figure) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text() == figure)
            return;
        label->setText(figure);
    }
    control->setProperty(kFigure, figure);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(control, figure);
        QAccessible::updateAccessibility(&event);
    }
}

void describeArrows(QWidget* up, QWidget* down, const QString& field) {
    up->setAccessibleName(field + QStringLiteral(" up"));
    up->setAccessibleDescription(QStringLiteral("One more"));
    down->setAccessibleName(field + QStringLiteral(" down"));
    down->setAccessibleDescription(QStringLiteral("One less"));
}

void describeTabStrip(QTabBar* strip, const QString& name, const QString& description) {
    installFactory();
    strip->setProperty(kNamedStrip, true);
    strip->setAccessibleName(name);
    strip->setAccessibleDescription(description);
}

} // namespace qtdesktop
