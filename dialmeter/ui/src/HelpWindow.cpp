/*
 * Shows the help pages in a window of its own with Contents, Back and Forward. Callers go through
 * showTopic: it loads the page of a topic, or a notice if the help directory has no index.html,
 * and then brings the window to the front. The text browser keeps the history and switches Back
 * and Forward on and off through its signals.
 */
#include "ui/HelpWindow.h"

#include "ui/HelpTopics.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {

// Qt::Window makes this a separate window although it has a parent, which still owns it and
// decides where it opens.
HelpWindow::HelpWindow(const QString& helpDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), m_helpDirectory(helpDirectory) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Dialmeter Help"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_back->setEnabled(false);
    m_forward = new QPushButton(QStringLiteral("&Forward"), this);
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    m_forward->setEnabled(false);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    // Links to other sites stay in the page: the help needs no browser.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    // Lets relative links and pictures in the pages be found in the help directory.
    m_browser->setSearchPaths({helpDirectory});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(560, 480);

    connect(contents, &QPushButton::clicked, this, [this] { showTopic(0); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

// The directory is checked on each call, by index.html alone whatever the topic, so pages put back
// while the program runs are found.
void HelpWindow::showTopic(int topic) {
    if (QFileInfo(QDir(m_helpDirectory).filePath(QStringLiteral("index.html"))).isFile()) {
        m_browser->setSource(QUrl(helpPageUrl(m_helpDirectory, topic)));
    } else {
        // The path is escaped, as a directory name with & or < would otherwise be read as HTML.
        m_browser->setHtml(QStringLiteral("<h1>Dialmeter help</h1><p>The help pages were not found: \"%1\" "
                                          "holds no index.html. Reinstall Dialmeter to get them back.</p>")
                               .arg(QDir::toNativeSeparators(m_helpDirectory).toHtmlEscaped()));
    }
    // When it opens, over the middle of the window that asked.
    if (!isVisible() && parentWidget() != nullptr)
        move(parentWidget()->window()->geometry().center() - rect().center());
    // show() alone would leave a window that is already open behind the others.
    show();
    raise();
    activateWindow();
}

} // namespace ui
