// A harness for looking at the main window's start-up outside Google Benchmark, with no big
// store written first, so that a profiler sees only the window:
//
//   frmmain_profile [--iterations N]   creates, loads and shows the window N times (200), then
//                                      prints the mean, minimum, median, 90th percentile and
//                                      maximum time of one round
//   frmmain_profile --grab DIR         writes a picture of every page and every menu to DIR,
//                                      and DIR/controls.txt listing every control, so that two
//                                      builds of the window can be compared
#include "WindowBench.h"

#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/frmMain.h"

#include "testsupport/FakeClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// The tariff and an empty store are on disk before any window is made. context is built from the
// members above it, so it has to stay last.
struct Environment {
    Environment() : dir("dialmeter-frmmain-profile") {
        benchsupport::writeTariff(dir.ini);
        std::ofstream{dir.path / "Modem.dat"};
    }
    benchsupport::Directory dir;
    benchsupport::QuietDesktop desktop;
    ui::QtMainDialogs dialogs;
    // A fixed date and time, so that what the window derives from the clock does not differ
    // between two runs being compared.
    testsupport::FakeClock clock{{logformat::makeDate(2025, 12, 31), logformat::makeTime(12, 0, 0)}};
    ui::MainContext context{dir.settings, desktop,   dialogs, clock, engine::LocaleConventions::english(),
                            dir.path,     QString(), 5,       0,     30};
};

// Writes one line for each named widget or menu below root, then one for each action, named or
// not. Positions are relative to the widget's parent, not to the window. Kinds of control other
// than labels, buttons and line edits get an empty text.
void listControls(QWidget* root, QTextStream& out) {
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->objectName().isEmpty() && qobject_cast<QMenu*>(widget) == nullptr)
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->text();
        QRect box = widget->geometry();
        out << widget->metaObject()->className() << ' ' << widget->objectName() << ' ' << box.x() << ','
            << box.y() << ' ' << box.width() << 'x' << box.height()
            << (widget->isVisibleTo(root) ? " shown" : "") << (widget->isEnabled() ? "" : " disabled")
            << " \"" << text << "\" tip=\"" << widget->toolTip()
            << "\" help=" << widget->property("helpTopic").toInt() << '\n';
    }
    const QList<QAction*> actions = root->findChildren<QAction*>();
    for (QAction* action : actions)
        out << "action " << action->objectName() << " \"" << action->text() << "\""
            << (action->isChecked() ? " checked" : "") << " " << action->shortcut().toString() << '\n';
}

// Pending events are handled first, so that layout and page changes have taken effect in the
// picture. A failed write is reported and the run goes on.
void save(QWidget* widget, const QString& file) {
    QCoreApplication::processEvents();
    if (!widget->grab().save(file))
        std::cerr << "frmmain_profile: cannot write " << file.toStdString() << '\n';
}

// The directory must exist already, as saving a picture or opening the listing does not create it.
// Files of the same name are overwritten.
int grab(Environment& env, const QString& dir) {
    ui::frmMain window(env.context);
    window.show();
    QCoreApplication::processEvents();
    save(&window, dir + QStringLiteral("/page0.png"));
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("tbsOptions"));
    for (int index = 1; index < 4; ++index) {
        tabs->setCurrentIndex(index);
        save(&window, dir + QStringLiteral("/page%1.png").arg(index));
    }
    // Back to the first page, so that the menus and the "shown" marks in the listing belong to the
    // window as it starts.
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    int count = 0;
    // Menus from the bar are not open yet and are popped up here; those opened by a click below
    // are already visible and stay where the window put them. Hiding the menu afterwards clears
    // the way for the next one.
    auto menuShot = [&](QMenu* menu) {
        if (!menu->isVisible())
            menu->popup(window.mapToGlobal(QPoint(40, 40)));
        save(menu, dir + QStringLiteral("/menu-%1.png").arg(menu->objectName()));
        menu->hide();
        ++count;
    };
    const QList<QAction*> barItems = window.menuBar()->actions();
    for (QAction* item : barItems)
        if (item->menu() != nullptr)
            menuShot(item->menu());
    // The pop-up menus, opened as a user opens them: Show, and a right click on the list.
    window.findChild<QPushButton*>(QStringLiteral("cmdShow"))->click();
    menuShot(window.findChild<QMenu*>(QStringLiteral("mnuMenu")));
    // An item view receives its mouse events through its viewport, so the event has to be sent
    // there rather than to the tree view itself.
    QWidget* list = window.findChild<QTreeView*>(QStringLiteral("DailyCost"))->viewport();
    // The right button is the one that caused the event, while the set of buttons still held is
    // empty, as in a real release. sendEvent delivers at once and does not take ownership, so a
    // local object will do.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20), list->mapToGlobal(QPointF(20, 20)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &release);
    menuShot(window.findChild<QMenu*>(QStringLiteral("mnuDC")));
    QFile listing(dir + QStringLiteral("/controls.txt"));
    if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::cerr << "frmmain_profile: cannot write " << listing.fileName().toStdString() << '\n';
        return 1;
    }
    // Declared after listing and so destroyed before it, which flushes the buffered text while the
    // file is still open.
    QTextStream out(&listing);
    listControls(&window, out);
    std::cout << "4 pages, " << count << " menus and controls.txt written to " << dir.toStdString() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Only a default: a platform already chosen in the environment is kept, for instance to watch
    // the window on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Made after the application and so destroyed before it; its scratch directory goes on every
    // return below.
    Environment env;
    int iterations = 200;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Takes effect as soon as it is met, so arguments after the directory are not looked at.
        // An option without its value fails the test on i + 1 and ends in the usage message.
        if (arguments[i] == QLatin1String("--grab") && i + 1 < arguments.size())
            return grab(env, arguments[i + 1]);
        if (arguments[i] == QLatin1String("--iterations") && i + 1 < arguments.size()) {
            // Text that is not a number reads as 0 and is raised to 1, as are negative numbers. At
            // least one round is needed for the mean and for the index computed from rounds.size()
            // - 1.
            iterations = std::max(1, arguments[++i].toInt());
        } else {
            std::cerr << "usage: frmmain_profile [--iterations N] [--grab DIR]\n";
            return 2;
        }
    }
    std::vector<qint64> rounds;
    for (int round = 0; round < iterations; ++round) {
        QElapsedTimer timer;
        timer.start();
        auto* window = new ui::frmMain(env.context);
        window->show();
        QCoreApplication::processEvents();
        // The time is taken before the window is deleted, so tearing down is not counted. The
        // events handled after the delete keep leftovers out of the next round.
        rounds.push_back(timer.nsecsElapsed());
        delete window;
        QCoreApplication::processEvents();
    }
    // The spread as well as the mean: on a shared machine a few slow rounds move the mean.
    std::sort(rounds.begin(), rounds.end());
    // Needs the rounds sorted. The index is rounded down: with 200 rounds, 0.9 * 199 = 179.1 picks
    // index 179, and 0.5 picks index 99, the lower of the two middle values. Nanoseconds become
    // milliseconds.
    auto at = [&rounds](double share) {
        return double(rounds[size_t(share * double(rounds.size() - 1))]) / 1e6;
    };
    double total = 0;
    for (qint64 round : rounds)
        total += double(round);
    std::cout << "create, load and show (ms): mean " << total / double(rounds.size()) / 1e6 << ", min "
              << at(0) << ", median " << at(0.5) << ", 90% " << at(0.9) << ", max " << at(1) << '\n';
    return 0;
}
